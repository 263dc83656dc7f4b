// The user's messages and replies in the running app: pages from the fixture server, the rows
// of each kind, where a tap goes, the copy menu, and the empty and failed first pages.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "UI/account/QVSMyMessageCell.h"
#include "UI/account/QVSMyMessageViewController.h"
#include "UI/account/QVSMyReplyCell.h"
#include "UI/account/QVSMyReplyViewController.h"
#include "UI/basicUI/QVSNodataView.h"
#include "UI/basicUI/VexRichLabel.h"
#include "UI/frame/QVSNavigationController.h"
#include "business/user/QVSMyMessageBean.h"
#include "business/user/QVSMyReplyBean.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/Pasteboard.h"
#include "platform/ui/panels/MenuController.h"
#include "tests/UI/ScreenTestFixture.h"
#include "tests/UI/account/MineTabFixture.h"
#include "tests/support/ClockAndReplies.h"

namespace qvs::test {
namespace {

using json = nlohmann::json;

// The account kind also sets the user id and nickname, so sender(3) is user 43 with type 3. The
// avatar checks read that type back as personKind.
json sender(long kind) { return {{"userid", 40 + kind}, {"nickname", "发送者" + std::to_string(kind)}, {"type", kind}}; }

// Ids grow from the kind, with a separate hundred for each field: kind 4 has aid 204, cid 304 and
// sourceCid 404. An opened target therefore tells both which row was tapped and which field was
// used. A kind without a case, such as 7, keeps only the common members and gives a row with no
// text and nowhere to go. The time is 120 seconds before 1'700'000'000, which the rows must show
// as "2分钟前".
json messageOfKind(long kind) {
    json message = {{"msgId", kind}, {"msgType", kind}, {"createTime", 1'700'000'000 - 120}, {"formUser", sender(3)}};
    // Long enough that a system message, shown whole, is taller than a comment cut at three lines;
    // the height comparison at the end of the message test depends on it.
    const std::string longText(160, 'x');
    switch (kind) {
    case 1: message["sys"] = {{"content", "系统通知" + longText}}; break;
    case 2:
    case 3: message["article"] = {{"aid", 200 + kind}, {"cid", 300 + kind}, {"comment", "评论" + longText}}; break;
    case 4:
    case 6:
        message["comment"] = {{"aid", 200 + kind}, {"cid", 300 + kind}, {"sourceCid", 400 + kind}, {"comment", "回复"},
                              {"sourceComment", "我的评论"}};
        break;
    case 5: message["sysArticle"] = {{"aid", 205}, {"title", "推荐的变美记"}}; break;
    default: break;
    }
    return message;
}

// Kinds 1 and 2 answer an entry, so the title goes into toArticle; other kinds answer a comment,
// and the same argument becomes the content of toComment. Kind 3 gives aid 503 on both sides, but
// cid 603 for the user's own comment and 703 for the target, so a row that opened at the wrong
// comment would be noticed.
json replyOfKind(long kind, const std::string& content, const std::string& title) {
    json entry = {{"type", kind},
                  {"comment", {{"content", content}, {"aid", 500 + kind}, {"cid", 600 + kind}, {"createTime", 1'700'000'000 - 60}}}};
    // Only kind 2 has an author of account kind 2. The avatar check uses that row because the
    // other rows would report 1.
    json to = {{"aid", 500 + kind}, {"cid", 700 + kind}, {"user", sender(kind == 2 ? 2 : 1)}};
    if (kind == 1 || kind == 2) {
        to["title"] = title;
        entry["toArticle"] = to;
    } else {
        to["content"] = title;
        entry["toComment"] = to;
    }
    return entry;
}

// The hasNext flag is what the list later reports through morePages(), so the last page served
// must carry false.
std::string page(const json& list, bool hasNext) {
    return json{{"code", 0}, {"obj", {{"listData", list}, {"hasNext", hasNext}}}}.dump();
}

// A page that also carries a member no screen reads: 60 x 60 x 60 empty objects, each list within
// the bound on one, past what one reply may keep together.
std::string paddedPage(const json& list) {
    const json sixty = json(std::vector<json>(60, json::object()));
    // This makes 216,000 empty objects in 3,661 lists (1 + 60 + 3,600), though no list has more
    // than 60 items. The parentheses matter: with braces, nlohmann may take the vector as the
    // single element of a new array and add a level.
    const json pad = json(std::vector<json>(60, json(std::vector<json>(60, sixty))));
    return json{{"code", 0}, {"obj", {{"listData", list}, {"hasNext", false}}}, {"pad", pad}}.dump();
}

// What a row opened: the kind of page and what it was given.
struct Opened {
    // Holds "record", "post" or "person". An expected value with an empty page means that the tap
    // must open nothing.
    std::string page;
    // The rows pass 1 when they open at a comment and 2 when they open the entry itself. It stays
    // -1 for a person page.
    int detailType = -1;
    long aid = 0;
    // Empty when the entry is opened as a whole, which is not the same as comment 0.
    std::optional<long> cid;
    // Set for person pages only. Equality compares this member too, so the expected record and
    // post values leave it at -1.
    long personKind = -1;
    bool operator==(const Opened&) const = default;
};

// Drives the two lists through the whole app: openList signs in, opens the mine tab, swaps the
// openers and pushes the list, and the tests then tap rows and read what was recorded in opened.
// The openers and the menu controller are shared beyond one test, so TearDown must put both back.
class MyListsTest : public MineTabTest {
protected:
    // The list's screens are recorded, not opened; set after the launch, which installs the app's own.
    void recordOpeners() {
        auto& openers = QVSMyPagedListController::openers();
        auto record = [this](const char* name) {
            // The returned opener keeps the fixture pointer and the name pointer. The names are
            // string literals and outlive it, but the fixture does not, which is why the openers
            // may not stay installed after the test.
            return [this, name](int detailType, long aid, std::optional<long> cid) {
                opened.push_back({name, detailType, aid, cid});
                return std::make_shared<LoggingScreen>(name);
            };
        };
        openers.recordPage = record("record");
        openers.postPage = record("post");
        openers.personPage = [this](long kind, const std::shared_ptr<QVSPersonInfoBean>&) {
            Opened what{"person"};
            what.personKind = kind;
            opened.push_back(what);
            return std::make_shared<LoggingScreen>("person");
        };
    }
    void TearDown() override {
        // The defaults go back before the base teardown runs, because the recording openers point
        // at this fixture and would write into a destroyed object in a later test.
        QVSMyPagedListController::openers() = QVSMyPagedListController::defaultOpeners();
        MenuController::sharedMenuController().resetForTesting();
        MineTabTest::TearDown();
    }
    // Opens a list from the mine tab and lets its first page arrive.
    template <class Screen>
    std::shared_ptr<Screen> openList(QVSMineMainViewController::Target target) {
        // The order counts: the signed-in user must exist before the tab is opened, and the
        // recorders must go in before a row can be tapped. If another kind of screen ends up on
        // top, the cast gives null and the caller's assertion stops the test.
        signIn(userRecord());
        openMineTab();
        recordOpeners();
        app().rootViewController->pushViewController(mine().makeScreen(target), false);
        host().advance(0.1);
        auto list = std::dynamic_pointer_cast<Screen>(topScreen());
        if (!list) return nullptr;
        settle(*list);
        return list;
    }
    // Runs the clock and the network until the first page has been shown or has failed.
    void settle(QVSMyPagedListController& list) {
        // Rows, the empty view and the failure label are the three ways a first page can end.
        // Waiting for whichever comes first lets one helper serve the good, empty and failed
        // cases.
        EXPECT_TRUE(runClockAndReplies(host(), [&list] {
            return list.rowCount() > 0 || list.nodataView()->superview() || list.failureLabel()->superview();
        }));
        host().advance(1);
    }
    template <class Cell>
    Cell* rowAt(QVSMyPagedListController& list, long row) {
        // The row is brought to the middle first so that its cell is on screen and a following tap
        // can land on it. A cell of another class comes back as null.
        list.table().scrollToRowAtIndexPath(IndexPath::forRow(row, 0), TableViewScrollPosition::Middle, false);
        host().advance(0.1);
        return dynamic_cast<Cell*>(list.table().cellForRowAtIndexPath(IndexPath::forRow(row, 0)));
    }
    // Call this only after a tap that opened something; otherwise it pops the list itself.
    void back() {
        app().rootViewController->popViewControllerAnimated(false);
        host().advance(0.6);
    }
    std::vector<Opened> opened;
};

TEST_F(MyListsTest, MessagesShowEachKindAndOpenWhatTheyAreAbout) {
    json list = json::array();
    // Row n holds kind n + 1. The first page says more follow and the second holds one message, so
    // the list must grow from 7 rows to 8.
    for (long kind = 1; kind <= 7; ++kind) list.push_back(messageOfKind(kind));
    server_->on("GET", "/api/my/message/1", FixtureReply::json(page(list, true)));
    server_->on("GET", "/api/my/message/2", FixtureReply::json(page(json::array({messageOfKind(2)}), false)));
    auto messages = openList<QVSMyMessageViewController>(QVSMineMainViewController::Target::Messages);
    ASSERT_TRUE(messages);
    ASSERT_EQ(messages->rowCount(), 7);
    EXPECT_FALSE(messages->nodataView()->superview());
    ASSERT_TRUE(messages->table().tableHeaderView());
    EXPECT_DOUBLE_EQ(messages->table().tableHeaderView()->frame().height(), 13);

    // Indexed by row. Comment targets carry detail type 1 and a cid, while the recommended article
    // in row 4 carries type 2 and none.
    const std::vector<Opened> expected = {
        {},  // a system message opens nothing
        {"record", 1, 202, 302},
        {"post", 1, 203, 303},
        {"post", 1, 204, 404},  // at the user's own comment, not at the reply
        {"record", 2, 205, std::nullopt},
        {"record", 1, 206, 406},
        {},  // an unknown kind opens nothing
    };
    const char* replyTexts[] = {"分享了帖子给你", "回复了你", "回复了你", "回复了你", "分享了帖子给你", "回复了你", ""};
    for (long row = 0; row < 7; ++row) {
        SCOPED_TRACE(row);
        auto* cell = rowAt<QVSMyMessageCell>(*messages, row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->replyLabel()->text(), replyTexts[row]);
        // Whole text for system and shared messages, three lines for comments.
        const long kind = row + 1;
        EXPECT_EQ(cell->contentLabel()->numberOfLine(), kind == 1 || kind == 5 ? 0 : 3);
        // The two minutes hold for the whole loop: a row moves the clock by little more than a
        // second, far from the third minute.
        EXPECT_EQ(cell->timeLabel()->text(), "2分钟前");
        opened.clear();
        ASSERT_TRUE(input().tap(*cell->contentLabel()));
        host().advance(0.6);
        // Nothing was pushed for these rows, so the loop goes on without back(), which would take
        // the list off the stack.
        if (expected[row].page.empty()) {
            EXPECT_TRUE(opened.empty());
            continue;
        }
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], expected[row]);
        back();
    }
    // The whole system text makes a taller row than a three-line comment.
    EXPECT_GT(messages->table().rectForRowAtIndexPath(IndexPath::forRow(0, 0)).height(),
              messages->table().rectForRowAtIndexPath(IndexPath::forRow(1, 0)).height());

    // The avatar opens the sender's page by the sender's account kind (a doctor here).
    opened.clear();
    auto* cell = rowAt<QVSMyMessageCell>(*messages, 1);
    ASSERT_TRUE(cell && input().tap(*cell->userHeaderView()));
    host().advance(0.6);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].page, "person");
    EXPECT_EQ(opened[0].personKind, 3);
    back();

    // Scrolling past the end asks for the next page and appends it.
    for (int i = 0; i < 20 && messages->rowCount() < 8; ++i) {
        messages->table().scrollToRowAtIndexPath(IndexPath::forRow(6, 0), TableViewScrollPosition::Bottom, false);
        input().drag({160, 420}, {160, 80}, 0.15, 6);
        host().advance(0.5);
    }
    // The drags only start the request, and the loop can end before the reply arrives, so the
    // eighth row is waited for here.
    EXPECT_TRUE(runClockAndReplies(host(), [&] { return messages->rowCount() == 8; }));
    EXPECT_EQ(messages->rowCount(), 8);
    EXPECT_FALSE(messages->morePages());
}

// The cases share one body but not one app: each starts on a fresh launch, and both lists are
// given the same reply.
TEST_F(MyListsTest, AnEmptyListSaysSoAndAFailedFirstPageShowsTheFailureInstead) {
    struct Case {
        const char* name;
        FixtureReply reply;
        bool nodata;
    };
    // One row in the shape of each list, so that zero rows in the "too large" case comes from
    // refusing the reply and not from having nothing to show.
    const json rows = json::array({messageOfKind(1), replyOfKind(1, "回复", "标题")});
    for (auto& c : std::vector<Case>{{"empty", FixtureReply::json(page(json::array(), false)), true},
                                     {"failed", FixtureReply::withStatus(500), false},
                                     {"too large", FixtureReply::json(paddedPage(rows)), false}}) {
        SCOPED_TRACE(c.name);
        server_->on("GET", "/api/my/comment/1", c.reply);
        server_->on("GET", "/api/my/message/1", c.reply);
        auto replies = openList<QVSMyReplyViewController>(QVSMineMainViewController::Target::Replies);
        ASSERT_TRUE(replies);
        EXPECT_EQ(replies->rowCount(), 0);
        EXPECT_FALSE(replies->table().tableHeaderView());
        // The two views exclude each other: an empty page attaches only the no-data view, while a
        // 500 or an oversized reply attaches only the failure label.
        EXPECT_EQ(replies->nodataView()->superview() != nullptr, c.nodata);
        EXPECT_EQ(replies->failureLabel()->superview() != nullptr, !c.nodata);
        EXPECT_EQ(replies->nodataView()->label().text(), "还没有发表任何回复");
        // Pushed by hand on top of the replies, since openList would sign in and open the tab a
        // second time.
        app().rootViewController->pushViewController(mine().makeScreen(QVSMineMainViewController::Target::Messages), false);
        host().advance(0.1);
        auto messages = std::dynamic_pointer_cast<QVSMyMessageViewController>(topScreen());
        ASSERT_TRUE(messages);
        settle(*messages);
        EXPECT_EQ(messages->nodataView()->superview() != nullptr, c.nodata);
        EXPECT_EQ(messages->nodataView()->label().text(), "还没有收到任何消息");
        // Ends this case's app and launches the next one. After the last case the fixture is left
        // set up, as the framework's own TearDown call expects.
        TearDown();
        SetUp();
    }
}

TEST_F(MyListsTest, RepliesOpenTheCommentOrTheEntryAndCopyThePlainText) {
    const std::string longText(600, 'y');
    json list = json::array({replyOfKind(1, "看<a href='http://x.cn/a'>这里</a>", "变美记标题"),
                             replyOfKind(2, "帖子评论", "帖子标题"), replyOfKind(3, "楼中回复", "别人的评论"),
                             replyOfKind(4, longText, ""), replyOfKind(9, "未知", "")});
    list[4]["comment"]["aid"] = 509;
    server_->on("GET", "/api/my/comment/1", FixtureReply::json(page(list, false)));
    auto replies = openList<QVSMyReplyViewController>(QVSMineMainViewController::Target::Replies);
    ASSERT_TRUE(replies);
    ASSERT_EQ(replies->rowCount(), 5);
    EXPECT_DOUBLE_EQ(replies->table().tableHeaderView()->frame().height(), 10);

    // Indexed by row, like pages below. The last row has the unknown kind 9, so it shows no time
    // line and opens nothing.
    const char* times[] = {"1分钟前  回复了变美记:", "1分钟前  回复了帖子:", "1分钟前  回复了评论:", "1分钟前  回复了评论:", ""};
    const char* pages[] = {"record", "post", "post", "record", nullptr};
    for (long row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        auto* cell = rowAt<QVSMyReplyCell>(*replies, row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->timeLabel()->text(), times[row]);
        // Rows 0 to 3 hold kinds 1 to 4, so 501 + row equals the fixture's 500 + kind. Row 4 is
        // kind 9 and breaks the pattern, but its aid is never compared.
        const long aid = 501 + row;
        for (bool onTitle : {false, true}) {
            // An empty title takes no height and cannot be tapped. Row 3 is such a row, so only
            // its content is tried.
            if (onTitle && cell->replyTitleLabel()->frame().height() == 0) continue;
            opened.clear();
            // The cast gives both arms of the conditional the common type View&.
            ASSERT_TRUE(input().tap(onTitle ? static_cast<View&>(*cell->replyTitleLabel()) : *cell->contentLabel()));
            host().advance(0.6);
            if (!pages[row]) {
                EXPECT_TRUE(opened.empty());
                continue;
            }
            ASSERT_EQ(opened.size(), 1u);
            // The title leads to the entry and the content to the user's own comment: row 2 wants
            // {post, 2, 503, none} for the title and {post, 1, 503, 603} for the content.
            const Opened want = onTitle ? Opened{pages[row], 2, aid, std::nullopt} : Opened{pages[row], 1, aid, 601 + row};
            EXPECT_EQ(opened[0], want) << onTitle;
            back();
            // Fetched again because the row may have another cell after the list was covered and
            // uncovered.
            cell = rowAt<QVSMyReplyCell>(*replies, row);
        }
    }

    // The long text stops after five lines; without a title the card keeps the avatar inside.
    auto* longRow = rowAt<QVSMyReplyCell>(*replies, 3);
    ASSERT_TRUE(longRow);
    EXPECT_EQ(longRow->contentLabel()->numberOfLine(), 5);
    EXPECT_LE(longRow->userHeaderView()->frame().maxY(), longRow->card()->frame().height());

    // The avatar opens the author's page by its account kind.
    opened.clear();
    auto* second = rowAt<QVSMyReplyCell>(*replies, 1);
    ASSERT_TRUE(second && input().tap(*second->userHeaderView()));
    host().advance(0.6);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].personKind, 2);
    back();

    // A long press offers "复制"; the copy is the text as read, without the link's markup. A
    // second long press on another row copies that row.
    auto& menu = MenuController::sharedMenuController();
    // Row 0 comes last so that the pasteboard ends with its text, the one holding a link. "看<a
    // …>这里</a>" must arrive as "看这里".
    for (long row : {1L, 0L}) {
        auto* cell = rowAt<QVSMyReplyCell>(*replies, row);
        ASSERT_TRUE(cell && input().longPress(*cell->contentLabel()));
        host().advance(0.5);
        ASSERT_TRUE(menu.isMenuVisible());
        ASSERT_EQ(menu.menuItems().size(), 1u);
        EXPECT_EQ(menu.menuItems()[0].title, "复制");
        // The long press records its row here, and copyText() reads it back when the menu item is
        // performed.
        EXPECT_EQ(replies->longPressRow, row);
        ASSERT_TRUE(menu.performItemAtIndex(0));
    }
    EXPECT_EQ(Pasteboard::generalPasteboard().string(), "看这里");

    // Gone rows copy nothing.
    replies->longPressRow = 7;
    // A known value is put in first, so finding it unchanged proves that nothing was written. Row
    // 7 is past the end of the five rows.
    Pasteboard::generalPasteboard().setString("before");
    replies->copyText();
    EXPECT_EQ(Pasteboard::generalPasteboard().string(), "before");
}

}  // namespace
}  // namespace qvs::test
