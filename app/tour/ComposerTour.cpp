// Opening a diary and composing its first record: the new-operation screen empty and with its
// missing-day alert, the day panel, the item picker sliding up, the rows filled, "下一步"; then the
// record composer empty, with photos, one deleted, the pain chooser, the day panel, the text
// typed, a missing piece refused and "发布" leading on.

#include <any>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "UI/basicUI/QVSSelectItemTableViewController.h"
#include "UI/basicUI/QVSSelectItemViewController.h"
#include "UI/composer/QVSCreateSecStepController.h"
#include "UI/composer/QVSDayPickerSheet.h"
#include "UI/composer/QVSPainSelectViewController.h"
#include "UI/composer/QVSPostSelectOneViewController.h"
#include "UI/frame/QVSAppDelegate.h"
#include "UI/frame/QVSNavigationController.h"
#include "app/HeadlessTour.h"
#include "app/tour/TourPicks.h"
#include "app/tour/TourScenes.h"
#include "basicframework/DateExtension.h"
#include "business/diary/QVSLivePostBean.h"
#include "business/diary/QVSPickerImageBean.h"
#include "business/reference/QVSSelectItemBean.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/host/InputDriver.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextView.h"
#include "platform/host/WheelTurning.h"
#include "platform/ui/lists/DatePicker.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/panels/AlertPanel.h"

namespace {

// Dismisses with button 0 and no animation.
void composerTourCloseAlerts() {
    for (auto& panel : qvs::AlertPanel::visiblePanels()) panel->dismissWithClickedButtonIndex(0, false);
}

// The pointer is borrowed from the app delegate, which keeps ownership; null when there is no
// delegate or no root controller yet.
QVSNavigationController* composerTourNavigation() {
    QVSAppDelegate* app = QVSAppDelegate::shared();
    return app && app->rootViewController ? app->rootViewController.get() : nullptr;
}

// Null both without a navigation controller and when the top screen is of another class, so
// callers use it to learn whether the step before really led to the screen they expect.
template <class Screen> std::shared_ptr<Screen> composerTourTop() {
    QVSNavigationController* nav = composerTourNavigation();
    return nav ? std::dynamic_pointer_cast<Screen>(nav->topViewController()) : nullptr;
}

// Rows are counted in section 0. The layout comes first so that the table has placed its cells
// before one is asked for. A missing cell is recorded as a failure, and the caller goes on.
void composerTourTapRow(HeadlessTour& tour, qvs::TableView& table, long row, const std::string& what) {
    table.layoutIfNeeded();
    if (auto* cell = table.cellForRowAtIndexPath({0, row}))
        tour.tap(*cell, what);
    else
        tour.fail("no row " + std::to_string(row) + " for " + what);
}

// Builds the answer a user's choice would give: one group with two items under it, group and items
// all marked selected.
std::shared_ptr<QVSSelectItemResult> composerTourItems() {
    auto group = std::make_shared<QVSSelectItemBean>();
    group->title = "眼部";
    group->itemid = 293401;
    group->isSelect = true;
    // The item list is itself behind a shared pointer, so it has to be made before the loop can
    // push into it.
    group->subTitle = std::make_shared<std::vector<std::shared_ptr<QVSSelectSubItemBean>>>();
    const std::pair<long, const char*> chosen[] = {{510002, "双眼皮"}, {510003, "开眼角"}};
    for (const auto& [id, name] : chosen) {
        auto sub = std::make_shared<QVSSelectSubItemBean>();
        sub->itemid = id;
        sub->titile = name;
        sub->isSelect = true;
        group->subTitle->push_back(sub);
    }
    return std::make_shared<QVSSelectItemResult>(1, group);
}

// The new-operation screen through to "下一步".
void composerTourFirstStep(HeadlessTour& tour) {
    // The order matters: the button is tapped first while no day is set, to bring up the alert,
    // and that alert is closed before any row is tapped.
    auto first = std::make_shared<QVSPostSelectOneViewController>();
    tour.push(first);
    tour.shoot("composer-new-operation");

    tour.tap(*first->nextButton(), "下一步");
    tour.advance(0.5);
    tour.shoot("composer-new-operation-no-day");
    composerTourCloseAlerts();
    tour.advance(HeadlessTour::kSettle);

    composerTourTapRow(tour, *first->tableView(), 0, "手术日期");
    tour.advance(HeadlessTour::kSettle);
    // Six days back is also the day given to the stand-by diary in composerTour, so both ways lead
    // to the same record day. Wheels that fail to turn are reported, and the panel is still
    // confirmed.
    if (!qvs::turnDateWheelsTo(tour.input(), *first->dateSheet()->datePicker(),
                               DateExtension::now() - std::chrono::hours(24 * 6)))
        tour.fail("the day wheels did not turn");
    tour.shoot("composer-day-panel");
    tour.tap(*first->dateSheet()->topView()->okBtn(), "确定");
    tour.advance(HeadlessTour::kSettle);

    composerTourTapRow(tour, *first->tableView(), 1, "所做项目");
    // 0.15 s catches the picker partway up; the settling after the picture lets it arrive before
    // it is answered.
    tour.advance(0.15);
    tour.shoot("composer-item-picker-sliding");
    tour.advance(HeadlessTour::kSettle);
    // The picker answers as its "完成" does, then slides down.
    if (auto* picker = QVSSelectItemViewController::shownIn(*first)) {
        // The result travels in a std::any, which gives it back only to a cast naming the exact
        // type stored, here std::shared_ptr<QVSSelectItemResult>. Changing what composerTourItems
        // returns means changing the observer's cast too.
        qvs::NotificationCenter::defaultCenter().post(kQVSSelectItemTableViewControllerFinish, nlohmann::json(),
                                                      nlohmann::json(), picker, std::any(composerTourItems()));
        QVSSelectItemViewController::slideDownContainer(*picker);
    } else {
        tour.fail("the item picker did not slide up");
    }
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("composer-new-operation-filled");

    tour.tap(*first->nextButton(), "下一步");
    // The reply and the tour's clock are moved on by turns: each round waits up to 0.1 in the run
    // loop, less if the creation ends, then advances the tour by 0.1. Fifty rounds bound that
    // advance to 5 seconds. Running out is not reported here; composerTour finds out by looking at
    // the top screen.
    for (int i = 0; i < 50 && first->isCreating(); ++i) {
        qvs::RunLoop::main().runUntil([&] { return !first->isCreating(); }, 0.1);
        tour.advance(0.1);
    }
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("composer-new-operation-next");
}

}  // namespace

