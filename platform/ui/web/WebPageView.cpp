/*
 * Shows a shared WebPage: setPage() swaps it and asks for a redraw, draw() passes on only the
 * visible part, and visibleText() reads what the page recorded when last drawn.
 */
#include "platform/ui/web/WebPageView.h"

#include <cairo.h>

#include "platform/graphics/Canvas.h"
#include "platform/ui/web/WebPage.h"

namespace qvs {

void WebPageView::setPage(std::shared_ptr<WebPage> page) {
    page_ = std::move(page);
    setNeedsDisplay();
}

void WebPageView::draw(Canvas& canvas, const Rect& rect) {
    if (!page_) return;
    // A long page is drawn only where the window shows it.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(canvas.native(), &x1, &y1, &x2, &y2);
    Rect shown = Rect{x1, y1, x2 - x1, y2 - y1}.intersection(rect);
    if (shown.isEmpty()) return;
    page_->draw(canvas, shown);
}

std::string WebPageView::visibleText() const {
    if (!page_) return {};
    std::string text;
    // Runs are joined with nothing between them.
    for (const auto& run : page_->drawnText()) text += run.text;
    return text;
}

}  // namespace qvs
