// The diary lists: the diary tab at its top, with the item filter open, filtered and scrolled;
// then, signed in as a sample user, her liked diaries, the diaries of one top-level item and
// her own diaries with their entry cards. Against a server without diaries the lists show their
// empty-list pictures.

#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "UI/diary/QVSLiveViewController.h"
#include "UI/diary/QVSLiveSendEnterController.h"
#include "UI/diary/QVSMineLiveViewController.h"
#include "UI/frame/QVSAppDelegate.h"
#include "UI/frame/QVSTabbarController.h"
#include "app/HeadlessTour.h"
#include "app/tour/TourScenes.h"
#include "app/tour/TourSignIn.h"
#include "business/reference/QVSProjectItemBean.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableView.h"

namespace {

// Replies come from the server's thread: wait for them with the clock held.
bool diaryTourWait(const std::function<bool()>& done, double bound = kTourReplyWait) {
    return qvs::RunLoop::main().runUntil(done, bound, qvs::RunLoop::ManualTime::Holds);
}

qvs::Button* diaryTourPanelButton(QVSLiveViewController& tab, long tag) {
    for (const auto& sub : tab.selectView()->panel()->subviews())
        if (auto* button = dynamic_cast<qvs::Button*>(sub.get()); button && button->tag() == tag) return button;
    return nullptr;
}

void diaryTourChoose(HeadlessTour& tour, QVSLiveViewController& tab, long index, const char* shot) {
    tour.tap(*tab.choiceButton(), "选项目");
    tour.advance(HeadlessTour::kSettle);
    if (shot) tour.shoot(shot);
    if (!tab.selectView()) return tour.fail("the item filter did not open");
    qvs::Button* button = diaryTourPanelButton(tab, index);
    if (!button) return tour.fail("no item button " + std::to_string(index));
    tour.tap(*button, "item " + std::to_string(index));
    tour.advance(HeadlessTour::kSettle);
    diaryTourWait([&] { return !tab.isRefreshing(); });
    tour.advance(HeadlessTour::kSettle);
}

// Signs in as the first sample user; null when the server does not know her.
std::shared_ptr<QVSUserInfoBean> diaryTourSignIn() {
    return tourSignIn("13800000001", [](const auto& done) { return diaryTourWait(done); });
}

template <class List>
void diaryTourShowList(HeadlessTour& tour, const std::shared_ptr<List>& list, const char* shot) {
    tour.push(list);
    diaryTourWait([&] { return list->rowCount() > 0 || !list->isRefreshing(); });
    tour.advance(HeadlessTour::kSettle);
    // The cards' pictures come from the picture host.
    diaryTourWait([] { return false; }, 1.5);
    tour.advance(0.1);
    tour.shoot(shot);
}

}  // namespace

void diaryListsTour(HeadlessTour& tour) {
    QVSAppDelegate* app = QVSAppDelegate::shared();
    if (!app || !app->mainController) return tour.fail("no tab container");
    std::shared_ptr<QVSLiveViewController> tab;
    for (const auto& controller : app->mainController->controllers)
        if (auto live = std::dynamic_pointer_cast<QVSLiveViewController>(controller)) tab = live;
    if (!tab) return tour.fail("no diary tab");

    tour.tapTab(1);
    diaryTourWait([&] { return tab->rowCount() > 0 || !tab->isRefreshing(); });
    tour.advance(HeadlessTour::kSettle);
    diaryTourWait([] { return false; }, 1.5);
    tour.advance(0.1);
    tour.shoot("diary-tab-top");

    if (!tab->selectItems().empty()) {
        diaryTourChoose(tour, *tab, 0, "diary-tab-filter-open");
        tour.shoot("diary-tab-filtered");
        tour.drag({160, 480}, {160, 180}, 0.5);
        tour.advance(HeadlessTour::kSettle);
        tour.shoot("diary-tab-filtered-scrolled");
        diaryTourChoose(tour, *tab, QVSSelectItemView::kAllIndex, nullptr);
    }
    tour.tapTab(0);

    const auto signedIn = diaryTourSignIn();
    auto liked = std::make_shared<QVSLiveViewController>();
    liked->setLiveControllerType(QVSLiveViewController::LikedDiaries);
    diaryTourShowList(tour, liked, "diary-liked");

    auto topItem = std::make_shared<QVSLiveViewController>();
    topItem->setLiveControllerType(QVSLiveViewController::TopItemDiaries);
    const auto& items = tab->selectItems();
    topItem->setItemid(items.empty() ? 0 : items.front()->itemId);
    topItem->setNaviTitle(items.empty() ? "项目" : items.front()->itemName);
    diaryTourShowList(tour, topItem, "diary-top-item");

    diaryTourShowList(tour, std::make_shared<QVSMineLiveViewController>(), "my-diaries");
    // No screen opens "发记录"; the tour shows it, with her diaries, so that its look can be checked.
    if (signedIn) QVSUserDataCenter::shareInstance().currentUserInfo = signedIn;
    diaryTourShowList(tour, std::make_shared<QVSLiveSendEnterController>(), "send-enter");
    if (signedIn) QVSUserBiz::shareInstance().loginOut();
}
