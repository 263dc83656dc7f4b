#pragma once
// The app sends "age" as the birth date in whole seconds since 1970 and reads it so in a
// profile; older clients send years. The server keeps years: a value outside 0..120 is read as
// a birth date and turned into whole years on the given day (UTC), and a profile shows the
// years as a birth date on 1 January that gives that age.

#include <optional>

#include <nlohmann/json.hpp>

namespace qvs::sample {

class SampleProfileAge {
public:
    static constexpr long long kOldestAge = 120;

    // Years for an "age" value; nothing for a birth date in the future or more than 120 years ago.
    static std::optional<long long> years(long long value, long long now);
    // The body with "age" in years (unchanged when it has no integer "age"); a birth date that
    // gives no age is left as it is, for the update's own range check to refuse.
    static nlohmann::json withAgeInYears(const nlohmann::json& body, long long now);
    // Noon (UTC) of 1 January of the year `years` before now's; 0 for no age.
    static long long birthDate(long long years, long long now);
};

}  // namespace qvs::sample
