// The paged container: pages by strip taps and by real swipes on the manual clock.

#include <gtest/gtest.h>

#include "UI/basicUI/QVSScrollViewController.h"
#include "platform/foundation/ApplicationNotifications.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/ScrollView.h"
#include "tests/UI/ScreenTestFixture.h"

namespace qvs::test {
namespace {

constexpr double kW = 320;
constexpr double kH = 568;

class QVSScrollViewControllerTest : public ScreenTest {
protected:
    // Appends to screens and does not clear it, so a test that builds twice empties screens first;
    // shown() and childX() use a position in that list as the child's index. Passing false for
    // isScroll builds the variant without paging.
    void build(std::size_t n, bool isScroll = true) {
        std::vector<std::shared_ptr<ViewController>> children;
        for (std::size_t i = 0; i < n; ++i) {
            auto child = screen("C" + std::to_string(i));
            // The strip's width is shared out evenly: with five children a slot is 64 points wide
            // and T3 starts at x 192.
            double slot = kW / static_cast<double>(n);
            child->scrollTopButton = std::make_shared<Button>(Rect{slot * static_cast<double>(i), 0, slot, 38});
            child->scrollTopButton->setTitle("T" + std::to_string(i), ControlState::Normal);
            children.push_back(child);
            screens.push_back(child);
        }
        pager = std::make_shared<QVSScrollViewController>(children, isScroll);
        // The pager becomes the root and the host settles before build returns, so the callers
        // read frames and offsets that are already laid out.
        host->setRootViewController(pager);
        host->settle();
    }
    ScrollView& scroller() { return pager->insetScroller(); }
    // Indexes of the children whose views lie in the pager, in index order.
    std::vector<long> shown() {
        std::vector<long> out;
        // Just a view lying directly in the scroller counts. A child that is held as a controller
        // but has no view there is missing from the result, which is how the tests see that
        // neighbours are taken out again.
        for (std::size_t i = 0; i < screens.size(); ++i)
            if (screens[i]->view()->superview() == &scroller()) out.push_back(static_cast<long>(i));
        return out;
    }
    double childX(std::size_t i) { return screens[i]->view()->frame().x(); }
    // The finger runs at y 300, clear of the 38-point strip. The two seconds afterwards let the
    // paging come to rest, so callers check the settled state and not a point on the way.
    void swipe(double fromX, double toX) {
        driver->drag({fromX, 300}, {toX, 300}, 0.2, 10);
        host->advance(2);
    }
    // 260 points is well over half of the 320-point page, so the swipe ends on the neighbour;
    // swipeRight travels as far the other way.
    void swipeLeft() { swipe(300, 40); }
    void swipeRight() { swipe(20, 280); }
    // Gives -1 when no button is selected, and the later one if two were. expectAt compares the
    // tag with a child index, so it also requires that the strip's tags count from 0 in child
    // order.
    long selectedButton() {
        long selected = -1;
        for (const auto& button : pager->topBar()->buttons())
            if (button->isSelected()) selected = button->tag();
        return selected;
    }
    // Checks the selection, the strip, the offset and the attached views together, because a page
    // change has to move all four. The offset is passed separately since it is not index times
    // width: with five children, child 3 rests at 320, not 960. The list of views is exact, so a
    // neighbour left behind fails.
    void expectAt(long index, double offsetX, std::vector<long> views) {
        EXPECT_EQ(pager->currentSelect(), index);
        EXPECT_EQ(selectedButton(), index);
        EXPECT_DOUBLE_EQ(scroller().contentOffset().x, offsetX);
        EXPECT_EQ(shown(), views);
    }

