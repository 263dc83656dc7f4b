/*
 * Translates a date, or a count-down's length, into wheel rows and back. Changes made by code end
 * in showDate, which sets the range of years, reloads the wheels and selects the rows of wanted().
 * The PickerView calls back for row counts, titles and dimming, mostly answered from shown(),
 * which lays the selected rows over wanted(). When a wheel settles on a date, the path runs the
 * other way: shown(), dateOf(), clamped(), date_, and showDate once more.
 */
#include "platform/ui/lists/DatePicker.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/TimeZone.h"

namespace qvs {

namespace datewheel {

// Years the date wheel offers besides those of the limits and the date.
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2100;
constexpr double kDaySeconds = 86400;
// Indexed by the weekday's C encoding, in which Sunday is 0.
constexpr const char* kWeekdays[] = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};

// Days since 1970-01-01, negative before it. A day past the month's end counts on into the next
// month, so callers bring the day into the month first.
long daysFromCivil(int year, int month, int day) {
    using namespace std::chrono;
    return sys_days{std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} /
                    std::chrono::day{static_cast<unsigned>(day)}}
        .time_since_epoch()
        .count();
}

int daysInMonth(int year, int month) {
    using namespace std::chrono;
    auto last = std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} / std::chrono::last;
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

int yearOf(Date date) {
    // The zone's clock decides the year: at +8 hours, 17:00 UTC on 31 December 2023 is already in
    // 2024.
    double local = secondsSince1970(date) + TimeZone::secondsFromGMT(date);
    std::chrono::sys_days day{std::chrono::days{static_cast<long>(std::floor(local / kDaySeconds))}};
    return static_cast<int>(std::chrono::year_month_day{day}.year());
}

std::string twoDigits(long n) { return (n < 10 ? "0" : "") + std::to_string(n); }

DatePicker::Local localOf(Date date) {
    double seconds = secondsSince1970(date) + TimeZone::secondsFromGMT(date);
    // Rounding down rather than toward zero keeps the time of day positive before 1970: -1 s
    // becomes day -1 and 86399 s, which is 23:59:59 on 1969-12-31.
    double days = std::floor(seconds / kDaySeconds);
    double inDay = seconds - days * kDaySeconds;
    std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::days{static_cast<long>(days)}}};
    DatePicker::Local local;
    local.year = static_cast<int>(ymd.year());
    local.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    local.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    local.hour = static_cast<int>(inDay / 3600);
    local.minute = static_cast<int>((inDay - local.hour * 3600) / 60);
    // Keeps the fraction of a second, so that dateOf can put it back.
    local.second = inDay - local.hour * 3600 - local.minute * 60;
    return local;
}

Date dateOf(const DatePicker::Local& local) {
    double seconds = static_cast<double>(daysFromCivil(local.year, local.month, local.day)) * kDaySeconds +
                     local.hour * 3600 + local.minute * 60 + local.second;
    // The zone's offset at the moment meant, found from a first guess.
    double guess = seconds - TimeZone::secondsFromGMT(dateFromSeconds(seconds));
    // The second lookup matters near a change of offset. Say it goes from -5 to -4 hours at 07:00
    // UTC and 05:00 local is meant: read as UTC, 05:00 still finds -5, so the guess is 10:00 UTC;
    // there the offset is -4, and the result is 09:00 UTC.
    return dateFromSeconds(seconds - TimeZone::secondsFromGMT(dateFromSeconds(guess)));
}

}  // namespace datewheel

using namespace datewheel;

DatePicker::DatePicker() : DatePicker(Rect{0, 0, 320, kDefaultHeight}) {}

DatePicker::DatePicker(const Rect& frame) : Control(frame), date_(WallClock::now()) {
    setBackgroundColor(Color::whiteColor());
    picker_ = std::make_shared<PickerView>(bounds());
    picker_->setBackgroundColor(Color::clearColor());
    picker_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(picker_);
    picker_->setDelegate(this);
    // Setting the data source calls straight back into this object for the number of wheels and
    // rows, and that code reads picker_, so picker_ is assigned well before.
    picker_->setDataSource(this);
    showDate(false);
}

