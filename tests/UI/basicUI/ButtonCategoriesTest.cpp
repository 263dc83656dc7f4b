// The like heart's looks and beat, and enlarged touch areas, through real taps on the
// headless window.

#include <gtest/gtest.h>

#include "UI/basicUI/ButtonClickFrameChange.h"
#include "UI/basicUI/ButtonHeartAnimation.h"
#include "platform/ui/controls/Button.h"
#include "tests/UI/ScreenTestFixture.h"

namespace qvs::test {
namespace {

// Sends synthesized taps to one button inside a panel and checks two helpers that change how it
// answers: the heart beat, which shuts touches out while it runs, and the margins, which widen the
// touch area. A counting target added in SetUp records the touches that arrive, while hitTest on
// the panel shows which view would receive a point. Time moves only when a test advances it, so
// states in the middle of the beat can be read exactly. The double-tap test joins both helpers,
// and the last two cover buttons with zero margins, with none, and created after a button with
// margins has been destroyed.
class ButtonCategoriesTest : public ScreenTest {
protected:
    // The base SetUp has to run first, because host is used right after it. The button's middle
    // lies at (110, 160) in the window, the point the tests use for a plain hit.
    void SetUp() override {
        ScreenTest::SetUp();
        panel = std::make_shared<View>(Rect{0, 100, 320, 200});
        host->window()->addSubview(panel);
        button = std::make_shared<Button>(Rect{100, 50, 20, 20});  // (100..120, 150..170) in the window
        button->addTarget(this, [this](Control&) { ++taps; }, ControlEvent::TouchUpInside);
        panel->addSubview(button);
        host->settle();
    }
    std::shared_ptr<View> panel;
    std::shared_ptr<Button> button;
    int taps = 0;
};

TEST_F(ButtonCategoriesTest, HeartLooksFollowTheLikedState) {
    QVSHeartAnimation::setLike(*button);
    EXPECT_TRUE(QVSHeartAnimation::isLiked(*button));
    EXPECT_TRUE(button->isSelected());
    QVSHeartAnimation::setUnLike(*button);
    EXPECT_FALSE(QVSHeartAnimation::isLiked(*button));

    QVSHeartAnimation::setLike(*button);
    QVSHeartAnimation::setUnuse(*button);
    EXPECT_TRUE(QVSHeartAnimation::isLiked(*button)) << "not usable keeps the liked state";
}

TEST_F(ButtonCategoriesTest, HeartBeatsForPointFourSecondsAndTakesNoTapMeanwhile) {
    QVSHeartAnimation::likeAnimation(*button);
    EXPECT_TRUE(QVSHeartAnimation::isLiked(*button)) << "the new look shows at once";
    EXPECT_FALSE(button->isUserInteractionEnabled());
    auto beat = button->layer().animationForKey(QVSHeartAnimation::kAnimationKey);
    ASSERT_TRUE(beat);
    runUntilIdle();
    // Half of the 0.4 s beat. The scale is read from the presentation state, which carries the
    // value in mid-animation: 1.5 here, and 1 again after the next 0.2 s.
    advance(0.2);
    EXPECT_NEAR(button->layer().presentationState().transform.a, 1.5, 1e-6) << "largest at 0.2 s";
    driver->tap(Point{110, 160});
    EXPECT_EQ(taps, 0) << "a tap during the beat does nothing";
    advance(0.2);
    EXPECT_TRUE(button->isUserInteractionEnabled());
    EXPECT_NEAR(button->layer().presentationState().transform.a, 1, 1e-6);
    driver->tap(Point{110, 160});
    EXPECT_EQ(taps, 1);

    QVSHeartAnimation::unLikeAnimation(*button);
    EXPECT_FALSE(QVSHeartAnimation::isLiked(*button));
    // Longer than the beat, so its end has surely been handled before the button is asked again.
    advance(0.5);
    EXPECT_TRUE(button->isUserInteractionEnabled());
}

struct HitCase {
    const char* name;
    Point point;  // window
    bool hits;
};

TEST_F(ButtonCategoriesTest, EnlargedAreaTakesTouchesAroundTheBounds) {
    // The margins come in the order top, right, bottom, left. For the 20 by 20 bounds that gives x
    // = -40, y = -10, width 40 + 20 + 20 = 80 and height 10 + 20 + 30 = 60, which in the window is
    // 60..140 by 140..200.
    ClickFrameChange::setEnlargeEdgeWithTop(*button, 10, 20, 30, 40);
    EXPECT_EQ(ClickFrameChange::enlargedRect(*button), (Rect{-40, -10, 80, 60}));
    // The margin points lie one point on either side of an edge: 61 hits and 59 misses around the
    // left edge at 60, 199 hits and 201 misses around the bottom edge at 200. Four different
    // margins make a mixed-up order show.
    const HitCase cases[] = {
        {"inside the bounds", {110, 160}, true},
        {"left margin", {61, 160}, true},
        {"top margin", {110, 141}, true},
        {"right margin", {139, 160}, true},
        {"bottom margin", {110, 199}, true},
        {"beyond the left margin", {59, 160}, false},
        {"beyond the bottom margin", {110, 201}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        taps = 0;
        driver->tap(c.point);
        EXPECT_EQ(taps, c.hits ? 1 : 0);
        // A null view stands for window coordinates; (61, 160) becomes (61, 60) in the panel.
        Point local = panel->convertPointFromView(c.point, nullptr);
        View* hit = panel->hitTest(local, nullptr);
        if (c.hits)
            EXPECT_EQ(hit, button.get());
        else
            EXPECT_EQ(hit, panel.get()) << "nothing from the button, even inside its superview";
    }
}

// A plain function pointer is enough, since the lambdas in the table capture nothing.
struct SilentCase {
    const char* name;
    void (*silence)(Button&);
};

TEST_F(ButtonCategoriesTest, EnlargedButtonTakesNoTouchWhileHiddenDisabledOrSwitchedOff) {
    ClickFrameChange::setEnlargeEdgeWithTop(*button, 5, 5, 5, 5);
    const SilentCase cases[] = {
        {"hidden", [](Button& b) { b.setHidden(true); }},
        {"transparent", [](Button& b) { b.setAlpha(0); }},
        {"disabled", [](Button& b) { b.setEnabled(false); }},
        {"switched off", [](Button& b) { b.setUserInteractionEnabled(false); }},
    };
    // The margin point is 2 outside the button's corner at (100, 150), well within the margin of
    // 5.
    const Point inBounds{110, 160}, inMargin{98, 148};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.silence(*button);
        taps = 0;
        driver->tap(inBounds);
        driver->tap(inMargin);
        EXPECT_EQ(taps, 0);
        for (Point p : {inBounds, inMargin})
            EXPECT_EQ(panel->hitTest(panel->convertPointFromView(p, nullptr), nullptr), panel.get())
                << "the touch goes to what lies beneath";
        // Undoes all four switches, whichever one the case used, so the next case starts from a
        // usable button.
        button->setHidden(false);
        button->setAlpha(1);
        button->setEnabled(true);
        button->setUserInteractionEnabled(true);
        driver->tap(inMargin);
        EXPECT_EQ(taps, 1) << "answers again once shown and usable";
    }
}

TEST_F(ButtonCategoriesTest, AQuickDoubleTapOnAnEnlargedHeartLikesOnce) {
    ClickFrameChange::setEnlargeEdgeWithTop(*button, 10, 10, 10, 10);
    // Joins the counting target from SetUp and does not replace it, so taps still counts the
    // touches that got through.
    button->addTarget(
        this,
        [](Control& c) {
            auto& heart = static_cast<Button&>(c);
            if (QVSHeartAnimation::isLiked(heart)) QVSHeartAnimation::unLikeAnimation(heart);
            else QVSHeartAnimation::likeAnimation(heart);
        },
        ControlEvent::TouchUpInside);
    // The first tap likes the heart and starts the beat, which turns interaction off. If the
    // second got through, it would run the unlike branch and leave the heart unliked.
    driver->tap(Point{110, 160}, 2);
    EXPECT_EQ(taps, 1) << "the second tap falls in the beat";
    EXPECT_TRUE(QVSHeartAnimation::isLiked(*button));
    advance(0.4);
    driver->tap(Point{95, 145});
    EXPECT_EQ(taps, 2) << "after the beat the margin answers again";
    EXPECT_FALSE(QVSHeartAnimation::isLiked(*button));
}

TEST_F(ButtonCategoriesTest, ZeroMarginsLeaveThePlatformTestInCharge) {
    ClickFrameChange::setEnlargeEdgeWithTop(*button, 0, 0, 0, 0);
    EXPECT_EQ(ClickFrameChange::enlargedRect(*button), button->bounds());
    EXPECT_EQ(button->hitTest({10, 10}, nullptr), button.get());
    button->setHidden(true);
    EXPECT_EQ(button->hitTest({10, 10}, nullptr), nullptr);

    auto plain = std::make_shared<Button>(Rect{0, 0, 20, 20});
    EXPECT_EQ(ClickFrameChange::enlargedRect(*plain), plain->bounds()) << "no margins set";
    EXPECT_EQ(plain->hitTest({-1, 5}, nullptr), nullptr);
}

TEST_F(ButtonCategoriesTest, MarginsDoNotOutliveTheirButton) {
    // Kept only to compare addresses; it is not dereferenced after the inner scope has destroyed
    // its button.
    const Button* old = nullptr;
    {
        auto gone = std::make_shared<Button>(Rect{0, 0, 20, 20});
        ClickFrameChange::setEnlargeEdgeWithTop(*gone, 9, 9, 9, 9);
        old = gone.get();
    }
    auto fresh = std::make_shared<Button>(Rect{0, 0, 20, 20});
    // The allocator may or may not hand out the same address again, so this check applies only
    // when it does. The hit test below runs either way: (-5, 5) would lie inside a left-over
    // margin of 9.
    if (fresh.get() == old) {
        EXPECT_EQ(ClickFrameChange::enlargedRect(*fresh), fresh->bounds());
    }
    EXPECT_EQ(fresh->hitTest({-5, 5}, nullptr), nullptr);
}

}  // namespace
}  // namespace qvs::test
