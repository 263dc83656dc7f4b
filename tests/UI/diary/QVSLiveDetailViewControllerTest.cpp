// The record page against a loopback server: opening by bean, by record id and by a jump to a
// comment, paging, the owner filter, writing and failing comments, replies, deletions that
// wait for the server, reports, shares and likes.

#include <gtest/gtest.h>

#include "UI/basicUI/QVSShareContentHandler.h"
#include "UI/basicUI/QVSShareView.h"
#include "UI/diary/QVSBottomButtonView.h"
#include "UI/diary/QVSInputView.h"
#include "UI/diary/QVSLiveDetailOtherCell.h"
#include "UI/diary/QVSLiveDetailViewController.h"
#include "UI/diary/QVSLiveReleateView.h"
#include "UI/diary/QVSLiveViewController.h"
#include "business/diary/QVSLiveBean.h"
#include "business/diary/QVSLiveSerieBean.h"
#include "business/diary/QVSLiveSerieHeadBean.h"
#include "UI/frame/QVSNavigationController.h"
#include "business/community/QVSReplyCommentBean.h"
#include "business/diary/QVSLiveDetailBean.h"
#include "business/user/QVSPersonInfoBean.h"
#include "business/user/QVSShareContent.h"
#include "business/photo/QVSPhotoBiz.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/AlertPanel.h"
#include "tests/UI/diary/DiaryListTestSupport.h"
#include "tests/UI/diary/FloorTestSupport.h"
#include "tests/UI/diary/InputBarTray.h"
#include "tests/UI/frame/AppFrameFixture.h"
#include "tests/support/ApiIdle.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TestData.h"

