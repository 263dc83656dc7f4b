#include "platform/ui/lists/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/input/PanGestureRecognizer.h"
#include "platform/ui/input/PinchGestureRecognizer.h"
#include "platform/ui/input/Touch.h"

namespace qvs {

// The scroll view's own drag recognizer: it also notes touch-down and lift-off, which stop
// motion and end tracking before any drag is recognized. It decides for the pinch too.
class ScrollView::Pan : public PanGestureRecognizer, private GestureRecognizerDelegate {
public:
    explicit Pan(ScrollView* owner) : owner_(owner) { setDelegate(this); }
    GestureRecognizerDelegate* asDelegate() { return this; }
    // The scroll view is going: touches still under way reach nothing.
    void detach() { owner_ = nullptr; }

    // A drag across a direction the view cannot scroll, or on from an edge the view has
    // reached, is left to the scroll views around it (a vertical list inside a sideways pager).
    bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override {
        if (!owner_) return false;
        if (&recognizer == owner_->pinch_.get()) return owner_->zoomView() != nullptr;
        if (!owner_->scrollEnabled_) return false;
        Point moved = translationInView(owner_);
        if (owner_->leavesDragToOuter(moved)) return false;
        if (std::fabs(moved.x) > std::fabs(moved.y)) return owner_->scrollsHorizontally();
        return owner_->scrollsVertically();
    }
    // Two fingers may zoom and move the content at once.
    bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer& recognizer,
                                                        GestureRecognizer& other) override {
        return owner_ && &recognizer == this && &other == owner_->pinch_.get();
    }

protected:
    void touchesBegan(const TouchList& touches, const Event& event) override {
        PanGestureRecognizer::touchesBegan(touches, event);
        if (!owner_ || touches.empty()) return;
        owner_->touchDown(touches.front()->locationInView(owner_));
        // The views inside hear of a first finger only once it has rested a moment without
        // starting a drag (or lifted), so a drag across a button never lights it.
        bool onContent = touches.front()->view() != owner_;
        if (owner_->delaysContentTouches_ && onContent && this->touches().size() == 1 && state() == State::Possible) {
            setDelaysTouchesBegan(true);
            scheduleTimer(kContentTouchDelay, [this] { setDelaysTouchesBegan(false); });
        }
    }
    void touchesEnded(const TouchList& touches, const Event& event) override {
        PanGestureRecognizer::touchesEnded(touches, event);
        liftedAll();
    }
    void touchesCancelled(const TouchList& touches, const Event& event) override {
        PanGestureRecognizer::touchesCancelled(touches, event);
        liftedAll();
    }
    // A pan that failed (no drag here, or the drag went to a scroll view around) hears no more
    // of its touches: the lift-off comes as its reset.
    void reset() override {
        PanGestureRecognizer::reset();
        setDelaysTouchesBegan(false);
        if (owner_ && owner_->tracking_) owner_->touchUp();
    }

private:
    void liftedAll() {
        if (owner_ && touches().empty()) owner_->touchUp();
    }

    ScrollView* owner_;
};

namespace {

double easeOut(double p) { return 1 - std::pow(1 - p, 3); }

}  // namespace

ScrollView::ScrollView() { init(); }

ScrollView::ScrollView(const Rect& frame) : View(frame) { init(); }

ScrollView::~ScrollView() {
    if (timer_) RunLoop::main().cancel(timer_);
    if (wheelRest_) RunLoop::main().cancel(wheelRest_);
    // The environment may keep the recognizers until their touches lift.
    static_cast<Pan*>(pan_.get())->detach();
    pan_->removeTarget(this);
    if (pinch_) pinch_->removeTarget(this);
}

void ScrollView::init() {
    setClipsToBounds(true);
    pan_ = std::make_shared<Pan>(this);
    pan_->addTarget(this, [this](GestureRecognizer& r) { handlePan(r); });
    addGestureRecognizer(pan_);
}

// ---- Content ----

void ScrollView::setContentOffset(Point offset) {
    if (motion_ != Motion::None) stopMotion();
    applyOffset(offset);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    if (motion_ != Motion::None) stopMotion();
    startMotion(Motion::Animation, offset, kAnimationDuration, false, false);
}

