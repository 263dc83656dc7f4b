// The profile editor of each account kind, signed in for the scene only, then the top and the
// end of the user's list.

#include <memory>

#include <nlohmann/json.hpp>

#include "UI/account/QVSMyProfileViewController.h"
#include "app/HeadlessTour.h"
#include "app/tour/TourScenes.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"

namespace {

struct ProfileTourKind {
    long type;
    long userid;
    const char* shot;
};

}  // namespace

void profileEditorTour(HeadlessTour& tour) {
    // The sample gives its ordinary users ids from 100001 and its hospitals and doctors the
    // ids of the packaged reference lists.
    static constexpr ProfileTourKind kinds[] = {
        {QVSMyProfileViewController::User, 100001, "profile-editor-user"},
        {QVSMyProfileViewController::Hospital, 1, "profile-editor-hospital"},
        {QVSMyProfileViewController::Doctor, 1, "profile-editor-doctor"},
    };
    for (const auto& kind : kinds) {
        const nlohmann::json user = {{"userid", kind.userid}, {"nickname", "小美"}, {"headUrl", "http://pic/h.jpg"},
                                     {"age", 26},             {"city", "杭州"},    {"province", "浙江"},
                                     {"sex", 1},              {"type", kind.type}};
        if (!QVSUserDataCenter::shareInstance().storeUserInfo(std::make_shared<QVSUserInfoBean>(&user)))
            return tour.fail("the tour user is not stored");
        auto screen = std::make_shared<QVSMyProfileViewController>();
        screen->setType(kind.type);
        tour.push(screen);
        tour.advance(3);
        tour.shoot(kind.shot);
        if (kind.type == QVSMyProfileViewController::User) {
            tour.drag({160, 450}, {160, 100}, 0.3);
            tour.advance(2);
            tour.shoot("profile-editor-user-end");
        }
        tour.backToHome();
    }
    QVSUserDataCenter::shareInstance().removeCurrentUser();
}
