#pragma once
// A finger turning picker wheels, for tests and scripted runs: each turn is a slow drag on the
// wheel's column through the input driver (at most kRowsPerDrag rows, held still before
// lift-off so the wheel does not glide), then the time the wheel takes to come to rest. Turns
// of more rows are several drags, as a person would make them.

#include <string>

#include "platform/foundation/Date.h"

namespace qvs {

class DatePicker;
class InputDriver;
class PickerView;

inline constexpr long kRowsPerDrag = 4;

// Brings `rows` later rows (earlier ones when negative) onto the band of wheel `component`;
// none: nudges the wheel less than half a row, so that it settles back and tells its row.
// False when the picker has no such component or the wheel is not in the driver's window.
bool turnWheel(InputDriver& driver, const PickerView& picker, long component, long rows);
// Turns the wheel until `row` is on the band (from the row selected now).
bool turnWheelToRow(InputDriver& driver, const PickerView& picker, long component, long row);
// Turns the wheel to the row with that title; false when no row has it.
bool turnWheelToTitle(InputDriver& driver, const PickerView& picker, long component, const std::string& title);
// Turns the year, month and day wheels of a date picker in date mode, one after the other, to
// the titles of `date` (in the device's zone); where that is past a limit the picker spins back
// as it does for a person. False when a wheel has no such row.
bool turnDateWheelsTo(InputDriver& driver, const DatePicker& picker, Date date);
// A quick drag of the wheel by `points` (up when positive) in `seconds`, released while moving,
// then the time the wheel takes to come to rest.
void flickWheel(InputDriver& driver, const PickerView& picker, long component, double points, double seconds);

}  // namespace qvs
