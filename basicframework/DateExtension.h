#pragma once
// The app's date work: calendar components, dates as texts in given formats, the relative
// "time ago" texts under posts, records, comments and messages, ages from birth dates, and
// reading the server's and forms' date texts. Unless said otherwise, calendars and formats
// use the device's current calendar, locale and time zone (qvs::TimeZone), and "now" is
// qvs::WallClock::now().

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Date.h"

namespace qvs {
class DateFormatter;
}

namespace DateExtension {

using qvs::Date;

// Calendar components of the date.
int year(Date date);
int month(Date date);
int day(Date date);
int hour(Date date);
int minute(Date date);
int second(Date date);
// 1 is Sunday in the Gregorian calendar.
int weekday(Date date);

// The date written in the format.
std::string stringWithDateFormat(Date date, std::string_view format);
// The date in the locale's medium date style, without time.
std::string getSystemTime(Date date);
// "yyyy-MM-dd HH:mm:ss".
std::string dateToString(Date date);
// Read from "yyyy-MM-dd HH:mm:ss"; nothing when the text does not match.
std::optional<Date> stringToDate(std::string_view text);
// Read from "yyyy-MM-dd": midnight at the start of that day; nothing when it does not match.
std::optional<Date> dateWithString(std::string_view text);
// Written in UTC as "yyyy-MM-dd HH:mm:ss Z".
std::string getUTCFormatDate(Date date);
// Read from "yyyy-MM-dd HH:mm:ss Z".
std::optional<Date> getLocalFromUTC(std::string_view text);
// A local "yyyy-MM-dd HH:mm:ss" text written again in UTC as "yyyy-MM-dd'T'HH:mm:ssZ".
std::optional<std::string> getUTCFormateLocalDate(std::string_view text);
// A "yyyy-MM-dd'T'HH:mm:ssZ" text written again in local time as "yyyy-MM-dd HH:mm:ss".
std::optional<std::string> getLocalDateFormateUTCDate(std::string_view text);
// The one shared formatter, "EEE MMM dd HH:mm:ss Z yyyy", made on first use; not for two
// threads at once.
qvs::DateFormatter& formatterTemp();

// How long ago the moment (seconds since 1970) was: "刚刚" below 5 seconds (and for the
// future), then "%d秒前", "%d分钟前", "%d小时前", "%d天前", months of 30 days ("1个月前",
// "%d个月前") and years of 12 such months ("1年前", "%d年前").
std::string timeAgo(std::int64_t timestamp);
// The older steps for a date: "刚刚" below a minute, "1分钟前", "%d分钟前", "1小时前" from 45
// minutes, "%d小时前", "昨天" on the second day, "%d天前", then months and years as above.
std::string timeAgo(Date date);

Date now();
// Now in whole seconds since 1970, cut towards zero.
std::int64_t timeStamp();
// 1 January, local midnight, of the year 20 years before this one.
std::optional<Date> get20Age();
// Whole years from the birth date to today; the new year counts on the birthday itself.
int getAge(Date birthDate);
// The date n calendar days later.
Date getDate(Date date, unsigned daysAhead);
// Today one year later in the Gregorian calendar, as "yyyy-MM-dd".
std::string getDateAfterOneYear();
// The date moved by the device zone's offset from UTC at that date.
Date getNowDateFromatAnDate(Date date);
// Whether the date falls on today (era, year, month and day).
bool isToday(Date date);
// The date moved by years, then days, then hours, minutes and seconds, each step in the
// Gregorian calendar letting overflow carry into larger units (31 January + 1 day is
// 1 February). Fractions of a second are dropped. The format serves the text form only.
Date addYearReturnDate(Date date, int years, int days, int hours, int minutes, int seconds, std::string_view format);
std::string addYearReturnString(Date date, int years, int days, int hours, int minutes, int seconds,
                                std::string_view format);

}  // namespace DateExtension
