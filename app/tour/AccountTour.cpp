// The sign-in screens: login (with a check's toast), the men-not-admitted notice, registration,
// the two reset steps, and profile completion with its sex sheet and its two wheel panels.

#include <memory>

#include "UI/account/QVSForgotPWViewController.h"
#include "UI/account/QVSLoginViewController.h"
#include "UI/account/QVSMaleForbiddenViewController.h"
#include "UI/account/QVSRegisterProfileViewController.h"
#include "UI/account/QVSRegisterViewController.h"
#include "UI/account/QVSResetPWViewController.h"
#include "app/HeadlessTour.h"
#include "app/tour/TourScenes.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/AlertPanel.h"

// Each screen is pushed over the one before and nothing here goes back, so the stack grows until
// the end. Most fields are set directly on the screens; taps are kept for the buttons whose effect
// is to be pictured.
void accountTour(HeadlessTour& tour) {
    auto login = std::make_shared<QVSLoginViewController>();
    tour.push(login);
    tour.shoot("login");
    login->mobileTextView()->setText("12345");
    login->passwordTextView()->setText("secret");
    tour.tap(*login->finishButton(), "login done");
    // A short advance takes the picture soon after the tap, while the answer to the five-digit
    // number is up; the two seconds that follow give it time to leave before the next screen.
    tour.advance(0.4);
    tour.shoot("login-wrong-number");
    tour.advance(2);

    tour.push(std::make_shared<QVSMaleForbiddenViewController>());
    tour.shoot("men-not-admitted");

    auto reg = std::make_shared<QVSRegisterViewController>();
    tour.push(reg);
    reg->mobileTextField()->setText("13812345678");
    reg->verifyTextField()->setText("246810");
    reg->passwordTextField()->setText("123456");
    tour.shoot("register");

    auto forgot = std::make_shared<QVSForgotPWViewController>();
    tour.push(forgot);
    forgot->mobileTextField()->setText("13812345678");
    tour.shoot("reset-step-1");
    auto reset = std::make_shared<QVSResetPWViewController>();
    tour.push(reset);
    reset->passwordTextField()->setText("123456");
    tour.shoot("reset-step-2");

    auto profile = std::make_shared<QVSRegisterProfileViewController>();
    tour.push(profile);
    // Hands over the nickname through the callback for a finished selection, so no editing screen
    // has to be opened.
    profile->QVSOperationInfoSelectViewControllerSelectFinish(QVSOperationInfoSelectViewController::Nickname, "小美");
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("profile-completion");
    qvs::TableView* table = nullptr;
    // The table is found by type, as the first one directly under the screen's view. The raw
    // pointer stays good because that view, held through profile, owns the table.
    for (const auto& view : profile->view()->subviews())
        if (!table) table = dynamic_cast<qvs::TableView*>(view.get());
    if (!table) return tour.fail("profile completion has no table");
    // Rows are chosen by calling the selection handler with {section, row}, so they need not be
    // scrolled into sight.
    profile->didSelectRowAtIndexPath(*table, {0, 1});
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("profile-sex-sheet");
    // The sheet has to be answered before the next row is chosen, or it would still be up in the
    // birth date's picture.
    for (auto& panel : qvs::AlertPanel::visiblePanels()) panel->tapButtonAtIndex(0);
    profile->didSelectRowAtIndexPath(*table, {0, 2});
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("profile-birth-date");
    tour.tap(*profile->pickerTopView()->okBtn(), "birth date ok");
    tour.advance(HeadlessTour::kSettle);
    profile->didSelectRowAtIndexPath(*table, {0, 3});
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("profile-place");
    tour.tap(*profile->doublePickerTopView2()->okBtn(), "place ok");
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("profile-filled");
}