void ScrollView::setContentSize(Size size) {
    contentSize_ = size;
    // Content that shrank under an offset at rest pulls the offset back to its new end (a
    // list reloaded with fewer rows); the near edges do not depend on the size.
    if (tracking_ || dragging_ || motion_ != Motion::None) return;
    Point offset = contentOffset(), max = maximumContentOffset();
    applyOffset({std::min(offset.x, max.x), std::min(offset.y, max.y)});
}

void ScrollView::shiftContentOffset(Point by) {
    if (by == Point{}) return;
    auto shift = [&](Point& p) { p = {p.x + by.x, p.y + by.y}; };
    shift(dragStart_);
    shift(motionFrom_);
    shift(motionTo_);
    shift(lastStepOffset_);
    Point offset = contentOffset();
    shift(offset);
    if (!tracking_ && !dragging_ && motion_ == Motion::None) {
        Point max = maximumContentOffset();
        offset = {std::min(offset.x, max.x), std::min(offset.y, max.y)};
    }
    applyOffset(offset);
}

void ScrollView::setContentInset(const EdgeInsets& inset) {
    contentInset_ = inset;
    // At rest, the content comes back inside the new edges (inside an animation block, animated):
    // the refresh header closes this way when the list takes its extra top inset back.
    if (tracking_ || dragging_ || motion_ != Motion::None) return;
    applyOffset(clampedOffset(contentOffset()));
}

Point ScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

Point ScrollView::maximumContentOffset() const {
    Point min = minimumContentOffset();
    Size size = bounds().size;
    return {std::max(min.x, contentSize_.width + contentInset_.right - size.width),
            std::max(min.y, contentSize_.height + contentInset_.bottom - size.height)};
}

Point ScrollView::clampedOffset(Point offset) const {
    Point min = minimumContentOffset(), max = maximumContentOffset();
    return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    Rect shown = bounds();
    Point offset = shown.origin;
    if (rect.maxY() > shown.maxY()) offset.y = rect.maxY() - shown.height();
    if (rect.minY() < offset.y) offset.y = rect.minY();
    if (rect.maxX() > shown.maxX()) offset.x = rect.maxX() - shown.width();
    if (rect.minX() < offset.x) offset.x = rect.minX();
    offset = clampedOffset(offset);
    if (offset != shown.origin) setContentOffset(offset, animated);
}

// ---- Behaviour ----

// The pan keeps watching touches with scrolling off (touch-down still lights a table's row);
// it only never begins.
void ScrollView::setScrollEnabled(bool enabled) {
    scrollEnabled_ = enabled;
    if (enabled || !dragging_) return;
    // A drag under way is cancelled.
    pan_->setEnabled(false);
    pan_->setEnabled(true);
}

void ScrollView::setDecelerationRate(double rate) { decelerationRate_ = std::clamp(rate, 0.5, 0.9999); }

bool ScrollView::scrollToTop() {
    if (!scrollsToTop_) return false;
    if (delegate_ && !delegate_->scrollViewShouldScrollToTop(*this).value_or(true)) return false;
    Point top{contentOffset().x, -contentInset_.top};
    if (top == contentOffset()) return false;
    setContentOffset(top, true);
    toTop_ = true;
    return true;
}

bool ScrollView::scrollsVertically() const {
    return alwaysBounceVertical_ || contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().height();
}

bool ScrollView::scrollsHorizontally() const {
    return alwaysBounceHorizontal_ || contentSize_.width + contentInset_.left + contentInset_.right > bounds().width();
}

bool ScrollView::leavesDragToOuter(Point moved) const {
    bool sideways = std::fabs(moved.x) > std::fabs(moved.y);
    double along = sideways ? moved.x : moved.y;
    if (along == 0) return false;
    Point offset = contentOffset(), min = minimumContentOffset(), max = maximumContentOffset();
    double at = sideways ? offset.x : offset.y;
    // A finger moving toward smaller coordinates pushes the offset toward its far end.
    bool atEdge = along < 0 ? at >= (sideways ? max.x : max.y) - 0.5 : at <= (sideways ? min.x : min.y) + 0.5;
    if (!atEdge) return false;
    for (View* v = superview(); v; v = v->superview()) {
        auto* outer = dynamic_cast<ScrollView*>(v);
        if (outer && outer->scrollEnabled_ && (sideways ? outer->scrollsHorizontally() : outer->scrollsVertically()))
            return true;
    }
    return false;
}