    std::vector<std::shared_ptr<LoggingScreen>> screens;
    std::shared_ptr<QVSScrollViewController> pager;
};

// All three children belong to the container from the start, yet only child 0 has its view in the
// scroller; the others are put in when a swipe or a tap needs them.
TEST_F(QVSScrollViewControllerTest, BuildsStripAndPagerWithOnlyTheFirstChildShown) {
    build(3);
    EXPECT_EQ(pager->topBar()->frame(), (Rect{0, 0, kW, 38}));
    EXPECT_EQ(pager->topBar()->buttons().size(), 3u);
    EXPECT_EQ(scroller().frame(), (Rect{0, 0, kW, kH}));
    EXPECT_EQ(scroller().contentSize(), (Size{3 * kW, kH}));
    EXPECT_TRUE(scroller().isPagingEnabled());
    EXPECT_FALSE(scroller().bounces());
    EXPECT_EQ(screens[0]->view()->frame(), (Rect{0, 38, kW, kH})) << "below the strip, as high as the container";
    EXPECT_EQ(pager->childViewControllers().size(), 3u);
    expectAt(0, 0, {0});
    EXPECT_EQ(pager->view()->subviews().back(), pager->topBar()) << "the strip lies above the pager";
}

// The first child has page 0, the last one the final page, and all those between share page 1.
// Five children therefore need 960 points of content, not 1600, and map to 0, 1, 1, 1, 2.
TEST_F(QVSScrollViewControllerTest, ContentIsAtMostThreePagesAndPagesFollowPosition) {
    struct Case {
        std::size_t n;
        double width;
        std::vector<long> pages;
    };
    for (const Case& c : std::vector<Case>{{1, kW, {0}}, {2, 2 * kW, {0, 1}}, {3, 3 * kW, {0, 1, 2}},
                                           {5, 3 * kW, {0, 1, 1, 1, 2}}}) {
        SCOPED_TRACE(c.n);
        // Without this the screens of the previous case would stay in front and shift the indexes
        // of the new ones.
        screens.clear();
        build(c.n);
        EXPECT_DOUBLE_EQ(scroller().contentSize().width, c.width);
        for (std::size_t i = 0; i < c.n; ++i) EXPECT_EQ(pager->pageOf(static_cast<long>(i)), c.pages[i]);
    }
}

TEST_F(QVSScrollViewControllerTest, SwipeRevealsTheNeighbourDuringTheDragAndSettlesOnIt) {
    build(3);
    // The gesture is sent by hand instead of through swipe(), so that the state can be read while
    // the finger is still down.
    driver->touchDown({300, 300});
    // Eight moves bring the finger to x 150, about half a page, with the touch still held.
    for (double x = 290; x >= 150; x -= 20) driver->touchMove({x, 300});
    EXPECT_EQ(shown(), (std::vector<long>{0, 1})) << "the neighbour is added when the swipe starts";
    EXPECT_DOUBLE_EQ(childX(1), kW);
    EXPECT_FALSE(scroller().isUserInteractionEnabled()) << "no second swipe while one runs";
    driver->touchMove({40, 300});
    driver->touchUp({40, 300});
    host->advance(2);
    expectAt(1, kW, {1});
    EXPECT_TRUE(scroller().isUserInteractionEnabled());

    swipeLeft();
    expectAt(2, 2 * kW, {2});
    EXPECT_DOUBLE_EQ(childX(2), 2 * kW);

    // Back from the last child: the middle child comes in on page 1.
    driver->touchDown({20, 300});
    // Seven moves to x 160 leave the page between offsets 640 and 320, with both children
    // attached.
    for (double x = 40; x <= 160; x += 20) driver->touchMove({x, 300});
    EXPECT_EQ(shown(), (std::vector<long>{1, 2}));
    EXPECT_DOUBLE_EQ(childX(1), kW);
    driver->touchMove({280, 300});
    driver->touchUp({280, 300});
    host->advance(2);
    expectAt(1, kW, {1});

    swipeRight();
    expectAt(0, 0, {0});
}

// With three pages for five children, two middle children cannot rest side by side. After a swipe
// from child 1 to child 2 the scroller goes back to offset 320 with child 2 there, which leaves
// room on both sides for the next swipe.
TEST_F(QVSScrollViewControllerTest, MiddleChildrenAreRecentredOnTheMiddlePage) {
    build(5);
    swipeLeft();
    expectAt(1, kW, {1});
    swipeLeft();
    expectAt(2, kW, {2});  // the next middle child moved to page 1, the offset reset
    EXPECT_DOUBLE_EQ(childX(2), kW);
    swipeLeft();
    expectAt(3, kW, {3});
    swipeLeft();
    expectAt(4, 2 * kW, {4});  // the last child already lies on page 2
    // Child 3 comes in on page 1 next to the last child on page 2, so this step goes from offset
    // 640 to 320.
    swipeRight();
    expectAt(3, kW, {3});
    swipeRight();
    expectAt(2, kW, {2});
    EXPECT_DOUBLE_EQ(childX(2), kW);
    swipeRight();
    swipeRight();
    expectAt(0, 0, {0});
}

// Going from child 0 to child 2 must not leave child 1 attached, and the way back to child 0 must
// not either.
TEST_F(QVSScrollViewControllerTest, StripTapJumpsStraightToTheChildsPage) {
    build(3);
    ASSERT_TRUE(driver->tap(*pager->topBar()->buttons()[2]));
    host->advance(1);
    expectAt(2, 2 * kW, {2});
    ASSERT_TRUE(driver->tap(*pager->topBar()->buttons()[0]));
    host->advance(1);
    expectAt(0, 0, {0});
    // A swipe right after a tap still reveals the neighbour: no callback was left to swallow.
    ASSERT_TRUE(driver->tap(*pager->topBar()->buttons()[1]));
    host->advance(1);
    expectAt(1, kW, {1});
    swipeLeft();
    expectAt(2, 2 * kW, {2});
}

// With two children the last one lies on page 1, so a tap and a swipe have to end at the same
// offset of 320, not at 640.
TEST_F(QVSScrollViewControllerTest, TwoChildrenLieOneScreenApartByTapOrSwipe) {
    build(2);
    swipeLeft();
    expectAt(1, kW, {1});
    EXPECT_DOUBLE_EQ(childX(1), kW);
    swipeRight();
    expectAt(0, 0, {0});

    ASSERT_TRUE(driver->tap(*pager->topBar()->buttons()[1]));
    host->advance(1);
    expectAt(1, kW, {1});
    EXPECT_DOUBLE_EQ(childX(1), kW);
    swipeRight();
    expectAt(0, 0, {0});
}

TEST_F(QVSScrollViewControllerTest, SwipeThatEndsWhereItStartedChangesNothing) {
    build(3);
    // 30 points is far below half a page, so the scroller returns to its page although the drag
    // has already revealed a neighbour.
    swipe(200, 170);
    expectAt(0, 0, {0});  // the revealed neighbour goes again

    swipeLeft();
    // The same small drag to the right from the middle child reveals child 0, which has to be gone
    // again at rest.
    swipe(200, 230);
    expectAt(1, kW, {1});

    // The last of two children keeps the revealed first child until the next change.
    screens.clear();
    build(2);
    swipeLeft();
    swipe(200, 230);
    expectAt(1, kW, {0, 1});
}

// Without paging the scroller has no delegate and the tapped child is placed at x 0, not on page
// 2. A swipe afterwards moves neither the offset nor the selection.
TEST_F(QVSScrollViewControllerTest, WithoutPagingTabsSwapTheChildInPlace) {
    build(3, false);
    EXPECT_EQ(scroller().delegate(), nullptr);
    ASSERT_TRUE(driver->tap(*pager->topBar()->buttons()[2]));
    host->advance(1);
    EXPECT_EQ(shown(), (std::vector<long>{2}));
    EXPECT_DOUBLE_EQ(childX(2), 0);
    swipeLeft();
    EXPECT_EQ(pager->currentSelect(), 2);
    EXPECT_DOUBLE_EQ(scroller().contentOffset().x, 0);
}

TEST_F(QVSScrollViewControllerTest, ReturningToTheForegroundLaysOutTheSelectionAgain) {
    build(4);
    swipeLeft();
    swipeLeft();
    expectAt(2, kW, {2});
    // The selected view is given a wrong frame and then detached, so the checks below pass only if
    // the notification lays the child out anew.
    screens[2]->view()->setFrame({5, 5, 10, 10});
    screens[2]->view()->removeFromSuperview();
    // The checks follow without advancing the clock, so the layout has to be done by the time post
    // returns. Child 2 of four is a middle child and returns to x 320.
    NotificationCenter::defaultCenter().post(kApplicationWillEnterForegroundNotification);
    expectAt(2, kW, {2});
    EXPECT_EQ(screens[2]->view()->frame(), (Rect{kW, 38, kW, kH}));
}

}  // namespace
}  // namespace qvs::test
