#include <gtest/gtest.h>

#include "platform/foundation/DateFormatter.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/InputDriver.h"
#include "platform/ui/lists/DatePicker.h"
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
    std::vector<std::string> selections;

    long numberOfComponentsInPickerView(PickerView&) override { return 2; }
    long pickerViewNumberOfRowsInComponent(PickerView& picker, long component) override {
        if (component == 0) return static_cast<long>(provinces.size());
        long p = picker.selectedRowInComponent(0);
        return p < 0 ? 0 : static_cast<long>(provinces[static_cast<std::size_t>(p)].second.size());
    }
    std::string pickerViewTitleForRow(PickerView& picker, long row, long component) override {
        if (component == 0) return provinces[static_cast<std::size_t>(row)].first;
        return provinces[static_cast<std::size_t>(picker.selectedRowInComponent(0))].second[static_cast<std::size_t>(row)];
    }
    void pickerViewDidSelectRow(PickerView& picker, long row, long component) override {
        selections.push_back(std::to_string(component) + ":" + std::to_string(row));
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
    void TearDown() override {
        picker.reset();
        driver.reset();
        host.reset();
        UiTest::TearDown();
    }

public:
    std::unique_ptr<HeadlessHost> host;
    std::unique_ptr<InputDriver> driver;
    std::shared_ptr<PickerView> picker;
    Regions regions;
};

TEST_F(PickerTest, SelectionsByCodeBySpinAndByTap) {
    struct Step {
        const char* name;
        std::function<bool(PickerTest&)> act;
        long province, city;
        std::vector<std::string> told;
    };
    // Window y of the row `offset` rows below the selection line.
    auto rowY = [](long offset) { return 300 + PickerView::kDefaultHeight / 2 + offset * PickerView::kDefaultRowHeight; };
    const Step steps[] = {
        {"starts at the first rows", [](PickerTest&) { return true; }, 0, 0, {}},
        {"by code: no one told", [](PickerTest& t) { t.picker->selectRow(2, 1, false); return true; }, 0, 2, {}},
        {"by code past the end: last row", [](PickerTest& t) { t.picker->selectRow(9, 1, false); return true; }, 0, 2, {}},
        {"spin province: cities reloaded", [](PickerTest& t) { return t.picker->spinToRow(1, 0); }, 1, 0, {"0:1"}},
        {"tap two rows below in the city wheel", [&](PickerTest& t) { t.driver->tap(Point{240, rowY(2)}); return true; },
         1, 2, {"0:1", "1:2"}},
        {"tap one row above", [&](PickerTest& t) { t.driver->tap(Point{240, rowY(-1)}); return true; }, 1, 1,
         {"0:1", "1:2", "1:1"}},
        {"tap on the selection line: nothing", [&](PickerTest& t) { t.driver->tap(Point{240, rowY(0)}); return true; },
         1, 1, {"0:1", "1:2", "1:1"}},
        {"spin out of range refused", [](PickerTest& t) { return !t.picker->spinToRow(5, 0); }, 1, 1,
         {"0:1", "1:2", "1:1"}},
        {"spin to a province of one city", [](PickerTest& t) { return t.picker->spinToRow(2, 0); }, 2, 0,
         {"0:1", "1:2", "1:1", "0:2"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_TRUE(s.act(*this));
        EXPECT_EQ(picker->selectedRowInComponent(0), s.province);
        EXPECT_EQ(picker->selectedRowInComponent(1), s.city);
        EXPECT_EQ(regions.selections, s.told);
    }
    EXPECT_EQ(picker->numberOfRowsInComponent(1), 1);
    host->settle();
    EXPECT_TRUE(host->findViewWithText("黄浦区"));
    EXPECT_EQ(picker->selectedRowInComponent(7), -1);
}

TEST_F(PickerTest, ReloadWithFewerRowsKeepsSelectionInside) {
    picker->spinToRow(1, 0);
    picker->selectRow(4, 1, false);
    regions.provinces[1].second.resize(2);
    picker->reloadAllComponents();
    EXPECT_EQ(picker->selectedRowInComponent(1), 1);
    regions.provinces[1].second.clear();
    picker->reloadComponent(1);
    EXPECT_EQ(picker->selectedRowInComponent(1), -1);
    EXPECT_FALSE(picker->spinToRow(0, 1));
}

TEST_F(PickerTest, DatePickerKeepsInsideItsLimitsAndSendsValueChangedOnlyForSpins) {
    auto datePicker = std::make_shared<DatePicker>(Rect{0, 352, 320, DatePicker::kDefaultHeight});
    host->window()->addSubview(datePicker);
    datePicker->setDatePickerMode(DatePickerMode::Date);
    std::vector<double> sent;
    datePicker->addTarget(
        this, [&](Control& c) { sent.push_back(secondsSince1970(static_cast<DatePicker&>(c).date())); },
        ControlEvent::ValueChanged);
    const double day = 86400;
    const double min = 0, max = 1000 * day;
    datePicker->setMinimumDate(dateFromSeconds(min));
    datePicker->setMaximumDate(dateFromSeconds(max));
    struct Case {
        double asked;
        bool spin;
        double shown;
    };
    const Case cases[] = {
        {500 * day, false, 500 * day}, {-5 * day, false, min}, {2000 * day, true, max},
        {10 * day, true, 10 * day},    {-1, true, min},
    };
    std::vector<double> expectedSent;
    for (const Case& c : cases) {
        if (c.spin) datePicker->pickDate(dateFromSeconds(c.asked));
        else datePicker->setDate(dateFromSeconds(c.asked), true);
        EXPECT_DOUBLE_EQ(secondsSince1970(datePicker->date()), c.shown);
        if (c.spin) expectedSent.push_back(c.shown);
    }
    EXPECT_EQ(sent, expectedSent);
    // Limits set later pull the date in without sending anything.
    datePicker->setMinimumDate(dateFromSeconds(20 * day));
    EXPECT_DOUBLE_EQ(secondsSince1970(datePicker->date()), 20 * day);
    EXPECT_EQ(sent.size(), expectedSent.size());
    EXPECT_EQ(datePicker->visibleText(), DateFormatter("yyyy年MM月dd日").string(dateFromSeconds(20 * day)));
}

}  // namespace
}  // namespace qvs
