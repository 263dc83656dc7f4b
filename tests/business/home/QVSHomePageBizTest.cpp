/*
 * Drives the home feed, the banner and their copies on disk through the shared QVSHomePageBiz,
 * against canned server replies and a sandbox reset before and after each test. Callbacks and
 * server-error notifications append to one list in `seen`, so the order of a failure and its toast
 * can be compared. A network test registers a reply, sends the request, pumps until success or
 * failure is recorded and then inspects `seen`. Before a further request `seen` has to be cleared,
 * or the wait ends at once on the old answer. Saves and cache reads are waited for before their
 * results are checked.
 */
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "basicframework/QVSDBFramework/QVSJsonListCache.h"
#include "basicframework/QVSDBFramework/QVSSandbox.h"
#include "basicframework/network/QVSNetworkError.h"
#include "business/community/QVSDiscussBean.h"
#include "business/home/QVSHomePageBiz.h"
#include "business/home/QVSMainPageBean.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Device.h"
#include "tests/support/ApiServerTest.h"

using nlohmann::json;
using qvs::test::FixtureReply;

namespace {

// One card of each type 1 to 4, in ascending order, so a list of types is enough to prove that
// order survived. The whole text also serves as the expected content of the feed file.
const char* kFeedReply = R"({"code":0,"obj":{"hasNext":true,"listData":[
    {"type":1,"id":11,"url":"http://pic/1.jpg","title":"术后第7天","article":{"aid":11,"title":"隆鼻一周"}},
    {"type":2,"id":12,"group":{"gid":3},"article":{"aid":12}},
    {"type":3,"link":"http://web/a","title":"活动"},
    {"type":4,"id":9,"group":{"title":"双眼皮"},"user":{"nickname":"小美"}}]}})";

class HomePageBizTest : public qvs::test::ApiServerTest {
protected:
    // What the home tab saw of one operation, in order.
    struct Seen {
        // Toasts share the list with the callbacks because the order between them is part of what
        // is tested.
        std::vector<std::string> events;  // "success", "failure", "toast"
        // No reply here uses -99, so a callback that never ran can't pass for code 0.
        long code = -99;
        bool hadError = false;
        // Stays empty until success runs, which tells "no answer" from "answered with zero cards".
        std::optional<QVSHomePageBiz::Cards> cards;
        std::vector<json> toasts;
    };

    void SetUp() override
    {
        ApiServerTest::SetUp();
        QVSSandbox::resetForTesting();
        // The observer captures `this`, so the token is kept for TearDown to remove it before the
        // fixture goes away.
        token_ = qvs::NotificationCenter::defaultCenter().addObserver(
            QVSServerErrorNotification, [this](const qvs::Notification& note) {
                seen.events.push_back("toast");
                seen.toasts.push_back(note.object);
            });
    }
    void TearDown() override
    {
        qvs::NotificationCenter::defaultCenter().removeObserver(token_);
        QVSSandbox::resetForTesting();
        ApiServerTest::TearDown();
    }

    QVSHomePageBiz& biz() { return QVSHomePageBiz::shareInstance(); }

    QVSHomePageBiz::CardsBlock success()
    {
        return [this](long code, const QVSHomePageBiz::Cards& cards) {
            seen.events.push_back("success");
            seen.code = code;
            seen.cards = cards;
        };
    }
    QVSFailBlock fail()
    {
        return [this](long code, const QVSNetworkError* error) {
            seen.events.push_back("failure");
            seen.code = code;
            seen.hadError = error != nullptr;
        };
    }
    bool answered()
    {
        // Toasts don't end the wait. A test that expects "failure" then "toast" therefore relies
        // on the toast being recorded by the time the pump returns.
        return qvs::test::pumpUntil([this] {
            return std::count(seen.events.begin(), seen.events.end(), "success") +
                       std::count(seen.events.begin(), seen.events.end(), "failure") >
                   0;
        });
    }

    // Asks for page `page` of the feed and waits for its answer.
    QVSPagedParams requestPage(long page, json extra = json::object())
    {
        // The request and the test share this one dictionary, which is how a `hasNext` written
        // during the request becomes visible to the caller.
        auto params = std::make_shared<json>(std::move(extra));
        (*params)["page"] = page;
        biz().requestHomePage(params, success(), fail());
        EXPECT_TRUE(answered());
        return params;
    }

    static std::string homeFolder() { return QVSSandbox::docPath() + "/homepage"; }

    Seen seen;

private:
    qvs::NotificationCenter::Token token_{};
};

