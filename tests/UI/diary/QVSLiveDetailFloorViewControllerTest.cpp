// The floor page against a loopback server: the head and the first page at once, paging,
// answering the floor and a reply, deleting replies and the floor only when the server agrees,
// copying, liking, and the way there from a record page's floor.

#include <gtest/gtest.h>

#include "UI/basicUI/VexRichLabel.h"
#include "UI/diary/QVSFloorHeaderView.h"
#include "UI/diary/QVSInputView.h"
#include "UI/diary/QVSLiveDetailFloorViewController.h"
#include "UI/diary/QVSLiveDetailOtherCell.h"
#include "UI/diary/QVSLiveDetailViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "business/community/QVSReplyBean.h"
#include "business/community/QVSReplyCommentBean.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/Pasteboard.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/AlertPanel.h"
#include "platform/ui/panels/MenuController.h"
#include "tests/UI/diary/FloorTestSupport.h"
#include "tests/UI/frame/AppFrameFixture.h"
#include "tests/support/RunLoopPump.h"

namespace qvs::test {
namespace {

using nlohmann::json;

// The floor's id is also written out in the paths below, such as sub/9 and comment/9, so a new
// value here needs new paths there.
constexpr long kFloorCid = 9;
constexpr long kReader = 7;
constexpr long kFloorAuthor = 42;
// The page number is appended to this path, starting with 1.
const std::string kListPath = "/api/comment/sub/9/list/";

// `count` replies from cid `first`; `ownAt` makes that one the reader's.
json repliesReply(long first, int count, bool hasNext, int ownAt = -1) {
    // Reply i gets the id first + i and the author 500 + i, so with first 100 the second reply is
    // 101 by user 501. Several tests take paths and names from this rule. The default ownAt of -1
    // matches no index, so then no reply belongs to the reader.
    json list = json::array();
    for (int i = 0; i < count; ++i) {
        bool own = i == ownAt;
        list.push_back(floorReplyJson(first + i, own ? kReader : 500 + i, own ? "读者" : "回复者" + std::to_string(i),
                                      "回复" + std::to_string(first + i)));
    }
    return {{"code", 0}, {"obj", {{"listData", list}, {"hasNext", hasNext}}}};
}

// Runs the whole application against the loopback server and passes the splash, so a test can push
// a floor page at once. The helpers open the page, wait for answers, and look through the requests
// the server has received.
class FloorPageTest : public AppFrameTest {
protected:
    void SetUp() override {
        AppFrameTest::SetUp();
        launch(true);
        passSplash();
    }
    void TearDown() override {
        // The page is let go before the base class takes the application down, because it lives
        // inside that application's navigation.
        page.reset();
        AppFrameTest::TearDown();
    }
    // Opens the page for a floor and returns when its first replies are in. The row is the floor's
    // place in the list it came from and sets the page's title; the floor's own number comes with
    // the json.
    void open(long row, json floor, int repliesOnFirstPage = 3, bool hasNext = false, int ownAt = -1) {
        // The answer is registered before the page is made, since the page asks for its first
        // replies without being told to.
        server_->on("GET", kListPath + "1", FixtureReply::json(repliesReply(100, repliesOnFirstPage, hasNext, ownAt).dump()));
        bean = floorBean(floor);
        page = QVSLiveDetailFloorViewController::make(row, bean);
        app().rootViewController->pushViewController(page, true);
        host().advance(0.6);
        // A failure here ends this helper alone. The tests that follow rely on the number of
        // replies given, because they address rows directly.
        ASSERT_TRUE(waitFor([&] { return page->replyCount() == repliesOnFirstPage; }));
    }
    bool waitFor(std::function<bool()> done) {
        // The host is settled on each round, so that an answer that has arrived is also laid out
        // before the condition is checked. The time limit turns an answer that never comes into a
        // failure.
        return pumpUntil([&] {
            host().settle();
            return done();
        }, kHangGuardSeconds);
    }
    // Counts from the start of the test and is not reset between steps, so a loop has to compare
    // with the count it started from.
    std::size_t requestsTo(const std::string& path) {
        std::size_t n = 0;
        for (const auto& request : server_->requests()) n += request.path == path;
        return n;
    }
    // Later requests overwrite earlier ones, so the newest body remains. Without a request to the
    // path the result is a null value, on which the comparisons fail.
    json lastBodyTo(const std::string& path) {
        json body;
        for (const auto& request : server_->requests())
            if (request.path == path) body = json::parse(request.body);
        return body;
    }
    void pullForMore() {
        TableView& table = *page->table();
        // The list is first placed at its end and then dragged up by another 100 points. It is the
        // drag past the end that asks for the next page, as a reader's finger would.
        table.setContentOffset(table.maximumContentOffset());
        host().settle();
        input().drag({160, 500}, {160, 400}, 0.6, 12);
        host().advance(0.1);
    }
    TableViewCell* rowCell(long row) {
        // The row is scrolled into view first, because a table has cells only for the rows on
        // screen. The pointer belongs to the table and can show another row after scrolling, so
        // tests fetch it again when the list has moved.
        page->table()->scrollToRowAtIndexPath(IndexPath::forRow(row, 0), TableViewScrollPosition::Middle, false);
        host().settle();
        return page->table()->cellForRowAtIndexPath(IndexPath::forRow(row, 0));
    }
    std::shared_ptr<QVSLiveDetailFloorViewController> page;
    std::shared_ptr<QVSReplyBean> bean;
};

TEST_F(FloorPageTest, TheTitleTheHeadWithPicturesAndTheFirstPageShowAtOnceWithoutPullToRefresh) {
    // Three pictures, one without a width: it takes no height.
    open(4, floorJson(kFloorCid, 12, kFloorAuthor, "楼层正文", {{1016, 508}, {0, 300}, {508, 1016}}, 0, 8));
    // The title counts from the list row, 4 + 1, and not from the floor number 12, which appears
    // in the head itself.
    EXPECT_TRUE(host().findViewWithText("5楼")) << "the list row plus one";
    EXPECT_EQ(requestsTo(kListPath + "1"), 1u);
    // The first page is loaded without the pull-to-refresh control, so neither of its states may
    // be on.
    EXPECT_FALSE(page->isNeedRefresh());
    EXPECT_FALSE(page->isRefreshing());

    auto head = page->tableHeader();
    ASSERT_TRUE(head);
    EXPECT_EQ(page->table()->tableHeaderView(), head.get());
    ASSERT_EQ(head->pics().size(), 3u);
    for (const auto& pic : head->pics()) EXPECT_FALSE(pic->isHidden());
    EXPECT_GT(head->pics()[0]->frame().height(), 0);
    // A height cannot be worked out from a width of 0, so this picture gets none. It is still not
    // hidden, since hiding is kept for views without a picture.
    EXPECT_DOUBLE_EQ(head->pics()[1]->frame().height(), 0);
    // The height follows the proportions: 508 by 1016 stands upright and is taller than 1016 by
    // 508 at the same place in the head.
    EXPECT_GT(head->pics()[2]->frame().height(), head->pics()[0]->frame().height());
    EXPECT_GT(head->timeLabel()->frame().y(), head->pics()[2]->frame().maxY());
    // The head's height is measured from its last element with 12 points of margin, so it grows
    // with the text and the pictures.
    EXPECT_DOUBLE_EQ(head->frame().height(), head->timeLabel()->frame().maxY() + 12);
    EXPECT_TRUE(host().findViewWithText("12楼")) << "the head's own floor number";
    EXPECT_TRUE(head->deleteBtn()->isHidden()) << "nobody signed in owns the floor";
    EXPECT_EQ(head->bottomView()->commentLabel()->text(), "8");

    // The reply bar rests docked at the bottom.
    const auto& bar = page->commentInput();
    ASSERT_TRUE(bar);
    // Type 1 is the docked bar without the photo button, so it is visible from the start and not
    // only with the keyboard.
    EXPECT_EQ(bar->inputType(), 1);
    EXPECT_DOUBLE_EQ(bar->frame().maxY(), page->view()->bounds().height());

    // A later floor with fewer pictures hides the rest.
    auto fewer = floorBean(floorJson(kFloorCid, 12, kFloorAuthor, "少图", {{508, 508}}));
    // The same head is filled again with one picture. The two views left over from before must be
    // hidden, or they would show the old floor's pictures.
    head->refreshCell(fewer, 0);
    EXPECT_FALSE(head->pics()[0]->isHidden());
    EXPECT_TRUE(head->pics()[1]->isHidden());
    EXPECT_TRUE(head->pics()[2]->isHidden());
}

TEST_F(FloorPageTest, RepliesArePagedAsTheReaderScrollsToTheEnd) {
    // Pages 2 and 3 are ready before the page opens, so a request made early would also find its
    // answer.
    server_->on("GET", kListPath + "2", FixtureReply::json(repliesReply(200, 10, true).dump()));
    server_->on("GET", kListPath + "3", FixtureReply::json(repliesReply(300, 2, false).dump()));
    open(0, floorJson(kFloorCid, 1, kFloorAuthor, "楼"), 10, true);
    EXPECT_TRUE(host().findViewWithText("1楼"));
    pullForMore();
    ASSERT_TRUE(waitFor([&] { return page->replyCount() == 20; }));
    pullForMore();
    ASSERT_TRUE(waitFor([&] { return page->replyCount() == 22; }));
    // Ten and ten replies come before the third page, so row 21 is that page's second reply: 300 +
    // 1.
    EXPECT_EQ(page->replyAt(21)->cid.value_or(0), 301);
    pullForMore();
    host().advance(0.5);
    // The third page said that no other follows, so a further pull must not send a request. The
    // half second before gives a wrong one time to arrive.
    EXPECT_EQ(requestsTo(kListPath + "4"), 0u) << "the last page was said to be the last";
}

TEST_F(FloorPageTest, AHasNextOfAnyKindReadsAsAFlagOrAsNoFurtherPage) {
    server_->on("GET", kListPath + "2", FixtureReply::json(repliesReply(200, 2, false).dump()));
    for (const auto& c : kMistypedHasNext) {
        SCOPED_TRACE(c.name);
        // Just the one field is replaced in an otherwise good answer, so a difference in paging
        // can come from nothing else.
        json first = repliesReply(100, 10, false);
        first["obj"]["hasNext"] = c.hasNext;
        server_->on("GET", kListPath + "1", FixtureReply::json(first.dump()));
        page = QVSLiveDetailFloorViewController::make(0, floorBean(floorJson(kFloorCid, 1, kFloorAuthor, "楼")));
        app().rootViewController->pushViewController(page, true);
        host().advance(0.6);
        ASSERT_TRUE(waitFor([&] { return page->replyCount() == 10; }));
        pullForMore();
        // The end of loading is awaited and not a number of replies, because in some cases the
        // number does not change.
        ASSERT_TRUE(waitFor([&] { return !page->isLoadingMore(); }));
        // A value that reads as true brings the two replies of page 2, 10 + 2; any other leaves
        // the ten of the first page.
        EXPECT_EQ(page->replyCount(), c.pagesOn ? 12 : 10);
    }
}

TEST_F(FloorPageTest, RepliesOfTheWrongKindsShowWithTheirDefaults) {
    json reply = repliesReply(100, 3, false);
    // Each field gets a kind it should not have. The id is the one that can still be read, as it
    // is a number written as text; the others have to fall back to defaults without losing the
    // reply.
    for (auto& item : reply["obj"]["listData"]) {
        item["cid"] = std::to_string(item["cid"].get<long>());
        item["content"] = json::array({"回复"});
        item["createTime"] = json::object();
        item["user"] = 7;
    }
    server_->on("GET", kListPath + "1", FixtureReply::json(reply.dump()));
    json floor = floorJson(kFloorCid, 1, kFloorAuthor, "楼");
    // The floor itself is mistyped as well, with numbers as texts and an object in place of the
    // picture list, so the head has to cope before the replies are loaded.
    floor["floor"] = "1";
    floor["commentNum"] = "3";
    floor["photoes"] = json{{"url", "x"}};
    page = QVSLiveDetailFloorViewController::make(0, floorBean(floor));
    app().rootViewController->pushViewController(page, true);
    host().advance(0.6);
    ASSERT_TRUE(waitFor([&] { return page->replyCount() == 3; }));
    EXPECT_EQ(page->replyAt(0)->cid.value_or(0), 100) << "an id as a text reads as its number";
    // The question mark stands for a missing value, so this tells an empty text, which is
    // expected, from no text at all.
    EXPECT_EQ(page->replyAt(0)->content.value_or("?"), "") << "a list is no text: the empty default";
}

// The same page with a signed-in reader. The reader's id is the one used by repliesReply for
// ownAt, so a test decides with that argument which rows are the reader's own.
class FloorWritingTest : public FloorPageTest {
protected:
    void SetUp() override {
        FloorPageTest::SetUp();
        ASSERT_TRUE(signInReader(kReader, "读者"));
    }
};

TEST_F(FloorWritingTest, AnswersGoToTheFloorOrToATappedReplyAndShowAtOnce) {
    open(2, floorJson(kFloorCid, 3, kFloorAuthor, "楼"));
    // Holds the server's answer back until it is released. Without it the answer could be in
    // before the sending state is looked at.
    ReplyLatch replyOut;
    server_->on("POST", "/api/comment/sub/9/publish",
                FixtureReply::json(json{{"code", 0}, {"obj", {{"cid", 901}}}}.dump()).heldBy(replyOut));

    page->commentClick();
    // Row -1 stands for the floor itself as the one being answered, and the placeholder then names
    // the floor's author.
    EXPECT_EQ(page->replyRow(), -1);
    EXPECT_EQ(page->commentInput()->placeHolderText(), "回复楼层作者42:");
    page->QVSInputViewDidReply("看<b>这里</b>", {});
    // The written reply is added at once as row 3, after the three loaded ones. The send row marks
    // where the replies written here begin.
    ASSERT_EQ(page->replyCount(), 4);
    EXPECT_EQ(page->sendRow(), 3);
    auto mine = page->replyAt(3);
    EXPECT_TRUE(mine->_isSending);
    // Typed angle brackets are escaped before the row is made, so they show as typed characters
    // and do not become markup. The server receives the same escaped text.
    EXPECT_EQ(mine->content.value_or(""), "看&lt;b&gt;这里&lt;/b&gt;");
    replyOut.release();
    ASSERT_TRUE(waitFor([&] { return !mine->_isSending; }));
    // The answer fills in the row that is already shown: the id 901 is found on the same object
    // that was marked as sending.
    EXPECT_EQ(mine->cid.value_or(0), 901);
    EXPECT_EQ(lastBodyTo("/api/comment/sub/9/publish")["content"], "看&lt;b&gt;这里&lt;/b&gt;");

    // A tap on another reader's reply answers that reply.
    page->commentInput()->dismissInputView();
    host().advance(0.5);
    auto* other = rowCell(1);
    ASSERT_TRUE(other);
    ASSERT_TRUE(input().tap(*other));
    host().advance(0.5);
    EXPECT_EQ(page->replyRow(), 1);
    EXPECT_EQ(page->commentInput()->placeHolderText(), "回复:回复者1");
    page->QVSInputViewDidReply("谢谢", {});
    ASSERT_EQ(page->replyCount(), 5);
    // An answer to a reply begins with a link to its author. Row 1 has the author 500 + 1, so the
    // link carries 501, and the request names the same user as the receiver.
    EXPECT_EQ(page->replyAt(4)->content.value_or(""), "回复<a href='userid:501'>回复者1</a>:谢谢");
    EXPECT_EQ(page->sendRow(), 3) << "the first of the rows written here";
    // Both answers go to the same path, so the second request has to be in before its body is
    // read; otherwise the first one would be checked.
    ASSERT_TRUE(waitFor([&] { return requestsTo("/api/comment/sub/9/publish") == 2; }));
    EXPECT_EQ(lastBodyTo("/api/comment/sub/9/publish")["touser"]["userid"], 501);
    EXPECT_EQ(page->replyRow(), 1) << "the answered reply stays until another choice";

    page->commentClick();
    EXPECT_EQ(page->replyRow(), -1);
}

// A reply is under way from the tap until its answer, a failure too, and past the page.
TEST_F(FloorWritingTest, AReplyIsUnderWayFromTheTapUntilItsAnswer) {
    open(0, floorJson(kFloorCid, 1, kFloorAuthor, "楼"));
    // Other work may be running already, so the test compares with this number and not with zero.
    const std::size_t before = BackgroundTask::running();
    // The failing round has to be the second one, because it closes the page and drops it.
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failed" : "answered");
        ReplyLatch out;
        server_->on("POST", "/api/comment/sub/9/publish",
                    (fails ? FixtureReply::withStatus(500)
                           : FixtureReply::json(json{{"code", 0}, {"obj", {{"cid", 902}}}}.dump()))
                        .heldBy(out));
        const std::size_t sent = requestsTo("/api/comment/sub/9/publish");
        page->commentClick();
        page->QVSInputViewDidReply("发出去了吗", {});
        // Counted before the request has reached the server, so the task covers the time from the
        // tap on and not just the transfer.
        EXPECT_EQ(BackgroundTask::running(), before + 1);
        ASSERT_TRUE(waitFor([&] { return requestsTo("/api/comment/sub/9/publish") == sent + 1; }));
        EXPECT_EQ(BackgroundTask::running(), before + 1);
        if (fails) {
            // The page goes meanwhile: the reply is still under way.
            app().rootViewController->popViewControllerAnimated(false);
            host().settle();
            // With the pop and this reset the test holds the page no longer. The task must not
            // depend on the page, or it would end here while the reply is still out.
            page.reset();
            EXPECT_EQ(BackgroundTask::running(), before + 1);
        }
        out.release();
        // The task has to end after a failure as well as after an answer. A task left running
        // would keep the count one too high.
        ASSERT_TRUE(waitFor([&] { return BackgroundTask::running() == before; }));
        if (page) {
            page->commentInput()->dismissInputView();
            host().advance(0.5);
        }
    }
}

TEST_F(FloorWritingTest, AFailedReplyShowsTheFailureAndGivesTheTextBack) {
    struct Case {
        const char* name;
        FixtureReply reply;
    };
    // Two ways to fail: the request itself does not succeed, or it succeeds and the answer carries
    // a code other than 0.
    const Case cases[] = {
        {"server error", FixtureReply::withStatus(500)},
        {"refused", FixtureReply::json(json{{"code", 3}, {"message", "操作太频繁"}}.dump())},
    };
    open(0, floorJson(kFloorCid, 1, kFloorAuthor, "楼"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server_->on("POST", "/api/comment/sub/9/publish", c.reply);
        page->commentClick();
        page->QVSInputViewDidReply("这条没发出去", {});
        // The row is there before the answer, as for a reply that succeeds. It is taken out again
        // when the failure is known.
        ASSERT_EQ(page->replyCount(), 4);
        ASSERT_TRUE(waitFor([&] { return page->replyCount() == 3; })) << "the failed reply still shows as sending";
        // Back at -1, as no reply written here is left in the list. A number left behind would
        // make the next loaded page cut off rows from there.
        EXPECT_EQ(page->sendRow(), -1);
        EXPECT_TRUE(host().findViewWithText(QVSLiveDetailFloorViewController::kReplyFailedText));
        EXPECT_EQ(page->commentInput()->textView()->text(), "这条没发出去") << "the typed text is back in the bar";
        // The returned text keeps the bar in use, so it is closed and given time before the next
        // case starts from a bar at rest.
        page->commentInput()->dismissInputView();
        host().advance(3);
    }
}

TEST_F(FloorWritingTest, EmptyTextAsksForTextAndASignedOutReaderSendsNothing) {
    open(0, floorJson(kFloorCid, 1, kFloorAuthor, "楼"));
    // Blanks count as empty: no row is added and a message asks for text.
    page->QVSInputViewDidReply("  ", {});
    EXPECT_EQ(page->replyCount(), 3);
    EXPECT_TRUE(host().findViewWithText(QVSLiveDetailFloorViewController::kEmptyReplyMessage));
    for (auto& panel : AlertPanel::visiblePanels()) panel->dismissWithClickedButtonIndex(-1, false);

    QVSUserDataCenter::shareInstance().removeCurrentUser();
    page->QVSInputViewDidReply("写点什么", {});
    host().advance(0.5);
    EXPECT_EQ(page->replyCount(), 3);
    // The path has not been called at all, so this also covers the attempt with the blanks above.
    EXPECT_EQ(requestsTo("/api/comment/sub/9/publish"), 0u);
}

TEST_F(FloorWritingTest, AnOwnReplyIsDeletedThroughItsSheetOnlyWhenTheServerAgrees) {
    // Row 1 is the reader's own, with the id 100 + 1, which is the 101 in the delete path.
    open(0, floorJson(kFloorCid, 1, kFloorAuthor, "楼"), 3, false, 1);
    server_->on("POST", "/api/comment/101/delete", FixtureReply::json(json{{"code", 1}, {"message", "不能删除"}}.dump()));
    auto* own = rowCell(1);
    ASSERT_TRUE(own);
    // A tap on an own reply opens the sheet for deleting, where a tap on someone else's reply
    // would start an answer.
    ASSERT_TRUE(input().tap(*own));
    host().advance(0.5);
    auto panels = AlertPanel::visiblePanels();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0]->title(), "删除评论");
    ASSERT_TRUE(panels[0]->tapButtonAtIndex(0));
    ASSERT_TRUE(waitFor([&] { return host().findViewWithText("不能删除", true) != nullptr; }));
    // The row is not removed ahead of the answer, unlike sending, where the row is shown first.
    EXPECT_EQ(page->replyCount(), 3) << "refused: the reply stays";

