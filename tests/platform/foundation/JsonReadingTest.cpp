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

// Elements past the bound are skipped as they are parsed; everything off the bounded array's
// path, and the kept elements' insides, stay whole.
TEST(JsonReading, AnArrayBoundKeepsTheFirstElementsOnItsPathOnly) {
    static constexpr std::string_view kPath[] = {"obj", "listData"};
    const JsonArrayBound bound{kPath, 2};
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
        {"the same key off the path", R"({"listData":[1,2,3],"obj":{"x":{"listData":[1,2,3]}}})",
         R"({"listData":[1,2,3],"obj":{"x":{"listData":[1,2,3]}}})"},
        {"a kept element's own list", R"({"obj":{"listData":[{"obj":{"listData":[1,2,3]}}]}})",
         R"({"obj":{"listData":[{"obj":{"listData":[1,2,3]}}]}})"},
        {"a list for obj", R"({"obj":[{"listData":[1,2,3]}]})", R"({"obj":[{"listData":[1,2,3]}]})"},
        {"a list at the top", R"([{"obj":{"listData":[1,2,3]}}])", R"([{"obj":{"listData":[1,2,3]}}])"},
        {"after a sibling closes", R"({"obj":{"a":{"b":[1,2,3]},"listData":[1,2,3]}})",
         R"({"obj":{"a":{"b":[1,2,3]},"listData":[1,2]}})"},
        {"listData an object", R"({"obj":{"listData":{"a":1,"b":2,"c":3}}})",
         R"({"obj":{"listData":{"a":1,"b":2,"c":3}}})"},
        {"cut and then broken", R"({"obj":{"listData":[1,2,3,{"a":]}})", ""},
        {"over the nesting bound", R"({"obj":{"listData":[)" + arrays(limits::kMaxJsonDepth) + "]}}", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const nlohmann::json parsed = parseJson(c.text, bound);
        EXPECT_EQ(parsed.is_discarded() ? "" : parsed.dump(), c.read);
    }
}

}  // namespace
}  // namespace qvs
