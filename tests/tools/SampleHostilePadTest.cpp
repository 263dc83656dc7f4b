// The sample server's padding ("--hostile-pad"): the replies of the paths a shape names gain a
// member nothing reads, lists of empty objects nested four deep to just under the bound on a
// reply, each list within the app's bound on one; the rest of the reply stays as the server wrote
// it; and the app refuses such a reply as too large, whatever path it answers.

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "basicframework/network/QVSServerEnvelope.h"
#include "platform/foundation/JsonReading.h"
#include "tests/tools/SampleServerFixture.h"
#include "tools/sample-server/SampleHostilePad.h"

using nlohmann::json;
using qvs::sample::SampleHostilePad;

namespace {

// The most elements of any list in a text of lists and empty objects, and how deep they nest: read
// off the text, as a document of millions of objects would take seconds to build.
struct Shape {
    std::size_t widest = 0;
    std::size_t depth = 0;
};
Shape shapeOf(std::string_view text) {
    Shape shape;
    std::vector<std::size_t> elements;  // of each list or object open
    for (char c : text) {
        if (c == '[' || c == '{') {
            if (!elements.empty() && elements.back() == 0) elements.back() = 1;
            elements.push_back(0);
            shape.depth = std::max(shape.depth, elements.size());
        } else if (c == ',' && !elements.empty()) {
            ++elements.back();
        } else if ((c == ']' || c == '}') && !elements.empty()) {
            shape.widest = std::max(shape.widest, elements.back());
            elements.pop_back();
        }
    }
    return shape;
}

TEST(SampleHostilePad, ThePadIsWholeListsWithinItsBytes) {
    // Up to the first list of the outermost one and part of its second.
    for (const std::size_t bytes : {std::size_t(0), std::size_t(1), std::size_t(2), std::size_t(9), std::size_t(200),
                                    std::size_t(100'000), std::size_t(700'000)}) {
        SCOPED_TRACE(bytes);
        const std::string pad = SampleHostilePad::padText(bytes);
        EXPECT_LE(pad.size(), bytes);
        if (bytes < 2) {
            EXPECT_TRUE(pad.empty());
            continue;
        }
        ASSERT_TRUE(json::accept(pad));
        ASSERT_EQ(pad.front(), '[');
        const Shape shape = shapeOf(pad);
        EXPECT_LE(shape.widest, SampleHostilePad::kListItems) << "every list within the bound on one";
        EXPECT_LE(shape.depth, SampleHostilePad::kLevels + 1);
        if (bytes >= 100'000) EXPECT_EQ(shape.depth, SampleHostilePad::kLevels + 1);
        // Filled: no more than a few brackets' room is left.
        if (bytes >= 100'000) EXPECT_GT(pad.size() + 64, bytes);
    }
    for (const char* shape : {"all", "catalogues", "lists", "index"}) EXPECT_TRUE(SampleHostilePad::isShape(shape));
    for (const char* shape : {"", "pad", "list"}) EXPECT_FALSE(SampleHostilePad::isShape(shape));
}

class SampleHostilePadTest : public qvs::test::SampleServerFixture {
protected:
    void adjustOptions(qvs::sample::SampleOptions& options) override { options.hostilePad = shape; }
    void padding(std::string chosen) {
        shape = std::move(chosen);
        restart();
        client = qvs::test::clientOf(server->baseURL());
    }
    std::string get(const std::string& path) {
        auto reply = client->Get(path);
        EXPECT_TRUE(reply && reply->status == 200) << path;
        return reply ? reply->body : std::string();
    }

    std::string shape;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(SampleHostilePadTest, EachShapePadsItsPathsAndTheAppRefusesThemAsTooLarge) {
    const std::vector<std::string> paths = {"/api/index/1",          "/api/index/ad",        "/api/item/all",
                                            "/api/hospital/type/all", "/api/hospital/all",    "/api/doctor/all",
                                            "/api/beautify/list/1",   "/api/beautify/list/2", "/api/article/list/1",
                                            "/api/version"};
    struct Case {
        const char* shape;
        std::vector<std::string> padded;
    };
    const Case cases[] = {
        {"all", paths},
        {"catalogues", {"/api/item/all", "/api/hospital/type/all", "/api/hospital/all", "/api/doctor/all"}},
        {"lists", {"/api/beautify/list/1", "/api/article/list/1"}},
        {"index", {"/api/index/1", "/api/index/ad"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        padding(c.shape);
        for (const auto& path : paths) {
            SCOPED_TRACE(path);
            const std::string body = get(path);
            const std::size_t at = body.find(R"(,"pad":)");
            const bool padded = std::find(c.padded.begin(), c.padded.end(), path) != c.padded.end();
            ASSERT_EQ(at != std::string::npos, padded);
            // The reply as the server wrote it, which the app takes; then its pad.
            const json reply = json::parse(padded ? body.substr(0, at) + "}" : body, nullptr, false);
            ASSERT_TRUE(reply.is_object());
            EXPECT_EQ(reply.value("code", -1), 0);
            qvs::JsonOutcome outcome = qvs::JsonOutcome::Malformed;
            (void)QVSServerEnvelope::parseBoundingLists(reply.dump(), path, &outcome);
            EXPECT_EQ(outcome, qvs::JsonOutcome::Parsed);
            if (!padded) continue;
            EXPECT_LE(body.size(), SampleHostilePad::kPaddedReplyBytes);
            EXPECT_GT(body.size() + 64, SampleHostilePad::kPaddedReplyBytes) << "padded to just under the bound";
            // The pad as the test above reads it, in the room the reply leaves.
            const std::string_view pad = std::string_view(body).substr(at + 7, body.size() - at - 8);
            EXPECT_TRUE(pad == SampleHostilePad::padText(SampleHostilePad::kPaddedReplyBytes - at - 8));
            (void)QVSServerEnvelope::parseBoundingLists(body, path, &outcome);
            EXPECT_EQ(outcome, qvs::JsonOutcome::OverBudget);
        }
    }
}

}  // namespace
