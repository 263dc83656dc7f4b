/*
 * Reads, formats, shifts and compares dates with ICU calendars and the platform's date formatter.
 * Single fields come from component(), most texts pass through formatted() and parsed(), and both
 * timeAgo() forms share the wording helpers. Date arithmetic sets a calendar to the date, changes
 * its fields and turns the resulting milliseconds back into seconds. When ICU fails, the functions
 * that shift a date return it unchanged. The current time is taken from now(), so all relative
 * answers follow the same clock.
 */
#include "basicframework/DateExtension.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <unicode/calendar.h>
#include <unicode/gregocal.h>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/TimeZone.h"

namespace DateExtension {

namespace {

constexpr double kMinute = 60;
constexpr double kHour = 3600;
constexpr double kDay = 86400;
constexpr double kMonth = 2592000;    // 30 days
constexpr double kYear = 31104000;    // 12 such months

constexpr const char* kDayFormat = "yyyy-MM-dd";
constexpr const char* kDateTimeFormat = "yyyy-MM-dd HH:mm:ss";
constexpr const char* kUtcFormat = "yyyy-MM-dd HH:mm:ss Z";
constexpr const char* kIsoFormat = "yyyy-MM-dd'T'HH:mm:ssZ";

// ICU counts in milliseconds, hence the division by 1000 wherever a calendar's time is turned back
// into a date.
UDate millis(Date date) { return qvs::secondsSince1970(date) * 1000.0; }

// The device's current calendar (the Gregorian one when asked), set to the date; nothing when
// ICU cannot make one.
std::unique_ptr<icu::Calendar> calendarAt(Date date, bool gregorian = false)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> calendar(gregorian ? new icu::GregorianCalendar(status)
                                                      : icu::Calendar::createInstance(status));
    if (U_FAILURE(status) || !calendar)
        return nullptr;
    calendar->setTime(millis(date), status);
    return U_SUCCESS(status) ? std::move(calendar) : nullptr;
}

int component(Date date, UCalendarDateFields field)
{
    auto calendar = calendarAt(date);
    if (!calendar)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    int value = calendar->get(field, status);
    return U_SUCCESS(status) ? value : 0;
}

std::string formatted(Date date, const char* format, const char* zone = nullptr)
{
    qvs::DateFormatter formatter(format);
    if (zone)
        formatter.setTimeZone(zone);
    return formatter.string(date);
}

std::optional<Date> parsed(std::string_view text, const char* format)
{
    return qvs::DateFormatter(format).date(text);
}

// A whole count for the texts; never beyond what a text can show.
long long whole(double value)
{
    // The negated test also sends NaN to 0.
    if (!(value > 0))
        return 0;
    // The cap comes before the conversion, because a double too large for the integer type has no
    // defined result.
    return value >= 1e15 ? 1000000000000000LL : static_cast<long long>(std::floor(value));
}

std::string counted(double value, const char* unit) { return std::to_string(whole(value)) + unit; }

// Months of 30 days and years of 12 such months, for d of at least 30 days.
std::string monthsOrYears(double d)
{
    if (d < kYear) {
        long long months = whole(d / kMonth);
        return months <= 1 ? "1个月前" : std::to_string(months) + "个月前";
    }
    // A year here has 360 days: 359 days still read as 11 months, 400 days as one year and 720
    // days as two.
    long long years = whole(d / kMonth / 12);
    return years <= 1 ? "1年前" : std::to_string(years) + "年前";
}

// "yyyy-MM-dd" split at "-" into year, month and day numbers.
std::vector<int> dayParts(Date date)
{
    std::string text = formatted(date, kDayFormat);
    std::vector<int> parts;
    std::size_t start = 0;
    while (parts.size() < 3) {
        auto dash = text.find('-', start);
        // Without a further dash the length passed to substr() is huge and is cut at the end of
        // the text, which gives the last part.
        parts.push_back(std::atoi(text.substr(start, dash - start).c_str()));
        if (dash == std::string::npos)
            break;
        start = dash + 1;
    }
    // Callers index all three parts, so missing ones are filled with 0.
    parts.resize(3, 0);
    return parts;
}

int clampedSum(int a, int b)
{
    // The sum is made in 64 bits, where two ints cannot overflow, and then held within the 32-bit
    // range that ICU's fields take.
    long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::max<long long>(INT32_MIN, std::min<long long>(INT32_MAX, sum)));
}

}  // namespace