namespace qvs::test {
namespace {

using nlohmann::json;

// The stubbed paths spell these ids out as text, for example "/api/comment/77/list/1" and
// "/api/comment/77/owner/42/1". Changing either constant alone leaves the server without an answer
// for what the page asks.
constexpr long kAid = 77;
constexpr long kAuthor = 42;

// Later checks lean on several of these values: the title is compared with the loaded bean and the
// shared content, commentNum 8 is the base that a published comment raises to 9, gid 5 appears in
// the path of the related records, and isPrivate 0 is what the privacy menu starts from. The whole
// "obj" also serves as the dictionary a bean is built from in openWithTheRecord().
json recordReply(long dingNum = 3, long commentNum = 8) {
    return {{"code", 0},
            {"obj",
             {{"article",
               {{"aid", kAid},
                {"title", "第30天"},
                {"content", "<p>恢复得不错</p>"},
                {"summery", ""},
                {"createTime", 1'699'990'000},
                {"user", floorUser(kAuthor, "日记作者")},
                {"photoes", json::array()},
                {"articleNum", {{"dingNum", dingNum}, {"commentNum", commentNum}, {"viewNum", 100}}},
                {"beautify", {{"gid", 5}, {"pain", 2}, {"day", 30}, {"isPrivate", 0}}}}},
              {"group", json::object()}}}};
}

// Numbers the floors upward from firstCid, using that number for both leading arguments of
// floorJson: floorsReply(11, 3, false) gives 11, 12 and 13. The first floor of a reply is written
// by kAuthor, the rest by users 101, 102 and so on, so a test can tell the record author's floor
// from the others by row. A count of 0 gives an empty list.
json floorsReply(long firstCid, int count, bool hasNext, json extra = json::object()) {
    json list = json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(floorJson(firstCid + i, firstCid + i, i == 0 ? kAuthor : 100 + i, "楼层" + std::to_string(firstCid + i)));
    json obj = {{"listData", list}, {"hasNext", hasNext}};
    // update() overwrites keys that are already there, so extra can add a jump's "pn" and "index"
    // and can also replace the "hasNext" built from the parameter. The tests of mistyped flags
    // depend on that.
    obj.update(extra);
    return {{"code", 0}, {"obj", obj}};
}

// Base of the tests here: it launches the app against the loopback server and keeps the page under
// test in a member. The clock moves only where a test advances it, while replies arrive in real
// time, so a test alternates between waiting for requests and advancing animations.
class RecordPageTest : public AppFrameTest {
protected:
    void SetUp() override {
        AppFrameTest::SetUp();
        // Registered before the launch so that a page opened at any later moment finds its record.
        // A test that wants another answer calls on() again for the same path, and the newer reply
        // is the one served.
        server_->on("GET", "/api/beautify/one/77", FixtureReply::json(recordReply().dump()));
        launch(true);
        passSplash();
    }
    void TearDown() override {
        // The test's own reference goes first, while the app frame and the server of the base
        // fixture still stand.
        page.reset();
        AppFrameTest::TearDown();
    }
    // setUp runs before the push because the page decides how to load from detailType, skipaid,
    // skipcid or the given bean; setting them afterwards would be too late. The 0.6 lets the push
    // animation finish, so that the page takes touches and its frames are final.
    void open(std::function<void(QVSLiveDetailViewController&)> setUp) {
        page = std::make_shared<QVSLiveDetailViewController>();
        setUp(*page);
        app().rootViewController->pushViewController(page, true);
        host().advance(0.6);
    }
    // Opened from a list that had the record: its head shows at once.
    void openWithTheRecord() {
        auto bean = std::make_shared<QVSLiveDetailBean>();
        nlohmann::json record = recordReply()["obj"];
        bean->initWithDic(&record);
        open([&](QVSLiveDetailViewController& p) { p.liveDetailHeaderBean = bean; });
    }
    // Settles the host before each check, so that a reply already received has reached the table
    // when done() looks at it. The clock is not advanced, so a condition that needs an animation
    // to end has to advance it itself, as the failed refresh test does. Returns false when the
    // guard time runs out, hence the ASSERT_TRUE around the calls.
    bool waitFor(std::function<bool()> done) {
        return pumpUntil([&] {
            host().settle();
            return done();
        }, kHangGuardSeconds);
    }
    // Compares the whole path and ignores the method. The count runs from the launch, or from the
    // last clearRequests(), so a test that opens several pages must clear the list or compare with
    // an earlier count.
    std::size_t requestsTo(const std::string& path) {
        std::size_t n = 0;
        for (const auto& request : server_->requests()) n += request.path == path;
        return n;
    }
    // Scrolls to the end and pushes on past it, as a reader asking for more.
    void pullForMore() {
        // A list whose refresh header is still closing would not take the drag as a request for
        // more, so the header gets its time first. The finger then moves 100 points up from the
        // very end of the content. The method does not wait for the reply: callers wait for the
        // new floor count.
        host().advance(1);  // the refresh header has closed
        TableView& table = *page->table();
        table.setContentOffset(table.maximumContentOffset());
        host().settle();
        input().drag({160, 500}, {160, 400}, 0.6, 12);
        host().advance(0.1);
    }
    // The table builds cells for rows on screen, so a test calls this before
    // cellForRowAtIndexPath(). Without animation the row is in place after one settle.
    void showRow(long row) {
        page->table()->scrollToRowAtIndexPath(IndexPath::forRow(row, 0), TableViewScrollPosition::Top, false);
        host().settle();
    }
    // Each match overwrites the one before, which leaves the newest. With no match the result is a
    // default request, and sentBody() would throw on its empty body, so call this after the
    // request is known to have arrived.
    RecordedRequest lastRequestTo(const std::string& path) {
        RecordedRequest found;
        for (const auto& request : server_->requests())
            if (request.path == path) found = request;
        return found;
    }
    static json sentBody(const RecordedRequest& request) { return json::parse(request.body); }
    std::shared_ptr<QVSLiveDetailViewController> page;
};

// Only the record's id is known at the start. The page asks for the record, then for page 1 of the
// floors, and from then on behaves like a page opened with a bean, which the change of detailType
// to WithBean shows.
TEST_F(RecordPageTest, OpenedByRecordIdItLoadsTheRecordThenAllFloorsAndPagesOn) {
    server_->on("GET", "/api/comment/77/list/1", FixtureReply::json(floorsReply(1, 10, true).dump()));
    server_->on("GET", "/api/comment/77/list/2", FixtureReply::json(floorsReply(11, 3, false).dump()));
    open([](QVSLiveDetailViewController& p) {
        p.detailType = QVSLiveDetailViewController::RecordIdOnly;
        p.skipaid = kAid;
    });
    ASSERT_TRUE(waitFor([&] { return page->floorCount() == 10; }));
    EXPECT_EQ(page->detailType, QVSLiveDetailViewController::WithBean);
    ASSERT_TRUE(page->liveDetailHeaderBean);
    EXPECT_EQ(page->liveDetailHeaderBean->title.value_or(""), "第30天");
    EXPECT_EQ(page->commentNum, 8);
    // The mark comes from comparing user ids: floor 0 is by user 42, the author in the record's
    // reply, and floor 1 is by user 101.
    EXPECT_TRUE(page->floorAt(0)->isOnefloor) << "the record author's floor is marked";
    EXPECT_FALSE(page->floorAt(1)->isOnefloor);

    pullForMore();
    ASSERT_TRUE(waitFor([&] { return page->floorCount() == 13; }));
    EXPECT_EQ(requestsTo("/api/comment/77/list/2"), 1u);
}

// The page number for the next "more" must survive a refresh that fails. With pages 1 and 2 shown
// and the refresh refused, the next request has to be page 3; a number reset when the refresh
// starts would fetch page 1 or 2 again and show floors twice.
TEST_F(RecordPageTest, AFailedRefreshKeepsPagingAfterTheFloorsShown) {
    server_->on("GET", "/api/comment/77/list/1", FixtureReply::json(floorsReply(1, 10, true).dump()));
    server_->on("GET", "/api/comment/77/list/2", FixtureReply::json(floorsReply(11, 10, true).dump()));
    server_->on("GET", "/api/comment/77/list/3", FixtureReply::json(floorsReply(21, 2, false).dump()));
    open([](QVSLiveDetailViewController& p) {
        p.detailType = QVSLiveDetailViewController::RecordIdOnly;
        p.skipaid = kAid;
    });
    ASSERT_TRUE(waitFor([&] { return page->floorCount() == 10; }));
    pullForMore();
    ASSERT_TRUE(waitFor([&] { return page->floorCount() == 20; }));

    // A refresh asks for the record before the floors, so failing the record is enough to stop it:
    // page 1 of the floors is requested once in the whole test.
    server_->on("GET", "/api/beautify/one/77", FixtureReply::withStatus(500));
    host().advance(1);
    page->refreshTable(true);
    // Advances the clock inside the loop because isRefreshing() turns false only when the header
    // has finished closing, which waitFor() on a held clock would never see. The count of 2 is the
    // opening and this refresh; without it the loop could end before the refresh had asked.
    ASSERT_TRUE(pumpUntil([&] {
        host().advance(0.1);
        return requestsTo("/api/beautify/one/77") == 2 && !page->isRefreshing();
    }, kHangGuardSeconds));
    EXPECT_EQ(page->floorCount(), 20);

    pullForMore();
    ASSERT_TRUE(waitFor([&] { return requestsTo("/api/comment/77/list/3") == 1; })) << "the page after the floors shown";
    // Ten floors from page 1, ten from page 2 and two from page 3.
    ASSERT_TRUE(waitFor([&] { return page->floorCount() == 22; }));
    EXPECT_EQ(requestsTo("/api/comment/77/list/1"), 1u);
    EXPECT_EQ(requestsTo("/api/comment/77/list/2"), 1u);
}

// Takes the page from the factory the diary lists use instead of building it in the test, which
// checks that the factory supplies a record page with its ids set. The cast is needed because the
// factory hands out a more general type.
TEST_F(RecordPageTest, TheDiaryListsOpenThisPageByIdsWithTheSeries) {
    server_->on("GET", "/api/comment/77/list/1", FixtureReply::json(floorsReply(1, 3, false).dump()));
    page = std::dynamic_pointer_cast<QVSLiveDetailViewController>(DiaryListSupport::pendingScreens().recordPage(kAid, 9));
    ASSERT_TRUE(page);
    // The series id is the one the list passed, 9, and not the 5 inside the record's reply.
    EXPECT_EQ(page->skipgid.value_or(0), 9);
    app().rootViewController->pushViewController(page, true);
    host().advance(0.6);
    ASSERT_TRUE(waitFor([&] { return page->floorCount() == 3; }));
    EXPECT_EQ(page->liveDetailHeaderBean->title.value_or(""), "第30天");
}

// The answer to a jump holds one page of floors together with its number "pn" and the row "index"
// of the comment in it. Here pn is 3 and index 8, so the row scrolled to is the ninth of floors 21
// to 30, and the next request for more is page 4.
TEST_F(RecordPageTest, AJumpShowsTheCommentsPageScrolledToItAndTheNextMoreAsksThePageAfter) {
    server_->on("GET", "/api/comment/skip/77/555",
                FixtureReply::json(floorsReply(21, 10, true, {{"pn", 3}, {"index", 8}}).dump()));
    server_->on("GET", "/api/comment/77/list/4", FixtureReply::json(floorsReply(31, 2, false).dump()));
    open([](QVSLiveDetailViewController& p) {
        p.detailType = QVSLiveDetailViewController::JumpToComment;
        p.skipaid = kAid;
        p.skipcid = 555;
    });
    ASSERT_TRUE(waitFor([&] { return page->floorCount() == 10; }));
    EXPECT_EQ(page->detailType, QVSLiveDetailViewController::WithBean);
    EXPECT_GT(page->table()->contentOffset().y, 0) << "row 8 scrolled into the middle";
    pullForMore();
    ASSERT_TRUE(waitFor([&] { return page->floorCount() == 12; }));
    EXPECT_EQ(requestsTo("/api/comment/77/list/3"), 0u) << "page 3 is already shown";
}

// The author's id in the owner path comes from the record's bean, which is given at the opening
// here. The two stubs differ in their number of floors, 3 and 1, so the row count tells which list
// is shown.
TEST_F(RecordPageTest, TheOwnerFilterAsksForTheAuthorsFloorsAndRetitlesThePage) {
    server_->on("GET", "/api/comment/77/list/1", FixtureReply::json(floorsReply(1, 3, false).dump()));
    server_->on("GET", "/api/comment/77/owner/42/1", FixtureReply::json(floorsReply(1, 1, false).dump()));
    openWithTheRecord();
    ASSERT_TRUE(waitFor([&] { return page->floorCount() == 3; }));
    EXPECT_EQ(page->table()->tableHeaderView(), page->mainCell().get()) << "a given bean shows at once";

    ASSERT_TRUE(input().tap(*page->selectButton()));
    host().advance(0.3);
    EXPECT_TRUE(page->isTopSelected());
    // The frame is compared after the slide has had 0.3 to finish; read earlier it would be
    // somewhere between the closed and the open position.
    EXPECT_DOUBLE_EQ(page->selectView()->frame().y(), QVSLiveDetailViewController::kFilterOpenY);
    ASSERT_TRUE(input().tap(*page->selectView()->onlySelectView()));
    // Gives the panel time to close and the new request time to start. The answer itself is
    // awaited on the next line.
    host().advance(1);
    ASSERT_TRUE(waitFor([&] { return page->floorCount() == 1; }));
    EXPECT_EQ(page->selectType(), 1);
    EXPECT_EQ(requestsTo("/api/comment/77/owner/42/1"), 1u);
    EXPECT_TRUE(host().findViewWithText("只看楼主"));
}

// A choice made while a pulled refresh runs asks once: while the header still opens (the refresh
// asks later, with the filter), and just before it closes (the panel closing after it must not
// start another).
TEST_F(RecordPageTest, TheFilterChosenDuringARefreshAsksOnce) {
    struct Case {
        const char* when;
        bool waitForTheReply;  // the refresh's floors shown before the panel opens
        // Delays that place the choice within the refresh. In the first case the panel opens 0.1
        // after the pull and the choice follows 0.25 later, while the header is still opening. In
        // the second the panel opens as soon as the refreshed floors are shown, and the choice
        // comes 0.35 into the closing of the header.
        double beforeThePanel, beforeTheChoice;
    };
    for (const Case& c : {Case{"while the header opens", false, 0.1, 0.25},
                          Case{"as the header closes", true, 0, 0.35}}) {
        SCOPED_TRACE(c.when);
        // Both cases use the same server, so the counts at the end of the second would otherwise
        // include the requests of the first.
        server_->clearRequests();
        server_->on("GET", "/api/comment/77/list/1", FixtureReply::json(floorsReply(1, 3, false).dump()));
        server_->on("GET", "/api/comment/77/owner/42/1", FixtureReply::json(floorsReply(1, 1, false).dump()));
        openWithTheRecord();
        ASSERT_TRUE(waitFor([&] { return page->floorCount() == 3; }));
        host().advance(1);
        ASSERT_FALSE(page->isRefreshing());

        // Four floors instead of three, so that the refresh's answer can be told from the floors
        // already shown.
        server_->on("GET", "/api/comment/77/list/1", FixtureReply::json(floorsReply(1, 4, false).dump()));
        input().drag({160, 150}, {160, 400}, 0.4, 10);  // pulled past the threshold and let go
        ASSERT_TRUE(page->isRefreshing());
        if (c.waitForTheReply) {
            host().advance(0.5);  // the header is open: the refresh asks
            // Its floors are shown on the held clock: the header has just started closing.
            ASSERT_TRUE(waitFor([&] { return page->floorCount() == 4; }));
        }
        host().advance(c.beforeThePanel);
        ASSERT_TRUE(input().tap(*page->selectButton()));
        host().advance(c.beforeTheChoice);
        // Guards the timing of the case: if the refresh had already ended here, the choice would
        // be an ordinary one and the counts below would prove nothing about overlapping.
        ASSERT_TRUE(page->isRefreshing());
        ASSERT_TRUE(input().tap(*page->selectView()->onlySelectView()));
        host().advance(1);
        ASSERT_TRUE(waitFor([&] { return page->floorCount() == 1 && !page->isRefreshOpening(); }));
        host().advance(2);  // the panel and the header have closed; nothing else asks
        EXPECT_EQ(requestsTo("/api/comment/77/owner/42/1"), 1u);
        // In the first case the pull has not asked yet when the filter is chosen, so one request
        // serves both and the total is 2 with the opening. In the second the pull has had its
        // answer, so the choice needs a request of its own, which makes 3.
        EXPECT_EQ(requestsTo("/api/beautify/one/77"), c.waitForTheReply ? 3u : 2u) << "open, the pull, the choice";
        EXPECT_FALSE(page->isRefreshing());
        // The navigation controller holds a reference too, so the page is popped before the member
        // lets go of it. The next case then starts from the root screen.
        app().rootViewController->popViewControllerAnimated(false);
        host().advance(1);
        page.reset();
    }
}

TEST_F(RecordPageTest, FloorsOfTheFilterLeftBehindNeverReplaceTheChosenOnes) {
    // All floors come late, the author's at once.
    ReplyLatch allFloorsOut;
    server_->on("GET", "/api/comment/77/list/1", FixtureReply::json(floorsReply(1, 3, false).dump()).heldBy(allFloorsOut));
    server_->on("GET", "/api/comment/77/owner/42/1", FixtureReply::json(floorsReply(1, 1, false).dump()));
    openWithTheRecord();
    // The choice must come while the first list is really under way, so the test waits until the
    // server has received that request before it opens the panel.
    ASSERT_TRUE(waitFor([&] { return requestsTo("/api/comment/77/list/1") == 1; }));

    ASSERT_TRUE(input().tap(*page->selectButton()));
    host().advance(0.3);
    ASSERT_TRUE(input().tap(*page->selectView()->onlySelectView()));
    host().advance(1);
    ASSERT_TRUE(waitFor([&] { return requestsTo("/api/comment/77/owner/42/1") >= 1 && page->floorCount() == 1; }));
    // The late list of all floors arrives now.
    allFloorsOut.release();
    // Without waiting for the API to fall idle, the checks below could pass before the late list
    // had been handled. The advance after it gives a wrong reload time to reach the rows.
    ASSERT_TRUE(pumpUntil(apiIdle));
    host().advance(1);
    EXPECT_EQ(page->selectType(), 1);
    EXPECT_TRUE(host().findViewWithText("只看楼主"));
    EXPECT_EQ(page->floorCount(), 1) << "the rows are the author's, as the title says";
}

// Adds a signed-in reader, user 7, and a page with two loaded floors: cid 1 by the record's author
// and cid 2 by user 101. A comment written in these tests therefore lands in row 2, and row 1 is
// the floor that is answered or deleted, which puts the 2 into those paths.
class WritingTest : public RecordPageTest {
protected:
    void SetUp() override {
        RecordPageTest::SetUp();
        ASSERT_TRUE(signInReader(7, "读者"));
        server_->on("GET", "/api/comment/77/list/1", FixtureReply::json(floorsReply(1, 2, false).dump()));
        open([](QVSLiveDetailViewController& p) {
            p.detailType = QVSLiveDetailViewController::RecordIdOnly;
            p.skipaid = kAid;
        });
        ASSERT_TRUE(waitFor([&] { return page->floorCount() == 2; }));
    }
};

// The floor is put into the table before the server answers. Holding the reply makes that state
// observable; the same bean is then completed from the answer, which is why the pointer taken
// before the release can be checked after it.
TEST_F(WritingTest, ACommentShowsAtOnceEscapedAndTakesTheServersCopy) {
    ReplyLatch publishOut;
    server_->on("POST", "/api/comment/77/publish",
                FixtureReply::json(json{{"code", 0}, {"obj", {{"cid", 900}, {"floor", 3}}}}.dump()).heldBy(publishOut));
    page->QVSInputViewDidComment("看<b>这里</b>", {});
    ASSERT_EQ(page->floorCount(), 3);
    auto floor = page->floorAt(2);
    EXPECT_TRUE(floor->_isSending);
    // The reader's angle brackets become entities because the content of a floor is markup: "<b>"
    // typed as text must show as text and not turn the words bold.
    EXPECT_EQ(floor->content.value_or(""), "看&lt;b&gt;这里&lt;/b&gt;");
    EXPECT_EQ(page->sendRow(), 2);
    publishOut.release();
    ASSERT_TRUE(waitFor([&] { return !floor->_isSending; }));
    EXPECT_EQ(floor->cid.value_or(0), 900);
    // The record said 8; the reader's own comment makes it 9 without the record being loaded
    // again.
    EXPECT_EQ(page->commentNum, 9) << "one more than the record said";
    EXPECT_EQ(sentBody(lastRequestTo("/api/comment/77/publish"))["aid"], 77);
}

// A comment (its photo uploaded first) and a reply are under way from the tap until their last
// answers, a failure one too.
TEST_F(WritingTest, ACommentAndAReplyAreUnderWayFromTheTapUntilTheirAnswers) {
    // The photo service is one shared instance, so it is reset before and after the test to keep
    // uploads from leaking into or out of it.
    QVSPhotoBiz::shareInstance().resetForTesting();
    // The checks are relative to this number, since other work in the process may already hold
    // background tasks.
    const std::size_t before = BackgroundTask::running();
    // One latch holds the upload, the comment and the reply, so a single release lets all three
    // answers go and nothing can end earlier.
    ReplyLatch out;
    const json picture = {{"url", "http://pic.example/1.jpg"}, {"w", 800}, {"h", 600}};
    server_->on("POST", "/api/imgupload", FixtureReply::json(json{{"code", 0}, {"obj", picture}}.dump()).heldBy(out));
    server_->on("POST", "/api/comment/77/publish",
                FixtureReply::json(json{{"code", 0}, {"obj", {{"cid", 900}}}}.dump()).heldBy(out));
    server_->on("POST", "/api/comment/sub/2/publish", FixtureReply::withStatus(500).heldBy(out));
    page->QVSInputViewDidComment("带图的评论", {Image::fromFile(testDataPath("exif-orientation/Landscape_1.jpg"))});
    auto comment = page->floorAt(2);
    showRow(1);
    auto* cell = dynamic_cast<QVSLiveDetailOtherCell*>(page->table()->cellForRowAtIndexPath(IndexPath::forRow(1, 0)));
    ASSERT_TRUE(cell);
    // An index of -1 answers the floor itself; 0 and up pick one of the replies under it.
    page->replyComment(*cell, -1);
    page->QVSInputViewDidReply("回复楼层", {});
    // Checked straight after the two calls, before a request can have been answered: one task for
    // the comment and one for the reply.
    EXPECT_EQ(BackgroundTask::running(), before + 2);
    // The comment's own request is left out of this wait because it cannot be sent until the held
    // upload has returned the picture's address.
    ASSERT_TRUE(waitFor([&] { return requestsTo("/api/imgupload") == 1 && requestsTo("/api/comment/sub/2/publish") == 1; }));
    EXPECT_EQ(BackgroundTask::running(), before + 2);
    out.release();
    // Back at the starting count, although the reply's answer is a 500. A task that ended only on
    // success would keep the count one too high and run into the guard time.
    ASSERT_TRUE(waitFor([&] { return BackgroundTask::running() == before; }));
    EXPECT_EQ(requestsTo("/api/comment/77/publish"), 1u) << "the comment's task ends with its own answer";
    EXPECT_FALSE(comment->_isSending);
    QVSPhotoBiz::shareInstance().resetForTesting();
}

// Until the server answers, the label is a guess: the last shown floor's number plus one, here 2 +
// 1 = 3. The answer says 7, as it would if others had written in between, and the visible label
// has to follow along with the bean.
TEST_F(WritingTest, ACommentIsLabelledWithTheFloorAfterTheLastThenWithTheServersFloor) {
    ReplyLatch publishOut;
    server_->on("POST", "/api/comment/77/publish",
                FixtureReply::json(json{{"code", 0}, {"obj", {{"cid", 900}, {"floor", 7}}}}.dump()).heldBy(publishOut));
    page->QVSInputViewDidComment("第三楼的评论", {});
    ASSERT_EQ(page->floorCount(), 3);
    host().settle();
    EXPECT_EQ(page->floorAt(2)->floor.value_or(0), 3) << "after floors 1 and 2";
    EXPECT_TRUE(host().findViewWithText("3楼"));
    publishOut.release();
    ASSERT_TRUE(waitFor([&] { return !page->floorAt(2)->_isSending; }));
    host().settle();
    EXPECT_EQ(page->floorAt(2)->floor.value_or(0), 7);
    EXPECT_TRUE(host().findViewWithText("7楼")) << "the server numbered it";
    EXPECT_FALSE(host().findViewWithText("3楼"));
}

// Built on the plain record fixture because the writing fixture opens with two floors. With no
// last floor to count from, the number must start at 1, and the answer carries no "floor", so it
// also has to survive the completion of the comment.
TEST_F(RecordPageTest, TheFirstCommentIsFloorOne) {
    ASSERT_TRUE(signInReader(7, "读者"));
    server_->on("GET", "/api/comment/77/list/1", FixtureReply::json(floorsReply(1, 0, false).dump()));
    server_->on("POST", "/api/comment/77/publish", FixtureReply::json(json{{"code", 0}, {"obj", {{"cid", 900}}}}.dump()));
    open([](QVSLiveDetailViewController& p) {
        p.detailType = QVSLiveDetailViewController::RecordIdOnly;
        p.skipaid = kAid;
    });
    // The empty list of floors has arrived once the page stops waiting for it.
    ASSERT_TRUE(waitFor([&] { return page->detailType == QVSLiveDetailViewController::WithBean; }));
    host().advance(0.5);
    page->QVSInputViewDidComment("沙发", {});
    ASSERT_EQ(page->floorCount(), 1);
    host().settle();
    EXPECT_EQ(page->floorAt(0)->floor.value_or(0), 1);
    EXPECT_TRUE(host().findViewWithText("1楼"));
    EXPECT_FALSE(host().findViewWithText("0楼"));
    ASSERT_TRUE(waitFor([&] { return !page->floorAt(0)->_isSending; }));
    EXPECT_EQ(page->floorAt(0)->floor.value_or(0), 1) << "an answer without a floor keeps the page's";
}

// The row added at once is taken out again, the text goes back into the comment bar so that the
// reader can retry, and the comment count ends where the record had it.
TEST_F(WritingTest, AFailedCommentGoesAwayAndItsTextReturnsToTheBar) {
    server_->on("POST", "/api/comment/77/publish", FixtureReply::withStatus(500));
    page->QVSInputViewDidComment("会失败的评论", {});
    ASSERT_EQ(page->floorCount(), 3);
    ASSERT_TRUE(waitFor([&] { return page->floorCount() == 2; }));
    EXPECT_EQ(page->commentInputView()->textView()->text(), "会失败的评论");
    EXPECT_EQ(page->commentNum, 8);
}

// Three blanks count as empty. The text is refused before a row is added, so the floor count stays
// at 2 and a message asks for input.
TEST_F(WritingTest, AnEmptyCommentAsksForText) {
    page->QVSInputViewDidComment("   ", {});
    EXPECT_EQ(page->floorCount(), 2);
    EXPECT_TRUE(host().findViewWithText(QVSLiveDetailViewController::kEmptyReplyMessage));
}

// Refusal here is a nonzero "code" in an otherwise good HTTP answer. Deleting is not done ahead
// like writing: the row leaves only after code 0.
TEST_F(WritingTest, ADeletedFloorGoesOnlyWhenTheServerAccepted) {
    server_->on("POST", "/api/comment/2/delete", FixtureReply::json(json{{"code", 1}, {"message", "不能删除"}}.dump()));
    showRow(1);
    auto* cell = dynamic_cast<QVSLiveDetailOtherCell*>(page->table()->cellForRowAtIndexPath(IndexPath::forRow(1, 0)));
    ASSERT_TRUE(cell);
    page->deleteReplyComment(*cell);
    auto panels = AlertPanel::visiblePanels();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0]->title(), "确定删除回复?");
    // Button 1 confirms; nothing is sent before it is tapped.
    ASSERT_TRUE(panels[0]->tapButtonAtIndex(1));
    ASSERT_TRUE(waitFor([&] { return requestsTo("/api/comment/2/delete") == 1; }));
    // Leaves time for the refusal to be handled, so that a floor removed by mistake would be
    // missing at the next check.
    host().advance(0.2);
    EXPECT_EQ(page->floorCount(), 2) << "refused: the floor stays";

