#pragma once
// Days as the diary composer counts them: local calendar days written "yyyy-MM-dd", compared
// by their calendar dates so that a daylight-saving change never moves a count by one.

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Date.h"

namespace ComposerDays {

// The local midnight that starts the date's day.
qvs::Date dayOf(qvs::Date date);
// The day written "yyyy-MM-dd" in local time.
std::string dayText(qvs::Date date);
// Whole calendar days from `from`'s day to `to`'s day (negative when `to` is earlier).
long calendarDaysBetween(qvs::Date from, qvs::Date to);
// A day text read as its local midnight; nothing for an empty or malformed text.
std::optional<qvs::Date> dayFromText(const std::optional<std::string>& text);

}  // namespace ComposerDays
