#pragma once
// A view whose bounds' origin is the content offset: the content (its subviews) moves under it.
// A drag moves the offset with the finger through a pan recognizer on the view, as on the
// phone; past the edges the content follows half the finger's move when bouncing (held at the
// edge otherwise). On release it decelerates from the finger's speed (the phone's normal rate
// per millisecond), snaps to a page when paging, or bounces back inside the edges. A glide that
// reaches an edge while bouncing runs past it by an amount that grows with its speed there
// (kOvershootPerSpeed, at most a quarter of the bounds) and comes back; the deceleration ends
// when it is back. All motion runs in frames of kFrameInterval on the run loop's clock; a touch
// coming down stops it.
//
// Edges: the offset ranges from (-inset.left, -inset.top) to the content size plus the bottom
// and right insets less the bounds' size (never below the minimum). An axis whose content fits
// does not scroll unless alwaysBounceVertical/Horizontal says so.
//
// Zooming: when the delegate names a view for zooming, setZoomScale() scales that view (its
// transform) between the minimum and maximum scales, sets the content size to the scaled size
// and keeps the middle of what is shown in place. Once the maximum is above the minimum a pinch
// recognizer zooms about the middle of the two fingers (the content under them follows them),
// past the limits by half the excess when bouncesZoom, and springs back to the nearer limit
// over kAnimationDuration at release; the delegate hears will-begin-zooming, did-zoom with each
// change and did-end-zooming with the scale it came to rest at. Double-tap toggles are the
// caller's (a tap recognizer calling setZoomScale()).
//
// A drag that starts across a direction the view cannot scroll is not taken: the scroll views
// around it get it (a vertical list inside a sideways pager). So is one that starts while the
// view is at its edge in the drag's direction when a scroll view around it scrolls that way
// (a zoomed photo at its right edge swipes on to the next page).
//
// A desktop wheel scrolls the view under the pointer (scrollByWheel): each notch moves the
// content by its step at once, alone or in a burst, and nothing glides after it, as a notched
// wheel scrolls a desktop list. A burst is one drag to the delegate: will-begin-dragging at its
// first notch, did-end-dragging (not decelerating) once the wheel has rested kWheelRest, and
// then a bounce back inside the edges; past an edge the content goes at most kWheelOvershoot
// (enough to load a list's next page at its end, never a pull to refresh). A paging view turns
// a page per burst.
//
// The delegate is not owned (clear it before it goes). Velocities given to the delegate are in
// points per millisecond, as the phone gives them.

#include <cstdint>
#include <memory>

#include "platform/ui/lists/ScrollViewDelegate.h"
#include "platform/ui/view/View.h"

namespace qvs {

class GestureRecognizer;
class PanGestureRecognizer;
class PinchGestureRecognizer;

enum class ScrollViewIndicatorStyle { Default, Black, White };

class ScrollView : public View {
public:
    static constexpr double kFrameInterval = 1.0 / 60;
    static constexpr double kDecelerationRateNormal = 0.998;  // speed kept per millisecond
    static constexpr double kDecelerationRateFast = 0.99;
    static constexpr double kAnimationDuration = 0.3;         // setContentOffset(..., true), page snaps
    static constexpr double kBounceDuration = 0.4;            // back inside the edges
    static constexpr double kRubberBandFactor = 0.5;          // content move per finger move past an edge
    static constexpr double kStopSpeed = 20;                  // points per second where deceleration ends
    static constexpr double kPagingFlickSpeed = 200;          // points per second that turn a page
    static constexpr double kOvershootPerSpeed = 0.05;        // points past the edge per point per second
    static constexpr double kOvershootDuration = 0.15;
    static constexpr double kContentTouchDelay = 0.15;       // a finger rests this long before views inside hear of it
    static constexpr double kWheelRest = 0.15;               // a wheel resting this long ends its burst
    static constexpr double kWheelOvershoot = 40;            // the most a wheel takes the content past an edge

    ScrollView();
    explicit ScrollView(const Rect& frame);
    ~ScrollView() override;

    // ---- Content ----
    Point contentOffset() const { return bounds().origin; }
    // Sets the offset as it is (no clamping) and tells the delegate it scrolled. Stops a running
    // deceleration or offset animation.
    void setContentOffset(Point offset);
    // Animated: moves there over kAnimationDuration in frames (did-scroll each frame), then
    // did-end-scrolling-animation.
    void setContentOffset(Point offset, bool animated);
    Size contentSize() const { return contentSize_; }
    // When nothing moves the content, an offset past the new far edges comes back to them.
    void setContentSize(Size size);
    EdgeInsets contentInset() const { return contentInset_; }
    // When nothing moves the content, an offset outside the new edges is brought inside them.
    void setContentInset(const EdgeInsets& inset);
    EdgeInsets scrollIndicatorInsets() const { return indicatorInsets_; }
    void setScrollIndicatorInsets(const EdgeInsets& insets) { indicatorInsets_ = insets; }
    // The smallest and largest offsets a scroll comes to rest at.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;
    // Scrolls the least needed to show `rect` (content coordinates).
    void scrollRectToVisible(const Rect& rect, bool animated);

