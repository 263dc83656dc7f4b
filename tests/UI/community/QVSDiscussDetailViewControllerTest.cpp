// The post page against a loopback server: opening with the post, by post id and by a jump to
// a comment, all floors and the author's floors, paging with floors written on the page, and a
// new post being published: progress, uploads one after another, failures and the questions.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>

#include "UI/basicUI/QVSBasicViewController.h"
#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/basicUI/QVSProcessView.h"
#include "UI/basicUI/QVSWebViewController.h"
#include "UI/community/QVSDiscussDetailViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "business/community/QVSDiscussBean.h"
#include "business/photo/QVSPhotoBiz.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Date.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/HtmlLabel.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/AlertPanel.h"
#include "platform/ui/panels/WebView.h"
#include "tests/UI/diary/FloorTestSupport.h"
#include "tests/UI/frame/AppFrameFixture.h"
#include "tests/support/ApiIdle.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TestData.h"

namespace qvs::test {
namespace {

using nlohmann::json;

// Both ids also stand as 77 and 42 inside the request paths, which have to change along with them.
constexpr long kPostAid = 77;
constexpr long kPoster = 42;

// The comment count can be chosen so that two copies of the same post can be told apart.
json postObject(long commentNum = 8) {
    return {{"aid", kPostAid},
            {"title", "鼻综合三个月"},
            {"content", "<p>消肿了</p>"},
            {"summery", ""},
            {"createTime", 1'699'990'000},
            {"user", floorUser(kPoster, "楼主")},
            {"photoes", json::array()},
            {"articleNum", {{"dingNum", 5}, {"commentNum", commentNum}, {"viewNum", 100}}}};
}

// Builds one page of floors whose cid and floor number both count up from firstCid. The first
// floor of the page is the poster's and the others belong to users 101, 102 and so on. For
// example, firstCid 21 with a count of 10 gives cids 21 to 30, and a count of 0 gives an empty
// list.
json postFloors(long firstCid, int count, bool hasNext, json extra = json::object()) {
    json list = json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(floorJson(firstCid + i, firstCid + i, i == 0 ? kPoster : 100 + i, "楼层" + std::to_string(firstCid + i)));
    json obj = {{"listData", list}, {"hasNext", hasNext}};
    // Keys in extra replace those already set, which lets a caller put a value of another kind in
    // place of hasNext.
    obj.update(extra);
    return {{"code", 0}, {"obj", obj}};
}

// Wraps an object as a successful answer: code 0 with the object under obj.
FixtureReply ok(const json& obj) { return FixtureReply::json(json{{"code", 0}, {"obj", obj}}.dump()); }

// The number ends up in the picture's address, so the order of several uploads can be read back
// from a published post.
json uploaded(int n) {
    return {{"url", "http://pic.example/" + std::to_string(n) + ".jpg"}, {"w", 800}, {"h", 600}, {"status", 0}, {"desc", ""}};
}

class PostPageTest : public AppFrameTest {
protected:
    // The photo singleton outlives a test, so it starts clean here. The post's reply is in place
    // before the app is launched; tests that need another one register it again before they open
    // the page.
    void SetUp() override {
        AppFrameTest::SetUp();
        QVSPhotoBiz::shareInstance().resetForTesting();
        server_->on("GET", "/api/article/one/77", ok(postObject()));
        launch(true);
        passSplash();
    }
    // The page goes first, while the singleton and the frame it uses are still there.
    void TearDown() override {
        page.reset();
        QVSPhotoBiz::shareInstance().resetForTesting();
        AppFrameTest::TearDown();
    }
    // The callback fills in the page before it is pushed, because the page decides how to load
    // from those fields. The 0.6 seconds cover the push but do not promise that any answer has
    // come; callers wait for that themselves.
    void open(std::function<void(QVSDiscussDetailViewController&)> setUp) {
        page = std::make_shared<QVSDiscussDetailViewController>();
        setUp(*page);
        app().rootViewController->pushViewController(page, true);
        host().advance(0.6);
    }
    // Lets the host settle before each look at the condition and gives false when the hang guard
    // runs out.
    bool waitFor(std::function<bool()> done) {
        return pumpUntil([&] {
            host().settle();
            return done();
        }, kHangGuardSeconds);
    }
    std::size_t requestsTo(const std::string& path) { return server_->requestsTo(path).size(); }
    // The table is first placed at its very end, so that the finger's 100 points upward pull
    // beyond the last row, which is what asks for the next page. It does not wait for the answer.
    // The second at the start lets earlier movement end, as it would disturb the offset set here.
    void pullForMore() {
        host().advance(1);
        TableView& table = *page->table();
        table.setContentOffset(table.maximumContentOffset());
        host().settle();
        input().drag({160, 500}, {160, 400}, 0.6, 12);
        host().advance(0.1);
    }
    // The last visible panel is the one opened most recently; null means that no question is open.
    static std::shared_ptr<AlertPanel> shownAlert() {
        auto panels = AlertPanel::visiblePanels();
        return panels.empty() ? nullptr : panels.back();
    }
    // The web page screen on top once its page has loaded; null after the hang guard.
    std::shared_ptr<QVSWebViewController> loadedWebScreen() {
        std::shared_ptr<QVSWebViewController> web;
        waitFor([&] {
            web = std::dynamic_pointer_cast<QVSWebViewController>(app().rootViewController->topViewController());
            // The slide must be over as well as the load, because the caller goes on to tap this
            // screen's back button.
            return web && !app().rootViewController->isMoving() && web->webView() && !web->webView()->isLoading();
        });
        return web;
    }
    std::shared_ptr<QVSDiscussDetailViewController> page;
};

TEST_F(PostPageTest, OpenedWithThePostItShowsItAtOnceThenLoadsItAndAllFloors) {
    server_->on("GET", "/api/comment/77/list/1", FixtureReply::json(postFloors(1, 3, false).dump()));
    auto given = std::make_shared<QVSDiscussBean>();
    // The given copy counts 2 comments and the server's copy 8, so the count of 8 checked below
    // can come from the server alone.
    json obj = postObject(2);
    given->initWithDic(&obj);
    open([&](QVSDiscussDetailViewController& p) { p.setDiscussBean(given); });
    EXPECT_EQ(page->table()->tableHeaderView(), page->mainCell().get()) << "the given post shows at once";
    EXPECT_TRUE(page->mainCell()->isDiscuss());
    ASSERT_TRUE(waitFor([&] { return page->floorCount() == 3; }));
    EXPECT_EQ(requestsTo("/api/article/one/77"), 1u);
    // Compares the pointers: the page has to hold a new object and not the given one filled again.
    EXPECT_NE(page->discussBean, given) << "the server's post replaces the given one";
    EXPECT_EQ(page->commentNum, 8);
    EXPECT_EQ(page->likeNum, 5);
    EXPECT_TRUE(page->bottomView()->isUserInteractionEnabled());
    // Floor 0 was written by user 42, the post's author, and floor 1 by user 101.
    EXPECT_TRUE(page->floorAt(0)->isOnefloor) << "the poster's floor is marked";
    EXPECT_FALSE(page->floorAt(1)->isOnefloor);
    EXPECT_TRUE(host().findViewWithText("鼻综合三个月"));
}

TEST_F(PostPageTest, OpenedByIdItLoadsAllFloorsWhateverTheFilterAndPagesOnWithTheFilter) {
    // The first load by id is expected at the address for all floors. The second page is
    // registered under the author's address, which is used once the filter is on.
    server_->on("GET", "/api/comment/77/list/1", FixtureReply::json(postFloors(1, 10, true).dump()));
    server_->on("GET", "/api/comment/77/owner/42/2", FixtureReply::json(postFloors(11, 2, false).dump()));
    open([](QVSDiscussDetailViewController& p) {
        p.detailType = QVSLiveDetailViewController::RecordIdOnly;
        p.skipaid = kPostAid;
    });
    ASSERT_TRUE(waitFor([&] { return page->floorCount() == 10; }));
    // Once the post is loaded the page changes to WithBean and goes on like one that was opened
    // with its post.
    EXPECT_EQ(page->detailType, QVSLiveDetailViewController::WithBean);
    EXPECT_EQ(page->discussBean->title.value_or(""), "鼻综合三个月");

    // The author-only filter: first page of the author's floors, further pages of them too.
    server_->on("GET", "/api/comment/77/owner/42/1", FixtureReply::json(postFloors(1, 9, true).dump()));
    ASSERT_TRUE(input().tap(*page->selectButton()));
    host().advance(0.3);
    ASSERT_TRUE(input().tap(*page->selectView()->onlySelectView()));
    host().advance(1);
    // The author's first page has 9 floors and not 10, so the count shows that the filtered list
    // has replaced the old one.
    ASSERT_TRUE(waitFor([&] { return page->floorCount() == 9; }));
    EXPECT_EQ(page->selectType(), 1);
    EXPECT_TRUE(host().findViewWithText("只看楼主"));
    pullForMore();
    // The 9 floors plus 2 from the author's second page make 11.
    ASSERT_TRUE(waitFor([&] { return page->floorCount() == 11; }));
    EXPECT_EQ(requestsTo("/api/comment/77/owner/42/2"), 1u);
}

// The jump's answer carries a page of floors together with that page's number (pn) and the row to
// show (index). Here they are page 3 and row 8, so the table has to scroll to row 8 and paging has
// to go on from page 3.
TEST_F(PostPageTest, AJumpScrollsTheCommentToTheMiddleAndAFailedJumpIsNotRetried) {
    server_->on("GET", "/api/comment/skip/77/555",
                FixtureReply::json(postFloors(21, 10, true, {{"pn", 3}, {"index", 8}}).dump()));
    open([](QVSDiscussDetailViewController& p) {
        p.detailType = QVSLiveDetailViewController::JumpToComment;
        p.skipaid = kPostAid;
        p.skipcid = 555;
    });
    ASSERT_TRUE(waitFor([&] { return page->floorCount() == 10; }));
    EXPECT_EQ(page->detailType, QVSLiveDetailViewController::WithBean);
    TableView& table = *page->table();
    Rect row = table.rectForRowAtIndexPath(IndexPath::forRow(8, 0));
    // The row's rectangle is in the table's content coordinates, so the visible middle is the
    // scroll offset plus half the table's height. The comparison allows one row height of
    // difference.
    double middle = table.contentOffset().y + table.frame().height() / 2;
    EXPECT_NEAR(row.midY(), middle, row.height()) << "the commented floor sits in the middle";
    // After page 3 the next request must be for page 4; its 2 floors added to the 10 shown make
    // 12.
    server_->on("GET", "/api/comment/77/list/4", FixtureReply::json(postFloors(31, 2, false).dump()));
    pullForMore();
    ASSERT_TRUE(waitFor([&] { return page->floorCount() == 12; }));

    // Another page whose jump fails takes the ordinary road on its next refresh.
    server_->on("GET", "/api/comment/skip/77/556", FixtureReply::withStatus(500));
    server_->on("GET", "/api/comment/77/list/1", FixtureReply::json(postFloors(1, 2, false).dump()));
    auto second = std::make_shared<QVSDiscussDetailViewController>();
    second->detailType = QVSLiveDetailViewController::JumpToComment;
    second->skipaid = kPostAid;
    second->skipcid = 556;
    app().rootViewController->pushViewController(second, true);
    host().advance(0.6);
    // A failed jump also changes the type to WithBean. That is what sends the refresh below to the
    // ordinary list and not to the jump's address again.
    ASSERT_TRUE(waitFor([&] { return second->detailType == QVSLiveDetailViewController::WithBean; }));
    host().advance(1);
    second->refreshTable(true);
    host().advance(0.6);
    ASSERT_TRUE(waitFor([&] { return second->floorCount() == 2; }));
    // Counts the jump's address after the refresh has succeeded, so a retry would have made it 2.
    EXPECT_EQ(requestsTo("/api/comment/skip/77/556"), 1u);
}

TEST_F(PostPageTest, AFailedHeadEndsTheLoadingAndKeepsTheBarOff) {
    // Replaces the good reply from SetUp before the page is opened.
    server_->on("GET", "/api/article/one/77", FixtureReply::withStatus(500));
    open([](QVSDiscussDetailViewController& p) {
        p.detailType = QVSLiveDetailViewController::RecordIdOnly;
        p.skipaid = kPostAid;
    });
    // The header closes half a second after the failure has come back.
    ASSERT_TRUE(waitFor([&] {
        host().advance(0.1);
        // The request count is needed too, since isRefreshing would also be false before the load
        // has begun. Each turn moves the host's clock, without which the header would not close.
        return requestsTo("/api/article/one/77") == 1u && !page->isRefreshing();
    }));
    EXPECT_FALSE(page->bottomView()->isUserInteractionEnabled());
    EXPECT_EQ(page->floorCount(), 0);
    // Floors are asked for after the post has come, so a failed post leaves their address
    // untouched.
    EXPECT_EQ(requestsTo("/api/comment/77/list/1"), 0u);
    EXPECT_TRUE(waitFor([&] { return host().findViewWithText("请求失败咯", true) != nullptr; })) << "the reader is told";
}

// The written floor moves from row 10 to row 12 when page 2 brings two others. Page 3 then
// contains the server's copy, which takes its place, and sendRow becomes -1 because no floor of
// her own is waiting for its copy any more.
TEST_F(PostPageTest, AFloorWrittenHereStaysUntilTheServersCopyOfItArrives) {
    ASSERT_TRUE(signInReader(7, "读者"));
    server_->on("GET", "/api/comment/77/list/1", FixtureReply::json(postFloors(1, 10, true).dump()));
    server_->on("GET", "/api/comment/77/list/2", FixtureReply::json(postFloors(11, 2, true).dump()));
    // This cid, 900, is the one the publish answer below gives to the new floor, and that is how
    // the two can be recognised as the same.
    json written = floorJson(900, 13, 7, "我的评论");
    server_->on("GET", "/api/comment/77/list/3",
                FixtureReply::json(json{{"code", 0}, {"obj", {{"listData", json::array({written})}, {"hasNext", false}}}}.dump()));
    server_->on("POST", "/api/comment/77/publish", ok({{"cid", 900}, {"floor", 13}}));
    open([](QVSDiscussDetailViewController& p) {
        p.detailType = QVSLiveDetailViewController::RecordIdOnly;
        p.skipaid = kPostAid;
    });
    ASSERT_TRUE(waitFor([&] { return page->floorCount() == 10; }));
    page->QVSInputViewDidComment("我的评论", {});
    // Read straight after the call, with no wait: the floor is appended before the server has
    // answered. Rows 0 to 9 were loaded, so it is row 10.
    auto mine = page->floorAt(10);
    ASSERT_TRUE(waitFor([&] { return !mine->_isSending; }));
    EXPECT_EQ(page->sendRow(), 10);

    pullForMore();
    // The 10 floors from page 1, 2 from page 2 and the one written here make 13.
    ASSERT_TRUE(waitFor([&] { return page->floorCount() == 13; }));
    EXPECT_EQ(page->floorAt(12), mine) << "not on page 2: it stays at the end";
    EXPECT_EQ(page->sendRow(), 12);

    pullForMore();
    // The count is 13 before and after page 3, so the wait relies on the request and on sendRow.
    ASSERT_TRUE(waitFor([&] { return requestsTo("/api/comment/77/list/3") == 1u && page->sendRow() == -1; }));
    ASSERT_EQ(page->floorCount(), 13) << "the server's copy replaces it, no duplicate";
    // Another object with the same cid: the local floor was exchanged for the server's.
    EXPECT_NE(page->floorAt(12), mine);
    EXPECT_EQ(page->floorAt(12)->cid.value_or(0), 900);
}

// ---- Publishing a new post ----

// The post and its floors with values of the wrong kinds: ids and counts as texts or lists,
// texts as numbers, a list as a dictionary, a jump's place and "hasNext" as whatever came.
// A link in a post with a photo opens its page from a tap anywhere on it: after a blank that
// ends the line above (the link lies wholly on the next line), and on each line of one that wraps.
TEST_F(PostPageTest, ALinkInAPostWithAPhotoOpensItsPageFromEachLineItCovers) {
    // The linked page is served by the test's own server, so the test can count whether a tap
    // really loaded it.
    server_->on("GET", "/m/privacy",
                FixtureReply::text("<h1>隐私政策</h1>").header("Content-Type", "text/html; charset=utf-8"));
    const std::string address = server_->url("/m/privacy");
    const std::string link = "<a href='" + address + "'>" + address + "</a>";
    // The number of lines is how many separate places the link covers, and each of them is tapped.
    // It is 1 when the whole link moves down to the next line and 2 when the link itself wraps.
    struct Case {
        std::string content;
        std::size_t lines;
    };
    for (const Case& c : {Case{"术后第三天恢复得不错，医生说详情可以看 " + link + " 谢谢大家", 1},
                          Case{"详情可以看看这一页的说明文字" + link, 2}}) {
        SCOPED_TRACE(c.content);
        json obj = postObject(0);
        obj["content"] = c.content;
        obj["photoes"] = json::array({uploaded(1)});
        server_->on("GET", "/api/article/one/77", ok(obj));
        server_->on("GET", "/api/comment/77/list/1", FixtureReply::json(postFloors(1, 0, false).dump()));
        auto given = std::make_shared<QVSDiscussBean>();
        given->initWithDic(&obj);
        open([&](QVSDiscussDetailViewController& p) { p.setDiscussBean(given); });
        // The head is laid out again for the server's copy, so places measured before that could
        // be out of date.
        ASSERT_TRUE(waitFor([&] { return page->discussBean != given; })) << "the server's copy of the post";
        host().advance(1);
        ASSERT_EQ(page->mainCell()->photoView()->imgViews().size(), 1u) << "the photo under the text";
        const HtmlLabel& label = *page->mainCell()->contentLabel();
        ASSERT_EQ(label.links().size(), 1u);
        std::vector<Point> places;
        // A link's frames may include a part without width, which has no place to tap, so such
        // parts are left out. The middle of each other part is converted with a null view, giving
        // window coordinates for the tap.
        for (const Rect& part : label.frames(label.links()[0]))
            if (part.width() > 0) places.push_back(label.convertPointToView({part.midX(), part.midY()}, nullptr));
        ASSERT_EQ(places.size(), c.lines);
        for (Point place : places) {
            // Counted anew before each tap, so every place has to cause a load of its own.
            const std::size_t asked = requestsTo("/m/privacy");
            input().tap(place);
            host().advance(0.6);
            auto web = loadedWebScreen();
            ASSERT_TRUE(web) << "no page opened from " << place.x << "," << place.y;
            EXPECT_EQ(web->urlString, address);
            EXPECT_EQ(requestsTo("/m/privacy"), asked + 1) << "the page reached the server";
            // Goes back to the post so that the next place is tapped on the same unchanged layout.
            ASSERT_TRUE(input().tap(*web->navigationBar->backBtn()));
            host().advance(1);
            ASSERT_TRUE(waitFor([&] { return app().rootViewController->topViewController() == page && !app().rootViewController->isMoving(); }));
        }
        // Leaves the post as well, so that the next text starts from the first screen.
        ASSERT_TRUE(input().tap(*page->navigationBar->backBtn()));
        host().advance(1);
        ASSERT_TRUE(waitFor([&] { return app().rootViewController->viewControllers().size() == 1 && !app().rootViewController->isMoving(); }));
    }
}

TEST_F(PostPageTest, APostAndFloorsOfTheWrongKindsOpenWithTheirDefaults) {
    // The post entries replace fields of a valid post, and the jump entries those of a valid
    // answer with 10 floors. The number is the floors expected after one pull for more: 12 where
    // hasNext reads as true (1 and "yes"), and 10 where it is a list or a dictionary and no second
    // page is fetched.
    const struct {
        const char* name;
        json post;
        json jump;
        long floors;
    } cases[] = {
        {"ids as texts", {{"aid", "77"}, {"createTime", "1699990000"}, {"articleNum", {{"commentNum", "8"}}}},
         {{"pn", "1"}, {"index", "2"}, {"hasNext", 1}}, 12},
        {"texts as numbers", {{"title", 5}, {"content", 6}, {"summery", 7}, {"user", 8}},
         {{"pn", 1.5}, {"index", true}, {"hasNext", "yes"}}, 12},
        {"lists as dictionaries", {{"photoes", {{"url", "x"}}}, {"articleNum", json::array({1, 2})}},
         {{"pn", json::array()}, {"index", json::object()}, {"hasNext", json::array({true})}}, 10},
        {"dictionaries as lists", {{"user", json::array({1})}, {"title", json::object()}},
         {{"pn", nullptr}, {"index", "x"}, {"hasNext", json::object()}}, 10},
    };
    // In the cases that page on, pn is the text "1" or the number 1.5; both have to read as 1,
    // because page 2 is the one answered here.
    server_->on("GET", "/api/comment/77/list/2", FixtureReply::json(postFloors(11, 2, false).dump()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        json post = postObject();
        // The update replaces whole values and does not merge inner dictionaries. In the first
        // case articleNum is therefore left with commentNum alone, and the other two counts are
        // missing.
        post.update(c.post);
        server_->on("GET", "/api/article/one/77", ok(post));
        json floors = postFloors(1, 10, false, c.jump);
        // Each case also has one floor whose cid is a text and one whose user is a text where a
        // dictionary belongs.
        floors["obj"]["listData"][0]["cid"] = "1";
        floors["obj"]["listData"][1]["user"] = "楼层作者";
        server_->on("GET", "/api/comment/skip/77/555", FixtureReply::json(floors.dump()));
        // Each round pushes a new page over the previous one and keeps that in page, so the checks
        // below concern the newest.
        open([](QVSDiscussDetailViewController& p) {
            p.detailType = QVSLiveDetailViewController::JumpToComment;
            p.skipaid = kPostAid;
            p.skipcid = 555;
        });
        ASSERT_TRUE(waitFor([&] { return page->floorCount() == 10 && page->discussBean; }));
        pullForMore();
        // Waits for the loading to end and not for a count, because two of the cases load nothing
        // further.
        ASSERT_TRUE(waitFor([&] { return !page->isLoadingMore(); }));
        EXPECT_EQ(page->floorCount(), c.floors) << "a further page only where hasNext reads as one";
    }
}

class SendingTest : public PostPageTest {
protected:
    // Signs in as the poster, because the new post is to carry her as its author. After this the
    // stack holds the first screen and one beneath the page, so an opened page makes it three
    // deep.
    void SetUp() override {
        PostPageTest::SetUp();
        ASSERT_TRUE(signInReader(kPoster, "楼主"));
        // Her posts, which a resend after a lost answer reads first.
        server_->on("GET", "/api/article/42/1", ok({{"listData", json::array()}, {"hasNext", false}}));
        // The composer stand-in beneath the page: leaving returns past it.
        app().rootViewController->pushViewController(std::make_shared<QVSBasicViewController>(), false);
        host().settle();
    }
    static ImagePtr picture(const char* name) {
        return Image::fromFile(testDataPath(std::string("exif-orientation/") + name + ".jpg"));
    }
    // The i-th upload from now on gets replies[i] (the last one repeats).
    void answerUploads(std::vector<FixtureReply> replies) {
        // The counter is shared, so copies of the handler count together. Each call of
        // answerUploads starts a new one at zero, which makes the replies count from that call on.
        auto count = std::make_shared<std::atomic<std::size_t>>(0);
        server_->on("POST", "/api/imgupload", [replies = std::move(replies), count](const RecordedRequest&) {
            std::size_t i = (*count)++;
            // With a single refusal in the list every upload is refused. The list must hold at
            // least one reply, since an empty one has no last element to repeat.
            return replies[std::min(i, replies.size() - 1)];
        });
    }
    // No value for pictures means a post without any. The post is given without an aid, and the
    // sending flag and the pictures are set before the page is pushed.
    void openNewPost(std::optional<QVSDiscussDetailViewController::Pictures> pictures,
                     const std::string& content = "第一次发帖") {
        auto post = std::make_shared<QVSDiscussBean>();
        json dic = {{"title", "新帖"}, {"content", content}, {"mark", ""}};
        post->initWithDic(&dic);
        open([&](QVSDiscussDetailViewController& p) {
            p.setDiscussBean(post);
            p.setIsSendPost(true);
            p.setSendImage(pictures);
        });
    }
    // Keeps the uploads and publishes in the order in which they arrived and drops other requests,
    // such as the reads of her posts, so a test can compare the whole sequence.
    std::vector<std::string> paths() {
        std::vector<std::string> seen;
        for (const auto& request : server_->requests())
            if (request.path == "/api/imgupload" || request.path == "/api/article/publish") seen.push_back(request.path);
        return seen;
    }
    // Index 0 is the first publish since the requests were last cleared; a resend after a publish
    // that failed is index 1.
    json published(std::size_t index = 0) { return json::parse(server_->requestTo("/api/article/publish", index).body); }
    // Settles afterwards without moving the clock, so what the tap causes at once is visible while
    // timed steps, such as the progress strip, have yet to run.
    void answer(long button) {
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        ASSERT_TRUE(alert->tapButtonAtIndex(button));
        host().settle();
    }
    std::size_t stackSize() { return app().rootViewController->viewControllers().size(); }
};

TEST_F(SendingTest, AllPicturesAreUploadedInTurnThenThePostIsPublishedWithProgress) {
    answerUploads({ok(uploaded(1)), ok(uploaded(2)), ok(uploaded(3))});
    server_->on("POST", "/api/article/publish", ok({{"aid", 501}, {"title", "新帖"}}));
    openNewPost(QVSDiscussDetailViewController::Pictures{picture("Landscape_1"), picture("Portrait_1"), picture("Landscape_3")},
                "看 http://www.example.com/x 这里");
    // These checks see the page 0.6 seconds after the push, with the strip still on its way to
    // 0.4.
    EXPECT_TRUE(page->discussBean->_isSending);
    EXPECT_FALSE(page->processView->isHidden());
    EXPECT_FALSE(page->bottomView()->isUserInteractionEnabled());
    EXPECT_EQ(page->mainCell()->sendingPics.size(), 3u) << "the head shows the local pictures";
    EXPECT_TRUE(paths().empty()) << "nothing goes out before the strip reaches 0.4";
    host().advance(1);
    EXPECT_DOUBLE_EQ(page->processView->endValue, 0.4);
    ASSERT_TRUE(waitFor([&] { return !page->discussBean->_isSending; }));
    // The publish comes last and once, since it needs the answers of all three uploads.
    EXPECT_EQ(paths(), (std::vector<std::string>{"/api/imgupload", "/api/imgupload", "/api/imgupload", "/api/article/publish"}));
    json sent = published();
    // The pictures are published in the order chosen, each with the complete object its upload
    // returned.
    EXPECT_EQ(sent["photoes"], json::array({uploaded(1), uploaded(2), uploaded(3)}));
    EXPECT_EQ(sent["content"], "看 <a href='http://www.example.com/x'>http://www.example.com/x</a> 这里")
        << "the address marked once";
    EXPECT_EQ(page->discussBean->aid.value_or(0), 501);
    ASSERT_TRUE(page->discussBean->_userInfo);
    // The publish answer names no user, so the author has to be filled in from the signed-in
    // reader.
    EXPECT_EQ(page->discussBean->_userInfo->userid.value_or(0), kPoster);
    EXPECT_FALSE(page->sendImage.has_value());
    // After the answer the strip first runs to its end; the bar becomes usable once that is over.
    host().advance(1.1);
    EXPECT_TRUE(page->processView->isHidden()) << "full, then hidden";
    EXPECT_TRUE(page->bottomView()->isUserInteractionEnabled());

    ASSERT_TRUE(input().tap(*page->navigationBar->backBtn()));
    host().advance(1);
    // Three screens were open, and one step back has to remove two of them.
    EXPECT_EQ(stackSize(), 1u) << "back past the composer";
}

// The head shows the post as it went out: right after publishing, its address is a link that
// opens, as it is when the post is opened again.
TEST_F(SendingTest, ThePublishedPostShowsItsAddressAsALinkThatOpens) {
    answerUploads({ok(uploaded(1))});
    server_->on("POST", "/api/article/publish", ok({{"aid", 503}, {"title", "新帖"}}));
    openNewPost(QVSDiscussDetailViewController::Pictures{picture("Landscape_1")}, "看 http://www.example.com/x");
    host().advance(1);
    ASSERT_TRUE(waitFor([&] { return !page->discussBean->_isSending; }));
    // Waits for the strip to finish, since the page does not accept touches in its bar before
    // that.
    host().advance(1.1);
    ASSERT_TRUE(page->bottomView()->isUserInteractionEnabled()) << "published";
    const HtmlLabel& label = *page->mainCell()->contentLabel();
    ASSERT_EQ(label.links().size(), 1u) << label.html();
    EXPECT_EQ(label.links()[0].url, "http://www.example.com/x");
    // The head has to show exactly the text that was sent, with the link markup in it, and not the
    // text as typed.
    EXPECT_EQ(label.html(), published()["content"]);
    // There must be a view for the link and not just a parsed entry; the ASSERT also protects the
    // access to element 0.
    ASSERT_EQ(label.linkViews().size(), 1u);
    ASSERT_TRUE(input().tap(*label.linkViews()[0]));
    host().advance(0.6);
    // The address is outside the test's server, so the test looks at the opened screen and its
    // address and does not wait for a load.
    auto web = std::dynamic_pointer_cast<QVSWebViewController>(app().rootViewController->topViewController());
    ASSERT_TRUE(web) << "the link opened nothing";
    EXPECT_EQ(web->urlString, "http://www.example.com/x");
}

TEST_F(SendingTest, APostWithoutPicturesIsPublishedAtOnce) {
    server_->on("POST", "/api/article/publish", ok({{"aid", 502}}));
    openNewPost(std::nullopt);
    host().advance(1);
    ASSERT_TRUE(waitFor([&] { return !page->discussBean->_isSending; }));
    EXPECT_EQ(paths(), std::vector<std::string>{"/api/article/publish"});
    // The key is left out altogether; an empty list would fail here.
    EXPECT_FALSE(published().contains("photoes"));
    host().advance(1.1);
    EXPECT_TRUE(page->bottomView()->isUserInteractionEnabled());
}

// A failure at each step asks the question; "重新发布" uploads what was not uploaded and publishes
// every picture, whichever failed. A publish refused is sent again at once; one whose answer was
// lost is looked for among her posts first, in the same strip.
TEST_F(SendingTest, AFailureAtEachStepAsksAndAResendPublishesEveryPicture) {
    const FixtureReply refused = FixtureReply::json(R"({"code":3,"message":"上传失败"})");
    // The reply announces success but is cut off on the way. The page cannot know whether the post
    // was stored, which is a different situation from a clear refusal.
    const FixtureReply lost = FixtureReply::json(R"({"code":0,"obj":{"aid":503}})").cutShort();
    // keptAnswers and notUploaded describe the page while the question is open; the two totals are
    // taken after the resend. uploadsInAll is written as the first attempt plus the resend.
    struct Case {
        const char* name;
        std::vector<FixtureReply> firstUploads;
        std::optional<FixtureReply> publishFailure;
        std::size_t keptAnswers;
        std::size_t notUploaded;
        std::size_t uploadsInAll;
        std::size_t lookups;
    };
    // For "second picture" one upload succeeds and the next is refused, so 1 answer is kept, 2
    // pictures remain and the total is 2 + 2. When the publish itself fails, no answers are kept
    // and all 3 pictures go up again, 3 + 3. The lost answer is the one case that reads her posts
    // first.
    const Case cases[] = {
        {"first picture", {refused}, std::nullopt, 0, 3, 1 + 3, 0},
        {"second picture", {ok(uploaded(1)), refused}, std::nullopt, 1, 2, 2 + 2, 0},
        {"third picture", {ok(uploaded(1)), ok(uploaded(2)), refused}, std::nullopt, 2, 1, 3 + 1, 0},
        {"publishing refused", {ok(uploaded(1)), ok(uploaded(2)), ok(uploaded(3))}, FixtureReply::withStatus(500), 0, 3,
         3 + 3, 0},
        {"publishing answer lost", {ok(uploaded(1)), ok(uploaded(2)), ok(uploaded(3))}, lost, 0, 3, 3 + 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests from the previous case are dropped, because the totals below are counted per
        // case.
        server_->clearRequests();
        answerUploads(c.firstUploads);
        server_->on("POST", "/api/article/publish", c.publishFailure ? *c.publishFailure : ok({{"aid", 503}}));
        openNewPost(QVSDiscussDetailViewController::Pictures{picture("Landscape_1"), picture("Portrait_1"),
                                                             picture("Landscape_3")});
        host().advance(1);
        ASSERT_TRUE(waitFor([&] { return page->isAlerting(); }));
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->visibleText(), QVSDiscussDetailViewController::kAlertTitle);
        EXPECT_TRUE(page->processView->isHidden());
        // The post still counts as being sent while the question is open; the reader's answer
        // decides.
        EXPECT_TRUE(page->discussBean->_isSending);
        EXPECT_EQ(page->sendSuccessImgBean().size(), c.keptAnswers);
        EXPECT_EQ(page->sendFailImg().size(), c.notUploaded);

        int n = 10;
        // The replies are changed while the question is open, so the resend meets a server that
        // accepts everything.
        answerUploads({ok(uploaded(n++)), ok(uploaded(n++)), ok(uploaded(n++))});
        server_->on("POST", "/api/article/publish", ok({{"aid", 503}}));
        answer(0);  // "重新发布"
        host().advance(1);
        ASSERT_TRUE(waitFor([&] { return !page->discussBean->_isSending; }));
        EXPECT_EQ(requestsTo("/api/imgupload"), c.uploadsInAll);
        EXPECT_EQ(requestsTo("/api/article/42/1"), c.lookups);
        // A publish that was refused or lost is request 0, which makes the resend request 1. Where
        // an upload failed, nothing had been published before, and the resend is request 0.
        json sent = published(c.publishFailure ? 1 : 0);
        EXPECT_EQ(sent["photoes"].size(), 3u) << "every picture is published";
        EXPECT_EQ(sent["content"], "第一次发帖");
        host().advance(1.1);
        // Leaves without animation and lets go of the page, so the next case opens on the same two
        // screens as this one.
        app().rootViewController->popViewControllerAnimated(false);
        host().settle();
        page.reset();
    }
}

// "重新发布" after a lost answer: her newest posts are read first. The same post stamped since the
// send counts as published and is not sent again; the same text from before the send, or nothing
// like it, is sent again; a lookup that fails cannot tell, so it asks again and sends nothing.
TEST_F(SendingTest, ALostPublishIsLookedUpAmongHerPostsBeforeItIsSentAgain) {
    // Taken from the real clock because the lookup compares a post's createTime with the moment of
    // sending.
    const long now = static_cast<long>(secondsSince1970(WallClock::now()));
    auto listed = [&](long aid, const char* content, long createTime) {
        json post = postObject(0);
        post.update(json{{"aid", aid}, {"title", "新帖"}, {"content", content}, {"createTime", createTime}});
        return post;
    };
    const json stored = listed(601, "第一次发帖", now);
    const json otherText = listed(602, "别的帖子", now);
    // Title and text are the same as those being sent, but the post is an hour old, so only its
    // time tells it apart.
    const json before = listed(600, "第一次发帖", now - 3600);
    // shownAid tells where the post came from: 601 was found in her list, while 504 is the id
    // given to a post sent again. publishes includes the first one, whose answer was lost.
    struct Case {
        const char* name;
        json posts;
        bool lookupFailsFirst;
        long shownAid;
        std::size_t publishes;
    };
    // In the first case the post with another text is passed over and 601 is taken, leaving 1
    // publish. In the third, 600 has the right text but is 3600 seconds too old, so the post goes
    // out a second time, making 2.
    const Case cases[] = {
        {"stored since the send", {otherText, stored}, false, 601, 1},
        {"stored, found once the list answers", json::array({stored}), true, 601, 1},
        {"the same text from before the send", json::array({before}), false, 504, 2},
        {"nothing like it", json::array(), false, 504, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server_->clearRequests();
        // Registered again in each case, as the previous one ended with a publish that succeeds.
        server_->on("POST", "/api/article/publish", FixtureReply::json(R"({"code":0,"obj":{"aid":504}})").cutShort());
        openNewPost(std::nullopt);
        host().advance(1);
        ASSERT_TRUE(waitFor([&] { return page->isAlerting(); }));
        // From here a second publish would succeed with 504, so a wrong decision to resend shows
        // in both the id and the count.
        server_->on("POST", "/api/article/publish", ok({{"aid", 504}}));
        if (c.lookupFailsFirst) {
            server_->on("GET", "/api/article/42/1", FixtureReply::withStatus(500));
            answer(0);  // "重新发布"
            host().advance(1);
            ASSERT_TRUE(waitFor([&] { return page->isAlerting(); })) << "asked again";
            EXPECT_EQ(requestsTo("/api/article/42/1"), 1u);
            EXPECT_EQ(requestsTo("/api/article/publish"), 1u) << "nothing sent while it is unknown";
            EXPECT_TRUE(page->discussBean->_isSending);
        }
        server_->on("GET", "/api/article/42/1", ok({{"listData", c.posts}, {"hasNext", false}}));
        answer(0);  // "重新发布"
        host().advance(1);
        // Stops at either outcome, so an unexpected question is reported by the next check at once
        // and not after the hang guard.
        ASSERT_TRUE(waitFor([&] { return !page->discussBean->_isSending || page->isAlerting(); }));
        EXPECT_FALSE(page->isAlerting());
        // The failed lookup and the one that was answered make 2.
        EXPECT_EQ(requestsTo("/api/article/42/1"), c.lookupFailsFirst ? 2u : 1u);
        EXPECT_EQ(requestsTo("/api/article/publish"), c.publishes);
        EXPECT_EQ(page->discussBean->aid.value_or(0), c.shownAid);
        host().advance(1.1);
        EXPECT_TRUE(page->processView->isHidden()) << "full, then hidden";
        EXPECT_TRUE(page->bottomView()->isUserInteractionEnabled());
        app().rootViewController->popViewControllerAnimated(false);
        host().settle();
        page.reset();
    }
}

// What she publishes is under way from the tap (the page pushed) until its last answer: while
// the strip runs with nothing in flight, through the upload and the publish, and not while the
// strip fills up. A failure ends it and "重新发布" starts it again; the read of her posts that a
// lost answer calls for runs on when an ending stops the reads nobody sent. A page that goes
// ends it.
TEST_F(SendingTest, WhatSheSendsIsUnderWayFromTheTapUntilItsLastAnswer) {
    // Other tasks may already be running, so the checks compare with this number and not with
    // zero.
    const std::size_t before = BackgroundTask::running();
    // The weak pointer is taken before the test drops its own reference. If it has expired
    // afterwards, nothing else, such as a timer or a pending request, keeps the page alive.
    auto leave = [&] {
        app().rootViewController->popViewControllerAnimated(false);
        host().settle();
        std::weak_ptr<QVSDiscussDetailViewController> gone = page;
        page.reset();
        EXPECT_TRUE(gone.expired());
    };
    // The latch holds the answer back until it is released, which gives the test time to look at
    // the page with the publish still in flight.
    ReplyLatch publishOut;
    answerUploads({ok(uploaded(1))});
    server_->on("POST", "/api/article/publish", ok({{"aid", 505}}).heldBy(publishOut));
    openNewPost(QVSDiscussDetailViewController::Pictures{picture("Landscape_1")});
    EXPECT_TRUE(paths().empty());
    // The task has to start with the page and not with the first request: no upload has gone out
    // yet.
    EXPECT_EQ(BackgroundTask::running(), before + 1) << "under way with nothing in flight";
    host().advance(1);
    ASSERT_TRUE(waitFor([&] { return requestsTo("/api/article/publish") == 1; }));
    // The upload is over and the publish unanswered, and it is still one task, carried through
    // from one request to the next.
    EXPECT_EQ(BackgroundTask::running(), before + 1);
    publishOut.release();
    ASSERT_TRUE(waitFor([&] { return !page->discussBean->_isSending; }));
    // The task ends with the answer, although the strip is still visible and takes about another
    // second.
    EXPECT_EQ(BackgroundTask::running(), before) << "over with the last answer";
    EXPECT_FALSE(page->processView->isHidden()) << "while the strip fills up";
    host().advance(1.1);
    leave();

    server_->clearRequests();
    server_->on("POST", "/api/article/publish", FixtureReply::json(R"({"code":0,"obj":{"aid":506}})").cutShort());
    openNewPost(std::nullopt);
    host().advance(1);
    ASSERT_TRUE(waitFor([&] { return page->isAlerting(); }));
    EXPECT_EQ(BackgroundTask::running(), before) << "a failure ends it";
    ReplyLatch lookupOut;
    server_->on("GET", "/api/article/42/1", ok({{"listData", json::array()}, {"hasNext", false}}).heldBy(lookupOut));
    server_->on("POST", "/api/article/publish", ok({{"aid", 506}}));
    answer(0);  // "重新发布"
    // The tap alone starts the task again, before the strip has moved and before her posts are
    // read.
    EXPECT_EQ(BackgroundTask::running(), before + 1);
    host().advance(1);
    ASSERT_TRUE(waitFor([&] { return requestsTo("/api/article/42/1") == 1; }));
    // Called while the lookup is held on the server, so it would be cancelled here if it counted
    // as an ordinary read. It belongs to the sending and has to survive; its answer is released
    // only afterwards.
    HttpClient::stopReads();
    lookupOut.release();
    ASSERT_TRUE(waitFor([&] { return !page->discussBean->_isSending || page->isAlerting(); }));
    EXPECT_FALSE(page->isAlerting()) << "the lookup was stopped";
    // The publish whose answer was lost and the resend make 2. The resend is right because her
    // list came back empty.
    EXPECT_EQ(requestsTo("/api/article/publish"), 2u) << "sent again once her posts were read";
    EXPECT_EQ(BackgroundTask::running(), before);
    host().advance(1.1);
    leave();

    // This page is left before its strip reaches 0.4, so the task has to end with the page, there
    // being no answer to end it.
    openNewPost(std::nullopt);
    EXPECT_EQ(BackgroundTask::running(), before + 1);
    leave();
    EXPECT_EQ(BackgroundTask::running(), before) << "the page went before anything went out";
    host().advance(1.1);
    // The requests were not cleared in between, so the count stays at the 2 from before. The 1.1
    // seconds are long enough for a strip that was still running to have sent the post.
    EXPECT_EQ(requestsTo("/api/article/publish"), 2u);
}

TEST_F(SendingTest, GivingUpLeavesToTheFirstScreenAndALateAnswerActsOnNothing) {
    server_->on("POST", "/api/article/publish", FixtureReply::withStatus(500));
    openNewPost(std::nullopt);
    // The first screen, the one beneath the page and the page itself.
    EXPECT_EQ(stackSize(), 3u);
    host().advance(1);
    ASSERT_TRUE(waitFor([&] { return page->isAlerting(); }));
    EXPECT_EQ(shownAlert()->tag(), QVSDiscussDetailViewController::kSendFailAlertTag);
    answer(1);  // "删除不发了"
    host().advance(1);
    // The test still holds the page, so its post can be read although the page has left the stack.
    EXPECT_FALSE(page->discussBean->_isSending);
    EXPECT_EQ(stackSize(), 1u);
}

TEST_F(SendingTest, LeavingWhileSendingAsksAndAFailureMeanwhileIsAskedAfterwards) {
    // The failure is held back so that it can arrive while the question about leaving is open.
    ReplyLatch failureOut;
    server_->on("POST", "/api/article/publish", FixtureReply::withStatus(500).heldBy(failureOut));
    openNewPost(std::nullopt);
    // Tapped before the strip reaches 0.4, so the question comes up even though no request has
    // gone out.
    ASSERT_TRUE(input().tap(*page->navigationBar->backBtn()));
    host().settle();
    ASSERT_TRUE(page->isAlerting());
    EXPECT_EQ(shownAlert()->tag(), QVSDiscussDetailViewController::kLeaveAlertTag);
    EXPECT_EQ(stackSize(), 3u) << "the page stays while the question is open";

    host().advance(1);  // the strip reaches 0.4 and the post goes out; it fails meanwhile
    ASSERT_TRUE(waitFor([&] { return requestsTo("/api/article/publish") == 1u; }));
    failureOut.release();
    // With one question already open the failure opens no other, so the hidden strip is the sign
    // that it has been dealt with.
    ASSERT_TRUE(waitFor([&] { return page->processView->isHidden(); }));
    EXPECT_EQ(AlertPanel::visiblePanels().size(), 1u) << "no second question while one is open";
    answer(0);  // "继续等待"
    // Checked without a further wait: closing the first question has to bring up the one that was
    // put off.
    ASSERT_TRUE(page->isAlerting()) << "the failure is asked about now";
    EXPECT_EQ(shownAlert()->tag(), QVSDiscussDetailViewController::kSendFailAlertTag);

    ReplyLatch publishedOut;
    server_->on("POST", "/api/article/publish", ok({{"aid", 504}}).heldBy(publishedOut));
    answer(0);  // "重新发布"
    // Lets the strip reach 0.4 again, so the second publish goes out and is held by its latch when
    // she leaves.
    host().advance(1);
    ASSERT_TRUE(input().tap(*page->navigationBar->backBtn()));
    host().settle();
    answer(1);  // "狠心离开"
    host().advance(1);
    EXPECT_EQ(stackSize(), 1u);
    // Watches the page after the test gives up its own reference, to show that the pending answer
    // does not keep it alive.
    std::weak_ptr<QVSDiscussDetailViewController> gone = page;
    page.reset();
    // The publish answer arrives after the page has gone: nothing is touched.
    ASSERT_TRUE(waitFor([&] { return requestsTo("/api/article/publish") == 2u; }));
    publishedOut.release();
    // Runs until the late answer has been taken in by the client. Ending the test earlier would
    // leave open what it does once the page is gone.
    ASSERT_TRUE(pumpUntil(apiIdle));
    host().advance(2);
    EXPECT_TRUE(gone.expired());
}

}  // namespace
}  // namespace qvs::test
