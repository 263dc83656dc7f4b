// The community tab: "全部" at its top and scrolled, "最新" and "精华", the login prompt of
// "发帖"; then, signed in as a sample user, her own posts and her liked posts. Against a server
// without posts the lists show their empty-list pictures.

#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "UI/basicUI/QVSNodataView.h"
#include "UI/basicUI/QVSScrollViewController.h"
#include "UI/basicUI/QVSTopBarSelectView.h"
#include "UI/community/QVSDiscussViewController.h"
#include "UI/community/QVSDisgussTabViewController.h"
#include "UI/frame/QVSAppDelegate.h"
#include "UI/frame/QVSTabbarController.h"
#include "app/HeadlessTour.h"
#include "app/tour/TourScenes.h"
#include "app/tour/TourSignIn.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/panels/AlertPanel.h"

namespace {

// Replies come from the server's thread: wait for them with the clock held.
bool communityTourWait(const std::function<bool()>& done, double bound = kTourReplyWait) {
    return qvs::RunLoop::main().runUntil(done, bound, qvs::RunLoop::ManualTime::Holds);
}

void communityTourSettle(HeadlessTour& tour, QVSDisgussTabViewController& list) {
    // Rows from the server, or the empty-list picture after a failed or empty page.
    auto answered = [&] { return list.rowCount() > 0 || (list.nodataView() && list.nodataView()->superview()); };
    communityTourWait(answered);
    tour.advance(HeadlessTour::kSettle);
    if (list.rowCount() == 0) return;
    // The rows' pictures come from the picture host.
    communityTourWait([] { return false; }, 1.5);
    tour.advance(0.1);
}

std::shared_ptr<QVSUserInfoBean> communityTourSignIn() {
    return tourSignIn("13800000001", [](const auto& done) { return communityTourWait(done); });
}

void communityTourShowList(HeadlessTour& tour, const std::shared_ptr<QVSDisgussTabViewController>& list,
                           const char* shot) {
    tour.push(list);
    communityTourSettle(tour, *list);
    tour.shoot(shot);
}

}  // namespace

void communityTour(HeadlessTour& tour) {
    QVSAppDelegate* app = QVSAppDelegate::shared();
    if (!app || !app->mainController) return tour.fail("no tab container");
    std::shared_ptr<QVSDiscussViewController> tab;
    for (const auto& controller : app->mainController->controllers)
        if (auto community = std::dynamic_pointer_cast<QVSDiscussViewController>(controller)) tab = community;
    if (!tab) return tour.fail("no community tab");

    tour.tapTab(2);
    if (!tab->allViewController) return tour.fail("the community tab has no lists");
    communityTourSettle(tour, *tab->allViewController);
    tour.shoot("community-all");
    if (tab->allViewController->rowCount() > 0) {
        tour.drag({160, 480}, {160, 160}, 0.5);
        tour.advance(HeadlessTour::kSettle);
        communityTourWait([] { return false; }, 1);
        tour.advance(0.1);
        tour.shoot("community-all-scrolled");
    }

    const auto& strip = tab->scrollViewController->topBar()->buttons();
    const std::pair<std::shared_ptr<QVSDisgussTabViewController>, const char*> pages[] = {
        {tab->newViewController, "community-new"}, {tab->goodViewController, "community-good"}};
    for (std::size_t i = 0; i < 2; ++i) {
        tour.tap(*strip[i + 1], pages[i].second);
        communityTourSettle(tour, *pages[i].first);
        tour.shoot(pages[i].second);
    }
    tour.tap(*strip[0], "全部");
    tour.advance(HeadlessTour::kSettle);

    tour.tap(*tab->sendButton(), "发帖");
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("community-send-login");
    for (auto& panel : qvs::AlertPanel::visiblePanels()) panel->dismissWithClickedButtonIndex(-1, false);
    tour.advance(HeadlessTour::kSettle);
    tour.tapTab(0);

    auto user = communityTourSignIn();
    auto own = std::make_shared<QVSDisgussTabViewController>();
    own->setType(QVSDisgussTabViewController::UserPosts);
    if (user && user->userid) own->setUserid(*user->userid);
    communityTourShowList(tour, own, "community-user-posts");
    tour.backToHome();

    auto liked = std::make_shared<QVSDisgussTabViewController>();
    liked->setType(QVSDisgussTabViewController::LikedPosts);
    communityTourShowList(tour, liked, "community-liked-posts");
    if (user) QVSUserBiz::shareInstance().loginOut();
}