std::vector<long> typesOf(const QVSHomePageBiz::Cards& cards)
{
    // Every card must be non-null, as each pointer is followed without a check.
    std::vector<long> types;
    for (const auto& card : cards)
        types.push_back(card->type);
    return types;
}

}  // namespace

TEST_F(HomePageBizTest, FeedPageGoesToItsPathAndAnswersCardsInOrder)
{
    server.on("GET", "/api/index/2", FixtureReply::json(kFeedReply));
    // The extra key "other" is there to show that nothing from the dictionary leaks into the query
    // string.
    auto params = requestPage(2, {{"other", "x"}});

    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.request(0).path, "/api/index/2");
    EXPECT_EQ(server.request(0).rawQuery, "") << "the page goes in the path only";
    EXPECT_EQ(seen.events, std::vector<std::string>{"success"});
    EXPECT_EQ(seen.code, 0);
    // Has to stop the test when it fails: the lines below dereference the optional.
    ASSERT_TRUE(seen.cards);
    EXPECT_EQ(typesOf(*seen.cards), (std::vector<long>{1, 2, 3, 4}));
    EXPECT_EQ((*seen.cards)[0]->aid, 11);
    ASSERT_TRUE((*seen.cards)[0]->disscussInfo);
    EXPECT_EQ((*seen.cards)[0]->disscussInfo->title, "隆鼻一周");
    EXPECT_EQ((*params)["hasNext"], json(true));
    // Without this wait a save still under way could create the file just after the check for its
    // absence.
    QVSJsonListCache::waitForSaves();
    EXPECT_TRUE(biz().getHomePageDataInFile(QVSHomePageBiz::kFeedFile).is_null()) << "only page 1 is kept";
}

TEST_F(HomePageBizTest, HasNextIsWrittenBackAsReceived)
{
    struct Case {
        const char* obj;
        std::optional<json> hasNext;  // nothing: the key is removed
        std::size_t cards;
    };
    // `hasNext` keeps its JSON type: a received 1 comes back as the number 1, not as true. A
    // missing or null `listData` still counts as success, with zero cards.
    const Case cases[] = {
        {R"({"listData":[],"hasNext":false})", json(false), 0},
        {R"({"listData":[{"type":3}],"hasNext":1})", json(1), 1},
        {R"({"listData":[{"type":3}]})", std::nullopt, 1},
        {R"({"hasNext":true})", json(true), 0},
        {R"({"listData":null,"hasNext":false})", json(false), 0},
    };
    for (const auto& c : cases) {
        seen = {};
        server.on("GET", "/api/index/3", FixtureReply::json(std::string(R"({"code":0,"obj":)") + c.obj + "}"));
        // The "stale" value makes both outcomes visible: it must be replaced by the received
        // value, or be gone when the reply has none.
        auto params = requestPage(3, {{"hasNext", "stale"}});
        EXPECT_EQ(seen.events, std::vector<std::string>{"success"}) << c.obj;
        ASSERT_TRUE(seen.cards) << c.obj;
        EXPECT_EQ(seen.cards->size(), c.cards) << c.obj;
        if (c.hasNext)
            EXPECT_EQ(params->value("hasNext", json()), *c.hasNext) << c.obj;
        else
            EXPECT_FALSE(params->contains("hasNext")) << c.obj;
    }
}

TEST_F(HomePageBizTest, RefusedRepliesAndFailuresCallFailureThenToast)
{
    struct Case {
        FixtureReply reply;
        long code;
        bool hadError;
        json toast;
    };
    // A failure can carry code 0: that happens when the envelope says 0 but `obj` is null or an
    // array, when `listData` is an object, or when the body is no JSON. Only the HTTP 500 hands
    // over an error object, with the status as its code. The reply's message becomes the toast
    // where there is one, otherwise the default text does.
    const Case cases[] = {
        {FixtureReply::json(R"({"code":3,"message":"服务器维护中","obj":{"listData":[]}})"), 3, false, "服务器维护中"},
        {FixtureReply::json(R"({"code":0,"message":"没有数据","obj":null})"), 0, false, "没有数据"},
        {FixtureReply::json(R"({"code":0,"obj":[1,2]})"), 0, false, QVSDefaultErrorMessage},
        {FixtureReply::json(R"({"code":0,"obj":{"listData":{"type":1}}})"), 0, false, QVSDefaultErrorMessage},
        {FixtureReply::text("<html>busy</html>"), 0, false, QVSDefaultErrorMessage},
        {FixtureReply::withStatus(500), 500, true, QVSDefaultErrorMessage},
    };
    for (const auto& c : cases) {
        // Also empties the toasts, so each case is compared with exactly one.
        seen = {};
        server.on("GET", "/api/index/1", c.reply);
        auto params = requestPage(1, {{"hasNext", true}});
        EXPECT_EQ(seen.events, (std::vector<std::string>{"failure", "toast"})) << c.reply.body;
        EXPECT_EQ(seen.code, c.code) << c.reply.body;
        EXPECT_EQ(seen.hadError, c.hadError) << c.reply.body;
        EXPECT_EQ(seen.toasts, std::vector<json>{c.toast}) << c.reply.body;
        EXPECT_EQ((*params)["hasNext"], json(true)) << "a refused page leaves the dictionary alone";
        // Page 1 is the page that gets stored on success, so the missing file below shows that the
        // refusal prevented the save, not the page number.
        QVSJsonListCache::waitForSaves();
        EXPECT_TRUE(biz().getHomePageDataInFile(QVSHomePageBiz::kFeedFile).is_null()) << c.reply.body;
    }
}

