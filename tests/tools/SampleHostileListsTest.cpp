// The sample server's hostile mode sends some lists with thousands of items, just under the
// app's bound on a reply (the page's own items, texts hostile, then plain copies of them), and a
// text of nothing but line ends among its hostile texts; the app keeps its bound on a list page.

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "basicframework/network/QVSNetworkManager.h"
#include "business/community/QVSDiscussBiz.h"
#include "business/community/QVSReplyBean.h"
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
#include "tools/sample-server/SampleHostile.h"
#include "tools/sample-server/SampleHostileLists.h"

using nlohmann::json;
using qvs::sample::SampleHostile;
using qvs::sample::SampleHostileLists;

namespace {

class SampleHostileListsTest : public qvs::test::HostileServerFixture {
protected:
    std::string get(const std::string& path) {
        auto reply = client->Get(path);
        EXPECT_TRUE(reply) << path;
        return reply ? reply->body : std::string();
    }

    std::unique_ptr<httplib::Client> client;
};

TEST_F(SampleHostileListsTest, ListsOfCommentsAndDiariesComeWithThousandsOfItemsUnderTheReplyBound) {
    const struct {
        const char* path;
        bool isLong;
    } paths[] = {
        {"/api/comment/12/list/1", true},       {"/api/comment/sub/12/list/3", true},
        {"/api/beautify/listitem/4/1", true},   {"/api/beautify/listtopitem/4/2", true},
        {"/api/beautify/listdoctor/8/1", true}, {"/api/beautify/listhospital/6/1", true},
        {"/api/beautify/listone/31/1", true},   {"/api/beautify/listone/31/public", false},
        {"/api/article/list/2", false},         {"/api/index/1", false},
        {"/api/comment/12/list", false},
    };
    for (const auto& p : paths) EXPECT_EQ(SampleHostileLists::isLong(p.path), p.isLong) << p.path;

    // The floors of the first post that has some: the page's own first, then copies.
    client = qvs::test::clientOf(server->baseURL());
    const json posts = qvs::parseJson(get("/api/article/list/2"));
    ASSERT_TRUE(posts.contains("obj"));
    std::size_t longLists = 0;
    for (const auto& post : posts["obj"]["listData"]) {
        const auto aid = qvs::JsonField::number(&post, "aid");
        ASSERT_TRUE(aid);
        const std::string body = get("/api/comment/" + std::to_string(*aid) + "/list/1");
        EXPECT_LE(body.size(), qvs::limits::kMaxReplyBytes);
        EXPECT_TRUE(qvs::withinJsonLimits(body));
        const json reply = qvs::parseJson(body);
        ASSERT_FALSE(reply.is_discarded());
        const json floors = reply.value("obj", json::object()).value("listData", json::array());
        if (floors.size() < 2) continue;
        ++longLists;
        EXPECT_GT(body.size(), qvs::limits::kMaxReplyBytes * 9 / 10);
        EXPECT_GT(floors.size(), 1000u);
        // The page's own floors come with hostile texts, then copies of them as the route wrote them.
        auto isHostile = [](const json& floor) {
            const std::string content = floor.value("content", std::string());
            for (const auto& hostile : SampleHostile::texts())
                if (hostile.text == content) return true;
            return false;
        };
        EXPECT_TRUE(isHostile(floors[0]));
        const auto firstCid = qvs::JsonField::number(&floors[0], "cid");
        std::size_t copies = 0;
        for (std::size_t i = 1; i < floors.size(); ++i)
            copies += qvs::JsonField::number(&floors[i], "cid") == firstCid && !isHostile(floors[i]);
        EXPECT_GT(copies, 100u);
        break;  // one is enough: each is megabytes
    }
    EXPECT_GT(longLists, 0u);
}

TEST_F(SampleHostileListsTest, TheAppKeepsItsBoundOnAListPageOfThousands) {
    client = qvs::test::clientOf(server->baseURL());
    const json posts = qvs::parseJson(get("/api/article/list/2"));
    ASSERT_TRUE(posts.contains("obj"));
    // A post with floors: its first page comes with thousands.
    std::optional<long> aid;
    for (const auto& post : posts["obj"]["listData"]) {
        const auto id = qvs::JsonField::number(&post, "aid");
        const json counts = post.value("articleNum", json::object());
        if (id && qvs::JsonField::number(&counts, "commentNum").value_or(0) > 0) aid = id;
    }
    ASSERT_TRUE(aid);
    // The sample server's page of thousands, handed to the app as it is once made.
    const std::string path = "/api/comment/" + std::to_string(*aid) + "/list/1";
    const std::string page = get(path);
    ASSERT_GT(page.size(), qvs::limits::kMaxReplyBytes / 2);
    const qvs::test::AppOnMadeReply app(path, page);
    // Shared with the callbacks, which a reply coming after a failed wait would still reach.
    struct Outcome {
        bool done = false;
        std::optional<std::size_t> kept;
    };
    auto outcome = std::make_shared<Outcome>();
    QVSDiscussBiz::shareInstance().requestDiscussComments(
        std::make_shared<json>(json{{"aid", *aid}, {"page", 1}}), 0,
        [outcome](long, const QVSDiscussBiz::FloorList& floors) {
            outcome->kept = floors.size();
            outcome->done = true;
        },
        [outcome](long, const QVSNetworkError*) { outcome->done = true; });
    ASSERT_TRUE(qvs::test::pumpUntilSet(outcome->done, qvs::test::kHangGuardSeconds));
    EXPECT_EQ(outcome->kept, qvs::limits::kMaxListItems);
}

TEST_F(SampleHostileListsTest, AmongTheHostileTextsIsATallCommentOfLineEnds) {
    bool found = false;
    for (const auto& text : SampleHostile::texts()) {
        if (text.text.find("<font size=48>") != 0) continue;
        found = true;
        EXPECT_GT(text.text.size(), std::size_t(19000));
        EXPECT_EQ(text.text.find_first_not_of('\n', 14), std::string::npos) << "nothing but line ends after the tag";
    }
    EXPECT_TRUE(found);
}

}  // namespace
