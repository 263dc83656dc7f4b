// The sample server's reading of a profile's "age": years as they are, a birth date in seconds
// as whole years on the day.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tools/sample-server/SampleProfileAge.h"

namespace {

using qvs::sample::SampleProfileAge;

TEST(SampleProfileAge, YearsOrBirthDates) {
    const long long now = 1'700'000'000;  // 2023-11-14
    const struct {
        long long value;
        std::optional<long long> years;
    } cases[] = {
        {0, 0},
        {24, 24},
        {120, 120},
        {946'684'800, 23},      // 2000-01-01
        {974'246'400, 22},      // 2000-11-15: the birthday is tomorrow
        {974'160'000, 23},      // 2000-11-14: today
        {-315'619'200, 63},     // 1960-01-01, before 1970
        {now + 86'400, std::nullopt},
        {-4'000'000'000, std::nullopt},  // more than 120 years ago
    };
    for (const auto& c : cases) EXPECT_EQ(SampleProfileAge::years(c.value, now), c.years) << c.value;

    nlohmann::json body = {{"age", 946'684'800}, {"nickname", "小美"}};
    EXPECT_EQ(SampleProfileAge::withAgeInYears(body, now), (nlohmann::json{{"age", 23}, {"nickname", "小美"}}));
    EXPECT_EQ(SampleProfileAge::withAgeInYears({{"age", "x"}}, now), (nlohmann::json{{"age", "x"}}));
    EXPECT_EQ(SampleProfileAge::withAgeInYears({{"age", -4'000'000'000}}, now)["age"], -4'000'000'000);
}

}  // namespace

namespace {

TEST(SampleProfileAge, AProfileShowsYearsAsABirthDateThatGivesThem) {
    const long long now = 1'700'000'000;  // 2023-11-14
    EXPECT_EQ(SampleProfileAge::birthDate(0, now), 0);
    EXPECT_EQ(SampleProfileAge::birthDate(23, now), 946'728'000);  // 2000-01-01 12:00 UTC
    for (long long years : {1LL, 23LL, 64LL, 120LL})
        EXPECT_EQ(SampleProfileAge::years(SampleProfileAge::birthDate(years, now), now), years) << years;
}

}  // namespace