    server_->on("POST", "/api/comment/2/delete", FixtureReply::json(json{{"code", 0}, {"obj", 1}}.dump()));
    page->deleteReplyComment(*cell);
    ASSERT_TRUE(AlertPanel::visiblePanels().at(0)->tapButtonAtIndex(1));
    ASSERT_TRUE(waitFor([&] { return page->floorCount() == 1; }));
    EXPECT_EQ(page->floorAt(0)->cid.value_or(0), 1);
}

// A reply to a reply has two texts. content is for display and starts with a link to the person
// answered, while serverContent is the bare text typed. Only the bare text is sent, with the
// person in "touser"; sending the display text would put the page's own markup into the stored
// reply.
TEST_F(WritingTest, AReplyToAReplyCarriesTheReplyToMarkupButSendsOnlyTheText) {
    auto floor = page->floorAt(1);
    // Gives the floor exactly one reply, cid 500 by user 55, so index 0 below names it and the new
    // reply becomes the second entry.
    floor->replys = std::make_shared<std::vector<std::shared_ptr<QVSReplyCommentBean>>>();
    nlohmann::json answered = floorReplyJson(500, 55, "被回复者", "原回复");
    floor->replys->push_back(QVSDiscussBiz::convertReplyCommentBean(answered));
    server_->on("POST", "/api/comment/sub/2/publish", FixtureReply::json(json{{"code", 0}, {"obj", {{"cid", 901}}}}.dump()));
    showRow(1);
    auto* cell = dynamic_cast<QVSLiveDetailOtherCell*>(page->table()->cellForRowAtIndexPath(IndexPath::forRow(1, 0)));
    ASSERT_TRUE(cell);
    page->replyComment(*cell, 0);
    ASSERT_TRUE(page->replyCommentIndexPath());
    page->QVSInputViewDidReply("谢谢", {});
    ASSERT_EQ(floor->replys->size(), 2u);
    auto reply = floor->replys->back();
    // The link's "userid:55" has the form that cellLabelClick() reads when a name is tapped.
    EXPECT_EQ(reply->content.value_or(""), "回复<a href='userid:55'>被回复者</a>:谢谢");
    EXPECT_EQ(reply->serverContent.value_or(""), "谢谢");
    ASSERT_TRUE(waitFor([&] { return !reply->_isSending; }));
    EXPECT_EQ(reply->cid.value_or(0), 901);
    auto sent = lastRequestTo("/api/comment/sub/2/publish");
    EXPECT_EQ(sentBody(sent)["touser"]["userid"], 55);
    EXPECT_EQ(sentBody(sent)["content"], "谢谢");
}

// A reply to a floor carries no photos: its bar has no tray under it, where the comment bar
// shows its add tile and tip.
TEST_F(WritingTest, OnlyTheCommentBarHasAPhotoTray) {
    host().advance(1);  // the refresh header has closed: the list takes touches
    showRow(1);
    auto* cell = dynamic_cast<QVSLiveDetailOtherCell*>(page->table()->cellForRowAtIndexPath(IndexPath::forRow(1, 0)));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(input().tap(*cell->bottomView()->commentButton()));
    host().advance(0.6);
    QVSInputView& reply = *page->replyInputView();
    ASSERT_TRUE(reply.textView()->isEditing());
    EXPECT_FALSE(host().findViewWithText(kEmptyTrayTip));
    EXPECT_FALSE(tapUnderTheBarOpensThePhotoSources(host(), input(), reply));
    EXPECT_TRUE(reply.textView()->isEditing()) << "the tap under the bar leaves it up";
    // The reply bar has to be gone before the comment button is tapped, and its closing animation
    // gets its time, so that the second half examines the comment bar alone.
    reply.dismissInputView();
    host().advance(1);

    ASSERT_TRUE(input().tap(*page->commentButton));
    host().advance(0.6);
    ASSERT_TRUE(page->commentInputView()->textView()->isEditing());
    EXPECT_TRUE(host().findViewWithText(kEmptyTrayTip));
    EXPECT_TRUE(tapUnderTheBarOpensThePhotoSources(host(), input(), *page->commentInputView()));
}

// The success message must wait for code 0. The first answer arrives with code 3, which is a
// refusal even though the HTTP request succeeded.
TEST_F(WritingTest, AReportSaysSuccessOnlyWhenAccepted) {
    server_->on("POST", "/api/report", FixtureReply::json(json{{"code", 3}, {"message", "稍后再试"}}.dump()));
    page->QVSLiveDetailMainCellReportButtonOnClick();
    auto sheet = AlertPanel::visiblePanels().at(0);
    EXPECT_EQ(sheet->title(), "请选择举报理由");
    ASSERT_TRUE(sheet->tapButtonAtIndex(3));  // "男人闯入"
    ASSERT_TRUE(waitFor([&] { return requestsTo("/api/report") == 1; }));
    host().advance(0.2);
    EXPECT_FALSE(host().findViewWithText("举报成功", true));
    // The type sent is the button's index plus one: button 3 gives 4.
    EXPECT_EQ(sentBody(lastRequestTo("/api/report"))["type"], 4);

    // A null "obj" with code 0 still counts as accepted; the code alone decides.
    server_->on("POST", "/api/report", FixtureReply::json(json{{"code", 0}, {"obj", nullptr}}.dump()));
    page->QVSLiveDetailMainCellReportButtonOnClick();
    ASSERT_TRUE(AlertPanel::visiblePanels().at(0)->tapButtonAtIndex(0));
    ASSERT_TRUE(waitFor([&] { return host().findViewWithText("举报成功", true) != nullptr; }));
}

TEST_F(WritingTest, ShareAndLikesUseTheRecord) {
    page->QVSShareViewContentWithType(22);
    ASSERT_TRUE(page->lastShareContent());
    EXPECT_EQ(page->lastShareContent()->title, "第30天");
    // The address is built from the site setting and the record's id, so the check reads the same
    // setting instead of fixing a host.
    EXPECT_EQ(page->lastShareContent()->url,
              Settings::shared().string(QVSShareContentHandler::kSiteAddressSetting) + "/m/beautify/77");

    // The like is counted on the page at once, with no wait for a reply. The dictionary keys it by
    // the record's id as text and stores 1 for it.
    int before = page->likeNum;
    page->QVSDetailTableViewBottomLikeOnClick();
    EXPECT_EQ(page->likeNum, before + 1);
    EXPECT_EQ(page->likeOperateDic().at("77"), 1);
}

}  // namespace
}  // namespace qvs::test