    server_->on("POST", "/api/comment/101/delete", FixtureReply::json(json{{"code", 0}, {"obj", 1}}.dump()));
    // The sheet has been covered above, so the second attempt calls the deletion directly. The
    // path now has the new answer, with code 0.
    page->deleteComment(1);
    ASSERT_TRUE(waitFor([&] { return page->replyCount() == 2; }));
    // The replies below move up: row 1 now holds 102, which was row 2.
    EXPECT_EQ(page->replyAt(1)->cid.value_or(0), 102);
}

TEST_F(FloorWritingTest, TheLongPressMenuCopiesAnyReplyAndDeletesOnlyOwnOnes) {
    open(0, floorJson(kFloorCid, 1, kFloorAuthor, "楼"), 3, false, 2);
    auto& menu = MenuController::sharedMenuController();
    auto* other = dynamic_cast<QVSLiveDetailReplyCell*>(rowCell(0));
    ASSERT_TRUE(other);
    ASSERT_TRUE(input().longPress(*other->replyContentLabel()));
    host().settle();
    EXPECT_TRUE(menu.isMenuVisible());
    // The row is remembered from the press, because the menu's entries are run later and carry no
    // row themselves.
    EXPECT_EQ(page->longPressRow(), 0);
    // Someone else's reply offers copying alone.
    ASSERT_EQ(menu.menuItems().size(), 1u);
    EXPECT_EQ(menu.menuItems()[0].title, "复制");
    menu.menuItems()[0].action();
    // What is copied is the text of the row that was pressed, here the first reply.
    EXPECT_EQ(Pasteboard::generalPasteboard().string().value_or(""), "回复100");

    server_->on("POST", "/api/comment/102/delete", FixtureReply::json(json{{"code", 0}, {"obj", 1}}.dump()));
    auto* own = dynamic_cast<QVSLiveDetailReplyCell*>(rowCell(2));
    ASSERT_TRUE(own);
    ASSERT_TRUE(input().longPress(*own->replyContentLabel()));
    host().settle();
    // An own reply has deletion as a second entry, after copying. It works from the menu without
    // the sheet that a tap opens.
    ASSERT_EQ(menu.menuItems().size(), 2u);
    EXPECT_EQ(menu.menuItems()[1].title, "删除");
    menu.menuItems()[1].action();
    ASSERT_TRUE(waitFor([&] { return page->replyCount() == 2; }));
}

