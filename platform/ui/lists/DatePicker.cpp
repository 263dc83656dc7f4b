#include "platform/ui/lists/DatePicker.h"

#include <algorithm>

#include "platform/foundation/DateFormatter.h"
#include "platform/ui/controls/Label.h"

namespace qvs {

DatePicker::DatePicker() : DatePicker(Rect{0, 0, 320, kDefaultHeight}) {}

DatePicker::DatePicker(const Rect& frame) : Control(frame), date_(WallClock::now()) {
    setBackgroundColor(Color::whiteColor());
    label_ = std::make_shared<Label>();
    label_->setTextAlignment(TextAlignment::Center);
    label_->setFont(Font::systemFont(21));
    label_->setUserInteractionEnabled(false);
    label_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    label_->setFrame(bounds());
    addSubview(label_);
    refresh();
}

DatePicker::~DatePicker() = default;

void DatePicker::setDatePickerMode(DatePickerMode mode) {
    mode_ = mode;
    refresh();
}

qvs::Date DatePicker::clamped(qvs::Date date) const {
    // A maximum before the minimum leaves the minimum in force, as the wheels cannot go below it.
    if (maximum_ && date > *maximum_) date = *maximum_;
    if (minimum_ && date < *minimum_) date = *minimum_;
    return date;
}

void DatePicker::setDate(qvs::Date date, bool) {
    date_ = clamped(date);
    refresh();
}

void DatePicker::setMinimumDate(std::optional<qvs::Date> date) {
    minimum_ = date;
    setDate(date_);
}

void DatePicker::setMaximumDate(std::optional<qvs::Date> date) {
    maximum_ = date;
    setDate(date_);
}

void DatePicker::setMinuteInterval(int minutes) { minuteInterval_ = std::clamp(minutes, 1, 30); }

void DatePicker::setCountDownDuration(double seconds) {
    countDownDuration_ = std::max(0.0, seconds);
    refresh();
}

void DatePicker::pickDate(qvs::Date date) {
    setDate(date);
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

std::string DatePicker::displayedText() const {
    switch (mode_) {
        case DatePickerMode::Date: return DateFormatter("yyyy年MM月dd日").string(date_);
        case DatePickerMode::Time: return DateFormatter("HH:mm").string(date_);
        case DatePickerMode::DateAndTime: return DateFormatter("yyyy年MM月dd日 HH:mm").string(date_);
        case DatePickerMode::CountDownTimer: {
            auto minutes = static_cast<long>(countDownDuration_ / 60);
            return std::to_string(minutes / 60) + "小时 " + std::to_string(minutes % 60) + "分钟";
        }
    }
    return {};
}

void DatePicker::refresh() { label_->setText(displayedText()); }

}  // namespace qvs