// ---- Dragging ----

void ScrollView::touchDown(Point point) {
    if (wheeling_) endWheel();
    tracking_ = true;
    // The finger catches the content where the motion's clock has it now: a page snap due to
    // end by now has ended, and the next swipe turns the next page.
    catchUpMotion();
    bool moving = motion_ == Motion::Deceleration || motion_ == Motion::Animation;
    if (moving) stopMotion();
    stoppedMotion_ = stoppedMotion_ || moving;
    touchDidComeDown(point, moving);
}

void ScrollView::touchUp() {
    tracking_ = false;
    // A finger that stopped a bounce or a page snap and lifted without dragging leaves the
    // content where it stopped: it goes back inside the edges (onto its page when paging).
    const bool stopped = stoppedMotion_;
    stoppedMotion_ = false;
    if (stopped && !dragging_ && !zooming_ && motion_ == Motion::None) {
        Point offset = contentOffset();
        Point target = clampedOffset(offset);
        Size page = bounds().size;
        if (pagingEnabled_ && page.width > 0 && page.height > 0)
            target = clampedOffset({std::round(offset.x / page.width) * page.width,
                                    std::round(offset.y / page.height) * page.height});
        const Point edges = target;
        if (delegate_) delegate_->scrollViewWillEndDragging(*this, {0, 0}, target);
        if (std::hypot(target.x - offset.x, target.y - offset.y) >= 0.5) {
            if (delegate_) delegate_->scrollViewWillBeginDecelerating(*this);
            if (target == edges && target == clampedOffset(offset))
                startMotion(Motion::Deceleration, offset, kBounceDuration, false, true);
            else
                startMotion(Motion::Deceleration, target, kAnimationDuration, false, false);
            // Straight to the delegate's place, as a release past the edges goes.
            if (target != edges) phase_ = Phase::Return;
        }
    }
    touchDidLift();
}

void ScrollView::handlePan(GestureRecognizer&) {
    switch (pan_->state()) {
    case GestureRecognizerState::Began: beginDrag(); break;
    case GestureRecognizerState::Changed: moveDrag(pan_->translationInView(this)); break;
    case GestureRecognizerState::Ended:
        moveDrag(pan_->translationInView(this));
        endDrag(pan_->velocityInView(this));
        break;
    case GestureRecognizerState::Cancelled: endDrag({}); break;
    default: break;
    }
}

void ScrollView::beginDrag() {
    if (motion_ != Motion::None) stopMotion();
    Point moved = pan_->translationInView(this);
    lockedAxis_ = 0;
    if (directionalLock_ && scrollsHorizontally() && scrollsVertically())
        lockedAxis_ = std::fabs(moved.x) > std::fabs(moved.y) ? 1 : 2;
    // The content follows the finger from here on, not from where it came down.
    pan_->setTranslation({0, 0}, this);
    dragging_ = true;
    dragStart_ = contentOffset();
    dragDidBegin();
    if (delegate_) delegate_->scrollViewWillBeginDragging(*this);
}

double ScrollView::rubberBanded(double wanted, double min, double max) const {
    if (wanted < min) return bounces_ ? min + (wanted - min) * kRubberBandFactor : min;
    if (wanted > max) return bounces_ ? max + (wanted - max) * kRubberBandFactor : max;
    return wanted;
}

void ScrollView::moveDrag(Point translation) {
    // While two fingers zoom, the pinch places the content.
    if (!dragging_ || zooming_) return;
    Point min = minimumContentOffset(), max = maximumContentOffset();
    Point offset = contentOffset();
    if (scrollsHorizontally() && lockedAxis_ != 2)
        offset.x = rubberBanded(dragStart_.x - translation.x, min.x, max.x);
    if (scrollsVertically() && lockedAxis_ != 1)
        offset.y = rubberBanded(dragStart_.y - translation.y, min.y, max.y);
    applyOffset(offset);
}