namespace qvs::test {
namespace {

// For tests that replace the openers, the functions by which the page creates the screens it leads
// to. openers() is shared by all record pages, so a replacement outlives its test unless it is put
// back.
class LeadingTest : public WritingTest {
protected:
    void TearDown() override {
        // The replacements capture locals of the test body by reference, and those are gone by
        // now. The defaults return before the base class lets go of the page, so that nothing can
        // call a replacement afterwards.
        QVSLiveDetailViewController::openers() = QVSLiveDetailViewController::defaultOpeners();
        WritingTest::TearDown();
    }
};

TEST_F(LeadingTest, FloorsLeadToTheFloorPageAndUserLinksToAPersonalPageOfAnOrdinaryUser) {
    long floorRow = -1, personKind = 0, personId = 0;
    std::shared_ptr<QVSReplyBean> handed;
    // Records what the page hands over and returns a bare screen, so the push can be counted
    // without building the real floor page.
    QVSLiveDetailViewController::openers().floorPage = [&](long row, const std::shared_ptr<QVSReplyBean>& floor) {
        floorRow = row;
        handed = floor;
        return std::make_shared<QVSBasicViewController>();
    };
    QVSLiveDetailViewController::openers().personPage = [&](long kind, const std::shared_ptr<QVSPersonInfoBean>& person) {
        personKind = kind;
        personId = person ? person->userid.value_or(0) : 0;
        return std::make_shared<QVSBasicViewController>();
    };
    showRow(1);
    auto* cell = dynamic_cast<QVSLiveDetailOtherCell*>(page->table()->cellForRowAtIndexPath(IndexPath::forRow(1, 0)));
    ASSERT_TRUE(cell);
    std::size_t screens = app().rootViewController->viewControllers().size();
    page->clickMoreComment(*cell);
    EXPECT_EQ(floorRow, 1);
    // Compares pointers: the floor page has to work on the same bean as the list, or changes made
    // there would not show here.
    EXPECT_EQ(handed, page->floorAt(1)) << "the floor itself, not a copy";
    EXPECT_EQ(app().rootViewController->viewControllers().size(), screens + 1);

    // The link arrives with its quotes, as it stands in the markup, and the number is read out of
    // it: "'userid:12'" gives 12. The kind handed on is 1, an ordinary user.
    page->cellLabelClick(*cell, 5, std::string("'userid:12'"), -1);
    EXPECT_EQ(personKind, 1);
    EXPECT_EQ(personId, 12);
}

// The record starts with isPrivate 0. Choice 2 in the menu sends isPrivate 1, and the bean and the
// menu change once the server has answered; the menu then slides back to its closed position.
TEST_F(LeadingTest, ThePrivacyMenuTurnsTheRecordPrivateWhenTheServerAgrees) {
    server_->on("POST", "/api/beautify/77/private", FixtureReply::json(json{{"code", 0}, {"obj", nullptr}}.dump()));
    page->moreButtonOnClick(*page->view());
    host().advance(0.3);
    ASSERT_TRUE(page->rightSelectView());
    EXPECT_DOUBLE_EQ(page->rightSelectView()->frame().y(), QVSLiveDetailViewController::kFilterOpenY);
    page->privacyMenuDidSelect(2);
    ASSERT_TRUE(waitFor([&] { return page->liveDetailHeaderBean->isPrivate.value_or(0) == 1; }));
    EXPECT_EQ(sentBody(lastRequestTo("/api/beautify/77/private"))["isPrivate"], 1);
    EXPECT_TRUE(page->rightSelectView()->isPrivate);
    host().advance(0.3);
    EXPECT_DOUBLE_EQ(page->rightSelectView()->frame().y(), QVSLiveDetailViewController::kFilterClosedY);
}

// Builds the items of a record from ids alone. An id of 0 stands for an item without one.
QVSItemList detailItems(const std::vector<long>& ids) {
    auto items = std::make_shared<std::vector<std::shared_ptr<QVSItemBean>>>();
    for (long id : ids) {
        auto item = std::make_shared<QVSItemBean>();
        item->itemId = id;
        items->push_back(item);
    }
    return items;
}

// The request's path is made of the record's series id, 5, and the item ids joined by commas. The
// first argument of the card callback picks the action: 1 toggles the like, 2 opens the record and
// 3 the series; the second is the card's index.
TEST_F(LeadingTest, TheRelatedFooterAsksBySeriesAndItemsAndItsCardsLeadOn) {
    json related = json::array({diaryCard(301), diaryCard(302, "隆鼻第9天")});
    server_->on("GET", "/api/beautify/related/5/510002,510003",
                FixtureReply::json(json{{"code", 0}, {"obj", related}}.dump()));
    page->relatedItems = detailItems({510002, 0, 510003});  // an item without id is left out
    page->sendRelateAction();
    ASSERT_TRUE(waitFor([&] { return page->releateBeans().size() == 2; }));
    // The footer is attached to the table when cards have arrived, not when the page opens.
    EXPECT_EQ(page->table()->tableFooterView(), page->releateView().get());
    EXPECT_GT(page->releateView()->frame().height(), 0);
    EXPECT_NE(page->releateView()->getHeaderTitle().find("其他变美记"), std::string::npos);

    page->QVSLiveSerieOtherViewButtonOnTap(1, 0);
    EXPECT_TRUE(page->releateBeans()[0]->isLike);
    page->QVSLiveSerieOtherViewButtonOnTap(1, 0);
    EXPECT_FALSE(page->releateBeans()[0]->isLike);

    std::shared_ptr<QVSLiveSerieHeadBean> head;
    std::vector<std::shared_ptr<QVSLiveSerieBean>> records;
    QVSItemList items;
    QVSLiveDetailViewController::openers().seriesPage = [&](const std::shared_ptr<QVSLiveSerieHeadBean>& h, int,
                                                           const std::vector<std::shared_ptr<QVSLiveSerieBean>>& r,
                                                           const QVSItemList& i) {
        head = h;
        records = r;
        items = i;
        return std::make_shared<QVSBasicViewController>();
    };
    page->QVSLiveSerieOtherViewButtonOnTap(3, 0);
    ASSERT_TRUE(head);
    // The series id comes from the tapped card, not from the page, whose own series is 5.
    EXPECT_EQ(head->gid.value_or(0), 401);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->aid.value_or(0), 301);
    ASSERT_TRUE(items);
    EXPECT_EQ(items->size(), 2u);

