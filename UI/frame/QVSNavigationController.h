#pragma once
// The app's own navigation container: a stack of child screens showing the top one. Every
// transition is performed by the animation delegate (QVSNavigationDefaultAnimation unless
// another is set), and the stack is tidied only when the delegate's end notification names
// this container's top screen, so several containers never act on each other's transitions.
// A pan anywhere on the container's view drags the top screen back while two or more are
// stacked and no push or pop still moves them; from the drag until its closing animation has
// ended neither the container nor the key window takes touches, and a push or pop asked for
// meanwhile (a reply, a timer) waits for that end, so it never cuts the swipe short.
//
// Screens are pushed with std::shared_ptr; the stack owns them until their pop has ended.

#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/ui/input/GestureRecognizer.h"
#include "platform/ui/view/ViewController.h"

namespace qvs {
class GestureRecognizer;
class PanGestureRecognizer;
struct Notification;
}  // namespace qvs

class QVSNavigationControllerAnimationDelegate;
class QVSNavigationDefaultAnimation;

class QVSNavigationController : public qvs::ViewController, public qvs::GestureRecognizerDelegate {
public:
    // The root's view takes the container's place; the default animation is installed.
    explicit QVSNavigationController(std::shared_ptr<qvs::ViewController> rootViewController);
    ~QVSNavigationController() override;

    void pushViewController(std::shared_ptr<qvs::ViewController> controller, bool animated);
    // The screen that leaves (it stays on the stack until its pop has ended), or the root when
    // nothing can be popped.
    std::shared_ptr<qvs::ViewController> popViewControllerAnimated(bool animated);
    // Both drop the screens between at once and animate only the top one away; they answer the root.
    std::shared_ptr<qvs::ViewController> pop2RootViewControllerAnimated(bool animated);
    std::shared_ptr<qvs::ViewController> popManyViewControllerAnimated(bool animated, int howmany);
    // Takes the screens between `kept` and the top off the stack at once, without a transition,
    // so that the top's way back leads to `kept`. Nothing when `kept` is not beneath the top.
    void dropScreensAbove(const qvs::ViewController& kept);

    // Root first.
    const std::vector<std::shared_ptr<qvs::ViewController>>& viewControllers() const { return viewControllers_; }
    const std::shared_ptr<qvs::ViewController>& rootViewController() const { return rootViewController_; }
    const std::shared_ptr<qvs::ViewController>& topViewController() const { return viewControllers_.back(); }

    const std::shared_ptr<QVSNavigationControllerAnimationDelegate>& animationDelegate() const {
        return animationDelegate_;
    }
    // The pan works only while a delegate is set.
    void setAnimationDelegate(std::shared_ptr<QVSNavigationControllerAnimationDelegate> delegate);
    const std::shared_ptr<QVSNavigationDefaultAnimation>& defaultAnimation() const { return defaultAnimation_; }

    const std::shared_ptr<qvs::PanGestureRecognizer>& recognizer() const { return recognizer_; }
    void setRecognizer(std::shared_ptr<qvs::PanGestureRecognizer> recognizer);

    // The animated flag of the last push or pop, handed to the delegate during a pan.
    bool animation() const { return animation_; }
    bool isMoving() const { return isMoving_; }
    qvs::Point startTouch() const { return startTouch_; }

    // Observers of the four end notifications.
    void pushFinish(const qvs::Notification& notification);
    void popFinish(const qvs::Notification& notification);
    void animationMovingEnd(const qvs::Notification& notification);
    void animationMovingCancel(const qvs::Notification& notification);
    // Action of the pan.
    void paningGestureReceive(qvs::GestureRecognizer& recognizer);
    // The pan does not begin over a top screen that refuses it (QVSSwipeBackGuard).
    bool gestureRecognizerShouldBegin(qvs::GestureRecognizer& recognizer) override;
    // Touches of the container and of the key window on again after a pan.
    void resumeGesture();
    // Bar insets for the scroll views of a screen that brings no bar of its own.
    static void insetSize4ScrollView(qvs::ViewController& controller);

private:
    // Both pops of several screens: drops the entries in [from, to) of the stack at once.
    void dropEntries(std::size_t from, std::size_t to);
    // Puts `uncovered`'s view beneath everything and hands (top, uncovered) to the delegate.
    void animatePop(const std::shared_ptr<qvs::ViewController>& uncovered, bool animated);
    void finishPop(const std::shared_ptr<qvs::ViewController>& leaving,
                   const std::shared_ptr<qvs::ViewController>& uncovered);
    static void setWindowTouches(bool enabled);
    // Takes the screen's view out of the container's view when it is there.
    void takeViewOut(qvs::ViewController& screen);
    // Once a transition has ended only the top screen's view stays in the container's view.
    void keepOnlyTopView();
    // Whether the top screen or the one beneath is still moving in a push or pop.
    bool screensMoving() const;
    // Holds a push or pop asked for during a swipe; false when no swipe runs.
    bool deferWhileSwiping(std::function<void()> transition);
    // The swipe has settled: touches on, then the pushes and pops that waited for it, in order.
    void settleSwipe();

    std::vector<std::shared_ptr<qvs::ViewController>> viewControllers_;
    std::shared_ptr<qvs::ViewController> rootViewController_;
    std::shared_ptr<QVSNavigationControllerAnimationDelegate> animationDelegate_;
    std::shared_ptr<QVSNavigationDefaultAnimation> defaultAnimation_;
    std::shared_ptr<qvs::PanGestureRecognizer> recognizer_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    bool animation_ = false;
    bool isMoving_ = false;
    // The finger of an accepted swipe is down (isMoving_ lasts until the closing animation ends).
    bool dragging_ = false;
    qvs::Point startTouch_;
    std::vector<std::function<void()>> deferred_;
};