TEST_F(FloorWritingTest, TheFloorIsDeletedAndThePageLeftOnlyWhenTheServerAgrees) {
    // The floor is written by the reader this time, which is what brings up the delete button in
    // the head.
    open(0, floorJson(kFloorCid, 1, kReader, "我的楼"));
    auto head = page->tableHeader();
    ASSERT_FALSE(head->deleteBtn()->isHidden()) << "the reader wrote this floor";
    server_->on("POST", "/api/comment/9/delete", FixtureReply::json(json{{"code", 2}, {"message", "稍后再试"}}.dump()));
    std::size_t screens = app().rootViewController->viewControllers().size();

    ASSERT_TRUE(input().tap(*head->deleteBtn()));
    host().settle();
    auto panels = AlertPanel::visiblePanels();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0]->title(), "确定删除回复?");
    // Button 1 confirms in this alert, while the sheet of a reply has its deletion at 0.
    ASSERT_TRUE(panels[0]->tapButtonAtIndex(1));
    ASSERT_TRUE(waitFor([&] { return host().findViewWithText("稍后再试", true) != nullptr; }));
    // Time for a page change to finish, so that a pop started by mistake would show in the number
    // of screens.
    host().advance(0.6);
    EXPECT_EQ(app().rootViewController->viewControllers().size(), screens) << "refused: the page stays";

    server_->on("POST", "/api/comment/9/delete", FixtureReply::json(json{{"code", 0}, {"obj", 1}}.dump()));
    ASSERT_TRUE(input().tap(*head->deleteBtn()));
    host().settle();
    ASSERT_TRUE(AlertPanel::visiblePanels().at(0)->tapButtonAtIndex(1));
    // The pop runs on the clock once the answer is in.
    EXPECT_TRUE(waitFor([&] {
        // The clock is moved on in small steps while waiting, because the answer comes from the
        // server and the way back then runs on the clock.
        host().advance(0.1);
        return app().rootViewController->viewControllers().size() == screens - 1;
    }));
}

