// The mine tab in the running app: the signed-out header and its login button, the four
// signed-in sections with their lines, the unread badge from the poll's notification (also
// when the row is not on screen), opening the messages, the profile refresh on the tab's
// selection and a doctor's row naming the doctor's own hospital and title.

#include <gtest/gtest.h>

#include "UI/account/QVSLoginViewController.h"
#include "UI/account/QVSOtherSettingsView.h"
#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/basicUI/VexRichLabel.h"
#include "business/user/QVSGetMessageCountHandler.h"
#include "business/user/QVSMineMainViewCellBean.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/view/Layer.h"
#include "tests/UI/account/MineTabFixture.h"
#include "tests/support/RunLoopPump.h"

namespace qvs::test {
namespace {

// Signed out, the table shrinks to one section with the feedback and settings rows, and the login
// view takes the place of the user row as the table's header.
TEST_F(MineTabTest, SignedOutShowsTheLoginHeaderOverTheLastTwoRowsAndLogsIn) {
    openMineTab();
    auto& tab = mine();
    auto& table = *tab.tableView();
    ASSERT_TRUE(tab.loginEnterView);
    // Compares addresses: the header has to be the same view the tab holds, because the tap below
    // goes through the tab's own pointer.
    EXPECT_EQ(table.tableHeaderView(), tab.loginEnterView.get());
    EXPECT_EQ(tab.loginEnterView->frame().height(), 250);
    EXPECT_EQ(table.numberOfSections(), 1);
    EXPECT_EQ(table.numberOfRowsInSection(0), 2);
    EXPECT_FALSE(table.isScrollEnabled());
    EXPECT_TRUE(tab.navigationBar->isHidden());
    for (const char* text : {"您还未登录", "登录后，开启变美之旅", "给Quvessa提意见", "其他设置"})
        EXPECT_TRUE(host().findViewWithText(text)) << text;
    // Without a user there is no profile to fetch, so opening the tab must not send this request.
    EXPECT_EQ(requestsTo("/api/home/501"), 0u);

    ASSERT_TRUE(input().tap(*tab.loginEnterView->loginButton));
    // The login screen needs a moment to come in before it can be found on top.
    host().advance(0.6);
    EXPECT_TRUE(std::dynamic_pointer_cast<QVSLoginViewController>(topScreen()));
}

TEST_F(MineTabTest, SignedInShowsFourSectionsWithTheirLinesAndTheUserRow) {
    signIn(userRecord());
    openMineTab();
    auto& table = *mine().tableView();
    EXPECT_FALSE(table.tableHeaderView());
    EXPECT_FALSE(mine().navigationBar->isHidden());
    EXPECT_TRUE(table.isScrollEnabled());
    ASSERT_EQ(table.numberOfSections(), 4);
    // The row count of each section: the user, two rows, four rows and the last two, which are the
    // rows that also show when signed out.
    const long rows[] = {1, 2, 4, 2};
    for (long section = 0; section < 4; ++section) {
        ASSERT_EQ(table.numberOfRowsInSection(section), rows[section]) << section;
        for (long row = 0; row < rows[section]; ++row) {
            SCOPED_TRACE(testing::Message() << section << "/" << row);
            QVSMineMainViewCell* cell = cellAt(section, row);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->topLineLayer->isHidden(), row != 0);
            // The bottom line spans the width in the user's section and at the last row of the
            // others. In section 2, for example, rows 0 to 2 start at the title's x and row 3
            // starts at 0.
            const bool fullWidth = section == 0 || (row != 0 && row == rows[section] - 1);
            EXPECT_EQ(cell->underLineLayer->frame().x(), fullWidth ? 0 : QVSMineMainViewCell::kTitleX);
        }
    }
    QVSMineMainViewCell* user = cellAt(0, 0);
    EXPECT_FALSE(user->isNormalType);
    EXPECT_EQ(table.rectForRowAtIndexPath({0, 0}).height(), 86);
    EXPECT_EQ(table.rectForRowAtIndexPath({2, 3}).height(), 48);
    EXPECT_EQ(user->userDetailLabel->text(), "Lv.3，美分20");
    // The name is searched for within the text instead of compared whole, since the label carries
    // more than the name.
    EXPECT_NE(user->userNameLabel->visibleText().find("小美"), std::string::npos);
    EXPECT_EQ(cellAt(2, 3)->titleLabel->text(), "我的回复");
    EXPECT_EQ(cellAt(3, 0)->titleLabel->text(), "给Quvessa提意见");