// The picker is shared with the view tree and holds plain pointers to this object, so both are
// cleared in case it lives longer.
DatePicker::~DatePicker() {
    picker_->setDataSource(nullptr);
    picker_->setDelegate(nullptr);
}

void DatePicker::setDatePickerMode(DatePickerMode mode) {
    mode_ = mode;
    showDate(false);
}

qvs::Date DatePicker::clamped(qvs::Date date) const {
    // A maximum before the minimum leaves the minimum in force, as the wheels cannot go below it.
    if (maximum_ && date > *maximum_) date = *maximum_;
    if (minimum_ && date < *minimum_) date = *minimum_;
    return date;
}

void DatePicker::setDate(qvs::Date date, bool animated) {
    date_ = clamped(date);
    showDate(animated);
}

void DatePicker::setMinimumDate(std::optional<qvs::Date> date) {
    minimum_ = date;
    // Setting the same date again moves it inside the new limit. Loosening a limit later does not
    // bring the earlier date back.
    setDate(date_);
}

void DatePicker::setMaximumDate(std::optional<qvs::Date> date) {
    maximum_ = date;
    setDate(date_);
}

void DatePicker::setMinuteInterval(int minutes) {
    // The lower bound also keeps the divisions by the interval away from zero.
    minuteInterval_ = std::clamp(minutes, 1, 30);
    showDate(false);
}

void DatePicker::setCountDownDuration(double seconds) {
    // Code may set zero; the one-minute minimum applies only when the user turns a wheel.
    countDownDuration_ = std::max(0.0, seconds);
    showDate(false);
}

std::string DatePicker::displayedText() const {
    switch (mode_) {
        case DatePickerMode::Date: return DateFormatter("yyyy年MM月dd日").string(date_);
        case DatePickerMode::Time: return DateFormatter("HH:mm").string(date_);
        case DatePickerMode::DateAndTime: return DateFormatter("yyyy年MM月dd日 HH:mm").string(date_);
        case DatePickerMode::CountDownTimer: {
            // Whole minutes only: 5430 s is 90 minutes, shown as 1 hour 30 minutes.
            auto minutes = static_cast<long>(countDownDuration_ / 60);
            return std::to_string(minutes / 60) + "小时 " + std::to_string(minutes % 60) + "分钟";
        }
    }
    return {};
}

// The wheels.

std::vector<DatePicker::Unit> DatePicker::units() const {
    // The position in this list is the picker's component number. pickerViewDidSelectRow and
    // pickerViewWidthForComponent name components by number and depend on this order.
    switch (mode_) {
        case DatePickerMode::Date: return {Unit::Year, Unit::Month, Unit::Day};
        case DatePickerMode::DateAndTime: return {Unit::Day, Unit::Hour, Unit::Minute};
        case DatePickerMode::Time:
        case DatePickerMode::CountDownTimer: return {Unit::Hour, Unit::Minute};
    }
    return {};
}

// Throws std::out_of_range for a component that the current mode does not have.
DatePicker::Unit DatePicker::unitOf(long component) const { return units().at(static_cast<std::size_t>(component)); }


long DatePicker::firstDay() const { return daysFromCivil(firstYear_, 1, 1); }

long DatePicker::rowOf(const Local& local, Unit unit) const {
    switch (unit) {
        case Unit::Year: return local.year - firstYear_;
        case Unit::Month: return local.month - 1;
        case Unit::Day:
            // In date mode the 15th is row 14. In date-and-time mode rows count from 1 January of
            // firstYear_, so with 1900 the first of February 1900 is row 31.
            if (mode_ == DatePickerMode::Date) return local.day - 1;
            return daysFromCivil(local.year, local.month, local.day) - firstDay();
        case Unit::Hour: return local.hour;
        // Rounds down to a choice on the wheel: minute 47 at an interval of 15 is row 3, shown as
        // 45.
        case Unit::Minute: return local.minute / minuteInterval_;
    }
    return 0;
}

