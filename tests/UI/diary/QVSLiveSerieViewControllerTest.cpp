// The series page against the fixture server: the head first, then the records page by page on
// the timeline with the end tip; head and rows kept together when the records fail; records
// opened as "第%d天" pages, also from a tap on a summary; likes kept in the record; the owner's
// "添加新记录" and the visitor's share; the way back to my diaries.

#include <gtest/gtest.h>

#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/basicUI/VexRichLabel.h"
#include "UI/diary/QVSLiveDetailViewController.h"
#include "UI/diary/QVSLiveSerieViewController.h"
#include "UI/diary/QVSMineLiveViewController.h"
#include "business/community/QVSExtandBean.h"
#include "business/diary/QVSLiveDetailBean.h"
#include "business/user/QVSShareContent.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/panels/AlertView.h"
#include "tests/UI/diary/DiaryListTestSupport.h"
#include "tests/support/RunLoopPump.h"

namespace qvs::test {
namespace {

using json = nlohmann::json;

// Body of the reply to a series' "/public" path. It carries two items, so a title made from it has
// two parts: "双眼皮,开眼角" in the head row, and "双眼皮，开眼角" with the full-width comma in record and
// share titles. The default userid 9 is the user the owner test treats as signed in. The operation
// time 1457366400 is 2016-03-08 00:00 at UTC+8, the date the composer is expected to get.
json serieHeadReply(long gid, const std::string& item = "双眼皮", long userid = 9) {
    // nlohmann turns a braced list into an object when each element is a pair led by a string, and
    // into an array otherwise. "items" therefore becomes an array of two objects, while "group"
    // itself is an object. Dropping one level of braces changes the shape without a compile error.
    json group = {{"gid", gid},
                  {"items", {{{"itemId", 510002}, {"itemName", item}}, {{"itemId", 510003}, {"itemName", "开眼角"}}}},
                  {"topItem", {{"itemId", 293401}, {"itemName", "眼部"}}},
                  {"doctor", {{"doctorId", 3}, {"doctorName", "王医生"}}},
                  {"operationTime", 1457366400}};
    return {{"code", 0}, {"obj", {{"group", group}, {"user", {{"userid", userid}, {"nickname", "小美"}}}}}};
}

// One record as the server lists it. The day shows up in the content, the summary and "beautify",
// so a test can tell from any of them which record it is looking at. The gid stays 7 whatever
// series is served. The like count starts at 4, which the like test relies on.
json serieRecordJson(long aid, long day) {
    return {{"aid", aid},
            {"content", "第" + std::to_string(day) + "天的记录"},
            {"summery", "第" + std::to_string(day) + "天，消肿了"},
            {"beautify", {{"gid", 7}, {"day", day}, {"isPrivate", 0}}},
            {"articleNum", {{"dingNum", 4}, {"commentNum", 2}, {"viewNum", 30}, {"money", 5}}}};
}

// One page of records. Each aid is 1000 plus the day, so day 5 becomes record 1005 and the
// expected ids can be read off the days passed to serve().
std::string serieRecordsReply(const std::vector<long>& days, bool hasNext) {
    // Starts as an explicit array so that an empty list of days is sent as [] and not as null.
    json list = json::array();
    for (long day : days) list.push_back(serieRecordJson(1000 + day, day));
    return json{{"code", 0}, {"obj", {{"listData", list}, {"hasNext", hasNext}}}}.dump();
}

class SeriePageTest : public DiaryListTest {
protected:
    // The openers belong to the class and not to a page, so an opener set during a test would
    // outlive that test's pages.
    void TearDown() override {
        // The openers as the app starts with them: the record page's own diary list among them,
        // which no launch installs again.
        QVSLiveDetailViewController::openers() = QVSLiveDetailViewController::defaultOpeners();
        DiaryListTest::TearDown();
    }
    // Registers the head and then one reply per inner list, numbered from 1. With {{1, 3}, {8}},
    // page 1 holds days 1 and 3 and announces a next page, and page 2 holds day 8 and announces
    // none. An empty outer list registers the head alone.
    void serve(long gid, const std::vector<std::vector<long>>& pages) {
        server.on("GET", "/api/beautify/listone/" + std::to_string(gid) + "/public",
                  FixtureReply::json(serieHeadReply(gid).dump()));
        for (std::size_t i = 0; i < pages.size(); ++i)
            server.on("GET", "/api/beautify/listone/" + std::to_string(gid) + "/" + std::to_string(i + 1),
                      FixtureReply::json(serieRecordsReply(pages[i], i + 1 < pages.size())));
    }
    // Runs setUp before the page is shown, because the page picks up its series id or handed-over
    // head when it appears. It returns without waiting for a reply, so a test can still look at
    // the state before the server answers.
    std::shared_ptr<QVSLiveSerieViewController> open(std::function<void(QVSLiveSerieViewController&)> setUp) {
        auto page = std::make_shared<QVSLiveSerieViewController>();
        setUp(*page);
        show(page);
        return page;
    }
    // The row count includes the head in row 0: a series with two records needs rows = 3. Waiting
    // for the refresh to end as well keeps a test from acting on a page that is still loading.
    std::shared_ptr<QVSLiveSerieViewController> openLoaded(long gid, long rows) {
        auto page = open([gid](QVSLiveSerieViewController& p) { p.gid = gid; });
        waitFor([&] { return page->rowCount() == rows && !page->isRefreshing(); });
        return page;
    }
    // The message of the alert on top; empty when none shows.
    static std::string topAlertMessage() {
        // The last visible panel is taken as the one on top. A panel that is not an AlertView also
        // gives an empty string, so an empty result does not prove that nothing is showing.
        auto panels = AlertPanel::visiblePanels();
        auto* alert = panels.empty() ? nullptr : dynamic_cast<AlertView*>(panels.back().get());
        return alert ? alert->message() : std::string();
    }
    // Pops without animation until the root screen is left, then lets the host settle so that the
    // next page opens on a quiet stack.
    void popToRoot() {
        while (nav->viewControllers().size() > 1) nav->popViewControllerAnimated(false);
        host->settle();
    }
    // Scrolls the row to the top and settles before asking for its cell, so the row is laid out
    // and on screen. A missing cell or one of another class gives null, which lets a test check
    // the kind of row too. The pointer is borrowed: read it before scrolling on to another row.
    template <class Cell> Cell* cellAt(QVSLiveSerieViewController& page, long row) {
        page.tableView()->scrollToRowAtIndexPath({0, row}, TableViewScrollPosition::Top, false);
        host->settle();
        return dynamic_cast<Cell*>(page.tableView()->cellForRowAtIndexPath({0, row}));
    }
};

TEST_F(SeriePageTest, HeadThenPagesEndingWithTheTip) {
    serve(7, {{1, 3}, {8}});
    // Opened without waiting, since the next checks need the state before the head arrives.
    auto page = open([](QVSLiveSerieViewController& p) { p.gid = 7; });
    EXPECT_EQ(page->rowCount(), 0) << "a series id alone shows nothing until the server answers";
    EXPECT_EQ(page->navigationBar->naviTitle(), "变美系列");
    // The head plus the two records of page 1.
    waitFor([&] { return page->rowCount() == 3; });
    EXPECT_TRUE(page->hasNextPage());

    auto* head = cellAt<QVSLiveSerieHeadCell>(*page, 0);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->titleLabel()->text(), "双眼皮,开眼角");
    auto* first = cellAt<QVSLiveSerieTableCell>(*page, 1);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isFristCell());
    EXPECT_EQ(first->dateLabel()->text(), "术后第1天");
    auto* second = cellAt<QVSLiveSerieTableCell>(*page, 2);
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->isLastCell()) << "more pages follow: a plain record";

    // One flick may not reach the end of the list, so up to eight are made, each followed by a
    // wait for the load it may have started. The loop reports nothing itself; the assertion after
    // it fails if the fourth row never came.
    for (int i = 0; i < 8 && page->rowCount() < 4; ++i) {
        flickUp();
        pumpUntil([&] { return !page->isLoadingMore(); }, kHangGuardSeconds);
    }
    ASSERT_EQ(page->rowCount(), 4);
    EXPECT_FALSE(page->hasNextPage());
    auto* last = cellAt<QVSLiveSerieTableCell>(*page, 3);
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->isLastCell());
    ASSERT_TRUE(last->lastTipLabel());
    EXPECT_EQ(last->lastTipLabel()->text(), "已到达第一篇 :)");
    // Comparing the whole list in order shows that the head is asked before the records and that
    // no page is asked twice, however many flicks were made.
    EXPECT_EQ(pathsAsked(), (std::vector<std::string>{"/api/beautify/listone/7/public", "/api/beautify/listone/7/1",
                                                      "/api/beautify/listone/7/2"}));
}

