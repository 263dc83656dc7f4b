/*
 * Keeps the page count, the current page and the page shown, which differ only while a deferred
 * tap waits to be displayed. A new count rebuilds the dot subviews, clamps the current page again
 * and settles whether the control is hidden. A tap moves the page first and then reports it, so a
 * handler reads the new page.
 */
#include "platform/ui/controls/PageControl.h"

#include <algorithm>

#include "platform/ui/input/Touch.h"

namespace qvs {

PageControl::PageControl() : PageControl(Rect{}) {}

PageControl::PageControl(const Rect& frame) : Control(frame) { setOpaque(false); }

void PageControl::setNumberOfPages(long pages) {
    numberOfPages_ = std::max(0L, pages);
    rebuildDots();
    // Clamps the old page to the new count: page 4 of five becomes 2 when three are left.
    setCurrentPage(currentPage_);
    setHidden(hidesForSinglePage_ && numberOfPages_ == 1);
}

void PageControl::setCurrentPage(long page) {
    // The inner max keeps the upper bound at 0 when there are no pages; std::clamp needs bounds in
    // order.
    currentPage_ = std::clamp(page, 0L, std::max(0L, numberOfPages_ - 1));
    // A tap with deferred display leaves the dots to updateCurrentPageDisplay().
    if (!(defersCurrentPageDisplay_ && tapping_)) updateCurrentPageDisplay();
}

void PageControl::updateCurrentPageDisplay() {
    displayedPage_ = currentPage_;
    colourDots();
}

void PageControl::setHidesForSinglePage(bool hides) {
    hidesForSinglePage_ = hides;
    setHidden(hides && numberOfPages_ == 1);
}

Color PageControl::pageIndicatorTintColor() const {
    return pageIndicatorTintColor_ ? *pageIndicatorTintColor_ : Color::white(1, 0.2);
}

void PageControl::setPageIndicatorTintColor(std::optional<Color> color) {
    pageIndicatorTintColor_ = std::move(color);
    colourDots();
}

Color PageControl::currentPageIndicatorTintColor() const {
    return currentPageIndicatorTintColor_ ? *currentPageIndicatorTintColor_ : Color::whiteColor();
}

void PageControl::setCurrentPageIndicatorTintColor(std::optional<Color> color) {
    currentPageIndicatorTintColor_ = std::move(color);
    colourDots();
}

Size PageControl::sizeForNumberOfPages(long pages) const {
    if (pages <= 0) return {0, kHeight};
    // Gaps lie only between dots: three pages take 3 * 7 + 2 * 9 = 39 points.
    return {double(pages) * kDotDiameter + double(pages - 1) * kDotSpacing, kHeight};
}

void PageControl::rebuildDots() {
    for (const auto& dot : dots_) dot->removeFromSuperview();
    dots_.clear();
    for (long i = 0; i < numberOfPages_; ++i) {
        auto dot = std::make_shared<View>(Rect{0, 0, kDotDiameter, kDotDiameter});
        dot->layer().setCornerRadius(kDotDiameter / 2);
        // Touches pass the dots by and reach the control, which decides by halves.
        dot->setUserInteractionEnabled(false);
        addSubview(dot);
        dots_.push_back(dot);
    }
    colourDots();
    setNeedsLayout();
}

void PageControl::colourDots() {
    for (std::size_t i = 0; i < dots_.size(); ++i)
        dots_[i]->setBackgroundColor(long(i) == displayedPage_ ? currentPageIndicatorTintColor()
                                                                : pageIndicatorTintColor());
}

void PageControl::layoutSubviews() {
    Size all = sizeForNumberOfPages(numberOfPages_);
    Rect b = bounds();
    // A row wider than the control sticks out equally on both sides.
    double x = b.x() + (b.width() - all.width) / 2;
    double y = b.y() + (b.height() - kDotDiameter) / 2;
    for (const auto& dot : dots_) {
        dot->setFrame(Rect{x, y, kDotDiameter, kDotDiameter});
        x += kDotDiameter + kDotSpacing;
    }
}

void PageControl::endTracking(const Touch* touch, const Event* event) {
    if (!touch || !isTouchInside() || numberOfPages_ < 2) return;
    long page = touch->locationInView(this).x < bounds().midX() ? currentPage_ - 1 : currentPage_ + 1;
    page = std::clamp(page, 0L, numberOfPages_ - 1);
    // A tap back on the first page or on from the last changes nothing and sends nothing.
    if (page == currentPage_) return;
    tapping_ = true;
    setCurrentPage(page);
    // Lowered before the action goes out, so a handler that sets the page itself updates the dots
    // at once, deferred display or not.
    tapping_ = false;
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

}  // namespace qvs