TEST_F(HomePageBizTest, BannerAnswersCardsAndWritesNothingBack)
{
    server.on("GET", "/api/index/ad", FixtureReply::json(R"({"code":0,"obj":{"hasNext":true,
        "listData":[{"type":3,"url":"http://pic/ad1.jpg","link":"http://web/ad"},{"type":1,"id":4}]}})"));
    // The reply below the banner path contains `hasNext`, yet this dictionary has to come out with
    // `page` alone, unlike with the feed.
    auto params = json{{"page", 1}};
    biz().requestAdv(params, success(), fail());
    ASSERT_TRUE(answered());

    EXPECT_EQ(server.request(0).path, "/api/index/ad");
    EXPECT_EQ(server.request(0).rawQuery, "");
    ASSERT_TRUE(seen.cards);
    EXPECT_EQ(typesOf(*seen.cards), (std::vector<long>{3, 1}));
    EXPECT_EQ((*seen.cards)[0]->link, "http://web/ad");
    EXPECT_EQ((*seen.cards)[0]->url, "http://pic/ad1.jpg");
    EXPECT_EQ(params, (json{{"page", 1}}));

    seen = {};
    server.on("GET", "/api/index/ad", FixtureReply::json(R"({"code":7,"message":"下线了"})"));
    // A banner request needs no dictionary: null is accepted, and the refusal is reported as for
    // the feed.
    biz().requestAdv(nullptr, success(), fail());
    ASSERT_TRUE(answered());
    EXPECT_EQ(seen.events, (std::vector<std::string>{"failure", "toast"}));
    EXPECT_EQ(seen.code, 7);
}

TEST_F(HomePageBizTest, FirstPageAndBannerAreKeptAndReadBackBeforeTheServer)
{
    server.on("GET", "/api/index/1", FixtureReply::json(kFeedReply));
    server.on("GET", "/api/index/ad", FixtureReply::json(R"({"code":0,"obj":{"listData":[{"type":3,"title":"广告"}]}})"));
    requestPage(1);
    // Drops the feed's success, so that the next wait is really for the banner.
    seen = {};
    biz().requestAdv(nullptr, success(), fail());
    ASSERT_TRUE(answered());

    QVSJsonListCache::waitForSaves();  // written off the main thread
    // The file holds the full reply with its `code` and `obj`, not just the cards. Comparing
    // parsed JSON leaves formatting out of it.
    EXPECT_EQ(biz().getHomePageDataInFile(QVSHomePageBiz::kFeedFile), json::parse(kFeedReply));
    EXPECT_TRUE(std::filesystem::exists(homeFolder() + "/homepage.json"));
    EXPECT_TRUE(std::filesystem::exists(homeFolder() + "/homeadv.json"));
    EXPECT_TRUE(qvs::Device::isExcludedFromBackup(homeFolder()));

    struct Read {
        // Starts at -1 because a cache read answers with 1, where a server success answers with 0.
        long code = -1;
        std::optional<QVSHomePageBiz::Cards> cards;
        int calls = 0;
    };
    // The callback writes into the local `r` by reference, so finishReads() must run before the
    // return; a later callback would write to a dead object. Counting the calls catches a second
    // answer.
    auto read = [&](long type) {
        Read r;
        biz().requestHomePageCache({{"type", type}}, [&r](long code, const std::optional<QVSHomePageBiz::Cards>& cards) {
            ++r.calls;
            r.code = code;
            r.cards = cards;
        });
        QVSJsonListCache::finishReads();
        return r;
    };
    Read feed = read(QVSHomePageBiz::kFeedFile);
    EXPECT_EQ(feed.calls, 1);
    EXPECT_EQ(feed.code, 1);
    ASSERT_TRUE(feed.cards);
    EXPECT_EQ(typesOf(*feed.cards), (std::vector<long>{1, 2, 3, 4}));
    Read banner = read(QVSHomePageBiz::kAdvFile);
    ASSERT_TRUE(banner.cards);
    ASSERT_EQ(banner.cards->size(), 1u);
    EXPECT_EQ((*banner.cards)[0]->title, "广告");
}

