// The profile editor of each account kind, signed in for the scene only (with the sample
// server's own accounts when it answers), every picker sheet slid up inside it, the avatar's
// source sheet, camera and crop, and the doctor-join form empty, answered and submitted.

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "UI/account/QVSAddDoctorViewControlelr.h"
#include "UI/account/QVSAvatarSource.h"
#include "UI/account/QVSBirthDateSheet.h"
#include "UI/account/QVSFoundingDateSheet.h"
#include "UI/account/QVSHospitalInputViewController.h"
#include "UI/account/QVSMineDoctorsController.h"
#include "UI/account/QVSMyProfileViewController.h"
#include "UI/account/QVSPlacePickerSheet.h"
#include "UI/account/QVSSpanPickerSheet.h"
#include "UI/account/QVSTitlePickerSheet.h"
#include "UI/composer/KrelImageCropViewController.h"
#include "UI/composer/QVSImagePickerController.h"
#include "UI/frame/QVSAppDelegate.h"
#include "UI/frame/QVSNavigationController.h"
#include "app/HeadlessTour.h"
#include "app/tour/TourScenes.h"
#include "app/tour/TourSignIn.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/host/WheelTurning.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/lists/PickerView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/AlertPanel.h"

namespace {

// What one pass of profileEditorTour() needs. `type` does three jobs: it is compared with the
// account the server signs in, written into the local user, and picks the scenes that follow.
struct ProfileTourKind {
    long type;
    // The sample server's first account of the kind, signed in with its password "123456".
    const char* phone;
    // Used when no server answers: a local user of that id.
    long userid;
    const char* shot;
};

// Waits for the server (real time, the clock held) and lets the screens move in between.
bool profileTourWait(HeadlessTour& tour, const std::function<bool()>& done) {
    // Each round waits up to 0.2 s for the server, then moves the screens on by 0.2 s, so 25
    // rounds give at most about 5 s of waiting and 5 s of scene time. A condition that already
    // holds costs no round.
    for (int round = 0; round < 25 && !done(); ++round) {
        qvs::RunLoop::main().runUntil(done, 0.2, qvs::RunLoop::ManualTime::Holds);
        tour.advance(0.2);
    }
    // Asked once more, because the last advance() may have made it true; `done` must therefore
    // bear being called repeatedly.
    return done();
}

// Tries the server's account first and falls back to a local user, so the scene has a user of the
// wanted kind either way. False means that the user could not be stored.
bool profileTourSignIn(HeadlessTour& tour, const ProfileTourKind& kind) {
    auto signedIn = tourSignIn(kind.phone, [&tour](const auto& done) { return profileTourWait(tour, done); });
    // A panel left open by the sign-in attempt could cover the editor and take its taps.
    for (auto& panel : qvs::AlertPanel::visiblePanels()) panel->dismissWithClickedButtonIndex(-1, false);
    // A server account counts only with an id and the expected type; a missing type is read as 0.
    // If the hospital's phone number signs in a plain user, for instance, that record is dropped
    // and the local user with id 1 takes its place.
    if (!signedIn || !signedIn->userid || signedIn->type.value_or(0) != kind.type) {
        const nlohmann::json user = {{"userid", kind.userid}, {"nickname", "小美"}, {"headUrl", "http://pic/h.jpg"},
                                     {"age", 26},             {"city", "杭州"},    {"province", "浙江"},
                                     {"sex", 1},              {"type", kind.type}};
        signedIn = std::make_shared<QVSUserInfoBean>(&user);
    }
    // A hospital has no age; the phone keeps a complete record for the scene either way.
    if (signedIn->age.value_or(0) == 0) signedIn->age = 26;
    return QVSUserDataCenter::shareInstance().storeUserInfo(signedIn);
}

// Slides the sheet up from its row, shoots it and takes it down again without a change.
void profileTourSheet(HeadlessTour& tour, QVSMyProfileViewController& screen, const qvs::IndexPath& row,
                      QVSProfilePickerSheet* sheet, const std::string& name) {
    // Callers read the sheet pointer from the screen before the row is tapped, so the sheet has to
    // exist by then.
    if (!sheet) return tour.fail("the " + name + " sheet was not built");
    auto& table = *screen.profileTableView();
    table.scrollToRowAtIndexPath(row, qvs::TableViewScrollPosition::Middle, false);
    tour.advance(0.3);
    // Without a cell nothing is tapped, and the isUp() check below reports it.
    if (auto* cell = table.cellForRowAtIndexPath(row)) tour.tap(*cell, name + " row");
    tour.advance(HeadlessTour::kSettle);
    if (!sheet->isUp()) return tour.fail("the " + name + " row opened no sheet");
    // Only sheets built on QVSListPickerSheet have their wheel turned here; others are shot as
    // they opened.
    if (auto* list = dynamic_cast<QVSListPickerSheet*>(sheet)) qvs::turnWheel(tour.input(), *list->picker(), 0, 1);
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("profile-sheet-" + name);
    tour.tap(*sheet->topView()->cancelBtn(), "取消");
    tour.advance(HeadlessTour::kSettle);
    table.scrollToRowAtIndexPath({0, 0}, qvs::TableViewScrollPosition::Top, false);
}

// Walks from the avatar row through the source sheet and the camera to the crop, then backs out by
// cancelling the crop and the camera, so no cropped picture is accepted.
void profileTourAvatar(HeadlessTour& tour, QVSMyProfileViewController& screen) {
    auto& table = *screen.profileTableView();
    table.scrollToRowAtIndexPath({0, 0}, qvs::TableViewScrollPosition::Top, false);
    tour.advance(0.3);
    if (auto* cell = table.cellForRowAtIndexPath({0, 0})) tour.tap(*cell, "头像 row");
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("profile-avatar-sheet");
    // The same sheet is reached in two ways: the action sheet knows the index of its first other
    // button, while the last visible panel holds the button to tap.
    auto sheet = screen.avatarSource()->actionSheet();
    auto panels = qvs::AlertPanel::visiblePanels();
    if (!sheet || panels.empty()) return tour.fail("the avatar row opened no sheet");
    if (auto* camera = panels.back()->buttonAtIndex(sheet->firstOtherButtonIndex())) tour.tap(*camera, "拍照");
    tour.advance(HeadlessTour::kSettle);
    auto* navigation = QVSAppDelegate::shared()->rootViewController.get();
    // The camera is presented over the navigation, not pushed onto it, so it is looked up as the
    // presented screen and not as the top one.
    auto picker = std::dynamic_pointer_cast<QVSImagePickerController>(navigation->presentedViewController());
    if (!picker) return tour.fail("拍照 opened no camera");
    tour.shoot("profile-avatar-camera");
    // Takes the photo by a direct call. The crop screen may come up later, hence the wait; if it
    // doesn't come, the crop steps are skipped and the camera is still closed.
    picker->savePhoto();
    profileTourWait(tour, [&] { return picker->presentedViewController() != nullptr; });
    tour.advance(HeadlessTour::kSettle);
    if (auto crop = std::dynamic_pointer_cast<KrelImageCropViewController>(picker->presentedViewController())) {
        tour.shoot("profile-avatar-crop");
        tour.tap(*crop->cancelButton(), "crop 取消");
        tour.advance(HeadlessTour::kSettle);
    }
    picker->cancelCamera();
    tour.advance(HeadlessTour::kSettle);
}

// The hospital's doctors from the row "入驻医生", with the sheet a tapped row offers.
void profileTourDoctors(HeadlessTour& tour, QVSMyProfileViewController& screen) {
    auto& table = *screen.profileTableView();
    table.scrollToRowAtIndexPath({2, 0}, qvs::TableViewScrollPosition::Middle, false);
    tour.advance(0.3);
    if (auto* cell = table.cellForRowAtIndexPath({2, 0})) tour.tap(*cell, "入驻医生 row");
    tour.advance(HeadlessTour::kSettle);
    auto* navigation = QVSAppDelegate::shared()->rootViewController.get();
    // This list is pushed onto the navigation, so it is the top screen here and is popped at the
    // end to bring the editor back.
    auto list = std::dynamic_pointer_cast<QVSMineDoctorsController>(navigation->topViewController());
    if (!list) return tour.fail("the 入驻医生 row opened no list");
    tour.shoot("profile-hospital-doctors");
    if (!list->doctors().empty()) {
        // The row's middle may fall on its item links, which take the tap themselves.
        list->didSelectRowAtIndexPath(*list->tableView(), {0, 0});
        tour.advance(HeadlessTour::kSettle);
        tour.shoot("profile-hospital-doctor-sheet");
        // Closed through its own cancel index, so none of the sheet's actions is chosen.
        if (auto sheet = list->rowSheet()) sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
        tour.advance(HeadlessTour::kSettle);
    }
    navigation->popViewControllerAnimated(false);
    tour.advance(HeadlessTour::kSettle);
}

// Fills the join form row by row: four rows each open a text editor, the position row opens a
// sheet. The form stays on the navigation afterwards; the caller's backToHome() clears it.
void profileTourJoinForm(HeadlessTour& tour) {
    auto form = std::make_shared<QVSAddDoctorViewControlelr>();
    tour.push(form);
    tour.shoot("doctor-join-empty");
    auto* navigation = QVSAppDelegate::shared()->rootViewController.get();
    const std::pair<long, const char*> answers[] = {{QVSAddDoctorViewControlelr::NameRow, "陈医生"},
                                                    {QVSAddDoctorViewControlelr::HospitalRow, "华美整形医院第一分院"},
                                                    {QVSAddDoctorViewControlelr::PhoneRow, "13912345678"},
                                                    {QVSAddDoctorViewControlelr::EmailRow, "chen@example.com"}};
    for (const auto& [row, text] : answers) {
        // The cell is fetched afresh on every pass, after the previous editor has closed. A row
        // without a cell ends in the missing-editor failure below.
        if (auto* cell = form->tableView()->cellForRowAtIndexPath({0, row})) tour.tap(*cell, "join row");
        tour.advance(HeadlessTour::kSettle);
        auto editor = std::dynamic_pointer_cast<QVSHospitalInputViewController>(navigation->topViewController());
        if (!editor) return tour.fail("a join row opened no editor");
        editor->inputTextView->setText(text);
        if (row == QVSAddDoctorViewControlelr::PhoneRow) tour.shoot("doctor-join-phone-editor");
        tour.tap(*editor->rightView, "保存");
        tour.advance(HeadlessTour::kSettle);
    }
    if (auto* cell = form->tableView()->cellForRowAtIndexPath({0, QVSAddDoctorViewControlelr::PositionRow}))
        tour.tap(*cell, "职务 row");
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("doctor-join-position");
    // No wheel is turned, so 确定 takes the value the sheet opened with.
    tour.tap(*form->titleSheet()->topView()->okBtn(), "确定");
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("doctor-join-answered");
    tour.tap(*form->submitButton(), "提交");
    // The result of the wait is ignored: the shot is taken whether the submission finished or the
    // rounds ran out.
    profileTourWait(tour, [&] { return !form->isSubmitting(); });
    tour.advance(0.3);
    tour.shoot("doctor-join-submitted");
    tour.advance(3);
}

}  // namespace

