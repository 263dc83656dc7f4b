/*
 * Checks the conversions that turn a loosely typed JSON value into a number, text, date, list,
 * dictionary or raw bytes. The larger tests walk a table of values, where an empty optional as the
 * expected result means that no conversion exists. That outcome is kept apart from a default such
 * as 0. Texts are read for their leading number, and integers out of range stop at the nearest
 * limit.
 */
#include "basicframework/ObjectExtension.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::json;
namespace oe = ObjectExtension;

namespace {

// Makes a binary JSON value, a kind apart from a string, so bytes("1") gives no number although it
// holds a digit.
json bytes(std::string_view text) { return json::binary(std::vector<std::uint8_t>(text.begin(), text.end())); }

TEST(ObjectExtensionTest, AsNSNumber)
{
    struct Case {
        json value;
        std::optional<json> expected;
    };
    // "12abc" yields its leading 12 and "3.9" stops at the point and yields 3, while the number
    // 2.5 passes through whole. Text without a number gives 0, but a list, dictionary or binary
    // gives nothing.
    const Case cases[] = {
        {"12abc", json(12)},      {"  -7 apples", json(-7)}, {"abc", json(0)},       {"", json(0)},
        {"3.9", json(3)},         {nullptr, json(0)},        {json::array(), std::nullopt},
        {json::object(), std::nullopt},                      {bytes("1"), std::nullopt},
        {2.5, json(2.5)},         {true, json(true)},        {"99999999999999999999", json(LONG_MAX)},
    };
    // JSON compares 2 and 2.0 as equal, so this loop cannot tell an integer from a float; the
    // checks after it do.
    for (const auto& c : cases)
        EXPECT_EQ(oe::asNSNumber(c.value), c.expected) << c.value.dump();
    EXPECT_EQ(oe::asNSNumber(static_cast<const json*>(nullptr)), std::nullopt);
    // Numbers keep their kind.
    EXPECT_TRUE(oe::asNSNumber(json(2.0))->is_number_float());
    EXPECT_TRUE(oe::asNSNumber(json(true))->is_boolean());
}

TEST(ObjectExtensionTest, AsNSString)
{
    struct Case {
        json value;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {nullptr, std::nullopt},
        {"文字", "文字"},
        {bytes("abc"), "abc"},
        {bytes("\xE4\xBD\xA0"), "你"},
        {bytes("a\xFF"), "a\xC3\xBF"},  // not UTF-8: read byte by byte
        {12, "12"},
        {-3, "-3"},
        {1.5, "1.5"},
        {2.0, "2"},
        {0.1, "0.1"},
        {true, "1"},
        {json::array({1, "a"}), "[1,\"a\"]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(oe::asNSString(c.value), c.expected) << c.value.dump();
    EXPECT_EQ(oe::asNSString(static_cast<const json*>(nullptr)), std::nullopt);
    // Bad UTF-8 in a dictionary's text is replaced rather than thrown about.
    EXPECT_TRUE(oe::asNSString(json{{"k", std::string("\xFF")}}).has_value());
}

TEST(ObjectExtensionTest, AsNSDate)
{
    struct Case {
        json value;
        std::optional<double> seconds;
    };
    // Text without a zone is read as GMT; "GMT+08:00" moves the same clock time back 8 × 3600 =
    // 28800 seconds, from 1393660800 to 1393632000. A bare number counts as seconds, yet the same
    // digits as text are no date.
    const Case cases[] = {
        {"2014/03/01 08:00:00", 1393660800},
        {"2014-03-01 08:00:00", 1393660800},
        {"2014-03-01 08:00:00 GMT+08:00", 1393632000},
        {"2014/03/01 08:00:00 GMT", 1393660800},
        {"2014-03-01", std::nullopt},
        {"2014-03-01 08:00:00 trailing", std::nullopt},
        {"not a date", std::nullopt},
        {"", std::nullopt},
        {0, 0},
        {1393660800, 1393660800},
        {"1393660800", std::nullopt},
        {nullptr, 0},
        {json::array(), 0},  // no number: 0 seconds
    };
    for (const auto& c : cases) {
        auto date = oe::asNSDate(c.value);
        // From here on both sides hold a value or neither does, so *c.seconds is not read empty.
        ASSERT_EQ(date.has_value(), c.seconds.has_value()) << c.value.dump();
        if (date) {
            EXPECT_DOUBLE_EQ(qvs::secondsSince1970(*date), *c.seconds) << c.value.dump();
        }
    }
    EXPECT_EQ(oe::asNSDate(static_cast<const json*>(nullptr)), std::nullopt);
}

TEST(ObjectExtensionTest, ScalarsFromAnyValue)
{
    EXPECT_EQ(oe::asInteger(json("42x")), 42);
    EXPECT_EQ(oe::asInteger(json(-2.7)), -2);
    // 1e300 does not fit a long, and a plain cast would be undefined, so the result is held at the
    // limit.
    EXPECT_EQ(oe::asInteger(json(1e300)), LONG_MAX);
    EXPECT_EQ(oe::asInteger(json::object()), 0);
    EXPECT_EQ(oe::asInteger(static_cast<const json*>(nullptr)), 0);
    EXPECT_FLOAT_EQ(oe::asFloat(json(2.5)), 2.5f);
    EXPECT_FLOAT_EQ(oe::asFloat(json("2.5")), 2.0f);  // a text's integer value
    // 0.5 counts as true because it is not zero; cut to an integer first, it would be false.
    EXPECT_TRUE(oe::asBool(json(0.5)));
    EXPECT_TRUE(oe::asBool(json("3")));
    EXPECT_FALSE(oe::asBool(json("0")));
    EXPECT_FALSE(oe::asBool(json(nullptr)));
    EXPECT_FALSE(oe::asBool(json::array({1})));
}

TEST(ObjectExtensionTest, ContainersAndData)
{
    EXPECT_EQ(oe::asNSData(json("ab")), (std::vector<std::uint8_t>{'a', 'b'}));
    EXPECT_EQ(oe::asNSData(bytes("x")), (std::vector<std::uint8_t>{'x'}));
    EXPECT_EQ(oe::asNSData(json(1)), std::nullopt);
    EXPECT_EQ(oe::asNSArray(json::array({1, 2})), json::array({1, 2}));
    // A single value, null included, is wrapped into a list of one; the mutable variant below
    // gives nothing instead.
    EXPECT_EQ(oe::asNSArray(json(1)), json::array({1}));
    EXPECT_EQ(oe::asNSArray(json(nullptr)), json::array({nullptr}));
    EXPECT_EQ(oe::asNSMutableArray(json(1)), std::nullopt);
    EXPECT_EQ(oe::asNSDictionary(json::array()), std::nullopt);
    EXPECT_EQ(oe::asNSMutableDictionary(json{{"a", 1}}), json({{"a", 1}}));
    EXPECT_TRUE(oe::isNotKindOfClass(json(1), "NSString"));
    EXPECT_FALSE(oe::isNotKindOfClass(json(1), "NSNumber"));
    EXPECT_FALSE(oe::isNotKindOfClass(json("a"), "NSObject"));
    EXPECT_FALSE(oe::isNotKindOfClass(json(nullptr), "NSNull"));
}

TEST(ObjectExtensionTest, LeadingNumbersOfTexts)
{
    EXPECT_EQ(oe::integerValue(" +15kg"), 15);
    EXPECT_EQ(oe::integerValue("-"), 0);
    EXPECT_EQ(oe::integerValue("-99999999999999999999"), LONG_MIN);
    EXPECT_DOUBLE_EQ(oe::doubleValue("3.5kg"), 3.5);
    // Reading stops at the "x" and leaves 0, where strtod would return 16; "nan", which strtod
    // accepts, is no number here either.
    EXPECT_DOUBLE_EQ(oe::doubleValue("0x10"), 0);
    EXPECT_DOUBLE_EQ(oe::doubleValue("nan"), 0);
}

}  // namespace