    // No replacement is installed for this action, so a real record page is pushed and the test
    // looks at the beans it was given.
    page->QVSLiveSerieOtherViewButtonOnTap(2, 1);
    host().advance(0.6);
    auto other = std::dynamic_pointer_cast<QVSLiveDetailViewController>(app().rootViewController->viewControllers().back());
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->liveDetailHeaderBean);
    EXPECT_EQ(other->liveDetailHeaderBean->aid.value_or(0), 302);
    EXPECT_EQ(other->liveDetailHeaderBean->content.value_or(""), "消肿了");
    ASSERT_TRUE(other->relatedItems);
    EXPECT_NE(other->relatedItems, page->relatedItems) << "a copy of the items";
    // The copy keeps the item without an id: such items are dropped only when the request's path
    // is built.
    EXPECT_EQ(other->relatedItems->size(), 3u);

    // Out of range: nothing.
    std::size_t screens = app().rootViewController->viewControllers().size();
    // There are two cards, so index 7 must be ignored without pushing a screen.
    page->QVSLiveSerieOtherViewButtonOnTap(2, 7);
    EXPECT_EQ(app().rootViewController->viewControllers().size(), screens);
}

TEST_F(LeadingTest, NoItemsAsksNothingAndAFailedAnswerLeavesNoFooter) {
    page->sendRelateAction();
    host().advance(0.5);
    EXPECT_EQ(requestsTo("/api/beautify/related/5/"), 0u);

    // Code 0, but a dictionary where the list of cards belongs. That must read as no related
    // records, leaving the beans empty and the footer off the table.
    server_->on("GET", "/api/beautify/related/5/8", FixtureReply::json("{\"code\": 0, \"obj\": {\"oops\": 1}}"));
    page->relatedItems = detailItems({8});
    page->sendRelateAction();
    ASSERT_TRUE(waitFor([&] { return requestsTo("/api/beautify/related/5/8") == 1; }));
    host().advance(0.5);
    EXPECT_TRUE(page->releateBeans().empty());
    EXPECT_NE(page->table()->tableFooterView(), page->releateView().get());
}

