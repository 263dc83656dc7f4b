/*
 * Animates views in two ways. The simple effects change view properties inside an animation block
 * and can wait for the end by turning the main run loop. The in and out effects build a group for
 * the layer instead, with this object as its delegate and the view, name and type recorded on the
 * group itself. When the group starts, the delegate switches the view's touches off; when it
 * stops, it restores them, takes the group off the layer and calls the finish block. The instance
 * must be shared-owned for that, since the group refers to it through weak_from_this.
 */
#include "UI/basicUI/QVSAnimation.h"

#include <numbers>

#include "basicframework/ViewExtension.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/ui/animation/AnimationGroup.h"
#include "platform/ui/animation/BasicAnimation.h"
#include "platform/ui/animation/KeyframeAnimation.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/view/View.h"

using qvs::AffineTransform;
using qvs::Animation;
using qvs::AnimationGroup;
using qvs::BasicAnimation;
using qvs::Point;
using qvs::Rect;
using qvs::TimingFunction;
using qvs::View;

namespace {

constexpr double kWaitStep = 0.01;
constexpr double kButtonPressScale = 1.05;
constexpr double kShakeAngle = 0.1;
constexpr double kOverTurnDuration = 2.0;
// Makes the overshoot on entry 15 percent larger than on exit: a threshold of 10 gives 11.5.
constexpr double kBackInOvershootFactor = 1.15;
constexpr double kFlyOutScale = 2.0;
constexpr double kFallInScale = 2.0;
constexpr double kFallOutScale = 0.15;
constexpr double kHeartBeatScale = 1.1;
constexpr double kHeartBeatDuration = 0.6;
constexpr double kLargerScale = 1.5;

// Runs the animation block and, with `wait`, turns the main run loop until its completion has
// run. With a manual clock nobody else moves time, so each step moves it.
void animateView(double duration, qvs::AnimationOptions options, const qvs::AnimationsBlock& animations, bool wait,
                 std::function<void()> then = {}) {
    // On the heap and shared with the completion, which can run long after this call has returned
    // when wait is false.
    auto done = std::make_shared<bool>(false);
    View::animate(duration, 0, options, animations, [done, then = std::move(then)](bool) {
        *done = true;
        if (then) then();
    });
    if (!wait) return;
    qvs::RunLoop& loop = qvs::RunLoop::main();
    // Other work on the main loop can run during these steps, so a caller that waits must expect
    // state to change before the call returns.
    while (!*done) {
        if (loop.isManualClock())
            loop.advance(kWaitStep);
        else
            loop.runUntil([done] { return *done; }, kWaitStep);
    }
}

void animateView(double duration, const qvs::AnimationsBlock& animations, bool wait) {
    animateView(duration, qvs::AnimationOption::CurveEaseInOut, animations, wait);
}

// The offset is added to the centre read inside the block, so moves are relative and add up. y
// grows downwards: moveUp by 50 takes {100, 200} to {100, 150}.
void moveCenter(View& view, double duration, bool wait, double dx, double dy) {
    animateView(duration, [&view, dx, dy] {
        Point c = view.center();
        view.setCenter({c.x + dx, c.y + dy});
    }, wait);
}

std::shared_ptr<BasicAnimation> basic(const char* keyPath, double from, double to) {
    auto animation = BasicAnimation::make(keyPath);
    animation->fromValue = from;
    animation->toValue = to;
    return animation;
}

// Unlike basic, leaves fromValue unset.
std::shared_ptr<BasicAnimation> basicTo(const char* keyPath, double to) {
    auto animation = BasicAnimation::make(keyPath);
    animation->toValue = to;
    return animation;
}

// Gives null when nothing was recorded, when the value has another type or when the view has gone.
// The pointer form of any_cast returns null instead of throwing, but it matches only the exact
// type, so the group must store a std::weak_ptr<View>.
std::shared_ptr<View> recordedView(const Animation& animation) {
    const std::any* value = animation.value(QVSAnimation::kViewKey);
    const auto* weak = value ? std::any_cast<std::weak_ptr<View>>(value) : nullptr;
    return weak ? weak->lock() : nullptr;
}

}  // namespace

// ---- View animations ----

void QVSAnimation::zoomIn(View& view, double duration, bool wait) {
    // Set outside the block, so it is the starting point and not part of the animation. The view
    // ends at identity, and any transform it had before is lost.
    view.setTransform(AffineTransform::makeScale(0, 0));
    animateView(duration, [&view] { view.setTransform(AffineTransform::identity()); }, wait);
}

void QVSAnimation::buttonPressAnimate(View& view, double duration, bool wait) {
    animateView(duration, [&view] {
        view.setTransform(AffineTransform::makeScale(kButtonPressScale, kButtonPressScale));
        view.setTransform(AffineTransform::identity());
    }, wait);
}

