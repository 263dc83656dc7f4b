// The profile picker sheets on the headless host: their lists, how turning the first wheel
// narrows the second, what "确定" hands back, refused values that keep a sheet up, and "取消"
// or a tap above the wheel handing nothing back.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/account/QVSBirthDateSheet.h"
#include "UI/account/QVSFoundingDateSheet.h"
#include "UI/account/QVSPlacePickerSheet.h"
#include "UI/account/QVSSpanPickerSheet.h"
#include "UI/account/QVSTitlePickerSheet.h"
#include "basicframework/DateExtension.h"
#include "business/reference/QVSProjectItemBiz.h"
#include "platform/host/WheelTurning.h"
#include "platform/foundation/Date.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/DatePicker.h"
#include "platform/ui/panels/AlertPanel.h"
#include "platform/ui/view/Window.h"
#include "tests/UI/ScreenTestFixture.h"

namespace qvs::test {
namespace {

// Drives each picker sheet as a user would: raise it over a dimming view, turn wheels by row, tap
// a bar button, then read what the callback received. A test's path runs from up(), which adds and
// shows the sheet, through wheel turns to confirm(), and ends with isDown() or the recorded picks.
// The screen view, the dimming view and the cancel counter are shared by the sheets a test raises.
// Slides take host time, so state is read only after the host has been advanced, and a sheet that
// went down needs show() before it is used again.
class ProfilePickerSheetsTest : public ScreenTest {
protected:
    // The base set-up runs first because the window comes from its host. The dimming view starts
    // at alpha 0 and is added before any sheet, so sheets lie above it.
    void SetUp() override {
        ScreenTest::SetUp();
        screenView = std::make_shared<View>(host->window()->bounds());
        host->window()->addSubview(screenView);
        dimming = std::make_shared<View>(screenView->bounds());
        dimming->setAlpha(0);
        screenView->addSubview(dimming);
    }
    // Drops the fixed clock that the birth date test installs, so it cannot leak into later tests,
    // even when that test stops early on a failed assertion.
    void TearDown() override {
        WallClock::setNowForTesting(std::nullopt);
        ScreenTest::TearDown();
    }

    // Adds the sheet to the screen, slides it up and lets the slide finish.
    template <class Sheet>
    std::shared_ptr<Sheet> up(std::shared_ptr<Sheet> sheet) {
        // The dimming view, the parent view and the cancel callback are all in place before
        // show(), so the slide has its surroundings and no cancel goes uncounted.
        sheet->setDimmingView(dimming);
        screenView->addSubview(sheet);
        sheet->onCancel = [this] { ++cancels; };
        sheet->show();
        host->advance(0.5);
        return sheet;
    }
    void confirm(QVSProfilePickerSheet& sheet) {
        // A failed ASSERT here leaves only this helper; the calling test carries on, and its next
        // expectations fail as well.
        ASSERT_TRUE(driver->tap(*sheet.topView()->okBtn()));
        host->advance(0.5);
    }
    // Down means three things together: the sheet says so, its top edge sits at the bottom of the
    // screen, and the dimming is fully clear. Halfway through a slide this is false.
    bool isDown(const QVSProfilePickerSheet& sheet) const {
        return !sheet.isUp() && sheet.frame().y() == screenView->bounds().height() && dimming->alpha() == 0;
    }
    // Both ends are included and the direction follows the arguments: years(2015, 2009) counts
    // down through seven entries, years(1900, 2015) counts up through 116, and equal arguments
    // give one year.
    static std::vector<std::string> years(int from, int to) {
        std::vector<std::string> out;
        for (int y = from; from >= to ? y >= to : y <= to; from >= to ? --y : ++y) out.push_back(std::to_string(y));
        return out;
    }

