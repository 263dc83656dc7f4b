// "我的变美记" against the fixture server: paging without a load-more row, the empty-list view,
// what a server card becomes for the entry card, the composer and the series page, and what
// each tap opens (the first-record alert, the login gate of "记录新手术").

#include <gtest/gtest.h>

#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/basicUI/QVSNodataView.h"
#include "UI/diary/QVSLiveSendButton.h"
#include "UI/diary/QVSMineLiveViewController.h"
#include "business/diary/QVSLiveBean.h"
#include "business/diary/QVSLiveSendBean.h"
#include "business/reference/QVSDoctorBean.h"
#include "business/reference/QVSHospitalBean.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/panels/AlertView.h"
#include "tests/UI/diary/DiaryListTestSupport.h"
#include "tests/support/ApiIdle.h"
#include "tests/support/RunLoopPump.h"

namespace qvs::test {
namespace {

// Each test puts its fixture replies on the server before calling open(), because nothing
// afterwards asks for page 1 explicitly: showing the controller has to start that load. The tests
// then wait on the controller's own state, tap through the driver and read the pages that were
// opened from the recorded list. The two bean tests skip the page and the server and call the
// controller's static converters on a card.
class QVSMineLiveViewControllerTest : public DiaryListTest {
protected:
    std::shared_ptr<QVSMineLiveViewController> open() {
        auto mine = std::make_shared<QVSMineLiveViewController>();
        show(mine);
        return mine;
    }
    // The bean gets a pointer to the card, and some callers pass a temporary that is gone once the
    // statement ends. It must therefore have read what it needs by the end of its constructor.
    static QVSLiveBean live(const nlohmann::json& card) { return QVSLiveBean(&card); }
    // Settles the host first so that the table has laid out its rows. The result is null if the
    // table has no cell of this type for the row, so a row further down has to be scrolled into
    // view first. The pointer is borrowed and cells are reused: fetch it again after scrolling or
    // coming back from another page.
    QVSLiveSendEnterCell* cellAt(QVSMineLiveViewController& mine, long row) {
        host->settle();
        return dynamic_cast<QVSLiveSendEnterCell*>(mine.table().cellForRowAtIndexPath({0, row}));
    }
};

TEST_F(QVSMineLiveViewControllerTest, PagesWhileTheServerHasMoreWithoutALoadMoreRow) {
    server.on("GET", "/api/my/beautify/1", FixtureReply::json(diaryPage({1, 2, 3, 4, 5}, true)));
    server.on("GET", "/api/my/beautify/2", FixtureReply::json(diaryPage({6, 7}, false)));
    auto mine = open();
    EXPECT_EQ(mine->navigationBar->naviTitle(), "我的变美记");
    waitFor([&] { return mine->rowCount() == 5; });
    // A load-more row would make this 6.
    EXPECT_EQ(mine->table().numberOfRowsInSection(0), 5) << "exactly the diaries";
    EXPECT_EQ(mine->table().rectForRowAtIndexPath({0, 0}).height(), 163);
    EXPECT_FALSE(mine->nodataView()->superview());

    // One flick need not reach the end of the list, so up to six are made, stopping at 5 + 2 = 7
    // rows. Waiting for a running load keeps the next flick from falling into it. The loop itself
    // doesn't fail when the rows stay away; the row count below does.
    for (int i = 0; i < 6 && mine->rowCount() < 7; ++i) {
        flickUp();
        pumpUntil([&] { return !mine->isLoadingMore(); }, kHangGuardSeconds);
    }
    EXPECT_EQ(mine->rowCount(), 7);
    EXPECT_EQ(mine->table().numberOfRowsInSection(0), 7);
    EXPECT_FALSE(mine->morePages());
    // More flicks at the end of the list would ask for page 3 if the controller ignored hasNext
    // being false.
    for (int i = 0; i < 3; ++i) flickUp();
    // A page asked for by the flicks has reached the server once every request is answered.
    ASSERT_TRUE(pumpUntil(apiIdle));
    // The whole list of paths is compared, so a second request for page 1 or 2 fails here as well.
    EXPECT_EQ(pathsAsked(), (std::vector<std::string>{"/api/my/beautify/1", "/api/my/beautify/2"}))
        << "no page after the server said there is none";
}

TEST_F(QVSMineLiveViewControllerTest, EmptyOrFailedFirstPageShowsTheNoDiaryPicture) {
    server.on("GET", "/api/my/beautify/1", FixtureReply::json(diaryPage({}, false)));
    auto mine = open();
    waitFor([&] { return mine->nodataView()->superview() != nullptr; });
    // The picture is placed inside the table itself, not beside it.
    EXPECT_EQ(mine->nodataView()->superview(), &mine->table());
    EXPECT_EQ(mine->nodataView()->label().text(), QVSNodataView::text(6));

    // A refresh that fails leaves the empty list as it is; a later page of diaries removes it.
    server.on("GET", "/api/my/beautify/1", FixtureReply::withStatus(500));
    mine->refreshTable(false);
    // Two requests are the first load and this refresh. Without the count, the wait could end
    // before the refresh had been sent, while isRefreshing() is still false.
    waitFor([&] { return server.requestCount() == 2 && !mine->isRefreshing(); });
    EXPECT_EQ(mine->nodataView()->superview(), &mine->table());
    server.on("GET", "/api/my/beautify/1", FixtureReply::json(diaryPage({8}, false)));
    host->advance(1);
    mine->refreshTable(false);
    waitFor([&] { return mine->rowCount() == 1; });
    EXPECT_EQ(mine->nodataView()->superview(), nullptr);
}

TEST_F(QVSMineLiveViewControllerTest, AReusedCardShowsNoDateForADiaryWithoutOne) {
    nlohmann::json list = nlohmann::json::array();
    // Eight rows of 163 make 1304 points of content, so flicking brings row 7 up in a cell that
    // may have held a dated card.
    for (long aid = 1; aid <= 8; ++aid) list.push_back(diaryCard(aid));
    // The last card is aid 8 in row 7. The key is removed, not set to 0, so a missing time read as
    // zero would show up as a date in 1970.
    list.back()["group"].erase("operationTime");
    server.on("GET", "/api/my/beautify/1",
              FixtureReply::json(nlohmann::json{{"code", 0}, {"obj", {{"listData", list}, {"hasNext", false}}}}.dump()));
    auto mine = open();
    waitFor([&] { return mine->rowCount() == 8; });
    auto* first = cellAt(*mine, 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->dateLabel()->text(), "手术日期:2016-03-08");
    // From here on the cell behind first may show another row, so it isn't read again.
    for (int i = 0; i < 4; ++i) flickUp();
    host->advance(1);
    auto* last = cellAt(*mine, 7);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->dateLabel()->text(), "") << "neither the date of the card shown before nor 1970-01-01";
    // The neighbour still has its date, so the empty text above belongs to the one card without a
    // time and not to a label that stopped being filled.
    auto* before = cellAt(*mine, 6);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->dateLabel()->text(), "手术日期:2016-03-08");
}

