/*
 * Checks how View::animate turns property changes made in a block into motion over time, on a
 * clock that the tests move by hand. A block changes the view's model values at once, while the
 * layer's presentation state, read through shown(), still gives what is drawn at the current time.
 * Completions made by record() collect in one list with their time and finished flag. A test
 * therefore starts one or more blocks, advances the clock or runs the loop until idle, and then
 * compares the list and the drawn values.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/view/View.h"
#include "platform/ui/view/Window.h"
#include "tests/platform/ui/UiTestEnvironment.h"

namespace qvs {
namespace {

class ViewAnimationTest : public test::UiTest {
protected:
    std::shared_ptr<View> view = std::make_shared<View>(Rect{0, 0, 100, 100});
    // Completion calls as (time, finished).
    std::vector<std::pair<double, bool>> completions;
    // The time is read when the completion runs, not when record() is called, so one test can hand
    // out several recorders and tell them apart by when they fire. The callback captures this, so
    // it must not run after the fixture is gone.
    AnimationCompletion record() {
        return [this](bool finished) { completions.emplace_back(now(), finished); };
    }
    LayerState shown() const { return view->layer().presentationState(); }
};

TEST_F(ViewAnimationTest, ModelValuesAtOnceCompletionAtTheEnd) {
    View::animate(0.5, [&] {
        view->setFrame({100, 200, 50, 60});
        view->setAlpha(0.2);
        view->setTransform(AffineTransform::makeScale(0.9, 0.9));
        view->setBackgroundColor(Color::redColor());
    }, record());
    EXPECT_EQ(view->bounds().size, (Size{50, 60}));
    // The centre follows from the new frame: 100 + 50/2 = 125 and 200 + 60/2 = 230. The frame is
    // set before the scale, so the bounds keep the unscaled 50 by 60.
    EXPECT_EQ(view->center(), (Point{125, 230}));
    EXPECT_EQ(view->alpha(), 0.2);
    EXPECT_EQ(view->transform(), AffineTransform::makeScale(0.9, 0.9));
    EXPECT_EQ(view->backgroundColor(), Color::redColor());

    // Drawn from where it was.
    EXPECT_EQ(shown().position, (Point{50, 50}));
    EXPECT_EQ(shown().opacity, 1);
    // Running the loop without moving the clock must not end the block. The two steps after it,
    // 0.375 and 0.125, are exact in binary and add up to exactly 0.5.
    runUntilIdle();
    advance(0.375);
    EXPECT_TRUE(completions.empty());
    advance(0.125);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_DOUBLE_EQ(completions[0].first, 0.5);
    EXPECT_TRUE(completions[0].second);
    EXPECT_FALSE(view->layer().hasModifiers());
    EXPECT_EQ(shown().position, (Point{125, 230}));
}

TEST_F(ViewAnimationTest, PresentationFollowsTheCurve) {
    View::animate(1, 0, AnimationOption::CurveLinear, [&] { view->setCenter({150, 50}); }, {});
    // A quarter of the way from 50 to 150 is 75; the next step reaches three quarters, 125.
    advance(0.25);
    EXPECT_NEAR(shown().position.x, 75, 1e-6);
    advance(0.5);
    EXPECT_NEAR(shown().position.x, 125, 1e-6);

    View::animate(1, 0, AnimationOption::CurveEaseIn, [&] { view->setAlpha(0); }, {});
    // At half time a linear fade would be at 0.5, so an opacity above that shows that less than
    // half the change has been made.
    advance(0.5);
    EXPECT_GT(shown().opacity, 0.5) << "ease-in starts slow";
}

TEST_F(ViewAnimationTest, DelayHoldsTheStartValue) {
    View::animate(0.5, 0.25, AnimationOption::CurveLinear, [&] { view->setAlpha(0); }, record());
    EXPECT_EQ(view->alpha(), 0);
    advance(0.125);
    EXPECT_EQ(shown().opacity, 1);
    // The clock is now at 0.5: 0.25 of delay and 0.25 of the 0.5 long fade, hence half opacity.
    // The end falls at 0.25 + 0.5 = 0.75.
    advance(0.375);
    EXPECT_NEAR(shown().opacity, 0.5, 1e-6);
    advance(0.125);
    EXPECT_TRUE(completions.empty());
    advance(0.125);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].first, 0.75);
}

TEST_F(ViewAnimationTest, SupersededAnimationFinishesFalse) {
    View::animate(1, [&] { view->setAlpha(0); }, record());
    advance(0.4);
    View::animate(1, [&] { view->setAlpha(1); }, record());
    // The first block's one animation was replaced, so its completion arrives without the clock
    // moving, still at 0.4. The second runs its full second from there and ends at 1.4.
    runUntilIdle();
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_FALSE(completions[0].second);
    EXPECT_DOUBLE_EQ(completions[0].first, 0.4);
    advance(1);
    ASSERT_EQ(completions.size(), 2u);
    EXPECT_TRUE(completions[1].second);
    EXPECT_DOUBLE_EQ(completions[1].first, 1.4);
}

TEST_F(ViewAnimationTest, PartlySupersededBlockEndsOnTimeUnfinished) {
    View::animate(1, [&] {
        view->setAlpha(0);
        view->setCenter({0, 0});
    }, record());
    advance(0.5);
    // This replaces the alpha half of the first block, but its centre keeps moving. The first
    // block therefore completes at its own end, 1.0, with finished false, after the newer block
    // has completed at 0.75.
    View::animate(0.25, [&] { view->setAlpha(1); }, record());
    advance(0.25);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_TRUE(completions[0].second);  // the newer block
    advance(0.25);
    ASSERT_EQ(completions.size(), 2u);
    EXPECT_FALSE(completions[1].second);
    EXPECT_DOUBLE_EQ(completions[1].first, 1.0);
}

TEST_F(ViewAnimationTest, BeginFromCurrentStateStartsWhereItIsDrawn) {
    View::animate(1, 0, AnimationOption::CurveLinear, [&] { view->setCenter({150, 50}); }, {});
    advance(0.5);
    View::animate(1, 0, AnimationOption::CurveLinear | AnimationOption::BeginFromCurrentState,
                  [&] { view->setCenter({50, 50}); }, {});
    // Halfway from 50 to 150 the view is drawn at 100 while its model value is already 150; the
    // option makes the new move start from 100.
    EXPECT_NEAR(shown().position.x, 100, 1e-6);
    // Without it, the move starts from the old model value (the end of the first one).
    View::animate(1, 0, AnimationOption::CurveLinear, [&] { view->setCenter({0, 50}); }, {});
    // 50 is the model value left by the second block. Starting from the drawn position would have
    // given 100 here.
    EXPECT_NEAR(shown().position.x, 50, 1e-6);
}

// A press: set to 1.05 and back in one block moves from 1.05 to the identity, and finishes.
TEST_F(ViewAnimationTest, SettingTwiceInOneBlockMovesFromTheLastValue) {
    View::animate(1, 0, AnimationOption::CurveLinear, [&] {
        view->setTransform(AffineTransform::makeScale(1.05, 1.05));
        view->setTransform(AffineTransform::identity());
        view->setAlpha(0.5);
    }, record());
    EXPECT_EQ(view->transform(), AffineTransform::identity());
    EXPECT_NEAR(shown().transform.a, 1.05, 1e-9);
    advance(0.5);
    EXPECT_NEAR(shown().transform.a, 1.025, 1e-9);
    advance(0.5);
    ASSERT_EQ(completions.size(), 1u);
    // Replacing a value within the block that set it does not count as an interruption, unlike a
    // replacement by a later block.
    EXPECT_TRUE(completions[0].second);
}

// One way for a block to end up with nothing to animate. The change runs inside the block, with
// animations switched on or off as the row says.
struct ImmediateCase {
    const char* name;
    double duration;
    bool enabled;
    std::function<void(View&)> change;
};

TEST_F(ViewAnimationTest, NothingToAnimateCompletesOnTheNextTurn) {
    const ImmediateCase cases[] = {
        {"no change", 0.5, true, [](View&) {}},
        {"same value", 0.5, true, [](View& v) { v.setAlpha(1); }},
        {"zero duration", 0, true, [](View& v) { v.setAlpha(0.3); }},
        {"animations off", 0.5, false, [](View& v) { v.setAlpha(0.3); }},
        {"hidden is not animated", 0.5, true, [](View& v) { v.setHidden(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        completions.clear();
        View::setAnimationsEnabled(c.enabled);
        View::animate(c.duration, [&] { c.change(*view); }, record());
        EXPECT_TRUE(completions.empty()) << "never inside the call";
        EXPECT_FALSE(view->layer().hasModifiers());
        runUntilIdle();
        ASSERT_EQ(completions.size(), 1u);
        EXPECT_TRUE(completions[0].second);
        EXPECT_EQ(completions[0].first, now());
        // The switch is static and would carry over into later rows. Alpha must return to 1 too:
        // left at 0.3 by the zero duration row, it would make the next row set the same value and
        // prove nothing about the switch.
        View::setAnimationsEnabled(true);
        view->setAlpha(1);
        view->setHidden(false);
    }
}

TEST_F(ViewAnimationTest, PerformWithoutAnimationInsideABlock) {
    View::animate(1, [&] {
        View::performWithoutAnimation([&] { view->setAlpha(0.5); });
        // The inner call suspends animation for its own changes, yet the outer block is still open
        // afterwards.
        EXPECT_TRUE(View::isInAnimationBlock());
    }, record());
    EXPECT_FALSE(View::isInAnimationBlock());
    EXPECT_FALSE(view->layer().hasModifiers());
}

TEST_F(ViewAnimationTest, RemovingTheLayersAnimationsEndsTheBlockUnfinished) {
    View::animate(1, [&] { view->setAlpha(0); }, record());
    advance(0.3);
    // Removal does not call the completion directly; it comes on the next run of the loop.
    // Advancing past the block's planned end must not deliver it a second time.
    view->layer().removeAllAnimations();
    EXPECT_TRUE(completions.empty());
    runUntilIdle();
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_FALSE(completions[0].second);
    advance(1);
    EXPECT_EQ(completions.size(), 1u);
}

TEST_F(ViewAnimationTest, RepeatAutoreverseRunsUntilReplaced) {
    View::animate(0.5, 0, AnimationOption::Repeat | AnimationOption::Autoreverse | AnimationOption::CurveLinear,
                  [&] { view->setTransform(AffineTransform::makeScale(1.1, 1.1)); }, record());
    advance(0.5);
    EXPECT_NEAR(shown().transform.a, 1.1, 1e-6);
    advance(0.5);
    EXPECT_NEAR(shown().transform.a, 1.0, 1e-6);
    // One cycle is 0.5 out and 0.5 back. At 1 + 10.25 = 11.25 the view is 0.25 into a cycle,
    // halfway out, so the scale is 1.05.
    advance(10.25);
    EXPECT_NEAR(shown().transform.a, 1.05, 1e-6);
    EXPECT_TRUE(completions.empty());
    View::animate(0.1, [&] { view->setTransform(AffineTransform::identity()); }, {});
    runUntilIdle();
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_FALSE(completions[0].second);
}

TEST_F(ViewAnimationTest, CompletionMayStartTheNextAnimation) {
    View::animate(0.5, [&] { view->setAlpha(0); }, [&](bool) {
        // Started from within a completion at 0.5, this block sets alpha to 1 at once and ends at
        // 1.0.
        View::animate(0.5, [&] { view->setAlpha(1); }, record());
    });
    advance(0.5);
    EXPECT_EQ(view->alpha(), 1);
    advance(0.5);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_DOUBLE_EQ(completions[0].first, 1.0);
}

TEST_F(ViewAnimationTest, WindowRedrawsWhileAnimating) {
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    window->addSubview(view);
    window->clearNeedsRedraw();
    EXPECT_FALSE(window->needsRedraw());
    View::animate(0.5, [&] { view->setAlpha(0.5); }, {});
    // Clearing the request is not enough while an animation runs: the window goes on asking for
    // redraws until the animation has ended.
    window->clearNeedsRedraw();
    EXPECT_TRUE(window->needsRedraw());
    advance(0.5);
    window->clearNeedsRedraw();
    EXPECT_FALSE(window->needsRedraw());
}

}  // namespace
}  // namespace qvs