TEST_F(SeriePageTest, OneRecordIsFirstAndLastAtOnce) {
    serve(7, {{2}});
    auto page = openLoaded(7, 2);
    auto* only = cellAt<QVSLiveSerieTableCell>(*page, 1);
    ASSERT_TRUE(only);
    // With a single record, row 1 is at both ends of the timeline and has to carry the end tip as
    // well.
    EXPECT_TRUE(only->isFirst8Last());
    ASSERT_TRUE(only->lastTipLabel());
    EXPECT_EQ(only->lastTipLabel()->superview(), only);
    // The row must end 24 below the record's content; a height computed without the tip would come
    // out shorter than that.
    EXPECT_DOUBLE_EQ(page->tableView()->rectForRowAtIndexPath({0, 1}).height(),
                     only->serieContentView()->frame().maxY() + 24);
}

TEST_F(SeriePageTest, FailedRecordsKeepTheOldHeadWithTheOldRows) {
    // The server's head names another item on purpose: if it were taken over, the title would
    // start with "隆鼻" and the last check would notice.
    server.on("GET", "/api/beautify/listone/7/public", FixtureReply::json(serieHeadReply(7, "隆鼻").dump()));
    // The head succeeds and the records fail, so the page holds a new head with no rows to match
    // it.
    server.on("GET", "/api/beautify/listone/7/1", FixtureReply::withStatus(500));
    auto handedHead = std::make_shared<QVSLiveSerieHeadBean>();
    handedHead->gid = 7;
    handedHead->title = "双眼皮";
    auto handedRecord = std::make_shared<QVSLiveSerieBean>();
    handedRecord->day = 3;
    auto page = open([&](QVSLiveSerieViewController& p) {
        p.headerBean = handedHead;
        p.serieBeans = {handedRecord};
    });
    EXPECT_EQ(page->rowCount(), 2) << "the handed-over head and record show at once";
    // Both requests must have gone out before the refresh counts as over; checking the refresh
    // alone could pass before the records were asked for.
    waitFor([&] { return server.requestCount() == 2 && !page->isRefreshing(); });
    // Compares pointers, so an equal copy of the handed-over head would not pass.
    EXPECT_EQ(page->headerBean, handedHead);
    EXPECT_EQ(page->rowCount(), 2);
    EXPECT_EQ(cellAt<QVSLiveSerieHeadCell>(*page, 0)->titleLabel()->text(), "双眼皮");
}