TEST_F(QVSMineLiveViewControllerTest, DisplayRecordCutsTheTitleAndFallsBackToItemNames) {
    struct TitleCase {
        nlohmann::json title;
        const char* shown;
    };
    // The part before the day is kept: "双眼皮第3天" becomes "双眼皮". If nothing is left, as with "第3天",
    // or the title is blank, the item names joined by a comma take its place. A title without a
    // day stays whole.
    for (const auto& c : std::vector<TitleCase>{{"双眼皮第3天", "双眼皮"},
                                                {"第3天", "双眼皮,开眼角"},
                                                {"   ", "双眼皮,开眼角"},
                                                {"隆鼻", "隆鼻"}}) {
        auto card = diaryCard(5);
        card["article"]["title"] = c.title;
        auto send = QVSMineLiveViewController::getSendBeanFrom(live(card));
        EXPECT_EQ(send->title, c.shown) << c.title;
    }
    auto card = diaryCard(5);
    card["group"]["groupNum"]["articleNum"] = 4;
    card["article"]["beautify"]["isPrivate"] = 1;
    // With two photos the first one is the picture of the entry card. The check looks for the file
    // name within the address, so the address may carry more than what the card gave.
    card["article"]["photoes"] = {{{"url", "http://pics/a.jpg"}}, {{"url", "http://pics/b.jpg"}}};
    auto send = QVSMineLiveViewController::getSendBeanFrom(live(card));
    EXPECT_EQ(send->aid, 5);
    // 1457366400 is 16:00 on 7 March in UTC and midnight on 8 March at UTC+8, so formatting in UTC
    // would give the day before.
    EXPECT_EQ(send->dateString, "2016-03-08") << "1457366400 in the device's zone";
    EXPECT_TRUE(send->isHasRecord);
    ASSERT_TRUE(send->imgURL);
    EXPECT_NE(send->imgURL->find("a.jpg"), std::string::npos);
    EXPECT_EQ(send->liveNum, 4);
    EXPECT_EQ(send->isPrivate, 1);
    // The private mark of the record sets isPrivate but isn't counted in privateNum.
    EXPECT_EQ(send->privateNum, 0);
    // The plain card already has an operation time and items, and these alone don't count as
    // operation information. A doctor, a hospital or a photo from before the operation is enough
    // by itself, as the cases below show.
    EXPECT_FALSE(send->isHasOperationInfo);
    EXPECT_FALSE(send->isOperationInfoHalf);

    for (const char* key : {"doctor", "hospital"}) {
        auto withInfo = diaryCard(5);
        // Builds the keys from the name: "doctor" gives doctorId and doctorName, "hospital" gives
        // hospitalId and hospitalName.
        withInfo["group"][key] = {{std::string(key) + "Id", 3}, {std::string(key) + "Name", "某某"}};
        EXPECT_TRUE(QVSMineLiveViewController::getSendBeanFrom(live(withInfo))->isHasOperationInfo) << key;
    }
    auto before = diaryCard(5);
    before["group"]["beforePhotoes"] = {{{"url", "http://pics/c.jpg"}}};
    EXPECT_TRUE(QVSMineLiveViewController::getSendBeanFrom(live(before))->isHasOperationInfo);
}

