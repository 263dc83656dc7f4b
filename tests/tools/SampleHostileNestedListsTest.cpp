// The sample server's hostile nested lists ("--hostile-lists"): every list under the keys named,
// in every reply (a reply that is a list, each record's photos in a page, each floor's replies,
// the catalogues), comes padded with copies of its own items to just under the app's bound on a
// reply; and the app keeps of each what its screen shows.

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "basicframework/QVSContentLimits.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "business/diary/QVSLiveBean.h"
#include "business/diary/QVSLiveBiz.h"
#include "platform/foundation/InputLimits.h"
#include "platform/foundation/JsonField.h"
#include "platform/foundation/JsonReading.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TempSandbox.h"
#include "tests/tools/HostileServerFixture.h"
#include "tests/tools/SampleServerFixture.h"
#include "tools/sample-server/SampleHostileNestedLists.h"

using nlohmann::json;
using qvs::sample::SampleHostileNestedLists;

namespace {

class SampleHostileNestedListsTest : public qvs::test::HostileServerFixture {
protected:
    void adjustOptions(qvs::sample::SampleOptions& options) override {
        HostileServerFixture::adjustOptions(options);
        options.hostileLists = keys;
    }
    // The server again, padding the lists of these keys.
    void padding(std::vector<std::string> chosen) {
        keys = std::move(chosen);
        restart();
        client = qvs::test::clientOf(server->baseURL());
    }
    std::string get(const std::string& path) {
        auto reply = client->Get(path);
        EXPECT_TRUE(reply) << path;
        return reply ? reply->body : std::string();
    }
    // The reply as the app reads it whole (no list bounds), after checking that it takes it in.
    json whole(const std::string& body) {
        EXPECT_LE(body.size(), qvs::limits::kMaxReplyBytes);
        EXPECT_GT(body.size(), qvs::limits::kMaxReplyBytes * 9 / 10) << "padded to just under the bound";
        EXPECT_TRUE(qvs::withinJsonLimits(body));
        return qvs::parseJson(body);
    }
    // The sizes of every list under `key` in the value.
    static std::vector<std::size_t> sizesUnder(const json& value, const std::string& key) {
        std::vector<std::size_t> sizes;
        if (value.is_object()) {
            for (const auto& [name, member] : value.items()) {
                if (name == key && member.is_array()) sizes.push_back(member.size());
                auto inner = sizesUnder(member, key);
                sizes.insert(sizes.end(), inner.begin(), inner.end());
            }
        } else if (value.is_array()) {
            for (const auto& element : value) {
                auto inner = sizesUnder(element, key);
                sizes.insert(sizes.end(), inner.begin(), inner.end());
            }
        }
        return sizes;
    }
    // A post with floors, found through the community's first page.
    long postWithFloors() {
        const json posts = qvs::parseJson(get("/api/article/list/2"));
        for (const auto& post : posts["obj"]["listData"]) {
            const json counts = post.value("articleNum", json::object());
            if (qvs::JsonField::number(&counts, "commentNum").value_or(0) > 0)
                return qvs::JsonField::number(&post, "aid").value_or(0);
        }
        return 0;
    }