// The year follows the device's calendar: with a Buddhist calendar, 2024 reads as 2567.
int year(Date date) { return component(date, UCAL_YEAR); }
// ICU numbers months from 0. When the calendar fails this therefore gives 1, where the other
// fields give 0.
int month(Date date) { return component(date, UCAL_MONTH) + 1; }
int day(Date date) { return component(date, UCAL_DATE); }
int hour(Date date) { return component(date, UCAL_HOUR_OF_DAY); }
int minute(Date date) { return component(date, UCAL_MINUTE); }
int second(Date date) { return component(date, UCAL_SECOND); }
// ICU numbers the days of the week from Sunday as 1 to Saturday as 7.
int weekday(Date date) { return component(date, UCAL_DAY_OF_WEEK); }

std::string stringWithDateFormat(Date date, std::string_view format)
{
    return qvs::DateFormatter(format).string(date);
}

std::string getSystemTime(Date date)
{
    return qvs::DateFormatter::withStyles(qvs::DateFormatter::Style::Medium, qvs::DateFormatter::Style::None).string(date);
}

std::string dateToString(Date date) { return formatted(date, kDateTimeFormat); }

std::optional<Date> stringToDate(std::string_view text) { return parsed(text, kDateTimeFormat); }

std::optional<Date> dateWithString(std::string_view text) { return parsed(text, kDayFormat); }

std::string getUTCFormatDate(Date date) { return formatted(date, kUtcFormat, "UTC"); }

std::optional<Date> getLocalFromUTC(std::string_view text) { return parsed(text, kUtcFormat); }

std::optional<std::string> getUTCFormateLocalDate(std::string_view text)
{
    auto date = parsed(text, kDateTimeFormat);
    if (!date)
        return std::nullopt;
    return formatted(*date, kIsoFormat, "UTC");
}

std::optional<std::string> getLocalDateFormateUTCDate(std::string_view text)
{
    auto date = parsed(text, kIsoFormat);
    if (!date)
        return std::nullopt;
    return formatted(*date, kDateTimeFormat);
}

qvs::DateFormatter& formatterTemp()
{
    static std::once_flag once;
    static qvs::DateFormatter* shared = nullptr;
    // The flag guards the creation only. The formatter is one object for all callers, so a setting
    // changed by one is seen by the rest, and it is never destroyed.
    std::call_once(once, [] { shared = new qvs::DateFormatter("EEE MMM dd HH:mm:ss Z yyyy"); });
    return *shared;
}

std::string timeAgo(std::int64_t timestamp)
{
    double d = qvs::secondsSince1970(now()) - static_cast<double>(timestamp);
    // A timestamp in the future gives a negative difference and also ends here. The tests below
    // run from short to long, and each relies on the earlier ones having taken the smaller values.
    if (d < 5)
        return "刚刚";
    if (d < kMinute)
        return counted(d, "秒前");
    if (d < kHour)
        return counted(d / kMinute, "分钟前");
    if (d < kDay)
        return counted(d / kHour, "小时前");
    if (d < kMonth)
        return counted(d / kDay, "天前");
    return monthsOrYears(d);
}

std::string timeAgo(Date date)
{
    double d = qvs::secondsSince1970(now()) - qvs::secondsSince1970(date);
    if (!(d >= kMinute))  // also a date in the future, or one that is no number
        return "刚刚";
    if (d < 2 * kMinute)
        return "1分钟前";
    // Minutes are counted up to 45; from there to 90 minutes the text is one hour. At 100 minutes
    // the division gives 1.67, which is cut to 1.
    if (d < 2700)
        return counted(d / kMinute, "分钟前");
    if (d < 5400)
        return "1小时前";
    if (d < kDay)
        return counted(d / kHour, "小时前");
    // This goes by elapsed time, 24 to 48 hours, and not by the calendar day.
    if (d < 2 * kDay)
        return "昨天";
    if (d < kMonth)
        return counted(d / kDay, "天前");
    return monthsOrYears(d);
}

Date now() { return qvs::WallClock::now(); }

std::int64_t timeStamp() { return static_cast<std::int64_t>(std::trunc(qvs::secondsSince1970(now()))); }

std::optional<Date> get20Age()
{
    int thisYear = dayParts(now())[0];
    return dateWithString(std::to_string(thisYear - 20) + "-01-01");
}

int getAge(Date birthDate)
{
    auto today = dayParts(now());
    auto birth = dayParts(birthDate);
    int age = today[0] - birth[0];
    // One year is taken off while this year's birthday is still ahead: born 2000-05-20, on
    // 2024-05-19 the age is 24 - 1 = 23. A birth date in the future gives a negative age.
    if (birth[1] > today[1] || (birth[1] == today[1] && today[2] < birth[2]))
        --age;
    return age;
}