void composerTour(HeadlessTour& tour) {
    composerTourFirstStep(tour);
    auto composer = composerTourTop<QVSCreateSecStepController>();
    if (!composer) {
        // The server did not make the diary (an empty fixture server): the record step is shown
        // for a diary of the same choice.
        composerTourCloseAlerts();
        // The bean repeats the first step's choices: the same day, and a title joining the two
        // item names from composerTourItems. It is set before the push, so the screen has its
        // diary when it is shown.
        auto diary = std::make_shared<QVSLivePostBean>();
        diary->gid = 1;
        diary->operationTime =
            DateExtension::stringWithDateFormat(DateExtension::now() - std::chrono::hours(24 * 6), "yyyy-MM-dd");
        diary->postTitle = "双眼皮,开眼角";
        composer = std::make_shared<QVSCreateSecStepController>();
        composer->setBean(diary);
        tour.push(composer);
    }
    tour.shoot("composer-record");

    tour.tap(*composer->addButton(), "add photo");
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("composer-record-photo-sheet");
    composerTourCloseAlerts();
    tour.advance(HeadlessTour::kSettle);

    auto picks = std::make_shared<std::vector<std::shared_ptr<QVSPickerImageBean>>>();
    for (const char* name : {"Landscape_1.jpg", "Portrait_1.jpg", "Landscape_3.jpg", "Portrait_6.jpg"}) {
        // A sample picture that cannot be had is left out, so the list may be shorter than the
        // four names, or empty.
        if (auto pick = tourPick(name)) {
            pick->createDate = DateExtension::stringWithDateFormat(DateExtension::now(), "yyyy-MM-dd HH:mm:ss");
            picks->push_back(pick);
        }
    }
    // Without a single picture the photo scenes are skipped and the rest of the record is still
    // toured.
    if (!picks->empty()) {
        composer->finishSelectedImages(picks);
        tour.advance(HeadlessTour::kSettle);
        tour.shoot("composer-record-photos");
        // Index 1 needs at least two buttons, hence the check on the size.
        if (composer->deleteButtons().size() > 1) {
            tour.tap(*composer->deleteButtons()[1], "delete the second photo");
            tour.advance(HeadlessTour::kSettle);
            tour.shoot("composer-record-photo-deleted");
        }
    }

    // Sent before a pain level is chosen, to picture the refusal; the chooser must therefore stay
    // after this step.
    tour.tap(*composer->sendButton(), "发布");
    tour.advance(0.5);
    tour.shoot("composer-record-no-pain");
    tour.advance(HeadlessTour::kSettle);

    composer->openPainChooser();
    tour.advance(HeadlessTour::kSettle);
    // The chooser is looked up as the top screen after settling. If something else is there, the
    // failure is noted and the tour carries on without a pain level.
    if (auto chooser = composerTourTop<QVSPainSelectViewController>()) {
        tour.shoot("composer-pain-chooser");
        composerTourTapRow(tour, *chooser->tableView(), 2, "感到疼痛");
        tour.advance(HeadlessTour::kSettle);
    } else {
        tour.fail("the pain row shows no chooser");
    }

    composer->openDatePanel();
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("composer-record-day-panel");
    tour.tap(*composer->dateSheet()->topView()->okBtn(), "确定");
    tour.advance(HeadlessTour::kSettle);

    // Typing goes through the input driver rather than to a given view, so the text view is tapped
    // first to receive it.
    tour.tap(*composer->textView(), "text");
    tour.advance(HeadlessTour::kSettle);
    tour.input().type("第六天了，消肿了一大半，双眼皮的褶皱也自然了很多。");
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("composer-record-typing");
    // The newline is sent apart from the text, so that one picture shows the state before it and
    // another the state after.
    tour.input().type("\n");
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("composer-record-filled");

    // The same button as in the refused attempt, now with pain level, day and text gone through.
    tour.tap(*composer->sendButton(), "发布");
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("composer-record-published");
    tour.backToHome();
}
