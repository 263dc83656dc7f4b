/*
 * Runs view animations on a clock moved by hand and compares the view's model values with what its
 * layer shows at chosen moments. Each test gets a new 100 x 50 view in the middle of a 320 x 480
 * screen, and an animation object whose start and finish blocks write to one events list. The
 * instance methods tested here mostly build groups for the layer and report through that list,
 * while the static helpers change the view itself. Time moves on through advance or through a
 * helper that waits, so the expected values can be worked out in advance.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "UI/basicUI/QVSAnimation.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/animation/AnimationGroup.h"
#include "platform/ui/animation/BasicAnimation.h"
#include "platform/ui/animation/KeyframeAnimation.h"
#include "platform/ui/view/View.h"

using qvs::AffineTransform;
using qvs::Animation;
using qvs::AnimationGroup;
using qvs::Point;
using qvs::Rect;
using qvs::View;

namespace {

// A start other than zero makes a mix-up of clock time and elapsed time visible.
constexpr double kStart = 50;

class QVSAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The manual clock is set first, so that everything a test starts is timed by it.
        qvs::RunLoop::main().useManualClock(kStart);
        screen->addSubview(view);
        animation->animationStartBlock = [this](const std::shared_ptr<Animation>& a) {
            events.push_back("start " + name(*a));
        };
        animation->animationFinishedBlock = [this](const std::shared_ptr<Animation>& a) {
            events.push_back("finish " + name(*a));
        };
    }
    // Lets callbacks that are already due run while the members captured by the blocks still
    // exist.
    void TearDown() override { qvs::RunLoop::main().runUntilIdle(); }

    // A group without a name gives "?", so a lost name shows up in the events list instead of as a
    // null access.
    static std::string name(const Animation& a) {
        const std::any* n = a.value(QVSAnimation::kNameKey);
        return n ? std::any_cast<std::string>(*n) : "?";
    }
    static void advance(double seconds) { qvs::RunLoop::main().advance(seconds); }
    static double now() { return qvs::RunLoop::main().now(); }
    // What is on show at this moment, animations included; view->alpha() and view->transform()
    // give the model values, which may already be at their end.
    qvs::LayerState shown() const { return view->layer().presentationState(); }

    std::shared_ptr<View> screen = std::make_shared<View>(Rect{0, 0, 320, 480});
    // Centred at (160, 240).
    std::shared_ptr<View> view = std::make_shared<View>(Rect{110, 215, 100, 50});
    std::shared_ptr<QVSAnimation> animation = std::make_shared<QVSAnimation>();
    std::vector<std::string> events;
};

// The expected positions of the back-in and back-out tests below rest on this default.
TEST_F(QVSAnimationTest, ANewInstanceOvershootsByTen) { EXPECT_EQ(QVSAnimation().overshootThreshold, 10); }

// A direction names the side the view comes from, so the overshoot lies on the opposite side: from
// the top (0), with a threshold of 3, (100, 200) becomes (100, 203). 4 to 7 are corners and shift
// both axes. 8, 9 and -1 leave the centre as it is.
TEST_F(QVSAnimationTest, OvershootPointsLieBeyondTheCentre) {
    Point c{100, 200};
    Point expected[] = {{100, 203}, {97, 200}, {100, 197}, {103, 200}, {103, 203},
                        {97, 203},  {103, 197}, {97, 197}, {100, 200}, {100, 200}};
    for (int direction = 0; direction < 10; ++direction)
        EXPECT_EQ(animation->overshootPointFor(c, direction, 3), expected[direction]) << direction;
    EXPECT_EQ(animation->overshootPointFor(c, -1, 3), c);
}

// The centre lies half the view's size beyond the edge, so the view just touches it from outside:
// the top gives 0 - 25 = -25 and the right 320 + 50 = 370. The other coordinate stays the view's
// own. From 8 on the result is the origin.
TEST_F(QVSAnimationTest, OffscreenPointsLieJustOutsideTheEnclosingBounds) {
    Rect enclosing{0, 0, 320, 480};  // view 100 x 50 centred at (160, 240)
    Point expected[] = {{160, -25}, {370, 240}, {160, 505}, {-50, 240}, {-50, -25},
                        {370, -25}, {-50, 505}, {370, 505}, {0, 0},     {0, 0}};
    for (int direction = 0; direction < 10; ++direction)
        EXPECT_EQ(QVSAnimation::offscreenPointFor(*view, direction, enclosing), expected[direction]) << direction;
    // The edge is at y = 20, so the result is 20 - 25 = -5; x stays at 160 although the enclosing
    // area begins at 10.
    EXPECT_EQ(QVSAnimation::offscreenPointFor(*view, 0, {10, 20, 320, 480}), (Point{160, -5})) << "above uses B's y";
}

TEST_F(QVSAnimationTest, BackInFromTheTopOvershootsThenSettlesAndTracksTouches) {
    animation->backInAnimationFor(*view, false, QVSAnimation::Top, *screen, 1.0);
    // The start position shows as soon as the group is added, but the start block and the
    // switching off of touches wait for the run loop to turn.
    EXPECT_EQ(shown().position, (Point{160, -25}));
    EXPECT_TRUE(view->isUserInteractionEnabled()) << "switched off only when it starts";
    qvs::RunLoop::main().runUntilIdle();
    EXPECT_EQ(events, std::vector<std::string>{"start backIn"});
    EXPECT_FALSE(view->isUserInteractionEnabled());

    // Half the time is spent on reaching the overshoot, 240 + 11.5, and the other half on settling
    // back to 240.
    advance(0.5);
    EXPECT_NEAR(shown().position.x, 160, 1e-9);
    EXPECT_NEAR(shown().position.y, 251.5, 1e-9) << "10 x 1.15 beyond the centre";
    EXPECT_NE(view->layer().animationForKey(QVSAnimation::kBackIn), nullptr);
    advance(0.5);
    EXPECT_EQ(events, (std::vector<std::string>{"start backIn", "finish backIn"}));
    EXPECT_TRUE(view->isUserInteractionEnabled());
    EXPECT_EQ(view->layer().animationForKey(QVSAnimation::kBackIn), nullptr) << "taken off under its name";
    EXPECT_EQ(shown().position, (Point{160, 240}));
}

// The state from before the animation is restored; simply enabling touches at the end would fail
// here.
TEST_F(QVSAnimationTest, TouchesComeBackAsTheyWere) {
    view->setUserInteractionEnabled(false);
    animation->slideInAnimationFor(*view, QVSAnimation::Left, *screen, 0.3);
    advance(0.3);
    EXPECT_FALSE(view->isUserInteractionEnabled());
}

TEST_F(QVSAnimationTest, BackOutWithFadeGoesPastTheOvershootAndFadesInTheSecondHalf) {
    animation->backOutAnimationFor(*view, true, QVSAnimation::Right, *screen, 1.0);
    advance(0.25);
    EXPECT_EQ(shown().opacity, 1) << "the fade begins at half the duration";
    // After half the time the view is at 160 - 10 = 150, on the side away from its exit, before it
    // leaves to the right.
    advance(0.25);
    EXPECT_EQ(shown().position, (Point{150, 240})) << "the overshoot point";
    // Read just before the end, because a finished group is taken off and the layer then shows the
    // model values again.
    advance(0.49);
    EXPECT_NEAR(shown().position.x, 370, 0.2);
    EXPECT_NEAR(shown().opacity, 0, 0.03);
    advance(0.01);
    EXPECT_EQ(events, (std::vector<std::string>{"start backOut", "finish backOut"}));
}

TEST_F(QVSAnimationTest, AFadingBackInIsHeldAtFullOpacityAfterHalfTheTime) {
    // The model opacity differs from the fade's end on purpose: if the fade were not held after
    // half the time, 0.2 would show through at 0.75 s instead of 1.
    view->setAlpha(0.2);
    animation->backInAnimationFor(*view, true, QVSAnimation::Bottom, *screen, 1.0);
    EXPECT_EQ(shown().opacity, 0);
    advance(0.25);
    EXPECT_GT(shown().opacity, 0);
    EXPECT_LT(shown().opacity, 1);
    advance(0.5);
    EXPECT_EQ(shown().opacity, 1) << "held at its end";
}

TEST_F(QVSAnimationTest, ADirectionOfEightOrMoreSlidesFromAndToTheOrigin) {
    animation->slideInAnimationFor(*view, 8, *screen, 1.0);
    EXPECT_EQ(shown().position, (Point{0, 0}));
    // The first slide has to finish before the second begins, so that only one of them moves the
    // view.
    advance(1);
    animation->slideOutAnimationFor(*view, 9, *screen, 1.0);
    // At an even pace x would still be 0.16 and y 0.24 away from the origin here, so the tolerance
    // of 0.01 also needs a motion that slows down towards its end.
    advance(0.999);
    EXPECT_NEAR(shown().position.x, 0, 0.01);
    EXPECT_NEAR(shown().position.y, 0, 0.01);
}

TEST_F(QVSAnimationTest, SlideOutGoesOutsideTheSuperviewNotTheGivenView) {
    auto elsewhere = std::make_shared<View>(Rect{0, 0, 1000, 1000});
    animation->slideOutAnimationFor(*view, QVSAnimation::Bottom, *elsewhere, 1.0);
    auto group = std::dynamic_pointer_cast<AnimationGroup>(view->layer().animationForKey(QVSAnimation::kSlideOut));
    ASSERT_NE(group, nullptr);
    auto slide = std::dynamic_pointer_cast<qvs::BasicAnimation>(group->animations.at(0));
    // 505 is the superview's 480 plus half the view's height. Measured against the view passed in,
    // it would be 1025.
    EXPECT_EQ(std::get<Point>(*slide->toValue), (Point{160, 505}));
}

// The cases share one view, so each has to leave its layer empty or the next would start from a
// wrong state. The horizontal scale is read at the start and the vertical one near the end, which
// covers both axes.
TEST_F(QVSAnimationTest, ScaleAndOpacityGroupsReachTheirEnds) {
    struct Case {
        const char* name;
        std::function<void()> start;
        double scaleAtStart, opacityAtStart, scaleNearEnd, opacityNearEnd;
    } cases[] = {
        {"flyOut", [this] { animation->flyOutAnimationFor(*view, 1); }, 1, 1, 2, 0},
        {"fallIn", [this] { animation->fallInAnimationFor(*view, 1); }, 2, 0, 1, 1},
        {"fallOut", [this] { animation->fallOutAnimationFor(*view, 1); }, 1, 1, 0.15, 0},
    };
    for (const Case& c : cases) {
        events.clear();
        c.start();
        EXPECT_NEAR(shown().transform.a, c.scaleAtStart, 1e-9) << c.name;
        EXPECT_NEAR(shown().opacity, c.opacityAtStart, 1e-9) << c.name;
        // Stops just short of the end, since the finished group is removed and its last values go
        // with it.
        advance(0.9999);
        EXPECT_NEAR(shown().transform.d, c.scaleNearEnd, 1e-3) << c.name;
        EXPECT_NEAR(shown().opacity, c.opacityNearEnd, 1e-3) << c.name;
        advance(0.0001);
        EXPECT_EQ(events, (std::vector<std::string>{std::string("start ") + c.name, std::string("finish ") + c.name}));
        EXPECT_TRUE(view->layer().animationKeys().empty()) << c.name;
    }
}

TEST_F(QVSAnimationTest, GroupsCopyTheirAnimationsAndRecordViewNameAndType) {
    auto fade = animation->fadeAnimationFor(*view, 0.7, true);
    EXPECT_TRUE(view->layer().animationKeys().empty()) << "returned, not added";
    EXPECT_EQ(name(*fade), QVSAnimation::kFadeOut);
    // any_cast needs the exact stored type and throws otherwise, so these lines fix the types as
    // well as the values. The view is stored as a weak pointer, so a group does not keep it alive.
    EXPECT_EQ(std::any_cast<QVSAnimation::Type>(*fade->value(QVSAnimation::kTypeKey)), QVSAnimation::Type::Out);
    EXPECT_EQ(std::any_cast<std::weak_ptr<View>>(*fade->value(QVSAnimation::kViewKey)).lock(), view);
    EXPECT_EQ(fade->duration, 0.7);
    // With both fill modes and no automatic removal, the end state of an out group stays on show
    // until the group is taken off.
    EXPECT_FALSE(fade->removedOnCompletion);
    EXPECT_EQ(fade->fillMode, qvs::FillMode::Both);
    EXPECT_EQ(fade->timingFunction, qvs::TimingFunction::named(qvs::TimingFunction::Name::EaseInEaseOut));
    EXPECT_EQ(fade->delegate.lock(), animation);
    auto opacity = std::dynamic_pointer_cast<qvs::BasicAnimation>(fade->animations.at(0));
    EXPECT_EQ(opacity->keyPath, "opacity");
    EXPECT_EQ(std::get<double>(*opacity->fromValue), 1);
    EXPECT_EQ(std::get<double>(*opacity->toValue), 0);
    // The group eases and its part runs evenly, so the easing is applied once and not twice.
    EXPECT_EQ(opacity->timingFunction, qvs::TimingFunction::named(qvs::TimingFunction::Name::Linear));

    auto in = animation->fadeAnimationFor(*view, 0.7, false);
    EXPECT_EQ(name(*in), QVSAnimation::kFadeIn);
    EXPECT_EQ(in->fillMode, qvs::FillMode::Removed) << "only out groups hold their end";

    // Since the group holds copies, changing the original afterwards does not change the group.
    auto original = qvs::BasicAnimation::make("opacity");
    auto group = animation->animationGroupFor({original}, *view, 1, "custom", QVSAnimation::Type::In);
    EXPECT_NE(group->animations.at(0), original) << "a copy";
}

// Both groups use the same key, so the second replaces the first half way. The finish of the first
// must neither remove what now lies under that key nor give touches back; both wait for the second
// group, which ends at 1.5 s.
TEST_F(QVSAnimationTest, ASupersededGroupDoesNotTakeItsSuccessorOff) {
    animation->backInAnimationFor(*view, false, QVSAnimation::Left, *screen, 1.0);
    advance(0.5);
    animation->backInAnimationFor(*view, false, QVSAnimation::Right, *screen, 1.0);
    advance(0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"start backIn", "finish backIn", "start backIn"}));
    EXPECT_NE(view->layer().animationForKey(QVSAnimation::kBackIn), nullptr);
    EXPECT_FALSE(view->isUserInteractionEnabled());
    advance(0.9);
    EXPECT_TRUE(view->isUserInteractionEnabled());
    EXPECT_TRUE(view->layer().animationKeys().empty());
}

// Groups refer to their delegate weakly, yet the instance has to live until its last group stops,
// or touches would stay off for good. The test gives up its only owner and watches through a weak
// pointer.
TEST_F(QVSAnimationTest, ADroppedInstanceStillTracksItsGroupsToTheirStop) {
    auto lonely = std::make_shared<QVSAnimation>();
    std::weak_ptr<QVSAnimation> watch = lonely;
    lonely->fallInAnimationFor(*view, 0.5);
    lonely.reset();
    advance(0.25);
    EXPECT_FALSE(view->isUserInteractionEnabled());
    advance(0.25);
    EXPECT_TRUE(view->isUserInteractionEnabled());
    EXPECT_EQ(view->layer().animationForKey(QVSAnimation::kFallIn), nullptr);
    EXPECT_TRUE(watch.expired()) << "let go with its last group";
}

TEST_F(QVSAnimationTest, WaitingReturnsOnlyAfterTheCompletion) {
    view->setAlpha(0.5);
    // The last argument asks to wait: the call itself turns the run loop until the fade is over,
    // which is why no advance follows.
    QVSAnimation::fadeIn(*view, 0.3, true);
    EXPECT_GE(now(), kStart + 0.3);
    EXPECT_EQ(view->alpha(), 1);
    EXPECT_FALSE(view->layer().hasModifiers()) << "the transition is over";

    double before = now();
    QVSAnimation::fadeOut(*view, 0.3, false);
    EXPECT_EQ(now(), before) << "without wait it returns at once";
    EXPECT_EQ(view->alpha(), 0) << "the model value is set at once";
    // The model is already at 0 while the layer still shows the fade's first value.
    EXPECT_NEAR(shown().opacity, 1, 1e-9);
}

// The views start at three times their size to show what each helper does to an existing
// transform: moves keep it, zooming in and the button press end at the default one, and rotate
// replaces it. The centre is compared because the frame changes with the transform.
TEST_F(QVSAnimationTest, ViewAnimationsSetTheirEndValues) {
    struct Case {
        const char* what;
        std::function<void(View&)> run;
        Point center;
        AffineTransform transform;
    } cases[] = {
        {"moveLeft", [](View& v) { QVSAnimation::moveLeft(v, 0.2, true, 30); }, {130, 240}, AffineTransform::makeScale(3, 3)},
        {"moveRight", [](View& v) { QVSAnimation::moveRight(v, 0.2, false, 30); }, {190, 240}, AffineTransform::makeScale(3, 3)},
        {"moveUp", [](View& v) { QVSAnimation::moveUp(v, 0.2, true, 30); }, {160, 210}, AffineTransform::makeScale(3, 3)},
        {"moveDown", [](View& v) { QVSAnimation::moveDown(v, 0.2, false, 30); }, {160, 270}, AffineTransform::makeScale(3, 3)},
        {"zoomIn", [](View& v) { QVSAnimation::zoomIn(v, 0.2, true); }, {160, 240}, {}},
        {"buttonPressAnimate", [](View& v) { QVSAnimation::buttonPressAnimate(v, 0.2, true); }, {160, 240}, {}},
        {"rotate 90", [](View& v) { QVSAnimation::rotate(v, 0.2, true, 90); }, {160, 240},
         AffineTransform::makeRotation(std::numbers::pi / 2)},
    };
    for (const Case& c : cases) {
        auto v = std::make_shared<View>(Rect{110, 215, 100, 50});
        v->setTransform(AffineTransform::makeScale(3, 3));
        c.run(*v);
        EXPECT_EQ(v->center(), c.center) << c.what;
        EXPECT_EQ(v->transform(), c.transform) << c.what;
        // Lets the helpers that were not told to wait finish before the view goes.
        advance(1);
    }
}

TEST_F(QVSAnimationTest, ZoomInStartsFromNothing) {
    // Started without waiting, since the first value can be seen only while the animation is still
    // running.
    QVSAnimation::zoomIn(*view, 1, false);
    EXPECT_NEAR(shown().transform.a, 0, 1e-9);
    advance(1);
}

TEST_F(QVSAnimationTest, ShakeTurnsBackAndForthUnderItsKey) {
    view->setAlpha(0.3);
    QVSAnimation::shake(*view, 0.1, 3);
    EXPECT_EQ(view->alpha(), 1);
    auto shake = std::dynamic_pointer_cast<qvs::BasicAnimation>(view->layer().animationForKey("viewshake"));
    ASSERT_NE(shake, nullptr);
    EXPECT_EQ(shake->keyPath, "transform.rotation.z");
    EXPECT_EQ(std::get<double>(*shake->fromValue), -0.1);
    EXPECT_EQ(std::get<double>(*shake->toValue), 0.1);
    EXPECT_TRUE(shake->autoreverses);
    EXPECT_EQ(shake->repeatCount, 3);
    // One pass from -0.1 to 0.1 takes 0.1 s, so at this moment the rotation is at its far end.
    advance(0.1);
    EXPECT_NEAR(qvs::TransformParts::of(shown().transform).rotation, 0.1, 1e-9);
    advance(0.5);
    EXPECT_EQ(view->layer().animationForKey("viewshake"), nullptr) << "three times there and back: 0.6 s";
}

// The shadow needs masking off, because clipping to the bounds would cut it away. Rounded corners
// need it on, so calling both on one view leaves it in the state of the later call. The reference
// l sees both changes.
TEST_F(QVSAnimationTest, DecorationHelpers) {
    QVSAnimation::frameAndShadow(*view);
    const qvs::Layer& l = view->layer();
    EXPECT_EQ(l.borderWidth(), 5);
    EXPECT_EQ(l.borderColor(), qvs::Color::whiteColor());
    EXPECT_EQ(l.shadowColor(), qvs::Color::blackColor());
    EXPECT_EQ(l.shadowOpacity(), 0.8);
    EXPECT_EQ(l.shadowOffset(), (qvs::Size{1, 3}));
    EXPECT_EQ(l.shadowRadius(), 5);
    EXPECT_FALSE(l.shadowPath());
    EXPECT_FALSE(l.masksToBounds());

    QVSAnimation::roundedCorners(*view);
    EXPECT_EQ(l.cornerRadius(), 5);
    EXPECT_TRUE(l.masksToBounds());
}

TEST_F(QVSAnimationTest, BackgroundBecomesAPatternOfTheBoundsSize) {
    QVSAnimation::background(*view, "no-such-picture.png");
    auto colour = view->backgroundColor();
    ASSERT_TRUE(colour);
    ASSERT_EQ(colour->model(), qvs::Color::Model::Pattern);
    // The pattern is drawn at the size of the bounds, so a picture that is not found still gives a
    // 100 x 50 pattern, only a transparent one.
    EXPECT_EQ(colour->patternImage()->size(), (qvs::Size{100, 50}));
    EXPECT_EQ(colour->patternImage()->uprightPixel(10, 10).a, 0) << "a missing picture draws nothing";

    // Bounds without an area give no pattern, and the background stays unset.
    auto empty = std::make_shared<View>(Rect{0, 0, 0, 0});
    QVSAnimation::background(*empty, "no-such-picture.png");
    EXPECT_FALSE(empty->backgroundColor());
}

TEST_F(QVSAnimationTest, OverTurnChangesNothingElse) {
    view->setAlpha(0.7);
    QVSAnimation::overTurnView(*view);
    EXPECT_EQ(view->frame(), (Rect{110, 215, 100, 50}));
    EXPECT_EQ(view->alpha(), 0.7);
    EXPECT_TRUE(view->transform().isIdentity());
    // The values above are read while the turn is under way; this lets it run out.
    advance(2);
}

TEST_F(QVSAnimationTest, HeartBeatPulsesAndStillTakesTouches) {
    animation->animationHeartBeat(*view);
    EXPECT_EQ(view->transform(), AffineTransform::makeScale(1.1, 1.1));
    EXPECT_FALSE(view->isAnimatingWithoutInteraction());
    // One beat takes 0.6 s up and 0.6 s down. At 1.5 s the view is on its way up again, between
    // 1.0 and 1.1, although the model has been at 1.1 from the start.
    advance(0.6);
    EXPECT_NEAR(shown().transform.a, 1.1, 1e-6);
    advance(0.6);
    EXPECT_NEAR(shown().transform.a, 1.0, 1e-6);
    advance(0.3);
    EXPECT_GT(shown().transform.a, 1.0) << "for ever";
    EXPECT_LT(shown().transform.a, 1.1);
    // The beat does not end by itself, so it is taken off by hand.
    view->layer().removeAllAnimations();
}

TEST_F(QVSAnimationTest, LargerAndEaseOutRunsTheBlockAtTheEnd) {
    int ran = 0;
    animation->animationLagerAndEaseOut(*view, 0.4, [&ran] { ++ran; });
    EXPECT_EQ(view->alpha(), 0);
    EXPECT_EQ(view->transform(), AffineTransform::makeScale(1.5, 1.5));
    // The end values are set at once, but the block waits for the full 0.4 s and then runs a
    // single time.
    advance(0.39);
    EXPECT_EQ(ran, 0);
    advance(0.01);
    EXPECT_EQ(ran, 1);
    // An empty block is accepted; advancing past the end proves that it is not called.
    animation->animationLagerAndEaseOut(*view, 0.4, {});
    advance(0.4);
}

}  // namespace