void QVSAnimation::fadeIn(View& view, double duration, bool wait) {
    // Also makes a view that is already visible start from transparent.
    view.setAlpha(0);
    animateView(duration, [&view] { view.setAlpha(1); }, wait);
}

void QVSAnimation::fadeOut(View& view, double duration, bool wait) {
    view.setAlpha(1);
    animateView(duration, [&view] { view.setAlpha(0); }, wait);
}

void QVSAnimation::moveLeft(View& view, double duration, bool wait, double length) {
    moveCenter(view, duration, wait, -length, 0);
}

void QVSAnimation::moveRight(View& view, double duration, bool wait, double length) {
    moveCenter(view, duration, wait, length, 0);
}

void QVSAnimation::moveUp(View& view, double duration, bool wait, double length) {
    moveCenter(view, duration, wait, 0, -length);
}

void QVSAnimation::moveDown(View& view, double duration, bool wait, double length) {
    moveCenter(view, duration, wait, 0, length);
}

void QVSAnimation::rotate(View& view, double duration, bool wait, int angle) {
    // Degrees become radians, 90 giving about 1.571. The rotation replaces the view's transform
    // rather than adding to it, so two calls with 90 leave the view at 90, not 180.
    double radians = angle * std::numbers::pi / 180;
    animateView(duration, [&view, radians] { view.setTransform(AffineTransform::makeRotation(radians)); }, wait);
}

// ---- Decoration and effects ----

void QVSAnimation::frameAndShadow(View& view) {
    // The same decoration as the view helper's, with the shadow following what the view draws.
    ViewExtension::frameAndShadow(view, &view);
    view.layer().setShadowPath(std::nullopt);
}

void QVSAnimation::background(View& view, const std::string& imageFileName) {
    Rect bounds = view.bounds();
    // The picture is stretched to the view's size at this moment; a later resize does not draw it
    // again.
    qvs::Canvas canvas(bounds.size, 1.0);
    // A drawing surface that could not be made removes the background instead of keeping the old
    // one.
    if (!canvas.isValid()) {
        view.setBackgroundColor(std::nullopt);
        return;
    }
    // A missing picture leaves the drawing empty, so the background turns clear.
    if (qvs::ImagePtr image = qvs::Image::named(imageFileName))
        canvas.drawImage(*image, {0, 0, bounds.width(), bounds.height()});
    view.setBackgroundColor(qvs::Color::pattern(canvas.makeImage()));
}

void QVSAnimation::roundedCorners(View& view) { ViewExtension::makeRoundedCorners(view, &view); }

void QVSAnimation::shake(View& view, double duration, int count) {
    auto shake = basic("transform.rotation.z", -kShakeAngle, kShakeAngle);
    // The time for one swing; with the reversal each count takes twice that, so 0.1 seconds and a
    // count of 3 last 0.6. This animation has no delegate, so the view's touches are left alone.
    shake->duration = duration;
    shake->autoreverses = true;
    shake->repeatCount = count;
    view.layer().addAnimation(shake, kShakeKey);
    view.setAlpha(1);
}

void QVSAnimation::overTurnView(View& view) {
    // Both blocks are empty, so the view flips over and shows the same content again.
    View::transition(view, kOverTurnDuration, qvs::AnimationOption::TransitionFlipFromLeft, {}, {});
}

// ---- Groups ----

Point QVSAnimation::offscreenPointFor(const View& view, int direction, const Rect& enclosing) {
    // Gives the centre at which the view lies just outside the enclosing rectangle, hence the half
    // sizes. The far edges are taken from width and height alone, so the rectangle should start at
    // the origin. For a 100 by 40 view centred at {160, 200} in 320 by 480, Left gives {-50, 200},
    // Bottom {160, 500} and TopRight {370, -20}.
    Rect frame = view.frame();
    double w = frame.width(), h = frame.height();
    Point center = view.center();
    double above = enclosing.y() - h / 2, below = enclosing.height() + h / 2;
    double left = enclosing.x() - w / 2, right = enclosing.width() + w / 2;
    switch (direction) {
    case Top: return {center.x, above};
    case Right: return {right, center.y};
    case Bottom: return {center.x, below};
    case Left: return {left, center.y};
    case TopLeft: return {left, above};
    case TopRight: return {right, above};
    case BottomLeft: return {left, below};
    case BottomRight: return {right, below};
    // An unknown direction gives the origin here, while overshootPointFor returns its point
    // unchanged.
    default: return {0, 0};
    }
}

