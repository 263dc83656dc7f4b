/*
 * Converts points in time to local days, making day starts by a round trip through the day text
 * and counting days by subtracting civil dates instead of elapsed seconds.
 */
#include "UI/composer/ComposerDays.h"

#include <chrono>

#include "basicframework/DateExtension.h"

namespace ComposerDays {

namespace {
// Local year, month and day become a plain day number without time or zone. From 23:50 on 1 March
// to 00:10 on 2 March therefore counts as 1 day, though 20 minutes passed.
std::chrono::sys_days civilDayOf(qvs::Date date) {
    const std::chrono::year_month_day ymd{std::chrono::year(DateExtension::year(date)),
                                          std::chrono::month(static_cast<unsigned>(DateExtension::month(date))),
                                          std::chrono::day(static_cast<unsigned>(DateExtension::day(date)))};
    return std::chrono::sys_days(ymd);
}
}  // namespace

std::string dayText(qvs::Date date) { return DateExtension::stringWithDateFormat(date, "yyyy-MM-dd"); }

// If the text cannot be read back, the date is returned unchanged, with its time of day.
qvs::Date dayOf(qvs::Date date) { return DateExtension::dateWithString(dayText(date)).value_or(date); }

long calendarDaysBetween(qvs::Date from, qvs::Date to) {
    return static_cast<long>((civilDayOf(to) - civilDayOf(from)).count());
}

std::optional<qvs::Date> dayFromText(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    return DateExtension::dateWithString(*text);
}

}  // namespace ComposerDays
