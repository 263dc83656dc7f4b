// The diary list in its five modes against the fixture server: each mode's paths page by page,
// the diary tab's cached list before the server's, the item filter's pop-over changing title
// and list (every page of a filtered list asking for the same item, stale replies dropped),
// what rows and cards open, the like batch and the login gate of "记录新手术".

#include <gtest/gtest.h>

#include <filesystem>

#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/basicUI/QVSNodataView.h"
#include "UI/basicUI/QVSTopButtonView.h"
#include "UI/basicUI/QVSWebViewController.h"
#include "UI/diary/QVSLiveDetailViewController.h"
#include "UI/diary/QVSLiveViewController.h"
#include "basicframework/QVSDBFramework/QVSJsonListCache.h"
#include "basicframework/QVSDBFramework/QVSSandbox.h"
#include "business/diary/QVSLiveBean.h"
#include "business/reference/QVSProjectItemBean.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/panels/AlertView.h"
#include "platform/ui/view/Window.h"
#include "tests/UI/diary/DiaryListTestSupport.h"
#include "tests/support/ApiIdle.h"
#include "tests/support/RunLoopPump.h"

namespace qvs::test {
namespace {

// Looks at the direct subviews only and returns the first button with the tag, or null. Callers
// therefore pass the very view that holds the buttons, such as the filter's panel.
Button* liveListButtonTagged(View& root, long tag) {
    for (const auto& sub : root.subviews()) {
        if (auto* button = dynamic_cast<Button*>(sub.get()); button && button->tag() == tag) return button;
    }
    return nullptr;
}

// Adds to the shared diary list fixture the steps these tests repeat: opening a mode, loading
// further pages, going back to a screen, and working the filter.
class QVSLiveViewControllerTest : public DiaryListTest {
protected:
    // Type, ids and title are set before the list is shown, so its first request already uses
    // them.
    std::shared_ptr<QVSLiveViewController> openMode(long mode, long id = 0) {
        auto list = std::make_shared<QVSLiveViewController>();
        list->setLiveControllerType(mode);
        // An id of 0 is left unset, which stands for the user's own diaries: the path then has 0
        // in the user's place.
        if (mode == QVSLiveViewController::UserDiaries && id) list->setUserid(id);
        // Relies on the order of the mode values: both item modes must stay at the end, from
        // ItemDiaries on.
        if (mode >= QVSLiveViewController::ItemDiaries) list->setItemid(id);
        // This mode takes its title from whoever opens it, whereas the single-item list has a
        // fixed one.
        if (mode == QVSLiveViewController::TopItemDiaries) list->setNaviTitle("眼部");
        show(list);
        return list;
    }
    // The diary tab as the tab container asks it: refreshed after it shows.
    std::shared_ptr<QVSLiveViewController> openTab() {
        auto tab = openMode(QVSLiveViewController::AllDiaries);
        // This mode asks the server for nothing on being shown, so without the refresh no page
        // would ever load.
        tab->refreshTable(true);
        return tab;
    }
    // Flicks until the wanted number of diaries is there, eight times at most. It does not fail by
    // itself when the rows do not come, so callers check the count afterwards.
    void loadAll(QVSLiveViewController& list, long rows) {
        for (int i = 0; i < 8 && list.rowCount() < rows; ++i) {
            flickUp();
            pumpUntil([&] { return !list.isLoadingMore(); }, kHangGuardSeconds);
        }
        host->advance(1);
    }
    // Goes back one screen at a time and settles after each, stopping at the root if the wanted
    // screen is not on the stack.
    void popTo(const std::shared_ptr<ViewController>& screen) {
        while (nav->topViewController() != screen && nav->viewControllers().size() > 1) {
            nav->popViewControllerAnimated(false);
            host->settle();
        }
    }
    // Opens the filter and waits slightly longer than the panel's animation, so that its buttons
    // are in place for the next tap. An ASSERT in here ends this helper and not the test that
    // called it.
    void openFilter(QVSLiveViewController& tab) {
        ASSERT_TRUE(driver->tap(*tab.choiceButton()));
        host->advance(QVSLiveViewController::kPanelDuration + 0.1);
        ASSERT_TRUE(tab.isShowSelect());
    }
    // The index is the button's tag: the position in selectItems(), or kAllIndex for "查看全部". It
    // opens the panel itself, so the panel must be closed beforehand, and it returns once the
    // closing animation is over.
    void choose(QVSLiveViewController& tab, long index) {
        openFilter(tab);
        Button* button = liveListButtonTagged(*tab.selectView()->panel(), index);
        ASSERT_TRUE(button) << index;
        ASSERT_TRUE(driver->tap(*button));
        host->advance(QVSLiveViewController::kPanelDuration + 0.1);
    }
};

// One mode with the id it is opened with, the title it shows and the paths of its first two pages.
struct ModeCase {
    long mode;
    long id;
    const char* title;  // nullptr: no bar
    const char* first;
    const char* second;
};

TEST_F(QVSLiveViewControllerTest, EachModeAsksItsOwnPathsPageByPage) {
    // UserDiaries appears twice, since the id decides between another user's list and one's own:
    // the title and the path both differ.
    const std::vector<ModeCase> cases = {
        {QVSLiveViewController::AllDiaries, 0, "变美记", "/api/beautify/list/1", "/api/beautify/list/2"},
        {QVSLiveViewController::LikedDiaries, 0, nullptr, "/api/my/likebeautify/1", "/api/my/likebeautify/2"},
        {QVSLiveViewController::UserDiaries, 9, "变美记", "/api/beautify/list/9/1", "/api/beautify/list/9/2"},
        {QVSLiveViewController::UserDiaries, 0, "我的变美记", "/api/beautify/list/0/1", "/api/beautify/list/0/2"},
        {QVSLiveViewController::ItemDiaries, 510002, "项目专页", "/api/beautify/listitem/510002/1",
         "/api/beautify/listitem/510002/2"},
        {QVSLiveViewController::TopItemDiaries, 293401, "眼部", "/api/beautify/listtopitem/293401/1",
         "/api/beautify/listtopitem/293401/2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // Forgets the requests of the mode before, so the path check below sees this mode's alone.
        server.clearRequests();
        // Five diaries with a next page, then two without one: seven in the end.
        server.on("GET", c.first, FixtureReply::json(diaryPage({1, 2, 3, 4, 5}, true)));
        server.on("GET", c.second, FixtureReply::json(diaryPage({6, 7}, false)));
        // The diary tab needs the extra refresh; the other modes load on being shown.
        auto list = c.mode == QVSLiveViewController::AllDiaries ? openTab() : openMode(c.mode, c.id);
        waitFor([&] { return list->rowCount() == 5; });
        // Both sides are reduced to yes or no: a mode with a title must have a bar that is really
        // in the view, and the liked list must have none.
        EXPECT_EQ(list->navigationBar != nullptr && list->navigationBar->superview() != nullptr, c.title != nullptr);
        if (c.title) {
            EXPECT_EQ(list->navigationBar->naviTitle(), c.title);
        }
        EXPECT_TRUE(list->table().tableHeaderView()) << "a gap above the first card";
        EXPECT_EQ(list->table().tableHeaderView()->frame().height(), 10);
        loadAll(*list, 7);
        EXPECT_EQ(list->rowCount(), 7);
        EXPECT_FALSE(list->morePages());
        EXPECT_EQ(pathsAsked(), (std::vector<std::string>{c.first, c.second}));
        // rowCount() counts diaries, while the table has one more row for the end: 7 + 1 = 8.
        EXPECT_EQ(list->table().numberOfRowsInSection(0), 8) << "ends with the end row";
        // Each mode starts from the root screen again, so no earlier list lies under the next one.
        nav->pop2RootViewControllerAnimated(false);
        host->settle();
    }
}

TEST_F(QVSLiveViewControllerTest, DiaryTabShowsTheCachedListFirstThenTheServersPage) {
    // No cache file: the tab stays empty, without the empty-list picture, until it refreshes.
    auto first = openMode(QVSLiveViewController::AllDiaries);
    // Gives the cache read time to finish and find nothing; checking at once would prove little.
    host->advance(1);
    EXPECT_EQ(first->rowCount(), 0);
    EXPECT_EQ(first->nodataView()->superview(), nullptr);
    EXPECT_EQ(server.requestCount(), 0u) << "the tab waits for its refresh";

    // This reply has a double use: it fills the tab now and is kept as the page the next start
    // shows.
    server.on("GET", "/api/beautify/list/1", FixtureReply::json(diaryPage({1, 2, 3}, true)));
    first->refreshTable(true);
    waitFor([&] { return first->rowCount() == 3; });
    nav->pop2RootViewControllerAnimated(false);
    host->settle();

    // The next start shows the kept page first (read off the main thread), with no next page
    // until the server answers.
    ReplyLatch firstPageOut;
    // The new page differs in length and ids from the kept one. As its reply is held, the three
    // rows seen before the release can come from the kept page alone.
    server.on("GET", "/api/beautify/list/1", FixtureReply::json(diaryPage({4, 5, 6, 7}, false)).heldBy(firstPageOut));
    auto again = openMode(QVSLiveViewController::AllDiaries);
    waitFor([&] { return again->rowCount() == 3; });
    // The kept reply did announce a next page, yet none is offered: loading on from old rows could
    // mix them with newer ones.
    EXPECT_FALSE(again->morePages());
    // Still 1 after the kept page, so the server's first page is the next one asked for; it
    // becomes 2 once that page has arrived.
    EXPECT_EQ(again->page(), 1);
    EXPECT_EQ(again->liveAt(0)->aid, 1);
    firstPageOut.release();
    again->refreshTable(true);
    waitFor([&] { return again->rowCount() == 4; });
    EXPECT_EQ(again->liveAt(0)->aid, 4);
    EXPECT_EQ(again->page(), 2);
    EXPECT_FALSE(again->isRefreshing());
}

// The kept page is read off the main thread: when it comes after the server's first page, the
// server's rows stay.
TEST_F(QVSLiveViewControllerTest, AKeptPageComingAfterTheServersFirstPageIsNotShownOverIt) {
    // First run: puts a page of three diaries into the cache file.
    server.on("GET", "/api/beautify/list/1", FixtureReply::json(diaryPage({1, 2, 3}, true)));
    auto first = openTab();
    waitFor([&] { return first->rowCount() == 3; });
    nav->pop2RootViewControllerAnimated(false);
    host->settle();

    // The server's page is kept too, before the held read reads the file: a kept page shown over
    // it has its rows but no next page.
    server.on("GET", "/api/beautify/list/1", FixtureReply::json(diaryPage({4, 5, 6, 7}, true)));
    // Declared outside the block, because the list must live on after the hold on the reads ends.
    std::shared_ptr<QVSLiveViewController> again;
    {
        // While this object lives, cache reads wait, which forces the order under test: the
        // server's page first, the kept page second.
        auto held = QVSJsonListCache::holdReads();
        again = openTab();
        waitFor([&] { return again->rowCount() == 4; });
    }
    // Completes the waiting read, and the time after it lets a late result reach the list before
    // the checks.
    QVSJsonListCache::finishReads();
    host->advance(1);
    EXPECT_EQ(again->rowCount(), 4);
    EXPECT_EQ(again->liveAt(0)->aid, 4);
    // The rows are equal either way, so this and the page number are the telling checks: a kept
    // page put over the list would leave no next page and page 1.
    EXPECT_TRUE(again->morePages());
    EXPECT_EQ(again->page(), 2);
}

TEST_F(QVSLiveViewControllerTest, FilterChangesTitleAndListAndEveryPageAsksForTheSameItem) {
    server.on("GET", "/api/beautify/list/1", FixtureReply::json(diaryPage({1, 2, 3, 4, 5}, true)));
    auto tab = openTab();
    waitFor([&] { return tab->rowCount() == 5; });
    // The second entry is used below, so a shorter filter list has to stop the test here.
    ASSERT_GE(tab->selectItems().size(), 2u);
    // The entry's own id goes into the path. It is a different number from its position in the
    // panel, and the second page must use it just as the first does.
    const long second = tab->selectItems()[1]->itemId;
    const std::string path = "/api/beautify/listtopitem/" + std::to_string(second) + "/";
    server.on("GET", path + "1", FixtureReply::json(diaryPage({11, 12, 13, 14, 15}, true)));
    server.on("GET", path + "2", FixtureReply::json(diaryPage({16}, false)));

    openFilter(*tab);
    EXPECT_EQ(tab->selectView()->superview(), tab->view()->window()) << "over the tab bar too";
    EXPECT_NEAR(tab->dimmingView()->alpha(), 0.4, 1e-9);
    EXPECT_EQ(tab->selectView()->frame().y(), tab->navigationBarHeight());
    // Tapped while signed out, where this button would normally bring up the login alert. With the
    // panel open, neither the alert nor the composer may appear.
    ASSERT_TRUE(driver->tap(*tab->sendButton()));
    host->advance(1);
    EXPECT_TRUE(opened.empty()) << "记录新手术 is inert while the panel is open";
    EXPECT_TRUE(AlertPanel::visiblePanels().empty());
    // Tag 1 is the second entry, because the tags count from 0.
    ASSERT_TRUE(driver->tap(*liveListButtonTagged(*tab->selectView()->panel(), 1)));
    host->advance(QVSLiveViewController::kPanelDuration + 0.1);
    EXPECT_FALSE(tab->isShowSelect());
    EXPECT_FALSE(tab->selectView());
    EXPECT_EQ(tab->choiceButton()->currentTitle(), tab->selectItems()[1]->itemName);
    // For the entry at position 1 this is 2, and 0 stands for all diaries. It is not the id that
    // goes into the path.
    EXPECT_EQ(tab->liveItemId(), 2);
    // The count alone would pass at once, because the unfiltered list has five rows too; the first
    // aid tells the two lists apart.
    waitFor([&] { return tab->rowCount() == 5 && tab->liveAt(0)->aid == 11; });
    loadAll(*tab, 6);
    EXPECT_EQ(tab->rowCount(), 6);
    auto paths = pathsAsked();
    // One request for the tab's first page and two for the filtered list.
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_EQ(paths[1], path + "1");
    EXPECT_EQ(paths[2], path + "2") << "the next page asks for the chosen entry's own item";

    // A tap outside the panel closes it and changes nothing; "查看全部" lists all diaries again.
    openFilter(*tab);
    driver->tap(Point{160, 520});  // under the panel, over the tab bar
    host->advance(QVSLiveViewController::kPanelDuration + 0.1);
    EXPECT_FALSE(tab->isShowSelect());
    // Still three: closing the panel without a choice does not reload the list.
    EXPECT_EQ(server.requestCount(), 3u);
    choose(*tab, QVSSelectItemView::kAllIndex);
    EXPECT_EQ(tab->choiceButton()->currentTitle(), "选项目");
    EXPECT_EQ(tab->liveItemId(), 0);
    // The list may be empty for a moment while it reloads, so the first row is checked before it
    // is read.
    waitFor([&] { return tab->liveAt(0) && tab->liveAt(0)->aid == 1; });
    EXPECT_EQ(pathsAsked().back(), "/api/beautify/list/1");
}

TEST_F(QVSLiveViewControllerTest, APanelStillOpeningWhenAPageCoversTheListStaysOffTheWindow) {
    server.on("GET", "/api/beautify/list/1", FixtureReply::json(diaryPage({1, 2, 3}, false)));
    auto tab = openTab();
    waitFor([&] { return tab->rowCount() == 3; });
    // Tapped directly and not through openFilter(), which would wait until the panel is fully
    // open.
    ASSERT_TRUE(driver->tap(*tab->choiceButton()));
    // Part of the way through the opening animation.
    host->advance(0.2);
    nav->pushViewController(screen("page"), false);  // a reply opens a page meanwhile
    // Lets the rest of the opening time pass, so that anything the animation would still do at its
    // end has happened before the checks.
    host->advance(QVSLiveViewController::kPanelDuration);
    EXPECT_FALSE(tab->isShowSelect());
    // Holds both when the panel is gone and when it exists but is in no view.
    EXPECT_FALSE(tab->selectView() && tab->selectView()->superview());
    EXPECT_FALSE(tab->dimmingView()->superview());
    // The panel and the dimming sit on the window and not in the list's view, so a leftover would
    // cover the pushed page as well.
    ASSERT_EQ(host->window()->subviews().size(), 1u) << "nothing over the page";
    EXPECT_EQ(host->window()->subviews()[0], nav->view());

    nav->popViewControllerAnimated(false);
    host->settle();
    // A cancelled opening must not leave the filter stuck.
    openFilter(*tab);
    EXPECT_EQ(tab->selectView()->superview(), tab->view()->window()) << "the filter opens again";
}

TEST_F(QVSLiveViewControllerTest, AReplyForAFilterNoLongerChosenIsDroppedAndTheListAskedAgain) {
    // The three replies have different lengths: two rows at first, one for the pull and three for
    // the item. The row count thus shows which of them is on screen.
    server.on("GET", "/api/beautify/list/1", FixtureReply::json(diaryPage({1, 2}, false)));
    auto tab = openTab();
    waitFor([&] { return tab->rowCount() == 2; });
    const long first = tab->selectItems()[0]->itemId;
    const std::string filtered = "/api/beautify/listtopitem/" + std::to_string(first) + "/1";
    ReplyLatch itemOut;
    // Held so that the rows can be checked between the pull's reply and the item's.
    server.on("GET", filtered, FixtureReply::json(diaryPage({21, 22, 23}, false)).heldBy(itemOut));
    // A pull whose reply is held; the filter changes while it runs.
    ReplyLatch pullOut;
    // Replaces the earlier reply for the same path: the first load has already used that one, and
    // the pull gets this one.
    server.on("GET", "/api/beautify/list/1", FixtureReply::json(diaryPage({31}, false)).heldBy(pullOut));
    tab->refreshTable(true);
    // The pull must be running before the filter changes, or there would be no outdated reply to
    // drop.
    host->settle();
    ASSERT_TRUE(tab->isRefreshing());
    choose(*tab, 0);
    EXPECT_EQ(tab->choiceButton()->currentTitle(), tab->selectItems()[0]->itemName);
    // The pull's reply comes after the choice: once the list asks for the item, it has been
    // handled, and dropped.
    pullOut.release();
    waitFor([&] { return !server.requestsTo(filtered).empty(); });
    // The item's reply is still held, so the pull's diary 31 would be visible here if it had been
    // accepted.
    for (long row = 0; row < tab->rowCount(); ++row) EXPECT_NE(tab->liveAt(row)->aid, 31) << "the pull's rows show";
    itemOut.release();
    waitFor([&] { return tab->rowCount() == 3; });
    // Waits until no request is left open, so a late reply cannot change the rows after the
    // checks.
    ASSERT_TRUE(pumpUntil(apiIdle));
    host->advance(1);
    EXPECT_EQ(tab->liveAt(0)->aid, 21) << "the rows are the chosen item's";
    auto paths = pathsAsked();
    EXPECT_EQ(paths.back(), filtered);
    for (long row = 0; row < tab->rowCount(); ++row) EXPECT_NE(tab->liveAt(row)->aid, 31);
}

TEST_F(QVSLiveViewControllerTest, RowsOpenTheSeriesPageOrInLikedModeTheRecordPage) {
    server.on("GET", "/api/beautify/list/1", FixtureReply::json(diaryPage({5, 6}, false)));
    auto tab = openTab();
    waitFor([&] { return tab->rowCount() == 2; });
    // Called directly, as the table would on a tap. Row 1 is diary 6, whose series is 106 in the
    // fixture's numbering.
    tab->didSelectRowAtIndexPath(tab->table(), {0, 1});
    tab->didSelectRowAtIndexPath(tab->table(), {0, 2});  // the end row
    host->advance(1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].name, "serie");
    EXPECT_EQ(opened[0].head->gid, 106);
    EXPECT_EQ(opened[0].head->title, "双眼皮第3天");
    EXPECT_EQ(opened[0].head->bodypostion, 293401);
    // The series page gets the tapped diary as its first record and can show it before its own
    // requests are answered.
    ASSERT_EQ(opened[0].records.size(), 1u);
    EXPECT_EQ(opened[0].records[0]->aid, 6);
    EXPECT_EQ(opened[0].records[0]->opertion_time, 1457366400);
    EXPECT_EQ(opened[0].records[0]->summery, "第3天，消肿了");
    ASSERT_TRUE(opened[0].items);
    EXPECT_EQ(opened[0].items->size(), 2u);
    nav->pop2RootViewControllerAnimated(false);
    host->settle();

    server.on("GET", "/api/my/likebeautify/1", FixtureReply::json(diaryPage({7}, false)));
    auto liked = openMode(QVSLiveViewController::LikedDiaries);
    waitFor([&] { return liked->rowCount() == 1; });
    // The liked list's table leaves 66 + 38 = 104 of the view's height free.
    EXPECT_EQ(liked->table().frame().height(), liked->view()->bounds().height() - 66 - 38);
    liked->didSelectRowAtIndexPath(liked->table(), {0, 0});
    host->advance(1);
    // Still one: in this mode the row pushes the record page itself, without going through the
    // opener that opened the series page.
    EXPECT_EQ(opened.size(), 1u);
    auto* record = dynamic_cast<QVSLiveDetailViewController*>(nav->topViewController().get());
    ASSERT_TRUE(record);
    // The record page receives no more than the two ids, 7 and 107, and has to load the rest.
    EXPECT_EQ(record->detailType, QVSLiveDetailViewController::RecordIdOnly);
    EXPECT_EQ(record->skipaid, 7);
    EXPECT_EQ(record->skipgid, 107);
}

TEST_F(QVSLiveViewControllerTest, CardCallbacksOpenLinksItemListsAndCollectLikes) {
    server.on("GET", "/api/beautify/list/9/1", FixtureReply::json(diaryPage({5, 6}, false)));
    auto list = openMode(QVSLiveViewController::UserDiaries, 9);
    waitFor([&] { return list->rowCount() == 2; });
    host->settle();
    // Row 1 is diary 6, the one the callbacks below must report.
    auto* cell = dynamic_cast<QVSLiveCell*>(list->table().cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(cell);

    // The like is noted under the diary's id as text, with 1 for liked.
    list->QVSLiveCellLike(*cell, true);
    EXPECT_EQ(list->likeOperateDic().at("6"), 1);
    list->QVSLiveCellButtonOnClick(*cell, 0);
    EXPECT_TRUE(opened.empty()) << "the like counter opens nothing";
    // Of this call and the two after it, two reach an opener, and the first of those must carry
    // the tapped diary.
    list->QVSLiveCellButtonOnClick(*cell, 1);
    list->QVSLiveCellClick(*cell, -1, std::nullopt);
    list->QVSLiveCellClick(*cell, 5, std::string("'userid:3'"));
    host->advance(1);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].records[0]->aid, 6);
    popTo(list);
    host->settle();

