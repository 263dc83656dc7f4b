// One account likes a post on 社区 → 最新 in the app's real window, signs out under 其他设置
// and another account signs in through the login screen, every step by pointer and keyboard:
// the list then shows the post without a red heart, as the server holds no like of hers, and
// the like of the first account is still kept there.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "UI/account/QVSLoginViewController.h"
#include "UI/account/QVSMineLoginEnterView.h"
#include "UI/account/QVSMineMainViewCell.h"
#include "UI/account/QVSMineMainViewController.h"
#include "UI/account/QVSOtherSettingsView.h"
#include "UI/basicUI/ButtonHeartAnimation.h"
#include "UI/community/QVSDiscussCell.h"
#include "UI/community/QVSDiscussViewController.h"
#include "UI/community/QVSDisgussTabViewController.h"
#include "UI/diary/QVSBottomButtonView.h"
#include "UI/frame/QVSTabbar.h"
#include "UI/frame/QVSTabbarController.h"
#include "business/community/QVSDiscussBean.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/ui/controls/TextField.h"
#include "tests/app/NewestInWindowTest.h"
#include "tests/support/ApiIdle.h"
#include "tests/support/RunLoopPump.h"

namespace qvs::test {
namespace {

class AccountSwitchInWindowTest : public NewestInWindowTest {
protected:
    AccountSwitchInWindowTest() : NewestInWindowTest("accountswitch") {}

    std::shared_ptr<QVSMineMainViewController> mine() {
        return std::dynamic_pointer_cast<QVSMineMainViewController>(app->mainController->controllers.at(3));
    }
};

TEST_F(AccountSwitchInWindowTest, TheNextAccountSeesNoHeartOfTheLastOne) {
    // 社区, then 最新 by its strip.
    ASSERT_TRUE(openNewest()) << "最新 did not load";
    auto first = newest().postAt(0);
    ASSERT_TRUE(first && first->aid);
    const long long aid = *first->aid;
    const long long mine0 = userid;

    // She likes the first post by its heart, unless she already does; leaving the tab sends it.
    QVSDiscussCell* cell = heartInReach(aid);
    ASSERT_TRUE(cell);
    if (!QVSHeartAnimation::isLiked(*cell->bottom()->likeButton())) click(*cell->bottom()->likeButton());
    ASSERT_TRUE(pumpUntil([&] { return heartShown(aid); }, kHangGuardSeconds));
    clickTab(3);
    ASSERT_TRUE(pumpUntil([&] { return likes(mine0, aid) == 1; }, kHangGuardSeconds)) << "the server holds her like";

    // 我的 → 其他设置 → 退出登录.
    drag(*mine()->tableView(), {160, 420}, {160, 120});
    ASSERT_TRUE(pumpUntil([&] { return atRest(*mine()->tableView()); }, kHangGuardSeconds)) << "the list did not come to rest";
    QVSMineMainViewCell* settingsRow = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        settingsRow = dynamic_cast<QVSMineMainViewCell*>(mine()->tableView()->cellForRowAtIndexPath({3, 1}));
        return settingsRow != nullptr;
    }, kHangGuardSeconds));
    click(*settingsRow);
    auto settings = waitForTop<QVSOtherSettingsView>();
    ASSERT_TRUE(settings && settings->loginoutButton);
    click(*settings->loginoutButton);
    ASSERT_TRUE(pumpUntil(
        [&] {
            return !QVSUserDataCenter::shareInstance().getCurrentUser() && nav().viewControllers().size() == 1 &&
                   !nav().isMoving();
        },
        kHangGuardSeconds));

    // Another ordinary account, who does not like the post, signs in on the login screen.
    std::string phone;
    long long other = 0;
    {
        auto lock = server->database().lock();
        sample::SampleStatement next(server->database(),
                                     "SELECT loginCode, userid FROM users WHERE type = 1 AND userid != ?1 AND userid NOT IN "
                                     "(SELECT userid FROM likes WHERE kind = 'a' AND targetId = ?2) ORDER BY userid LIMIT 1");
        next.with(mine0, aid);
        if (next.step()) phone = next.text(0), other = next.integer(1);
    }
    ASSERT_FALSE(phone.empty());
    ASSERT_TRUE(pumpUntil([&] { return mine()->loginEnterView && mine()->loginEnterView->window(); }, kHangGuardSeconds));
    click(*mine()->loginEnterView->loginButton);
    auto login = waitForTop<QVSLoginViewController>();
    ASSERT_TRUE(login);
    click(*login->mobileTextView());
    type(phone);
    click(*login->passwordTextView());
    type(sample::SampleDataGenerator::kSamplePassword);
    ASSERT_TRUE(pumpUntil([&] { return login->mobileTextView()->text() == phone; }, kHangGuardSeconds)) << login->mobileTextView()->text();
    click(*login->finishButton());
    ASSERT_TRUE(pumpUntil([&] {
        auto user = QVSUserDataCenter::shareInstance().getCurrentUser();
        return user && user->userid && *user->userid == other && nav().viewControllers().size() == 1 && !nav().isMoving();
    }, kHangGuardSeconds)) << "the second account did not sign in";

    // 社区 → 最新 again, no pull: the post shows with no red heart, its count as the server keeps it.
    clickTab(2);
    ASSERT_TRUE(newestSettled());
    ASSERT_TRUE(pumpUntil([&] { return cellOf(aid) && !heartShown(aid); }, kHangGuardSeconds)) << "the first account's heart still shows";
    // Her liked ids and every other reply in: a heart they bring back shows by then.
    ASSERT_TRUE(pumpUntil([&] { return apiIdle() && cellOf(aid); }, kHangGuardSeconds));
    EXPECT_FALSE(heartShown(aid));
    EXPECT_EQ(likes(other, aid), 0) << "the server holds no like of hers";
    EXPECT_EQ(likes(mine0, aid), 1) << "the first account's like stays on the server";
}

}  // namespace
}  // namespace qvs::test
