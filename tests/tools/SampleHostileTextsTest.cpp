// The hostile mode's markup shapes, one at a time: every shown text of every reply (the long
// lists' copies too) is the shape, each its share of a reply the app still takes in, and the
// rest of the reply is the hostile mode's.

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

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
    // Every string member of the value, with its key.
    static void eachString(const json& value, const std::function<void(const std::string&, const std::string&)>& visit) {
        if (!value.is_structured()) return;
        for (const auto& [key, member] : value.items()) {
            if (member.is_string()) visit(key, member.get<std::string>());
            else eachString(member, visit);
        }
    }
    // A server of the fixture's data with every text of one shape, started.
    std::unique_ptr<qvs::sample::SampleServer> shapedServer(const std::string& shape) {
        auto options = server->options();
        options.fresh = false;
        options.hostileTexts = shape;
        auto shaped = std::make_unique<qvs::sample::SampleServer>(options);
        shaped->start();
        return shaped;
    }
    // The value of the reply to `path`, one the app takes in (nothing when it is not).
    static json takenReply(httplib::Client& client, const std::string& path) {
        auto reply = client.Get(path);
        if (!reply) {
            ADD_FAILURE() << path << " was not answered";
            return json();
        }
        EXPECT_LE(reply->body.size(), qvs::limits::kMaxReplyBytes);
        EXPECT_TRUE(qvs::withinJsonLimits(reply->body));
        json parsed = qvs::parseJson(reply->body);
        EXPECT_FALSE(parsed.is_discarded());
        return parsed.is_discarded() ? json() : parsed;
    }
    // The shown texts of the value, with their keys.
    static void eachShown(const json& value, const std::function<void(const std::string&, const std::string&)>& visit) {
        eachString(value, [&](const std::string& key, const std::string& text) {
            if (SampleHostile::isShownText(key)) visit(key, text);
        });
    }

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
    for (const std::string& shape : SampleHostileTexts::mixedShapes()) {
        SCOPED_TRACE(shape);
        const auto shaped = shapedServer(shape);
        auto client = qvs::test::clientOf(shaped->baseURL());
        const std::string whole = SampleHostileTexts::text(shape, SampleHostileTexts::wholeBytes(shape));
        for (const std::string& path : {std::string("/api/beautify/list/2"), std::string("/api/index/1"), longList}) {
            SCOPED_TRACE(path);
            const json parsed = takenReply(*client, path);
            std::size_t count = 0;
            shownTexts(parsed, whole, count);
            EXPECT_GT(count, 0u);
        }
    }
}

// Texts in fonts no text asked for before: every shown text of every reply starts further on in
// the shape than the last, so that no two ask for the same fonts first.
TEST_F(SampleHostileTextsTest, EveryTextOfNewFontsStartsWhereNoTextStartedBefore) {
    const auto shaped = shapedServer("new-fonts");
    auto client = qvs::test::clientOf(shaped->baseURL());
    std::set<std::string> starts;
    std::size_t texts = 0;
    // (The first pages of the lists come too deep to read every other time.)
    for (const char* path : {"/api/beautify/list/2", "/api/article/list/2", "/api/beautify/list/2"}) {
        SCOPED_TRACE(path);
        eachShown(takenReply(*client, path), [&](const std::string& key, const std::string& text) {
            EXPECT_TRUE(text.starts_with("<font size=")) << key;
            // The first pieces: as many as one label's markup takes fonts, and more.
            std::string start = text;
            for (std::size_t piece = 0, at = 0; piece < SampleHostileTexts::kNewFontsPerText; ++piece) {
                at = text.find("</font>", at);
                if (at == std::string::npos) break;
                start = text.substr(0, at += 7);
            }
            EXPECT_TRUE(starts.insert(start).second) << key << " starts as an earlier text did";
            ++texts;
        });
    }
    EXPECT_GT(texts, 20u);
}

// Every string a screen shows (or only the item names) as long as a reply holds, each a start of a
// megabyte; the others as the hostile mode leaves them.
TEST_F(SampleHostileTextsTest, MegabyteStringsAreEveryShownStringOrTheItemNames) {
    for (const std::string shape : {"megabyte", "megabyte-item-names"}) {
        SCOPED_TRACE(shape);
        const auto shaped = shapedServer(shape);
        auto client = qvs::test::clientOf(shaped->baseURL());
        const std::string whole = SampleHostileTexts::text(shape, SampleHostileTexts::wholeBytes(shape));
        EXPECT_LE(whole.size(), SampleHostileTexts::kMegabyte);
        EXPECT_GT(whole.size(), SampleHostileTexts::kMegabyte - 64);
        std::map<std::string, std::size_t> rewritten;
        for (const char* path : {"/api/beautify/list/2", "/api/item/all", "/api/home/10001"}) {
            SCOPED_TRACE(path);
            const json parsed = takenReply(*client, path);
            // Each its share of the reply, at most a megabyte.
            std::vector<std::size_t> sizes;
            eachString(parsed, [&](const std::string& key, const std::string& text) {
                if (!SampleHostileTexts::rewrites(shape, key)) return;
                EXPECT_EQ(whole.compare(0, text.size(), text), 0) << key << " is no start of the megabyte";
                ++rewritten[key];
                sizes.push_back(text.size());
            });
            if (sizes.empty()) continue;
            const std::size_t share = std::min(SampleHostileTexts::kMegabyte, SampleHostileTexts::kReplyTextBytes / sizes.size());
            for (const std::size_t size : sizes) {
                EXPECT_LE(size, share);
                EXPECT_GT(size + 64, share);
            }
        }
        EXPECT_GT(rewritten["itemName"], 0u);
        EXPECT_EQ(rewritten.count("nickname"), shape == "megabyte" ? 1u : 0u);
        EXPECT_EQ(rewritten.count("title"), shape == "megabyte" ? 1u : 0u);
    }
    EXPECT_FALSE(SampleHostileTexts::rewrites("megabyte", "headUrl"));
    EXPECT_FALSE(SampleHostileTexts::rewrites("megabyte-item-names", "nickname"));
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
