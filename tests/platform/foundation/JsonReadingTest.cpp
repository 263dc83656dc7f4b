// Outside JSON is read whole, by its length, and no deeper than the nesting bound.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/foundation/InputLimits.h"
#include "platform/foundation/JsonReading.h"

namespace qvs {
namespace {

std::string arrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonReading, DepthAndNulBoundsOutsideText) {
    const int limit = limits::kMaxJsonDepth;
    struct Case {
        const char* name;
        std::string text;
        bool read;
    };
    const Case cases[] = {
        {"flat reply", R"({"code":0,"obj":{"listData":[{"aid":1}]}})", true},
        {"at the bound", arrays(limit), true},
        {"one over the bound", arrays(limit + 1), false},
        {"objects over the bound", std::string(limit + 1, '{') + std::string(limit + 1, '}'), false},
        {"100,000 deep", R"({"code":0,"obj":{"deep":)" + arrays(100'000) + "}}", false},
        {"brackets in a string do not nest", R"({"t":")" + std::string(1000, '[') + R"("})", true},
        {"an escaped quote keeps the string open", R"({"t":"\"[[[[","u":1})", true},
        {"siblings do not add up", "[" + arrays(limit - 1) + "," + arrays(limit - 1) + "]", true},
        {"NUL after the envelope", std::string(R"({"code":0})") + '\0' + "junk", false},
        {"NUL inside a string", std::string(R"({"t":"a)") + '\0' + R"("})", false},
        {"not JSON", "<html>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(!parseJson(c.text).is_discarded(), c.read);
        EXPECT_EQ(!parseOrderedJson(c.text).is_discarded(), c.read);
    }
}

// Elements past a list's bound are skipped as they are parsed; everything off the bounded list's
// place, and the kept elements' insides, stay whole.
TEST(JsonReading, AListBoundKeepsTheFirstElementsAtItsPlaceOnly) {
    static constexpr JsonListBound kLists[] = {{"obj.listData", 2}};
    const JsonBounds bounds{kLists};
    struct Case {
        const char* name;
        std::string text;
        std::string read;  // as dumped; "" when discarded
    };
    const Case cases[] = {
        {"cut", R"({"code":0,"obj":{"listData":[{"a":[1,2,3]},[4],5,{"b":6}],"hasNext":1},"m":"x"})",
         R"({"code":0,"m":"x","obj":{"hasNext":1,"listData":[{"a":[1,2,3]},[4]]}})"},
        {"within the bound", R"({"obj":{"listData":[1,2]}})", R"({"obj":{"listData":[1,2]}})"},
        {"scalars", R"({"obj":{"listData":["a",null,true,2.5]}})", R"({"obj":{"listData":["a",null]}})"},
        {"the same key off the place", R"({"listData":[1,2,3],"obj":{"x":{"listData":[1,2,3]}}})",
         R"({"listData":[1,2,3],"obj":{"x":{"listData":[1,2,3]}}})"},
        {"a kept element's own list", R"({"obj":{"listData":[{"obj":{"listData":[1,2,3]}}]}})",
         R"({"obj":{"listData":[{"obj":{"listData":[1,2,3]}}]}})"},
        {"a list for obj", R"({"obj":[{"listData":[1,2,3]}]})", R"({"obj":[{"listData":[1,2,3]}]})"},
        {"a list at the top", R"([{"obj":{"listData":[1,2,3]}}])", R"([{"obj":{"listData":[1,2,3]}}])"},
        {"after a sibling closes", R"({"obj":{"a":{"b":[1,2,3]},"listData":[1,2,3]}})",
         R"({"obj":{"a":{"b":[1,2,3]},"listData":[1,2]}})"},
        {"listData an object", R"({"obj":{"listData":{"a":1,"b":2,"c":3}}})",
         R"({"obj":{"listData":{"a":1,"b":2,"c":3}}})"},
        {"a later member of the same name", R"({"obj":{"listData":[1,2,3],"listData":[4,5,6]}})",
         R"({"obj":{"listData":[4,5]}})"},
        {"cut and then broken", R"({"obj":{"listData":[1,2,3,{"a":]}})", ""},
        {"over the nesting bound", R"({"obj":{"listData":[)" + arrays(limits::kMaxJsonDepth) + "]}}", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const nlohmann::json parsed = parseJson(c.text, bounds);
        EXPECT_EQ(parsed.is_discarded() ? "" : parsed.dump(), c.read);
    }
}

// Places at any depth, through the elements of lists, totals over a text, the lists no entry
// names and the members of objects: each keeps its first, and the first entry naming a list
// bounds it.
TEST(JsonReading, BoundsReachEveryListAndObjectWhereverItStands) {
    static constexpr JsonListBound kLists[] = {
        {"obj.listData", 3},
        {"*.photoes", 1},
        {"obj.[].doctors", 2, 3},
        {"*.doctors", 4},
        {"*.listData", 5},
    };
    const JsonBounds bounds{kLists, 2, 3};
    struct Case {
        const char* name;
        std::string text;
        std::string read;
    };
    const Case cases[] = {
        {"a list inside each kept element",
         R"({"obj":{"listData":[{"photoes":[1,2]},{"photoes":[3,4]},{"photoes":[5]},{"photoes":[6]}]}})",
         R"({"obj":{"listData":[{"photoes":[1]},{"photoes":[3]},{"photoes":[5]}]}})"},
        {"at any depth", R"({"a":{"b":{"c":[{"photoes":[1,2,3]}]}}})", R"({"a":{"b":{"c":[{"photoes":[1]}]}}})"},
        {"through the elements of a list, with a total",
         R"({"obj":[{"doctors":[1,2,3]},{"doctors":[4,5]},{"doctors":[6]}]})",
         R"({"obj":[{"doctors":[1,2]},{"doctors":[4]}]})"},
        {"the first entry that names a list", R"({"obj":{"x":{"doctors":[1,2,3,4,5,6]}}})",
         R"({"obj":{"x":{"doctors":[1,2,3,4]}}})"},
        {"a list no entry names", R"({"x":[1,2,3],"y":[[1,2,3],[4],[5]]})", R"({"x":[1,2],"y":[[1,2],[4]]})"},
        {"a list at the top", R"([1,2,3])", R"([1,2])"},
        {"a list under a place's name elsewhere", R"({"x":{"listData":[1,2,3,4,5,6]}})",
         R"({"x":{"listData":[1,2,3,4,5]}})"},
        {"members of an object", R"({"a":1,"b":{"c":1,"d":2,"e":3,"f":4},"g":3,"h":4})",
         R"({"a":1,"b":{"c":1,"d":2,"e":3},"g":3})"},
        {"a skipped member's insides", R"({"a":1,"b":2,"c":3,"d":{"listData":[1,2,3,4,5,6]},"e":[1,2,3]})",
         R"({"a":1,"b":2,"c":3})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const nlohmann::json parsed = parseJson(c.text, bounds);
        EXPECT_EQ(parsed.is_discarded() ? "" : parsed.dump(), c.read);
    }
}

// However many elements a text has past the bounds, reading it takes each of them once: the
// time grows as the text, not as its square (each member or element closing does not walk the
// ones kept before it).
TEST(JsonReading, ABoundedParseReadsEachSkippedElementOnce) {
    static constexpr JsonListBound kLists[] = {{"*.photoes", 1}};
    const JsonBounds bounds{kLists, 60, 1000};
    std::string members = "{", elements = R"({"photoes":[)";
    for (int i = 0; i < 200'000; ++i) {
        members += (i ? ",\"" : "\"") + std::to_string(i) + R"(":{})";
        elements += i ? ",{}" : "{}";
    }
    members += "}";
    elements += "]}";
    const nlohmann::json manyMembers = parseJson(members, bounds);
    ASSERT_TRUE(manyMembers.is_object());
    EXPECT_EQ(manyMembers.size(), 1000u);
    const nlohmann::json manyElements = parseJson(elements, bounds);
    EXPECT_EQ(manyElements.at("photoes").size(), 1u);
}

// The values of a document (every object, list, member value and element, the top-level value
// too) and the bytes of its strings and member names.
struct Footprint {
    std::size_t values = 0;
    std::size_t bytes = 0;
};
Footprint footprintOf(const nlohmann::json& value) {
    Footprint footprint{1, value.is_string() ? value.get_ref<const std::string&>().size() : 0};
    if (value.is_object()) {
        for (const auto& [name, member] : value.items()) {
            const Footprint inner = footprintOf(member);
            footprint.values += inner.values;
            footprint.bytes += name.size() + inner.bytes;
        }
    } else if (value.is_array()) {
        for (const auto& element : value) {
            const Footprint inner = footprintOf(element);
            footprint.values += inner.values;
            footprint.bytes += inner.bytes;
        }
    }
    return footprint;
}

// `count` copies of `element` in a list.
std::string listOf(std::size_t count, const std::string& element) {
    std::string list = "[";
    for (std::size_t i = 0; i < count; ++i) list += (i ? "," : "") + element;
    return list + "]";
}
// An object of `count` members named m0, m1... each `member`.
std::string objectOf(std::size_t count, const std::string& member) {
    std::string object = "{";
    for (std::size_t i = 0; i < count; ++i) object += (i ? ",\"m" : "\"m") + std::to_string(i) + "\":" + member;
    return object + "}";
}

// Every list and object within its own bound, nested: what each keeps multiplies with the depth,
// and the budget holds the whole document. A text past it is read no further and gives no value;
// one within it keeps what it holds; what the bounds skip is not counted.
TEST(JsonReading, ABudgetHoldsTheWholeDocumentHoweverItNests) {
    static constexpr JsonListBound kLists[] = {{"*.photoes", 2}};
    const JsonBounds bounds{kLists, 60, 1000, 1000, 4096};
    const std::string sixty = listOf(60, "{}");
    struct Case {
        const char* name;
        std::string text;
        JsonOutcome outcome;
        Footprint kept;  // when parsed
    };
    const Case cases[] = {
        {"a flat reply", R"({"code":0,"obj":{"a":[1,2,3]}})", JsonOutcome::Parsed, {7, 8}},
        {"lists of 60 empty objects, three deep", R"({"code":0,"pad":)" + listOf(60, listOf(60, sixty)) + "}",
         JsonOutcome::OverBudget},
        {"the same as an element of a list", "[" + listOf(60, listOf(60, sixty)) + "]", JsonOutcome::OverBudget},
        {"objects of 40 members, three deep", objectOf(40, objectOf(40, objectOf(40, "0"))), JsonOutcome::OverBudget},
        {"lists within their bound, past the budget together", "[" + listOf(17, listOf(58, "0")) + "]",
         JsonOutcome::OverBudget},
        {"at the budget", objectOf(999, "0"), JsonOutcome::Parsed, {1000, 3886}},
        {"one value past it", objectOf(1000, "0"), JsonOutcome::OverBudget},
        {"elements past a list's bound count nothing", listOf(1000, "0"), JsonOutcome::Parsed, {61, 0}},
        {"nor do their insides", R"({"photoes":)" + listOf(10'000, sixty) + "}", JsonOutcome::Parsed, {2 + 2 * 61, 7}},
        {"a text past the bytes", R"({"t":")" + std::string(4096, 'x') + R"("})", JsonOutcome::OverBudget},
        {"a text within them", R"({"t":")" + std::string(4095, 'x') + R"("})", JsonOutcome::Parsed, {2, 4096}},
        {"member names count", objectOf(500, R"("abcdef")"), JsonOutcome::OverBudget},
        {"skipped texts count nothing", R"({"photoes":)" + listOf(1000, '"' + std::string(100, 'x') + '"') + "}",
         JsonOutcome::Parsed, {4, 207}},
        {"broken before the budget", R"({"a":[1,2)", JsonOutcome::Malformed},
        {"broken after it", objectOf(1001, "0") + "junk", JsonOutcome::OverBudget},
        {"not JSON", "<html>", JsonOutcome::Malformed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JsonOutcome outcome = JsonOutcome::Parsed;
        const nlohmann::json parsed = parseJson(c.text, bounds, &outcome);
        EXPECT_EQ(outcome, c.outcome);
        ASSERT_EQ(parsed.is_discarded(), c.outcome != JsonOutcome::Parsed);
        if (parsed.is_discarded()) continue;
        const Footprint kept = footprintOf(parsed);
        EXPECT_EQ(kept.values, c.kept.values);
        EXPECT_EQ(kept.bytes, c.kept.bytes);
        EXPECT_LE(kept.values, bounds.maxValues);
        EXPECT_LE(kept.bytes, bounds.maxBytes);
    }
}

}  // namespace
}  // namespace qvs