    // ---- Behaviour ----
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled);
    bool bounces() const { return bounces_; }
    void setBounces(bool bounces) { bounces_ = bounces; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool on) { alwaysBounceVertical_ = on; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool on) { alwaysBounceHorizontal_ = on; }
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool on) { pagingEnabled_ = on; }
    // Touch-down reaches the views inside only after kContentTouchDelay without a drag, or
    // with the lift-off of a quicker tap (default on).
    bool delaysContentTouches() const { return delaysContentTouches_; }
    void setDelaysContentTouches(bool on) { delaysContentTouches_ = on; }
    bool isDirectionalLockEnabled() const { return directionalLock_; }
    void setDirectionalLockEnabled(bool on) { directionalLock_ = on; }
    double decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(double rate);
    bool scrollsToTop() const { return scrollsToTop_; }
    void setScrollsToTop(bool on) { scrollsToTop_ = on; }
    // Tap on the status bar: scrolls to the top animated when allowed (scrollsToTop and the
    // delegate). False when nothing happened.
    bool scrollToTop();

    // Kept for the screens that set them; indicators are not drawn here.
    bool showsHorizontalScrollIndicator() const { return showsHorizontalIndicator_; }
    void setShowsHorizontalScrollIndicator(bool on) { showsHorizontalIndicator_ = on; }
    bool showsVerticalScrollIndicator() const { return showsVerticalIndicator_; }
    void setShowsVerticalScrollIndicator(bool on) { showsVerticalIndicator_ = on; }
    ScrollViewIndicatorStyle indicatorStyle() const { return indicatorStyle_; }
    void setIndicatorStyle(ScrollViewIndicatorStyle style) { indicatorStyle_ = style; }
    void flashScrollIndicators() {}

    // ---- State ----
    // A finger is down on the content (touch down until lift-off).
    bool isTracking() const { return tracking_; }
    // A drag is moving the content.
    bool isDragging() const { return dragging_; }
    // Moving on its own after a drag (deceleration, page snap, bounce back).
    bool isDecelerating() const { return motion_ == Motion::Deceleration; }
    // Moving on its own to an offset asked for with animation (setContentOffset animated,
    // scrollToTop, a table's scroll to a row); a touch stops it as it stops a deceleration.
    bool isAnimatingScroll() const { return motion_ == Motion::Animation; }
    // A pinch is changing the scale.
    bool isZooming() const { return zooming_; }
    // Springing back inside the zoom limits after a pinch.
    bool isZoomBouncing() const { return motion_ == Motion::Zoom && zoomBouncing_; }

    // ---- Zoom ----
    double minimumZoomScale() const { return minimumZoomScale_; }
    void setMinimumZoomScale(double scale);
    double maximumZoomScale() const { return maximumZoomScale_; }
    void setMaximumZoomScale(double scale);
    bool bouncesZoom() const { return bouncesZoom_; }
    void setBouncesZoom(bool on) { bouncesZoom_ = on; }
    double zoomScale() const { return zoomScale_; }
    // Held between the minimum and maximum; nothing happens without a view for zooming.
    // did-zoom after each change (each frame when animated), then did-end-zooming when animated.
    void setZoomScale(double scale, bool animated = false);
    // Zooms so that `rect` (in the zoomed view's coordinates) fills the bounds as far as the
    // scale limits allow, and shows it.
    void zoomToRect(const Rect& rect, bool animated);

    // ---- Wheel ----
    // Whether a wheel's move of the offset by `by` is this view's to take: scrolling is on and
    // the content scrolls along the move's axis.
    bool takesWheel(Point by) const;
    // Whether that move would move the content (not held at its edge that way).
    bool wheelMoves(Point by) const;
    // Moves the offset by `by` as one notch of a wheel burst (see above).
    void scrollByWheel(Point by);
    // A wheel burst is moving the content.
    bool isWheeling() const { return wheeling_; }

    // ---- Delegate and gestures ----
    ScrollViewDelegate* delegate() const { return delegate_; }
    void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }
    PanGestureRecognizer& panGestureRecognizer() const { return *pan_; }
    // Null until the zoom limits allow zooming.
    PinchGestureRecognizer* pinchGestureRecognizer() const { return pinch_.get(); }