// Two ways into the diary list. The record's top item opens it as TopItemDiaries with that item's
// id, and the title of the related footer opens it as ItemDiaries with the id from relatedItems.
// The newest screen is read from the back of the stack each time.
TEST_F(LeadingTest, TheTopItemAndTheRelatedTitleOpenTheDiaryListOfTheItem) {
    auto top = std::make_shared<QVSItemBean>();
    top->itemId = 2934;
    top->itemName = "眼部";
    page->liveDetailHeaderBean->topItem = top;
    page->QVSiveDetailMainCellTopItemClick();
    host().advance(0.6);
    auto list = std::dynamic_pointer_cast<QVSLiveViewController>(app().rootViewController->viewControllers().back());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->liveControllerType, QVSLiveViewController::TopItemDiaries);
    EXPECT_EQ(list->itemid, 2934);

    page->relatedItems = detailItems({510002});
    page->QVSLiveSerieOtherViewTitleOnTap();
    host().advance(0.6);
    list = std::dynamic_pointer_cast<QVSLiveViewController>(app().rootViewController->viewControllers().back());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->liveControllerType, QVSLiveViewController::ItemDiaries);
    EXPECT_EQ(list->itemid, 510002);
}

// Servers may send "hasNext" as something other than a boolean. Each case in the table says
// whether its value should read as true; then the pull loads page 2 and gives 13 floors, otherwise
// the 10 stay.
TEST_F(RecordPageTest, AHasNextOfAnyKindReadsAsAFlagOrAsNoFurtherPage) {
    server_->on("GET", "/api/comment/77/list/2", FixtureReply::json(floorsReply(11, 3, false).dump()));
    for (const auto& c : kMistypedHasNext) {
        SCOPED_TRACE(c.name);
        server_->on("GET", "/api/comment/77/list/1",
                    FixtureReply::json(floorsReply(1, 10, false, {{"hasNext", c.hasNext}}).dump()));
        open([](QVSLiveDetailViewController& p) {
            p.detailType = QVSLiveDetailViewController::RecordIdOnly;
            p.skipaid = kAid;
        });
        ASSERT_TRUE(waitFor([&] { return page->floorCount() == 10; }));
        pullForMore();
        ASSERT_TRUE(waitFor([&] { return !page->isLoadingMore(); }));
        EXPECT_EQ(page->floorCount(), c.pagesOn ? 13 : 10);
    }
}