void ScrollView::endDrag(Point fingerVelocity) {
    if (!dragging_) return;
    dragging_ = false;
    Point v{-fingerVelocity.x, -fingerVelocity.y};  // the offset moves against the finger
    if (!scrollsHorizontally() || lockedAxis_ == 2) v.x = 0;
    if (!scrollsVertically() || lockedAxis_ == 1) v.y = 0;

    Point offset = contentOffset();
    Point inside = clampedOffset(offset);
    Point target = offset;
    std::optional<Point> glideTarget;
    double duration = 0;
    bool exponential = false, followEdges = false;
    if (pagingEnabled_) {
        Size page = bounds().size;
        auto snap = [](double at, double start, double speed, double length) {
            if (length <= 0) return at;
            double startPage = std::round(start / length);
            double to = std::round(at / length);
            if (speed > kPagingFlickSpeed) to = std::floor(at / length) + 1;
            if (speed < -kPagingFlickSpeed) to = std::ceil(at / length) - 1;
            return std::clamp(to, startPage - 1, startPage + 1) * length;
        };
        target = clampedOffset({snap(offset.x, dragStart_.x, v.x, page.width),
                                snap(offset.y, dragStart_.y, v.y, page.height)});
        duration = kAnimationDuration;
    } else if (inside != offset) {
        target = inside;
        duration = kBounceDuration;
        followEdges = true;
    } else {
        double speed = std::hypot(v.x, v.y);
        if (speed > kStopSpeed) {
            double r = decelerationRate_;
            double ms = std::log(kStopSpeed / speed) / std::log(r);
            double travel = r / (1 - r) * (1 - std::pow(r, ms)) / 1000;  // seconds of speed covered
            // The glide aims where the speed would take it; an edge on the way ends or bounces it.
            glideTarget = {offset.x + v.x * travel, offset.y + v.y * travel};
            target = clampedOffset(*glideTarget);
            duration = ms / 1000;
            exponential = true;
        }
    }
    // A delegate's own target for a release past the edges is where the content goes back to:
    // it travels there straight, as a bounce does, not as a glide that meets an edge on its way.
    bool straightBack = false;
    if (delegate_) {
        Point wanted = target;
        delegate_->scrollViewWillEndDragging(*this, {v.x / 1000, v.y / 1000}, wanted);
        if (wanted != target) {
            straightBack = followEdges;
            target = wanted;
            glideTarget.reset();
            followEdges = false;
            if (duration <= 0) duration = kAnimationDuration;
        }
    }
    if (glideTarget && bounces_) target = *glideTarget;
    bool decelerate = followEdges || std::hypot(target.x - offset.x, target.y - offset.y) >= 0.5;
    // A zoom springing back after a pinch places the content until it is done.
    if (motion_ == Motion::Zoom) decelerate = false;
    if (delegate_) delegate_->scrollViewDidEndDragging(*this, decelerate);
    if (!decelerate) return;
    if (delegate_) delegate_->scrollViewWillBeginDecelerating(*this);
    // Bouncing back aims at the edge as it is in each frame: a delegate that grows the inset
    // on release (pull to refresh) keeps the content there.
    startMotion(Motion::Deceleration, followEdges ? offset : target, duration, exponential, followEdges);
    if (straightBack) phase_ = Phase::Return;
}

// ---- Wheel ----

bool ScrollView::takesWheel(Point by) const {
    if (!scrollEnabled_ || (tracking_ && !wheeling_)) return false;
    return (by.x != 0 && scrollsHorizontally()) || (by.y != 0 && scrollsVertically());
}

