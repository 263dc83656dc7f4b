// Outside JSON is read whole, by its length, and no deeper than the nesting bound.

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace qvs