// The whole reply of the wrong kinds: ids as texts, texts as numbers, lists as dictionaries.
TEST_F(RecordPageTest, ARecordAndFloorsOfTheWrongKindsOpenWithTheirDefaults) {
    json record = recordReply();
    // A reference into record, so the edits below change the reply that is served afterwards.
    json& article = record["obj"]["article"];
    article["aid"] = "77";
    article["title"] = 30;
    article["content"] = json::array({"<p>"});
    article["createTime"] = "昨天";
    article["user"] = "作者";
    article["photoes"] = json{{"url", 1}};
    article["articleNum"] = json::array({3, 8});
    article["beautify"] = 5;
    record["obj"]["group"] = json::array();
    server_->on("GET", "/api/beautify/one/77", FixtureReply::json(record.dump()));
    json floors = floorsReply(1, 3, false);
    for (auto& floor : floors["obj"]["listData"]) {
        // Turns 1 into "1", the one wrong kind in a floor that can still be read as its number;
        // the check of floor 0 at the end expects 1.
        floor["cid"] = std::to_string(floor["cid"].get<long>());
        floor["content"] = 12;
        floor["user"] = json::array();
        floor["photoes"] = "none";
        floor["subComments"] = json{{"cid", 1}};
        floor["commentNum"] = true;
    }
    floors["obj"]["hasNext"] = json::object();
    server_->on("GET", "/api/comment/77/list/1", FixtureReply::json(floors.dump()));
    open([](QVSLiveDetailViewController& p) {
        p.detailType = QVSLiveDetailViewController::RecordIdOnly;
        p.skipaid = kAid;
    });
    // The mistyped fields must not cost the floors themselves: all three rows appear.
    ASSERT_TRUE(waitFor([&] { return page->floorCount() == 3; }));
    ASSERT_TRUE(page->liveDetailHeaderBean);
    EXPECT_EQ(page->liveDetailHeaderBean->title.value_or(""), "30") << "a number reads as its text";
    EXPECT_EQ(page->commentNum, 0) << "counts in a list are no counts";
    EXPECT_EQ(page->floorAt(0)->cid.value_or(0), 1) << "an id as a text reads as its number";
}

