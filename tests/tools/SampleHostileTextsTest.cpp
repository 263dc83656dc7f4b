// The hostile mode's markup shapes, one at a time: every shown text of every reply (the long
// lists' copies too) is the shape, each its share of a reply the app still takes in, and the
// rest of the reply is the hostile mode's.

#include <algorithm>
#include <string>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "platform/foundation/InputLimits.h"
#include "platform/foundation/JsonField.h"
#include "platform/foundation/JsonReading.h"
#include "tests/tools/HostileServerFixture.h"
#include "tests/tools/SampleServerFixture.h"
#include "tools/sample-server/SampleHostile.h"
#include "tools/sample-server/SampleHostileLists.h"
#include "tools/sample-server/SampleHostileTexts.h"
#include "tools/sample-server/SampleServer.h"

using nlohmann::json;
using qvs::sample::SampleHostile;
using qvs::sample::SampleHostileTexts;

namespace {

class SampleHostileTextsTest : public qvs::test::HostileServerFixture {
protected:
    // The shown texts of a reply, each checked to be a start of `whole`, counted.
    static void shownTexts(const json& value, const std::string& whole, std::size_t& count) {
        if (!value.is_structured()) return;
        for (const auto& [key, member] : value.items()) {
            if (member.is_string() && SampleHostile::isShownText(key)) {
                const std::string text = member.get<std::string>();
                EXPECT_FALSE(text.empty()) << key;
                EXPECT_EQ(whole.compare(0, text.size(), text), 0) << key << " is no start of the shape";
                ++count;
            } else {
                shownTexts(member, whole, count);
            }
        }
    }
};

TEST_F(SampleHostileTextsTest, EveryShownTextOfEveryReplyIsTheShapeWithinAReply) {
    auto options = server->options();
    options.fresh = false;
    // The floors of a post that has some: a long list, whose copies of the page's floors carry the
    // shape too (a plain copy's text is no start of it).
    std::string longList;
    {
        auto client = qvs::test::clientOf(server->baseURL());
        auto posts = client->Get("/api/article/list/2");
        ASSERT_TRUE(posts);
        const json reply = qvs::parseJson(posts->body);
        for (const auto& post : reply.value("obj", json::object()).value("listData", json::array())) {
            const auto aid = qvs::JsonField::number(&post, "aid");
            const json counts = post.value("articleNum", json::object());
            if (aid && qvs::JsonField::number(&counts, "commentNum").value_or(0) > 0)
                longList = "/api/comment/" + std::to_string(*aid) + "/list/1";
        }
    }
    ASSERT_TRUE(qvs::sample::SampleHostileLists::isLong(longList));
    for (const std::string& shape : SampleHostileTexts::shapes()) {
        SCOPED_TRACE(shape);
        options.hostileTexts = shape;
        qvs::sample::SampleServer shaped(options);
        shaped.start();
        auto client = qvs::test::clientOf(shaped.baseURL());
        const std::string whole = SampleHostileTexts::text(shape, SampleHostileTexts::wholeBytes(shape));
        for (const std::string& path : {std::string("/api/beautify/list/2"), std::string("/api/index/1"), longList}) {
            SCOPED_TRACE(path);
            auto reply = client->Get(path);
            ASSERT_TRUE(reply);
            EXPECT_LE(reply->body.size(), qvs::limits::kMaxReplyBytes);
            EXPECT_TRUE(qvs::withinJsonLimits(reply->body));
            const json parsed = qvs::parseJson(reply->body);
            ASSERT_FALSE(parsed.is_discarded());
            std::size_t count = 0;
            shownTexts(parsed, whole, count);
            EXPECT_GT(count, 0u);
        }
    }
}

TEST(SampleHostileTexts, EachShapeIsWholePiecesUpToItsSize) {
    EXPECT_FALSE(SampleHostileTexts::isShape("nesting"));
    EXPECT_FALSE(SampleHostileTexts::isShape(""));
    for (const std::string& shape : SampleHostileTexts::shapes()) {
        SCOPED_TRACE(shape);
        EXPECT_TRUE(SampleHostileTexts::isShape(shape));
        const std::string mixed = SampleHostileTexts::text(shape, SampleHostileTexts::kMixedBytes);
        EXPECT_LE(mixed.size(), std::max<std::size_t>(SampleHostileTexts::kMixedBytes, 32 * 1024));
        const std::string whole = SampleHostileTexts::text(shape, SampleHostileTexts::wholeBytes(shape));
        EXPECT_LE(whole.size(), SampleHostileTexts::wholeBytes(shape));
        // Whole, past what a client parses of one markup, so that its cut is met.
        EXPECT_GT(whole.size(), qvs::limits::kMaxParsedMarkupBytes);
        // The same pieces at any size: a shorter text is a start of a longer one.
        EXPECT_EQ(whole.compare(0, mixed.size(), mixed), 0);
        // At least one piece, however small the share.
        EXPECT_FALSE(SampleHostileTexts::text(shape, 1).empty());
    }
}

}  // namespace