DatePicker::Local DatePicker::shown(long component, long row) const {
    // Fields without a wheel, such as the seconds, or the day in time mode, keep the values of
    // wanted().
    Local local = wanted();
    const auto list = units();
    for (long c = 0; c < static_cast<long>(list.size()); ++c) {
        // The given row stands in for that wheel's selection, so titles and dimming can be worked
        // out for rows not turned to. The default component, -1, matches no wheel.
        long r = c == component ? row : picker_->selectedRowInComponent(c);
        // A wheel that does not exist yet reports -1, and the value from wanted() stays.
        if (r < 0) continue;
        auto value = static_cast<int>(r);
        switch (list[static_cast<std::size_t>(c)]) {
            case Unit::Year: local.year = firstYear_ + value; break;
            case Unit::Month: local.month = value + 1; break;
            case Unit::Day:
                if (mode_ == DatePickerMode::Date) {
                    local.day = value + 1;
                } else {
                    // This row is a day number counted from firstDay(), so it sets year, month and
                    // day together.
                    std::chrono::year_month_day ymd{std::chrono::sys_days{std::chrono::days{firstDay() + r}}};
                    local.year = static_cast<int>(ymd.year());
                    local.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
                    local.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
                }
                break;
            case Unit::Hour: local.hour = value; break;
            case Unit::Minute: local.minute = value * minuteInterval_; break;
        }
    }
    // Turning from 31 March to April gives 30 April. Without this, dateOf would run on into May.
    local.day = std::min(local.day, daysInMonth(local.year, local.month));
    return local;
}

DatePicker::Local DatePicker::wanted() const {
    Local local = localOf(date_);
    if (mode_ == DatePickerMode::CountDownTimer) {
        auto minutes = static_cast<long>(countDownDuration_ / 60);
        // The hour wheel ends at 23, so 90000 s, or 25 hours, turns it to its last row.
        local.hour = static_cast<int>(std::min(23L, minutes / 60));
        local.minute = static_cast<int>(minutes % 60);
        local.second = 0;
    }
    return local;
}

void DatePicker::showDate(bool animated) {
    int dateYear = yearOf(date_);
    // Rows of years and of running days count from firstYear_, so the range is settled before any
    // row is worked out. It only widens: a minimum in 1850 makes 1850 row 0, while one in 2000
    // leaves 1900.
    firstYear_ = std::min({kFirstYear, dateYear, minimum_ ? yearOf(*minimum_) : kFirstYear});
    lastYear_ = std::max({kLastYear, dateYear, maximum_ ? yearOf(*maximum_) : kLastYear});
    // Needed when the mode changes between two and three wheels. Modes with equally many wheels
    // keep them, and the loop below gives them new rows.
    if (picker_->numberOfComponents() != static_cast<long>(units().size())) picker_->reloadAllComponents();
    const Local local = wanted();
    const auto list = units();
    for (long c = 0; c < static_cast<long>(list.size()); ++c) {
        // The day wheel's rows depend on the year and month just turned to.
        picker_->reloadComponent(c);
        picker_->selectRow(rowOf(local, list[static_cast<std::size_t>(c)]), c, animated);
    }
}

long DatePicker::numberOfComponentsInPickerView(PickerView&) { return static_cast<long>(units().size()); }

long DatePicker::pickerViewNumberOfRowsInComponent(PickerView&, long component) {
    switch (unitOf(component)) {
        case Unit::Year: return lastYear_ - firstYear_ + 1;
        case Unit::Month: return 12;
        case Unit::Day: {
            if (mode_ != DatePickerMode::Date) return daysFromCivil(lastYear_, 12, 31) - firstDay() + 1;
            // Counts by the month on the wheels, not by date_, because the user may have just
            // turned the year or month.
            Local local = shown();
            return daysInMonth(local.year, local.month);
        }
        case Unit::Hour: return 24;
        // An interval of 15 gives 4 rows, 0 to 45; an interval of 7 gives 9, ending at 56.
        case Unit::Minute: return (59 / minuteInterval_) + 1;
    }
    return 0;
}

