/*
 * Pages through child screens with a pager that keeps a fixed set of places, swapping child views
 * in and out around the selected one. The selection changes by setSelect, which a strip tap, a
 * return to the foreground and the first load all use, or by a swipe, where scrollViewDidScroll
 * adds the neighbour coming into sight and scrollViewDidEndDecelerating decides from the resting
 * offset which child won. isReuse_ links the two: it is set just before the code moves the offset
 * itself, so the next scroll callback is ignored and not taken for a swipe.
 */
#include "UI/basicUI/QVSScrollViewController.h"

#include <cmath>

#include "UI/basicUI/QVSBasicViewController.h"
#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/ScrollView.h"

using qvs::Rect;

namespace {
// Paging leaves the offset on whole pages; this absorbs rounding from the deceleration.
bool pagerOffsetIs(double x, double expected) { return std::abs(x - expected) < 0.5; }
}  // namespace

QVSScrollViewController::QVSScrollViewController(std::vector<std::shared_ptr<qvs::ViewController>> controllers,
                                                 bool isScroll)
    : controllers_(std::move(controllers)), isScroll_(isScroll) {}

// The notification block captures this, and the pager and the strip have it as their delegate
// while being shared objects that others may still own, so all three ties are cut here.
QVSScrollViewController::~QVSScrollViewController() {
    qvs::NotificationCenter::defaultCenter().removeObserver(this);
    if (scroll_) scroll_->setDelegate(nullptr);
    if (topBar_) topBar_->delegate = nullptr;
}

double QVSScrollViewController::pageWidth() const { return scroll_->frame().width(); }

// With five children, 0 lies on page 0, 1 to 3 share page 1 and 4 lies on page 2; with two, the
// last child lies on page 1. A single child is caught by the first test, before it could count as
// the last.
long QVSScrollViewController::pageOf(long index) const {
    long n = static_cast<long>(controllers_.size());
    if (index <= 0) return 0;
    if (index == n - 1) return n >= 3 ? 2 : 1;
    return 1;
}

// The range check lets callers ask about a neighbour at -1 or past the end. isViewLoaded comes
// first so that the question itself does not touch the view of a child that has not loaded it.
bool QVSScrollViewController::isShown(long index) const {
    if (index < 0 || index >= static_cast<long>(controllers_.size())) return false;
    const auto& child = controllers_[static_cast<std::size_t>(index)];
    return child->isViewLoaded() && child->view()->superview() != nullptr;
}

void QVSScrollViewController::removeChildView(long index) {
    if (isShown(index)) controllers_[static_cast<std::size_t>(index)]->view()->removeFromSuperview();
}

void QVSScrollViewController::placeChild(long index, long page) {
    Rect bounds = view()->bounds();
    // As high as the container, starting below the strip: the child reaches past the bottom.
    controllers_[static_cast<std::size_t>(index)]->view()->setFrame(
        {static_cast<double>(page) * bounds.width(), kTopBarHeight, bounds.width(), bounds.height()});
}

void QVSScrollViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    Rect bounds = view()->bounds();
    double w = bounds.width(), h = bounds.height();

    std::vector<std::shared_ptr<qvs::Button>> buttons;
    for (const auto& child : controllers_) {
        addChildViewController(child);
        auto* screen = dynamic_cast<QVSBasicViewController*>(child.get());
        // A child without a button still needs a slot, or the strip's indexes would shift.
        buttons.push_back(screen && screen->scrollTopButton ? screen->scrollTopButton
                                                            : std::make_shared<qvs::Button>());
    }
    topBar_ = std::make_shared<QVSTopBarSelectView>(Rect{0, 0, w, kTopBarHeight}, std::move(buttons));
    topBar_->setBackgroundColor(qvs::Color::whiteColor());
    topBar_->delegate = this;

    scroll_ = std::make_shared<qvs::ScrollView>(Rect{0, 0, w, h});
    scroll_->setBounces(false);
    scroll_->setShowsHorizontalScrollIndicator(false);
    scroll_->setShowsVerticalScrollIndicator(false);
    if (isScroll_) {
        scroll_->setUserInteractionEnabled(true);
        scroll_->setPagingEnabled(true);
        scroll_->setDelegate(this);
        // Five children in a 375-point container give 3 pages, 1125 points; one child gives 375,
        // which leaves nowhere to scroll.
        double pages = static_cast<double>(std::min<std::size_t>(controllers_.size(), 3));
        scroll_->setContentSize({std::max(pages, 1.0) * w, h});
    }
    view()->addSubview(scroll_);
    // Needs both the strip and the pager, as it marks the one and fills the other. The strip is
    // added to the view afterwards so that it lies over the pager, which starts at the same top
    // edge.
    setSelect(selectIndex_);
    view()->addSubview(topBar_);

    qvs::NotificationCenter::defaultCenter().addObserver(
        qvs::kApplicationWillEnterForegroundNotification,
        [this](const qvs::Notification& notification) { enterForeGround(notification); }, this);
}