    // A web address is opened in the web page screen, which is pushed on the stack and not
    // recorded in the openers.
    list->QVSLiveCellClick(*cell, 0, std::string("http://example.com/a"));
    host->advance(1);
    auto* web = dynamic_cast<QVSWebViewController*>(nav->topViewController().get());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->urlString, "http://example.com/a");
    popTo(list);
    host->settle();

    // Registered before the tap, since the new list asks for its first page as soon as it shows.
    server.on("GET", "/api/beautify/listtopitem/293401/1", FixtureReply::json(diaryPage({8}, false)));
    list->QVSLiveCellTopItemClick(*cell);
    host->advance(1);
    auto* items = dynamic_cast<QVSLiveViewController*>(nav->topViewController().get());
    ASSERT_TRUE(items);
    EXPECT_EQ(items->liveControllerType, QVSLiveViewController::TopItemDiaries);
    EXPECT_EQ(items->itemid, 293401);
    // The title comes from the card's top item, handed over along with its id.
    EXPECT_EQ(items->navigationBar->naviTitle(), "眼部");
    waitFor([&] { return items->rowCount() == 1; });

    list->QVSLiveCellUserHeaderClick(*cell);
    host->advance(1);
    EXPECT_EQ(opened.back().name, "person");
}

TEST_F(QVSLiveViewControllerTest, FloatingButtonsAndNewDiaryGate) {
    // Five diaries make the list long enough to be scrolled by the offsets used below.
    server.on("GET", "/api/beautify/listitem/4/1", FixtureReply::json(diaryPage({1, 2, 3, 4, 5}, false)));
    auto list = openMode(QVSLiveViewController::ItemDiaries, 4);
    waitFor([&] { return list->rowCount() == 5; });
    list->table().setContentOffset({0, 300});
    list->buttonClick(0);
    host->advance(1);
    EXPECT_EQ(list->table().contentOffset().y, 0) << "to the very top, not under a bar";
    list->table().setContentOffset({0, 200});
    // The offset is set away from the top first, so a button value wrongly treated as "to the top"
    // would be noticed.
    list->buttonClick(7);
    host->advance(1);
    EXPECT_EQ(list->table().contentOffset().y, 200) << "other values do nothing";
    ASSERT_TRUE(list->floatingButtons());
    const Rect buttons = list->floatingButtons()->frame();
    // The buttons keep their distance from the table's right and bottom edges: 56 and 119 to their
    // own left and top.
    EXPECT_EQ(buttons.x(), list->table().frame().width() - 56);
    EXPECT_EQ(buttons.y(), list->table().frame().height() - 119);
    EXPECT_EQ(list->floatingButtons()->delegate, list.get());
    nav->pop2RootViewControllerAnimated(false);
    host->settle();

    // Opened without a refresh: the button under test needs no rows.
    auto tab = openMode(QVSLiveViewController::AllDiaries);
    host->advance(1);
    ASSERT_TRUE(driver->tap(*tab->sendButton()));
    host->advance(1);
    auto panels = AlertPanel::visiblePanels();
    // Stops the test unless exactly one panel shows, since the next line reads the first.
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(dynamic_cast<AlertView&>(*panels[0]).message(), "登录后，才能发记录哦^_^");
    // The alert has to go before the button can be tapped again, this time signed in.
    panels[0]->dismissWithClickedButtonIndex(0, false);
    signIn();
    ASSERT_TRUE(driver->tap(*tab->sendButton()));
    host->advance(1);
    EXPECT_EQ(topName(), "composer");
}

}  // namespace
}  // namespace qvs::test
