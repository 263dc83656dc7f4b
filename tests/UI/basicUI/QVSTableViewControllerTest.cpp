// The list bases on the headless host and the manual clock, driven by drags through the real
// event path: pull-to-refresh, the load-more trigger, the floating buttons and the height cache.

#include <fstream>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/UI/ScreenTestFixture.h"
#include "tests/UI/basicUI/ListTestScreens.h"
#include "tests/support/TestData.h"
#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/view/Application.h"

namespace qvs::test {
namespace {

// It is also the table's top inset, so a list resting at its top has a content offset of -66, and
// further pulls go below that.
constexpr double kListBarHeight = 66;  // the own bar's height on system 7

template <class Screen>
class ListTest : public ScreenTest {
protected:
    // A test that needs switches set before the view is built makes the screen itself and passes
    // it in; the others get a fresh one.
    std::shared_ptr<Screen> show(std::shared_ptr<Screen> screen = std::make_shared<Screen>()) {
        host->setRootViewController(screen);
        host->settle();
        return screen;
    }
    // A finger pull downward by `finger` points from the upper part of the list, released.
    void pull(double finger) { driver->drag({160, 120}, {160, 120 + finger}, 0.3, 12); }
    // A finger push upward by `finger` points, released slowly (no fling).
    void push(double finger) { driver->drag({160, 500}, {160, 500 - finger}, 0.6, 12); }
    // The list brought to its far end without a pull past it.
    static void toEnd(TableView& table) { table.setContentOffset(table.maximumContentOffset()); }
};

using AutoFitListTest = ListTest<AutoFitTestList>;
using PlainListTest = ListTest<PlainTestList>;

// Follows one refresh through its phases: the inset opens for half a second, the first page is
// requested, the answer arrives, and the inset closes for half a second. The list counts as
// refreshing until the last phase has ended.
TEST_F(AutoFitListTest, APullPastSeventyRefreshesWithHalfSecondInsets) {
    auto list = show();
    ASSERT_DOUBLE_EQ(list->table().contentInset().top, kListBarHeight);
    // Past the top the list moves half as far as the finger, so 300 points pull it by up to 150,
    // well past 70.
    pull(300);
    EXPECT_TRUE(list->isRefreshing());
    EXPECT_TRUE(list->header().refreshingImageView().isAnimating());
    EXPECT_EQ(list->header().shownPullFrame(), -1);
    EXPECT_DOUBLE_EQ(list->table().contentInset().top, kListBarHeight + 70);
    // 0.45 s is just short of the opening time and the next 0.1 s goes past it, which pins the
    // request to the half-second mark.
    advance(0.45);
    EXPECT_EQ(list->newRequests, 0) << "the first page is asked for when the inset has opened";
    advance(0.1);
    EXPECT_EQ(list->newRequests, 1);

    list->answerFirstPage(20, true);
    // The inset has its final value as soon as the answer is in; isRefreshing stays true while the
    // change is still being animated.
    EXPECT_DOUBLE_EQ(list->table().contentInset().top, kListBarHeight);
    EXPECT_TRUE(list->isRefreshing()) << "still closing";
    list->refreshTable(false);
    // The drag uses 0.3 s of the closing half second. With 0.15 s more the list is still closing
    // at 0.45 s, and at 0.55 s it is done.
    pull(300);  // takes 0.3 s
    advance(0.15);
    EXPECT_TRUE(list->isRefreshing());
    advance(0.1);
    EXPECT_FALSE(list->isRefreshing());
    EXPECT_FALSE(list->header().refreshingImageView().isAnimating());
    EXPECT_TRUE(list->header().refreshingImageView().isHidden());
    // Time enough for a refused refresh to show up late if it had been queued instead of dropped.
    advance(1);
    EXPECT_EQ(list->newRequests, 1) << "refreshes asked while closing were refused";
    EXPECT_EQ(list->rows(), 20);
}

TEST_F(AutoFitListTest, AShortPullShowsFramesAndStartsNothing) {
    auto list = show();
    driver->touchDown({160, 120});
    for (int y = 130; y <= 220; y += 10) {
        driver->touchMove({160, double(y)});
        driver->advance(0.02);
    }
    // The resting offset is -66, so an offset of -100, for example, is a pull of 34 points.
    const double pulled = -kListBarHeight - list->table().contentOffset().y;
    ASSERT_GT(pulled, 15);
    ASSERT_LT(pulled, 70);
    EXPECT_GE(list->header().shownPullFrame(), 0);
    driver->touchUp({160, 220});
    advance(2);
    EXPECT_FALSE(list->isRefreshing());
    EXPECT_EQ(list->newRequests, 0);

    // Release exactly 70 points past the top: nothing; a little more: a refresh.
    TableView& table = list->table();
    // The delegate method is called directly with a set offset, since a drag would hardly stop
    // exactly on the limit. -136 is a pull of 70 and starts nothing; -136.5 is a pull of 70.5 and
    // does.
    table.setContentOffset({0, -kListBarHeight - 70});
    list->scrollViewDidEndDragging(table, true);
    EXPECT_FALSE(list->isRefreshing());
    table.setContentOffset({0, -kListBarHeight - 70.5});
    list->scrollViewDidEndDragging(table, true);
    EXPECT_TRUE(list->isRefreshing());
}

using RefreshHeaderFrames = UiTest;

// From v 56 upwards no frame is shown, which is -1. Below that the frames count down from 4 to 1
// in steps of about 11 points, and frame 0 comes when v drops below 0. A pull of 26 gives v 44 and
// frame 4; a pull of 70 gives v 0 and still frame 1.
TEST_F(RefreshHeaderFrames, FollowThePullDistance) {
    struct Case {
        double v;  // 70 minus the pull
        long frame;
    };
    for (const Case& c : {Case{60, -1}, Case{56, -1}, Case{55.9, 4}, Case{44, 4}, Case{43, 3}, Case{33, 3},
                          Case{32, 2}, Case{22, 2}, Case{21, 1}, Case{11, 1}, Case{10, 1}, Case{0, 1},
                          Case{-0.01, 0}, Case{-40, 0}}) {
        // A new header for each distance, so no frame can be left over from the case before.
        QVSTableViewRefreshHeader header({0, -70, 320, 70});
        header.setHeaderStateChange(c.v);
        EXPECT_EQ(header.shownPullFrame(), c.frame) << "v " << c.v;
    }
    QVSTableViewRefreshHeader header({0, -70, 320, 70});
    header.setHeaderRefreshing(true);
    // The same value of 10 gave frame 1 above; while refreshing it must be ignored.
    header.setHeaderStateChange(10);
    EXPECT_EQ(header.shownPullFrame(), -1) << "no pull frame while refreshing";
    header.setHeaderRefreshing(false);
    EXPECT_TRUE(header.refreshingImageView().isHidden());
}

// The words each pull frame carries, read from the pictures' drawing steps ("luna_1.png" → "松开刷新").
std::map<const Image*, std::string> pullFrameWords() {
    std::ifstream file(testDataDir() / "../../tools/picgen/pictures/lists.json");
    // Parsing without exceptions yields a value that is not an object when the file is absent or
    // malformed. The map then stays empty and the caller's assertion fails with a message.
    const auto pictures = nlohmann::json::parse(file, nullptr, false);
    // Keyed by the image's address, so the lookup works as long as Image::named gives the same
    // object that the header shows.
    std::map<const Image*, std::string> words;
    if (!pictures.is_object()) return words;
    for (const auto& picture : pictures["pictures"])
        for (const auto& step : picture["draw"])
            if (step.contains("text"))
                if (auto image = Image::named(picture["name"].get<std::string>()))
                    words[image.get()] = step["text"].get<std::string>();
    return words;
}

// Ties the words on the screen to what happens on release. The change has to fall between 70 and
// 70.5 for both, or the user would be told to let go and get nothing.
TEST_F(AutoFitListTest, APullShowsLetGoToRefreshExactlyWhereLettingGoRefreshes) {
    const auto words = pullFrameWords();
    ASSERT_FALSE(words.empty()) << "the pull frames' drawing steps";
    struct Depth {
        double pull;  // points past the top when the finger lifts
        const char* shown;
        bool refreshes;
    };
    for (const Depth& d : {Depth{40, "下拉刷新", false}, Depth{59.5, "下拉刷新", false}, Depth{60, "下拉刷新", false},
                           Depth{65, "下拉刷新", false}, Depth{69.5, "下拉刷新", false}, Depth{70, "下拉刷新", false},
                           Depth{70.5, "松开刷新", true}, Depth{71, "松开刷新", true}, Depth{90, "松开刷新", true}}) {
        // Each depth gets a new list, so newRequests starts from zero and no earlier refresh is
        // still closing.
        auto list = show();
        TableView& table = list->table();
        auto pulled = [&] { return -(table.contentOffset().y + table.contentInset().top); };
        // The finger goes down until the list follows, then as far again as the rest asks
        // (past the top the list moves half as far as the finger).
        double y = 120;
        driver->touchDown({160, y});
        // Creeping along in 2-point moves takes up whatever distance the finger travels before the
        // list starts to follow, so that distance need not be known.
        while (pulled() < 10) {
            y += 2;
            driver->touchMove({160, y});
            driver->advance(0.01);
        }
        // The rest is scaled from list points to finger points: at a pull of 10 with 70.5 wanted,
        // 60.5 / 0.5 = 121 more points.
        y += (d.pull - pulled()) / ScrollView::kRubberBandFactor;
        driver->touchMove({160, y});
        driver->advance(0.5);  // held still: no fling
        // The cases differ by as little as half a point, so the pull must be exact before its
        // result means anything.
        ASSERT_NEAR(pulled(), d.pull, 1e-9);
        const Image* frame = list->header().pullImageView().image().get();
        // Read before the finger lifts, because a refresh takes the pull frame away. An image
        // without known words gives an empty text and fails the comparison.
        const std::string shown = words.count(frame) ? words.at(frame) : "";
        driver->touchUp({160, y});
        advance(1);
        EXPECT_EQ(shown, d.shown) << "pulled " << d.pull;
        EXPECT_EQ(list->isRefreshing(), d.refreshes) << "pulled " << d.pull;
        EXPECT_EQ(shown == "松开刷新", list->newRequests == 1) << "pulled " << d.pull;
    }
}

// Both ways in are refused, the gesture and the direct call, and the inset stays at the bar's
// height.
TEST_F(PlainListTest, WithoutPullToRefreshNeitherPullNorCallRefreshes) {
    auto list = show();
    EXPECT_TRUE(list->header().isHidden());
    pull(300);
    list->refreshTable(true);
    advance(1);
    EXPECT_FALSE(list->isRefreshing());
    EXPECT_EQ(list->newRequests, 0);
    EXPECT_DOUBLE_EQ(list->table().contentInset().top, kListBarHeight);
}

TEST_F(PlainListTest, ARefreshWithoutAFirstPageClosesItsHeader) {
    auto screen = std::make_shared<PlainTestList>();
    // Switches on refreshing but leaves out the fetch, so no answer will ever come to close the
    // header; the list has to do that itself.
    screen->refreshOn = true;
    screen->implementsFetch = false;
    auto list = show(screen);
    list->refreshTable(true);
    // The call scrolls the list so that the whole header shows: -66 - 70 = -136.
    EXPECT_DOUBLE_EQ(list->table().contentOffset().y, -kListBarHeight - 70);
    // Covers the half second of opening and the half second of closing.
    advance(1.1);
    EXPECT_FALSE(list->isRefreshing());
    EXPECT_DOUBLE_EQ(list->table().contentInset().top, kListBarHeight);
    // And the inset never closes twice.
    list->resumeHeader();
    advance(1);
    EXPECT_DOUBLE_EQ(list->table().contentInset().top, kListBarHeight);
}

TEST_F(AutoFitListTest, NextPagesLoadPastTwentyPointsOnceEach) {
    auto list = show();
    list->refreshTable(false);
    // Waits for the header to open before the answer is given, and the wait after the answer lets
    // it close, so no refresh is running when the paging starts.
    advance(0.6);
    list->answerFirstPage(30, true);
    advance(0.6);
    // 30 rows of content and the load-more row.
    ASSERT_EQ(list->table().numberOfRowsInSection(0), 31);

    toEnd(list->table());
    EXPECT_EQ(list->moreRequests, 0) << "at the end is not past it";
    // Past the end the finger counts half as well, so 100 points pull the list by up to 50, beyond
    // the limit of 20.
    push(100);
    EXPECT_EQ(list->moreRequests, 1);
    EXPECT_TRUE(list->isLoadingMore());
    ASSERT_NE(list->moreCell(), nullptr);
    EXPECT_TRUE(list->moreCell()->isLoading);
    EXPECT_FALSE(list->moreCell()->loadingImageView().isHidden()) << "a next page exists: spinning frames";
    push(100);
    push(100);
    EXPECT_EQ(list->moreRequests, 1) << "one request per page";
    // Loading and refreshing exclude each other: a refresh now would replace the rows that the
    // pending page is to be added to.
    list->refreshTable(false);
    EXPECT_FALSE(list->isRefreshing()) << "no refresh while a page loads";

    list->setMoreCellType(QVSTableViewMoreCell::End);
    // The answer says that no page follows. 30 + 30 rows and the closing row make 61, and the next
    // push must not send a request.
    list->answerNextPage(30, false);
    EXPECT_FALSE(list->isLoadingMore());
    EXPECT_EQ(list->rows(), 60);
    EXPECT_EQ(list->table().numberOfRowsInSection(0), 61);
    EXPECT_EQ(list->page(), 3);

    toEnd(list->table());
    push(100);
    EXPECT_EQ(list->moreRequests, 1) << "no next page: the row closes at once";
    EXPECT_FALSE(list->isLoadingMore());
    // The row was drawn while a page was still expected. The reload with an immediate layout makes
    // its cell anew, so that it shows the end text.
    list->table().reloadData();
    list->table().layoutSubviews();
    ASSERT_NE(list->moreCell(), nullptr);
    EXPECT_FALSE(list->moreCell()->endView().isHidden()) << "the end text";
    EXPECT_TRUE(list->moreCell()->loadingImageView().isHidden());
}

TEST_F(PlainListTest, AListWithoutItsLoadMoreRowAsksForAPageOnlyOnce) {
    auto screen = std::make_shared<PlainTestList>();
    // The first page is laid out with needMore off, so the table has no load-more row even after
    // the switch is turned on.
    screen->needMore = false;
    auto list = show(screen);
    list->answerFirstPage(20, true);
    list->needMore = true;  // turned on between reloads: the row is not in the table
    toEnd(list->table());
    push(100);
    // The second push finds no cell that could say that a page is loading; the list must remember
    // it by itself.
    push(100);
    EXPECT_EQ(list->moreCell(), nullptr);
    EXPECT_EQ(list->moreRequests, 1);
    list->answerNextPage(10, true);
    // The loading state also has to end without a cell, or no further page could ever be asked
    // for.
    EXPECT_FALSE(list->isLoadingMore());
}

TEST_F(PlainListTest, ANoMoreListHasNoEndRowAndNeverAsks) {
    auto screen = std::make_shared<PlainTestList>();
    screen->needMore = false;
    auto list = show(screen);
    list->answerFirstPage(20, true);
    EXPECT_EQ(list->table().numberOfRowsInSection(0), 20);
    toEnd(list->table());
    push(100);
    EXPECT_EQ(list->moreRequests, 0);
}

// The button depends on the direction of the scroll as well as the position: hidden on the way
// down, shown on the way up while the top is not reached, and hidden again at the top.
TEST_F(AutoFitListTest, FloatingButtonShowsGoingUpAndScrollsToTheTop) {
    auto screen = std::make_shared<AutoFitTestList>();
    screen->setTopButtons(QVSTableViewController::TopButton);
    auto list = show(screen);
    list->answerFirstPage(40, true);
    ASSERT_NE(list->topButtons(), nullptr);
    EXPECT_EQ(list->topButtons()->frame(), (Rect{320 - 56, 568 - 119, 40, 40}));
    EXPECT_TRUE(list->topButtons()->isHidden());

    push(300);
    advance(2);
    EXPECT_TRUE(list->topButtons()->isHidden()) << "going down";
    // The finger moves down by 100 after a push of 300, so the list goes towards its top without
    // getting there.
    driver->drag({160, 200}, {160, 300}, 0.6, 12);
    EXPECT_FALSE(list->topButtons()->isHidden()) << "going up from below the top";

    ASSERT_TRUE(driver->tap(*list->topButtons()->topButton()));
    advance(1);
    EXPECT_DOUBLE_EQ(list->table().contentOffset().y, -kListBarHeight);
    EXPECT_TRUE(list->topButtons()->isHidden()) << "at the top";
}

// The cache holds at most 101 heights. With 150 rows measured, at least 49 are gone and have to be
// measured again on a reload.
TEST_F(AutoFitListTest, HeightsAreCachedUpToOneHundredAndOne) {
    auto list = show();
    list->answerFirstPage(150, false);
    EXPECT_EQ(list->measured, 150);
    EXPECT_EQ(list->heights(), 101u);
    long measuredBefore = list->measured;
    list->table().reloadData();
    // Only bounds are checked: measuring an evicted row stores it and may push out another, so the
    // exact count depends on the order of eviction.
    EXPECT_LT(list->measured - measuredBefore, 150) << "cached rows are not measured again";
    EXPECT_GE(list->measured - measuredBefore, 150 - 101) << "evicted rows are";
    EXPECT_EQ(list->heights(), 101u);

    NotificationCenter::defaultCenter().post(kApplicationDidReceiveMemoryWarningNotification);
    EXPECT_EQ(list->heights(), 0u);
    // The baseline is taken again, since the reload above has already measured some rows.
    measuredBefore = list->measured;
    list->table().reloadData();
    EXPECT_EQ(list->measured - measuredBefore, 150) << "after a memory warning every row is measured again";

    list->clearData();
    EXPECT_EQ(list->rows(), 0);
    EXPECT_EQ(list->heights(), 0u);

    // One row's content changed: only its height is measured again.
    list->answerFirstPage(10, false);
    ASSERT_EQ(list->heights(), 10u);
    // The key is one row's own, so nine of the ten heights survive and the reload measures a
    // single row.
    list->clearCacheForKey("3");
    EXPECT_EQ(list->heights(), 9u);
    measuredBefore = list->measured;
    list->table().reloadData();
    EXPECT_EQ(list->measured - measuredBefore, 1);
}

// The AutoFit list has its header on by default, whereas the plain list above needs refreshOn set
// first.
TEST_F(AutoFitListTest, APullStartsARefreshWithoutTheScreenAskingForIt) {
    auto list = show();
    EXPECT_FALSE(list->header().isHidden());
    pull(300);
    EXPECT_TRUE(list->isRefreshing());
}

}  // namespace
}  // namespace qvs::test
