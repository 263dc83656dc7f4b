// The signed-in user's own lists, from the server's sample accounts: her messages and replies,
// her posts and what she liked (both pages), opened from the mine tab's rows, then a hospital's
// doctors as its profile record lists them.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "UI/account/QVSMineDoctorsController.h"
#include "UI/account/QVSMineMainViewController.h"
#include "UI/account/QVSMyFavoriteViewController.h"
#include "UI/account/QVSMyMessageViewController.h"
#include "UI/account/QVSMyReplyViewController.h"
#include "UI/basicUI/QVSNodataView.h"
#include "UI/basicUI/QVSScrollViewController.h"
#include "UI/community/QVSDisgussTabViewController.h"
#include "UI/diary/QVSLiveViewController.h"
#include "UI/frame/QVSAppDelegate.h"
#include "UI/frame/QVSNavigationController.h"
#include "UI/frame/QVSTabbarController.h"
#include "app/HeadlessTour.h"
#include "app/tour/TourScenes.h"
#include "app/tour/TourSignIn.h"
#include "business/reference/QVSDoctorBean.h"
#include "business/reference/QVSItemBean.h"
#include "business/user/QVSPersonInfoBean.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/AlertPanel.h"

namespace {

constexpr char kMyListsTourUser[] = "13800000001";
constexpr char kMyListsTourHospital[] = "13900001000";

bool myListsTourWait(const std::function<bool()>& done, double bound = kTourReplyWait) {
    return qvs::RunLoop::main().runUntil(done, bound, qvs::RunLoop::ManualTime::Holds);
}

// Waits for the server with the clock held, letting the screens move in between.
bool myListsTourSettle(HeadlessTour& tour, const std::function<bool()>& done) {
    for (int round = 0; round < 25 && !done(); ++round) {
        myListsTourWait(done, 0.2);
        tour.advance(0.2);
    }
    return done();
}

// Logs the sample account in and keeps it as the signed-in user; without a server's answer a
// local record of that account kind stands in. The record kept, or null when none could be.
std::shared_ptr<QVSUserInfoBean> myListsTourSignIn(const char* phone, long kind) {
    auto signedIn = tourSignIn(phone, [](const auto& done) { return myListsTourWait(done); });
    for (auto& panel : qvs::AlertPanel::visiblePanels()) panel->dismissWithClickedButtonIndex(-1, false);
    if (!signedIn || !signedIn->userid) {
        const nlohmann::json user = {{"userid", 100000 + kind}, {"nickname", "小美"}, {"headUrl", "http://pic/h.jpg"},
                                     {"age", 26},   {"city", "杭州"},    {"province", "浙江"},
                                     {"sex", 1},    {"type", kind}};
        signedIn = std::make_shared<QVSUserInfoBean>(&user);
    }
    // A hospital keeps no age; the app still holds its record for the scene.
    if (signedIn->age.value_or(0) == 0) signedIn->age = 26;
    return QVSUserDataCenter::shareInstance().storeUserInfo(signedIn) ? signedIn : nullptr;
}

// Doctors of a hospital for when no server answers: one with many items, one with none.
std::vector<std::shared_ptr<QVSDoctorBean>> myListsTourLocalDoctors() {
    const std::vector<std::pair<const char*, std::vector<const char*>>> rows = {
        {"王晓雯", {"双眼皮", "开眼角", "隆鼻", "鼻综合", "玻尿酸", "瘦脸针", "吸脂塑形", "面部轮廓"}},
        {"李医生", {"隆胸"}},
        {"陈医生", {}},
    };
    std::vector<std::shared_ptr<QVSDoctorBean>> doctors;
    long itemId = 400001;
    for (const auto& [name, items] : rows) {
        auto doctor = std::make_shared<QVSDoctorBean>();
        doctor->doctorId = static_cast<long>(doctors.size()) + 1;
        doctor->doctorName = std::string(name);
        doctor->_title = std::string("主任医师");
        for (const char* itemName : items) {
            auto item = std::make_shared<QVSItemBean>();
            item->itemId = itemId++;
            item->itemName = itemName;
            doctor->_projects.push_back(item);
        }
        doctors.push_back(doctor);
    }
    return doctors;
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

// Lets the pictures of the rows shown arrive, then shoots.
void myListsTourShoot(HeadlessTour& tour, const char* shot) {
    tour.advance(HeadlessTour::kSettle);
    myListsTourWait([] { return false; }, 1.5);
    tour.advance(0.1);
    tour.shoot(shot);
}

// Opens a row of the mine tab's menu as a finger does; the screen it pushed, or null.
std::shared_ptr<qvs::ViewController> myListsTourOpenRow(HeadlessTour& tour, long section, long row, const char* what) {
    auto* app = QVSAppDelegate::shared();
    tour.tapTab(3);
    tour.advance(HeadlessTour::kSettle);
    auto* mine = dynamic_cast<QVSMineMainViewController*>(app->mainController->controllers[3].get());
    if (!mine || !mine->isSignedInLayout()) {
        tour.fail("the mine tab is not signed in");
        return nullptr;
    }
    auto& table = *mine->tableView();
    table.scrollToRowAtIndexPath({section, row}, qvs::TableViewScrollPosition::Middle, false);
    tour.advance(0.3);
    if (auto* cell = table.cellForRowAtIndexPath({section, row})) tour.tap(*cell, what);
    tour.advance(HeadlessTour::kSettle);
    auto top = app->rootViewController->topViewController();
    if (top.get() == app->mainController.get()) {
        tour.fail(std::string(what) + " opened nothing");
        return nullptr;
    }
    return top;
}

void myListsTourPosts(HeadlessTour& tour) {
    auto posts = std::dynamic_pointer_cast<QVSDisgussTabViewController>(myListsTourOpenRow(tour, 2, 1, "我的帖子"));
    if (!posts) return tour.fail("我的帖子 opened no post list");
    myListsTourSettle(tour, [&] { return posts->rowCount() > 0 || posts->nodataView()->superview(); });
    myListsTourShoot(tour, "my-posts");
    tour.backToHome();
}

void myListsTourLikes(HeadlessTour& tour) {
    auto favourites = std::dynamic_pointer_cast<QVSMyFavoriteViewController>(myListsTourOpenRow(tour, 2, 2, "我喜欢的"));
    if (!favourites) return tour.fail("我喜欢的 opened no favourites");
    auto& diaries = *favourites->likeLiveViewController;
    myListsTourSettle(tour, [&] { return diaries.rowCount() > 0 || diaries.nodataView()->superview(); });
    myListsTourShoot(tour, "my-likes");
    auto& posts = *favourites->likeDisgussViewController;
    tour.tap(*favourites->scrollViewController->topBar()->buttons().at(1), "帖子");
    myListsTourSettle(tour, [&] { return posts.rowCount() > 0 || posts.nodataView()->superview(); });
    myListsTourShoot(tour, "my-likes-posts");
    tour.backToHome();
}

void myListsTourDoctors(HeadlessTour& tour) {
    auto hospital = myListsTourSignIn(kMyListsTourHospital, 2);
    if (!hospital) return tour.fail("the tour hospital is not stored");
    auto answer = std::make_shared<TourAnswer<std::shared_ptr<QVSPersonInfoBean>>>();
    QVSUserBiz::shareInstance().requestUserInfo(
        {{"userid", hospital->userid.value_or(0)}},
        [answer](long, const std::shared_ptr<QVSPersonInfoBean>& person) {
            answer->value = person;
            answer->answered = true;
        },
        [answer](long, const QVSNetworkError*) { answer->answered = true; });
    myListsTourWait([&answer] { return answer->answered; });
    const auto& record = answer->value;
    for (auto& panel : qvs::AlertPanel::visiblePanels()) panel->dismissWithClickedButtonIndex(-1, false);
    auto list = std::make_shared<QVSMineDoctorsController>();
    list->setDoctors(record && record->doctors && !record->doctors->empty() ? *record->doctors
                                                                             : myListsTourLocalDoctors());
    tour.push(list);
    myListsTourShoot(tour, "hospital-doctors");
    tour.backToHome();
}

}  // namespace

void myListsTour(HeadlessTour& tour) {
    if (!myListsTourSignIn(kMyListsTourUser, 1)) return tour.fail("the tour user is not stored");
    myListsTourShow(tour, std::make_shared<QVSMyMessageViewController>(), "my-messages");
    myListsTourShow(tour, std::make_shared<QVSMyReplyViewController>(), "my-replies");
    myListsTourPosts(tour);
    myListsTourLikes(tour);
    QVSUserBiz::shareInstance().loginOut();
    myListsTourDoctors(tour);
    QVSUserBiz::shareInstance().loginOut();
}
