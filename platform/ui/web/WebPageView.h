#pragma once
// The web view's content: draws its page (the visible part only) and reports the page's drawn
// text as its visible text, for queries.

#include <memory>

#include "platform/ui/view/View.h"

namespace qvs {

class WebPage;

class WebPageView : public View {
public:
    using View::View;

    const std::shared_ptr<WebPage>& page() const { return page_; }
    void setPage(std::shared_ptr<WebPage> page);

    void draw(Canvas& canvas, const Rect& rect) override;
    std::string visibleText() const override;

private:
    std::shared_ptr<WebPage> page_;
};

}  // namespace qvs
