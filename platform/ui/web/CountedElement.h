#pragma once
// The layout engine's elements, each counting what matching selectors against it costs on the
// page's StyleMatchBudget. Included only by the files that see litehtml's headers.

#include <memory>

#include <litehtml/litehtml.h>

namespace qvs {

class StyleMatchBudget;

// The element of this tag as the engine makes it, counted; null for a tag whose element the
// engine keeps to itself (it makes its own, uncounted: its parent's steps bound its work).
litehtml::element::ptr countedElement(const char* tag, const std::shared_ptr<litehtml::document>& document,
                                      StyleMatchBudget& budget);

}  // namespace qvs
