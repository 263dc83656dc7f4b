/*
 * Drives a paged scroll view in two different ways. Without reuse, each page has its own zoom view
 * in a long strip, and the page index is read from the pager's offset once it rests. The
 * three-view modes hold just the current page and its neighbours: the index moves one step, judged
 * from the offset saved when the drag began, and the views are then rebuilt around it. Both ways
 * share currentPage_, direction_ and scroller_, so setUpPager must run before any layout, and the
 * mode flags are set before that because the scroll callbacks branch on them.
 */
#include "UI/basicUI/QVSCycleScrollView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "platform/graphics/Font.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/lists/ScrollView.h"

using qvs::Point;
using qvs::Rect;
using qvs::Size;

namespace {

// The format must take exactly one int. The longest result of the formats used here,
// "/-2147483648", has 12 characters and so fits the buffer; snprintf would cut anything longer.
std::string cyclePagerNumberText(const char* format, int value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

QVSCycleScrollView::QVSCycleScrollView(const Rect& frame) : View(frame) {}

QVSCycleScrollView::~QVSCycleScrollView() {
    // The scroll views may outlive this view in someone else's hands: they must not call back.
    if (scroller_) scroller_->setDelegate(nullptr);
    for (auto& zoom : zoomViews_) zoom->setDelegate(nullptr);
}

std::shared_ptr<QVSCycleScrollView> QVSCycleScrollView::initWithFrameNoReuse(const Rect& frame,
                                                                             std::vector<std::any> datas,
                                                                             int current, int direction,
                                                                             QVSCycleScrollViewDelegate* delegate) {
    auto pager = std::make_shared<QVSCycleScrollView>(frame);
    // Set before the scroller gets this object as its delegate, so that a callback during setup
    // already takes the branch without reuse.
    pager->isNoReuse_ = true;
    pager->setUpPager(std::move(datas), current, direction, delegate);
    const Size size = frame.size;
    const int n = pager->totalPages_;
    // The strip has one page length per item: three items in a frame 320 wide make a content width
    // of 960.
    pager->scroller_->setContentSize(direction == 0 ? Size{n * size.width, size.height}
                                                    : Size{size.width, n * size.height});
    // Without a delegate the strip keeps its full length but zoomViews_ stays empty, which is why
    // settleOnPage checks its index against that vector.
    if (n > 0 && delegate) pager->buildNoReusePages();
    // The offset needs the content size set above. Page 2 in a frame 320 wide starts at x = 640;
    // `current` is not range-checked here, so the caller must pass a valid index.
    pager->scroller_->setContentOffset(direction == 0 ? Point{current * size.width, 0}
                                                      : Point{0, current * size.height});
    pager->setUpCounter();
    return pager;
}

std::shared_ptr<QVSCycleScrollView> QVSCycleScrollView::initWithFrameCycle(const Rect& frame,
                                                                           std::vector<std::any> datas, int current,
                                                                           int direction,
                                                                           QVSCycleScrollViewDelegate* delegate) {
    return initWithFrameCycle(true, frame, std::move(datas), current, direction, delegate);
}

std::shared_ptr<QVSCycleScrollView> QVSCycleScrollView::initWithFrameNoCycle(const Rect& frame,
                                                                             std::vector<std::any> datas,
                                                                             int current, int direction,
                                                                             QVSCycleScrollViewDelegate* delegate) {
    return initWithFrameCycle(false, frame, std::move(datas), current, direction, delegate);
}

std::shared_ptr<QVSCycleScrollView> QVSCycleScrollView::initWithFrameCycle(bool cycle, const Rect& frame,
                                                                           std::vector<std::any> datas, int current,
                                                                           int direction,
                                                                           QVSCycleScrollViewDelegate* delegate) {
    auto pager = std::make_shared<QVSCycleScrollView>(frame);
    pager->isCycle_ = cycle;
    pager->setUpPager(std::move(datas), current, direction, delegate);
    const int n = pager->totalPages_;
    // Cycling uses three slots even for one or two items, because validatePages then repeats
    // pages: one item gives {0, 0, 0}, two items at page 0 give {1, 0, 1}. Stopping at the ends,
    // two items need only two slots.
    const int slots = (!cycle && n < 3) ? n : 3;
    const Size size = frame.size;
    pager->scroller_->setContentSize(direction == 0 ? Size{slots * size.width, size.height}
                                                    : Size{size.width, slots * size.height});
    // With no items there is no page to ask for; validatePages(0) would still name page 0, so the
    // call is skipped.
    if (n > 0) pager->calculateViews(current);
    pager->setUpCounter();
    return pager;
}

// Common first step of the factories. Only the number of items drives the paging; the items
// themselves are just kept for datas().
void QVSCycleScrollView::setUpPager(std::vector<std::any> datas, int current, int direction,
                                    QVSCycleScrollViewDelegate* owner) {
    datas_ = std::move(datas);
    totalPages_ = static_cast<int>(datas_.size());
    currentPage_ = current;
    direction_ = direction;
    delegate = owner;
    const Size size = frame().size;
    scroller_ = std::make_shared<qvs::ScrollView>(Rect{0, 0, size.width, size.height});
    scroller_->setScrollEnabled(true);
    scroller_->setPagingEnabled(true);
    scroller_->setShowsHorizontalScrollIndicator(false);
    scroller_->setShowsVerticalScrollIndicator(false);
    scroller_->setDelegate(this);
    auto tap = std::make_shared<qvs::TapGestureRecognizer>([this](qvs::GestureRecognizer&) { handleSingleTap(); });
    tap->setNumberOfTapsRequired(1);
    tap->setNumberOfTouchesRequired(1);
    // Kept as a member because buildNoReusePages has to make it wait for each page's double tap.
    singleTap_ = tap;
    scroller_->addGestureRecognizer(tap);
    addSubview(scroller_);
}

// Needs a non-null delegate, which the caller checks, and the scroller and single tap made by
// setUpPager. The entry at index i of zoomViews_ belongs to page i; settleOnPage relies on that.
void QVSCycleScrollView::buildNoReusePages() {
    const Size size = frame().size;
    for (int i = 0; i < totalPages_; ++i) {
        // A null page still gets its zoom view below, otherwise the later pages would lose their
        // match between index and position.
        auto page = delegate->QVSCycleScrollViewCurrentView(i, *scroller_);
        auto zoom = std::make_shared<qvs::ScrollView>(direction_ == 0 ? Rect{i * size.width, 0, size.width, size.height}
                                                                      : Rect{0, i * size.height, size.width, size.height});
        zoom->setPagingEnabled(false);
        zoom->setScrollEnabled(true);
        zoom->setShowsHorizontalScrollIndicator(false);
        zoom->setShowsVerticalScrollIndicator(false);
        zoom->setMinimumZoomScale(kMinimumZoom);
        zoom->setMaximumZoomScale(kMaximumZoom);
        zoom->setDelegate(this);
        auto doubleTap = std::make_shared<qvs::TapGestureRecognizer>();
        // The handler takes a raw pointer because the zoom view holds the recogniser: a shared
        // pointer in the handler would make the two keep each other alive.
        qvs::ScrollView* zoomRaw = zoom.get();
        doubleTap->addTarget([this, zoomRaw](qvs::GestureRecognizer&) { handleDoubleTap(*zoomRaw); });
        doubleTap->setNumberOfTapsRequired(2);
        doubleTap->setNumberOfTouchesRequired(1);
        zoom->addGestureRecognizer(doubleTap);
        // The single tap is reported only after the double tap has failed, so zooming a page does
        // not also send scrollViewClick.
        singleTap_->requireGestureRecognizerToFail(doubleTap);
        if (direction_ == 0) {
            // Sideways pages zoom a plain container, so the page keeps the frame it was given.
            auto container = std::make_shared<qvs::View>(Rect{0, 0, size.width, size.height});
            if (page) container->addSubview(page);
            zoom->addSubview(container);
        } else if (page) {
            // Here the page itself is what zooms. An empty page leaves the zoom view without
            // subviews, and viewForZoomingInScrollView then answers null.
            zoom->addSubview(page);
        }
        scroller_->addSubview(zoom);
        zoomViews_.push_back(std::move(zoom));
    }
}

void QVSCycleScrollView::setUpCounter() {
    const Size size = frame().size;
    // This label ends at the middle of the frame, right-aligned, and the total begins there, so
    // the two read as one text. Their bottoms agree too: -36 + 16 and -34 + 14 both lie 20 above
    // the frame's bottom. Both labels belong to the pager rather than the scroller, so they stay
    // put while pages move.
    currentLable_ = std::make_shared<qvs::Label>(Rect{size.width / 2 - 16, size.height - 36, 16, 16});
    currentLable_->setBackgroundColor(qvs::Color::clearColor());
    currentLable_->setTextAlignment(qvs::TextAlignment::Right);
    currentLable_->setTextColor(qvs::Color::whiteColor());
    currentLable_->layer().setShadowColor(qvs::Color::blackColor());
    currentLable_->layer().setShadowOpacity(0.2);
    currentLable_->layer().setShadowOffset(Size{0.5, 0.5});
    // No font is named "Bold" here: the bold system face of the same size stands in.
    currentLable_->setFont(qvs::Font::boldSystemFont(kCounterFontSize));
    addSubview(currentLable_);

    totalLabel_ = std::make_shared<qvs::Label>(Rect{size.width / 2, size.height - 34, 28, 14});
    totalLabel_->setBackgroundColor(qvs::Color::clearColor());
    totalLabel_->setTextColor(qvs::Color::whiteColor());
    totalLabel_->setFont(qvs::Font::systemFont(kTotalFontSize));
    totalLabel_->setText(cyclePagerNumberText("/%d", totalPages_));
    addSubview(totalLabel_);
    updateCounter();
}

// Pages count from 0 and the counter from 1. The label is null until setUpCounter has run, and
// stays so in a plainly constructed view.
void QVSCycleScrollView::updateCounter() {
    if (currentLable_) currentLable_->setText(cyclePagerNumberText("%d", currentPage_ + 1));
}

std::string QVSCycleScrollView::counterText() const {
    return (currentLable_ ? currentLable_->text() : std::string()) + (totalLabel_ ? totalLabel_->text() : "");
}

// Any direction other than 0 counts as vertical here, as it does in the layout code.
double QVSCycleScrollView::offsetAlong(const qvs::ScrollView& scrollView) const {
    return direction_ == 0 ? scrollView.contentOffset().x : scrollView.contentOffset().y;
}

// Needs scroller_. The result can be 0 for a frame without size, so callers that divide by it
// check first.
double QVSCycleScrollView::pageLength() const {
    const Rect b = scroller_->bounds();
    return direction_ == 0 ? b.size.width : b.size.height;
}

void QVSCycleScrollView::handleSingleTap() {
    if (delegate) delegate->scrollViewClick(*scroller_, currentPage_);
}

void QVSCycleScrollView::handleDoubleTap(qvs::ScrollView& zoomView) {
    // Any scale other than exactly the minimum goes back to it: a page pinched to 1.5 returns to
    // 1, and only a page at 1 goes to 2.
    zoomView.setZoomScale(zoomView.zoomScale() == kMinimumZoom ? kMaximumZoom : kMinimumZoom, true);
}

qvs::View* QVSCycleScrollView::viewForZoomingInScrollView(qvs::ScrollView& scrollView) {
    // The pager and the three-view modes do not zoom; a zoom view zooms its first subview.
    if (&scrollView == scroller_.get() || !isNoReuse_ || scrollView.subviews().empty()) return nullptr;
    return scrollView.subviews().front().get();
}

void QVSCycleScrollView::scrollViewDidScroll(qvs::ScrollView& scrollView) {
    if (!isNoReuse_ && &scrollView == scroller_.get()) {
        // While a deceleration runs the pager takes no touches, so a page turn cannot overlap
        // the rebuild of its three views.
        if (isEndDecelerating_) {
            // settleThreeViews raises the flag just before its rebuild moves the offset. The
            // scroll reported for that move is no user scroll, so it uses up the flag and leaves
            // touches on.
            scroller_->setUserInteractionEnabled(true);
            isEndDecelerating_ = false;
        } else {
            // Touches come back in scrollViewDidEndDragging, scrollViewDidEndScrollingAnimation or
            // settleThreeViews.
            scroller_->setUserInteractionEnabled(false);
        }
    }
    // Zoom views report here as well, but the delegate is always handed the pager's scroller.
    if (delegate) delegate->QVSCycleScrollViewDidScroll(*scroller_);
}

// Saves the state the settling methods compare with: offset_ gives settleThreeViews the direction
// of the move, and oldPage_ tells settleOnPage which zoom view to reset.
void QVSCycleScrollView::scrollViewWillBeginDragging(qvs::ScrollView& scrollView) {
    offset_ = scrollView.contentOffset();
    const double length = pageLength();
    if (length > 0) oldPage_ = static_cast<int>(offsetAlong(scrollView) / length);
}

void QVSCycleScrollView::scrollViewDidEndDragging(qvs::ScrollView& scrollView, bool willDecelerate) {
    if (!isNoReuse_) {
        // The scrolling of the drag itself had switched touches off.
        scroller_->setUserInteractionEnabled(true);
        return;
    }
    // Released exactly on a page: no deceleration follows, yet the page may have changed.
    if (&scrollView == scroller_.get() && !willDecelerate) settleOnPage();
}

// A zoomed photo comes to rest inside its own edges, not only the zoom view's: the zoom view's
// content is as large as the screen, so a photo shorter than the screen would rest against the
// content's top with a black band above it. A photo shorter than the screen along an axis stays
// centred along it. Released from a drag it goes there at once; stopped by a tap on its way back
// or left by a pinch, it moves there once it rests.
void QVSCycleScrollView::scrollViewWillEndDragging(qvs::ScrollView& scrollView, qvs::Point, qvs::Point& target) {
    // The target is overwritten only for a zoom view that shows a page. For the pager photoPlace
    // gives nothing, so its paging target stands.
    if (auto place = photoPlace(scrollView, target)) target = *place;
}

void QVSCycleScrollView::scrollViewDidEndZooming(qvs::ScrollView& scrollView, qvs::View*, double) {
    // While a finger still drags, moving the photo would fight it; scrollViewWillEndDragging
    // corrects the target on release instead.
    if (!scrollView.isDragging()) restInPlace(scrollView);
}

void QVSCycleScrollView::restInPlace(qvs::ScrollView& scrollView) {
    const Point at = scrollView.contentOffset();
    auto place = photoPlace(scrollView, at);
    // Less than half a point counts as being in place, so rounding does not start another
    // animation. A photo off by (3, 4) is 5 away and moves.
    if (place && std::hypot(place->x - at.x, place->y - at.y) >= 0.5) scrollView.setContentOffset(*place, true);
}

// Gives nothing for the pager, the three-view modes and empty pages. The page's bounds are
// converted to the scroll view's coordinates, so the current zoom is already in the measured size.
std::optional<Point> QVSCycleScrollView::photoPlace(qvs::ScrollView& scrollView, Point wanted) {
    if (&scrollView == scroller_.get() || !isNoReuse_) return std::nullopt;
    qvs::View* page = pageIn(scrollView);
    if (!page) return std::nullopt;
    // In the scroll view's bounds coordinates, which are its content's.
    const Rect photo = page->convertRectToView(page->bounds(), &scrollView);
    const Rect shown = scrollView.bounds();
    // Works out one axis. A photo 400 long starting at 280 fits a screen of 480, so it is centred
    // at 280 + 200 - 240 = 240, whatever was wanted. One 600 long starting at 100 lets the offset
    // range from 100 to 220.
    auto inside = [](double at, double photoMin, double photoLength, double shownLength) {
        if (photoLength <= shownLength) return photoMin + photoLength / 2 - shownLength / 2;
        // The photo is longer than the screen here, so the lower bound is below the upper one, as
        // std::clamp requires.
        return std::clamp(at, photoMin, photoMin + photoLength - shownLength);
    };
    const Point min = scrollView.minimumContentOffset(), max = scrollView.maximumContentOffset();
    // The scroll view's own limits are applied last: a photo 200 long at the content's top would
    // centre at -140 on a screen of 480, and a minimum offset of 0 brings that back to 0.
    return Point{std::clamp(inside(wanted.x, photo.x(), photo.width(), shown.width()), min.x, max.x),
                 std::clamp(inside(wanted.y, photo.y(), photo.height(), shown.height()), min.y, max.y)};
}

// Reaches past the container to the photo, since the container is as large as the screen and its
// edges would say nothing about the photo's.
qvs::View* QVSCycleScrollView::pageIn(qvs::ScrollView& zoomView) {
    qvs::View* zoomed = viewForZoomingInScrollView(zoomView);
    if (!zoomed || direction_ != 0) return zoomed;
    // Sideways pages sit in a plain container, which is what zooms.
    return zoomed->subviews().empty() ? nullptr : zoomed->subviews().front().get();
}

void QVSCycleScrollView::scrollViewDidEndScrollingAnimation(qvs::ScrollView& scrollView) {
    (void)scrollView;
    if (!isNoReuse_) scroller_->setUserInteractionEnabled(true);
}

void QVSCycleScrollView::scrollViewDidEndDecelerating(qvs::ScrollView& scrollView) {
    if (isNoReuse_) {
        // The deceleration may have been cut short by a tap before the corrected target was
        // reached.
        if (&scrollView != scroller_.get()) restInPlace(scrollView);
        settleOnPage();
        return;
    }
    if (&scrollView != scroller_.get()) return;
    settleThreeViews();
}

void QVSCycleScrollView::settleOnPage() {
    const double length = pageLength();
    if (length <= 0) return;
    // The offset is cut to whole pages: 640 over a length of 320 gives page 2.
    currentPage_ = static_cast<int>(offsetAlong(*scroller_) / length);
    updateCounter();
    // Only a page that was left is reset; coming back to the same page keeps its zoom.
    if (oldPage_ != currentPage_ && oldPage_ >= 0 && oldPage_ < static_cast<int>(zoomViews_.size()))
        zoomViews_[static_cast<std::size_t>(oldPage_)]->setZoomScale(kMinimumZoom);
}

void QVSCycleScrollView::settleThreeViews() {
    scroller_->setPagingEnabled(true);
    scroller_->setUserInteractionEnabled(true);
    // Must precede calculateViews, whose change of offset is what scrollViewDidScroll matches with
    // this flag.
    isEndDecelerating_ = true;
    const double now = offsetAlong(*scroller_);
    const double then = direction_ == 0 ? offset_.x : offset_.y;
    // With the current page in the middle slot at 320, resting at 640 is a step forward and
    // resting at 0 a step back. An equal offset keeps the page, though the views are still
    // rebuilt.
    if (now > then) validateCurrentPage(direction_ == 0 ? 1 : 3);
    else if (now < then) validateCurrentPage(direction_ == 0 ? 0 : 2);
    calculateViews(currentPage_);
    updateCounter();
}

// The order is the order of the slots. With five items, cycling gives {4, 0, 1} for page 0 and {3,
// 4, 0} for page 4; stopping at the ends gives {0, 1} and {3, 4}.
std::vector<int> QVSCycleScrollView::validatePages(int page) const {
    const int last = totalPages_ - 1;
    if (isCycle_) return {page == 0 ? last : page - 1, page, page >= last ? 0 : page + 1};
    std::vector<int> pages;
    if (page > 0) pages.push_back(page - 1);
    pages.push_back(page);
    if (page < last) pages.push_back(page + 1);
    return pages;
}

void QVSCycleScrollView::calculateViews(int page) {
    // A copy of the list, because removing a view changes the scroller's own list during the loop.
    const auto old = scroller_->subviews();
    for (const auto& view : old) view->removeFromSuperview();
    const double length = pageLength();
    const double content = direction_ == 0 ? scroller_->contentSize().width : scroller_->contentSize().height;
    const int last = totalPages_ - 1;
    const auto pages = validatePages(page);
    for (std::size_t k = 0; k < pages.size(); ++k) {
        auto view = delegate ? delegate->QVSCycleScrollViewCurrentView(pages[k], *scroller_) : nullptr;
        // The slot number still advances, so a missing view leaves a gap and does not pull the
        // next page into its place.
        if (!view) continue;
        double shift = static_cast<double>(k) * length;
        if (!isCycle_ && pages[k] == last && k + 1 == pages.size()) shift = content - length;
        // The shift is added to the frame the view arrives with, so the delegate must return it
        // placed as for a single page. A view returned with its earlier shift still in the frame
        // would end up further along.
        Rect frame = view->frame();
        (direction_ == 0 ? frame.origin.x : frame.origin.y) += shift;
        view->setFrame(frame);
        scroller_->addSubview(view);
    }
    // When cycling, the current page is always in the middle slot, which leaves room to swipe both
    // ways. Stopping at the ends, page 0 has no page before it and takes the first slot.
    double offset = length;
    if (!isCycle_) offset = page == 0 ? 0 : (page == last ? content - length : length);
    scroller_->setContentOffset(direction_ == 0 ? Point{offset, 0} : Point{0, offset});
}

// With five items, a step forward from page 4 gives 0 when cycling and stays at 4 otherwise; a
// step back from 0 gives 4 or stays at 0.
void QVSCycleScrollView::validateCurrentPage(int step) {
    const int last = totalPages_ - 1;
    if (step == 1 || step == 3) {
        if (currentPage_ >= last) currentPage_ = isCycle_ ? 0 : last;
        else ++currentPage_;
    } else if (step == 0 || step == 2) {
        if (currentPage_ <= 0) currentPage_ = isCycle_ ? last : 0;
        else --currentPage_;
    }
}