    std::shared_ptr<View> screenView;
    std::shared_ptr<View> dimming;
    int cancels = 0;
};

TEST_F(ProfilePickerSheetsTest, SheetSlidesUpOverTheDimmingAndBackOnCancelOrATapAbove) {
    auto sheet = up(std::make_shared<QVSFoundingDateSheet>(screenView->bounds(), 2015));
    const double height = screenView->bounds().height();
    EXPECT_TRUE(sheet->isUp());
    EXPECT_EQ(sheet->frame().y(), 0);
    EXPECT_DOUBLE_EQ(dimming->alpha(), 0.4);
    // The wheel takes the bottom 216 points and the bar the 44 above it. On a screen 568 high, the
    // wheel would start at 352 and the bar at 308.
    EXPECT_EQ(sheet->wheelView()->frame(), (Rect{0, height - 216, screenView->bounds().width(), 216}));
    EXPECT_EQ(sheet->topView()->frame().y(), height - 216 - 44);
    std::optional<std::string> picked;
    sheet->onPick = [&](const std::string& text) { picked = text; };

    ASSERT_TRUE(driver->tap(*sheet->topView()->cancelBtn()));
    host->advance(0.5);
    EXPECT_TRUE(isDown(*sheet));
    EXPECT_EQ(cancels, 1);

    // The same sheet is raised again, so this also checks that a cancelled sheet can be reused.
    // The counter keeps running and must reach 2.
    sheet->show();
    host->advance(0.5);
    driver->tap(Point{100, 100});
    host->advance(0.5);
    EXPECT_TRUE(isDown(*sheet));
    EXPECT_EQ(cancels, 2);
    EXPECT_FALSE(picked);
}

TEST_F(ProfilePickerSheetsTest, PracticeYearsNarrowTheEndToLaterYears) {
    auto sheet = up(std::make_shared<QVSSpanPickerSheet>(screenView->bounds(), QVSSpanPickerSheet::Kind::PracticeYears, 2015));
    auto& wheel = *sheet->picker();
    EXPECT_EQ(sheet->list(0), years(2015, 1900));
    // The end wheel puts "至今" before the years and stops at 1901, one year after the earliest
    // start. That makes 1 + 115 = 116 rows.
    std::vector<std::string> ends{"至今"};
    for (auto& y : years(2015, 1901)) ends.push_back(y);
    EXPECT_EQ(sheet->list(1), ends);
    EXPECT_EQ(wheel.numberOfRowsInComponent(1), 116);

    std::vector<std::string> picks;
    sheet->onPick = [&](const std::string& text) { picks.push_back(text); };
    ASSERT_TRUE(turnWheelToRow(*driver, wheel, 0, 7));  // 2008
    // Moves the end wheel off its first row, so the reset caused by the next turn of the start
    // wheel can be seen.
    ASSERT_TRUE(turnWheelToRow(*driver, wheel, 1, 3));
    ASSERT_TRUE(turnWheelToRow(*driver, wheel, 0, 7));  // turning again starts the ends at their first row
    // With the start at 2008 the ends are "至今" and then 2015 down to 2009; the start year itself
    // is left out.
    ends = {"至今"};
    for (auto& y : years(2015, 2009)) ends.push_back(y);
    EXPECT_EQ(sheet->list(1), ends);
    EXPECT_EQ(wheel.selectedRowInComponent(1), 0);
    // titleForRow takes the row first and the wheel second, the reverse of turnWheelToRow, so this
    // reads row 0 of the end wheel.
    EXPECT_EQ(wheel.titleForRow(0, 1), "至今");
    confirm(*sheet);
    EXPECT_EQ(picks, std::vector<std::string>{"2008-至今"});
    EXPECT_TRUE(isDown(*sheet));

    sheet->show();
    host->advance(0.5);
    // Row 0 is 2015, the newest start. No later year exists, so "至今" is the only end left.
    ASSERT_TRUE(turnWheelToRow(*driver, wheel, 0, 0));
    EXPECT_EQ(sheet->list(1), std::vector<std::string>{"至今"});
    // Starts count down from 2015, so row 9 is 2006. In the narrowed ends row 0 is "至今" and row 1
    // is 2015, which puts 2014 at row 2.
    ASSERT_TRUE(turnWheelToRow(*driver, wheel, 0, 9));  // 2006
    ASSERT_TRUE(turnWheelToRow(*driver, wheel, 1, 2));  // 2014
    confirm(*sheet);
    EXPECT_EQ(picks.back(), "2006-2014");
}

TEST_F(ProfilePickerSheetsTest, AnEndYearBeforeTheStartIsRefusedAndTheSheetStaysUp) {
    auto sheet = up(std::make_shared<QVSSpanPickerSheet>(screenView->bounds(), QVSSpanPickerSheet::Kind::PracticeYears, 2015));
    std::vector<std::string> picks;
    sheet->onPick = [&](const std::string& text) { picks.push_back(text); };
    // The first wheel untouched: the end wheel still lists every year.
    ASSERT_TRUE(turnWheelToRow(*driver, *sheet->picker(), 1, 16));  // 2000 against the start 2015
    // The end list is narrowed only by turning the start wheel, so an impossible pair can still be
    // on show here and has to be caught on confirming. End row 16 is 2015 - 15 = 2000.
    confirm(*sheet);
    EXPECT_TRUE(picks.empty());
    EXPECT_TRUE(sheet->isUp());
    EXPECT_TRUE(host->findViewWithText(QVSSpanPickerSheet::kEndBeforeStart));

    // An equal year passes the check, yet a narrowed list never offers it, so this pair is reached
    // by leaving the start wheel alone.
    ASSERT_TRUE(turnWheelToRow(*driver, *sheet->picker(), 1, 1));  // 2015 itself is not before the start
    confirm(*sheet);
    EXPECT_EQ(picks, std::vector<std::string>{"2015-2015"});
}

TEST_F(ProfilePickerSheetsTest, OpeningHoursInHalfHoursUpToMidnight) {
    auto sheet = up(std::make_shared<QVSSpanPickerSheet>(screenView->bounds(), QVSSpanPickerSheet::Kind::OpeningHours, 2015));
    auto& wheel = *sheet->picker();
    // Opening row r stands for r × 30 minutes, so row 17 is 510 minutes, or 08:30. Closing rows
    // run half an hour later: row 46 is 23:30 and row 47 is 24:00, which is written that way and
    // not as 00:00.
    ASSERT_EQ(sheet->list(0).size(), 48u);
    EXPECT_EQ(sheet->list(0).front(), "00:00");
    EXPECT_EQ(sheet->list(0)[17], "08:30");
    EXPECT_EQ(sheet->list(0).back(), "23:30");
    ASSERT_EQ(sheet->list(1).size(), 48u);
    EXPECT_EQ(sheet->list(1).front(), "00:30");
    EXPECT_EQ(sheet->list(1)[46], "23:30");
    EXPECT_EQ(sheet->list(1).back(), "24:00");

    std::vector<std::string> picks;
    sheet->onPick = [&](const std::string& text) { picks.push_back(text); };
    ASSERT_TRUE(turnWheelToRow(*driver, wheel, 1, 47));
    confirm(*sheet);  // untouched opening wheel: 00:00 to any closing time
    sheet->show();
    host->advance(0.5);
    // Opening at 23:30 leaves a single closing time, the upper edge of the narrowing.
    ASSERT_TRUE(turnWheelToRow(*driver, wheel, 0, 47));
    EXPECT_EQ(sheet->list(1), std::vector<std::string>{"24:00"});
    ASSERT_TRUE(turnWheelToRow(*driver, wheel, 0, 17));
    EXPECT_EQ(sheet->list(1).front(), "09:00");
    // Rows count from the top of the narrowed list. It now begins at 09:00, so row 17 is 8.5 hours
    // later, 17:30.
    ASSERT_TRUE(turnWheelToRow(*driver, wheel, 1, 17));
    confirm(*sheet);
    EXPECT_EQ(picks, (std::vector<std::string>{"00:00-24:00", "08:30-17:30"}));
}

TEST_F(ProfilePickerSheetsTest, FoundingYearResetsTheMonthAndWritesItWithoutZero) {
    auto sheet = up(std::make_shared<QVSFoundingDateSheet>(screenView->bounds(), 2015));
    auto& wheel = *sheet->picker();
    // Years run upwards here, unlike the practice years, so row 98 below is 1900 + 98 = 1998.
    EXPECT_EQ(sheet->list(0), years(1900, 2015));
    EXPECT_EQ(sheet->list(1), (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));
    std::optional<std::string> picked;
    sheet->onPick = [&](const std::string& text) { picked = text; };
    // The month is moved to "9" before the year is turned; otherwise the return to row 0 would
    // prove nothing.
    ASSERT_TRUE(turnWheelToRow(*driver, wheel, 1, 8));
    ASSERT_TRUE(turnWheelToRow(*driver, wheel, 0, 98));
    EXPECT_EQ(wheel.selectedRowInComponent(1), 0);
    ASSERT_TRUE(turnWheelToRow(*driver, wheel, 1, 4));
    confirm(*sheet);
    EXPECT_EQ(picked, "1998-5");
}

TEST_F(ProfilePickerSheetsTest, ProvincesKeepThePackagedOrderAndThePlaceShownCanBeConfirmed) {
    auto provinces = QVSPlacePickerSheet::packagedProvinces();
    // Stops the test before the fixed indexes below could read past the end of a short list.
    ASSERT_GE(provinces.size(), 5u);
    // The package lists the municipalities first, an order no sort of the names gives.
    EXPECT_EQ(provinces[0].first, "北京");
    EXPECT_EQ(provinces[1].first, "天津");
    EXPECT_EQ(provinces[2].first, "上海");
    EXPECT_EQ(provinces[3].first, "重庆");
    EXPECT_EQ(provinces[4].first, "河北");
    EXPECT_EQ(provinces[0].second.front(), "东城区");

    auto sheet = up(std::make_shared<QVSPlacePickerSheet>(screenView->bounds(), provinces));
    auto& wheel = *sheet->picker();
    EXPECT_EQ(wheel.titleForRow(2, 0), "上海");
    // The cities of the province shown come with it: the place on the wheels can be confirmed.
    EXPECT_EQ(sheet->list(1), provinces[0].second);
    std::vector<std::string> picks;
    // This sheet hands over province and city separately; placeText joins them with two spaces, as
    // the expected strings show.
    sheet->onPick = [&](const std::string& province, const std::string& city) {
        picks.push_back(QVSPlacePickerSheet::placeText(province, city));
    };
    confirm(*sheet);
    EXPECT_TRUE(AlertPanel::visiblePanels().empty());
    EXPECT_EQ(picks, std::vector<std::string>{provinces[0].first + "  " + provinces[0].second[0]});
    picks.clear();
    sheet->show();
    host->advance(0.5);

    // The city wheel is moved first so that its reset shows when the province changes. The first
    // province needs at least six cities for row 5 to exist.
    ASSERT_TRUE(turnWheelToRow(*driver, wheel, 1, 5));
    ASSERT_TRUE(turnWheelToRow(*driver, wheel, 0, 2));
    EXPECT_EQ(sheet->list(1), provinces[2].second);
    EXPECT_EQ(wheel.selectedRowInComponent(1), 0);
    ASSERT_TRUE(turnWheelToRow(*driver, wheel, 1, 1));
    confirm(*sheet);
    EXPECT_EQ(picks, std::vector<std::string>{"上海  " + provinces[2].second[1]});
    EXPECT_TRUE(isDown(*sheet));
}

TEST_F(ProfilePickerSheetsTest, WithoutAProvinceListConfirmShowsTheAlert) {
    auto sheet = up(std::make_shared<QVSPlacePickerSheet>(screenView->bounds(), QVSPlacePickerSheet::Provinces{}));
    EXPECT_EQ(sheet->picker()->numberOfRowsInComponent(0), 0);
    // With no rows there is nothing to turn to, not even row 0, so the helper reports false.
    EXPECT_FALSE(turnWheelToRow(*driver, *sheet->picker(), 0, 0));
    confirm(*sheet);
    EXPECT_EQ(AlertPanel::visiblePanels().size(), 1u);
    EXPECT_TRUE(sheet->isUp());
}

TEST_F(ProfilePickerSheetsTest, TitlesFromTheCatalogueAndAnEmptyListHasNothingToConfirm) {
    auto titles = QVSProjectItemBiz::shareInstance().getDoctorTitles();
    ASSERT_GE(titles.size(), 2u);
    auto sheet = up(std::make_shared<QVSTitlePickerSheet>(screenView->bounds(), titles));
    EXPECT_EQ(sheet->picker()->numberOfComponents(), 1);
    std::vector<std::string> picks;
    sheet->onPick = [&](const std::string& title) { picks.push_back(title); };
    // Confirming without a turn hands over the title already showing, which is row 0.
    confirm(*sheet);
    sheet->show();
    host->advance(0.5);
    ASSERT_TRUE(turnWheelToRow(*driver, *sheet->picker(), 0, 1));
    confirm(*sheet);
    EXPECT_EQ(picks, (std::vector<std::string>{titles[0], titles[1]}));

    auto empty = up(std::make_shared<QVSTitlePickerSheet>(screenView->bounds(), std::vector<std::string>{}));
    empty->onPick = [&](const std::string& title) { picks.push_back(title); };
    EXPECT_EQ(empty->picker()->numberOfRowsInComponent(0), 0);
    // An empty title list lets the sheet close without calling onPick, whereas the place sheet
    // with no provinces stays up behind an alert.
    confirm(*empty);
    EXPECT_TRUE(isDown(*empty));
    EXPECT_EQ(picks.size(), 2u);
}

TEST_F(ProfilePickerSheetsTest, BirthDateGivesSecondsAndAgeAndOffersNothingLater) {
    // Now is ten in the morning, not midnight, so a date later the same day and a date on another
    // day are both distinct from it.
    const Date now = DateExtension::dateWithString("2015-06-15").value() + std::chrono::hours(10);
    WallClock::setNowForTesting(now);
    // The 25th birthday falls on 16 June 2015, one day after the fixed now. Subtracting the years
    // alone would give 25, but the age must be 24.
    const double start = secondsSince1970(DateExtension::dateWithString("1990-06-16").value());
    auto sheet = up(std::make_shared<QVSBirthDateSheet>(screenView->bounds(), start));
    EXPECT_EQ(sheet->topView()->frame().height(), 92);
    EXPECT_TRUE(host->findViewWithText(QVSBirthDateSheet::kHint));
    EXPECT_EQ(secondsSince1970(sheet->datePicker()->date()), start);
    std::vector<std::pair<std::int64_t, int>> picks;
    sheet->onPick = [&](std::int64_t seconds, int age) { picks.emplace_back(seconds, age); };

    confirm(*sheet);  // a day short of 25
    sheet->show();
    host->advance(0.5);
    // Aims thirty days past now. The pick must still come back no later than now, with age 0.
    ASSERT_TRUE(turnDateWheelsTo(*driver, *sheet->datePicker(), now + std::chrono::hours(24 * 30)));
    confirm(*sheet);
    ASSERT_EQ(picks.size(), 2u);
    EXPECT_EQ(picks[0], (std::pair<std::int64_t, int>{static_cast<std::int64_t>(start), 24}));
    EXPECT_EQ(picks[1].second, 0);
    EXPECT_LE(picks[1].first, static_cast<std::int64_t>(secondsSince1970(now)));
}

}  // namespace
}  // namespace qvs::test