Point QVSAnimation::overshootPointFor(Point point, int direction, double threshold) const {
    // Shifts the point away from the named edge. A view coming from the top thus runs past its
    // place before settling, and one leaving by the top first dips down: {160, 200} with a
    // threshold of 10 becomes {160, 210} for Top and {170, 210} for TopLeft.
    double x = point.x, y = point.y, t = threshold;
    switch (direction) {
    case Top: return {x, y + t};
    case Right: return {x - t, y};
    case Bottom: return {x, y - t};
    case Left: return {x + t, y};
    case TopLeft: return {x + t, y + t};
    case TopRight: return {x - t, y + t};
    case BottomLeft: return {x + t, y - t};
    case BottomRight: return {x - t, y - t};
    default: return point;
    }
}

std::shared_ptr<AnimationGroup> QVSAnimation::animationGroupFor(const std::vector<std::shared_ptr<Animation>>& animations,
                                                                View& view, double duration, const std::string& name,
                                                                Type type) {
    auto group = AnimationGroup::make();
    // Null entries are skipped and the rest copied, so later changes to the caller's animations do
    // not reach the group.
    for (const auto& animation : animations)
        if (animation) group->animations.push_back(animation->copy());
    group->delegate = weak_from_this();
    // The group keeps its delegate alive, as the phone's animations do, so that a caller may
    // drop the instance and still have the view's touches come back at the stop.
    group->setValue(kOwnerKey, weak_from_this().lock());
    group->duration = duration;
    // The group stays on the layer after its end until animationDidStop removes it, which needs to
    // find it there under its name.
    group->removedOnCompletion = false;
    group->timingFunction = TimingFunction::named(TimingFunction::Name::EaseInEaseOut);
    // Holds the final look of a leaving view until the group is removed, so the view does not jump
    // back in between.
    if (type == Type::Out) group->fillMode = qvs::FillMode::Both;
    // Weak, because the view's layer holds the group and a strong pointer would close a cycle.
    group->setValue(kViewKey, std::weak_ptr<View>(std::dynamic_pointer_cast<View>(view.weak_from_this().lock())));
    // The name and the view must keep these stored types, since animationDidStop and recordedView
    // read them back by exact type.
    group->setValue(kNameKey, name);
    group->setValue(kTypeKey, type);
    return group;
}

void QVSAnimation::addGroup(View& view, std::vector<std::shared_ptr<Animation>> animations, double duration,
                            const std::string& name, Type type) {
    // The same name is the layer's key and the recorded kNameKey; animationDidStop relies on the
    // two being equal.
    view.layer().addAnimation(animationGroupFor(animations, view, duration, name, type), name);
}

void QVSAnimation::backInAnimationFor(View& view, bool fade, int direction, const View& inView, double duration) {
    Point center = view.center();
    auto path = qvs::KeyframeAnimation::make("position");
    // Three points: outside the container, past the resting place, then the centre the view
    // already has. The view's own centre is never changed.
    path->setPath({offscreenPointFor(view, direction, inView.bounds()),
                   overshootPointFor(center, direction, overshootThreshold * kBackInOvershootFactor), center});
    std::vector<std::shared_ptr<Animation>> animations{path};
    if (fade) {
        auto fadeIn = fadeAnimationFor(view, duration / 2, false);
        // The fade covers the first half only; this keeps its final opacity while the path goes
        // on.
        fadeIn->fillMode = qvs::FillMode::Forwards;
        animations.push_back(fadeIn);
    }
    addGroup(view, std::move(animations), duration, kBackIn, Type::In);
}

void QVSAnimation::backOutAnimationFor(View& view, bool fade, int direction, const View& inView, double duration) {
    Point center = view.center();
    auto path = qvs::KeyframeAnimation::make("position");
    // The reverse of the entry: from the centre a little away from the exit, then out.
    path->setPath({center, overshootPointFor(center, direction, overshootThreshold),
                   offscreenPointFor(view, direction, inView.bounds())});
    std::vector<std::shared_ptr<Animation>> animations{path};
    if (fade) {
        auto fadeOut = fadeAnimationFor(view, duration / 2, true);
        // Starts the fade at the middle: with a duration of 0.4 it begins at 0.2 and ends together
        // with the path.
        fadeOut->beginTime = duration / 2;
        // Replaces the Both that animationGroupFor gives to an Out group, so the fade does not act
        // before its begin time.
        fadeOut->fillMode = qvs::FillMode::Forwards;
        animations.push_back(fadeOut);
    }
    addGroup(view, std::move(animations), duration, kBackOut, Type::Out);
}

void QVSAnimation::slideInAnimationFor(View& view, int direction, const View& inView, double duration) {
    auto slide = BasicAnimation::make("position");
    slide->fromValue = offscreenPointFor(view, direction, inView.bounds());
    slide->toValue = view.center();
    addGroup(view, {slide}, duration, kSlideIn, Type::In);
}