TEST_F(SeriePageTest, DayRowsAndSummaryTapsOpenTheRecordPage) {
    serve(7, {{3, 5}});
    auto page = openLoaded(7, 3);
    // Row 0 is the head and row 1 is day 3, so row 2 is day 5, record 1005.
    driver->tap(*cellAt<QVSLiveSerieTableCell>(*page, 2)->dateLabel());
    host->advance(1);
    auto* record = dynamic_cast<QVSLiveDetailViewController*>(nav->topViewController().get());
    ASSERT_TRUE(record) << "a tap on the row opens the day";
    ASSERT_TRUE(record->liveDetailHeaderBean);
    // Built from the series' item names and the record's own day.
    EXPECT_EQ(record->liveDetailHeaderBean->title, "双眼皮，开眼角第5天");
    EXPECT_EQ(record->liveDetailHeaderBean->aid, 1005);
    EXPECT_EQ(record->liveDetailHeaderBean->dingNum, 4);
    ASSERT_TRUE(record->liveDetailHeaderBean->topItem);
    EXPECT_EQ(record->liveDetailHeaderBean->topItem->itemName, "眼部");
    // The record page leaves the stack here, so the old pointer must not be used again until it is
    // looked up anew below.
    nav->popViewControllerAnimated(false);
    host->settle();

    auto* first = cellAt<QVSLiveSerieTableCell>(*page, 1);
    driver->tap(*first->contentLabel());
    host->advance(1);
    record = dynamic_cast<QVSLiveDetailViewController*>(nav->topViewController().get());
    ASSERT_TRUE(record) << "a tap on the summary outside its links selects the row";
    EXPECT_EQ(record->liveDetailHeaderBean->aid, 1003);
}