TEST_F(QVSMineLiveViewControllerTest, HandOverRecordsForTheComposerAndTheSeriesPage) {
    // Has to come before the empty series at the end, whose head takes the current user as its
    // author.
    signIn();
    auto card = diaryCard(5);
    card["group"]["doctor"] = {{"doctorId", 3}, {"doctorName", "王医生"}};
    card["group"]["price"] = 12000;
    card["article"]["beautify"]["pain"] = 2;
    card["article"]["beautify"]["isPrivate"] = 1;
    // This is 33600 seconds after the operation time on the card, so mixing up the two times would
    // fail the checks on either.
    card["article"]["createTime"] = 1457400000;
    const QVSLiveBean diary = live(card);

    auto post = QVSMineLiveViewController::getPostBeanFromLiveBean(diary);
    // The fixture cards number their series as 100 plus the record's id, which tells gid and aid
    // apart in the checks.
    EXPECT_EQ(post->gid, 105);
    EXPECT_EQ(post->aid, 5);
    // The composer gets the full title with its day, while the entry card gets the shortened one.
    EXPECT_EQ(post->postTitle, "双眼皮第3天");
    EXPECT_TRUE(post->isScert);
    EXPECT_EQ(post->painLevel, 2);
    EXPECT_EQ(post->position, 293401);
    ASSERT_TRUE(post->doctorBean);
    EXPECT_EQ(post->doctorBean->doctorId, 3);
    EXPECT_EQ(post->doctorName, "王医生");
    // A card without a hospital gives an empty name.
    EXPECT_EQ(post->hospital, "");
    EXPECT_EQ(post->price, 12000);
    // The composer holds the operation time as a formatted day; the series record below keeps the
    // raw seconds.
    EXPECT_EQ(post->operationTime, "2016-03-08");
    EXPECT_EQ(post->content, "消肿了");
    EXPECT_EQ(post->createTime, 1457400000);
    ASSERT_TRUE(post->releateItems);
    EXPECT_EQ(post->releateItems->size(), 2u);

    auto head = QVSMineLiveViewController::getSerieHeaderBean(diary);
    EXPECT_EQ(head->aid, 5);
    EXPECT_EQ(head->gid, 105);
    EXPECT_EQ(head->doctorName, "王医生");
    EXPECT_EQ(head->hospitalName, "");
    auto records = QVSMineLiveViewController::getSerieBeans(diary);
    // One card carries one record, so the series page starts with a list of one.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->aid, 5);
    EXPECT_EQ(records[0]->opertion_time, 1457366400);
    EXPECT_EQ(records[0]->pain, 2);

    // A series without a record: the signed-in user as author, item names as title, no record.
    const QVSLiveBean empty = live(diaryCard(0));
    auto emptyHead = QVSMineLiveViewController::getSerieHeaderBean(empty);
    EXPECT_EQ(emptyHead->userInfo, QVSUserDataCenter::shareInstance().currentUserInfo);
    EXPECT_EQ(emptyHead->title, "双眼皮,开眼角");
    EXPECT_EQ(emptyHead->aid, 0);
    EXPECT_TRUE(QVSMineLiveViewController::getSerieBeans(empty).empty());
}