void QVSAnimation::slideOutAnimationFor(View& view, int direction, const View&, double duration) {
    // The edges come from the superview's bounds, not from the View argument; without a superview
    // a default Rect takes their place.
    Rect enclosing = view.superview() ? view.superview()->bounds() : Rect{};
    auto slide = BasicAnimation::make("position");
    slide->fromValue = view.center();
    slide->toValue = offscreenPointFor(view, direction, enclosing);
    addGroup(view, {slide}, duration, kSlideOut, Type::Out);
}

void QVSAnimation::flyOutAnimationFor(View& view, double duration) {
    auto scale = basicTo("transform.scale", kFlyOutScale);
    auto opacity = basicTo("opacity", 0);
    // Set on each part; the group around them keeps its own ease-in-ease-out curve.
    for (const auto& a : {scale, opacity}) a->timingFunction = TimingFunction::named(TimingFunction::Name::EaseIn);
    addGroup(view, {scale, opacity}, duration, kFlyOut, Type::Out);
}

void QVSAnimation::fallInAnimationFor(View& view, double duration) {
    addGroup(view, {basic("transform.scale", kFallInScale, 1), basic("opacity", 0, 1)}, duration, kFallIn, Type::In);
}

void QVSAnimation::fallOutAnimationFor(View& view, double duration) {
    // Shrinks to 0.15 of the size while fading out, whereas fallIn starts at twice the size and
    // shrinks to normal.
    addGroup(view, {basic("transform.scale", 1, kFallOutScale), basic("opacity", 1, 0)}, duration, kFallOut,
             Type::Out);
}

std::shared_ptr<AnimationGroup> QVSAnimation::fadeAnimationFor(View& view, double duration, bool fadeOut) {
    auto opacity = fadeOut ? basic("opacity", 1, 0) : basic("opacity", 0, 1);
    opacity->timingFunction = TimingFunction::named(TimingFunction::Name::Linear);
    // Returned without being added to a layer. A caller that adds it directly should use the
    // recorded name, kFadeOut or kFadeIn, as the key, or the stop will not find it.
    return animationGroupFor({opacity}, view, duration, fadeOut ? kFadeOut : kFadeIn, fadeOut ? Type::Out : Type::In);
}

// ---- Tracking ----

void QVSAnimation::animationDidStart(const std::shared_ptr<Animation>& animation) {
    if (auto view = recordedView(*animation)) {
        // The earlier setting travels on the animation, so a view whose touches were already off
        // is not switched on by the stop.
        animation->setValue(kTouchesKey, view->isUserInteractionEnabled());
        view->setUserInteractionEnabled(false);
    }
    if (animationStartBlock) animationStartBlock(animation);
}

void QVSAnimation::animationDidStop(const std::shared_ptr<Animation>& animation, bool) {
    // Runs the same way whether the group finished or was cut short, as the bool is not read.
    if (auto view = recordedView(*animation)) {
        // A group taken off before it started recorded nothing: its view's touches were never
        // switched off, so they stay as they are.
        const std::any* tookTouches = animation->value(kTouchesKey);
        if (const bool* enabled = tookTouches ? std::any_cast<bool>(tookTouches) : nullptr)
            view->setUserInteractionEnabled(*enabled);
        const std::any* name = animation->value(kNameKey);
        if (const auto* key = name ? std::any_cast<std::string>(name) : nullptr) {
            // Only this very group: a newer one under the same name stays.
            if (view->layer().animationForKey(*key) == animation) view->layer().removeAnimationForKey(*key);
        }
    }
    // Called last, and even when the view has gone. By then touches are restored and the key is
    // free, so the block can start the next animation under the same name.
    if (animationFinishedBlock) animationFinishedBlock(animation);
}

// ---- Pulses ----

void QVSAnimation::animationHeartBeat(View& view) {
    using namespace qvs::AnimationOption;
    // Repeats without an end of its own, growing to 1.1 in 0.6 seconds and back in another 0.6,
    // while the view still takes touches.
    View::animate(kHeartBeatDuration, 0, Repeat | Autoreverse | AllowUserInteraction,
                  [&view] { view.setTransform(AffineTransform::makeScale(kHeartBeatScale, kHeartBeatScale)); });
}

void QVSAnimation::animationLagerAndEaseOut(View& view, double duration, std::function<void()> finishedBlock) {
    View::animate(duration, 0, qvs::AnimationOption::CurveEaseOut,
                  [&view] {
                      // The view is left enlarged and transparent afterwards; a caller that wants
                      // to show it again must reset both transform and alpha.
                      view.setTransform(AffineTransform::makeScale(kLargerScale, kLargerScale));
                      view.setAlpha(0);
                  },
                  [finishedBlock = std::move(finishedBlock)](bool) {
                      // An empty function is allowed and skipped; the completion's bool is not
                      // passed on.
                      if (finishedBlock) finishedBlock();
                  });
}
