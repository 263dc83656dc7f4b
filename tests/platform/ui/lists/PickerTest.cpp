/*
 * Turns picker and date wheels with simulated fingers on a headless host, then checks where they
 * come to rest and what was told about it. The fixture puts a picker in the host's window, and an
 * input driver touches that window and moves time on so that glides and spins can finish. The data
 * sources double as delegates and list the rows they are told, which the tests compare with the
 * picker's own selection. The date tests build on the same fixture, pin the time zone and keep
 * sent value changes as text. Several tests are tables whose cases run on from one another, so
 * their order matters.
 */
#include <gtest/gtest.h>

#include "platform/foundation/DateFormatter.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/InputDriver.h"
#include "platform/foundation/TimeZone.h"
#include "platform/host/WheelTurning.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/lists/DatePicker.h"
#include "platform/ui/lists/PickerWheel.h"
#include "platform/ui/lists/PickerView.h"
#include "platform/ui/view/Window.h"
#include "tests/platform/ui/UiTestEnvironment.h"

namespace qvs {
namespace {

// Provinces and their cities, the way the region picker has them.
class Regions : public PickerViewDataSource, public PickerViewDelegate {
public:
    std::vector<std::pair<std::string, std::vector<std::string>>> provinces = {
        {"北京", {"东城区", "西城区", "朝阳区"}},
        {"广东", {"广州", "深圳", "珠海", "汕头", "佛山"}},
        {"上海", {"黄浦区"}},
    };
    // Rows told, oldest first, as "component:row": a drag of the province wheel to its second row
    // adds "0:1".
    std::vector<std::string> selections;

    long numberOfComponentsInPickerView(PickerView&) override { return 2; }
    // The city count depends on the province selected at the moment of asking, so wheel 1 has to
    // be reloaded whenever wheel 0 changes. With no province selected (-1) there are no cities.
    long pickerViewNumberOfRowsInComponent(PickerView& picker, long component) override {
        if (component == 0) return static_cast<long>(provinces.size());
        long p = picker.selectedRowInComponent(0);
        return p < 0 ? 0 : static_cast<long>(provinces[static_cast<std::size_t>(p)].second.size());
    }
    // City titles need a selected province and a row inside its list, since both are used as
    // indexes unchecked.
    std::string pickerViewTitleForRow(PickerView& picker, long row, long component) override {
        if (component == 0) return provinces[static_cast<std::size_t>(row)].first;
        return provinces[static_cast<std::size_t>(picker.selectedRowInComponent(0))].second[static_cast<std::size_t>(row)];
    }
    void pickerViewDidSelectRow(PickerView& picker, long row, long component) override {
        selections.push_back(std::to_string(component) + ":" + std::to_string(row));
        // A new province brings other cities. The reload comes first so that row 0 is chosen among
        // the new ones. Choosing it by code tells no one, which is why a province drag adds "0:1"
        // and no "1:0" after it.
        if (component == 0) {
            picker.reloadComponent(1);
            picker.selectRow(0, 1, true);
        }
    }
};

class PickerTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        host = std::make_unique<HeadlessHost>();
        driver = std::make_unique<InputDriver>(host->window());
        picker = std::make_shared<PickerView>(Rect{0, 300, 320, PickerView::kDefaultHeight});
        picker->setDelegate(&regions);
        picker->setDataSource(&regions);
        host->window()->addSubview(picker);
    }
    // The picker points at regions, which is declared last and so destroyed first of the members.
    // Letting go of the picker and the host here comes before that.
    void TearDown() override {
        picker.reset();
        driver.reset();
        host.reset();
        UiTest::TearDown();
    }

public:
    // Public because the table lambdas reach these through a PickerTest&, and a test body, being
    // in a derived class, may not use protected members that way.
    std::unique_ptr<HeadlessHost> host;
    std::unique_ptr<InputDriver> driver;
    std::shared_ptr<PickerView> picker;
    Regions regions;
};