Point ScrollView::wheelTarget(Point from, Point by) const {
    // Past an edge only while bouncing, and only so far: a wheel turned on at the end of a list
    // shows that it is there (and loads what comes next), but pulls nothing.
    const double past = bounces_ ? kWheelOvershoot : 0;
    Point min = minimumContentOffset(), max = maximumContentOffset();
    Point to = from;
    if (scrollsHorizontally()) to.x = std::clamp(from.x + by.x, std::min(from.x, min.x - past), std::max(from.x, max.x + past));
    if (scrollsVertically()) to.y = std::clamp(from.y + by.y, std::min(from.y, min.y - past), std::max(from.y, max.y + past));
    return to;
}

bool ScrollView::wheelMoves(Point by) const {
    if (!takesWheel(by)) return false;
    // Held at the edge that way: a scroll view around this one may take it.
    Point inside = clampedOffset(contentOffset());
    Point to = clampedOffset(wheelTarget(wheeling_ ? wheelTo_ : contentOffset(), by));
    return std::hypot(to.x - inside.x, to.y - inside.y) >= 0.5;
}

void ScrollView::scrollByWheel(Point by) {
    if (!takesWheel(by)) return;
    if (!wheeling_) {
        // On from where the motion's clock has the content now, as for a finger.
        catchUpMotion();
        if (motion_ != Motion::None) stopMotion();
        wheeling_ = true;
        dragging_ = true;
        lockedAxis_ = 0;
        dragStart_ = contentOffset();
        wheelTo_ = dragStart_;
        dragDidBegin();
        if (delegate_) delegate_->scrollViewWillBeginDragging(*this);
    }
    wheelTo_ = wheelTarget(wheelTo_, by);
    applyOffset(wheelTo_);
    if (wheelRest_) RunLoop::main().cancel(wheelRest_);
    wheelRest_ = RunLoop::main().postDelayed(kWheelRest, [this] {
        wheelRest_ = 0;
        endWheel();
    });
}

void ScrollView::endWheel() {
    if (wheelRest_) RunLoop::main().cancel(wheelRest_);
    wheelRest_ = 0;
    if (!wheeling_) return;
    wheeling_ = false;
    // Nothing glides after a wheel: the release is a still finger's, save that a paging view
    // turns to the page the burst went toward, as a flick would.
    Point finger;
    if (pagingEnabled_) {
        const Point moved{contentOffset().x - dragStart_.x, contentOffset().y - dragStart_.y};
        const double flick = kPagingFlickSpeed * 2;
        finger = {moved.x > 0 ? -flick : moved.x < 0 ? flick : 0, moved.y > 0 ? -flick : moved.y < 0 ? flick : 0};
    }
    endDrag(finger);
}

// ---- Motion ----

void ScrollView::applyOffset(Point offset) {
    Rect b = bounds();
    if (b.origin == offset) return;
    b.origin = offset;
    setBounds(b);
    contentOffsetDidChange();
    if (delegate_) delegate_->scrollViewDidScroll(*this);
}

void ScrollView::startMotion(Motion kind, Point target, double duration, bool exponential, bool followEdges) {
    if (timer_) RunLoop::main().cancel(timer_);
    motion_ = kind;
    toTop_ = false;
    motionStart_ = RunLoop::main().now();
    motionDuration_ = std::max(duration, kFrameInterval);
    motionExponential_ = exponential;
    motionFollowsEdges_ = followEdges;
    motionFrom_ = contentOffset();
    motionTo_ = target;
    phase_ = Phase::Glide;
    lastStepOffset_ = motionFrom_;
    lastStepTime_ = motionStart_;
    timer_ = RunLoop::main().scheduleRepeating(kFrameInterval, [this] { step(); });
}