TEST_F(FloorWritingTest, ALikeOfTheFloorCountsAtOnceInTheSharedFloorAndIsBatched) {
    open(0, floorJson(kFloorCid, 1, kFloorAuthor, "楼"));
    auto head = page->tableHeader();
    ASSERT_TRUE(input().tap(*head->bottomView()->likeButton()));
    host().settle();
    EXPECT_TRUE(bean->isLike) << "the opener's floor itself";
    // The floor came without a like, so the first one makes 1. The page works on the record it was
    // given and not on a copy, so the list it came from sees the change without loading again.
    EXPECT_EQ(bean->ding_num.value_or(0), 1);
    EXPECT_EQ(head->bottomView()->likeLabel()->text(), "1");
    // The like is noted under the floor's id as text, with 1 for a like, and waits there to be
    // sent together with others.
    EXPECT_EQ(page->likeCommentOperateDic().at("9"), 1);
}

TEST_F(FloorWritingTest, RepliesWrittenHereAreReplacedByTheNextPageEvenAfterAFailedOne) {
    open(0, floorJson(kFloorCid, 1, kFloorAuthor, "楼"), 10, true);
    server_->on("POST", "/api/comment/sub/9/publish", FixtureReply::json(json{{"code", 0}, {"obj", {{"cid", 777}}}}.dump()));
    page->commentClick();
    page->QVSInputViewDidReply("第一条", {});
    page->QVSInputViewDidReply("第二条", {});
    page->commentInput()->dismissInputView();
    host().advance(0.5);
    // Ten loaded replies and two written here. The two begin at row 10, and everything from there
    // on counts as local until the server delivers it.
    ASSERT_EQ(page->replyCount(), 12);
    EXPECT_EQ(page->sendRow(), 10);

    server_->on("GET", kListPath + "2", FixtureReply::withStatus(500));
    page->fetchMoreData();
    // Both conditions are needed: before the request is out the page is not loading yet, so the
    // second one alone could be true too early.
    ASSERT_TRUE(waitFor([&] { return requestsTo(kListPath + "2") == 1 && !page->isLoadingMore(); }));
    EXPECT_EQ(page->replyCount(), 12);
    // A failed page must not touch the local rows. If they or the mark were dropped here, the
    // replies would vanish from view or show twice after the next page.
    EXPECT_EQ(page->sendRow(), 10) << "the local rows still wait for a server page";

    // The server's page now holds the two replies written here.
    json second = repliesReply(200, 3, false);
    second["obj"]["listData"].push_back(floorReplyJson(777, kReader, "读者", "第一条"));
    second["obj"]["listData"].push_back(floorReplyJson(778, kReader, "读者", "第二条"));
    server_->on("GET", kListPath + "2", FixtureReply::json(second.dump()));
    page->fetchMoreData();
    // The ten rows of the first page and the five of the second make 15. Had the two local rows
    // been kept it would be 17, with both replies in the list twice.
    ASSERT_TRUE(waitFor([&] { return page->replyCount() == 15; }));
    EXPECT_EQ(page->sendRow(), -1);
    int firsts = 0;
    // The comparison uses the text as the server sent it, not the form prepared for display.
    for (long row = 0; row < page->replyCount(); ++row) firsts += page->replyAt(row)->serverContent.value_or("") == "第一条";
    EXPECT_EQ(firsts, 1) << "shown once";
}