    // "其他设置" opens the settings.
    scrollMineToEnd();
    // The last row may lie below the visible part, so the table is scrolled first and the cell is
    // asserted before it is tapped.
    ASSERT_TRUE(cellAt(3, 1));
    ASSERT_TRUE(input().tap(*cellAt(3, 1)));
    host().advance(0.6);
    EXPECT_TRUE(std::dynamic_pointer_cast<QVSOtherSettingsView>(topScreen()));
}

// The count lives in three places: the label in the cell, the model behind the row and the badge
// on the tab button. Each step here checks that they move together, or where they differ for a
// while.
TEST_F(MineTabTest, TheUnreadCountShowsOnTheMessagesRowAndOpeningItClearsBothBadges) {
    signIn(userRecord());
    openMineTab();
    auto& center = NotificationCenter::defaultCenter();
    center.post(QVSGETMESSAGECOUNTNOTIFICATION, 5);
    ASSERT_TRUE(cellAt(1, 1));
    EXPECT_FALSE(cellAt(1, 1)->messageNumLabel->isHidden());
    EXPECT_EQ(cellAt(1, 1)->messageNumLabel->text(), "5");
    EXPECT_FALSE(app().mineTips->isHidden());

    // Shown as it comes, capped when the row is next drawn from its model.
    center.post(QVSGETMESSAGECOUNTNOTIFICATION, 150);
    // The notification writes the number straight into the visible label, so 150 shows in full
    // until the row is drawn again.
    EXPECT_EQ(cellAt(1, 1)->messageNumLabel->text(), "150");
    // Leaving the tab and coming back draws the row from its model, and that drawing applies the
    // cap of 99.
    tapTab(0);
    tapTab(3);
    EXPECT_EQ(cellAt(1, 1)->messageNumLabel->text(), "99");
    EXPECT_EQ(mine().messageRow()->messageNum, 99);

    // Counts that are no counts change nothing.
    for (const nlohmann::json& ignored : {nlohmann::json(0), nlohmann::json("7"), nlohmann::json()}) {
        center.post(QVSGETMESSAGECOUNTNOTIFICATION, ignored);
        EXPECT_EQ(cellAt(1, 1)->messageNumLabel->text(), "99") << ignored.dump();
    }

    ASSERT_TRUE(input().tap(*cellAt(1, 1)));
    host().advance(0.6);
    EXPECT_TRUE(cellAt(1, 1)->messageNumLabel->isHidden());
    EXPECT_TRUE(cellAt(1, 1)->messageBgLayer->isHidden());
    // The model has to be reset along with the label, or the old count would return the next time
    // the row is drawn.
    EXPECT_EQ(mine().messageRow()->messageNum, 0);
    EXPECT_TRUE(app().mineTips->isHidden());
}

// With no cell on screen to write to, the count has to be kept until the tab is shown and its row
// is drawn.
TEST_F(MineTabTest, ACountThatArrivesWhileTheRowIsNotOnScreenIsShownWhenItIs) {
    signIn(userRecord());
    launch(true);
    passSplash();
    // The home tab shows; the mine tab's rows are not on screen.
    NotificationCenter::defaultCenter().post(QVSGETMESSAGECOUNTNOTIFICATION, 7);
    tapTab(3);
    ASSERT_TRUE(cellAt(1, 1));
    EXPECT_FALSE(cellAt(1, 1)->messageNumLabel->isHidden());
    EXPECT_EQ(cellAt(1, 1)->messageNumLabel->text(), "7");
}

TEST_F(MineTabTest, ThePolledCountReachesTheMessagesRowAndTheTabButton) {
    signIn(userRecord());
    // The reply is registered before the tab opens, so that the first poll already finds it.
    server_->on("GET", "/api/my/message/num", FixtureReply::json(R"({"code":0,"obj":{"msgNum":3}})"));
    openMineTab();
    ASSERT_TRUE(pumpUntil(
        [&] {
            // Each pass lets the layout settle and then looks the cell up again, since it may not
            // exist yet or may have been replaced. The time limit ends the wait if the count never
            // arrives.
            host().settle();
            auto* cell = cellAt(1, 1);
            return cell && !cell->messageNumLabel->isHidden();
        },
        kHangGuardSeconds));
    EXPECT_EQ(cellAt(1, 1)->messageNumLabel->text(), "3");
    EXPECT_EQ(app().mineTips->text(), "3");
}

TEST_F(MineTabTest, ACountForNobodyLeavesNoTrace) {
    openMineTab();
    NotificationCenter::defaultCenter().post(QVSGETMESSAGECOUNTNOTIFICATION, 4);
    // The row's model exists even while signed out and its section is not shown, so it can be
    // asked whether the count was dropped.
    EXPECT_EQ(mine().messageRow()->messageNum, 0);
}

TEST_F(MineTabTest, EachSelectionOfTheTabRefreshesTheProfileOfTheSignedInUser) {
    signIn(userRecord());
    server_->on("GET", "/api/home/501",
                FixtureReply::json(R"({"code":0,"obj":{"userid":501,"type":1,"user":{"nickname":"新名字",
                    "headUrl":"http://pic/n.jpg","age":25,"sex":1,"province":"浙江","city":"宁波","level":4}}})"));
    openMineTab();
    // Opening the tab sends exactly one profile request. A second one would make the count pass 1
    // and spoil the comparison with 2 at the end.
    ASSERT_TRUE(pumpUntil([&] { return requestsTo("/api/home/501") == 1; }, kHangGuardSeconds));
    // A request being sent does not mean its reply has been applied, so the new nickname is waited
    // for separately. The bean may still be null at first, hence the check before it is read.
    ASSERT_TRUE(pumpUntil([&] { return mine().userInfoBean && mine().userInfoBean->nickname == "新名字"; }, kHangGuardSeconds));
    host().settle();
    EXPECT_NE(cellAt(0, 0)->userNameLabel->visibleText().find("新名字"), std::string::npos);
    // The account fields stay those of the signed-in user.
    auto stored = QVSUserDataCenter::shareInstance().getCurrentUser();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->userid, 501);
    EXPECT_EQ(stored->fromCity, "宁波");

    // A tap on the tab that is already showing counts as a selection too and fetches the profile
    // once more.
    tapTab(3);
    EXPECT_TRUE(pumpUntil([&] { return requestsTo("/api/home/501") == 2; }, kHangGuardSeconds));
}