TEST_F(SeriePageTest, LikeKeepsItsCountInTheRecord) {
    serve(7, {{1, 2}});
    auto page = openLoaded(7, 3);
    auto* cell = cellAt<QVSLiveSerieTableCell>(*page, 1);
    driver->tap(*cell->bottomButtonView()->likeButton());
    // Signed out, the tap asks for a login and must not count.
    EXPECT_EQ(topAlertMessage(), "登录后，才能喜欢哦^_^");
    // Closes the alert so that the second tap reaches the like button.
    for (auto& panel : AlertPanel::visiblePanels()) panel->dismissWithClickedButtonIndex(-1, false);

    signIn();
    driver->tap(*cell->bottomButtonView()->likeButton());
    host->advance(1);
    ASSERT_TRUE(cell->bean());
    EXPECT_TRUE(cell->bean()->isLike);
    // 4 from the server plus one. A like counted during the signed-out tap would show here.
    EXPECT_EQ(cell->bean()->like, 5);
    EXPECT_TRUE(QVSMyLikeHandler::defaultHandler().isLike(1001));
    // The page notes the like under the record's id as text, with 1 for liked.
    EXPECT_EQ(page->likeOperateDic().at("1001"), 1);

    // Redraws the rows from the records: had the like changed the label alone, the count would
    // fall back to 4.
    page->tableView()->reloadData();
    host->settle();
    EXPECT_EQ(cellAt<QVSLiveSerieTableCell>(*page, 1)->bottomButtonView()->likeLabel()->text(), "5")
        << "a redrawn row keeps the like";
}

TEST_F(SeriePageTest, OwnerAddsRecordsVisitorShares) {
    Settings::shared().set(QVSShareContentHandler::kSiteAddressSetting, "http://m.example");
    serve(7, {{1}});
    signIn();
    auto byId = openLoaded(7, 2);
    // The served author is user 9, the signed-in one, and still the page does not count as the
    // owner's, because the author was unknown when it opened.
    EXPECT_FALSE(byId->isSelfPost) << "opened by a series id alone: decided before the head arrives";
    popToRoot();
    // The same series, this time with its author known from the start.
    auto handed = std::make_shared<QVSLiveSerieHeadBean>();
    handed->gid = 7;
    handed->userInfo = std::make_shared<QVSUserInfoBean>();
    handed->userInfo->userid = 9;
    auto own = open([&](QVSLiveSerieViewController& p) { p.headerBean = handed; });
    waitFor([&] { return own->rowCount() == 2 && !own->isRefreshing(); });
    EXPECT_TRUE(own->isSelfPost) << "the head's author is the signed-in user";
    auto* add = own->rightButton().get();
    EXPECT_EQ(add->titleForState(ControlState::Normal).value_or(""), "添加新记录");
    driver->tap(*add);
    host->settle();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].name, "addRecord");
    EXPECT_EQ(opened[0].post->gid, 7);
    // The handed-over head had no doctor, so this name shows that the server's head has replaced
    // it.
    EXPECT_EQ(opened[0].post->doctorName, "王医生");
    EXPECT_EQ(opened[0].post->operationTime, "2016-03-08");
    ASSERT_TRUE(opened[0].post->expandInfo);
    EXPECT_EQ(opened[0].post->expandInfo->sendType, 0);

    popToRoot();
    // Signs out, so the same series is now seen by a visitor.
    QVSUserDataCenter::shareInstance().resetForTesting();
    auto visitor = openLoaded(7, 2);
    EXPECT_FALSE(visitor->isSelfPost);
    EXPECT_EQ(visitor->rightButton()->titleForState(ControlState::Normal).value_or(""), "");
    visitor->QVSShareViewContentWithType(0);
    ASSERT_TRUE(visitor->lastShareContent());
    // Site address from the settings, then "/m/series/" and the gid.
    EXPECT_EQ(visitor->lastShareContent()->url, "http://m.example/m/series/7")
        << "the same web host as a record's share";
    EXPECT_EQ(visitor->lastShareContent()->title, "双眼皮，开眼角");
    // The summary of the record, not its longer content.
    EXPECT_EQ(visitor->lastShareContent()->content, "第1天，消肿了");
}