TEST_F(FloorWritingTest, AnswerToAReplyLiftsItOntoTheBarAndHoldsTheNextPageWhileTheKeyboardIsUp) {
    open(0, floorJson(kFloorCid, 1, kFloorAuthor, "楼"), 10, true);
    auto* other = rowCell(2);
    ASSERT_TRUE(other);
    // Taken after the row was scrolled into view and before the tap, so it is the position the
    // list has to return to when the bar closes.
    double before = page->table()->contentOffset().y;
    ASSERT_TRUE(input().tap(*other));
    host().advance(0.5);
    ASSERT_EQ(page->replyRow(), 2);
    ASSERT_TRUE(page->isKeyboardShow());
    // The list has moved since the tap, so the cell is fetched again and the old pointer is not
    // used.
    auto* answered = page->table()->cellForRowAtIndexPath(IndexPath::forRow(2, 0));
    ASSERT_TRUE(answered);
    // The cell's lower edge is converted to the coordinates of the page, where the bar's frame is
    // measured too. The two may differ by one point at most.
    double rowBottom = page->view()->convertPointFromView({0, answered->bounds().height()}, answered).y;
    EXPECT_NEAR(rowBottom, page->commentInput()->frame().y(), 1) << "the answered row sits on the bar";

    page->fetchMoreData();
    host().advance(0.5);
    // New rows during an answer would move the list away from the reply that was lifted onto the
    // bar, so the request is held back.
    EXPECT_EQ(requestsTo(kListPath + "2"), 0u) << "no next page while answering a reply";

    // Switching to the floor with the keyboard still up: closing it still lets pages load.
    page->commentClick();
    page->commentInput()->dismissInputView();
    host().advance(0.5);
    EXPECT_FALSE(page->isKeyboardShow());
    // The choice has changed from the reply to the floor in between, and closing still has to undo
    // the lift made for the reply.
    EXPECT_DOUBLE_EQ(page->table()->contentOffset().y, before);
}

