/*
 * Drives scroll views with simulated touches on a manual clock and checks the offset, the state
 * flags and the order of delegate calls. Touches go through the driver to the scroll view, which
 * reports to a recorder; the tests then compare the recorder's notes with the offset after time
 * has been moved on. Slow drags rest before lifting and so leave no speed, while flicks lift in
 * motion, and most expected numbers follow from that and from the distance lost before a drag is
 * recognised. A second fixture nests zoomable pages in a pager to see which view takes a finger.
 * Recorders must be detached before they are destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/input/PanGestureRecognizer.h"
#include "platform/ui/input/PinchGestureRecognizer.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/input/TouchRouter.h"
#include "tests/platform/ui/TouchTestWindow.h"

namespace qvs {
namespace {

// Notes the delegate calls; runs of did-scroll are noted once, with every offset kept aside.
class ScrollRecorder : public ScrollViewDelegate {
public:
    // Delegate calls by short name, oldest first.
    std::vector<std::string> calls;
    std::vector<Point> offsets;
    // The offset as the finger lifts, before a glide or bounce moves it.
    Point releaseOffset;
    // Where the scroll view says it will come to rest. The recorder only reads the target and
    // leaves it unchanged.
    Point releaseTarget;
    bool decelerate = false;
    double zoomingScale = 0;  // the scale last set by the fingers
    View* zoomView = nullptr;
    // Runs inside the end-drag call, so a test can change the scroll view at the very moment of
    // release.
    std::function<void(ScrollView&)> onEndDragging;

    // Only neighbouring scrolls are folded together. A scroll after some other call is noted anew,
    // so a drag with a glide shows two: one under the finger, one after it.
    void note(const std::string& what) {
        if (what == "scroll" && !calls.empty() && calls.back() == "scroll") return;
        calls.push_back(what);
    }
    void scrollViewDidScroll(ScrollView& s) override {
        offsets.push_back(s.contentOffset());
        note("scroll");
    }
    void scrollViewWillBeginDragging(ScrollView&) override { note("begin-drag"); }
    void scrollViewWillEndDragging(ScrollView& s, Point, Point& target) override {
        releaseOffset = s.contentOffset();
        releaseTarget = target;
        note("will-end-drag");
    }
    void scrollViewDidEndDragging(ScrollView& s, bool willDecelerate) override {
        decelerate = willDecelerate;
        note(willDecelerate ? "end-drag decelerate" : "end-drag");
        if (onEndDragging) onEndDragging(s);
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { note("begin-decelerate"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { note("end-decelerate"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { note("end-animation"); }
    View* viewForZoomingInScrollView(ScrollView&) override { return zoomView; }
    void scrollViewWillBeginZooming(ScrollView&, View*) override { note("begin-zoom"); }
    void scrollViewDidZoom(ScrollView& s) override {
        // Taken only while fingers are zooming, so the spring back afterwards does not overwrite
        // it: a pinch let go at 2.5 stays noted as 2.5 although the scale ends at 2.
        if (s.isZooming()) zoomingScale = s.zoomScale();
        note("zoom");
    }
    void scrollViewDidEndZooming(ScrollView&, View*, double scale) override {
        // The scale in tenths, so that 2 is noted as "end-zoom 20".
        note("end-zoom " + std::to_string(int(scale * 10)));
    }
};

// What a drag released at rest inside the content reports: no deceleration follows.
const std::vector<std::string> kDragOnly = {"begin-drag", "scroll", "will-end-drag", "end-drag"};
// The second scroll is the glide, page snap or bounce back after the lift.
const std::vector<std::string> kDragAndDecelerate = {"begin-drag",       "scroll", "will-end-drag", "end-drag decelerate",
                                                     "begin-decelerate", "scroll", "end-decelerate"};

class ScrollViewTest : public test::TouchTestWindow {
protected:
    void SetUp() override {
        TouchTestWindow::SetUp();
        // In a view 568 high, 2000 points of content give a furthest offset of 1432, the end that
        // the tests below count on.
        scroll->setContentSize({320, 2000});
        scroll->setDelegate(&recorder);
    }
    void TearDown() override {
        // The recorder is declared after the scroll view and so destroyed before it, hence the
        // pointer is cleared while both exist.
        scroll->setDelegate(nullptr);
        TouchTestWindow::TearDown();
    }
    // A drag whose finger rests before lifting: no speed left at release.
    void slowDrag(Point from, Point to, int steps = 10) {
        driver.touchDown(from);
        // With steps longer than the slop, the first one goes into recognising the drag. A
        // 200-point drag in ten steps therefore moves the content by 180.
        for (int i = 1; i <= steps; ++i) {
            driver.advance(0.03);
            double f = double(i) / steps;
            driver.touchMove({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
        }
        driver.advance(0.2);
        driver.touchUp(to);
    }
    // Five moves in a tenth of a second and no rest before the lift, so the content keeps its
    // speed.
    void flick(Point from, Point to) { driver.drag(from, to, 0.1, 5); }
    // Five seconds are enough for the glides, snaps and bounces here to end.
    void settle(double seconds = 5) { driver.advance(seconds); }

    std::shared_ptr<ScrollView> scroll = add<ScrollView>({0, 0, 320, 568});
    ScrollRecorder recorder;
};

// Moves of 20 points: the drag is recognised at the first (past the 10-point slop), and the
// content follows the finger from there.
TEST_F(ScrollViewTest, DragFollowsFingerAndReportsInPhoneOrder) {
    struct Case {
        const char* name;
        bool bounces;
        double startY;
        double fingerDy;  // positive: finger moves up, content scrolls down the list
        // The offset at the moment of lifting, then the one after everything has settled.
        double expectedRelease;
        double expectedRest;
        std::vector<std::string> calls;
    };
    // Inside, 300 + 180 = 480. Past an edge the content follows at half the finger's pace: 180
    // beyond the top gives -90. At the end, 1332 + 270 = 1602 is 170 too far, and half of that is
    // 85. Without bouncing the offset never leaves 0, so not even a scroll is noted.
    const Case cases[] = {
        {"inside the content", true, 300, 200, 480, 480, kDragOnly},
        {"pulled past the top bounces back", true, 0, -200, -90, 0, kDragAndDecelerate},
        {"past the top without bouncing is held", false, 0, -200, 0, 0, {"begin-drag", "will-end-drag", "end-drag"}},
        {"past the end bounces back", true, 1432 - 100, 300, 1432 + 85, 1432, kDragAndDecelerate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning to the same object clears its notes and keeps the delegate pointer valid.
        recorder = ScrollRecorder{};
        scroll->setBounces(c.bounces);
        scroll->setContentOffset({0, c.startY});
        // Cleared once more after placing the content, so that only the drag's own calls are
        // compared.
        recorder.calls.clear();
        slowDrag({160, 300}, {160, 300 - c.fingerDy});
        EXPECT_DOUBLE_EQ(recorder.releaseOffset.y, c.expectedRelease);
        settle();
        EXPECT_DOUBLE_EQ(scroll->contentOffset().y, c.expectedRest);
        EXPECT_EQ(recorder.calls, c.calls);
        EXPECT_FALSE(scroll->isDragging());
        EXPECT_FALSE(scroll->isDecelerating());
    }
}

TEST_F(ScrollViewTest, FlickDeceleratesOnTheClockAndStopsAtTheEdge) {
    flick({160, 400}, {160, 200});
    // No time has passed since the lift, so the glide has begun but has not yet moved the content:
    // there is no second scroll.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"begin-drag", "scroll", "will-end-drag", "end-drag decelerate",
                                                        "begin-decelerate"}));
    double released = scroll->contentOffset().y;
    EXPECT_TRUE(scroll->isDecelerating());
    // The target is told at release, well ahead of where the finger left the content.
    EXPECT_GT(recorder.releaseTarget.y, released + 100);
    driver.advance(0.5);
    double midway = scroll->contentOffset().y;
    EXPECT_GT(midway, released);
    EXPECT_LT(midway, recorder.releaseTarget.y);
    settle();
    // The glide ends exactly on the target told earlier, not merely near it.
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, recorder.releaseTarget.y);
    EXPECT_EQ(recorder.calls.back(), "end-decelerate");
    // The offset never goes backwards, neither at the handover from finger to glide nor later.
    for (size_t i = 1; i < recorder.offsets.size(); ++i) EXPECT_GE(recorder.offsets[i].y, recorder.offsets[i - 1].y);

}

// What the list base's load-more rule sees: a hard flick runs past the end and comes back.
TEST_F(ScrollViewTest, GlideIntoAnEdgeRunsPastItAndComesBackBeforeEnding) {
    struct Case {
        const char* name;
        bool bounces;
        double start;
        Point from, to;
        double rest;
        bool pastBy20;
    };
    // 400 points in five steps lose the first 80, so the finger itself moves the content by 320:
    // from 1100 to 1420, just 12 short of the end, or from 500 up to 180. The speed left over
    // carries it past the edge where bouncing is on.
    const Case cases[] = {
        {"hard flick to the end", true, 1100, {160, 500}, {160, 100}, 1432, true},
        {"hard flick to the top", true, 500, {160, 100}, {160, 500}, 0, true},
        {"without bouncing it stops at the end", false, 1100, {160, 500}, {160, 100}, 1432, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder = ScrollRecorder{};
        scroll->setBounces(c.bounces);
        scroll->setContentOffset({0, c.start});
        recorder.calls.clear();
        recorder.offsets.clear();
        flick(c.from, c.to);
        EXPECT_DOUBLE_EQ(recorder.releaseTarget.y, c.rest) << "the target told is the edge";
        settle();
        EXPECT_DOUBLE_EQ(scroll->contentOffset().y, c.rest);
        // Starting from 0 leaves out the offsets inside the content, which would count as negative
        // distances.
        double furthest = 0;
        // Past the top means an offset below 0, past the end one above 1432, so the sign is turned
        // for the top.
        for (Point o : recorder.offsets) furthest = std::max(furthest, c.rest == 0 ? -o.y : o.y - c.rest);
        EXPECT_EQ(furthest > 20, c.pastBy20) << furthest;
        // The overrun stays within a quarter of the view's height, 142 points, with a little room
        // for rounding.
        EXPECT_LE(furthest, 568 / 4.0 + 1e-9);
        // Running past the edge and coming back is one deceleration to the delegate, with a single
        // end at the very last.
        EXPECT_EQ(recorder.calls, kDragAndDecelerate);
    }
}

TEST_F(ScrollViewTest, TouchDownStopsDecelerationWithoutEnding) {
    flick({160, 400}, {160, 200});
    driver.advance(0.2);
    ASSERT_TRUE(scroll->isDecelerating());
    driver.touchDown({160, 300});
    // Read after the touch, since the touch is what stops the content.
    double held = scroll->contentOffset().y;
    EXPECT_FALSE(scroll->isDecelerating());
    // A resting finger is tracked although no drag has begun.
    EXPECT_TRUE(scroll->isTracking());
    driver.advance(1);
    driver.touchUp({160, 300});
    settle();
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, held);
    // A glide that is cut short never reports its end, neither at the touch nor after the lift.
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "end-decelerate"), 0);
}

TEST_F(ScrollViewTest, PagingSnapsToPages) {
    // Five pages as high as the view, so only sideways scrolling is possible.
    scroll->setContentSize({320 * 5, 568});
    scroll->setPagingEnabled(true);
    struct Case {
        const char* name;
        bool fast;
        double fingerDx;
        double expectedPage;
    };
    // Starting at 320, a page turns after 160. A slow 120 moves 108 and falls back, 220 moves 198
    // and goes on, and -220 goes back to page 0. The flick of 60 moves only 48, but its speed
    // turns the page, while one of 300 still turns a single page.
    const Case cases[] = {
        {"less than half a page slowly: back", false, 120, 1},
        {"more than half a page slowly: next", false, 220, 2},
        {"a short flick turns the page", true, 60, 2},
        {"a long flick turns one page only", true, 300, 2},
        {"backwards", false, -220, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scroll->setContentOffset({320, 0});
        recorder.calls.clear();
        if (c.fast)
            flick({200, 300}, {200 - c.fingerDx, 300});
        else
            slowDrag({200, 300}, {200 - c.fingerDx, 300});
        settle();
        EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 320 * c.expectedPage);
        EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
        // A page snap reports itself as a deceleration, even when it goes back to the page it came
        // from.
        EXPECT_EQ(recorder.calls.back(), "end-decelerate");
    }
}

// A loop busy past a page snap's end (a slow frame) reads the next finger before the snap's
// missed frames: the finger finds the snap ended, as the screen showed it, and the second swipe
// turns the next page. Caught mid-way, the content stops where the snap's clock has it, and a
// swipe of more than half a page from there turns the next page too.
TEST_F(ScrollViewTest, AFingerReadLateCatchesAPageSnapWhereItsClockHasIt) {
    scroll->setContentSize({320 * 5, 568});
    scroll->setPagingEnabled(true);
    // Setting this clock moves time without running the frames due in between, which is how the
    // busy loop is played.
    auto& clock = static_cast<ManualClock&>(RunLoop::main().clock());
    const struct {
        const char* name;
        // Seconds that pass between the lift and the next touch with no frame run.
        double busy;
    } cases[] = {
        {"busy past the snap's end", 1.0},
        {"busy for a third of the snap", ScrollView::kAnimationDuration / 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scroll->setContentOffset({320, 0});
        recorder.calls.clear();
        // Moves 198 points on from 320, past the halfway mark, so the snap is heading for 640.
        slowDrag({260, 300}, {40, 300});
        ASSERT_TRUE(scroll->isDecelerating());
        const double released = scroll->contentOffset().x;
        // The touch reaches the view straight from the screen, no frame having run since.
        clock.set(RunLoop::main().now() + c.busy);
        driver.router().touchDown(0, {260, 300});
        EXPECT_FALSE(scroll->isDecelerating());
        // The touch itself first brings the overdue snap to its end and reports it, and only then
        // starts a new drag from the page at 640.
        if (c.busy >= ScrollView::kAnimationDuration) {
            EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 640);
            EXPECT_EQ(recorder.calls.back(), "end-decelerate");
        } else {
            // Caught in mid-snap, the content has moved on from its last drawn place without
            // reaching the page.
            EXPECT_GT(scroll->contentOffset().x, released);
            EXPECT_LT(scroll->contentOffset().x, 640);
        }
        // Another 220 points in ten steps, 198 of them followed. From 640 that gives 838, beyond
        // the 800 halfway to the page at 960.
        for (int i = 1; i <= 10; ++i) {
            driver.advance(0.03);
            driver.touchMove({260 - 22.0 * i, 300});
        }
        driver.advance(0.2);
        driver.touchUp({40, 300});
        settle();
        // More than half a page on from where the finger caught it.
        EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 960);
    }
}

// A notch read late by a busy loop, after a glide's end had come by the clock: the wheel moves
// the content on from where the glide stopped, not from its last frame.
TEST_F(ScrollViewTest, AWheelReadLateMovesOnFromWhereTheGlideHasGotTo) {
    auto& clock = static_cast<ManualClock&>(RunLoop::main().clock());
    // Where the glide of this flick comes to rest.
    flick({160, 400}, {160, 200});
    // The first flick only measures where such a glide ends. The second is the same gesture from
    // the same offset, so it must head for the same place.
    settle();
    const double rested = scroll->contentOffset().y;

    scroll->setContentOffset({0, 0});
    flick({160, 400}, {160, 200});
    ASSERT_TRUE(scroll->isDecelerating());
    // The content must still be far from its resting place, or moving on from the last frame would
    // look the same as moving on from the end.
    ASSERT_LT(scroll->contentOffset().y, rested - 40);
    // Ten seconds pass by the clock, more than the glide needs, and no frame runs to show it.
    clock.set(RunLoop::main().now() + 10);
    ASSERT_TRUE(driver.router().wheel({160, 300}, {0, 40}));
    settle();
    EXPECT_NEAR(scroll->contentOffset().y, rested + 40, 1e-6);
}

TEST_F(ScrollViewTest, PullPastTheTopWithInsetGrownOnReleaseRestsUnderTheNewInset) {
    // What the list base does: the bar's inset, and 70 more while refreshing.
    scroll->setContentInset({66, 0, 0, 0});
    // With a top inset of 66 the content rests at -66 and not at 0.
    scroll->setContentOffset({0, -66});
    double pulledAtRelease = 0;
    recorder.onEndDragging = [&](ScrollView& s) {
        // How far the content is pulled beyond its resting place, counted as positive.
        pulledAtRelease = -(s.contentOffset().y + s.contentInset().top);
        // The inset grows while the finger's release is still being reported, before the bounce
        // back starts, so the bounce has to aim for the new resting place.
        if (pulledAtRelease > 70)
            View::animate(0.5, [&] {
                EdgeInsets inset = s.contentInset();
                inset.top += 70;
                s.setContentInset(inset);
            });
    };
    slowDrag({160, 100}, {160, 100 + 180}, 9);  // 160 points followed: 80 pulled
    EXPECT_DOUBLE_EQ(pulledAtRelease, 80);
    settle();
    // 66 + 70: the content rests below the enlarged inset.
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, -136);
    // The refresh ends: the extra inset goes and the content follows it up.
    recorder.calls.clear();
    View::animate(0.5, [&] { scroll->setContentInset({66, 0, 0, 0}); });
    // The offset has its final value as soon as the change is made; only what is shown on screen
    // takes the half second.
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, -66);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"scroll"}));
    settle();  // an animating view takes no touches

    // 140 points followed pull 70: not more than 70.
    recorder.onEndDragging = [&](ScrollView& s) { pulledAtRelease = -(s.contentOffset().y + s.contentInset().top); };
    scroll->setContentInset({66, 0, 0, 0});
    scroll->setContentOffset({0, -66});
    slowDrag({160, 100}, {160, 100 + 160}, 8);
    EXPECT_DOUBLE_EQ(pulledAtRelease, 70);
    settle();
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, -66);
}

// Covers two reasons for a drag to do nothing: scrolling switched off, and content of 300 points
// in a view of 568.
TEST_F(ScrollViewTest, ScrollDisabledIgnoresDragsAndShortContentDoesNotScroll) {
    scroll->setScrollEnabled(false);
    slowDrag({160, 400}, {160, 200});
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
    EXPECT_TRUE(recorder.calls.empty());

    scroll->setScrollEnabled(true);
    scroll->setContentSize({320, 300});
    slowDrag({160, 400}, {160, 200});
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
    scroll->setAlwaysBounceVertical(true);
    slowDrag({160, 200}, {160, 400});
    // With bouncing allowed for short content, 180 points are followed at half pace, then the
    // content returns to 0.
    EXPECT_DOUBLE_EQ(recorder.releaseOffset.y, -90);
    settle();
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
}

TEST_F(ScrollViewTest, DragAcrossWhatAnInnerViewScrollsGoesToThePagerAroundIt) {
    scroll->setContentSize({320 * 3, 568});
    scroll->setPagingEnabled(true);
    auto list = add<ScrollView>({0, 0, 320, 568}, scroll.get());
    // As wide as its view and much higher, so this list can only scroll up and down, and the pager
    // around it only sideways.
    list->setContentSize({320, 2000});
    ScrollRecorder inner;
    list->setDelegate(&inner);

    // 240 points sideways, of which 216 are followed: more than half a page, so the pager goes to
    // its second page. The list hears nothing, not even that a drag began.
    slowDrag({300, 300}, {60, 300});
    settle();
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 320);
    EXPECT_DOUBLE_EQ(list->contentOffset().y, 0);
    EXPECT_TRUE(inner.calls.empty());

    // The list lies on the first page and must be back under the finger for the upward drag.
    scroll->setContentOffset({0, 0});
    recorder.calls.clear();
    slowDrag({160, 400}, {160, 200});
    settle();
    EXPECT_DOUBLE_EQ(list->contentOffset().y, 180);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 0);
    EXPECT_TRUE(recorder.calls.empty());
    // The inner recorder is local and ends here, while the list lives on inside the scroll view.
    list->setDelegate(nullptr);
}

TEST_F(ScrollViewTest, DirectionalLockKeepsTheFirstDirection) {
    scroll->setContentSize({2000, 2000});
    scroll->setDirectionalLockEnabled(true);
    // The finger goes 100 sideways and 50 up. Sideways is the stronger direction, so the upward
    // part is dropped for the whole drag.
    slowDrag({200, 400}, {100, 350});
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
    EXPECT_GT(scroll->contentOffset().x, 0);
}

TEST_F(ScrollViewTest, AnimatedOffsetScrollsInFramesThenEnds) {
    scroll->setContentOffset({0, 400}, true);
    // Nothing moves in the call itself; the first step comes with the first frame.
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
    EXPECT_TRUE(scroll->isAnimatingScroll());
    // A scroll asked for by code counts as animating and not as decelerating, and it ends with its
    // own delegate call.
    EXPECT_FALSE(scroll->isDecelerating());
    driver.advance(0.15);
    EXPECT_GT(scroll->contentOffset().y, 0);
    EXPECT_LT(scroll->contentOffset().y, 400);
    driver.advance(0.2);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 400);
    EXPECT_FALSE(scroll->isAnimatingScroll());
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"scroll", "end-animation"}));
    // The folded calls hide the number of steps, so the offsets show that it moved in many small
    // ones.
    EXPECT_GT(recorder.offsets.size(), 5u);

    // A new offset cuts the animation short without its end call.
    recorder.calls.clear();
    scroll->setContentOffset({0, 0}, true);
    driver.advance(0.1);
    scroll->setContentOffset({0, 50});
    settle();
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 50);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"scroll"}));

    // A finger stops it where it is.
    scroll->setContentOffset({0, 400}, true);
    driver.advance(0.1);
    driver.touchDown({160, 300});
    EXPECT_FALSE(scroll->isAnimatingScroll());
    double stopped = scroll->contentOffset().y;
    driver.advance(0.5);
    driver.touchUp({160, 300});
    settle();
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, stopped);
}

TEST_F(ScrollViewTest, AButtonInsideHearsOfAFingerOnlyOnceItRests) {
    // The button's middle is at (160, 122) as long as the content is at offset 0.
    auto button = add<Button>({100, 100, 120, 44}, scroll.get());
    std::vector<std::string> events;
    button->addTarget(this, [&](Control&) { events.push_back("down"); }, ControlEvent::TouchDown);
    button->addTarget(this, [&](Control&) { events.push_back("up-inside"); }, ControlEvent::TouchUpInside);
    button->addTarget(this, [&](Control&) { events.push_back("cancel"); }, ControlEvent::TouchCancel);

    // A drag across the button never lights it.
    driver.touchDown({160, 122});
    driver.advance(ScrollView::kContentTouchDelay / 2);
    EXPECT_FALSE(button->isHighlighted());
    // The finger has moved 38 points before the delay ran out, so the scroll view takes it. The
    // button was never told of the touch, so it has no cancel to hear of either.
    driver.touchMove({160, 160});
    driver.advance(0.05);
    driver.touchMove({160, 260});
    EXPECT_FALSE(button->isHighlighted());
    driver.touchUp({160, 260});
    EXPECT_TRUE(events.empty());
    // The downward drag pulled the content below its top. It has to bounce back before the button
    // is under the finger again.
    settle();

    // A resting finger lights it after the delay; a quick tap presses it at lift-off.
    driver.touchDown({160, 122});
    driver.advance(ScrollView::kContentTouchDelay / 2);
    EXPECT_FALSE(button->isHighlighted());
    // One and a half delays since the touch, so the button must have been told by now.
    driver.advance(ScrollView::kContentTouchDelay);
    EXPECT_TRUE(button->isHighlighted());
    driver.touchUp({160, 122});
    driver.advance(1);
    driver.tap({160, 122});
    // Two complete presses: the long one, and the tap that ended before the delay and was passed
    // on at lift-off.
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up-inside", "down", "up-inside"}));

    // Without the delay the button hears at once.
    scroll->setDelaysContentTouches(false);
    driver.touchDown({160, 122});
    EXPECT_TRUE(button->isHighlighted());
    driver.touchUp({160, 122});
}

TEST_F(ScrollViewTest, ShrinkingContentBringsAnOffsetAtRestBackToTheEnd) {
    scroll->setContentOffset({0, 1000});
    scroll->setContentSize({320, 800});
    // The end moved up to 232, and the offset goes with it. Content shorter than the view leaves
    // only 0.
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 800 - 568);
    scroll->setContentSize({320, 100});
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
    // An offset above the top (a pull) is not the size's business.
    scroll->setContentOffset({0, -50});
    scroll->setContentSize({320, 50});
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, -50);

    // While a finger drags, the content keeps following it.
    scroll->setContentOffset({0, 0});
    scroll->setContentSize({320, 2000});
    driver.touchDown({160, 400});
    driver.advance(0.05);
    driver.touchMove({160, 300});
    driver.advance(0.05);
    driver.touchMove({160, 200});
    double dragged = scroll->contentOffset().y;
    // The drag has to be well under way, or the shrinking below would have nothing to leave alone.
    ASSERT_GT(dragged, 50);
    // The only resting offset is now 0, but the finger still holds the content. It comes back
    // after the lift.
    scroll->setContentSize({320, 568});
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, dragged);
    driver.touchUp({160, 200});
    settle();
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
}

TEST_F(ScrollViewTest, ZoomIsHeldBetweenItsLimitsAndScalesTheContent) {
    auto photo = add<View>({0, 0, 320, 568}, scroll.get());
    scroll->setContentSize({320, 568});
    scroll->setMinimumZoomScale(1);
    scroll->setMaximumZoomScale(2);

    // The delegate has not named a view to zoom yet, so the request is dropped without a call.
    scroll->setZoomScale(2);
    EXPECT_TRUE(recorder.calls.empty()) << "no view for zooming: no zoom";
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1);

    recorder.zoomView = photo.get();
    struct Case {
        double asked;
        double expected;
    };
    // Requests outside 1 to 2 are held at the nearer limit. Each case zooms from the scale the
    // last one left, and the offset must still come out right: at scale 2 the middle lies at 320,
    // less half the view, 160.
    for (Case c : {Case{2, 2}, Case{3, 2}, Case{0.5, 1}, Case{1.5, 1.5}}) {
        SCOPED_TRACE(c.asked);
        scroll->setZoomScale(c.asked);
        EXPECT_DOUBLE_EQ(scroll->zoomScale(), c.expected);
        EXPECT_DOUBLE_EQ(scroll->contentSize().width, 320 * c.expected);
        EXPECT_DOUBLE_EQ(photo->frame().height(), 568 * c.expected);
        // The middle stays in the middle.
        EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 160 * c.expected - 160);
    }

    // A double tap toggles, animated, the way the photo pager does it.
    scroll->setZoomScale(1);
    // Decides from the current scale, so the same double tap zooms in from 1 and out from anything
    // else.
    auto doubleTap = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) {
        scroll->setZoomScale(scroll->zoomScale() == 1.0 ? 2.0 : 1.0, true);
    });
    doubleTap->setNumberOfTapsRequired(2);
    scroll->addGestureRecognizer(doubleTap);
    recorder.calls.clear();
    driver.tap({160, 284}, 2);
    settle(1);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 2);
    EXPECT_EQ(recorder.calls.back(), "end-zoom 20");
    driver.tap({160, 284}, 2);
    settle(1);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1);
    EXPECT_DOUBLE_EQ(scroll->contentSize().width, 320);
}

TEST_F(ScrollViewTest, PinchZoomsAboutTheFingersAndSpringsBackInsideTheLimits) {
    struct Case {
        const char* name;
        Point center;
        double fromSpan, toSpan;
        // Past a limit the scale follows the fingers at half pace, so this can lie outside 1 to 2.
        double peak;    // scale under the fingers as they lift
        double rest;    // scale it comes to rest at
    };
    // Fingers from 100 to 300 apart ask for 3, one more than the maximum, and half of that gives
    // 2.5. From 200 to 100 asks for 0.5, half below the minimum, which gives 0.75. Inside the
    // limits the scale is simply the ratio of the spans.
    const Case cases[] = {
        {"out in the middle", {160, 284}, 100, 180, 1.8, 1.8},
        {"out off the middle", {80, 142}, 100, 150, 1.5, 1.5},
        {"out past the maximum", {160, 284}, 100, 300, 2.5, 2},
        {"in past the minimum", {160, 284}, 200, 100, 0.75, 1},
    };
    auto photo = add<View>({0, 0, 320, 568}, scroll.get());
    recorder.zoomView = photo.get();
    scroll->setContentSize({320, 568});
    scroll->setMinimumZoomScale(1);
    scroll->setMaximumZoomScale(2);
    ASSERT_NE(scroll->pinchGestureRecognizer(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scroll->setZoomScale(1);
        scroll->setContentOffset({0, 0});
        settle();
        recorder.calls.clear();
        // Set to 0 so that a pinch that never zooms cannot pass with the last case's scale.
        recorder.zoomingScale = 0;
        driver.pinch(c.center, c.fromSpan, c.toSpan);
        EXPECT_FALSE(scroll->isZooming());
        EXPECT_NEAR(recorder.zoomingScale, c.peak, 1e-9);
        ASSERT_FALSE(recorder.calls.empty());
        EXPECT_EQ(recorder.calls.front(), "begin-zoom");
        // Only a scale let go outside the limits springs back; otherwise it rests where the
        // fingers left it.
        EXPECT_EQ(scroll->isZoomBouncing(), c.peak != c.rest);
        settle();
        EXPECT_FALSE(scroll->isZoomBouncing());
        EXPECT_NEAR(scroll->zoomScale(), c.rest, 1e-9);
        EXPECT_EQ(recorder.calls.back(), "end-zoom " + std::to_string(int(std::lround(c.rest * 10))));
        // The content that was under the fingers' middle is still there.
        EXPECT_NEAR(scroll->contentOffset().x, c.center.x * c.rest - c.center.x, 1e-6);
        // For the pinch at (80, 142) to 1.5 this means an offset of 40 across and 71 down.
        EXPECT_NEAR(scroll->contentOffset().y, c.center.y * c.rest - c.center.y, 1e-6);
        EXPECT_NEAR(scroll->contentSize().width, 320 * c.rest, 1e-6);
    }

    // Without bouncing the scale stops at the limit under the fingers.
    scroll->setBouncesZoom(false);
    scroll->setZoomScale(1);
    recorder.zoomingScale = 0;
    driver.pinch({160, 284}, 100, 300);
    // The fingers ask for 3, but the scale under them is held at 2, so nothing is left to spring
    // back.
    EXPECT_DOUBLE_EQ(recorder.zoomingScale, 2);
    EXPECT_FALSE(scroll->isZoomBouncing());
}

TEST_F(ScrollViewTest, PinchRecognizerGivesScaleVelocityAndMiddleButNotForOneFinger) {
    // A copy of the recogniser's values at each call, since they go on changing as the fingers
    // move.
    struct Seen {
        GestureRecognizerState state;
        double scale, velocity;
        Point middle;
    };
    std::vector<Seen> seen;
    auto pinch = std::make_shared<PinchGestureRecognizer>([&](GestureRecognizer& r) {
        auto& p = static_cast<PinchGestureRecognizer&>(r);
        seen.push_back({p.state(), p.scale(), p.velocity(), p.locationInView(nullptr)});
    });
    window->addGestureRecognizer(pinch);

    slowDrag({100, 100}, {200, 300});
    EXPECT_TRUE(seen.empty()) << "one finger is no pinch";

    // The span shrinks from 100 to 50 in half a second: scale 0.5, a negative velocity, and a
    // middle that stays put.
    driver.pinch({160, 284}, 100, 50, 0.5, 5);
    // A beginning, at least one change and an end. It also guards front() and back() below.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front().state, GestureRecognizerState::Began);
    EXPECT_EQ(seen.back().state, GestureRecognizerState::Ended);
    EXPECT_NEAR(seen.back().scale, 0.5, 1e-9);
    EXPECT_LT(seen.back().velocity, 0) << "closing fingers";
    EXPECT_NEAR(seen.back().middle.x, 160, 1e-9);
    EXPECT_NEAR(seen.back().middle.y, 284, 1e-9);
    // The recogniser's callback writes to a local list, so it must leave the window before that
    // list is gone.
    window->removeGestureRecognizer(pinch.get());
}

// A pager of zoomable pages, as the photo viewer builds it.
class NestedScrollTest : public ScrollViewTest {
protected:
    // At scale 1 a page's content just fills it, so it cannot scroll by itself and sideways drags
    // are left to the pager.
    void SetUp() override {
        ScrollViewTest::SetUp();
        scroll->setContentSize({320 * 3, 568});
        scroll->setPagingEnabled(true);
        for (int i = 0; i < 3; ++i) {
            auto page = add<ScrollView>({320.0 * i, 0, 320, 568}, scroll.get());
            page->setContentSize({320, 568});
            page->setMinimumZoomScale(1);
            page->setMaximumZoomScale(2);
            photos.push_back(add<View>({0, 0, 320, 568}, page.get()));
            // Grown in step with pages and photos, so that the same index belongs together in all
            // three.
            zoomers.emplace_back();
            pages.push_back(page);
        }
        for (int i = 0; i < 3; ++i) {
            zoomers[i].zoomView = photos[i].get();
            pages[i]->setDelegate(&zoomers[i]);
        }
    }
    void TearDown() override {
        // The page recorders are destroyed before the pages, so the pages let go of them first.
        for (auto& page : pages) page->setDelegate(nullptr);
        ScrollViewTest::TearDown();
    }
    std::vector<std::shared_ptr<ScrollView>> pages;
    std::vector<std::shared_ptr<View>> photos;
    // A deque, because adding at its end never moves the recorders already there, and the pages
    // keep their addresses.
    std::deque<ScrollRecorder> zoomers;
};

TEST_F(NestedScrollTest, AZoomedPageAtItsEdgeIsSwipedOnToTheNextPage) {
    // Two fingers zoom the first page; the pager does not move.
    driver.pinch({160, 284}, 100, 200);
    settle();
    // At scale 2 the page's content is 640 wide. Zoomed about its middle, it sits at 160, halfway
    // to its right edge at 320.
    ASSERT_NEAR(pages[0]->zoomScale(), 2, 1e-9);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 0);

    // Inside its edges a sideways drag moves the zoomed photo, not the pager.
    double before = pages[0]->contentOffset().x;
    // Steps of exactly 10 points do not get past the slop until the second one, so 80 of the 100
    // points are followed.
    slowDrag({250, 300}, {150, 300});
    settle();
    EXPECT_DOUBLE_EQ(pages[0]->contentOffset().x, before + 80) << "the finger's move past the slop";
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 0);

    // At its right edge the same drag turns the page.
    pages[0]->setContentOffset({pages[0]->maximumContentOffset().x, pages[0]->contentOffset().y});
    double edge = pages[0]->contentOffset().x;
    recorder.calls.clear();
    // 180 points are followed, more than half a page. The photo cannot go further that way, so the
    // pager takes the finger and the photo stays at its edge.
    slowDrag({250, 300}, {50, 300});
    settle();
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 320);
    EXPECT_DOUBLE_EQ(pages[0]->contentOffset().x, edge);
    EXPECT_EQ(recorder.calls.back(), "end-decelerate");

    // Back at the left edge of the unzoomed second page, a drag to the right returns.
    slowDrag({50, 300}, {250, 300});
    settle();
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 0);
}

// Zoomed, a page keeps its photo inside its edges as at scale 1: dragged or pinched past an edge
// and released, it comes back, whichever way the fingers went.
TEST_F(NestedScrollTest, AZoomedPageDraggedPastItsEdgesComesBackInside) {
    struct Case {
        const char* name;
        // The gesture under test, starting from a page zoomed to 2 about its middle.
        std::function<void()> fingers;
    };
    const Case cases[] = {
        {"dragged down past the top", [&] { slowDrag({160, 100}, {160, 500}); }},
        {"flicked up past the bottom", [&] { flick({160, 500}, {160, 60}); }},
        {"dragged sideways past the left edge from inside",
         [&] {
             // Starts 40 points inside the left edge, so the drag first moves the photo and then
             // pulls it past the edge.
             pages[0]->setContentOffset({40, pages[0]->contentOffset().y});
             slowDrag({60, 300}, {300, 300});
         }},
        {"pinched with the fingers going down", [&] { driver.pinch({160, 200}, 100, {160, 520}, 160); }},
        {"pinched with the fingers going right", [&] { driver.pinch({60, 284}, 100, {300, 284}, 160); }},
        {"pinched past the maximum going up", [&] { driver.pinch({160, 400}, 100, {160, 80}, 300); }},
        {"a tap stops the bounce back",
         [&] {
             // The tap comes a tenth of a second into the bounce back, while the photo may still
             // be outside. Stopping it there must not leave it outside.
             slowDrag({160, 100}, {160, 500});
             driver.advance(0.1);
             driver.tap({160, 300});
         }},
        {"one finger drags on after the pinch",
         [&] {
             // The fingers go from 100 to 200 points apart on a page already at its maximum. Then
             // the second one lifts, and the first drags on 320 points down without having left
             // the screen.
             driver.touchDown({110, 284}, 0);
             driver.touchDown({210, 284}, 1);
             for (int i = 1; i <= 5; ++i) {
                 driver.advance(0.03);
                 driver.touchMove({110.0 - 10 * i, 284}, 0);
                 driver.touchMove({210.0 + 10 * i, 284}, 1);
             }
             driver.touchUp({260, 284}, 1);
             for (int i = 1; i <= 8; ++i) {
                 driver.advance(0.03);
                 driver.touchMove({60, 284.0 + 40 * i}, 0);
             }
             driver.touchUp({60, 604}, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Scale and pager are put back first, since a case may leave either changed. The zoom to 2
        // is then made by fingers, as in use.
        pages[0]->setZoomScale(1);
        scroll->setContentOffset({0, 0});
        driver.pinch({160, 284}, 100, 200);
        settle();
        ASSERT_NEAR(pages[0]->zoomScale(), 2, 1e-9);
        c.fingers();
        settle();
        const ScrollView& page = *pages[0];
        // At scale 2 the content is 640 by 1136, so at rest the offset must lie within 0 to 320
        // across and 0 to 568 down.
        const Point at = page.contentOffset(), min = page.minimumContentOffset(), max = page.maximumContentOffset();
        EXPECT_GE(at.x, min.x - 1e-6);
        EXPECT_LE(at.x, max.x + 1e-6);
        EXPECT_GE(at.y, min.y - 1e-6);
        EXPECT_LE(at.y, max.y + 1e-6);
        EXPECT_FALSE(page.isDecelerating());
        // However far the fingers went, the pager is still on the first page.
        EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 0);
    }
}

}  // namespace
}  // namespace qvs
