#pragma once
// The layout engine's elements, each counting what matching selectors against it and laying it
// out cost on the page's budgets (PageBudget). Included only by the files that see litehtml's
// headers.

#include <memory>

#include <litehtml/litehtml.h>

namespace qvs {

class PageBudget;

// The element of this tag as the engine makes it, counted on the page's `style` and `layout`
// budgets.
litehtml::element::ptr countedElement(const char* tag, const std::shared_ptr<litehtml::document>& document,
                                      PageBudget& style, PageBudget& layout);

}  // namespace qvs