TEST_F(SeriePageTest, AddingWithoutASeriesOrSignInAsks) {
    // A head with no series id set. Ownership is forced in the setup, so the add button is there
    // although nobody is signed in.
    auto head = std::make_shared<QVSLiveSerieHeadBean>();
    auto page = open([&](QVSLiveSerieViewController& p) {
        p.headerBean = head;
        p.isSelfPost = true;
        p.fetchType = 2;
    });
    driver->tap(*page->rightButton());
    EXPECT_EQ(topAlertMessage(), "登录后，才能发记录哦^_^");
    for (auto& panel : AlertPanel::visiblePanels()) panel->dismissWithClickedButtonIndex(-1, false);
    signIn();
    driver->tap(*page->rightButton());
    // The login is checked first and the series id second, so this message appears only after
    // signing in.
    EXPECT_EQ(topAlertMessage(), "数据错误");
    EXPECT_TRUE(opened.empty());
}

TEST_F(SeriePageTest, BackReturnsToMyDiariesWhenStacked) {
    nav->pushViewController(std::make_shared<QVSMineLiveViewController>(), false);
    // Stack from the bottom: root, my diaries, composer, series page. Going back must skip the
    // composer.
    nav->pushViewController(screen("composer"), false);
    auto page = open([](QVSLiveSerieViewController& p) { p.gid = 7; });
    driver->tap(*page->navigationBar->backBtn());
    host->advance(1);
    EXPECT_TRUE(dynamic_cast<QVSMineLiveViewController*>(nav->topViewController().get()));

    // Takes my diaries off the stack, or the second back tap would find it again.
    popToRoot();
    nav->pushViewController(screen("list"), false);
    auto plain = open([](QVSLiveSerieViewController& p) { p.gid = 7; });
    driver->tap(*plain->navigationBar->backBtn());
    host->advance(1);
    EXPECT_EQ(topName(), "list");
}

TEST_F(SeriePageTest, ConversionsForTheRecordPageAndTheComposer) {
    QVSLiveSerieHeadBean head;
    head.title = "双眼皮，隆鼻第3天";
    QVSLiveSerieBean record;
    record.day = 12;
    // The "第3天" at the end of the head's title is replaced by the record's day and not kept in
    // front of it.
    EXPECT_EQ(QVSLiveSerieViewController::getLiveDetailBean(&head, record)->title, "双眼皮，隆鼻第12天");
    // Without a day or without a head there is no title to build, and the result is empty instead
    // of half a title.
    record.day.reset();
    EXPECT_EQ(QVSLiveSerieViewController::getLiveDetailBean(&head, record)->title, "");
    EXPECT_EQ(QVSLiveSerieViewController::getLiveDetailBean(nullptr, record)->title, "");

    head.price = -1;
    // A negative price reaches the composer as 0; a positive one passes unchanged.
    EXPECT_EQ(QVSLiveSerieViewController::getPostBean(head)->price, 0);
    head.price = 8800;
    head.operationBeforeUrls = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"s.jpg"});
    head.operationBeforeBigUrls = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"b.jpg"});
    auto post = QVSLiveSerieViewController::getPostBean(head);
    EXPECT_EQ(post->price, 8800);
    ASSERT_TRUE(post->oprImgUrls);
    // When both sizes are present, the composer gets the big pictures.
    EXPECT_EQ(post->oprImgUrls->front(), "b.jpg");
    // A series id of 0 gives no address, so no link to a missing series is built.
    EXPECT_EQ(QVSLiveSerieViewController::shareAddress(0), "");
}

}  // namespace
}  // namespace qvs::test