void profileEditorTour(HeadlessTour& tour) {
    static constexpr ProfileTourKind kinds[] = {
        {QVSMyProfileViewController::User, "13800000000", 100001, "profile-editor-user"},
        {QVSMyProfileViewController::Hospital, "13900001000", 1, "profile-editor-hospital"},
        {QVSMyProfileViewController::Doctor, "13900011000", 2, "profile-editor-doctor"},
    };
    // Every pass stores its own account; the user is removed once, after the last pass.
    for (const auto& kind : kinds) {
        if (!profileTourSignIn(tour, kind)) return tour.fail("the tour user is not stored");
        auto screen = std::make_shared<QVSMyProfileViewController>();
        screen->setType(kind.type);
        tour.push(screen);
        profileTourWait(tour, [&] { return screen->personBean() != nullptr; });
        tour.advance(HeadlessTour::kSettle);
        tour.shoot(kind.shot);
        // Without a server's profile there are no rows to open; the join form needs none.
        const bool rows = screen->personBean() != nullptr;
        // Without rows only the doctor's join form can still be shown; the other kinds go straight
        // home.
        if (!rows) {
            if (kind.type == QVSMyProfileViewController::Doctor) profileTourJoinForm(tour);
        } else if (kind.type == QVSMyProfileViewController::User) {
            // The finger moves up 350 points in 0.3 s, and the 2 s that follow let the scrolling
            // come to rest before the shot.
            tour.drag({160, 450}, {160, 100}, 0.3);
            tour.advance(2);
            tour.shoot("profile-editor-user-end");
            profileTourSheet(tour, *screen, {0, 3}, screen->birthDateSheet().get(), "birth-date");
            profileTourSheet(tour, *screen, {0, 4}, screen->placeSheet().get(), "user-place");
            profileTourAvatar(tour, *screen);
        } else if (kind.type == QVSMyProfileViewController::Hospital) {
            tour.drag({160, 450}, {160, 100}, 0.3);
            tour.advance(2);
            tour.shoot("profile-editor-hospital-end");
            profileTourSheet(tour, *screen, {0, 2}, screen->titleSheet().get(), "hospital-type");
            profileTourSheet(tour, *screen, {0, 3}, screen->foundingSheet().get(), "founding");
            profileTourSheet(tour, *screen, {0, 6}, screen->spanSheet().get(), "opening-hours");
            profileTourDoctors(tour, *screen);
        } else {
            profileTourSheet(tour, *screen, {0, 5}, screen->titleSheet().get(), "doctor-title");
            profileTourSheet(tour, *screen, {1, 1}, screen->spanSheet().get(), "practice-years");
            profileTourJoinForm(tour);
        }
        tour.backToHome();
    }
    QVSUserDataCenter::shareInstance().removeCurrentUser();
}