// Window y of the row `offset` rows below the selection line.
double rowY(long offset) { return 300 + PickerView::kDefaultHeight / 2 + double(offset) * PickerView::kDefaultRowHeight; }

// One picker goes through the whole table, so a step starts from the rows the step before left.
// The window is 320 wide with two wheels: x 80 falls on the provinces and x 240 on the cities.
TEST_F(PickerTest, SelectionsByCodeByDragAndByTap) {
    struct Step {
        const char* name;
        std::function<bool(PickerTest&)> act;
        long province, city;
        // The full list since the test began, not just what this step adds, so an unwanted extra
        // call shows up in later steps too.
        std::vector<std::string> told;
    };
    // Row 9 is past the three cities of the first province, so the selection is held at 2. After
    // the drag the second province has five cities: two rows below 0 is 2, and one above that is
    // 1. Two rows below province 1 would be row 3, and there are only rows 0 to 2, so that tap
    // changes nothing.
    const Step steps[] = {
        {"starts at the first rows", [](PickerTest&) { return true; }, 0, 0, {}},
        {"by code: no one told", [](PickerTest& t) { t.picker->selectRow(2, 1, false); return true; }, 0, 2, {}},
        {"by code past the end: last row", [](PickerTest& t) { t.picker->selectRow(9, 1, false); return true; }, 0, 2, {}},
        {"drag the province one row: cities reloaded",
         [](PickerTest& t) { return turnWheel(*t.driver, *t.picker, 0, 1); }, 1, 0, {"0:1"}},
        {"tap two rows below in the city wheel", [](PickerTest& t) { t.driver->tap(Point{240, rowY(2)}); t.driver->advance(1); return true; },
         1, 2, {"0:1", "1:2"}},
        {"tap one row above", [](PickerTest& t) { t.driver->tap(Point{240, rowY(-1)}); t.driver->advance(1); return true; }, 1, 1,
         {"0:1", "1:2", "1:1"}},
        {"tap on the selection line: nothing", [](PickerTest& t) { t.driver->tap(Point{240, rowY(0)}); t.driver->advance(1); return true; },
         1, 1, {"0:1", "1:2", "1:1"}},
        {"tap below the last row: nothing", [](PickerTest& t) { t.driver->tap(Point{80, rowY(2)}); t.driver->advance(1); return true; },
         1, 1, {"0:1", "1:2", "1:1"}},
        {"drag the province to one of one city", [](PickerTest& t) { return turnWheelToRow(*t.driver, *t.picker, 0, 2); }, 2, 0,
         {"0:1", "1:2", "1:1", "0:2"}},
        {"no such row", [](PickerTest& t) { return !turnWheelToRow(*t.driver, *t.picker, 0, 5); }, 2, 0,
         {"0:1", "1:2", "1:1", "0:2"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_TRUE(s.act(*this));
        EXPECT_EQ(picker->selectedRowInComponent(0), s.province);
        EXPECT_EQ(picker->selectedRowInComponent(1), s.city);
        EXPECT_EQ(regions.selections, s.told);
    }
    // The last province reached has a single city, so the city wheel must have been reloaded with
    // it.
    EXPECT_EQ(picker->numberOfRowsInComponent(1), 1);
    host->settle();
    EXPECT_TRUE(host->findViewWithText("黄浦区"));
    // A component that does not exist answers -1, the same as a wheel without rows.
    EXPECT_EQ(picker->selectedRowInComponent(7), -1);
}

// One wheel of a hundred rows, each drag starting from row 50.
class Hundred : public PickerViewDataSource, public PickerViewDelegate {
public:
    // Rows told, oldest first. The tests clear it after placing the wheel, so that it holds only
    // what the fingers caused.
    std::vector<long> settled;
    long numberOfComponentsInPickerView(PickerView&) override { return 1; }
    long pickerViewNumberOfRowsInComponent(PickerView&, long) override { return 100; }
    std::string pickerViewTitleForRow(PickerView&, long row, long) override { return std::to_string(row); }
    void pickerViewDidSelectRow(PickerView&, long row, long) override { settled.push_back(row); }
};

// Cases are independent here: the wheel is put back on row 50 before each one. Flings are given a
// range of rows to rest on, slow drags one exact row.
TEST_F(PickerTest, AWheelFollowsTheFingerGlidesAndSettlesOnARowOnce) {
    Hundred hundred;
    picker->setDelegate(&hundred);
    picker->setDataSource(&hundred);
    const double row = PickerView::kDefaultRowHeight, x = 160;
    struct Case {
        const char* name;
        std::function<void(PickerTest&)> act;
        long lowest, highest;  // where the wheel may come to rest
        // Whether the delegate hears of the case at all. A drag that ends on its starting row
        // counts as told, a tap on the band does not.
        bool told;
    };
    const Case cases[] = {
        {"slow drag of one row up", [](PickerTest& t) { turnWheel(*t.driver, *t.picker, 0, 1); }, 51, 51, true},
        {"slow drag of one row down", [](PickerTest& t) { turnWheel(*t.driver, *t.picker, 0, -1); }, 49, 49, true},
        {"slow drag of three rows", [](PickerTest& t) { turnWheel(*t.driver, *t.picker, 0, 3); }, 53, 53, true},
        {"a drag of a row and a third rests on the nearer row",
         [&](PickerTest& t) {
             // 1.3 rows on from row 50 is nearer to 51 than to 52, so the wheel has to go back a
             // little after the finger lifts.
             t.driver->touchDown({x, rowY(0)});
             for (int i = 1; i <= 8; ++i) {
                 t.driver->advance(0.03);
                 t.driver->touchMove({x, rowY(0) - row * 1.3 * i / 8});
             }
             // Resting before the lift leaves no speed, so the wheel settles instead of gliding.
             t.driver->advance(0.2);
             t.driver->touchUp({x, rowY(0) - row * 1.3});
         },
         51, 51, true},
        {"there and back: the same row told",
         [&](PickerTest& t) {
             // Up two rows and down again within a tenth of a second, then a rest: the wheel ends
             // on row 50 where it began, and the delegate is still told 50.
             t.driver->touchDown({x, rowY(0)});
             t.driver->advance(0.05);
             t.driver->touchMove({x, rowY(-2)});
             t.driver->advance(0.05);
             t.driver->touchMove({x, rowY(0)});
             t.driver->advance(0.2);
             t.driver->touchUp({x, rowY(0)});
         },
         50, 50, true},
        {"a tap on the band: nothing told", [](PickerTest& t) { t.driver->tap(Point{160, rowY(0)}); }, 50, 50, false},
        {"fling up: glides many rows past the finger",
         [](PickerTest& t) { flickWheel(*t.driver, *t.picker, 0, 150, 0.1); }, 60, 90, true},
        {"fling down", [](PickerTest& t) { flickWheel(*t.driver, *t.picker, 0, -150, 0.1); }, 10, 40, true},
        {"fling past the last row: stops on it",
         [](PickerTest& t) {
             for (int i = 0; i < 4; ++i) flickWheel(*t.driver, *t.picker, 0, 200, 0.05);
         },
         99, 99, true},
        {"slow drag far past the first row: back on it",
         [&](PickerTest& t) {
             // Thirteen drags of four rows make 52, two more than the 50 rows above the start, so
             // the last drag pulls against the first row.
             for (int i = 0; i < 13; ++i) turnWheel(*t.driver, *t.picker, 0, -4);
         },
         0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Placing the wheel comes before the clearing, so nothing from the case before or from
        // this call is counted.
        picker->selectRow(50, 0, false);
        hundred.settled.clear();
        c.act(*this);
        // Longer than the longest spin, so the wheel is at rest however hard the case flung it.
        driver->advance(PickerWheel::kMaxSpinDuration + 0.5);
        long rest = picker->selectedRowInComponent(0);
        EXPECT_GE(rest, c.lowest);
        EXPECT_LE(rest, c.highest);
        // The position is in rows and can be fractional. Equal to a whole row means that the wheel
        // did not stop between two titles.
        EXPECT_DOUBLE_EQ(picker->wheelForComponent(0)->position(), double(rest));
        if (c.told) {
            // Only the last row told is compared, because a case may hold several gestures that
            // each settle. The list must not be empty before back() is read.
            ASSERT_FALSE(hundred.settled.empty());
            EXPECT_EQ(hundred.settled.back(), rest);
        } else {
            EXPECT_TRUE(hundred.settled.empty());
        }
    }
    // The local delegate ends with this test body while the picker lives on until TearDown, so the
    // picker must let go of it here.
    picker->setDelegate(nullptr);
    picker->setDataSource(nullptr);
}

// Follows one fling frame by frame, then catches two more in mid-glide: one is turned on from
// there, the other held still and lifted.
TEST_F(PickerTest, AFlungWheelTellsOnlyOnceItRests) {
    Hundred hundred;
    picker->setDelegate(&hundred);
    picker->setDataSource(&hundred);
    picker->selectRow(50, 0, false);
    // The finger covers four rows in 0.08 seconds and lifts without resting. By itself that would
    // bring the wheel from 50 to 54, and what goes beyond is the glide.
    driver->drag({160, rowY(2)}, {160, rowY(-2)}, 0.08, 4);
    const PickerWheel& wheel = *picker->wheelForComponent(0);
    std::vector<double> positions;
    // At most 30 frames of 0.05 seconds, so a wheel that never rests fails the check below instead
    // of looping for ever.
    for (int frame = 0; frame < 30 && wheel.isMoving(); ++frame) {
        driver->advance(0.05);
        positions.push_back(wheel.position());
        // Asked only while the wheel still moves, since the frame that brings it to rest may also
        // be the one that tells.
        if (wheel.isMoving()) EXPECT_TRUE(hundred.settled.empty()) << "told while gliding";
    }
    EXPECT_FALSE(wheel.isMoving());
    // The comparisons below read the first two and last two positions, so there must be enough of
    // them.
    ASSERT_GE(positions.size(), 4u) << "it glides";
    // Still going the finger's way, slowing down.
    for (std::size_t i = 1; i < positions.size(); ++i) EXPECT_GE(positions[i], positions[i - 1]);
    // The first frame's step is longer than the last one's, so the wheel slows down.
    EXPECT_GT(positions[1] - positions[0], positions.back() - positions[positions.size() - 2]);
    // Compared as a whole list: one call, with the row the wheel rests on.
    EXPECT_EQ(hundred.settled, (std::vector<long>{picker->selectedRowInComponent(0)}));
    EXPECT_GT(picker->selectedRowInComponent(0), 54);
    // A finger catches a gliding wheel: it stops there, and turns from there.
    hundred.settled.clear();
    picker->selectRow(50, 0, false);
    driver->drag({160, rowY(2)}, {160, rowY(-2)}, 0.08, 4);
    driver->advance(0.1);
    double caught = wheel.position();
    turnWheel(*driver, *picker, 0, 1);
    // The wheel is caught between rows and turned by exactly one. Caught at 57.3, say, it would be
    // let go at 58.3 and settle on 58, which is 57 + 1.
    EXPECT_EQ(picker->selectedRowInComponent(0), std::lround(caught) + 1);
    // The glide that was cut short told nothing; only the drag that followed did.
    EXPECT_EQ(hundred.settled.size(), 1u);
    // Held still and lifted, it rests on the row nearest the band.
    hundred.settled.clear();
    // This fling starts from wherever the last part left the wheel, so the expected row comes from
    // the caught position and not from 50.
    driver->drag({160, rowY(2)}, {160, rowY(-2)}, 0.08, 4);
    driver->advance(0.1);
    caught = wheel.position();
    driver->touchDown({160, rowY(0)});
    driver->advance(1);
    // A whole second under a resting finger moves nothing; settling on a row waits for the lift.
    EXPECT_DOUBLE_EQ(wheel.position(), caught);
    driver->touchUp({160, rowY(0)});
    driver->advance(1);
    EXPECT_EQ(picker->selectedRowInComponent(0), std::lround(caught));
    EXPECT_EQ(hundred.settled, (std::vector<long>{std::lround(caught)}));
    picker->setDelegate(nullptr);
    picker->setDataSource(nullptr);
}

// A wheel on a panel whose tap closes it (profile completion's sheets): the wheel keeps its
// taps and drags, the panel's empty part still closes it.
TEST_F(PickerTest, AWheelOnATapToClosePanelTurns) {
    // The panel starts at the window's origin, so the picker keeps its place inside it and rowY
    // still points at its rows.
    auto panel = std::make_shared<View>(Rect{0, 0, 320, 568});
    int closed = 0;
    panel->addGestureRecognizer(std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++closed; }));
    host->window()->addSubview(panel);
    panel->addSubview(picker);
    turnWheel(*driver, *picker, 0, 1);
    driver->tap(Point{240, rowY(2)});
    driver->advance(1);
    EXPECT_EQ(picker->selectedRowInComponent(0), 1);
    // The province drag put the city wheel back on row 0, so a tap two rows below the line gives
    // 2.
    EXPECT_EQ(picker->selectedRowInComponent(1), 2);
    EXPECT_EQ(regions.selections, (std::vector<std::string>{"0:1", "1:2"}));
    EXPECT_EQ(closed, 0);
    // y 100 is above the picker's top at 300, so this tap lands on the panel alone.
    driver->tap(Point{160, 100});
    EXPECT_EQ(closed, 1);
}

TEST_F(PickerTest, ReloadWithFewerRowsKeepsSelectionInside) {
    // The second province has five cities, so row 4 below is its last and is sure to fall outside
    // the shortened list.
    ASSERT_TRUE(turnWheel(*driver, *picker, 0, 1));
    picker->selectRow(4, 1, false);
    // The data changes behind the picker's back and counts only from the reload on. With two
    // cities left, row 4 is brought back to 1, the new last row.
    regions.provinces[1].second.resize(2);
    picker->reloadAllComponents();
    EXPECT_EQ(picker->selectedRowInComponent(1), 1);
    regions.provinces[1].second.clear();
    picker->reloadComponent(1);
    // An empty wheel has no selection at all, not row 0. Turning it by fingers below leaves it so.
    EXPECT_EQ(picker->selectedRowInComponent(1), -1);
    EXPECT_FALSE(turnWheelToRow(*driver, *picker, 1, 0));
    turnWheel(*driver, *picker, 1, 2);
    EXPECT_EQ(picker->selectedRowInComponent(1), -1);
}

// Date wheels in a pinned zone, at the bottom of the window.
class DateWheelsTest : public PickerTest {
protected:
    void SetUp() override {
        PickerTest::SetUp();
        // The device zone is set through static calls and outlasts the fixture, so TearDown puts
        // the former one back.
        previousZone = TimeZone::deviceZoneId();
        ASSERT_TRUE(TimeZone::setDeviceZone("Asia/Shanghai"));
        dates = std::make_shared<DatePicker>(Rect{0, 352, 320, DatePicker::kDefaultHeight});
        host->window()->addSubview(dates);
        dates->addTarget(this, [this](Control& c) { sent.push_back(text(static_cast<DatePicker&>(c).date())); },
                         ControlEvent::ValueChanged);
    }
    void TearDown() override {
        dates.reset();
        TimeZone::setDeviceZone(previousZone);
        PickerTest::TearDown();
    }
    // The parse result is dereferenced unchecked, so the text must fit the pattern.
    static Date at(const std::string& local) { return *DateFormatter("yyyy-MM-dd HH:mm").date(local); }
    static std::string text(Date date) { return DateFormatter("yyyy-MM-dd HH:mm").string(date); }
    // The titles on the selection band, wheel by wheel.
    std::vector<std::string> band() const {
        std::vector<std::string> out;
        const PickerView& wheels = dates->pickerView();
        for (long c = 0; c < wheels.numberOfComponents(); ++c)
            out.push_back(wheels.titleForRow(wheels.selectedRowInComponent(c), c));
        return out;
    }

    std::string previousZone;
    std::shared_ptr<DatePicker> dates;
    // The date after each value change, to the minute, oldest first.
    std::vector<std::string> sent;
};

// The cases form one walk through the calendar, each starting from the date the one before ended
// on.
TEST_F(DateWheelsTest, DateWheelsTurnByDragsAndSpinBackInsideTheLimits) {
    dates->setDatePickerMode(DatePickerMode::Date);
    dates->setMinimumDate(at("2020-03-10 00:00"));
    dates->setMaximumDate(at("2026-12-15 18:00"));
    dates->setDate(at("2026-01-31 09:30"));
    EXPECT_EQ(band(), (std::vector<std::string>{"2026年", "1月", "31日"}));
    EXPECT_TRUE(sent.empty()) << "by code: nothing sent";
    const PickerView& wheels = dates->pickerView();
    struct Case {
        const char* name;
        // Positive rows turn towards later dates, negative ones towards earlier.
        long component, rows;
        std::string date;               // where the wheels come to rest
        std::vector<std::string> band;  // what they show then
        bool sends;
    };
    // Three years back from 2022-02-25 is 2019, before the minimum, so the whole date becomes the
    // minimum with its own time, 00:00. Two days before 10 March is again too early, but spinning
    // back gives the date already held, so nothing is sent. Nine years on passes 2026 and gives
    // the maximum with its 18:00. December is the last month, so three more rows change nothing.
    const Case cases[] = {
        {"month one row on: no 31 February, the last day", 1, 1, "2026-02-28 09:30", {"2026年", "2月", "28日"}, true},
        {"day three rows back", 2, -3, "2026-02-25 09:30", {"2026年", "2月", "25日"}, true},
        {"year back four", 0, -4, "2022-02-25 09:30", {"2022年", "2月", "25日"}, true},
        {"year past the minimum: back to it", 0, -3, "2020-03-10 00:00", {"2020年", "3月", "10日"}, true},
        {"day before the minimum: spun back, nothing new", 2, -2, "2020-03-10 00:00", {"2020年", "3月", "10日"}, false},
        {"year past the maximum, many rows", 0, 9, "2026-12-15 18:00", {"2026年", "12月", "15日"}, true},
        {"month beyond the last row", 1, 3, "2026-12-15 18:00", {"2026年", "12月", "15日"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        ASSERT_TRUE(turnWheel(*driver, wheels, c.component, c.rows));
        // Time for wheels that were turned outside the limits to spin back.
        driver->advance(1);
        EXPECT_EQ(text(dates->date()), c.date);
        EXPECT_EQ(band(), c.band);
        for (long w = 0; w < wheels.numberOfComponents(); ++w) EXPECT_FALSE(wheels.wheelForComponent(w)->isMoving());
        // Several drags each send what they settled on; the last one is the date.
        if (c.sends) {
            ASSERT_FALSE(sent.empty());
            EXPECT_EQ(sent.back(), c.date);
        } else {
            EXPECT_TRUE(sent.empty());
        }
    }
    EXPECT_EQ(dates->visibleText(), "2026年12月15日");
}

TEST_F(DateWheelsTest, RowsOutsideTheLimitsAreFaint) {
    dates->setDatePickerMode(DatePickerMode::Date);
    dates->setMinimumDate(at("2020-03-10 00:00"));
    dates->setMaximumDate(at("2026-12-15 18:00"));
    dates->setDate(at("2026-12-01 10:00"));
    host->settle();
    struct Case {
        std::string title;
        long component;
        bool dimmed;
    };
    // With 2026-12-01 chosen, November and the listed days of December 2026 lie between the
    // limits, and so does 2025. Only 2027 is past the maximum.
    const Case cases[] = {
        {"2025年", 0, false}, {"2026年", 0, false}, {"2027年", 0, true}, {"11月", 1, false},
        {"12月", 1, false},   {"5日", 2, false},    {"2日", 2, false},   {"1日", 2, false},
    };
    const Color faint = Color::lightGrayColor().withAlpha(0.6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The row on screen with that title in its wheel.
        const Label* shown = nullptr;
        // The wheel's subviews need not be labels, so those that are not are skipped.
        for (const auto& view : dates->pickerView().wheelForComponent(c.component)->subviews())
            if (auto* label = dynamic_cast<const Label*>(view.get()); label && label->text() == c.title) shown = label;
        ASSERT_TRUE(shown) << "not on screen";
        EXPECT_EQ(shown->textColor() == faint, c.dimmed);
    }
}

TEST_F(DateWheelsTest, TimeDateAndTimeAndCountDownWheels) {
    dates->setDate(at("2026-12-15 09:30"));
    // The chosen day is made today, which is what lets the date wheel show 今天. Two rows further it
    // shows a date with its weekday instead.
    WallClock::setNowForTesting(at("2026-12-15 08:00"));
    struct Case {
        const char* name;
        DatePickerMode mode;
        // Minutes from one row of the minute wheel to the next.
        int interval;
        std::vector<std::string> band;
        long component, rows;
        std::vector<std::string> turned;
        std::string date;
    };
    // The first case ends at 09:32. Rows of 15 minutes have no 32, so the second starts with 30 on
    // the band, and one row on gives 45. The hour wheel then goes from 09 back three rows to 06
    // and leaves the minutes alone.
    const Case cases[] = {
        {"time", DatePickerMode::Time, 1, {"09", "30"}, 1, 2, {"09", "32"}, "2026-12-15 09:32"},
        {"time every 15 minutes", DatePickerMode::Time, 15, {"09", "30"}, 1, 1, {"09", "45"}, "2026-12-15 09:45"},
        {"hours", DatePickerMode::Time, 15, {"09", "45"}, 0, -3, {"06", "45"}, "2026-12-15 06:45"},
        {"date and time", DatePickerMode::DateAndTime, 15, {"今天", "06", "45"}, 0, 2, {"12月17日 周四", "06", "45"},
         "2026-12-17 06:45"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dates->setDatePickerMode(c.mode);
        dates->setMinuteInterval(c.interval);
        EXPECT_EQ(band(), c.band);
        ASSERT_TRUE(turnWheel(*driver, dates->pickerView(), c.component, c.rows));
        EXPECT_EQ(band(), c.turned);
        EXPECT_EQ(text(dates->date()), c.date);
    }
    // The test time is static state too, so it is dropped before other tests run.
    WallClock::setNowForTesting(std::nullopt);

    dates->setDatePickerMode(DatePickerMode::CountDownTimer);
    dates->setMinuteInterval(1);
    // 90 minutes show as 1 hour and 30 minutes. Two rows on in the hour wheel make 3.5 hours.
    dates->setCountDownDuration(90 * 60);
    EXPECT_EQ(band(), (std::vector<std::string>{"1 小时", "30 分钟"}));
    sent.clear();
    ASSERT_TRUE(turnWheel(*driver, dates->pickerView(), 0, 2));
    EXPECT_DOUBLE_EQ(dates->countDownDuration(), 3.5 * 3600);
    EXPECT_EQ(dates->visibleText(), "3小时 30分钟");
    EXPECT_EQ(sent.size(), 1u);
}

}  // namespace
}  // namespace qvs
