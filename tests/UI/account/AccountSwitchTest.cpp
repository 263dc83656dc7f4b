// Signing out and another account signing in while the tab lists hold rows: nothing the lists
// built for the account before (her red hearts) shows for the next one, without a pull; a list
// out of sight asks for its first page only once it is shown again.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "UI/account/QVSOtherSettingsView.h"
#include "UI/basicUI/ButtonHeartAnimation.h"
#include "UI/community/QVSDiscussViewController.h"
#include "UI/community/QVSDisgussTabViewController.h"
#include "UI/community/QVSMainPageViewController.h"
#include "UI/diary/QVSLiveViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "UI/frame/QVSTabbarController.h"
#include "UI/basicUI/QVSTopBarSelectView.h"
#include "basicframework/network/QVSNetworkEngine.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "business/user/QVSMyLikeHandler.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/controls/Button.h"
#include "tests/UI/account/MineTabFixture.h"
#include "tests/support/ApiIdle.h"
#include "tests/support/RunLoopPump.h"

namespace qvs::test {
namespace {

using nlohmann::json;

constexpr long kPost = 31;   // a post she likes, on the home feed and the community lists
constexpr long kDiary = 41;  // a diary record she likes, on the diary tab

json listReply(const json& rows) { return {{"code", 0}, {"obj", {{"listData", rows}, {"hasNext", false}}}}; }

json postRow() {
    return {{"aid", kPost},
            {"title", "帖子"},
            {"summery", "摘要"},
            {"createTime", 1700000000 - 600},
            {"articleNum", {{"commentNum", 0}, {"dingNum", 1}, {"viewNum", 3}}},
            {"user", {{"userid", 71}, {"nickname", "作者"}, {"type", 1}}}};
}

json feedRow() {
    return {{"type", 1},
            {"id", 1001},
            {"title", "卡片"},
            {"article", {{"aid", kPost}, {"title", "帖子"}, {"ding_num", 1}, {"user", {{"userid", 71}, {"type", 1}}}}}};
}

json diaryRow() {
    return {{"group", {{"gid", 7}, {"groupNum", {{"articleNum", 1}}}}},
            {"article",
             {{"aid", kDiary},
              {"title", "双眼皮第3天"},
              {"content", "消肿了"},
              {"beautify", {{"gid", 7}, {"pain", 0}, {"isPrivate", 0}}},
              {"user", {{"userid", 72}, {"nickname", "作者"}}}}}};
}

// Counts the red hearts shown in a view and everything in it.
int heartsShown(const View& view) {
    if (view.isHidden()) return 0;
    int hearts = 0;
    if (auto* button = dynamic_cast<const Button*>(&view); button && QVSHeartAnimation::isLiked(*button)) ++hearts;
    for (const auto& child : view.subviews()) hearts += heartsShown(*child);
    return hearts;
}

class AccountSwitchTest : public MineTabTest {
protected:
    void SetUp() override {
        MineTabTest::SetUp();
        server_->on("GET", "/api/index/1", FixtureReply::json(listReply(json::array({feedRow()})).dump()));
        server_->on("GET", "/api/index/ad", FixtureReply::json(listReply(json::array()).dump()));
        server_->on("GET", "/api/beautify/list/1", FixtureReply::json(listReply(json::array({diaryRow()})).dump()));
        for (const char* path : {"/api/article/list/1", "/api/article/listnewest/1", "/api/article/listhightlight/1"})
            server_->on("GET", path, FixtureReply::json(listReply(json::array({postRow()})).dump()));
    }
    // Stores the user as the login screen does, the server holding `likes` as hers.
    void signInLiking(const json& user, const json& likes) {
        server_->on("GET", "/api/my/message/num", FixtureReply::json(R"({"code":0})"));
        server_->on("GET", "/api/like/gets", FixtureReply::json(json{{"code", 0}, {"obj", likes}}.dump()));
        ASSERT_TRUE(QVSUserDataCenter::shareInstance().storeUserInfo(std::make_shared<QVSUserInfoBean>(&user)));
    }
    QVSTabbarController& tabs() { return *app().mainController; }
    // The three lists a person reaches from the tab bar, by name, for failure output.
    std::vector<std::pair<std::string, std::shared_ptr<ViewController>>> tabLists() {
        auto community = std::dynamic_pointer_cast<QVSDiscussViewController>(tabs().controllers.at(2));
        return {{"首页", tabs().controllers.at(0)},
                {"变美记", tabs().controllers.at(1)},
                {"社区 最新", community ? community->newViewController : nullptr}};
    }
    void answerEveryRequest() {
        ASSERT_TRUE(pumpUntil([] {
            return QVSNetworkManager::defaultManager().shareNetworkEngine().networkEngine->operationCount() == 0;
        }));
        host().advance(5);
    }
    // Shows each tab list in turn, as a person looks around; the community tab's "最新" by its strip.
    void showEachList() {
        for (int tab : {0, 1, 2}) tapTab(tab);
        auto community = std::dynamic_pointer_cast<QVSDiscussViewController>(tabs().controllers.at(2));
        ASSERT_TRUE(community && community->newViewController);
        ASSERT_TRUE(input().tap(*community->newViewController->scrollTopButton));
        host().advance(1);
    }
    // The first pages the tab lists asked for so far, in the order of tabLists().
    std::vector<std::size_t> firstPagesAsked() {
        std::vector<std::size_t> asked;
        for (const char* path : {"/api/index/1", "/api/beautify/list/1", "/api/article/listnewest/1"})
            asked.push_back(server_->requestsTo(path).size());
        return asked;
    }
    std::vector<int> heartsNow() {
        std::vector<int> hearts;
        for (const auto& [name, list] : tabLists()) hearts.push_back(list ? heartsShown(*list->view()) : -1);
        return hearts;
    }
    // Steps the clock until every list has its replies in and shows `expected` hearts; the last
    // count seen goes to `seen`. A reply out holds the clock, so that no request's deadline passes
    // while a busy machine is slow to answer.
    bool listsSettleWithHearts(const std::vector<int>& expected, std::vector<int>& seen) {
        return pumpUntil(
            [&] {
                if (apiIdle()) host().advance(0.1);
                for (const auto& [name, list] : tabLists()) {
                    auto* table = dynamic_cast<QVSTableViewController*>(list.get());
                    if (!table || table->isRefreshing()) return false;
                }
                seen = heartsNow();
                return seen == expected &&
                       QVSNetworkManager::defaultManager().shareNetworkEngine().networkEngine->operationCount() == 0;
            },
            20);
    }
    void signOutThroughSettings() {
        tapTab(3);
        scrollMineToEnd();
        ASSERT_TRUE(cellAt(3, 1));
        ASSERT_TRUE(input().tap(*cellAt(3, 1)));
        host().advance(0.6);
        auto settings = std::dynamic_pointer_cast<QVSOtherSettingsView>(topScreen());
        ASSERT_TRUE(settings && settings->loginoutButton);
        answerEveryRequest();
        ASSERT_TRUE(input().tap(*settings->loginoutButton));
        host().advance(0.6);
        ASSERT_FALSE(QVSUserDataCenter::shareInstance().getCurrentUser());
    }
};

TEST_F(AccountSwitchTest, TheNextAccountSeesNoneOfTheLastOnesHearts) {
    signInLiking(userRecord(), json::array({kPost, kDiary}));
    launch(true);
    passSplash();
    showEachList();
    auto community = std::dynamic_pointer_cast<QVSDiscussViewController>(tabs().controllers.at(2));
    std::vector<int> seen;
    EXPECT_TRUE(listsSettleWithHearts({1, 1, 1}, seen)) << "her hearts on every list; seen " << testing::PrintToString(seen);

    const auto askedBefore = firstPagesAsked();
    signOutThroughSettings();
    // The lists out of sight ask for nothing while the settings are on screen.
    answerEveryRequest();
    answerEveryRequest();
    EXPECT_EQ(firstPagesAsked(), askedBefore);
    showEachList();
    EXPECT_TRUE(listsSettleWithHearts({0, 0, 0}, seen)) << "nobody signed in likes nothing; seen "
                                                         << testing::PrintToString(seen);
    auto askedAgain = askedBefore;
    for (auto& asked : askedAgain) ++asked;
    EXPECT_EQ(firstPagesAsked(), askedAgain) << "each list shown again asks for its first page once";

    signInLiking(userRecord({{"userid", kUserId + 1}, {"nickname", "第二位"}}), json::array());
    showEachList();
    EXPECT_TRUE(listsSettleWithHearts({0, 0, 0}, seen)) << "the next account likes nothing; seen "
                                                         << testing::PrintToString(seen);
    tapTab(2);
    host().advance(1);
    EXPECT_EQ(heartsShown(*community->newViewController->view()), 0);
}

// The account now signed in sees her own hearts on the rows the lists hold, with no pull.
TEST_F(AccountSwitchTest, TheNextAccountSeesHerOwnHearts) {
    signInLiking(userRecord(), json::array());
    launch(true);
    passSplash();
    showEachList();
    std::vector<int> seen;
    EXPECT_TRUE(listsSettleWithHearts({0, 0, 0}, seen)) << testing::PrintToString(seen);

    signOutThroughSettings();
    signInLiking(userRecord({{"userid", kUserId + 1}, {"nickname", "第二位"}}), json::array({kPost, kDiary}));
    showEachList();
    EXPECT_TRUE(listsSettleWithHearts({1, 1, 1}, seen)) << testing::PrintToString(seen);
}

}  // namespace
}  // namespace qvs::test
