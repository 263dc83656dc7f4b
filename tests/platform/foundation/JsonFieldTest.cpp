/*
 * Checks the lenient readers for JSON replies, which look up a member by name and give its value
 * in the wanted type or nothing. The first test runs each kind of value through every scalar
 * reader; the second covers lists, dictionaries and lookups in something that is not a dictionary.
 * Wrong kinds must end as a missing value and not as an exception.
 */
#include "platform/foundation/JsonField.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

using nlohmann::json;
namespace field = qvs::JsonField;

// Every kind a reply may send where another was meant: scalars convert loosely, a null, a list
// or a dictionary reads as missing, and nothing throws.
TEST(JsonField, EveryKindReadsAsItsValueOrAsMissing)
{
    // Numbers drop their fraction, so 2.5 reads as 2, and texts give their leading digits, so
    // "12abc" reads as 12. A text without digits is 0 and not missing. The flag does not simply
    // follow the number: "true" is 0 as a number but true as a flag. A number also reads as text,
    // while the last column accepts real strings only; a bool gives neither.
    const struct {
        json value;
        std::optional<long> number;
        std::optional<double> real;
        std::optional<bool> flag;
        std::optional<std::string> text;
        std::optional<std::string> string;
    } cases[] = {
        {true, 1, 1, true, std::nullopt, std::nullopt},
        {false, 0, 0, false, std::nullopt, std::nullopt},
        {1, 1, 1, true, "1", std::nullopt},
        {0, 0, 0, false, "0", std::nullopt},
        {-7, -7, -7, true, "-7", std::nullopt},
        {2.5, 2, 2.5, true, "2.5", std::nullopt},
        {"12abc", 12, 12, true, "12abc", "12abc"},
        {"1", 1, 1, true, "1", "1"},
        {"0", 0, 0, false, "0", "0"},
        {"true", 0, 0, true, "true", "true"},
        {"", 0, 0, false, "", ""},
        {nullptr, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {json::array(), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {json::array({1}), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {json::object(), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {json{{"hasNext", true}}, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        // The value is wrapped as member "x" because these readers take the enclosing dictionary;
        // numberOf below takes the value itself.
        const json reply = {{"x", c.value}};
        EXPECT_EQ(field::number(&reply, "x"), c.number);
        EXPECT_EQ(field::real(&reply, "x"), c.real);
        EXPECT_EQ(field::flag(&reply, "x"), c.flag);
        EXPECT_EQ(field::text(&reply, "x"), c.text);
        EXPECT_EQ(field::string(&reply, "x"), c.string);
        EXPECT_EQ(field::numberOf(&c.value), c.number) << "a value read as itself reads the same";
    }
}

TEST(JsonField, MembersOfAnythingButADictionaryAreMissing)
{
    // In nlohmann's brace lists, a list made only of pairs that start with a string becomes an
    // object, so "dic" is a dictionary while "list" with {1, 2} is an array.
    const json dictionary = {{"list", {1, 2}}, {"dic", {{"a", 1}}}, {"null", nullptr}, {"n", 3}};
    // The addresses are compared: the result points into the document and is no copy, so it must
    // not be used after the document is gone.
    EXPECT_EQ(field::array(&dictionary, "list"), &dictionary["list"]);
    EXPECT_EQ(field::array(&dictionary, "dic"), nullptr);
    EXPECT_EQ(field::dictionary(&dictionary, "dic"), &dictionary["dic"]);
    EXPECT_EQ(field::dictionary(&dictionary, "list"), nullptr);
    EXPECT_EQ(field::member(&dictionary, "null"), nullptr) << "a null is a missing member";
    EXPECT_EQ(field::member(&dictionary, "absent"), nullptr);
    EXPECT_EQ(field::number(&dictionary, "n"), 3);
    // The last value is a list holding a dictionary that does have "n"; the lookup must not go
    // into the elements to find it.
    for (const json& other : {json(nullptr), json(3), json("n"), json::array({json{{"n", 3}}})}) {
        SCOPED_TRACE(other.dump());
        EXPECT_EQ(field::member(&other, "n"), nullptr);
        EXPECT_EQ(field::number(&other, "n"), std::nullopt);
    }
    // A null document is accepted too, so the pointer from one lookup can go straight into
    // member() even when nothing was found.
    EXPECT_EQ(field::member(nullptr, "n"), nullptr);
}
