/*
 * A table of JSON values, each with the text, integer, real number and flag that the four loose
 * readers must give for it. The loop feeds every row to all four, so one row shows how the
 * conversions differ for the same input: "yes" is true as a flag but 0 as a number. Null, objects
 * and arrays read as empty text, zero and false.
 */
#include "platform/foundation/LooseRead.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <climits>

using nlohmann::json;

TEST(LooseRead, ConversionsOfEveryKind)
{
    const struct {
        json value;
        const char* text;
        long integer;
        double real;
        bool flag;
    } cases[] = {
        {nullptr, "", 0, 0, false},
        {json::object({{"a", 1}}), "", 0, 0, false},
        {json::array({1}), "", 0, 0, false},
        {true, "1", 1, 1, true},
        {false, "0", 0, 0, false},
        {5, "5", 5, 5, true},
        {-3, "-3", -3, -3, true},
        {0, "0", 0, 0, false},
        {2.75, "2.75", 2, 2.75, true},
        {0.25, "0.25", 0, 0.25, true},
        {1e300, "1e+300", LONG_MAX, 1e300, true},
        {std::uint64_t(18446744073709551615ull), "18446744073709551615", LONG_MAX, 1.8446744073709552e19, true},
        {"12abc", "12abc", 12, 12, true},
        {"  -7.5", "  -7.5", -7, -7.5, true},
        {"-0", "-0", 0, 0, false},
        {"inf", "inf", 0, 0, false},
        {"abc", "abc", 0, 0, false},
        {"", "", 0, 0, false},
        {"yes", "yes", 0, 0, true},
        {"True", "True", 0, 0, true},
        {"NO", "NO", 0, 0, false},
        {"007", "007", 7, 7, true},
        {"0x10", "0x10", 0, 0, false},
        {"99999999999999999999999", "99999999999999999999999", LONG_MAX, 1e23, true},
        {"nan", "nan", 0, 0, false},
    };
    // Numbers too large for a long stop at LONG_MAX, as 1e300 does, and 2.75 loses its fraction to
    // become 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(qvs::looseString(c.value), c.text);
        EXPECT_EQ(qvs::looseInteger(c.value), c.integer);
        EXPECT_DOUBLE_EQ(qvs::looseDouble(c.value), c.real);
        EXPECT_EQ(qvs::looseBool(c.value), c.flag);
    }
}
