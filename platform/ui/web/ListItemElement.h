#pragma once
// A list item (`li`) as the layout engine lays it out: a block whose marker, in a numbered
// list, shows its place among the list's items (from the list's `start`, 1 by default). The
// engine's own item class is not among its installed headers; this one is made by the page, so
// that its work is counted like every other element's (CountedElement). Included only by the
// files that see litehtml's headers.

#include <memory>

#include <litehtml/litehtml.h>

namespace qvs {

class ListItemElement : public litehtml::html_tag {
public:
    explicit ListItemElement(const std::shared_ptr<litehtml::document>& document);

    int render(int x, int y, int maxWidth, bool secondPass = false) override;

private:
    bool numbered_ = false;
};

}  // namespace qvs
