// What a reader does to the post on its page: deleting it (only once the server agrees), the
// report with its reasons, the share with the post's own address and the platforms' answers,
// and a floor leading to its floor page.

#include <gtest/gtest.h>

#include "UI/basicUI/QVSShareContentHandler.h"
#include "UI/basicUI/QVSThirdPartyFactory.h"
#include "UI/community/QVSDiscussDetailViewController.h"
#include "UI/diary/QVSLiveDetailFloorViewController.h"
#include "UI/diary/QVSLiveDetailOtherCell.h"
#include "UI/frame/QVSNavigationController.h"
#include "business/community/QVSDiscussBean.h"
#include "business/user/QVSShareContent.h"
#include "platform/foundation/Settings.h"
#include "platform/sdk/SocialSDK.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/AlertPanel.h"
#include "tests/UI/diary/FloorTestSupport.h"
#include "tests/UI/frame/AppFrameFixture.h"
#include "tests/support/RunLoopPump.h"

namespace qvs::test {
namespace {

using nlohmann::json;

// The id is also written out as 78 in the request paths below, so a new value here has to be
// carried into those strings as well.
constexpr long kActedPostAid = 78;

// The post's user is the given author. Tests pass 7, the signed-in reader, for a post of her own,
// and 40 for somebody else's.
json actedPost(long author) {
    return {{"aid", kActedPostAid},
            {"title", "隆鼻半年"},
            {"content", "<p>恢复得很好</p>"},
            {"summery", "   "},
            {"createTime", 1'699'990'000},
            {"user", floorUser(author, "楼主")},
            {"photoes", json::array()},
            {"articleNum", {{"dingNum", 1}, {"commentNum", 2}, {"viewNum", 10}}}};
}

class PostActionsTest : public AppFrameTest {
protected:
    // Replies are registered before the page is pushed, because the page starts its requests by
    // itself. Floor 1 belongs to the post's author and floor 2 to user 9. An ASSERT that fails in
    // here ends this helper and not the test that called it.
    void open(long author) {
        server_->on("GET", "/api/article/one/78", FixtureReply::json(json{{"code", 0}, {"obj", actedPost(author)}}.dump()));
        json list = json::array({floorJson(1, 1, author, "沙发"), floorJson(2, 2, 9, "二楼")});
        server_->on("GET", "/api/comment/78/list/1",
                    FixtureReply::json(json{{"code", 0}, {"obj", {{"listData", list}, {"hasNext", false}}}}.dump()));
        launch(true);
        passSplash();
        ASSERT_TRUE(signInReader(7, "读者"));
        page = std::make_shared<QVSDiscussDetailViewController>();
        page->detailType = QVSLiveDetailViewController::RecordIdOnly;
        page->skipaid = kActedPostAid;
        app().rootViewController->pushViewController(page, true);
        host().advance(0.6);
        // The tests count floors and requests from this point, so the first load has to be
        // complete.
        ASSERT_TRUE(waitFor([&] { return page->floorCount() == 2; }));
    }
    // The page is released while the frame it belongs to still exists. The SocialSDK instance
    // outlives the test, so its state is cleared for the next one.
    void TearDown() override {
        page.reset();
        SocialSDK::defaultInstance().resetForTesting();
        AppFrameTest::TearDown();
    }
    // Settles the host before asking the condition on each turn, so that an answer which has
    // arrived can reach the views first. The result is false once kHangGuardSeconds run out, which
    // is why callers wrap it in ASSERT_TRUE.
    bool waitFor(std::function<bool()> done) {
        return pumpUntil([&] {
            host().settle();
            return done();
        }, kHangGuardSeconds);
    }
    std::size_t requestsTo(const std::string& path) { return server_->requestsTo(path).size(); }
    std::size_t screens() { return app().rootViewController->viewControllers().size(); }
    std::shared_ptr<QVSDiscussDetailViewController> page;
};

TEST_F(PostActionsTest, DeletingThePostAsksAndStaysWhenTheServerRefuses) {
    open(7);
    std::size_t before = screens();
    page->QVSLiveDetailMainCellDeleteButtonOnClick();
    ASSERT_TRUE(page->deletePostAlert());
    EXPECT_EQ(page->deletePostAlert()->tag(), -333);
    auto question = AlertPanel::visiblePanels().back();
    EXPECT_EQ(question->title(), "确定删除帖子?");
    ASSERT_TRUE(question->tapButtonAtIndex(0));  // "取消"
    // Half a second passes so that a request wrongly sent after the cancel would have time to show
    // up in the count of zero.
    host().advance(0.5);
    EXPECT_EQ(requestsTo("/api/article/78/delete"), 0u);

    // The refusal is a normal reply whose body has a code other than 0; its message is what the
    // reader gets to see.
    server_->on("POST", "/api/article/78/delete", FixtureReply::json(json{{"code", 5}, {"message", "删不了"}}.dump()));
    page->QVSLiveDetailMainCellDeleteButtonOnClick();
    ASSERT_TRUE(AlertPanel::visiblePanels().back()->tapButtonAtIndex(1));
    ASSERT_TRUE(waitFor([&] { return host().findViewWithText("删不了", true) != nullptr; }));
    EXPECT_EQ(screens(), before) << "a refused deletion leaves the page as it was";

    // Registering the same path again replaces the refusal, so the next confirmed deletion
    // succeeds.
    server_->on("POST", "/api/article/78/delete", FixtureReply::json(json{{"code", 0}, {"obj", nullptr}}.dump()));
    page->QVSLiveDetailMainCellDeleteButtonOnClick();
    ASSERT_TRUE(AlertPanel::visiblePanels().back()->tapButtonAtIndex(1));
    // One refused and one accepted deletion make 2; the cancelled question added none.
    ASSERT_TRUE(waitFor([&] { return requestsTo("/api/article/78/delete") == 2; }));
}

TEST_F(PostActionsTest, AReportSendsTheReasonForThePost) {
    open(40);
    server_->on("POST", "/api/report", FixtureReply::json(json{{"code", 0}, {"obj", nullptr}}.dump()));
    page->QVSLiveDetailMainCellReportButtonOnClick();
    auto sheet = AlertPanel::visiblePanels().back();
    EXPECT_EQ(sheet->title(), "请选择举报理由");
    ASSERT_TRUE(sheet->tapButtonAtIndex(5));  // "取消"
    host().advance(0.5);
    EXPECT_EQ(requestsTo("/api/report"), 0u);
    page->QVSLiveDetailMainCellReportButtonOnClick();
    ASSERT_TRUE(AlertPanel::visiblePanels().back()->tapButtonAtIndex(3));  // "男人闯入"
    ASSERT_TRUE(waitFor([&] { return host().findViewWithText("举报成功", true) != nullptr; }));
    json sent = json::parse(server_->requestsTo("/api/report").back().body);
    EXPECT_EQ(sent["type"], 4);
    // The body is compared as parsed JSON, so the id has to be the number 78: the text "78" would
    // not be equal.
    EXPECT_EQ(sent["aid"], kActedPostAid);
}

TEST_F(PostActionsTest, AShareCarriesThePostsAddressAndTellsEachOutcome) {
    open(40);
    // The share content is kept by the page, which lets the test read it without a platform's
    // answer. The outcomes are then delivered by calling the page's handler methods directly.
    page->QVSShareViewContentWithType(QVSThirdPartyFactory::WeChatSession);
    ASSERT_TRUE(page->lastShareContent());
    EXPECT_EQ(page->lastShareContent()->title, "隆鼻半年");
    // The expected address is built from the same setting the page should use, so the check holds
    // for whatever host is configured.
    EXPECT_EQ(page->lastShareContent()->url,
              Settings::shared().string("apiHost") + "/m/article/78")
        << "the post's page is on the API host";
    page->QVSShareContentHandlerSuccess();
    ASSERT_TRUE(waitFor([&] { return requestsTo("/api/share") >= 1; }));
    // Looks for the id's digits anywhere in the body, so it does not depend on how the body is
    // encoded.
    EXPECT_NE(server_->requestsTo("/api/share").back().body.find("78"), std::string::npos);
    host().advance(3);
    page->QVSShareContentHandlerFail(1);  // the user turned back: nothing to say
    host().advance(0.2);
    EXPECT_FALSE(host().findViewWithText("分享失败", true));
}

TEST_F(PostActionsTest, AFloorLeadsToItsFloorPage) {
    open(40);
    // Row 1 is brought into view and laid out before its cell is asked for; the ASSERT on the cell
    // stops the test if there is none.
    page->table()->scrollToRowAtIndexPath(IndexPath::forRow(1, 0), TableViewScrollPosition::Top, false);
    host().settle();
    auto* cell = dynamic_cast<QVSLiveDetailOtherCell*>(page->table()->cellForRowAtIndexPath(IndexPath::forRow(1, 0)));
    ASSERT_TRUE(cell);
    page->clickMoreComment(*cell);
    host().advance(0.6);
    auto top = app().rootViewController->viewControllers().back();
    // The cast gives null for any other kind of screen, so this checks the type of the page on
    // top.
    EXPECT_TRUE(std::dynamic_pointer_cast<QVSLiveDetailFloorViewController>(top));
}

TEST_F(PostActionsTest, AReplyWhoseAnsweredReplyWentMeanwhileIsNeitherShownNorSent) {
    open(40);
    // The second floor has a reply; the reader opens the bar to answer it.
    json withReply = json::array({floorJson(1, 1, 40, "沙发"), floorJson(2, 2, 9, "二楼", {}, 1)});
    server_->on("GET", "/api/comment/78/list/1",
                FixtureReply::json(json{{"code", 0}, {"obj", {{"listData", withReply}, {"hasNext", false}}}}.dump()));
    host().advance(1);
    page->refreshTable(true);
    host().advance(0.6);
    // There are two floors before and after this refresh, so the count alone could not tell that
    // the new list has arrived; the reply on the second floor does.
    ASSERT_TRUE(waitFor([&] { return page->floorCount() == 2 && page->floorAt(1)->replys->size() == 1u; }));
    page->table()->scrollToRowAtIndexPath(IndexPath::forRow(1, 0), TableViewScrollPosition::Top, false);
    host().settle();
    auto* cell = dynamic_cast<QVSLiveDetailOtherCell*>(page->table()->cellForRowAtIndexPath(IndexPath::forRow(1, 0)));
    ASSERT_TRUE(cell);
    // Index 0 is the floor's single reply. The page remembers its place in replyCommentIndexPath,
    // and the refresh below makes that remembered place point at nothing.
    page->replyComment(*cell, 0);
    ASSERT_TRUE(page->replyCommentIndexPath());

    // Its author deletes it before the answer is sent; a refresh brings the floor without it.
    json without = json::array({floorJson(1, 1, 40, "沙发"), floorJson(2, 2, 9, "二楼")});
    server_->on("GET", "/api/comment/78/list/1",
                FixtureReply::json(json{{"code", 0}, {"obj", {{"listData", without}, {"hasNext", false}}}}.dump()));
    host().advance(1);
    page->refreshTable(true);
    host().advance(0.6);
    // Again the floor count stays 2, and the emptied reply list is the sign that the refresh is
    // in.
    ASSERT_TRUE(waitFor([&] { return page->floorCount() == 2 && page->floorAt(1)->replys->empty(); }));
    page->QVSInputViewDidReply("谢谢", {});
    host().advance(0.5);
    EXPECT_TRUE(page->floorAt(1)->replys->empty()) << "nothing to answer: nothing shown";
    // The 2 in the path is the second floor's cid, the first argument given to floorJson.
    EXPECT_EQ(requestsTo("/api/comment/sub/2/publish"), 0u);
}

TEST_F(PostActionsTest, ARefusedReportSaysWhyAndAFailedFloorListIsToldToo) {
    open(40);
    server_->on("POST", "/api/report", FixtureReply::json(json{{"code", 3}, {"message", "请勿重复举报"}}.dump()));
    page->QVSLiveDetailMainCellReportButtonOnClick();
    ASSERT_TRUE(AlertPanel::visiblePanels().back()->tapButtonAtIndex(0));
    ASSERT_TRUE(waitFor([&] { return host().findViewWithText("请勿重复举报", true) != nullptr; }));
    EXPECT_FALSE(host().findViewWithText("举报成功", true));
    host().advance(3);

    // The post comes but its floors do not: the loading ends, the floors shown stay, and the
    // reader is told.
    server_->on("GET", "/api/comment/78/list/1", FixtureReply::withStatus(500));
    // The post itself is still answered as before; the list of floors is the one request that
    // fails.
    page->refreshTable(true);
    host().advance(0.6);
    ASSERT_TRUE(waitFor([&] {
        host().advance(0.1);
        // One list request came from opening and one from this refresh. Waiting for both
        // conditions matters, since a page that has not begun to refresh is not refreshing either.
        // The clock is moved on each turn because the header takes time to close.
        return requestsTo("/api/comment/78/list/1") == 2u && !page->isRefreshing();
    }));
    EXPECT_TRUE(waitFor([&] { return host().findViewWithText("请求失败咯", true) != nullptr; }));
    EXPECT_EQ(page->floorCount(), 2);
    // The bar stays usable because the post was loaded, unlike on a page whose post never came.
    EXPECT_TRUE(page->bottomView()->isUserInteractionEnabled());
}

TEST_F(PostActionsTest, BlankTextInAnyScriptIsNotSent) {
    open(40);
    // Nothing at all, plain spaces, two ideographic spaces (U+3000), and a mixture with a line
    // break and a tab.
    for (const char* blank : {"", "   ", "\u3000\u3000", " \n\u3000\t"}) {
        SCOPED_TRACE(blank);
        page->QVSInputViewDidComment(blank, {});
        // A comment that is accepted gets its floor at once, before the server answers, so an
        // unchanged count shows that the text was turned away locally.
        EXPECT_EQ(page->floorCount(), 2);
        ASSERT_FALSE(AlertPanel::visiblePanels().empty());
        EXPECT_TRUE(host().findViewWithText(QVSLiveDetailViewController::kEmptyReplyMessage));
        // Each panel is closed before the next text is tried; one left open would satisfy the next
        // round's checks by itself.
        AlertPanel::visiblePanels().back()->dismissWithClickedButtonIndex(0, false);
        host().settle();
    }
    host().advance(0.5);
    EXPECT_EQ(requestsTo("/api/comment/78/publish"), 0u);
}

}  // namespace
}  // namespace qvs::test