TEST_F(FloorWritingTest, ARecordPageFloorOpensThisPageWithTheFloorItself) {
    // Tells the record page how to open a floor page. It has to be done before the tap on the row
    // below, which relies on it.
    QVSLiveDetailFloorViewController::installOpeners();
    json record = {{"code", 0},
                   {"obj",
                    {{"article",
                      {{"aid", 77},
                       {"title", "第30天"},
                       {"content", "<p>恢复得不错</p>"},
                       {"createTime", 1'699'990'000},
                       {"user", floorUser(kFloorAuthor, "日记作者")},
                       {"photoes", json::array()},
                       {"articleNum", {{"dingNum", 1}, {"commentNum", 1}, {"viewNum", 10}}},
                       {"beautify", {{"gid", 5}, {"day", 30}}}}},
                     {"group", json::object()}}}};
    server_->on("GET", "/api/beautify/one/77", FixtureReply::json(record.dump()));
    json floors = {{"code", 0},
                   {"obj", {{"listData", json::array({floorJson(kFloorCid, 1, 300, "有很多回复", {}, 5, 8)})}, {"hasNext", false}}}};
    server_->on("GET", "/api/comment/77/list/1", FixtureReply::json(floors.dump()));
    // The floor page loads its own list with all eight replies and does not build on the five that
    // came with the record.
    server_->on("GET", kListPath + "1", FixtureReply::json(repliesReply(100, 8, false).dump()));
    auto record_page = std::make_shared<QVSLiveDetailViewController>();
    // In this mode the page knows just the record's id and loads the rest itself, from the path
    // for 77.
    record_page->detailType = QVSLiveDetailViewController::RecordIdOnly;
    record_page->skipaid = 77;
    app().rootViewController->pushViewController(record_page, true);
    host().advance(0.6);
    ASSERT_TRUE(waitFor([&] { return record_page->floorCount() == 1; }));
    host().advance(1);

    record_page->table()->scrollToRowAtIndexPath(IndexPath::forRow(0, 0), TableViewScrollPosition::Bottom, false);
    host().settle();
    auto* cell = dynamic_cast<QVSLiveDetailOtherCell*>(record_page->table()->cellForRowAtIndexPath(IndexPath::forRow(0, 0)));
    ASSERT_TRUE(cell);
    // The replies of a floor are a table of their own inside the cell, with rows counted from 0:
    // five replies take rows 0 to 4, and the row for more is 5.
    TableView& replies = *cell->getReplyTable();
    auto* more = replies.cellForRowAtIndexPath(IndexPath::forRow(5, 0));
    ASSERT_TRUE(more) << "the more row under five replies";
    ASSERT_TRUE(input().tap(*more));
    host().advance(0.6);
    auto opened =
        std::dynamic_pointer_cast<QVSLiveDetailFloorViewController>(app().rootViewController->viewControllers().back());
    ASSERT_TRUE(opened);
    // Compared as pointers: both pages share one record of the floor, so a like or a new count on
    // one is seen by the other.
    EXPECT_EQ(opened->replyBean, record_page->floorAt(0));
    ASSERT_TRUE(waitFor([&] { return opened->replyCount() == 8; }));
    // The floor's row 0 in the record page has been passed along, so the title is 0 + 1.
    EXPECT_TRUE(host().findViewWithText("1楼"));
}

}  // namespace
}  // namespace qvs::test