void ScrollView::step() {
    double now = RunLoop::main().now();
    double t = std::clamp((now - motionStart_) / motionDuration_, 0.0, 1.0);
    double p;
    if (motionExponential_) {
        double r = decelerationRate_, total = motionDuration_ * 1000;
        p = (1 - std::pow(r, t * total)) / (1 - std::pow(r, total));
    } else {
        p = easeOut(t);
    }
    if (motion_ == Motion::Zoom) {
        applyZoom(zoomFrom_ + (zoomTo_ - zoomFrom_) * p, zoomAnchorContent_, zoomAnchorBounds_);
        if (t >= 1) finishMotion(false);
        return;
    }
    Point to = motionFollowsEdges_ ? clampedOffset(motionTo_) : motionTo_;
    Point at{motionFrom_.x + (to.x - motionFrom_.x) * p, motionFrom_.y + (to.y - motionFrom_.y) * p};
    if (motion_ == Motion::Deceleration && phase_ == Phase::Glide && clampedOffset(at) != at) {
        glideReachedEdge(at);
        return;
    }
    applyOffset(at);
    lastStepOffset_ = at;
    lastStepTime_ = now;
    if (t < 1) return;
    if (phase_ == Phase::Overshoot) {
        // Back inside the edges as they are in each frame.
        double started = now;
        startMotion(Motion::Deceleration, contentOffset(), kBounceDuration, false, true);
        motionStart_ = started;
        phase_ = Phase::Return;
        return;
    }
    finishMotion(false);
}

void ScrollView::glideReachedEdge(Point at) {
    Point inside = clampedOffset(at);
    if (!bounces_) {
        applyOffset(inside);
        finishMotion(false);
        return;
    }
    double dt = std::max(RunLoop::main().now() - lastStepTime_, kFrameInterval);
    Point speed{(at.x - lastStepOffset_.x) / dt, (at.y - lastStepOffset_.y) / dt};
    Rect b = bounds();
    auto past = [](double edge, double wanted, double speed, double cap) {
        if (edge == wanted) return edge;
        double by = std::min(std::fabs(speed) * kOvershootPerSpeed, cap);
        return wanted > edge ? edge + by : edge - by;
    };
    Point overshoot{past(inside.x, at.x, speed.x, b.width() / 4), past(inside.y, at.y, speed.y, b.height() / 4)};
    startMotion(Motion::Deceleration, overshoot, kOvershootDuration, false, false);
    phase_ = Phase::Overshoot;
}

void ScrollView::catchUpMotion() {
    if (motion_ != Motion::None) step();
}

void ScrollView::stopMotion() { finishMotion(true); }

void ScrollView::finishMotion(bool interrupted) {
    if (timer_) RunLoop::main().cancel(timer_);
    timer_ = 0;
    Motion kind = motion_;
    bool toTop = toTop_;
    motion_ = Motion::None;
    toTop_ = false;
    zoomBouncing_ = false;
    if (interrupted || !delegate_) return;
    switch (kind) {
    case Motion::Deceleration: delegate_->scrollViewDidEndDecelerating(*this); break;
    case Motion::Animation:
        delegate_->scrollViewDidEndScrollingAnimation(*this);
        if (toTop) delegate_->scrollViewDidScrollToTop(*this);
        break;
    case Motion::Zoom: delegate_->scrollViewDidEndZooming(*this, zoomView(), zoomScale_); break;
    case Motion::None: break;
    }
}

// ---- Zoom ----

View* ScrollView::zoomView() { return delegate_ ? delegate_->viewForZoomingInScrollView(*this) : nullptr; }

void ScrollView::setMinimumZoomScale(double scale) {
    minimumZoomScale_ = scale;
    updatePinch();
}

void ScrollView::setMaximumZoomScale(double scale) {
    maximumZoomScale_ = scale;
    updatePinch();
}

// The pinch exists once the limits leave room to zoom.
void ScrollView::updatePinch() {
    bool room = maximumZoomScale_ > minimumZoomScale_;
    if (!pinch_ && room) {
        pinch_ = std::make_shared<PinchGestureRecognizer>();
        pinch_->addTarget(this, [this](GestureRecognizer&) { handlePinch(); });
        pinch_->setDelegate(static_cast<Pan*>(pan_.get())->asDelegate());
        addGestureRecognizer(pinch_);
    }
    if (pinch_) pinch_->setEnabled(room);
}

