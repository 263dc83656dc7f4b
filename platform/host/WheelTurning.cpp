#include "platform/host/WheelTurning.h"

#include <algorithm>
#include <cstdlib>

#include "platform/foundation/DateFormatter.h"
#include "platform/host/InputDriver.h"
#include "platform/ui/lists/DatePicker.h"
#include "platform/ui/lists/PickerView.h"
#include "platform/ui/lists/PickerWheel.h"
#include "platform/ui/view/Window.h"

namespace qvs {

namespace {

constexpr int kDragSteps = 10;
constexpr double kStepSeconds = 0.03;
// Held still this long the finger has no speed left at lift-off.
constexpr double kHoldSeconds = 0.15;
constexpr double kNudgeRows = 0.45;

bool anyMoving(const PickerView& picker) {
    for (long c = 0; c < picker.numberOfComponents(); ++c)
        if (picker.wheelForComponent(c)->isMoving()) return true;
    return false;
}

// Until every wheel of the picker is still: the one turned, and those its delegate spun in
// answer (a province's cities).
void waitForRest(InputDriver& driver, const PickerView& picker) {
    for (double waited = 0; waited < 2 * PickerWheel::kMaxSpinDuration && anyMoving(picker); waited += 0.1)
        driver.advance(0.1);
    driver.advance(PickerWheel::kFrameInterval);
}

}  // namespace

bool turnWheel(InputDriver& driver, const PickerView& picker, long component, long rows) {
    const PickerWheel* wheel = picker.wheelForComponent(component);
    if (!wheel || !wheel->window()) return false;
    // Where the wheel is once the picker has placed its wheels (a picker just changed has not).
    wheel->window()->layoutTree();
    bool nudge = rows == 0;
    while (rows != 0 || nudge) {
        long now = std::clamp(rows, -kRowsPerDrag, kRowsPerDrag);
        rows -= now;
        Point middle = InputDriver::centerInWindow(*wheel);
        // No rows: a nudge of less than half a row, which comes back to the row and tells it.
        double distance = nudge ? kNudgeRows * wheel->rowHeight() : static_cast<double>(now) * wheel->rowHeight();
        nudge = false;
        Point from{middle.x, middle.y + distance / 2}, to{middle.x, middle.y - distance / 2};
        driver.touchDown(from);
        for (int i = 1; i <= kDragSteps; ++i) {
            driver.advance(kStepSeconds);
            double f = double(i) / kDragSteps;
            driver.touchMove(Point{from.x, from.y + (to.y - from.y) * f});
        }
        driver.advance(kHoldSeconds);
        driver.touchUp(to);
        waitForRest(driver, picker);
    }
    return true;
}

bool turnWheelToRow(InputDriver& driver, const PickerView& picker, long component, long row) {
    long selected = picker.selectedRowInComponent(component);
    if (selected < 0 || row < 0 || row >= picker.numberOfRowsInComponent(component)) return false;
    return turnWheel(driver, picker, component, row - selected);
}

bool turnWheelToTitle(InputDriver& driver, const PickerView& picker, long component, const std::string& title) {
    for (long row = 0; row < picker.numberOfRowsInComponent(component); ++row)
        if (picker.titleForRow(row, component) == title) return turnWheelToRow(driver, picker, component, row);
    return false;
}

bool turnDateWheelsTo(InputDriver& driver, const DatePicker& picker, Date date) {
    const PickerView& wheels = picker.pickerView();
    if (picker.datePickerMode() != DatePickerMode::Date || wheels.numberOfComponents() != 3) return false;
    const char* patterns[] = {"y年", "M月", "d日"};
    for (long c = 0; c < 3; ++c)
        if (!turnWheelToTitle(driver, wheels, c, DateFormatter(patterns[c]).string(date))) return false;
    return true;
}

void flickWheel(InputDriver& driver, const PickerView& picker, long component, double points, double seconds) {
    const PickerWheel* wheel = picker.wheelForComponent(component);
    if (!wheel || !wheel->window()) return;
    wheel->window()->layoutTree();
    Point middle = InputDriver::centerInWindow(*wheel);
    driver.drag({middle.x, middle.y + points / 2}, {middle.x, middle.y - points / 2}, seconds, kDragSteps);
    waitForRest(driver, picker);
}

}  // namespace qvs