TEST_F(RecordPageTest, AJumpsPlaceOfTheWrongKindReadsAsTheFirstPageUnscrolled) {
    // A number sent as text still reads, so "3" leads on to page 4. Lists, dictionaries and flags
    // give no usable page number, so the page counts as the first and the next request is page 2.
    const struct {
        const char* name;
        json pn;
        json index;
        const char* nextPath;
    } cases[] = {
        {"texts", "3", "8", "/api/comment/77/list/4"},
        {"lists", json::array({3}), json::array({8}), "/api/comment/77/list/2"},
        {"dictionaries", json{{"pn", 3}}, json::object(), "/api/comment/77/list/2"},
        {"flags", true, false, "/api/comment/77/list/2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_->on("GET", "/api/comment/skip/77/555",
                    FixtureReply::json(floorsReply(21, 10, true, {{"pn", c.pn}, {"index", c.index}, {"hasNext", "1"}}).dump()));
        server_->on("GET", c.nextPath, FixtureReply::json(floorsReply(31, 2, false).dump()));
        // Three of the cases share the path of page 2 and the requests are not cleared between
        // them, so each case checks for one more than was counted before it opened its page.
        const std::size_t asked = requestsTo(c.nextPath);
        open([](QVSLiveDetailViewController& p) {
            p.detailType = QVSLiveDetailViewController::JumpToComment;
            p.skipaid = kAid;
            p.skipcid = 555;
        });
        ASSERT_TRUE(waitFor([&] { return page->floorCount() == 10; }));
        pullForMore();
        ASSERT_TRUE(waitFor([&] { return page->floorCount() == 12; }));
        EXPECT_EQ(requestsTo(c.nextPath), asked + 1);
    }
}

}  // namespace
}  // namespace qvs::test
