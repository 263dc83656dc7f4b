#pragma once
// The layout engine's elements, each counting what matching selectors against it and laying it
// out cost on the page's budgets (PageBudget). Included only by the files that see litehtml's
// headers.

#include <memory>

#include <litehtml/litehtml.h>

namespace qvs {

class PageBudget;

// The budgets the engine's elements count their work on.
struct PageBudgets {
    PageBudget& style;
    PageBudget& layout;
    // The elements the engine makes: the page's tags, its boxes around table parts, ::before
    // and ::after content (limits::kMaxPageElements).
    PageBudget& elements;
};

// The element of this tag as the engine makes it, counted on the page's budgets, itself among
// the elements.
litehtml::element::ptr countedElement(const char* tag, const std::shared_ptr<litehtml::document>& document,
                                      const PageBudgets& budgets);

}  // namespace qvs
