#include "UI/account/QVSMineMainViewController.h"

#include "platform/ui/view/View.h"

#include <nlohmann/json.hpp>

#include "UI/frame/QVSAppDelegate.h"
#include "business/user/QVSPersonInfoBean.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/NotificationCenter.h"

QVSMineMainViewController::QVSMineMainViewController() {
    qvs::NotificationCenter::defaultCenter().addObserver(
        QVSTABCLICKNOTIFICATION, [this](const qvs::Notification& n) { refreshUserData(n); }, this);
}

QVSMineMainViewController::~QVSMineMainViewController() {
    qvs::NotificationCenter::defaultCenter().removeObserver(this);
}

void QVSMineMainViewController::viewDidLoad() {
    naviTitle = "我的";
    // A tab has nothing to go back to.
    backBtn = std::make_shared<qvs::View>();
    QVSBasicViewController::viewDidLoad();
    addNavigationBar();
}

void QVSMineMainViewController::refreshUserData(const qvs::Notification&) {
    auto user = QVSUserDataCenter::shareInstance().getCurrentUser();
    if (!user || !user->userid) return;
    ++userInfoRequests;
    std::weak_ptr<QVSMineMainViewController> weak = sharedAs<QVSMineMainViewController>();
    QVSUserBiz::shareInstance().requestUserInfo(
        {{"userid", *user->userid}},
        [weak](long, const std::shared_ptr<QVSPersonInfoBean>& person) {
            if (auto self = weak.lock()) self->personInfo = person;
        },
        [](long, const auto&) {});
}