// An index out of range changes nothing. The old view goes first, while selectIndex_ still names
// it; choosing the current child again takes its view out and puts it back.
void QVSScrollViewController::setSelect(long index) {
    if (index < 0 || index >= static_cast<long>(controllers_.size())) return;
    removeChildView(selectIndex_);
    if (isScroll_) {
        qvs::Point offset = scroll_->contentOffset();
        double x = static_cast<double>(pageOf(index)) * pageWidth();
        // Marked only when the move will call back: a mark left standing would swallow the
        // first move of the next swipe, and with it the neighbour's view.
        if (offset.x != x) isReuse_ = true;
        scroll_->setContentOffset({x, offset.y});
        placeChild(index, pageOf(index));
    } else {
        placeChild(index, 0);
    }
    scroll_->insertSubview(controllers_[static_cast<std::size_t>(index)]->view(), 0);
    selectIndex_ = index;
    topBar_->selectBottonWithIndex(index);
}

void QVSScrollViewController::btnClick(long index) { setSelect(index); }

// Selecting the current child again puts the pager back on that child's page, whatever offset it
// was left at.
void QVSScrollViewController::enterForeGround(const qvs::Notification&) { setSelect(selectIndex_); }

void QVSScrollViewController::setScrollEnable(bool enabled) { scroll_->setScrollEnabled(enabled); }

void QVSScrollViewController::resumeTouches() {
    if (scroll_ && !scroll_->isUserInteractionEnabled()) scroll_->setUserInteractionEnabled(true);
}

void QVSScrollViewController::scrollViewDidScroll(qvs::ScrollView& scrollView) {
    if (isReuse_) {
        isReuse_ = false;
        return;
    }
    // No second swipe may start before this one has settled.
    scrollView.setUserInteractionEnabled(false);
    double x = scrollView.contentOffset().x, w = pageWidth();
    long i = selectIndex_, n = static_cast<long>(controllers_.size());
    if (n < 2) return;
    auto reveal = [this](long index, long page, bool onTop) {
        placeChild(index, page);
        auto childView = controllers_[static_cast<std::size_t>(index)]->view();
        if (onTop)
            scroll_->addSubview(childView);
        else
            scroll_->insertSubview(childView, 0);
    };
    if (i == 0) {
        if (x > 0 && !isShown(1)) reveal(1, 1, false);
    } else if (i == n - 1) {
        // The last page is page 2 with three or more children but page 1 with two, so the left
        // neighbour goes on page 1 or on page 0.
        if (x < 2 * w && !isShown(i - 1)) reveal(i - 1, n > 2 ? 1 : 0, false);
    } else if (x < w && !isShown(i - 1)) {
        // A middle child's neighbours go to pages 0 and 2 for the swipe even if their own resting
        // page is the middle one; recentre settles that afterwards.
        reveal(i - 1, 0, true);
    } else if (x > w && !isShown(i + 1)) {
        reveal(i + 1, 2, false);
    }
}

void QVSScrollViewController::scrollViewDidEndDecelerating(qvs::ScrollView& scrollView) {
    scrollView.setPagingEnabled(true);
    scrollView.setUserInteractionEnabled(true);
    double x = scrollView.contentOffset().x, w = pageWidth();
    long i = selectIndex_, n = static_cast<long>(controllers_.size());
    if (n < 2) return;
    // Moves a middle child that was swiped to from an outer page to its resting page. Frame and
    // offset change together, so the same child stays in sight, and the mark keeps this offset
    // change from counting as a swipe.
    auto recentre = [&](long index) {
        placeChild(index, 1);
        selectIndex_ = index;
        isReuse_ = true;
        scrollView.setContentOffset({w, 0});
    };
    if (i == 0) {
        if (pagerOffsetIs(x, 0)) {
            removeChildView(1);
        } else if (pagerOffsetIs(x, w)) {
            removeChildView(0);
            selectIndex_ = 1;
        }
    } else if (i == n - 1) {
        if (pagerOffsetIs(x, 2 * w)) {
            if (isShown(i - 1)) {
                if (n < 3) return;
                removeChildView(i - 1);
            }
        } else if (pagerOffsetIs(x, w)) {
            if (n < 3) return;
            removeChildView(i);
            selectIndex_ = i - 1;
        } else if (x < w && n <= 2) {
            removeChildView(i);
            selectIndex_ = i - 1;
        }
    } else if (pagerOffsetIs(x, w)) {
        removeChildView(i - 1);
        removeChildView(i + 1);
    } else if (pagerOffsetIs(x, 0)) {
        removeChildView(i);
        if (i - 1 == 0)
            selectIndex_ = 0;
        else
            recentre(i - 1);
    } else if (pagerOffsetIs(x, 2 * w)) {
        // With five children and child 2 selected, resting at 2w selects child 3 and recentres it,
        // as 3 < 4; from child 3 the same swipe selects child 4, which stays on page 2 because
        // that is its own.
        removeChildView(i);
        if (i + 1 < n - 1)
            recentre(i + 1);
        else
            selectIndex_ = i + 1;
    }
    topBar_->selectBottonWithIndex(selectIndex_);
}

// A drag that ends without deceleration brings no scrollViewDidEndDecelerating, so touches come
// back here; if the pager moves on, the next scrollViewDidScroll turns them off again.
void QVSScrollViewController::scrollViewDidEndDragging(qvs::ScrollView&, bool) { resumeTouches(); }

void QVSScrollViewController::scrollViewDidEndScrollingAnimation(qvs::ScrollView&) { resumeTouches(); }

void QVSScrollViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    resumeTouches();
}

void QVSScrollViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    resumeTouches();
}

void QVSScrollViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    resumeTouches();
}

void QVSScrollViewController::viewDidDisappear(bool animated) {
    ViewController::viewDidDisappear(animated);
    resumeTouches();
}
