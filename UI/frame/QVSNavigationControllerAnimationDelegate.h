#pragma once
// What the navigation container hands every push, pop and swipe back to. The container moves
// no view itself; the animation object moves them and reports the end of each transition with
// one of the four notifications below, whose context is a QVSNavigationTransition [old, new].
// Only then does the container tidy its stack, so a transition that never ends (an animation
// cut short) leaves the stack as it was.

#include <memory>

namespace qvs {
struct Notification;
class View;
class ViewController;
}  // namespace qvs

inline constexpr char QVSNavigationControllerPushFinishNotification[] = "QVSNavigationControllerPushFinishNotification";
inline constexpr char QVSNavigationControllerPopFinishNotification[] = "QVSNavigationControllerPopFinishNotification";
inline constexpr char QVSNavigationControllerMovingEndNotification[] = "QVSNavigationControllerMovingEndNotification";
inline constexpr char QVSNavigationControllerMovingCancelNotification[] =
    "QVSNavigationControllerMovingCancelNotification";

// The two screens of a transition: [covered, pushed] for a push, [leaving, uncovered] for a
// pop, [dragged, beneath] for a swipe.
struct QVSNavigationTransition {
    std::shared_ptr<qvs::ViewController> oldController;
    std::shared_ptr<qvs::ViewController> newController;

    // Posts `name` on the default centre with the pair as its context.
    static void post(const char* name, const std::shared_ptr<qvs::ViewController>& oldController,
                     const std::shared_ptr<qvs::ViewController>& newController);
    // The pair a notification carries; both empty when it carries none.
    static QVSNavigationTransition of(const qvs::Notification& notification);
};

class QVSNavigationControllerAnimationDelegate {
public:
    // What animationMoving asks for.
    enum MovingState : int { MovingComplete = 0, MovingReturn = 1 };

    virtual ~QVSNavigationControllerAnimationDelegate() = default;

    // The pushed screen's view, before it goes on top of the container's view.
    virtual void pushViewInitFrame(qvs::View& view, bool animated) = 0;
    // The view about to be uncovered, before the container puts it beneath everything.
    virtual void popViewInitFrame(qvs::View& view, bool animated) = 0;
    virtual void pushViewControllerAnimation(const std::shared_ptr<qvs::ViewController>& oldController,
                                             const std::shared_ptr<qvs::ViewController>& newController,
                                             bool animated) = 0;
    virtual void popViewControllerAnimation(const std::shared_ptr<qvs::ViewController>& oldController,
                                            const std::shared_ptr<qvs::ViewController>& newController,
                                            bool animated) = 0;
    // state: MovingComplete finishes the swipe's pop, MovingReturn puts the dragged screen back.
    virtual void animationMoving(int state, const std::shared_ptr<qvs::ViewController>& oldController,
                                 const std::shared_ptr<qvs::ViewController>& newController, bool animated) = 0;
    // Follows the finger: `offset` is its horizontal distance from where the swipe began.
    virtual void animationMovingOffset(double offset, const std::shared_ptr<qvs::ViewController>& oldController,
                                       const std::shared_ptr<qvs::ViewController>& newController,
                                       bool animated) = 0;
    // A released swipe completes the pop only beyond this distance.
    virtual double movingEndOffestAnimated(bool animated) = 0;
};
