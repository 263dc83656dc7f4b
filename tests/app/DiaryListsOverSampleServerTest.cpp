// The diary lists over an in-process sample server: the diary tab pages through all diaries and,
// filtered by a top-level item, lists only that item's diaries on every page; the item lists
// and a user's list ask their own paths; signed in, the liked list and "我的变美记" show hers.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "UI/basicUI/QVSNodataView.h"
#include "UI/diary/QVSLiveViewController.h"
#include "UI/diary/QVSMineLiveViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/StringExtension.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "business/diary/QVSLiveBean.h"
#include "business/reference/QVSProjectItemBean.h"
#include "business/user/QVSMyLikeHandler.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/InputDriver.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/view/View.h"
#include "tests/app/SampleServerScreenTest.h"
#include "tests/platform/ui/UiTestEnvironment.h"
#include "tests/support/TempSandbox.h"
#include "tools/sample-server/SampleDataGenerator.h"
#include "tools/sample-server/SampleServer.h"

namespace qvs::test {
namespace {

// These tests drive diary list controllers on a headless host against the sample server, moving
// the clock on until replies have become rows. Each test puts a controller on the navigation
// stack, waits for rows and then checks every loaded row through liveAt. Expected ids are not
// fixed numbers: they come from a diary or filter item loaded earlier in the same test, or from
// the signed-in user. A list's type and id are therefore set before it is shown, and rows are read
// only after a wait.
class DiaryListsOverSampleServerTest : public SampleServerScreenTest {
protected:
    DiaryListsOverSampleServerTest() : SampleServerScreenTest("diarylists") {}

