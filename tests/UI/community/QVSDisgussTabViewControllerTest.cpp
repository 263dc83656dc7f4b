// The post list on its own: a user's posts and liked posts page by page with their bars and
// empty-list views, liked posts' further pages ending quietly, a page for an older refresh
// dropped, what rows open, the like batch and the floating buttons.

#include <gtest/gtest.h>

#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/basicUI/QVSNodataView.h"
#include "UI/basicUI/QVSTopButtonView.h"
#include "UI/basicUI/QVSWebViewController.h"
#include "UI/community/QVSDiscussCell.h"
#include "UI/community/QVSDisgussTabViewController.h"
#include "business/frame/QVSBasicBiz.h"
#include "business/user/QVSMyLikeHandler.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"
#include "tests/UI/community/CommunityListTestSupport.h"
#include "tests/support/ApiIdle.h"
#include "tests/support/RunLoopPump.h"

namespace qvs::test {
namespace {

// Drives a single post list through a fake server: openList configures and shows it, flicks or
// direct fetch calls ask for more, and the tests compare rows, requested paths and opened screens.
// Replies come asynchronously, so a test waits for a visible result before it checks, and where
// the order of replies matters it holds one back with a latch and releases it later.
class PostListTest : public CommunityListTest {
protected:
    // Type and user id are set before the list is shown, because the first request's path depends
    // on both. Without an id a user list asks for user 0 and is titled as one's own posts.
    std::shared_ptr<QVSDisgussTabViewController> openList(long type, std::optional<long> userid = std::nullopt) {
        auto list = std::make_shared<QVSDisgussTabViewController>();
        list->setType(type);
        if (userid) list->setUserid(*userid);
        show(list);
        return list;
    }
    // Tries at most eight flicks and gives up silently, so the caller has to check the row count
    // itself. With 5 rows shown and 7 wanted, one flick that brings the second page ends the loop.
    void loadAll(QVSDisgussTabViewController& list, long rows) {
        for (int i = 0; i < 8 && list.rowCount() < rows; ++i) {
            flickUp();
            pumpUntil([&] { return !list.isLoadingMore(); }, kHangGuardSeconds);
        }
        host->advance(1);
    }
};

struct PersonalListCase {
    long type;
    std::optional<long> userid;
    const char* title;  // nullptr: no bar
    const char* first;
    const char* second;
    long nodataKind;
};

TEST_F(PostListTest, UserAndLikedListsAskTheirPathsPageByPageAndKeepNoRefreshTime) {
    // The same type covers two cases: id 9 goes into the path and gives the plain title, no id
    // gives 0 and the title for one's own posts. The liked list has a path of its own and no bar.
    const std::vector<PersonalListCase> cases = {
        {QVSDisgussTabViewController::UserPosts, 9, "帖子", "/api/article/9/1", "/api/article/9/2", 7},
        {QVSDisgussTabViewController::UserPosts, std::nullopt, "我的帖子", "/api/article/0/1", "/api/article/0/2", 7},
        {QVSDisgussTabViewController::LikedPosts, std::nullopt, nullptr, "/api/my/likearticle/1",
         "/api/my/likearticle/2", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // Clearing the record per case lets the path check below compare against exactly two
        // requests.
        server.clearRequests();
        server.on("GET", c.first, FixtureReply::json(communityPage({1, 2, 3, 4, 5}, true)));
        server.on("GET", c.second, FixtureReply::json(communityPage({6, 7}, false)));
        auto list = openList(c.type, c.userid);
        waitFor([&] { return list->rowCount() == 5; });
        // The bar counts as absent both when it was never made and when it is not in the view
        // tree.
        const bool barShown = list->navigationBar && list->navigationBar->superview();
        EXPECT_EQ(barShown, c.title != nullptr);
        if (c.title) {
            EXPECT_EQ(list->navigationBar->naviTitle(), c.title);
        }
        EXPECT_EQ(list->table().tableHeaderView()->frame().height(), 10);
        EXPECT_EQ(list->postAt(0)->title, "帖子1");
        loadAll(*list, 7);
        EXPECT_EQ(list->rowCount(), 7);
        EXPECT_FALSE(list->morePages());
        // Comparing the whole sequence also proves that no page was asked twice and that nothing
        // was asked after the last one.
        EXPECT_EQ(pathsAsked(), (std::vector<std::string>{c.first, c.second}));
        // rowCount() counts posts only; the table adds one row for the end, so 7 posts make 8
        // rows.
        EXPECT_EQ(list->table().numberOfRowsInSection(0), 8) << "ends with the end row";
        EXPECT_EQ(list->nodataView()->superview(), nullptr);
        // These keys belong to the community lists; a time written from here would make one of
        // them look freshly refreshed.
        for (const char* key : {QVSDisgussTabViewController::kAllTimeKey, QVSDisgussTabViewController::kNewTimeKey,
                                QVSDisgussTabViewController::kGoodTimeKey})
            EXPECT_FALSE(storedTime(key)) << key;

        // An empty first page shows the list's own empty-list view.
        server.on("GET", c.first, FixtureReply::json(communityPage({}, false)));
        // A new list is opened for the empty reply, so the empty view is tested with no earlier
        // rows in that controller.
        nav->pop2RootViewControllerAnimated(false);
        host->settle();
        auto empty = openList(c.type, c.userid);
        // The view exists even while posts are shown, so being attached to the table is what marks
        // it as visible.
        waitFor([&] { return empty->nodataView()->superview() != nullptr; });
        EXPECT_EQ(empty->nodataView()->superview(), &empty->table());
        EXPECT_EQ(empty->nodataView()->label().text(), QVSNodataView::text(c.nodataKind));
        nav->pop2RootViewControllerAnimated(false);
        host->settle();
    }
}

TEST_F(PostListTest, LikedPostsFurtherPagesEndQuietly) {
    std::vector<std::string> toasts;
    watch(QVSServerErrorNotification, [&](const Notification& n) { toasts.push_back(n.object.dump()); });
    server.on("GET", "/api/my/likearticle/1", FixtureReply::json(communityPage({1, 2, 3, 4, 5}, true)));
    // The body is not JSON, so the second page fails to parse although a reply did arrive.
    server.on("GET", "/api/my/likearticle/2", FixtureReply::text("<html>busy</html>"));
    auto list = openList(QVSDisgussTabViewController::LikedPosts);
    waitFor([&] { return list->rowCount() == 5; });
    flickUp();
    // Both conditions are needed: isLoadingMore() is also false before the flick has started a
    // request.
    waitFor([&] { return asked("/api/my/likearticle/2") == 1 && !list->isLoadingMore(); });
    EXPECT_TRUE(toasts.empty()) << "no toast for a further page";
    EXPECT_EQ(list->rowCount(), 5);
}

TEST_F(PostListTest, APageForAnOlderRefreshIsDropped) {
    server.on("GET", "/api/article/9/1", FixtureReply::json(communityPage({1, 2, 3, 4, 5}, true)));
    auto list = openList(QVSDisgussTabViewController::UserPosts, 9);
    waitFor([&] { return list->rowCount() == 5; });

    // A next page is on its way when a refresh is asked; it comes once the refresh is shown.
    ReplyLatch nextPageOut;
    server.on("GET", "/api/article/9/2", FixtureReply::json(communityPage({6, 7}, true)).heldBy(nextPageOut));
    server.on("GET", "/api/article/9/1", FixtureReply::json(communityPage({11, 12}, true)));
    // The order matters: the next page is asked for the old list, and the refresh then makes that
    // request outdated.
    list->fetchMoreData();
    list->fetchNewData();
    // The latch may open only after the page request has reached the server and the refreshed two
    // rows are up; otherwise the late page would not really be late.
    waitFor([&] { return asked("/api/article/9/2") == 1 && list->rowCount() == 2; });
    nextPageOut.release();
    // Once no request is left and the clock has moved on, a wrongly accepted page would have been
    // added, giving 4 rows instead of 2.
    ASSERT_TRUE(pumpUntil(apiIdle));
    host->advance(1);
    ASSERT_EQ(list->rowCount(), 2) << "the old list's page is not appended";
    EXPECT_EQ(list->postAt(0)->aid, 11);
    // The dropped page must not move the page counter either, or the refreshed list would skip its
    // own second page.
    EXPECT_EQ(list->page(), 2);

    // Two refreshes: the first one's reply comes last and is dropped.
    ReplyLatch firstRefreshOut;
    int calls = 0;
    // The handler answers by call count: the first refresh gets post 21 behind the latch, later
    // ones get 31 to 33 at once.
    server.on("GET", "/api/article/9/1", [&calls, firstRefreshOut](const RecordedRequest&) {
        return ++calls == 1 ? FixtureReply::json(communityPage({21}, false)).heldBy(firstRefreshOut)
                            : FixtureReply::json(communityPage({31, 32, 33}, false));
    });
    list->fetchNewData();
    // The first refresh must reach the handler before the second is asked, so that it is surely
    // the one whose reply is held.
    ASSERT_TRUE(pumpUntil([&] { return calls == 1; }));
    list->fetchNewData();
    waitFor([&] { return list->rowCount() == 3; });
    firstRefreshOut.release();
    ASSERT_TRUE(pumpUntil(apiIdle));
    host->advance(1);
    // Had the late reply been taken, the list would show the single post 21.
    EXPECT_EQ(list->rowCount(), 3);
    EXPECT_EQ(list->postAt(0)->aid, 31);
}

TEST_F(PostListTest, RowsOpenThePostTheAuthorAndLinksAndLikesGoToTheBatch) {
    signIn();
    server.on("GET", "/api/article/9/1", FixtureReply::json(communityPage({1, 2}, false)));
    auto list = openList(QVSDisgussTabViewController::UserPosts, 9);
    waitFor([&] { return list->rowCount() == 2; });
    // Row 1 of section 0 is the second post, aid 2, which the later checks on the opened post and
    // the liked id rely on.
    auto* cell = dynamic_cast<QVSDiscussCell*>(list->table().cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(cell);

    ASSERT_TRUE(driver->tap(*cell));
    host->advance(1);
    ASSERT_EQ(openedPosts.size(), 1u);
    EXPECT_EQ(openedPosts[0]->aid, 2);
    EXPECT_EQ(topName(), "post");
    nav->popViewControllerAnimated(false);
    host->settle();

    // The delegate methods are called directly, without taps. Together with the row tap above, the
    // two buttons 1 and 2 and the tap without a link make four opened posts; the like adds none.
    list->QVSDiscussCellButtonClick(*cell, 1);
    list->QVSDiscussCellButtonClick(*cell, 2);
    list->QVSDiscussCellButtonClick(*cell, 0);
    list->QVSDiscussCellClick(*cell, -1, std::nullopt);
    list->QVSDiscussCellClick(*cell, 5, std::string("'userid:3'"));
    EXPECT_EQ(openedPosts.size(), 4u) << "comments, views and a summary tap open the post; a like does not";
    // The calls above have stacked several screens, so the stack is emptied and the same list
    // pushed again.
    nav->pop2RootViewControllerAnimated(false);
    host->settle();
    nav->pushViewController(list, false);
    host->settle();
    // The raw cell pointer is fetched anew, since the table may have replaced or reused the cell
    // while the list was away.
    cell = dynamic_cast<QVSDiscussCell*>(list->table().cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(cell);

    list->QVSDiscussCellClick(*cell, 0, std::string("http://example.com/a"));
    host->advance(1);
    auto* web = dynamic_cast<QVSWebViewController*>(nav->topViewController().get());
    ASSERT_TRUE(web);
    EXPECT_EQ(web->urlString, "http://example.com/a");
    nav->popViewControllerAnimated(false);
    host->settle();

    list->QVSDiscussCellUserHeaderClick(*cell);
    host->advance(1);
    // The header hands on the author's id, 72, and not the post's id, 2.
    EXPECT_EQ(openedPeople, std::vector<long>{72});
    nav->popViewControllerAnimated(false);
    host->settle();

    cell = dynamic_cast<QVSDiscussCell*>(list->table().cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(cell);
    ASSERT_EQ(nav->topViewController(), list);
    cell->QVSBottomButtonViewOnClickFromButtonType(0);
    EXPECT_TRUE(QVSMyLikeHandler::defaultHandler().isLike(2)) << "the liked ids hear of it at once";
    // The route is set only after the like: the tap updates the liked ids locally, and the request
    // is awaited after the list has been left.
    server.on("POST", "/api/like/article", FixtureReply::json(R"({"code":0})"));
    nav->pop2RootViewControllerAnimated(false);
    host->settle();
    ASSERT_TRUE(pumpUntil([&] { return asked("/api/like/article") == 1; }));
    // The record holds the list requests too, so those are skipped. The wait above guarantees that
    // at least one like request is found.
    for (std::size_t i = 0; i < server.requestCount(); ++i) {
        if (server.request(i).path != "/api/like/article") continue;
        const auto sent = server.request(i).body;
        EXPECT_NE(sent.find("aid"), std::string::npos) << sent;
    }
}

TEST_F(PostListTest, LikedListsHomeButtonGoesToTheRootAndOtherButtonsScroll) {
    std::vector<long> ids;
    // Twenty posts make the list long enough for an offset of 900, from which a scroll to the top
    // can be seen.
    for (long i = 1; i <= 20; ++i) ids.push_back(i);
    server.on("GET", "/api/my/likearticle/1", FixtureReply::json(communityPage(ids, false)));
    auto list = openList(QVSDisgussTabViewController::LikedPosts);
    waitFor([&] { return list->rowCount() == 20; });
    const Rect table = list->table().frame();
    // The buttons are placed from the table's far corner: 56 in from the right edge and 119 up
    // from the bottom.
    EXPECT_DOUBLE_EQ(list->floatingButtons()->frame().x(), table.width() - 56);
    EXPECT_DOUBLE_EQ(list->floatingButtons()->frame().y(), table.height() - 119);
    list->table().setContentOffset({0, 900});
    list->buttonClick(0);
    host->advance(1);
    EXPECT_EQ(list->table().contentOffset().y, 0) << "to the very top";
    list->table().setContentOffset({0, 900});
    list->buttonClick(1);
    host->advance(1);
    // The test still holds the list, so its offset can be read after it has been left; an
    // unchanged 900 shows that no scroll was started.
    EXPECT_EQ(list->table().contentOffset().y, 900) << "home goes to the root screen, it does not scroll";

    server.on("GET", "/api/article/list/1", FixtureReply::json(communityPage(ids, false)));
    auto page = openList(QVSDisgussTabViewController::AllPosts);
    waitFor([&] { return page->rowCount() == 20; });
    // The same button 1 that means home on the liked list has to scroll here, so both are tried
    // from the same offset.
    for (long button : {0L, 1L}) {
        page->table().setContentOffset({0, 900});
        page->buttonClick(button);
        host->advance(1);
        EXPECT_EQ(page->table().contentOffset().y, 0) << "a community page's buttons only scroll";
    }
    EXPECT_EQ(nav->viewControllers().size(), 3u);
}

}  // namespace
}  // namespace qvs::test
