// Personal pages of the three account kinds from the sample server's accounts: the header with
// its badge and counters, then scrolled under the bar to the facts row and the latest diaries
// and posts; the doctor's introduction expanded, and the hospital's doctors from its counter.

#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "UI/account/QVSMineDoctorsController.h"
#include "UI/account/QVSPersonInfoView.h"
#include "UI/account/QVSPersonPageViewController.h"
#include "UI/account/QVSUserInfoHeaderView.h"
#include "UI/frame/QVSAppDelegate.h"
#include "UI/frame/QVSNavigationController.h"
#include "app/HeadlessTour.h"
#include "app/tour/TourScenes.h"
#include "app/tour/TourSignIn.h"
#include "business/user/QVSPersonInfoBean.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"

namespace {

bool personTourWait(HeadlessTour& tour, const std::function<bool()>& done, double rounds = kTourReplyWait / 0.2) {
    for (int round = 0; round < rounds && !done(); ++round) {
        qvs::RunLoop::main().runUntil(done, 0.2, qvs::RunLoop::ManualTime::Holds);
        tour.advance(0.2);
    }
    return done();
}

// The id of a sample account, found by signing in with it (the user is not kept on the phone).
long personTourAccount(HeadlessTour& tour, const char* phone) {
    auto user = tourSignIn(phone, [&tour](const auto& done) { return personTourWait(tour, done); });
    return user ? user->userid.value_or(0) : 0;
}

// Without a server that answers, the page shows what its caller gave: a name and a kind.
std::shared_ptr<QVSPersonPageViewController> personTourOpen(HeadlessTour& tour, long type, const char* phone,
                                                            const char* shot) {
    const long userid = personTourAccount(tour, phone);
    auto person = std::make_shared<QVSPersonInfoBean>();
    person->userid = userid != 0 ? userid : 1;
    person->type = type;
    person->name = "小美";
    auto page = QVSPersonPageViewController::pageFor(type, person);
    tour.push(page);
    if (userid != 0) {
        personTourWait(tour, [&] { return !page->personDataSource().empty(); });
        // The lists and the pictures.
        personTourWait(tour, [] { return false; }, 8);
    }
    tour.advance(HeadlessTour::kSettle);
    tour.shoot(shot);
    return page;
}

void personTourScrolled(HeadlessTour& tour, QVSPersonPageViewController& page, const std::string& shot) {
    page.tableView()->setContentOffset({0, QVSPersonPageViewController::kHeaderHeight - page.navigationBarHeight() + 40});
    personTourWait(tour, [] { return false; }, 5);
    tour.advance(HeadlessTour::kSettle);
    tour.shoot(shot);
}

}  // namespace

void personUserTour(HeadlessTour& tour) {
    auto page = personTourOpen(tour, QVSPersonPageViewController::User, "13800000001", "person-user");
    if (page) personTourScrolled(tour, *page, "person-user-scrolled");
    tour.backToHome();
}

void personDoctorTour(HeadlessTour& tour) {
    auto page = personTourOpen(tour, QVSPersonPageViewController::Doctor, "13900011000", "person-doctor");
    if (page) {
        personTourScrolled(tour, *page, "person-doctor-scrolled");
        page->QVSPersonInfoViewExpandBtnClick(true);
        tour.advance(HeadlessTour::kSettle);
        tour.shoot("person-doctor-expanded");
    }
    tour.backToHome();
}

void personHospitalTour(HeadlessTour& tour) {
    auto page = personTourOpen(tour, QVSPersonPageViewController::Hospital, "13900001000", "person-hospital");
    if (page) {
        personTourScrolled(tour, *page, "person-hospital-scrolled");
        page->tableView()->setContentOffset({0, 0});
        tour.advance(HeadlessTour::kSettle);
        if (auto label = page->headerView()->doctorLabel()) tour.tap(*label, "医生 counter");
        tour.advance(HeadlessTour::kSettle);
        personTourWait(tour, [] { return false; }, 5);
        tour.shoot("person-hospital-doctors");
    }
    tour.backToHome();
}
