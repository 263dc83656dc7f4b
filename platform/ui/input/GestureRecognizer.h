#pragma once
// A gesture recognizer watches the touches that reach its view (and the view's subviews) and
// tells its targets when its gesture is made. Discrete gestures (tap, swipe) go from possible
// to recognized once; continuous ones (long press, pan) go began, changed..., then ended or
// cancelled, telling the targets at each step. Which of several recognizers on the same
// touches wins is the GestureEnvironment's call: require-to-fail, the delegate's should-begin
// and simultaneous recognition, and the first to begin keeps the touches. When a recognizer
// takes them, the views get touchesCancelled (cancelsTouchesInView). Time is the run loop's.
//
// A view holds its recognizers strongly; a recognizer knows its view and its delegate
// without owning them (the delegate must outlive it or be cleared).

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/ui/view/Responder.h"
#include "platform/ui/input/Touch.h"

namespace qvs {

class Event;
class GestureRecognizer;

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    // Asked when the recognizer is about to leave the possible state; false makes it fail.
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) { return true; }
    // Asked at touch-down; false keeps this touch from the recognizer.
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer& recognizer, const Touch& touch) {
        return true;
    }
    // Either side answering true lets both recognize on the same touches.
    virtual bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer& recognizer,
                                                               GestureRecognizer& other) {
        return false;
    }
};

// The phone's numbers; a discrete gesture's recognized state is Ended.
enum class GestureRecognizerState { Possible = 0, Began, Changed, Ended, Cancelled, Failed, Recognized = Ended };

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using State = GestureRecognizerState;
    using Action = std::function<void(GestureRecognizer&)>;

    GestureRecognizer() = default;
    // With one target (initWithTarget:action:).
    explicit GestureRecognizer(Action action, const void* target = nullptr);
    virtual ~GestureRecognizer();
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    // Actions run in the order added; `target` names them for removeTarget.
    void addTarget(const void* target, Action action);
    void addTarget(Action action) { addTarget(nullptr, std::move(action)); }
    // Removes the actions of `target`; null removes all.
    void removeTarget(const void* target);

    State state() const { return state_; }

    // A recognizer switched off mid-gesture is cancelled (continuous, begun) or fails.
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);

    // Null once the view is gone.
    View* view() const { return viewGone() ? nullptr : view_; }
    GestureRecognizerDelegate* delegate() const { return delegate_; }
    void setDelegate(GestureRecognizerDelegate* delegate) { delegate_ = delegate; }

    // When recognized, the views' touches are cancelled (default true).
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool on) { cancelsTouchesInView_ = on; }
    // Views get touch-down (and moves) only once this recognizer has failed (default false).
    bool delaysTouchesBegan() const { return delaysTouchesBegan_; }
    void setDelaysTouchesBegan(bool on) { delaysTouchesBegan_ = on; }
    // Views get lift-off only once this recognizer has failed or recognized (default true).
    bool delaysTouchesEnded() const { return delaysTouchesEnded_; }
    void setDelaysTouchesEnded(bool on) { delaysTouchesEnded_ = on; }

    // This recognizer waits until `other` has failed, and fails when `other` recognizes.
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);

    // The centroid of the touches followed, in `view`'s coordinates (the window's for null);
    // after lift-off, where they were last.
    Point locationInView(const View* view) const;
    int numberOfTouches() const;
    Point locationOfTouch(int index, const View* view) const;

    // For View: the view the recognizer was added to, or null when it is removed (which cancels
    // a gesture in progress).
    void setView(View* view);
    // For View's destructor: the recognizer stays with the touches it follows but acts no more,
    // since its actions may use the view (even a cancel would reach a half-destroyed view).
    void detachFromDestroyedView();

    // A tap recognizer for one tap of one finger (a control takes such taps itself).
    virtual bool isSingleTap() const { return false; }

protected:
    // What the subclasses implement. `touches` are the changed touches of this recognizer.
    virtual void touchesBegan(const TouchList& touches, const Event& event) {}
    virtual void touchesMoved(const TouchList& touches, const Event& event) {}
    virtual void touchesEnded(const TouchList& touches, const Event& event) {}
    virtual void touchesCancelled(const TouchList& touches, const Event& event);
    // Back to the possible state; subclasses clear their own state and call this.
    virtual void reset() {}

    // Asks for a new state; the environment may hold it (require-to-fail), refuse it (the
    // delegate, another recognizer already going) or turn it into a failure.
    void setState(State state);
    // The touches followed now (not yet ended or cancelled).
    const TouchList& touches() const { return touches_; }
    // Delays and timers (run loop); cancelled on reset.
    void scheduleTimer(double delay, std::function<void()> task);
    void cancelTimer();

private:
    friend class GestureEnvironment;
    struct Target {
        const void* target;
        Action action;
    };

    void sendActions();
    bool viewGone() const { return viewShared_ && viewOwner_.expired(); }

    std::vector<Target> targets_;
    State state_ = State::Possible;
    bool enabled_ = true;
    View* view_ = nullptr;
    std::weak_ptr<Responder> viewOwner_;  // tells when a shared view has gone
    bool viewShared_ = false;
    bool viewDestroyed_ = false;
    GestureRecognizerDelegate* delegate_ = nullptr;
    bool cancelsTouchesInView_ = true;
    bool delaysTouchesBegan_ = false;
    bool delaysTouchesEnded_ = true;
    std::vector<std::weak_ptr<GestureRecognizer>> failureRequirements_;

    // Environment bookkeeping.
    TouchList touches_;              // followed and not yet lifted
    Point lastLocation_;             // centroid, window coordinates
    std::vector<Point> lastPoints_;  // each followed touch, window coordinates
    bool active_ = false;            // has received touches since the last reset
    bool pending_ = false;           // asked to leave possible, waiting for a required failure
    State pendingState_ = State::Possible;
    std::uint64_t timer_ = 0;
};

}  // namespace qvs