protected:
    // Called after every change of the offset, before the delegate hears of it (tables lay out
    // their rows here).
    virtual void contentOffsetDidChange() {}
    // A touch came down on the content at `point` (own coordinates); it stops motion, and
    // `stoppedMotion` tells whether there was any.
    virtual void touchDidComeDown(Point point, bool stoppedMotion) {}
    // The last finger lifted or the touches were cancelled.
    virtual void touchDidLift() {}
    // A drag started moving the content.
    virtual void dragDidBegin() {}
    // The offset held inside the edges.
    Point clampedOffset(Point offset) const;
    // Content above what is shown grew or shrank by `by` (a list measured rows it had only
    // estimated): moves the offset with it, and a running drag or motion too, so that what is
    // shown stays where it is and the finger or glide goes on from there. At rest the offset
    // stays within the far edges, as after setContentSize().
    void shiftContentOffset(Point by);

private:
    class Pan;
    friend class Pan;
    enum class Motion { None, Deceleration, Animation, Zoom };

    void init();
    void handlePan(GestureRecognizer& recognizer);
    void beginDrag();
    void moveDrag(Point translation);
    void endDrag(Point fingerVelocity);
    // The wheel rested (or a finger came down): the burst's drag ends.
    void endWheel();
    // The offset a wheel move by `by` takes the content to from `from`.
    Point wheelTarget(Point from, Point by) const;
    void touchDown(Point point);
    void touchUp();
    bool scrollsVertically() const;
    bool scrollsHorizontally() const;
    // Whether a drag that moved the finger by `moved` should go to a scroll view around this one:
    // this one is at its edge that way and one around it scrolls along that axis.
    bool leavesDragToOuter(Point moved) const;
    void updatePinch();
    void handlePinch();
    // Offset following a finger move from the drag's start, with rubber banding.
    double rubberBanded(double wanted, double min, double max) const;
    void applyOffset(Point offset);
    void startMotion(Motion kind, Point target, double duration, bool exponential, bool followEdges);
    void step();
    // A glide crossed an edge: run past it (bouncing) or stop there.
    void glideReachedEdge(Point at);
    void finishMotion(bool interrupted);
    // Brings a running motion to where its clock has it now, as the screen shows a motion
    // whatever the loop is doing: input that a busy loop reads before the frames it missed
    // meets the content there (a motion due to end by now ends, as ended).
    void catchUpMotion();
    void stopMotion();
    View* zoomView();
    void applyZoom(double scale, Point anchorInZoomView, Point anchorInBounds);
    // Zooms so that `anchorContent` (zoomed view's coordinates) comes to `anchorBounds`.
    void zoomTo(double scale, Point anchorContent, Point anchorBounds, bool animated);

    ScrollViewDelegate* delegate_ = nullptr;
    std::shared_ptr<PanGestureRecognizer> pan_;
    std::shared_ptr<PinchGestureRecognizer> pinch_;
    bool zooming_ = false;
    bool zoomBouncing_ = false;
    double pinchStartScale_ = 1;
    Point pinchAnchor_;  // the zoomed view's point under the fingers when the pinch began
    Size contentSize_;
    EdgeInsets contentInset_;
    EdgeInsets indicatorInsets_;
    bool scrollEnabled_ = true;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool pagingEnabled_ = false;
    bool directionalLock_ = false;
    bool delaysContentTouches_ = true;
    double decelerationRate_ = kDecelerationRateNormal;
    bool scrollsToTop_ = true;
    bool showsHorizontalIndicator_ = true;
    bool showsVerticalIndicator_ = true;
    ScrollViewIndicatorStyle indicatorStyle_ = ScrollViewIndicatorStyle::Default;

    bool tracking_ = false;
    bool stoppedMotion_ = false;  // the finger down stopped the content moving
    bool dragging_ = false;
    Point dragStart_;        // offset when the drag began
    int lockedAxis_ = 0;     // 0 none, 1 horizontal only, 2 vertical only
    bool wheeling_ = false;  // the drag under way is a wheel burst's
    Point wheelTo_;          // where the burst's notches have taken the offset
    std::uint64_t wheelRest_ = 0;

    Motion motion_ = Motion::None;
    std::uint64_t timer_ = 0;
    double motionStart_ = 0;
    double motionDuration_ = 0;
    bool motionExponential_ = false;
    bool motionFollowsEdges_ = false;
    enum class Phase { Glide, Overshoot, Return } phase_ = Phase::Glide;
    Point lastStepOffset_;
    double lastStepTime_ = 0;
    Point motionFrom_, motionTo_;
    double zoomFrom_ = 1, zoomTo_ = 1;
    Point zoomAnchorContent_, zoomAnchorBounds_;
    bool toTop_ = false;  // the running animation is a scroll to the top

    double minimumZoomScale_ = 1;
    double maximumZoomScale_ = 1;
    double zoomScale_ = 1;
    bool bouncesZoom_ = true;
};

}  // namespace qvs