    std::vector<std::string> keys;
    std::unique_ptr<httplib::Client> client;
};

TEST_F(SampleHostileNestedListsTest, TheKeysNameListsTheAppReadsOrAllOfThem) {
    using Keys = std::optional<std::vector<std::string>>;
    const struct {
        const char* text;
        Keys keys;
    } cases[] = {
        {"photoes", std::vector<std::string>{"photoes"}},
        {"subComments,obj", std::vector<std::string>{"subComments", "obj"}},
        {"all", SampleHostileNestedLists::keys()},
        {"", std::nullopt},
        {"pictures", std::nullopt},
        {"photoes,,items", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(SampleHostileNestedLists::parseKeys(c.text), c.keys) << c.text;
    for (const char* key : {"photoes", "beforePhotoes", "items", "subComments", "doctors", "days", "subList", "obj"})
        EXPECT_TRUE(SampleHostileNestedLists::parseKeys(key)) << key;
}

TEST_F(SampleHostileNestedListsTest, EveryListUnderTheKeyInEveryReplyComesPaddedJustUnderTheReplyBound) {
    padding({"photoes", "subComments", "obj"});
    // A record's photos in a page of diaries; the page itself stays a page.
    json page = whole(get("/api/beautify/list/2"));
    ASSERT_TRUE(page.contains("obj"));
    EXPECT_LE(page["obj"]["listData"].size(), 20u);
    std::size_t padded = 0;
    for (std::size_t size : sizesUnder(page, "photoes")) padded += size > 1000;
    EXPECT_GT(padded, 1u) << "every record's photos, not one";

    // Each floor's replies in a page of floors.
    const long aid = postWithFloors();
    ASSERT_GT(aid, 0);
    json floors = whole(get("/api/comment/" + std::to_string(aid) + "/list/1"));
    EXPECT_LE(floors["obj"]["listData"].size(), 20u) << "the long lists give way to the nested ones";
    const auto replies = sizesUnder(floors, "subComments");
    ASSERT_FALSE(replies.empty());
    EXPECT_GT(*std::max_element(replies.begin(), replies.end()), 1000u);

    // A reply that is a list itself: the catalogue of items, a route that writes its own JSON.
    json catalogue = whole(get("/api/item/all"));
    EXPECT_GT(catalogue["obj"].size(), 1000u);
    // Copies of its own ten categories, in turn.
    EXPECT_EQ(catalogue["obj"][10], catalogue["obj"][20]);

    // Every key at once: the catalogue's items and sub-items as well.
    padding(SampleHostileNestedLists::keys());
    catalogue = whole(get("/api/item/all"));
    std::size_t subLists = 0;
    for (std::size_t size : sizesUnder(catalogue, "subList")) subLists += size > 20;
    EXPECT_GT(subLists, 10u);
}

TEST_F(SampleHostileNestedListsTest, TheAppKeepsOfEachPaddedListWhatItsScreenShows) {
    padding(SampleHostileNestedLists::keys());
    // The padded page, handed to the app as it is once made.
    const std::string path = "/api/beautify/list/2";
    const std::string page = get(path);
    ASSERT_GT(page.size(), qvs::limits::kMaxReplyBytes / 2);
    const qvs::test::AppOnMadeReply app(path, page);
    struct Outcome {
        bool done = false;
        std::vector<std::shared_ptr<QVSLiveBean>> lives;
    };
    auto outcome = std::make_shared<Outcome>();
    QVSLiveBiz::shareInstance().getLives(
        std::make_shared<json>(json{{"page", 2}}), 1,
        [outcome](long, const std::vector<std::shared_ptr<QVSLiveBean>>& lives) {
            outcome->lives = lives;
            outcome->done = true;
        },
        [outcome](long, const QVSNetworkError*) { outcome->done = true; });
    ASSERT_TRUE(qvs::test::pumpUntilSet(outcome->done, qvs::test::kHangGuardSeconds));
    ASSERT_FALSE(outcome->lives.empty());
    EXPECT_LE(outcome->lives.size(), qvs::limits::kMaxListItems);
    std::size_t photos = 0;
    for (const auto& live : outcome->lives) {
        ASSERT_TRUE(live->operationAfterBigUrls && live->operationBeforeUrls && live->items);
        EXPECT_LE(live->operationAfterBigUrls->size(), QVSContentLimits::kMaxPhotos);
        EXPECT_LE(live->operationBeforeUrls->size(), QVSContentLimits::kMaxBeforePhotos);
        EXPECT_LE(live->items->size(), qvs::limits::kMaxListItems);
        photos = std::max(photos, live->operationAfterBigUrls->size());
    }
    EXPECT_EQ(photos, QVSContentLimits::kMaxPhotos) << "a padded record's photos come to the bound";
}

}  // namespace