std::string DatePicker::pickerViewTitleForRow(PickerView&, long row, long component) {
    Unit unit = unitOf(component);
    Local local = shown(component, row);
    bool countDown = mode_ == DatePickerMode::CountDownTimer;
    switch (unit) {
        case Unit::Year: return std::to_string(local.year) + "年";
        case Unit::Month: return std::to_string(local.month) + "月";
        case Unit::Day: {
            if (mode_ == DatePickerMode::Date) return std::to_string(local.day) + "日";
            long day = daysFromCivil(local.year, local.month, local.day);
            Local today = localOf(WallClock::now());
            // Compares whole local days, so the time of day plays no part.
            if (day == daysFromCivil(today.year, today.month, today.day)) return "今天";
            std::chrono::weekday weekday{std::chrono::sys_days{std::chrono::days{day}}};
            return std::to_string(local.month) + "月" + std::to_string(local.day) + "日 " +
                   kWeekdays[weekday.c_encoding()];
        }
        case Unit::Hour: return countDown ? std::to_string(local.hour) + " 小时" : twoDigits(local.hour);
        case Unit::Minute: return countDown ? std::to_string(local.minute) + " 分钟" : twoDigits(local.minute);
    }
    return {};
}

bool DatePicker::pickerViewRowIsDimmed(PickerView&, long row, long component) {
    if (mode_ == DatePickerMode::CountDownTimer || (!minimum_ && !maximum_)) return false;
    // A row is out of reach when all of its year, month, day, hour or minute lies past a limit.
    Unit unit = unitOf(component);
    // Packs the fields down to this wheel's unit into one number that sorts by time, relying on
    // Unit running from coarse to fine. With a minimum of 10:30 on 2024-03-15, hour 9 gives
    // 2024031509, below 2024031510, and is dimmed; hour 10 is equal and is not.
    auto key = [unit](const Local& l) {
        long long k = l.year;
        if (unit >= Unit::Month) k = k * 100 + l.month;
        if (unit >= Unit::Day) k = k * 100 + l.day;
        if (unit >= Unit::Hour) k = k * 100 + l.hour;
        if (unit >= Unit::Minute) k = k * 100 + l.minute;
        return k;
    };
    Local local = shown(component, row);
    // shown() pulls the day back to the month's end, so a mismatch means the month lacks this day:
    // row 30 in April comes back as 30, not 31.
    if (unit == Unit::Day && mode_ == DatePickerMode::Date &&
        local.day != static_cast<int>(row) + 1)
        return true;
    long long k = key(local);
    return (minimum_ && k < key(localOf(*minimum_))) || (maximum_ && k > key(localOf(*maximum_)));
}

double DatePicker::pickerViewWidthForComponent(PickerView& picker, long component) {
    // The day of the date-and-time wheels carries a month and a weekday.
    if (mode_ == DatePickerMode::DateAndTime && component == 0) return picker.bounds().size.width / 2;
    // Zero leaves the width to the picker, which shares out what remains: at 320 points the day
    // gets 160, hours and minutes 80 each.
    return 0;
}

void DatePicker::pickerViewDidSelectRow(PickerView&, long, long component) {
    if (mode_ == DatePickerMode::CountDownTimer) {
        Local local = shown();
        // Resting on 0 hours 0 minutes counts as 60 s. That differs from what the wheels show, so
        // they are turned again below.
        double duration = std::max(60.0, local.hour * 3600.0 + local.minute * 60.0);
        bool changed = duration != countDownDuration_;
        countDownDuration_ = duration;
        if (duration != local.hour * 3600.0 + local.minute * 60.0) showDate(true);
        if (changed) sendActionsForControlEvents(ControlEvent::ValueChanged);
        return;
    }
    // Year and month wheels exist only in date mode, where component 2 is the day.
    if (unitOf(component) == Unit::Year || unitOf(component) == Unit::Month) {
        // The days of the month now shown; a day past its end moves to its last day.
        long dayComponent = 2;
        picker_->reloadComponent(dayComponent);
    }
    Date turned = dateOf(shown());
    Date kept = clamped(turned);
    // Compared after clamping: with the date already at a maximum of 10:30, turning to 11:00 spins
    // the wheels back and sends nothing.
    bool changed = kept != date_;
    date_ = kept;
    // Past a limit, or on a day the month does not have: the wheels spin back to the date.
    showDate(true);
    // Sent last, so a handler that reads the date or sets another one finds date_ and the wheels
    // already updated.
    if (changed) sendActionsForControlEvents(ControlEvent::ValueChanged);
}

}  // namespace qvs