TEST_F(HomePageBizTest, CacheReadsOfMissingOddOrRefusedFiles)
{
    struct Case {
        std::optional<std::string> file;  // nothing: no file at all
        int calls;                        // 0: nothing is called
        std::optional<std::size_t> cards;  // nothing: success(1, nothing)
    };
    // A file without `code` is read like one with code 0, while code 2 leads to no call at all.
    // Valid envelopes with a missing or odd list give an empty list; a truncated text, a bare
    // array or an empty file gives no list. An empty card `{}` still counts, hence 2 in the second
    // case.
    const Case cases[] = {
        {std::nullopt, 1, std::nullopt},
        {"{\"code\":0,\"obj\":{\"listData\":[{\"type\":1},{}]}}", 1, 2},
        {"{\"obj\":{\"listData\":[{\"type\":3}]}}", 1, 1},
        {"{\"code\":0}", 1, 0},
        {"{\"code\":0,\"obj\":{\"listData\":\"x\"}}", 1, 0},
        {"{\"code\":2,\"obj\":{\"listData\":[{\"type\":3}]}}", 0, std::nullopt},
        {"{\"code\":0,\"obj\":{\"listData\":[{\"ty", 1, std::nullopt},
        {"[1,2]", 1, std::nullopt},
        {"", 1, std::nullopt},
    };
    for (const auto& c : cases) {
        // Removing the folder keeps one case's file from being read by the next; it is made again
        // only for cases that have a file.
        std::filesystem::remove_all(homeFolder());
        if (c.file) {
            std::filesystem::create_directories(homeFolder());
            ASSERT_TRUE(qvs::writeFileAtomically(homeFolder() + "/homepage.json", *c.file));
        }
        int calls = 0;
        std::optional<QVSHomePageBiz::Cards> cards;
        long code = -1;
        biz().requestHomePageCache({{"type", 0}}, [&](long got, const std::optional<QVSHomePageBiz::Cards>& list) {
            ++calls;
            code = got;
            cards = list;
        });
        QVSJsonListCache::finishReads();
        std::string label = c.file.value_or("(no file)");
        EXPECT_EQ(calls, c.calls) << label;
        // With no call, `code` is still -1 and `cards` empty, so there is nothing further to
        // compare.
        if (!c.calls)
            continue;
        EXPECT_EQ(code, 1) << label;
        EXPECT_EQ(cards.has_value(), c.cards.has_value()) << label;
        if (cards && c.cards) {
            EXPECT_EQ(cards->size(), *c.cards) << label;
        }
    }
    // Unreadable or refused files stay silent: no case above may raise a toast.
    EXPECT_TRUE(seen.toasts.empty());
}

TEST_F(HomePageBizTest, OnlyTheTwoFileTypesAreWrittenAndRead)
{
    // Types 0 and 1 are the only ones accepted; 2 and -1 lie just outside on either side. The
    // reads below follow without a wait, so a direct save has to be readable once it returns.
    EXPECT_TRUE(biz().saveHomeInFile(R"({"code":0,"obj":{"listData":[]},"message":"首页"})", 0));
    EXPECT_TRUE(biz().saveHomeInFile(R"({"code":0})", 1));
    EXPECT_FALSE(biz().saveHomeInFile(R"({"code":0})", 2));
    EXPECT_FALSE(biz().saveHomeInFile(R"({"code":0})", -1));
    EXPECT_EQ(biz().getHomePageDataInFile(0)["message"], "首页");
    EXPECT_EQ(biz().getHomePageDataInFile(1), (json{{"code", 0}}));
    EXPECT_TRUE(biz().getHomePageDataInFile(2).is_null());
    // With a 64-bit long this is 4294967296, whose low 32 bits are zero. Narrowing it to a 32-bit
    // int before the range check would read the feed file.
    EXPECT_TRUE(biz().getHomePageDataInFile(1L << 32).is_null()) << "no wrap-around to type 0";
}