void ScrollView::handlePinch() {
    View* view = zoomView();
    Point at = pinch_->locationInView(this);
    Point inBounds{at.x - bounds().minX(), at.y - bounds().minY()};
    double min = minimumZoomScale_, max = std::max(min, maximumZoomScale_);
    switch (pinch_->state()) {
    case GestureRecognizerState::Began: {
        if (!view || !(min > 0)) return;
        if (motion_ != Motion::None) stopMotion();
        zooming_ = true;
        pinchStartScale_ = zoomScale_;
        // The content under the fingers' middle as they came down follows that middle.
        Point start = pinch_->startLocationInView(this);
        pinchAnchor_ = {start.x / zoomScale_, start.y / zoomScale_};
        if (delegate_) delegate_->scrollViewWillBeginZooming(*this, view);
    }
        [[fallthrough]];
    case GestureRecognizerState::Changed: {
        if (!zooming_) return;
        double scale = pinchStartScale_ * pinch_->scale();
        if (!std::isfinite(scale)) return;
        // Past a limit the scale follows half the fingers' excess (or stops there).
        if (scale > max) scale = bouncesZoom_ ? max + (scale - max) * kRubberBandFactor : max;
        if (scale < min) scale = bouncesZoom_ ? min - (min - scale) * kRubberBandFactor : min;
        applyZoom(scale, pinchAnchor_, inBounds);
        break;
    }
    case GestureRecognizerState::Ended:
    case GestureRecognizerState::Cancelled: {
        if (!zooming_) return;
        zooming_ = false;
        // A finger left on the content drags on from here.
        if (dragging_) {
            dragStart_ = contentOffset();
            pan_->setTranslation({0, 0}, this);
        }
        double inside = std::clamp(zoomScale_, min, max);
        if (inside != zoomScale_ && view) {
            zoomTo(inside, {(bounds().minX() + inBounds.x) / zoomScale_, (bounds().minY() + inBounds.y) / zoomScale_},
                   inBounds, true);
            zoomBouncing_ = true;
        } else if (delegate_) {
            delegate_->scrollViewDidEndZooming(*this, view, zoomScale_);
        }
        break;
    }
    default: break;
    }
}

void ScrollView::applyZoom(double scale, Point anchorInZoomView, Point anchorInBounds) {
    View* view = zoomView();
    if (!view) return;
    Size size = view->bounds().size;
    view->setTransform(AffineTransform::makeScale(scale, scale));
    view->setCenter({size.width * scale / 2, size.height * scale / 2});
    zoomScale_ = scale;
    contentSize_ = {size.width * scale, size.height * scale};
    Point offset = clampedOffset({anchorInZoomView.x * scale - anchorInBounds.x,
                                  anchorInZoomView.y * scale - anchorInBounds.y});
    Rect b = bounds();
    if (b.origin != offset) {
        b.origin = offset;
        setBounds(b);
        contentOffsetDidChange();
        if (delegate_) delegate_->scrollViewDidScroll(*this);
    }
    if (delegate_) delegate_->scrollViewDidZoom(*this);
}

void ScrollView::setZoomScale(double scale, bool animated) {
    Rect b = bounds();
    Point anchorBounds{b.width() / 2, b.height() / 2};
    zoomTo(scale, {(b.origin.x + anchorBounds.x) / zoomScale_, (b.origin.y + anchorBounds.y) / zoomScale_},
           anchorBounds, animated);
}

void ScrollView::zoomToRect(const Rect& rect, bool animated) {
    if (rect.isEmpty()) return;
    Rect b = bounds();
    zoomTo(std::min(b.width() / rect.width(), b.height() / rect.height()), rect.center(),
           {b.width() / 2, b.height() / 2}, animated);
}

void ScrollView::zoomTo(double scale, Point anchorContent, Point anchorBounds, bool animated) {
    if (!zoomView() || !(minimumZoomScale_ > 0) || !std::isfinite(scale)) return;
    scale = std::clamp(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
    if (motion_ != Motion::None) stopMotion();
    if (!animated) {
        applyZoom(scale, anchorContent, anchorBounds);
        return;
    }
    zoomFrom_ = zoomScale_;
    zoomTo_ = scale;
    zoomAnchorContent_ = anchorContent;
    zoomAnchorBounds_ = anchorBounds;
    startMotion(Motion::Zoom, contentOffset(), kAnimationDuration, false, false);
}

}  // namespace qvs
