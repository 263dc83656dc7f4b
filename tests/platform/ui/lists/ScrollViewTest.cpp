#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/ui/input/PanGestureRecognizer.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "tests/platform/ui/TouchTestWindow.h"

namespace qvs {
namespace {

// Notes the delegate calls; runs of did-scroll are noted once, with every offset kept aside.
class ScrollRecorder : public ScrollViewDelegate {
public:
    std::vector<std::string> calls;
    std::vector<Point> offsets;
    Point releaseOffset;
    Point releaseTarget;
    bool decelerate = false;
    View* zoomView = nullptr;
    std::function<void(ScrollView&)> onEndDragging;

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
    void scrollViewDidZoom(ScrollView&) override { note("zoom"); }
    void scrollViewDidEndZooming(ScrollView&, View*, double scale) override {
        note("end-zoom " + std::to_string(int(scale * 10)));
    }
};

const std::vector<std::string> kDragOnly = {"begin-drag", "scroll", "will-end-drag", "end-drag"};
const std::vector<std::string> kDragAndDecelerate = {"begin-drag",       "scroll", "will-end-drag", "end-drag decelerate",
                                                     "begin-decelerate", "scroll", "end-decelerate"};

class ScrollViewTest : public test::TouchTestWindow {
protected:
    void SetUp() override {
        TouchTestWindow::SetUp();
        scroll->setContentSize({320, 2000});
        scroll->setDelegate(&recorder);
    }
    void TearDown() override {
        scroll->setDelegate(nullptr);
        TouchTestWindow::TearDown();
    }
    // A drag whose finger rests before lifting: no speed left at release.
    void slowDrag(Point from, Point to, int steps = 10) {
        driver.touchDown(from);
        for (int i = 1; i <= steps; ++i) {
            driver.advance(0.03);
            double f = double(i) / steps;
            driver.touchMove({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
        }
        driver.advance(0.2);
        driver.touchUp(to);
    }
    void flick(Point from, Point to) { driver.drag(from, to, 0.1, 5); }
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
        double expectedRelease;
        double expectedRest;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"inside the content", true, 300, 200, 480, 480, kDragOnly},
        {"pulled past the top bounces back", true, 0, -200, -90, 0, kDragAndDecelerate},
        {"past the top without bouncing is held", false, 0, -200, 0, 0, {"begin-drag", "will-end-drag", "end-drag"}},
        {"past the end bounces back", true, 1432 - 100, 300, 1432 + 85, 1432, kDragAndDecelerate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder = ScrollRecorder{};
        scroll->setBounces(c.bounces);
        scroll->setContentOffset({0, c.startY});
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
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"begin-drag", "scroll", "will-end-drag", "end-drag decelerate",
                                                        "begin-decelerate"}));
    double released = scroll->contentOffset().y;
    EXPECT_TRUE(scroll->isDecelerating());
    EXPECT_GT(recorder.releaseTarget.y, released + 100);
    driver.advance(0.5);
    double midway = scroll->contentOffset().y;
    EXPECT_GT(midway, released);
    EXPECT_LT(midway, recorder.releaseTarget.y);
    settle();
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, recorder.releaseTarget.y);
    EXPECT_EQ(recorder.calls.back(), "end-decelerate");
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
        double furthest = 0;
        for (Point o : recorder.offsets) furthest = std::max(furthest, c.rest == 0 ? -o.y : o.y - c.rest);
        EXPECT_EQ(furthest > 20, c.pastBy20) << furthest;
        EXPECT_LE(furthest, 568 / 4.0 + 1e-9);
        EXPECT_EQ(recorder.calls, kDragAndDecelerate);
    }
}

TEST_F(ScrollViewTest, TouchDownStopsDecelerationWithoutEnding) {
    flick({160, 400}, {160, 200});
    driver.advance(0.2);
    ASSERT_TRUE(scroll->isDecelerating());
    driver.touchDown({160, 300});
    double held = scroll->contentOffset().y;
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_TRUE(scroll->isTracking());
    driver.advance(1);
    driver.touchUp({160, 300});
    settle();
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, held);
    EXPECT_EQ(std::count(recorder.calls.begin(), recorder.calls.end(), "end-decelerate"), 0);
}

