// The profile picker sheets: each slid up on a plain screen with its wheels turned to a
// value, then confirmed; the place sheet also as it opens.

#include <memory>
#include <string>

#include "UI/account/QVSBirthDateSheet.h"
#include "UI/account/QVSFoundingDateSheet.h"
#include "UI/account/QVSPlacePickerSheet.h"
#include "UI/account/QVSSpanPickerSheet.h"
#include "UI/account/QVSTitlePickerSheet.h"
#include "app/HeadlessTour.h"
#include "app/tour/ProfileSheetsTourScreen.h"
#include "app/tour/TourScenes.h"
#include "basicframework/DateExtension.h"
#include "platform/host/WheelTurning.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/PickerView.h"

namespace {

void sheetTourSpin(HeadlessTour& tour, QVSListPickerSheet& sheet, long row, long component) {
    if (!qvs::turnWheelToRow(tour.input(), *sheet.picker(), component, row))
        tour.fail("the wheel has no row " + std::to_string(row) + " in component " + std::to_string(component));
}

// Slides the sheet up, lets `turn` set its wheels, shoots it, then confirms and shoots the value.
template <class Turn>
void sheetTourStep(HeadlessTour& tour, QVSProfilePickerSheet& sheet, const std::string& name, Turn turn) {
    sheet.show();
    tour.advance(HeadlessTour::kSettle);
    turn();
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("sheet-" + name);
    tour.tap(*sheet.topView()->okBtn(), "确定");
    tour.advance(HeadlessTour::kSettle);
    if (sheet.isUp()) tour.fail("the " + name + " sheet stayed up after 确定");
    tour.shoot("sheet-" + name + "-confirmed");
}

}  // namespace

void profilePickerSheetsTour(HeadlessTour& tour) {
    auto screen = std::make_shared<ProfileSheetsTourScreen>(DateExtension::year(DateExtension::now()));
    tour.push(screen);

    sheetTourStep(tour, *screen->birthDate, "birth-date", [] {});
    sheetTourStep(tour, *screen->practiceYears, "practice-years", [&] {
        sheetTourSpin(tour, *screen->practiceYears, 7, 0);
    });
    sheetTourStep(tour, *screen->openingHours, "opening-hours", [&] {
        sheetTourSpin(tour, *screen->openingHours, 17, 0);
        sheetTourSpin(tour, *screen->openingHours, 17, 1);
    });
    sheetTourStep(tour, *screen->founding, "founding", [&] {
        sheetTourSpin(tour, *screen->founding, 98, 0);
        sheetTourSpin(tour, *screen->founding, 4, 1);
    });

    // "确定" as the sheet opens: the first province with its first city.
    sheetTourStep(tour, *screen->place, "place-as-shown", [] {});
    sheetTourStep(tour, *screen->place, "place", [&] {
        sheetTourSpin(tour, *screen->place, 2, 0);
        sheetTourSpin(tour, *screen->place, 1, 1);
    });

    sheetTourStep(tour, *screen->title, "doctor-title", [&] { sheetTourSpin(tour, *screen->title, 1, 0); });
    sheetTourStep(tour, *screen->hospitalType, "hospital-type", [&] {
        sheetTourSpin(tour, *screen->hospitalType, 2, 0);
    });
    tour.backToHome();
}
