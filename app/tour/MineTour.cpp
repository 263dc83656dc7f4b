// The mine tab signed out and signed in (with an unread count), the settings in both states,
// and signing out through them, which leaves the tour signed out as it began.

#include <memory>

#include <nlohmann/json.hpp>

#include "UI/account/QVSMineMainViewController.h"
#include "UI/account/QVSOtherSettingsView.h"
#include "UI/frame/QVSAppDelegate.h"
#include "UI/frame/QVSNavigationController.h"
#include "UI/frame/QVSTabbarController.h"
#include "app/HeadlessTour.h"
#include "app/tour/TourScenes.h"
#include "business/user/QVSGetMessageCountHandler.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/host/HeadlessHost.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewCell.h"

namespace {

QVSMineMainViewController* mineTourTab() {
    auto* app = QVSAppDelegate::shared();
    if (!app || !app->mainController || app->mainController->controllers.size() < 4) return nullptr;
    return dynamic_cast<QVSMineMainViewController*>(app->mainController->controllers[3].get());
}

std::shared_ptr<QVSOtherSettingsView> mineTourSettings() {
    auto* app = QVSAppDelegate::shared();
    if (!app || !app->rootViewController) return nullptr;
    return std::dynamic_pointer_cast<QVSOtherSettingsView>(app->rootViewController->viewControllers().back());
}

// Taps the row of the mine tab at that place.
void mineTourTapRow(HeadlessTour& tour, QVSMineMainViewController& mine, long section, long row,
                    const std::string& what) {
    if (auto* cell = mine.tableView()->cellForRowAtIndexPath({section, row})) {
        tour.tap(*cell, what);
        tour.advance(HeadlessTour::kSettle);
    } else {
        tour.fail(what + " is not shown");
    }
}

}  // namespace

void mineTour(HeadlessTour& tour) {
    QVSMineMainViewController* mine = mineTourTab();
    if (!mine) return tour.fail("no mine tab");
    tour.tapTab(3);
    tour.shoot("mine-signed-out");
    mineTourTapRow(tour, *mine, 0, 1, "the settings row");
    tour.shoot("settings-signed-out");
    tour.backToHome();

    const nlohmann::json user = {{"userid", 1},   {"nickname", "小美"}, {"headUrl", ""},      {"age", 26},
                                 {"city", "杭州"}, {"province", "浙江"}, {"sex", 1},          {"type", 1},
                                 {"level", 3},    {"money", 120}};
    auto bean = std::make_shared<QVSUserInfoBean>(&user);
    // An address the picture host does not have: the row shows the placeholder until the
    // profile refresh brings the real one.
    bean->headUrl = qvs::Settings::shared().string("picHost") + "/avatar-none.jpg";
    if (!QVSUserDataCenter::shareInstance().storeUserInfo(bean)) return tour.fail("the tour user is not stored");
    tour.tapTab(3);
    qvs::NotificationCenter::defaultCenter().post(QVSGETMESSAGECOUNTNOTIFICATION, 5);
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("mine-signed-in");
    // The last section lies under the tab bar until the menu is dragged up.
    tour.drag({160, 400}, {160, 150}, 0.3);
    tour.advance(2);
    tour.shoot("mine-signed-in-end");
    mineTourTapRow(tour, *mine, 3, 1, "the settings row");
    tour.shoot("settings-signed-in");
    auto settings = mineTourSettings();
    if (!settings || !settings->loginoutButton) {
        QVSUserDataCenter::shareInstance().removeCurrentUser();
        return tour.fail("no sign-out button");
    }
    tour.tap(*settings->loginoutButton, "退出登录");
    tour.advance(HeadlessTour::kSettle);
    tour.tapTab(3);
    tour.shoot("mine-after-sign-out");
    tour.backToHome();
}
