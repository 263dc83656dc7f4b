#pragma once
// Wheels of dates, drawn as the phone draws them in Chinese: year, month and day ("2026年",
// "12月", "15日") for dates; hours and minutes (every minuteInterval minutes) for times; the
// day ("12月15日 周二", "今天"), hours and minutes for both; hours and minutes for a count-down.
// The date is kept between the minimum and maximum dates when they are set; rows wholly
// outside them are drawn faint. Setting the date or the limits by code sends nothing; when a
// wheel the user turned comes to rest, the date follows the wheels (spinning back inside the
// limits when they went past) and ValueChanged goes out once if it changed. Times are the
// device's zone's.

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/ui/controls/Control.h"
#include "platform/ui/lists/PickerView.h"

namespace qvs {

class PickerView;

enum class DatePickerMode { Time = 0, Date, DateAndTime, CountDownTimer };

class DatePicker : public Control, private PickerViewDataSource, private PickerViewDelegate {
public:
    static constexpr double kDefaultHeight = 216;

    DatePicker();
    explicit DatePicker(const Rect& frame);
    ~DatePicker() override;

    DatePickerMode datePickerMode() const { return mode_; }
    void setDatePickerMode(DatePickerMode mode);
    // Now when made.
    qvs::Date date() const { return date_; }
    void setDate(qvs::Date date, bool animated = false);
    const std::optional<qvs::Date>& minimumDate() const { return minimum_; }
    void setMinimumDate(std::optional<qvs::Date> date);
    const std::optional<qvs::Date>& maximumDate() const { return maximum_; }
    void setMaximumDate(std::optional<qvs::Date> date);
    // Minutes between the choices of the minute wheel (1 to 30).
    int minuteInterval() const { return minuteInterval_; }
    void setMinuteInterval(int minutes);
    // Seconds, for the count-down mode.
    double countDownDuration() const { return countDownDuration_; }
    void setCountDownDuration(double seconds);

    // The wheels, for their place on screen.
    const PickerView& pickerView() const { return *picker_; }

    // The date as the wheels show it ("yyyy年MM月dd日" for dates, "HH:mm" for times).
    std::string displayedText() const;
    std::string visibleText() const override { return displayedText(); }
    Size sizeThatFits(Size size) const override { return {size.width, kDefaultHeight}; }

    // A local date and time as the wheels show it.
    struct Local {
        int year = 1970, month = 1, day = 1, hour = 0, minute = 0;
        double second = 0;
    };

private:
    // What a wheel holds, from the coarsest to the finest.
    enum class Unit { Year, Month, Day, Hour, Minute };

    qvs::Date clamped(qvs::Date date) const;
    // The wheels turned to the date.
    void showDate(bool animated);
    std::vector<Unit> units() const;
    Unit unitOf(long component) const;
    // The local date and time the wheels are to show: the date's, or the count-down's.
    Local wanted() const;
    // The local date and time the wheels show, with `row` in `component` when given.
    Local shown(long component = -1, long row = 0) const;
    long rowOf(const Local& local, Unit unit) const;
    // Days from 1970-01-01 of the first row of the day wheel (date and time mode).
    long firstDay() const;

    long numberOfComponentsInPickerView(PickerView& picker) override;
    long pickerViewNumberOfRowsInComponent(PickerView& picker, long component) override;
    std::string pickerViewTitleForRow(PickerView& picker, long row, long component) override;
    void pickerViewDidSelectRow(PickerView& picker, long row, long component) override;
    bool pickerViewRowIsDimmed(PickerView& picker, long row, long component) override;
    double pickerViewWidthForComponent(PickerView& picker, long component) override;

    DatePickerMode mode_ = DatePickerMode::DateAndTime;
    qvs::Date date_;
    std::optional<qvs::Date> minimum_;
    std::optional<qvs::Date> maximum_;
    int minuteInterval_ = 1;
    double countDownDuration_ = 0;
    int firstYear_ = 1900, lastYear_ = 2100;
    std::shared_ptr<PickerView> picker_;
};

}  // namespace qvs