TEST_F(MineTabTest, ADoctorsRowNamesTheDoctorsOwnHospitalAndTitle) {
    // The fields given here override those of the usual record. The id 601 also decides the path
    // of the profile request, so the reply below is registered under it.
    signIn(userRecord({{"userid", 601}, {"type", 3}, {"nickname", "王医生"}}));
    server_->on("GET", "/api/home/601",
                FixtureReply::json(R"({"code":0,"obj":{"userid":601,"type":3,"doctor":{"doctorName":"王医生",
                    "headUrl":"http://pic/d.jpg","age":40,"sex":1,"province":"浙江","city":"杭州",
                    "hospitalName":"杭州丽人医院","position":"主任医师"}}})"));
    openMineTab();
    // The hospital and the title come with the profile and not with the signed-in record, so the
    // row's line is complete only after this reply has been applied.
    ASSERT_TRUE(pumpUntil([&] { return mine().personInfo != nullptr; }, kHangGuardSeconds));
    host().settle();
    // The two parts are joined by a full-width comma, and the row keeps the same height as that of
    // an ordinary user.
    EXPECT_EQ(cellAt(0, 0)->userDetailLabel->text(), "杭州丽人医院，主任医师");
    EXPECT_EQ(mine().tableView()->rectForRowAtIndexPath({0, 0}).height(), 86);
}

}  // namespace
}  // namespace qvs::test