Date getDate(Date date, unsigned daysAhead)
{
    auto calendar = calendarAt(date);
    if (!calendar)
        return date;
    UErrorCode status = U_ZERO_ERROR;
    // Without the cap a very large count would turn negative in the conversion and move the date
    // backwards. Adding calendar days keeps the time of day across a daylight saving change,
    // unlike adding 86400 seconds.
    calendar->add(UCAL_DATE, static_cast<int32_t>(std::min<unsigned>(daysAhead, INT32_MAX)), status);
    UDate moved = calendar->getTime(status);
    return U_SUCCESS(status) ? qvs::dateFromSeconds(moved / 1000.0) : date;
}

std::string getDateAfterOneYear()
{
    auto calendar = calendarAt(now(), true);
    if (!calendar)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    // ICU's add() holds the day within the month, so 2024-02-29 becomes 2025-02-28.
    calendar->add(UCAL_YEAR, 1, status);
    UDate moved = calendar->getTime(status);
    return U_SUCCESS(status) ? formatted(qvs::dateFromSeconds(moved / 1000.0), kDayFormat) : std::string();
}

Date getNowDateFromatAnDate(Date date)
{
    // The result is a different instant, moved by the zone's offset: at UTC+8, midnight UTC
    // becomes 08:00 UTC, so a reader working in UTC sees the local clock time.
    return qvs::dateFromSeconds(qvs::secondsSince1970(date) + qvs::TimeZone::secondsFromGMT(date));
}

bool isToday(Date date)
{
    auto calendar = calendarAt(date);
    auto today = calendarAt(now());
    if (!calendar || !today)
        return false;
    // The era is compared as well, because in calendars such as the Japanese one year numbers
    // start again with each era.
    for (auto field : {UCAL_ERA, UCAL_YEAR, UCAL_MONTH, UCAL_DATE}) {
        UErrorCode status = U_ZERO_ERROR;
        if (calendar->get(field, status) != today->get(field, status) || U_FAILURE(status))
            return false;
    }
    return true;
}

Date addYearReturnDate(Date date, int years, int days, int hours, int minutes, int seconds, std::string_view)
{
    auto calendar = calendarAt(date, true);
    if (!calendar)
        return date;
    // Take the components, add to one of them and rebuild; the lenient calendar carries over.
    auto step = [&](UCalendarDateFields field, int amount) -> bool {
        UErrorCode status = U_ZERO_ERROR;
        // The extended year covers years before the common era in a single number, so no era has
        // to be restored after the clear.
        UCalendarDateFields fields[] = {UCAL_EXTENDED_YEAR, UCAL_MONTH, UCAL_DATE, UCAL_HOUR_OF_DAY, UCAL_MINUTE, UCAL_SECOND};
        int values[6];
        for (int i = 0; i < 6; ++i)
            values[i] = calendar->get(fields[i], status);
        if (U_FAILURE(status))
            return false;
        // All fields must be read before this point. Clearing also drops the milliseconds, so the
        // result falls on a whole second even when every amount is 0.
        calendar->clear();
        for (int i = 0; i < 6; ++i)
            calendar->set(fields[i], fields[i] == field ? clampedSum(values[i], amount) : values[i]);
        // Asking for the time makes the calendar settle values out of range, so the next step
        // reads proper fields: 23:00 plus 2 hours is set as hour 25 and becomes 01:00 on the
        // following day.
        calendar->getTime(status);
        return U_SUCCESS(status);
    };
    // The order affects the result, since each step starts from the settled date of the one
    // before: 2024-02-29 plus a year is set as 29 February 2025, becomes 1 March, and the days are
    // added to that. The first failure skips the remaining steps.
    bool ok = step(UCAL_EXTENDED_YEAR, years) && step(UCAL_DATE, days) && step(UCAL_HOUR_OF_DAY, hours) &&
              step(UCAL_MINUTE, minutes) && step(UCAL_SECOND, seconds);
    UErrorCode status = U_ZERO_ERROR;
    UDate moved = calendar->getTime(status);
    return ok && U_SUCCESS(status) ? qvs::dateFromSeconds(moved / 1000.0) : date;
}

std::string addYearReturnString(Date date, int years, int days, int hours, int minutes, int seconds,
                                std::string_view format)
{
    return stringWithDateFormat(addYearReturnDate(date, years, days, hours, minutes, seconds, format), format);
}

}  // namespace DateExtension