    // The clock runs in small steps (a refresh asks once its header has opened) with the
    // server's replies awaited between them.
    bool waitFor(const std::function<bool()>& done) { return waitForServer(*host, done, 0.1, 1); }
    // Hands back the same pointer so creation and showing fit on one line. Lists set up by type
    // and id are shown without a refreshTable call, so their setters must come first.
    template <class List>
    std::shared_ptr<List> show(std::shared_ptr<List> list) {
        nav->pushViewController(list, false);
        host->settle();
        return list;
    }
    // Flicks until the list has more than `rows` rows or ends.
    void loadPast(QVSDiaryPagedListController& list, long rows) {
        // At most 30 flicks, so a list that never grows cannot hang the test. A page still loading
        // keeps the loop going even when no further page is promised.
        for (int i = 0; i < 30 && list.rowCount() <= rows && (list.morePages() || list.isLoadingMore()); ++i) {
            // Starting from the very end, the upward drag pulls past the last row instead of
            // merely scrolling through the rows.
            list.table().setContentOffset(list.table().maximumContentOffset());
            host->advance(0.1);
            driver->drag({160, 420}, {160, 120}, 0.15, 6);
            // The row count is judged again only once the page has arrived. A wait that runs out
            // is not a failure here; the next flick tries again.
            waitFor([&] { return !list.isLoadingMore(); });
        }
    }
    // Her user id; 0 when the sign-in failed.
    long signIn() { return signInSampleUser(); }
};

TEST_F(DiaryListsOverSampleServerTest, DiaryTabPagesAndItsFilterKeepsToOneItemOnEveryPage) {
    auto tab = show(std::make_shared<QVSLiveViewController>());
    tab->refreshTable(true);
    ASSERT_TRUE(waitFor([&] { return tab->rowCount() > 0; }));
    const long firstPage = tab->rowCount();
    loadPast(*tab, firstPage);
    EXPECT_GT(tab->rowCount(), firstPage) << "a second page of all diaries";
    std::set<long> aids;
    // A missing aid counts as 0, so two diaries without one also fail the check: 20 rows with one
    // repeated aid leave a set of 19.
    for (long row = 0; row < tab->rowCount(); ++row) aids.insert(tab->liveAt(row)->aid.value_or(0));
    EXPECT_EQ(static_cast<long>(aids.size()), tab->rowCount()) << "no diary twice";

    // The item with the most diaries among the first rows, chosen through the pop-over.
    ASSERT_FALSE(tab->selectItems().empty());
    // Ends as the first filter item, in pop-over order, that a loaded row carries. With items 5,
    // 8, 9 and rows of 9 and 8, it is index 1. It stays -1 when nothing matches.
    long chosen = -1;
    for (std::size_t i = 0; i < tab->selectItems().size() && chosen < 0; ++i)
        for (long row = 0; row < tab->rowCount(); ++row)
            if (tab->liveAt(row)->bodypostion == tab->selectItems()[i]->itemId) chosen = static_cast<long>(i);
    ASSERT_GE(chosen, 0);
    const long itemId = tab->selectItems()[static_cast<std::size_t>(chosen)]->itemId;
    tab->choiceClick();
    // Lets the panel's opening animation run out before a choice is made.
    host->advance(QVSLiveViewController::kPanelDuration + 0.1);
    // Takes the position in selectItems, not the item's id.
    tab->selectFinish(*tab->selectView(), chosen);
    // The unfiltered rows would satisfy a row count alone, so the first row's item is checked too.
    ASSERT_TRUE(waitFor([&] { return tab->rowCount() > 0 && tab->liveAt(0)->bodypostion == itemId; }));
    // Asks for one page beyond the filtered first one; an item with a single page ends the loop at
    // once.
    loadPast(*tab, tab->rowCount());
    for (long row = 0; row < tab->rowCount(); ++row)
        EXPECT_EQ(tab->liveAt(row)->bodypostion, itemId) << "row " << row;
}

TEST_F(DiaryListsOverSampleServerTest, ItemAndUserListsShowTheirOwnDiaries) {
    auto all = show(std::make_shared<QVSLiveViewController>());
    all->refreshTable(true);
    ASSERT_TRUE(waitFor([&] { return all->rowCount() > 0; }));
    auto sample = all->liveAt(0);
    // The lists below are built from this diary's user and items, so both must exist before they
    // are dereferenced.
    ASSERT_TRUE(sample->userInfo && sample->userInfo->userid);
    ASSERT_TRUE(sample->items && !sample->items->empty());

    auto top = std::make_shared<QVSLiveViewController>();
    top->setLiveControllerType(QVSLiveViewController::TopItemDiaries);
    top->setItemid(sample->bodypostion);
    top->setNaviTitle(sample->topItemName.value_or(""));
    show(top);
    ASSERT_TRUE(waitFor([&] { return top->rowCount() > 0; }));
    for (long row = 0; row < top->rowCount(); ++row) EXPECT_EQ(top->liveAt(row)->bodypostion, sample->bodypostion);

    auto item = std::make_shared<QVSLiveViewController>();
    item->setLiveControllerType(QVSLiveViewController::ItemDiaries);
    const long itemId = sample->items->front()->itemId;
    item->setItemid(itemId);
    show(item);
    ASSERT_TRUE(waitFor([&] { return item->rowCount() > 0; }));
    // A diary can hold several items, so the asked one may stand anywhere among them, not just
    // first.
    for (long row = 0; row < item->rowCount(); ++row) {
        bool has = false;
        for (const auto& it : *item->liveAt(row)->items) has = has || it->itemId == itemId;
        EXPECT_TRUE(has) << "row " << row;
    }

    auto user = std::make_shared<QVSLiveViewController>();
    user->setLiveControllerType(QVSLiveViewController::UserDiaries);
    user->setUserid(*sample->userInfo->userid);
    show(user);
    ASSERT_TRUE(waitFor([&] { return user->rowCount() > 0; }));
    for (long row = 0; row < user->rowCount(); ++row)
        EXPECT_EQ(user->liveAt(row)->userInfo->userid, sample->userInfo->userid);
}

TEST_F(DiaryListsOverSampleServerTest, SignedInSheSeesHerLikedDiariesAndHerOwn) {
    const long me = signIn();
    ASSERT_NE(me, 0);

    auto mine = show(std::make_shared<QVSMineLiveViewController>());
    // An empty list is a valid answer, so the end of the refresh also ends the wait.
    ASSERT_TRUE(waitFor([&] { return mine->rowCount() > 0 || !mine->isRefreshing(); }));
    for (long row = 0; row < mine->rowCount(); ++row) EXPECT_EQ(mine->liveAt(row)->userInfo->userid, me);
    // Comparing two booleans checks both directions: the no-data view is attached when there are
    // no rows and absent when there are some.
    EXPECT_EQ(mine->nodataView()->superview() != nullptr, mine->rowCount() == 0);

    auto liked = std::make_shared<QVSLiveViewController>();
    liked->setLiveControllerType(QVSLiveViewController::LikedDiaries);
    show(liked);
    ASSERT_TRUE(waitFor([&] { return liked->rowCount() > 0 || !liked->isRefreshing(); }));
    // Passes trivially with no rows; the no-data check after it covers that case.
    for (long row = 0; row < liked->rowCount(); ++row) EXPECT_GE(liked->liveAt(row)->like, 1);
    EXPECT_EQ(liked->nodataView()->superview() != nullptr, liked->rowCount() == 0);
}

}  // namespace
}  // namespace qvs::test