TEST_F(ScrollViewTest, PagingSnapsToPages) {
    scroll->setContentSize({320 * 5, 568});
    scroll->setPagingEnabled(true);
    struct Case {
        const char* name;
        bool fast;
        double fingerDx;
        double expectedPage;
    };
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
        EXPECT_EQ(recorder.calls.back(), "end-decelerate");
    }
}

TEST_F(ScrollViewTest, PullPastTheTopWithInsetGrownOnReleaseRestsUnderTheNewInset) {
    // What the list base does: the bar's inset, and 70 more while refreshing.
    scroll->setContentInset({66, 0, 0, 0});
    scroll->setContentOffset({0, -66});
    double pulledAtRelease = 0;
    recorder.onEndDragging = [&](ScrollView& s) {
        pulledAtRelease = -(s.contentOffset().y + s.contentInset().top);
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
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, -136);
    // The refresh ends: the extra inset goes and the content follows it up.
    recorder.calls.clear();
    View::animate(0.5, [&] { scroll->setContentInset({66, 0, 0, 0}); });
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
    EXPECT_DOUBLE_EQ(recorder.releaseOffset.y, -90);
    settle();
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
}

TEST_F(ScrollViewTest, DragAcrossWhatAnInnerViewScrollsGoesToThePagerAroundIt) {
    scroll->setContentSize({320 * 3, 568});
    scroll->setPagingEnabled(true);
    auto list = add<ScrollView>({0, 0, 320, 568}, scroll.get());
    list->setContentSize({320, 2000});
    ScrollRecorder inner;
    list->setDelegate(&inner);

    slowDrag({300, 300}, {60, 300});
    settle();
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 320);
    EXPECT_DOUBLE_EQ(list->contentOffset().y, 0);
    EXPECT_TRUE(inner.calls.empty());

    scroll->setContentOffset({0, 0});
    recorder.calls.clear();
    slowDrag({160, 400}, {160, 200});
    settle();
    EXPECT_DOUBLE_EQ(list->contentOffset().y, 180);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, 0);
    EXPECT_TRUE(recorder.calls.empty());
    list->setDelegate(nullptr);
}

TEST_F(ScrollViewTest, DirectionalLockKeepsTheFirstDirection) {
    scroll->setContentSize({2000, 2000});
    scroll->setDirectionalLockEnabled(true);
    slowDrag({200, 400}, {100, 350});
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
    EXPECT_GT(scroll->contentOffset().x, 0);
}

TEST_F(ScrollViewTest, AnimatedOffsetScrollsInFramesThenEnds) {
    scroll->setContentOffset({0, 400}, true);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0);
    driver.advance(0.15);
    EXPECT_GT(scroll->contentOffset().y, 0);
    EXPECT_LT(scroll->contentOffset().y, 400);
    driver.advance(0.2);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 400);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"scroll", "end-animation"}));
    EXPECT_GT(recorder.offsets.size(), 5u);

    // A new offset cuts the animation short without its end call.
    recorder.calls.clear();
    scroll->setContentOffset({0, 0}, true);
    driver.advance(0.1);
    scroll->setContentOffset({0, 50});
    settle();
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 50);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"scroll"}));
}

TEST_F(ScrollViewTest, ZoomIsHeldBetweenItsLimitsAndScalesTheContent) {
    auto photo = add<View>({0, 0, 320, 568}, scroll.get());
    scroll->setContentSize({320, 568});
    scroll->setMinimumZoomScale(1);
    scroll->setMaximumZoomScale(2);

    scroll->setZoomScale(2);
    EXPECT_TRUE(recorder.calls.empty()) << "no view for zooming: no zoom";
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1);

    recorder.zoomView = photo.get();
    struct Case {
        double asked;
        double expected;
    };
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

}  // namespace
}  // namespace qvs
