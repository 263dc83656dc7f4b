/*
 * Opens the running app on its fourth tab and reads the rows of that tab back. The server's
 * replies and the signed-in user can be set before the launch or after it. The accessors go
 * through the live tab controller, so they need a launched app, and a cell can be reached only
 * while its table shows it.
 */
#include "tests/UI/account/MineTabFixture.h"

#include "UI/frame/QVSNavigationController.h"
#include "UI/frame/QVSTabbarController.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/ui/lists/TableView.h"

namespace qvs::test {

nlohmann::json MineTabTest::userRecord(const nlohmann::json& changes) {
    nlohmann::json user = {{"userid", kUserId}, {"nickname", "小美"}, {"headUrl", "http://pic/h.jpg"},
                           {"age", 24},         {"city", "杭州"},     {"province", "浙江"},
                           {"sex", 1},          {"type", 1},          {"level", 3},
                           {"money", 20}};
    // Replaces whole top-level values: a change of userid to 502 leaves the other nine fields as
    // they are.
    user.update(changes);
    return user;
}

void MineTabTest::signIn(const nlohmann::json& user) {
    // The replies are set before the user is stored, because storing starts these requests.
    server_->on("GET", "/api/my/message/num", FixtureReply::json(R"({"code":0})"));
    server_->on("GET", "/api/like/gets", FixtureReply::json(R"({"code":0})"));
    ASSERT_TRUE(QVSUserDataCenter::shareInstance().storeUserInfo(std::make_shared<QVSUserInfoBean>(&user)));
}

void MineTabTest::openMineTab() {
    launch(true);
    passSplash();
    tapTab(3);
}

QVSMineMainViewController& MineTabTest::mine() {
    // The cast is to a reference, so another controller at index 3 throws instead of giving null.
    return dynamic_cast<QVSMineMainViewController&>(*app().mainController->controllers.at(3));
}

void MineTabTest::scrollMineToEnd() {
    // The finger moves up 250 points; the two seconds let the scrolling come to rest.
    input().drag({160, 400}, {160, 150}, 0.3);
    host().advance(2);
}

QVSMineMainViewCell* MineTabTest::cellAt(long section, long row) {
    // A cell of another class gives null too, just like a row with no cell.
    return dynamic_cast<QVSMineMainViewCell*>(mine().tableView()->cellForRowAtIndexPath({section, row}));
}

std::shared_ptr<ViewController> MineTabTest::topScreen() { return app().rootViewController->viewControllers().back(); }

std::size_t MineTabTest::requestsTo(const std::string& path) const {
    std::size_t n = 0;
    for (const auto& request : server_->requests()) n += request.path == path;
    return n;
}

}  // namespace qvs::test
