// The signed-in user's messages and replies, from the server's sample account.

#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "UI/account/QVSMyMessageViewController.h"
#include "UI/account/QVSMyReplyViewController.h"
#include "UI/basicUI/QVSNodataView.h"
#include "app/HeadlessTour.h"
#include "app/tour/TourScenes.h"
#include "basicframework/StringExtension.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controls/Label.h"

namespace {

bool myListsTourWait(const std::function<bool()>& done, double bound = 5) {
    return qvs::RunLoop::main().runUntil(done, bound, qvs::RunLoop::ManualTime::Holds);
}

bool myListsTourSignIn() {
    bool done = false, signedIn = false;
    nlohmann::json account = {{"loginCode", "13800000001"}, {"password", StringExtension::MD5("123456")}};
    QVSUserBiz::shareInstance().requestLoginUser(
        account, false,
        [&](long, const std::shared_ptr<QVSUserInfoBean>& user) {
            signedIn = user != nullptr;
            done = true;
        },
        [&](long, const QVSNetworkError*) { done = true; });
    myListsTourWait([&] { return done; });
    return signedIn;
}

void myListsTourShow(HeadlessTour& tour, const std::shared_ptr<QVSMyPagedListController>& list, const char* shot) {
    tour.push(list);
    // Rows, the empty-list picture or the failure: whatever the server's answer gives.
    myListsTourWait([&] {
        return list->rowCount() > 0 || list->nodataView()->superview() || list->failureLabel()->superview();
    });
    tour.advance(HeadlessTour::kSettle);
    if (list->rowCount() > 0) myListsTourWait([] { return false; }, 1.5);  // the avatars
    tour.advance(0.1);
    tour.shoot(shot);
    tour.backToHome();
}

}  // namespace

void myListsTour(HeadlessTour& tour) {
    const bool signedIn = myListsTourSignIn();
    myListsTourShow(tour, std::make_shared<QVSMyMessageViewController>(), "my-messages");
    myListsTourShow(tour, std::make_shared<QVSMyReplyViewController>(), "my-replies");
    if (signedIn) QVSUserBiz::shareInstance().loginOut();
}
