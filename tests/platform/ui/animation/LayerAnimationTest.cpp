/*
 * Checks layer animations from their timing and values up to what the layer shows and what the
 * delegate hears. A test adds an animation to a layer, moves the manual clock of the main run
 * loop, and compares the presentation state, which follows the animation, with the model, which
 * keeps the value it was set to. Delegate calls come from the run loop, so they appear only after
 * the clock advances or the loop is drained. Further tests cover the parts underneath: timing
 * curves, key paths, value arithmetic, transitions and transactions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/animation/AnimationGroup.h"
#include "platform/ui/animation/AnimationTransaction.h"
#include "platform/ui/animation/BasicAnimation.h"
#include "platform/ui/animation/KeyframeAnimation.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/view/ShapeLayer.h"
#include "platform/ui/view/View.h"
#include "platform/ui/animation/LayerKeyPath.h"
#include "platform/ui/animation/RunningAnimation.h"
#include "platform/ui/animation/TimingFunction.h"
#include "platform/ui/animation/Transition.h"

namespace qvs {
namespace {

// The clock starts at 100 instead of 0, so code that mixes up clock time with seconds since the
// animation was added gives a wrong result.
constexpr double kStart = 100;

// Writes down what the delegate hears, naming each animation by the value "name" on it.
class Recorder : public AnimationDelegate {
public:
    std::vector<std::string> events;
    // Holds the stopped animations themselves, so that a test can compare them by identity with
    // the one found under a key.
    std::vector<std::shared_ptr<Animation>> stopped;

    void animationDidStart(const std::shared_ptr<Animation>& animation) override {
        events.push_back("start " + nameOf(*animation));
    }
    void animationDidStop(const std::shared_ptr<Animation>& animation, bool finished) override {
        events.push_back("stop " + nameOf(*animation) + (finished ? " finished" : " cut"));
        stopped.push_back(animation);
    }
    // The value must have been stored as a std::string: the any_cast throws for another type, such
    // as a plain string literal. That is why the tests wrap their literals in std::string. An
    // animation without a name is written as "?".
    static std::string nameOf(const Animation& animation) {
        const std::any* name = animation.value("name");
        return name ? std::any_cast<std::string>(*name) : "?";
    }
};

// Gives each test a layer of 100 by 50 at the manual clock's start, and a recorder that the
// animations made by opacity() report to.
class LayerAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::main().useManualClock(kStart);
        layer->setBounds({0, 0, 100, 50});
        layer->setPosition({50, 25});
    }
    // Delivers calls that are still queued while the layer and the recorder exist, since members
    // go only after TearDown.
    void TearDown() override { RunLoop::main().runUntilIdle(); }

    std::shared_ptr<BasicAnimation> opacity(double from, double to, double duration, const std::string& name = "a") {
        auto a = BasicAnimation::make("opacity");
        a->fromValue = from;
        a->toValue = to;
        a->duration = duration;
        a->delegate = recorder;
        a->setValue("name", name);
        return a;
    }
    double shownOpacity() const { return layer->presentationState().opacity; }
    static void advance(double seconds) { RunLoop::main().advance(seconds); }
    // To a moment counted from the start, free of the rounding of many small steps.
    static void advanceTo(double sinceStart) { RunLoop::main().advance(kStart + sinceStart - RunLoop::main().now()); }

    std::shared_ptr<Layer> layer = std::make_shared<Layer>();
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST(TimingFunctionTest, NamedCurvesMatchTheirKnownValues) {
    // The expected values are rounded to four places, hence the tolerance of 1e-3. EaseIn and
    // EaseOut mirror each other: at 0.5 they give 0.3153 and 0.6847, which add up to 1.
    struct Case {
        TimingFunction::Name name;
        double at, expected;
    } cases[] = {
        {TimingFunction::Name::Linear, 0.3, 0.3},          {TimingFunction::Name::EaseIn, 0.5, 0.3153},
        {TimingFunction::Name::EaseOut, 0.5, 0.6847},      {TimingFunction::Name::EaseInEaseOut, 0.5, 0.5},
        {TimingFunction::Name::EaseInEaseOut, 0.25, 0.1291}, {TimingFunction::Name::Default, 0.5, 0.8024},
        {TimingFunction::Name::EaseIn, 0, 0},              {TimingFunction::Name::EaseOut, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(TimingFunction::named(c.name).valueAt(c.at), c.expected, 1e-3) << int(c.name) << " at " << c.at;
}

TEST_F(LayerAnimationTest, FromToAndByGiveTheEndsOfTheChange) {
    // The model's opacity of 0.5 stands in for an end that is not given. With "by and to" the
    // start is 0.6 - 0.4 = 0.2, so halfway is 0.4. With "by only" the change runs from 0.5 to 0.5
    // - 0.5 = 0, so halfway is 0.25. With none of the three, both ends are the model's value.
    struct Case {
        const char* what;
        std::optional<double> from, to, by;
        double atHalf;
    } cases[] = {
        {"from and to", 0.2, 0.6, {}, 0.4},  {"from and by", 0.2, {}, 0.4, 0.4}, {"by and to", {}, 0.6, 0.4, 0.4},
        {"from only", 0.0, {}, {}, 0.25},    {"to only", {}, 0.0, {}, 0.25},     {"by only", {}, {}, -0.5, 0.25},
        {"none", {}, {}, {}, 0.5},
    };
    layer->setOpacity(0.5);
    for (const Case& c : cases) {
        auto a = BasicAnimation::make("opacity");
        if (c.from) a->fromValue = *c.from;
        if (c.to) a->toValue = *c.to;
        if (c.by) a->byValue = *c.by;
        a->duration = 1;
        // The same key in each round replaces the animation of the row before, so that two of them
        // never act on the opacity together.
        layer->addAnimation(a, "k");
        EXPECT_NEAR(layer->presentationState(kStart + 0.5).opacity, c.atHalf, 1e-9) << c.what;
        EXPECT_EQ(layer->opacity(), 0.5) << c.what << ": the model stays";
    }
}

TEST_F(LayerAnimationTest, TimingSettingsDecideWhatShowsWhen) {
    // The animation goes from 0 to 0.8 in one second over a model value of 1, so 1 in a sample
    // means that the model shows. A repeat count of 0 plays once. "Repeats one and a half" is a
    // quarter into its second pass at 1.25, which gives 0.2, and then holds the middle of that
    // pass, 0.4. The late start runs from 0.5 to 1.5, so at 1 it is half done and shows 0.4.
    struct Case {
        const char* what;
        double beginAfter, repeatCount;
        bool autoreverses, removed;
        FillMode fill;
        std::vector<std::pair<double, double>> samples;  // seconds after adding, opacity shown
    } cases[] = {
        {"plain", 0, 0, false, true, FillMode::Removed, {{0, 0}, {0.25, 0.2}, {0.75, 0.6}, {1.5, 1}}},
        {"kept without fill shows the model", 0, 0, false, false, FillMode::Removed, {{1.5, 1}}},
        {"kept and filled forwards", 0, 0, false, false, FillMode::Forwards, {{1.5, 0.8}, {50, 0.8}}},
        {"removed despite the fill", 0, 0, false, true, FillMode::Forwards, {{1.5, 1}}},
        {"autoreverses", 0, 0, true, true, FillMode::Removed, {{0.5, 0.4}, {1, 0.8}, {1.5, 0.4}, {2.5, 1}}},
        {"repeats twice", 0, 2, false, true, FillMode::Removed, {{0.5, 0.4}, {1.5, 0.4}, {2.5, 1}}},
        {"repeats one and a half", 0, 1.5, false, false, FillMode::Forwards, {{1.25, 0.2}, {9, 0.4}}},
        {"late start", 0.5, 0, false, true, FillMode::Removed, {{0.25, 1}, {1, 0.4}, {1.6, 1}}},
        {"late start filled backwards", 0.5, 0, false, true, FillMode::Backwards, {{0.25, 0}, {1, 0.4}}},
    };
    for (const Case& c : cases) {
        // The row before may have left the clock as late as 50 seconds after the start.
        // advanceTo() counts from kStart, so without setting the clock back its next step would be
        // negative.
        RunLoop::main().useManualClock(kStart);
        layer->setOpacity(1);
        auto a = opacity(0, 0.8, 1);
        // beginTime is a moment on the media clock, not a delay, so the current time has to be
        // added. It is left alone for rows that start at once.
        if (c.beginAfter > 0) a->beginTime = currentMediaTime() + c.beginAfter;
        a->repeatCount = c.repeatCount;
        a->autoreverses = c.autoreverses;
        a->removedOnCompletion = c.removed;
        a->fillMode = c.fill;
        layer->removeAllAnimations();
        layer->addAnimation(a, "k");
        for (auto [at, expected] : c.samples) {
            // The clock only goes forward here, so the samples of a row must be in rising order.
            advanceTo(at);
            EXPECT_NEAR(shownOpacity(), expected, 1e-9) << c.what << " at " << at;
        }
    }
}

TEST_F(LayerAnimationTest, DelegateHearsStartAndStopInOrderAndAReplacedOneIsCut) {
    layer->addAnimation(opacity(0, 1, 1, "first"), "fade");
    EXPECT_TRUE(recorder->events.empty()) << "nothing is told inside addAnimation()";
    advanceTo(0.5);
    // The second animation starts at 0.5 and lasts one second, so it ends at 1.5. Reusing the key
    // "fade" takes the first one off halfway, which its delegate hears as a stop that did not
    // finish.
    layer->addAnimation(opacity(1, 0, 1, "second"), "fade");
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start first"})) << "the cut comes from the run loop";
    RunLoop::main().runUntilIdle();
    // Just before the end at 1.5 no stop may have been told yet; the step to 1.5 itself must bring
    // it.
    advanceTo(1.49);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start first", "stop first cut", "start second"}));
    advanceTo(1.5);
    EXPECT_EQ(recorder->events.back(), "stop second finished");
    EXPECT_EQ(RunLoop::main().now(), kStart + 1.5);
    EXPECT_EQ(layer->animationForKey("fade"), nullptr) << "removed on completion";
    EXPECT_FALSE(layer->hasModifiers());
}

TEST_F(LayerAnimationTest, TheLayerRunsACopyThatTheDelegateAndTheKeyBothName) {
    // Three objects matter here: the animation passed in, the copy the layer makes of it, and the
    // pointers by which the copy is found again. The key lookup and the delegate must name the
    // same copy, or callers could not tell which animation ended by comparing pointers.
    auto original = opacity(0, 1, 0.4);
    original->removedOnCompletion = false;
    layer->addAnimation(original, "kept");
    original->duration = 10;  // too late: the copy runs
    auto running = layer->animationForKey("kept");
    ASSERT_NE(running, nullptr);
    EXPECT_NE(running, original);
    // The copy still has the duration of 0.4 it was added with. Had the later change to 10 reached
    // it, no stop would be recorded yet.
    advance(0.4);
    ASSERT_EQ(recorder->stopped.size(), 1u);
    EXPECT_EQ(recorder->stopped[0], running);
    EXPECT_EQ(layer->animationForKey("kept"), running) << "kept after its end";
    EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"kept"});
    // The animation has already reported its end and only stays for its key. Taking it off adds no
    // event, so the count remains at one start and one stop.
    layer->removeAnimationForKey("kept");
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(recorder->events.size(), 2u) << "a stopped animation is not stopped twice";
}

TEST_F(LayerAnimationTest, ABeginTimeInTheFutureDelaysTheStart) {
    // Tiles staggered by 0.05 s, as the album grid does.
    for (int i = 0; i < 3; ++i) {
        auto a = opacity(0, 1, 0.1, "tile" + std::to_string(i));
        // The tiles run from 0 to 0.1, from 0.05 to 0.15 and from 0.1 to 0.2 seconds.
        a->beginTime = currentMediaTime() + i * 0.05;
        layer->addAnimation(a, "start:" + std::to_string(i));
    }
    // At 0.04 the second tile, due at 0.05, must not have started.
    advance(0.04);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start tile0"}));
    advance(0.3);
    // One long step still delivers the events in order of their own times. At 0.1 two of them
    // meet, and the end of tile0 is told before the start of tile2.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start tile0", "start tile1", "stop tile0 finished",
                                                          "start tile2", "stop tile1 finished", "stop tile2 finished"}));
}

TEST_F(LayerAnimationTest, RemovedBeforeItsStartItIsCutWithoutAStart) {
    auto a = opacity(0, 1, 1, "late");
    a->beginTime = currentMediaTime() + 5;
    layer->addAnimation(a, "k");
    // One second in, the animation still has four to wait. Going on well past its begin time
    // afterwards shows that no start comes from an animation already taken off.
    advance(1);
    layer->removeAllAnimations();
    advance(10);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"stop late cut"}));
}

TEST_F(LayerAnimationTest, AKeylessAnimationGetsAFreshKey) {
    // An empty key is not a key of its own: the second animation would otherwise replace the
    // first, and one key would be left.
    layer->addAnimation(opacity(0, 1, 1, "x"), "");
    layer->addAnimation(opacity(0, 1, 1, "y"), "");
    EXPECT_EQ(layer->animationKeys().size(), 2u);
}

TEST_F(LayerAnimationTest, AnEndlessAnimationNeverStops) {
    auto a = opacity(0, 1, 0.5, "pulse");
    a->repeatCount = std::numeric_limits<double>::infinity();
    a->autoreverses = true;
    layer->addAnimation(a, "pulse");
    // One cycle is 0.5 seconds up and 0.5 back, so after 1000 full cycles the remaining 0.25 is
    // half of the way up, which gives 0.5. Only the start has been told, however many cycles have
    // passed.
    advance(1000.25);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start pulse"}));
    EXPECT_NEAR(shownOpacity(), 0.5, 1e-9);
}

TEST_F(LayerAnimationTest, HeartBeatScalesUpAndBackThenStopsKept) {
    auto beat = BasicAnimation::make("transform.scale");
    beat->fromValue = 1.0;
    beat->toValue = 1.5;
    // The duration covers one direction. With the way back the beat takes 0.4 seconds: 1.5 at 0.2,
    // halfway back at 1.25 at 0.3, and the stop at 0.4.
    beat->duration = 0.2;
    beat->autoreverses = true;
    beat->removedOnCompletion = false;
    beat->delegate = recorder;
    beat->setValue("name", std::string("heart"));
    layer->addAnimation(beat, "__HEART_ANIMATION__");
    advanceTo(0.2);
    // The uniform scale has to reach both axes, so this check reads a and the next one reads d.
    EXPECT_NEAR(layer->presentationState().transform.a, 1.5, 1e-9);
    advanceTo(0.3);
    EXPECT_NEAR(layer->presentationState().transform.d, 1.25, 1e-9);
    EXPECT_EQ(recorder->events.size(), 1u);
    advanceTo(0.4);
    EXPECT_EQ(recorder->events.back(), "stop heart finished");
    EXPECT_TRUE(layer->presentationState().transform.isIdentity());
}

TEST_F(LayerAnimationTest, GroupChildrenShareTheGroupsTimeAndPace) {
    auto move = BasicAnimation::make("position");  // no duration: lasts the group
    move->fromValue = Point{0, 0};
    move->toValue = Point{100, 200};
    auto fade = BasicAnimation::make("opacity");
    fade->fromValue = 1.0;
    fade->toValue = 0.0;
    // Inside a group beginTime counts from the group's start, not from the media clock as it does
    // for an animation added straight to a layer. The fade therefore runs from second 1 to second
    // 2 of the group.
    fade->beginTime = 1;
    fade->duration = 1;
    auto group = AnimationGroup::make();
    group->animations = {move, fade};
    group->duration = 2;
    group->fillMode = FillMode::Both;
    group->removedOnCompletion = false;
    layer->addAnimation(group, "group");

    // A quarter of the group's two seconds has passed, so the move, which takes its length from
    // the group, is a quarter done at (25, 50).
    advance(0.5);
    EXPECT_EQ(layer->presentationState().position, (Point{25, 50}));
    EXPECT_EQ(shownOpacity(), 1) << "the child has not begun and does not fill";
    // At 1.5 seconds the fade is halfway through its own second.
    advance(1);
    EXPECT_NEAR(shownOpacity(), 0.5, 1e-9);
    // The clock is now 6.5 seconds in, long past the group's end at 2. The fill of the group keeps
    // both children at their last values, although the fade has no fill of its own.
    advance(5);
    EXPECT_EQ(layer->presentationState().position, (Point{100, 200})) << "the group holds its end";
    EXPECT_EQ(shownOpacity(), 0);

    group->timingFunction = TimingFunction::named(TimingFunction::Name::EaseIn);
    // The layer runs a copy, so the new curve takes effect only by adding the group again. That
    // also starts its time anew: one second later it is half done, and the curve's value at 0.5
    // places the move.
    layer->addAnimation(group, "group");
    advance(1);
    double eased = TimingFunction::named(TimingFunction::Name::EaseIn).valueAt(0.5);
    EXPECT_NEAR(layer->presentationState().position.x, 100 * eased, 1e-9) << "the group paces its children";
}

TEST_F(LayerAnimationTest, KeyframesSpreadEvenlyByKeyTimesOrByDistance) {
    // The path has stretches of 10 and 30, 40 in all. Without key times the three points lie at 0,
    // 0.5 and 1, whatever the distance between them. Paced mode goes by distance: 0.25 of 40 is
    // 10, just the corner, and 0.625 of 40 is 25, which is 15 past it. With key times 0, 0.8 and
    // 1, the moment 0.4 is half of the first stretch. Discrete does not blend: at 0.75 it shows
    // the second point, the last one passed.
    struct Case {
        const char* what;
        KeyframeAnimation::CalculationMode mode;
        std::vector<double> keyTimes;
        double at;
        Point expected;
    } cases[] = {
        {"even, first stretch", KeyframeAnimation::CalculationMode::Linear, {}, 0.25, {5, 0}},
        {"even, at the corner", KeyframeAnimation::CalculationMode::Linear, {}, 0.5, {10, 0}},
        {"even, second stretch", KeyframeAnimation::CalculationMode::Linear, {}, 0.75, {10, 15}},
        {"key times", KeyframeAnimation::CalculationMode::Linear, {0, 0.8, 1}, 0.4, {5, 0}},
        {"discrete", KeyframeAnimation::CalculationMode::Discrete, {}, 0.75, {10, 0}},
        {"paced", KeyframeAnimation::CalculationMode::Paced, {}, 0.25, {10, 0}},
        {"paced, further", KeyframeAnimation::CalculationMode::Paced, {}, 0.625, {10, 15}},
    };
    for (const Case& c : cases) {
        auto k = KeyframeAnimation::make("position");
        k->setPath({{0, 0}, {10, 0}, {10, 30}});
        k->calculationMode = c.mode;
        k->keyTimes = c.keyTimes;
        k->duration = 1;
        layer->addAnimation(k, "path");
        // Asks for the state at a later moment without moving the clock, so that each row is added
        // and sampled from the same time.
        Point shown = layer->presentationState(currentMediaTime() + c.at).position;
        EXPECT_NEAR(shown.x, c.expected.x, 1e-9) << c.what;
        EXPECT_NEAR(shown.y, c.expected.y, 1e-9) << c.what;
    }
}

TEST_F(LayerAnimationTest, TransformPartsChangeOnlyTheirPart) {
    double quarter = std::numbers::pi / 2;
    // The model has a rotation and a scale of 1, so a key path that rebuilt the whole transform
    // would lose the quarter turn. The rotation rows set the angle outright: 0.25 replaces the
    // quarter turn and is not added to it.
    layer->setTransform(AffineTransform::makeRotation(quarter));
    struct Case {
        const char* keyPath;
        double to;
        double scaleX, scaleY, rotation;
    } cases[] = {
        {"transform.scale", 2, 2, 2, quarter},
        {"transform.scale.x", 3, 3, 1, quarter},
        {"transform.scale.y", 0.5, 1, 0.5, quarter},
        {"transform.rotation", 0.25, 1, 1, 0.25},
        {"transform.rotation.z", -0.1, 1, 1, -0.1},
    };
    for (const Case& c : cases) {
        auto a = BasicAnimation::make(c.keyPath);
        a->toValue = c.to;
        a->duration = 1;
        // The sample is taken exactly at the end of the duration, when the run is over. Filling
        // forwards and staying on the layer keep the end value there to be read.
        a->fillMode = FillMode::Forwards;
        a->removedOnCompletion = false;
        layer->addAnimation(a, "t");
        TransformParts parts = TransformParts::of(layer->presentationState(currentMediaTime() + 1).transform);
        EXPECT_NEAR(parts.scaleX, c.scaleX, 1e-9) << c.keyPath;
        EXPECT_NEAR(parts.scaleY, c.scaleY, 1e-9) << c.keyPath;
        EXPECT_NEAR(parts.rotation, c.rotation, 1e-9) << c.keyPath;
    }
    EXPECT_EQ(layer->transform(), AffineTransform::makeRotation(quarter)) << "the model stays";
}

TEST(LayerKeyPathTest, ReadsAndWritesByKeyPathAndRefusesStrangers) {
    // Partial paths change only their part: position.x leaves y at 2, and bounds.size leaves the
    // origin. A translation is written as a Size and read back by axis, so its height of 4 becomes
    // translation.y.
    LayerState state;
    state.position = {1, 2};
    state.bounds = {0, 0, 30, 40};
    EXPECT_TRUE(setLayerValue(state, "position.x", 7.0));
    EXPECT_TRUE(setLayerValue(state, "bounds.size", Size{5, 6}));
    EXPECT_TRUE(setLayerValue(state, "transform.translation", Size{3, 4}));
    EXPECT_EQ(state.position, (Point{7, 2}));
    EXPECT_EQ(state.bounds, (Rect{0, 0, 5, 6}));
    EXPECT_EQ(std::get<double>(*layerValue(state, "transform.translation.y")), 4);
    EXPECT_FALSE(setLayerValue(state, "position", 1.0)) << "wrong kind";
    EXPECT_FALSE(setLayerValue(state, "contents", 1.0)) << "not animatable";
    EXPECT_FALSE(layerValue(state, "frame"));
    // The refused writes returned false without touching the state, so the position is still what
    // the first write made it.
    EXPECT_EQ(state.position, (Point{7, 2}));
}

// The key path need not name something a layer can animate. The animation is still timed and
// reports its start and stop, so code that waits for the stop goes on even though nothing moved.
TEST_F(LayerAnimationTest, AnUnknownKeyPathRunsAndStopsButChangesNothing) {
    auto a = BasicAnimation::make("frame");
    a->toValue = Rect{1, 2, 3, 4};
    a->delegate = recorder;
    a->setValue("name", std::string("odd"));
    layer->addAnimation(a, "odd");
    advance(0.1);
    EXPECT_EQ(layer->presentationState().bounds, layer->bounds());
    // No duration was set, so the default one applies. Together with the 0.1 seconds already gone,
    // this step passes the end.
    advance(Animation::kDefaultDuration);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"start odd", "stop odd finished"}));
}

TEST_F(LayerAnimationTest, ATransitionGoesUnderItsKeyAndRunsItsDuration) {
    // The colour comes before the transition because adding the transition takes the picture of
    // the old look. The pixel check below finds this red in it.
    layer->setBackgroundColor(Color::redColor());
    auto fade = Transition::make(TransitionType::Fade);
    fade->duration = 1.0;
    fade->delegate = recorder;
    fade->setValue("name", std::string("picDownload"));
    layer->addAnimation(fade, "picDownload");
    auto keyless = Transition::make(TransitionType::Push, TransitionSubtype::FromRight);
    // Without a key a transition goes under "transition", unlike a property animation, which gets
    // a fresh key each time.
    layer->addAnimation(keyless, "");
    EXPECT_EQ(layer->animationKeys(), (std::vector<std::string>{"picDownload", "transition"}));

    auto running = std::dynamic_pointer_cast<RunningAnimation>(layer->modifierForKey("picDownload"));
    ASSERT_NE(running, nullptr);
    ASSERT_NE(running->transition(), nullptr);
    ASSERT_NE(running->transition()->before, nullptr) << "the look it starts from";
    EXPECT_EQ(running->transition()->before->uprightPixel(1, 1), (Rgba8{255, 0, 0, 255}));
    // Half of the one-second fade is over, so the old and the new picture each have an alpha of
    // 0.5.
    advance(0.5);
    auto frame = running->transitionFrame(currentMediaTime(), {100, 50});
    ASSERT_TRUE(frame);
    EXPECT_NEAR(frame->oldAlpha, 0.5, 1e-9);
    EXPECT_NEAR(frame->newAlpha, 0.5, 1e-9);
    EXPECT_EQ(layer->presentationState().opacity, 1) << "a transition changes no property";
    advance(0.5);
    EXPECT_EQ(recorder->events.back(), "stop picDownload finished");
    // The push was added at the same moment and has its default duration, which must also be over
    // within this second for the list to be empty.
    EXPECT_TRUE(layer->animationKeys().empty());
}

TEST_F(LayerAnimationTest, AShapeLayersPathMovesOverTheCurrentTransactionsDuration) {
    auto shape = std::make_shared<ShapeLayer>();
    shape->setPath(BezierPath::rect({0, 0, 100, 100}));
    // As a mask whose hole moves does it: the animation added first, then the new path.
    auto move = [&] {
        auto a = BasicAnimation::make("path");
        a->duration = AnimationTransaction::animationDuration();
        a->timingFunction = AnimationTransaction::animationTimingFunction();
        // The animation has neither end set. It is added while the shape still has its old path,
        // which becomes the start, and the path set on the next line becomes the end. In the
        // opposite order both ends would be the new path and nothing would move.
        shape->addAnimation(a, "path");
        shape->setPath(BezierPath::rect({40, 20, 100, 100}));
    };
    AnimationTransaction::begin();
    AnimationTransaction::setAnimationDuration(0.4);
    AnimationTransaction::setAnimationTimingFunction(TimingFunction::named(TimingFunction::Name::Linear));
    move();
    AnimationTransaction::commit();
    EXPECT_EQ(shape->path().bounds(), (Rect{40, 20, 100, 100})) << "the model moves at once";
    // Half of the transaction's 0.4 seconds: the origin has gone from (0, 0) to half of (40, 20),
    // while the width stays at 100.
    RunLoop::main().advance(0.2);
    ASSERT_TRUE(shape->presentationState().path);
    Rect half = shape->presentationState().path->bounds();
    EXPECT_NEAR(half.x(), 20, 1e-9);
    EXPECT_NEAR(half.y(), 10, 1e-9);
    EXPECT_NEAR(half.width(), 100, 1e-9);
    RunLoop::main().advance(0.2);
    EXPECT_TRUE(shape->animationKeys().empty());
    EXPECT_EQ(shape->presentationState().path->bounds(), (Rect{40, 20, 100, 100}));

    // Paths of different make jump at the end.
    auto oval = BasicAnimation::make("path");
    oval->toValue = BezierPath::ovalIn({0, 0, 10, 10});
    oval->duration = 1;
    shape->addAnimation(oval, "path");
    // A rectangle and an oval cannot be blended point by point, so halfway through the start path
    // still shows unchanged.
    RunLoop::main().advance(0.5);
    EXPECT_EQ(shape->presentationState().path->bounds(), (Rect{40, 20, 100, 100}));
}

TEST_F(LayerAnimationTest, TransactionsNestAndViewAnimationBlocksOpenOne) {
    // Outside a begin() the depth is 0, but the settings can still be read: an implicit
    // transaction answers with the default duration and no curve.
    EXPECT_EQ(AnimationTransaction::depth(), 0);
    EXPECT_DOUBLE_EQ(AnimationTransaction::animationDuration(), AnimationTransaction::kDefaultDuration);
    EXPECT_FALSE(AnimationTransaction::animationTimingFunction());

    AnimationTransaction::begin();
    AnimationTransaction::setAnimationDuration(1.5);
    AnimationTransaction::begin();
    EXPECT_DOUBLE_EQ(AnimationTransaction::animationDuration(), 1.5) << "a nested pair starts from its parent";
    AnimationTransaction::setAnimationDuration(-1);
    EXPECT_DOUBLE_EQ(AnimationTransaction::animationDuration(), 1.5) << "no negative duration";
    AnimationTransaction::commit();
    AnimationTransaction::commit();
    // One commit more than there were begins. It must not take the depth below 0.
    AnimationTransaction::commit();
    EXPECT_EQ(AnimationTransaction::depth(), 0);

    double seen = 0;
    std::optional<TimingFunction> curve;
    auto view = std::make_shared<View>(Rect{0, 0, 10, 10});
    // The block runs inside a transaction that carries the duration and curve of the view
    // animation, so layer animations added by hand in it can take the same pace from there.
    View::animate(0.7, 0, AnimationOption::CurveLinear, [&] {
        seen = AnimationTransaction::animationDuration();
        curve = AnimationTransaction::animationTimingFunction();
        view->setAlpha(0.5);
    });
    EXPECT_DOUBLE_EQ(seen, 0.7);
    EXPECT_EQ(curve, TimingFunction::named(TimingFunction::Name::Linear));
    RunLoop::main().advance(1);

    // The implicit transaction keeps what is set on it for this turn of the loop only.
    AnimationTransaction::setAnimationDuration(3);
    EXPECT_DOUBLE_EQ(AnimationTransaction::animationDuration(), 3);
    // Draining the loop ends the turn, and with it the implicit transaction that held the 3
    // seconds.
    RunLoop::main().runUntilIdle();
    EXPECT_DOUBLE_EQ(AnimationTransaction::animationDuration(), AnimationTransaction::kDefaultDuration);
}

TEST(TransitionTest, FramesMoveThePicturesTheWayTheTypeSays) {
    Size size{100, 50};
    // The frames are taken a quarter of the way through on a size of 100 by 50. A push from the
    // right has moved the old picture 25 to the left, with the new one still 75 away; from the
    // bottom the same shares of the height give 12.5 and 37.5. MoveIn leaves the old picture still
    // and Reveal the new one, so only one offset changes in those rows.
    struct Case {
        TransitionType type;
        TransitionSubtype subtype;
        Point oldOffset, newOffset;
        double oldAlpha, newAlpha;
    } cases[] = {
        {TransitionType::Fade, TransitionSubtype::FromLeft, {0, 0}, {0, 0}, 0.75, 0.25},
        {TransitionType::Push, TransitionSubtype::FromRight, {-25, 0}, {75, 0}, 1, 1},
        {TransitionType::Push, TransitionSubtype::FromBottom, {0, -12.5}, {0, 37.5}, 1, 1},
        {TransitionType::MoveIn, TransitionSubtype::FromLeft, {0, 0}, {-75, 0}, 1, 1},
        {TransitionType::Reveal, TransitionSubtype::FromTop, {0, 12.5}, {0, 0}, 1, 1},
    };
    for (const Case& c : cases) {
        TransitionFrame f = Transition::make(c.type, c.subtype)->frameAt(0.25, size);
        EXPECT_EQ(f.oldOffset, c.oldOffset) << int(c.type) << "/" << int(c.subtype);
        EXPECT_EQ(f.newOffset, c.newOffset) << int(c.type) << "/" << int(c.subtype);
        EXPECT_EQ(f.oldAlpha, c.oldAlpha) << int(c.type);
        EXPECT_EQ(f.newAlpha, c.newAlpha) << int(c.type);
    }
    // A flip is a half turn, so at 0.75 it has turned 135 degrees. It is past the edge-on moment,
    // so the new picture shows, narrowed to the size of cos 135°, which is the root of 0.5.
    TransitionFrame flip = Transition::make(TransitionType::FlipFromLeft)->frameAt(0.75, size);
    EXPECT_EQ(flip.newAlpha, 1);
    EXPECT_NEAR(flip.newScaleX, std::sqrt(0.5), 1e-9);
}

TEST(AnimationValueTest, BlendsTurnsTheShortWayAndAddsByKind) {
    // From 3 to -3 radians the short way crosses pi and covers only about 0.28, so the middle is
    // pi. Averaging the two numbers would give 0, the opposite direction. The sign is dropped
    // because pi and -pi are the same angle.
    AnimationValue turned = interpolate(AffineTransform::makeRotation(3), AffineTransform::makeRotation(-3), 0.5);
    EXPECT_NEAR(std::fabs(TransformParts::of(std::get<AffineTransform>(turned)).rotation), std::numbers::pi, 1e-9);
    EXPECT_EQ(std::get<Rect>(interpolate(Rect{0, 0, 10, 10}, Rect{10, 20, 30, 40}, 0.5)), (Rect{5, 10, 20, 25}));
    EXPECT_EQ(std::get<Point>(*addValues(Point{1, 2}, Point{3, 4})), (Point{4, 6}));
    EXPECT_FALSE(addValues(Point{1, 2}, 3.0)) << "kinds differ";
    auto scaled = AffineTransform::makeScale(2, 2), moved = AffineTransform::makeTranslation(5, 0);
    auto sum = std::get<AffineTransform>(*addValues(scaled, moved));
    // Subtracting must undo adding exactly, in the same order of arguments: for transforms both
    // are products, where the order counts.
    EXPECT_EQ(std::get<AffineTransform>(*subtractValues(sum, moved)), scaled);
    EXPECT_EQ(std::get<double>(interpolate(1.0, Point{2, 2}, 0.5)), 1.0) << "different kinds jump at the end";
}

}  // namespace
}  // namespace qvs
