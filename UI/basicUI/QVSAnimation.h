#pragma once
// A small library of view animations. The class methods animate one view with view
// animation blocks (with `wait`, the call returns only after the completion has run, turning
// the main run loop in steps of 0.01 seconds meanwhile). The instance methods build layer
// animation groups (back in and out with an overshoot, slide, fly, fade, fall), add them to
// the view's layer under their name and track them: while a group runs its view takes no
// touches, and the start and finish blocks hear of it.
//
// Make instances with std::make_shared: a group's delegate is the instance, and the group keeps
// it alive until the group is taken off. A group records its view weakly, so a view that goes
// away with a group on it is not kept.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/ui/animation/Animation.h"

namespace qvs {
class AnimationGroup;
class View;
}  // namespace qvs

class QVSAnimation : public qvs::AnimationDelegate, public std::enable_shared_from_this<QVSAnimation> {
public:
    // Where a view comes from or goes to.
    enum Direction : int {
        Top = 0,
        Right = 1,
        Bottom = 2,
        Left = 3,
        TopLeft = 4,
        TopRight = 5,
        BottomLeft = 6,
        BottomRight = 7,
    };
    enum class Type { In, Out };

    // The group names, also the keys under which the groups go on the layer.
    static constexpr char kBackIn[] = "backIn";
    static constexpr char kBackOut[] = "backOut";
    static constexpr char kSlideIn[] = "slideIn";
    static constexpr char kSlideOut[] = "slideOut";
    static constexpr char kFlyOut[] = "flyOut";
    static constexpr char kFadeIn[] = "fadeIn";
    static constexpr char kFadeOut[] = "fadeOut";
    static constexpr char kFallIn[] = "fallIn";
    static constexpr char kFallOut[] = "fallOut";
    // What a group records on itself: its view (std::weak_ptr<qvs::View>), its name
    // (std::string), its type (Type) and, once started, whether its view took touches (bool).
    static constexpr char kViewKey[] = "QVSAnimationView";
    static constexpr char kNameKey[] = "QVSAnimationName";
    static constexpr char kTypeKey[] = "QVSAnimationType";
    static constexpr char kTouchesKey[] = "QVSAnimationViewTookTouches";
    // The instance that built the group (std::shared_ptr<QVSAnimation>), kept while it lives.
    static constexpr char kOwnerKey[] = "QVSAnimationOwner";
    // The key of the shake animation.
    static constexpr char kShakeKey[] = "viewshake";

    using AnimationBlock = std::function<void(const std::shared_ptr<qvs::Animation>& animation)>;

    // init: overshootThreshold 10.
    QVSAnimation() = default;

    // How far back-in and back-out animations go beyond the view's centre.
    double overshootThreshold = 10;
    // Called with the group when a group animation starts and when it stops.
    AnimationBlock animationStartBlock;
    AnimationBlock animationFinishedBlock;

    // ---- View animations (durations in seconds) ----
    // Transform scale 0, then animated to the identity.
    static void zoomIn(qvs::View& view, double duration, bool wait);
    // One animation that sets the transform to scale 1.05 and then to the identity.
    static void buttonPressAnimate(qvs::View& view, double duration, bool wait);
    // Alpha 0, then animated to 1; alpha 1, then animated to 0.
    static void fadeIn(qvs::View& view, double duration, bool wait);
    static void fadeOut(qvs::View& view, double duration, bool wait);
    // The centre animated by the length along x or y.
    static void moveLeft(qvs::View& view, double duration, bool wait, double length);
    static void moveRight(qvs::View& view, double duration, bool wait, double length);
    static void moveUp(qvs::View& view, double duration, bool wait, double length);
    static void moveDown(qvs::View& view, double duration, bool wait, double length);
    // The transform animated to a rotation by the angle in whole degrees.
    static void rotate(qvs::View& view, double duration, bool wait, int angle);

    // ---- Decoration and effects ----
    // White border 5 wide; black shadow, opacity 0.8, offset (1, 3), radius 5; no clipping.
    static void frameAndShadow(qvs::View& view);
    // The named package picture, drawn to the view's bounds, as the view's pattern background.
    static void background(qvs::View& view, const std::string& imageFileName);
    // Corner radius 5, masked to bounds.
    static void roundedCorners(qvs::View& view);
    // Rotation about z from -0.1 to 0.1 radians and back, `count` times, under "viewshake";
    // alpha 1.
    static void shake(qvs::View& view, double duration, int count);
    // A flip-from-left transition of the view over 2 seconds.
    static void overTurnView(qvs::View& view);

    // ---- Groups (durations in seconds) ----
    void backInAnimationFor(qvs::View& view, bool fade, int direction, const qvs::View& inView, double duration);
    void backOutAnimationFor(qvs::View& view, bool fade, int direction, const qvs::View& inView, double duration);
    void slideInAnimationFor(qvs::View& view, int direction, const qvs::View& inView, double duration);
    // Off-screen point relative to the view's superview; `inView` is not used.
    void slideOutAnimationFor(qvs::View& view, int direction, const qvs::View& inView, double duration);
    void flyOutAnimationFor(qvs::View& view, double duration);
    void fallInAnimationFor(qvs::View& view, double duration);
    void fallOutAnimationFor(qvs::View& view, double duration);
    // Not added to the layer: opacity 1 -> 0 (fade out) or 0 -> 1, linear.
    std::shared_ptr<qvs::AnimationGroup> fadeAnimationFor(qvs::View& view, double duration, bool fadeOut);
    // A group of copies of the animations, this instance its delegate, kept on the layer after
    // its end, eased in and out; an out group holds its end state (fill both).
    std::shared_ptr<qvs::AnimationGroup> animationGroupFor(const std::vector<std::shared_ptr<qvs::Animation>>& animations,
                                                           qvs::View& view, double duration, const std::string& name,
                                                           Type type);
    qvs::Point overshootPointFor(qvs::Point point, int direction, double threshold) const;

    void animationDidStart(const std::shared_ptr<qvs::Animation>& animation) override;
    void animationDidStop(const std::shared_ptr<qvs::Animation>& animation, bool finished) override;

    // The view pulses to scale 1.1 and back, 0.6 seconds each way, for ever, taking touches.
    void animationHeartBeat(qvs::View& view);
    // Scale 1.5 and alpha 0, easing out; the block (when given) runs on completion.
    void animationLagerAndEaseOut(qvs::View& view, double duration, std::function<void()> finishedBlock);

    // The point just outside `enclosing` on the side of the direction (the view's centre for
    // the coordinate not named); (0, 0) for directions from 8 on.
    static qvs::Point offscreenPointFor(const qvs::View& view, int direction, const qvs::Rect& enclosing);

private:
    // Adds the group under its name.
    void addGroup(qvs::View& view, std::vector<std::shared_ptr<qvs::Animation>> animations, double duration,
                  const std::string& name, Type type);
};