TEST_F(QVSMineLiveViewControllerTest, CardTapsOpenTheSeriesTheComposerOrAskForAFirstRecord) {
    // Row 0 has record 5. Row 1 is a series without a record, marked by aid 0, and is the one that
    // leads to the alert. Nobody signs in during this test: these taps open their pages without
    // the login that a new diary needs.
    server.on("GET", "/api/my/beautify/1", FixtureReply::json(diaryPage({5, 0}, false)));
    auto mine = open();
    waitFor([&] { return mine->rowCount() == 2; });

    // The row: the series page of one's own diary, showing its head first.
    ASSERT_TRUE(driver->tap(*cellAt(*mine, 0)->titleScrollView()));
    host->advance(1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].name, "serie");
    // The tap lands on the scrolling title inside the cell, so that view must let it through to
    // the row.
    EXPECT_EQ(opened[0].fetchType, 1);
    EXPECT_TRUE(opened[0].isSelfPost);
    EXPECT_EQ(opened[0].head->gid, 105);
    EXPECT_EQ(topName(), "serie");
    // The pushed page has to go before the next tap, which is aimed at the list. The cell is then
    // looked up anew.
    nav->popViewControllerAnimated(false);
    host->settle();

    // With a record: left adds a record, right edits the operation information.
    ASSERT_TRUE(driver->tap(*cellAt(*mine, 0)->leftButton()));
    host->advance(1);
    nav->popViewControllerAnimated(false);
    host->settle();
    ASSERT_TRUE(driver->tap(*cellAt(*mine, 0)->rightButton()));
    host->advance(1);
    nav->popViewControllerAnimated(false);
    host->settle();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[1].name, "addRecord");
    EXPECT_EQ(opened[1].post->gid, 105);
    EXPECT_EQ(opened[2].name, "operationInfo");
    EXPECT_EQ(opened[2].post->aid, 5);

    // Without a record: the right half asks for a first record; "取消" does nothing,
    // "添加新记录" adds a record to that diary.
    ASSERT_TRUE(driver->tap(*cellAt(*mine, 1)->rightButton()));
    host->settle();
    ASSERT_TRUE(mine->alert());
    EXPECT_EQ(mine->alert()->title(), "提示");
    EXPECT_EQ(mine->alert()->message(), "请先添加记录");
    ASSERT_TRUE(mine->alert()->tapButtonAtIndex(mine->alert()->cancelButtonIndex()));
    host->advance(1);
    // Still the three pages from before: cancelling opened nothing.
    EXPECT_EQ(opened.size(), 3u);
    ASSERT_TRUE(driver->tap(*cellAt(*mine, 1)->rightButton()));
    host->settle();
    // Cancelling closed the first alert, so the second tap has to bring up another one; alert() is
    // read again for it.
    EXPECT_EQ(mine->alert()->buttonTitleAtIndex(mine->alert()->firstOtherButtonIndex()), "添加新记录");
    ASSERT_TRUE(mine->alert()->tapButtonAtIndex(mine->alert()->firstOtherButtonIndex()));
    host->advance(1);
    ASSERT_EQ(opened.size(), 4u);
    EXPECT_EQ(opened[3].name, "addRecord");
    // With aid 0 the diary can be told only by its series: 100 + 0.
    EXPECT_EQ(opened[3].post->gid, 100);
}

TEST_F(QVSMineLiveViewControllerTest, NewDiaryIsBehindTheLoginGate) {
    server.on("GET", "/api/my/beautify/1", FixtureReply::json(diaryPage({}, false)));
    auto mine = open();
    host->advance(1);
    // The pointer is borrowed from the navigation bar and used again after signing in, so the bar
    // has to keep the same button.
    Button* newDiary = dynamic_cast<Button*>(mine->navigationBar->rightView().get());
    ASSERT_TRUE(newDiary);
    EXPECT_EQ(newDiary->titleForState(ControlState::Normal), "记录新手术");
    ASSERT_TRUE(driver->tap(*newDiary));
    host->advance(1);
    // The login alert is looked up among the visible panels, not through the controller's alert(),
    // which serves the first-record question.
    auto panels = AlertPanel::visiblePanels();
    ASSERT_EQ(panels.size(), 1u);
    auto* login = dynamic_cast<AlertView*>(panels[0].get());
    ASSERT_TRUE(login);
    EXPECT_EQ(login->message(), "登录后，才能发记录哦^_^");
    // Closed without animation so that the alert is out of the way of the next tap on the button.
    login->dismissWithClickedButtonIndex(login->cancelButtonIndex(), false);
    host->advance(1);
    EXPECT_TRUE(opened.empty());

    signIn();
    ASSERT_TRUE(driver->tap(*newDiary));
    host->advance(1);
    // Exactly one page: signing in doesn't carry out the earlier, cancelled tap as well.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].name, "composer");
    EXPECT_EQ(topName(), "composer");
}

}  // namespace
}  // namespace qvs::test
