/*
 * Turns an age given as years or as a birth date into whole years, and years back into a birth
 * date, counting calendar days in UTC.
 */
#include "tools/sample-server/SampleProfileAge.h"

#include <chrono>

namespace qvs::sample {

namespace {

std::chrono::year_month_day sampleCivilDay(long long seconds) {
    using namespace std::chrono;
    // floor, not truncation, keeps births before 1970 on the right day: -1 second is 1969-12-31.
    return year_month_day{floor<days>(sys_seconds{seconds * 1s})};
}

}  // namespace

std::optional<long long> SampleProfileAge::years(long long value, long long now) {
    if (value >= 0 && value <= kOldestAge) return value;
    if (value > now) return std::nullopt;
    const auto birth = sampleCivilDay(value);
    const auto today = sampleCivilDay(now);
    // Born 2000-06-15, on 2024-06-14: 24 from the years, then 23 as the birthday is still to come.
    long long age = static_cast<int>(today.year()) - static_cast<int>(birth.year());
    // The new year counts on the birthday itself.
    if (std::chrono::month_day{today.month(), today.day()} < std::chrono::month_day{birth.month(), birth.day()}) --age;
    if (age < 0 || age > kOldestAge) return std::nullopt;
    return age;
}

nlohmann::json SampleProfileAge::withAgeInYears(const nlohmann::json& body, long long now) {
    auto it = body.find("age");
    if (!body.is_object() || it == body.end() || !it->is_number_integer()) return body;
    auto age = years(it->get<long long>(), now);
    if (!age) return body;
    nlohmann::json out = body;
    out["age"] = *age;
    return out;
}

long long SampleProfileAge::birthDate(long long years, long long now) {
    using namespace std::chrono;
    if (years <= 0 || years > kOldestAge) return 0;
    const auto year = sampleCivilDay(now).year() - std::chrono::years{years};
    const sys_days day{year / January / 1};
    // Noon keeps the date at 1 January in time zones less than 12 hours from UTC; 30 years in 2024
    // gives 1994-01-01 12:00.
    return duration_cast<seconds>(day.time_since_epoch()).count() + 12 * 3600;
}

}  // namespace qvs::sample
