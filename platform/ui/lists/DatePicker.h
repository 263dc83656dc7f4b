#pragma once
// A wheel of dates: the date shown, kept between the minimum and maximum dates when they are
// set. Setting the date or the limits by code sends nothing; the user's spin (pickDate(), the
// test driver's) sets the date, kept inside the limits, and sends ValueChanged.

#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/ui/controls/Control.h"

namespace qvs {

class Label;

enum class DatePickerMode { Time = 0, Date, DateAndTime, CountDownTimer };

class DatePicker : public Control {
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

    // As the user's spin: the date, kept inside the limits, then ValueChanged.
    void pickDate(qvs::Date date);

    // The date as the wheels show it ("yyyy年MM月dd日" for dates, "HH:mm" for times).
    std::string displayedText() const;
    std::string visibleText() const override { return displayedText(); }
    Size sizeThatFits(Size size) const override { return {size.width, kDefaultHeight}; }

private:
    qvs::Date clamped(qvs::Date date) const;
    void refresh();

    DatePickerMode mode_ = DatePickerMode::DateAndTime;
    qvs::Date date_;
    std::optional<qvs::Date> minimum_;
    std::optional<qvs::Date> maximum_;
    int minuteInterval_ = 1;
    double countDownDuration_ = 0;
    std::shared_ptr<Label> label_;
};

}  // namespace qvs
