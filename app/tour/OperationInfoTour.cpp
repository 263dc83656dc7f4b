// The operation information of a diary: the form empty, the hospital chooser sliding up, the
// doctor refused before a hospital is named, the form filled, then the photos before the
// operation, empty and with photos, and the form of an existing diary.

#include <memory>

#include "UI/composer/QVSOperationInfoSelectViewController.h"
#include "UI/composer/QVSOperationInfoViewController.h"
#include "UI/composer/QVSOprInfoStepTwoController.h"
#include "UI/frame/QVSNavigationController.h"
#include "app/HeadlessTour.h"
#include "app/tour/TourPicks.h"
#include "app/tour/TourScenes.h"
#include "business/diary/QVSLivePostBean.h"
#include "business/diary/QVSPickerImageBean.h"
#include "business/reference/QVSDoctorBean.h"
#include "business/reference/QVSHospitalBean.h"
#include "platform/foundation/RunLoop.h"
#include "platform/host/InputDriver.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/panels/AlertPanel.h"

namespace {

// Lays the table out first, so that a cell exists for the row before it is asked for. A row
// without a cell is recorded as a failure and the tour goes on; callers get no result and have to
// check for themselves what the tap opened.
void oprTourTapRow(HeadlessTour& tour, QVSOperationInfoViewController& form, long row) {
    form.selectTable()->layoutIfNeeded();
    if (auto* cell = form.selectTable()->cellForRowAtIndexPath({0, row}))
        tour.tap(*cell, "operation row");
    else
        tour.fail("the form has no row " + std::to_string(row));
}

// Answers every visible panel with button 0 and no animation, so that none is left over the form
// when the next row is tapped.
void oprTourCloseAlerts() {
    for (auto& panel : qvs::AlertPanel::visiblePanels()) panel->dismissWithClickedButtonIndex(0, false);
}

// Opens a row's chooser, types and saves.
void oprTourSave(HeadlessTour& tour, QVSOperationInfoViewController& form, long row, const std::string& text,
                 const char* shot = nullptr) {
    // The chooser is not on the main navigation stack. It sits in a navigation container that is
    // the form's last child controller, so each link is checked in turn: a child, a container of
    // the right class, then a chooser as its first screen. A break anywhere gives null and one
    // failure.
    oprTourTapRow(tour, form, row);
    tour.advance(HeadlessTour::kSettle);
    auto* container = form.childViewControllers().empty()
                          ? nullptr
                          : dynamic_cast<QVSNavigationController*>(form.childViewControllers().back().get());
    auto chooser = container ? std::dynamic_pointer_cast<QVSOperationInfoSelectViewController>(
                                   container->viewControllers().front())
                             : nullptr;
    if (!chooser) {
        tour.fail("no chooser slid up");
        return;
    }
    // No field is tapped first, so the chooser must already accept typing once it has slid up.
    tour.input().type(text);
    // Background work is let finish before the clock moves on, so the shot does not depend on how
    // fast the workers are.
    qvs::WorkQueue::global().waitIdle();
    tour.advance(0.3);
    if (shot) tour.shoot(shot);
    if (chooser->rightView) tour.tap(*chooser->rightView, "保存");
    // The chooser needs time to leave: the next call taps a row of the form again and takes the
    // last child as its own chooser.
    tour.advance(HeadlessTour::kSettle);
}

}  // namespace

void operationInfoTour(HeadlessTour& tour) {
    auto bean = std::make_shared<QVSLivePostBean>();
    auto form = std::make_shared<QVSOperationInfoViewController>();
    // The bean is attached before the push, so the form has it by the time its view is built.
    form->postBean = bean;
    tour.push(form);
    tour.shoot("operation-info");

    // Row 1 is the doctor, tapped while the bean is still empty; this has to come before any
    // hospital is saved, or there would be no refusal to show.
    oprTourTapRow(tour, *form, 1);
    tour.advance(0.5);
    tour.shoot("operation-info-doctor-refused");
    oprTourCloseAlerts();
    tour.advance(HeadlessTour::kSettle);

    oprTourTapRow(tour, *form, 0);
    // Much shorter than a settle, so the shot catches the chooser partway up.
    tour.advance(0.15);
    tour.shoot("operation-info-chooser-sliding");
    tour.advance(HeadlessTour::kSettle);
    // This first chooser is closed without saving, which leaves the hospital row empty and
    // uncovered for the save that follows.
    if (!form->childViewControllers().empty()) {
        auto* container = dynamic_cast<QVSNavigationController*>(form->childViewControllers().back().get());
        if (container)
            if (auto chooser = std::dynamic_pointer_cast<QVSOperationInfoSelectViewController>(
                    container->viewControllers().front()))
                chooser->dismiss();
        tour.advance(HeadlessTour::kSettle);
    }
    // Rows 0, 1 and 2 take hospital, doctor and price. The hospital goes first because the doctor
    // row is refused without one.
    oprTourSave(tour, *form, 0, "上海九院", "operation-info-hospital-chooser");
    oprTourSave(tour, *form, 1, "张医生");
    oprTourSave(tour, *form, 2, "12000");
    tour.shoot("operation-info-filled");

    if (form->nextButton()) tour.tap(*form->nextButton(), "下一步");
    tour.advance(HeadlessTour::kSettle);
    auto* navigation = dynamic_cast<QVSNavigationController*>(form->parentViewController());
    auto step = navigation ? std::dynamic_pointer_cast<QVSOprInfoStepTwoController>(navigation->topViewController())
                           : nullptr;
    // Leaving early still returns home, so the next tour does not start on top of this form.
    if (!step) {
        tour.fail("下一步 shows no photo step");
        tour.backToHome();
        return;
    }
    tour.shoot("operation-photos");
    auto picks = step->picBeans();
    // A name that gives no pick is left out, so the list can hold fewer than three photos. If it
    // stays empty, the hand-over and its shot are skipped.
    for (const char* name : {"Landscape_1.jpg", "Portrait_1.jpg", "Landscape_3.jpg"})
        if (auto pick = tourPick(name)) picks->push_back(pick);
    if (!picks->empty()) {
        step->finishSelectedImages(picks);
        tour.advance(HeadlessTour::kSettle);
        tour.shoot("operation-photos-three");
    }
    // The button may be missing or hidden, and then there is no sheet to shoot.
    if (step->addButton() && !step->addButton()->isHidden()) {
        tour.tap(*step->addButton(), "add photo");
        tour.advance(HeadlessTour::kSettle);
        tour.shoot("operation-photos-sheet");
        oprTourCloseAlerts();
        tour.advance(HeadlessTour::kSettle);
    }
    tour.backToHome();

    // A fresh bean, so nothing saved through the first form shows up in this one.
    auto diary = std::make_shared<QVSLivePostBean>();
    diary->hospitalBean = std::make_shared<QVSHospitalBean>();
    diary->hospitalBean->hospitalId = 0;
    diary->hospitalBean->hospitalName = "北京八大处整形医院";
    diary->doctorBean = std::make_shared<QVSDoctorBean>();
    diary->doctorBean->doctorName = "王医生";
    diary->price = 8000;
    auto update = std::make_shared<QVSOperationInfoViewController>();
    update->postBean = diary;
    // Both flags are set before the push, like the bean, so that the form opens as an update.
    update->isUpdateInfo = true;
    update->isNewRecord = true;
    tour.push(update);
    tour.shoot("operation-info-existing-diary");
    tour.backToHome();
}
