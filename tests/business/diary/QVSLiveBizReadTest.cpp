/*
 * Drives the reading calls of QVSLiveBiz against a loopback server and checks what reaches the
 * caller: callback order, code, toast, bean ids and the "hasNext" entry of the params. Most tests
 * are tables: each row scripts a reply or a cache file, runs one call through the fixture, then
 * compares the recorded state, which has to be emptied between rows. The later tests follow the
 * kept list file, which a first page from the server fills and the cache read hands back under
 * code 1 instead of 0. Saves and cache reads are waited for before the file or the ids are looked
 * at.
 */
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "basicframework/QVSDBFramework/QVSJsonListCache.h"
#include "basicframework/QVSDBFramework/QVSLiveService.h"
#include "basicframework/QVSDBFramework/QVSSandbox.h"
#include "business/diary/QVSLiveDetailBean.h"
#include "business/frame/QVSBasicBiz.h"
#include "business/diary/QVSLiveSerieHeadBean.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/InputLimits.h"
#include "tests/business/diary/LiveBizTestFixture.h"

using nlohmann::json;
using qvs::test::FixtureReply;
using qvs::test::listEnvelope;
using qvs::test::liveCards;

namespace {

// Adapts the list calls to one shape, (params, type), so a table can hold any of them. PagedCall
// fits the calls that share a signature and take a LiveListBlock.
class LiveBizReadTest : public qvs::test::LiveBizTest {
protected:
    using PagedCall = void (QVSLiveBiz::*)(QVSPagedParams, long, QVSLiveBiz::LiveListBlock, QVSFailBlock);

    // One paged list of cards, or the records of a series.
    std::function<void(QVSPagedParams, long)> cardList(PagedCall op) {
        // The blocks are made anew at each call and write into this fixture, so the returned
        // function must not outlive the test. The member pointer is captured by value.
        return [this, op](QVSPagedParams params, long type) { (liveBiz().*op)(params, type, keepLives(), fail()); };
    }
    // Series records arrive as another bean type through another block type, so this call cannot
    // go through PagedCall and gets its own wrapper with the same outer shape.
    std::function<void(QVSPagedParams, long)> seriesRecords() {
        return [this](QVSPagedParams params, long type) {
            liveBiz().getLivesSerie(params, type, keepRecords(), fail());
        };
    }

    // The diary list cache file as the service keeps it.
    static void writeCache(const std::string& text) {
        // A failed ASSERT here returns from this helper only; the calling test is marked failed
        // but runs on.
        ASSERT_TRUE(QVSLiveService::shareInstance().saveLiveInFile(text, 0));
    }
    // Tests delete and read back this path directly, so it has to name the same file that
    // saveLiveInFile writes.
    static std::string cacheFile() { return QVSSandbox::docPath() + "/live/live.json"; }
};

// A record has its "aid" at the top level, while a list card has it inside "article". Code that
// reads ids from both shapes must tell them apart.
json serieRecords(std::initializer_list<long> aids) {
    json records = json::array();
    for (long aid : aids) records.push_back({{"aid", aid}, {"beautify", {{"gid", 31}}}});
    return records;
}

}  // namespace

// An accepted reply must be handled alike for type 0 and type 1, so each row runs twice. The ids
// in the path come from the params: itemId 4 and page 1 give "/api/beautify/listitem/4/1".
TEST_F(LiveBizReadTest, PagedListsAskTheirPathStoreHasNextAndBuildBeansInOrder) {
    struct Case {
        const char* name;
        std::function<void(QVSPagedParams, long)> call;
        json params;
        const char* path;
        json listData;
        json hasNext;  // as the server sends it; null: left out
    };
    // The hasNext values differ on purpose: true, false, the number 1 and one left out. The 1 must
    // be stored as the number 1, since json does not compare it equal to true.
    const Case cases[] = {
        {"all diaries", cardList(&QVSLiveBiz::getLives), {{"page", 2}}, "/api/beautify/list/2", liveCards({21, 22}),
         true},
        {"by item", cardList(&QVSLiveBiz::getLive8Item), {{"itemId", 4}, {"page", 1}}, "/api/beautify/listitem/4/1",
         liveCards({23}), false},
        {"by main item", cardList(&QVSLiveBiz::getLive8TopItem), {{"itemId", 4}, {"page", 2}},
         "/api/beautify/listtopitem/4/2", liveCards({24, 25, 26}), 1},
        {"by doctor", cardList(&QVSLiveBiz::getLive8Doctor), {{"doctorId", 8}, {"page", 1}},
         "/api/beautify/listdoctor/8/1", liveCards({27}), true},
        {"by hospital", cardList(&QVSLiveBiz::getLive8Hospital), {{"hospitalId", 6}, {"page", 3}},
         "/api/beautify/listhospital/6/3", liveCards({28, 29}), nullptr},
        {"records of a series", seriesRecords(), {{"gid", 31}, {"page", 1}}, "/api/beautify/listone/31/1",
         serieRecords({41, 42}), true},
    };
    for (const auto& c : cases) {
        for (long type : {0L, 1L}) {
            SCOPED_TRACE(std::string(c.name) + " type " + std::to_string(type));
            server.on("GET", c.path, FixtureReply::json(listEnvelope(c.listData, c.hasNext).dump()));
            // The row's params are copied, so c.params stays as it was and can serve as the
            // expected value. The old "hasNext" shows whether the reply replaces it, or removes it
            // when the reply has none, as in the hospital row.
            auto params = paged(c.params);
            (*params)["hasNext"] = "from before";
            runLive([&] { c.call(params, type); });
            EXPECT_EQ(seen.events, events({"success"}));
            EXPECT_EQ(seen.code, 0);
            std::vector<long> expected;
            // Collects the ids in the order sent, from "article" for cards and from the top level
            // for series records. Cards 21 and 22 therefore have to come back as {21, 22}, not
            // merely as the same set.
            for (const auto& element : c.listData)
                expected.push_back(element.contains("article") ? element["article"]["aid"].get<long>()
                                                               : element["aid"].get<long>());
            EXPECT_EQ(ids, expected);
            json kept = c.params;
            if (!c.hasNext.is_null()) kept["hasNext"] = c.hasNext;  // as received; missing removes it
            EXPECT_EQ(*params, kept);
            // The newest request has the highest index, so this looks at the one just made.
            // "hasNext" was in the params when it was built, yet it must not go out as a query
            // item.
            const auto sent = server.request(server.requestCount() - 1);
            EXPECT_EQ(sent.path, c.path);
            EXPECT_FALSE(sent.hasQuery("hasNext"));
        }
    }
}

// Type decides only how a reply without json is taken: a failure for type 0, but for type 1 a
// success with no beans and "hasNext" removed. In the failing rows the earlier "hasNext" must
// survive, so the same page can be asked for again.
TEST_F(LiveBizReadTest, ListRepliesAreCheckedByPage) {
    struct Case {
        long type;
        ReplyCase seen;
        bool hasNextKept;  // the caller's earlier "hasNext" is still there
    };
    // Each inner row gives name, reply, expected events, code and toast. The code passed on is the
    // body's when a reply is refused (3) and the status for http 500, but 0 for the 208 reply
    // whose body says 9; that one still shows the body's message.
    const Case cases[] = {
        {0, {"first page without json", FixtureReply::text("<html>"), events({"failure", "toast"}), 0, "请求失败咯"},
         true},
        {1, {"further page without json ends the list", FixtureReply::text("<html>"), events({"success"}), 0, nullptr},
         false},
        {0, {"refused", FixtureReply::json(R"({"code":3,"message":"没有更多了"})"), events({"failure", "toast"}), 3,
             "没有更多了"},
         true},
        {1, {"refused further page", FixtureReply::json(R"({"code":3})"), events({"failure", "toast"}), 3,
             "请求失败咯"},
         true},
        {0, {"null obj with a message", FixtureReply::json(R"({"code":0,"obj":null,"message":"出错了"})"),
             events({"failure", "toast"}), 0, "出错了"},
         true},
        {1, {"null obj", FixtureReply::json(R"({"code":0,"obj":null})"), events({"failure", "toast"}), 0,
             "请求失败咯"},
         true},
        {0, {"http 500", FixtureReply::text("", 500), events({"failure", "toast"}), 500, "请求失败咯"}, true},
        {1, {"server error reply", FixtureReply::json(R"({"code":9,"message":"登录过期"})", 208),
             events({"failure", "toast"}), 0, "登录过期"},
         true},
    };
    // Two card lists and the series records stand for the paged calls, so the rules are checked
    // for both bean types.
    const std::function<void(QVSPagedParams, long)> lists[] = {cardList(&QVSLiveBiz::getLives),
                                                               cardList(&QVSLiveBiz::getLive8Hospital),
                                                               seriesRecords()};
    for (const auto& c : cases) {
        for (const auto& list : lists) {
            SCOPED_TRACE(c.seen.name);
            server.onRegex("GET", ".*", c.seen.reply);
            // One dictionary serves the three lists: the series call finds its "gid" and the
            // hospital call its "hospitalId".
            auto params = paged({{"page", 2}, {"gid", 31}, {"hospitalId", 6}, {"hasNext", true}});
            runLive([&] { list(params, c.type); });
            expectSeen(c.seen);
            EXPECT_EQ(params->contains("hasNext"), c.hasNextKept);
            // Holds for the successful row too, because a list that ended this way calls success
            // with an empty vector.
            EXPECT_TRUE(ids.empty());
        }
    }
}

// Here type also chooses where the beans are: type 0 reads "obj" itself as the list, type 1 reads
// "listData" inside it. Unlike the paged lists, a further page without json is a failure, while a
// first page with no "obj" is an empty success.
TEST_F(LiveBizReadTest, RelatedDiariesReadTheListByPageAndLeaveTheDictionaryAlone) {
    struct Case {
        long type;
        ReplyCase seen;
        std::vector<long> ids;
    };
    // The list sits directly under "obj". The same reply is used again for type 1, where it must
    // fail, just as the listData form must fail for type 0.
    const json firstPage = {{"code", 0}, {"obj", liveCards({51, 52})}};
    const Case cases[] = {
        {0, {"first page lists obj itself", FixtureReply::json(firstPage.dump()), events({"success"}), 0, nullptr},
         {51, 52}},
        {1, {"further page lists listData", FixtureReply::json(listEnvelope(liveCards({53})).dump()),
             events({"success"}), 0, nullptr},
         {53}},
        {0, {"first page without obj", FixtureReply::json(R"({"code":0})"), events({"success"}), 0, nullptr}, {}},
        {0, {"first page given an object", FixtureReply::json(listEnvelope(liveCards({53})).dump()),
             events({"failure", "toast"}), 0, "请求失败咯"},
         {}},
        {1, {"further page given a list", FixtureReply::json(firstPage.dump()), events({"failure", "toast"}), 0,
             "请求失败咯"},
         {}},
        {1, {"further page without json", FixtureReply::text("<html>"), events({"failure", "toast"}), 0,
             "请求失败咯"},
         {}},
        {0, {"refused", FixtureReply::json(R"({"code":6,"message":"日记不存在"})"), events({"failure", "toast"}), 6,
             "日记不存在"},
         {}},
        {1, {"null obj", FixtureReply::json(R"({"code":0,"obj":null})"), events({"failure", "toast"}), 0,
             "请求失败咯"},
         {}},
        {0, {"http 500", FixtureReply::text("", 500), events({"failure", "toast"}), 500, "请求失败咯"}, {}},
    };
    const json params = {{"gid", 12}, {"items", {3, 5}}, {"page", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seen.name);
        // The items {3, 5} are joined with a comma into one path segment after the gid, 12. The
        // page number has no place in the path.
        server.on("GET", "/api/beautify/related/12/3,5", c.seen.reply);
        json callers = params;
        runLive([&] { liveBiz().getLive8Related(callers, c.type, keepLives(), fail()); });
        expectSeen(c.seen);
        EXPECT_EQ(ids, c.ids);
        // The call is given a plain json and not the shared params, and must leave it unchanged,
        // "hasNext" included.
        EXPECT_EQ(callers, params);
    }
}

TEST_F(LiveBizReadTest, HeadOfASeriesAndRecordPageBecomeOneBean) {
    // The outer optional tells "success never came" from "success gave a bean", so a failure can
    // be checked as the absence of a bean. Both must be declared before the table, whose lambdas
    // hold them by reference.
    std::optional<std::shared_ptr<QVSLiveSerieHeadBean>> head;
    std::optional<std::shared_ptr<QVSLiveDetailBean>> detail;
    struct Case {
        ReplyCase seen;
        long id;  // the bean's gid (head) or aid (record); -1: no bean
    };
    // One single-bean call with its path, a way to read the id it delivered, and an "obj" it
    // accepts. The id reads -2 when a bean came without one; no row expects that, so defaults must
    // really set the id to 0.
    struct Read {
        const char* path;
        std::function<void()> call;
        std::function<long()> id;
        json obj;
    };
    const Read reads[] = {
        {"/api/beautify/listone/31/public",
         [&] { liveBiz().getLiveSerieHeader({{"gid", 31}}, keep(head), fail()); },
         [&] { return head ? (*head)->gid.value_or(-2) : -1; }, json{{"group", {{"gid", 31}}}, {"user", json::object()}}},
        {"/api/beautify/one/77", [&] { liveBiz().getLiveDetail({{"aid", 77}}, 1, keep(detail), fail()); },
         [&] { return detail ? (*detail)->aid.value_or(-2) : -1; },
         json{{"group", {{"gid", 31}}}, {"article", {{"aid", 77}}}, {"days", json::array()}}},
    };
    // The rows are built inside this loop because the accepted reply and its id depend on the
    // call: 77 from "article" for the record page, 31 from "group" for the head.
    for (const auto& read : reads) {
        const Case cases[] = {
            {{"accepted", FixtureReply::json(json{{"code", 0}, {"obj", read.obj}}.dump()), events({"success"}), 0,
              nullptr},
             read.obj.contains("article") ? 77 : 31},
            {{"empty obj gives defaults", FixtureReply::json(R"({"code":0,"obj":{}})"), events({"success"}), 0,
              nullptr},
             0},
            {{"no obj gives defaults", FixtureReply::json(R"({"code":0})"), events({"success"}), 0, nullptr}, 0},
            {{"refused", FixtureReply::json(R"({"code":5,"message":"日记已删除"})"), events({"failure", "toast"}), 5,
              "日记已删除"},
             -1},
            {{"null obj", FixtureReply::json(R"({"code":0,"obj":null})"), events({"failure", "toast"}), 0,
              "请求失败咯"},
             -1},
            {{"obj not a record", FixtureReply::json(R"({"code":0,"obj":[1]})"), events({"failure", "toast"}), 0,
              "请求失败咯"},
             -1},
            {{"no json", FixtureReply::text("<html>"), events({"failure", "toast"}), 0, "请求失败咯"}, -1},
            {{"http 500", FixtureReply::text("", 500), events({"failure", "toast"}), 500, "请求失败咯"}, -1},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(read.path) + ": " + c.seen.name);
            server.on("GET", read.path, c.seen.reply);
            // Without these resets a bean from the row before would remain: "refused" comes after
            // a row that gave id 0 and would read 0 instead of -1.
            head.reset();
            detail.reset();
            runLive(read.call);
            expectSeen(c.seen);
            EXPECT_EQ(read.id(), c.id);
        }
    }
}

// The cache read takes no fail block. An absent or unusable file is told as success with code 1
// and a null list, while a file whose own code is 2 or not a number brings no callback at all.
TEST_F(LiveBizReadTest, CachedListIsReadAtOnce) {
    struct Case {
        const char* name;
        std::optional<std::string> file;  // nothing: no file
        std::vector<std::string> events;  // synchronous: before the call returns
        bool nothing;                     // success(1, nothing)
        std::vector<long> ids;
        bool hasNextSet;
    };
    // An empty list is not the same as nothing: "kept list without code" hands over a list with no
    // beans and sets "hasNext", whereas the null results leave the params alone.
    const Case cases[] = {
        {"no file", std::nullopt, {"success"}, true, {}, false},
        {"kept list", listEnvelope(liveCards({61, 62}), false).dump(), {"success"}, false, {61, 62}, true},
        {"kept list without code", R"({"obj":{"listData":[]}})", {"success"}, false, {}, true},
        {"refused list", R"({"code":2,"obj":{"listData":[]}})", {}, false, {}, false},
        {"code not a number", R"({"code":"x","obj":{"listData":[]}})", {}, false, {}, false},
        {"corrupt file", R"({"code":0,"obj":{"listData":[{"group":)", {"success"}, true, {}, false},
        {"not utf-8", "\xff\xfe{", {"success"}, true, {}, false},
        {"not a reply", "[1,2]", {"success"}, true, {}, false},
        {"null obj", R"({"code":0,"obj":null})", {"success"}, true, {}, false},
        {"listData not a list", R"({"code":0,"obj":{"listData":"x"}})", {"success"}, true, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing a file that is not there is no error, so this also works for the first row. It
        // keeps one row's file from being read by the next.
        std::filesystem::remove(cacheFile());
        if (c.file) writeCache(*c.file);
        auto params = paged({{"page", 1}});
        // This call goes without runLive(), so what that would empty has to be emptied here.
        seen = Seen{};
        ids.clear();
        cachedNothing = false;
        liveBiz().getLiveCacheData(params, keepCached());
        QVSJsonListCache::finishReads();
        EXPECT_EQ(seen.events, c.events);
        // When no callback is expected, code and cachedNothing hold only their reset values and
        // would prove nothing.
        if (!c.events.empty()) {
            EXPECT_EQ(seen.code, 1);
            EXPECT_EQ(cachedNothing, c.nothing);
        }
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(params->contains("hasNext"), c.hasNextSet);
        if (c.hasNextSet) {
            EXPECT_EQ((*params)["hasNext"], true);
        }
        EXPECT_TRUE(seen.toasts.empty());
    }
}

// A page longer than the bound is cut, not refused, and the cut must keep the first items in
// order. Both sources of a page are held to the same bound.
TEST_F(LiveBizReadTest, AListPageKeepsAtMostTheBoundOfItemsFromTheServerOrTheKeptFile) {
    const long bound = static_cast<long>(qvs::limits::kMaxListItems);
    auto cards = [](long count) {
        json list = json::array();
        for (long aid = 1; aid <= count; ++aid) list.push_back(qvs::test::liveCard(aid));
        return list;
    };
    auto firstIds = [](long count) {
        std::vector<long> first;
        for (long aid = 1; aid <= count; ++aid) first.push_back(aid);
        return first;
    };
    struct Case {
        long sent;
        long kept;
    };
    // Exactly the bound must pass whole, one more must lose just the last card, and forty times
    // the bound must still end at the bound.
    for (const Case c : {Case{bound, bound}, Case{bound + 1, bound}, Case{40 * bound, bound}}) {
        SCOPED_TRACE(c.sent);
        const std::string reply = listEnvelope(cards(c.sent), true).dump();
        server.on("GET", "/api/beautify/list/2", FixtureReply::json(reply));
        auto params = paged({{"page", 2}});
        // Page 2 with type 1 is not a page that gets kept, so the file read below comes from
        // writeCache() and not from this reply.
        runLive([&] { liveBiz().getLives(params, 1, keepLives(), fail()); });
        EXPECT_EQ(ids, firstIds(c.kept)) << "from the server";
        EXPECT_TRUE(QVSBasicBiz::hasNextPage(*params)) << "the paging goes on";

        std::filesystem::remove(cacheFile());
        writeCache(reply);
        // The server run left the very ids expected below. Without this line the check would pass
        // even if the cache read never called back.
        ids.clear();
        liveBiz().getLiveCacheData(paged({{"page", 1}}), keepCached());
        QVSJsonListCache::finishReads();
        EXPECT_EQ(ids, firstIds(c.kept)) << "from the kept file";
    }
}

// Follows a whole start: the kept list is shown, page 1 from the server replaces it, and that page
// is what the next cache read finds. The code tells the two sources apart, 1 for the file and 0
// for the server.
TEST_F(LiveBizReadTest, CachedFirstPageComesFirstWithCodeOneThenTheServersWithCodeZero) {
    writeCache(listEnvelope(liveCards({61, 62}), true).dump());
    server.on("GET", "/api/beautify/list/1", FixtureReply::json(listEnvelope(liveCards({71, 72, 73}), false).dump()));
    auto params = paged({{"page", 1}});
    std::vector<std::pair<long, std::vector<long>>> shown;
    auto show = [&](long code, const std::vector<std::shared_ptr<QVSLiveBean>>& lives) {
        std::vector<long> aids;
        for (const auto& live : lives) aids.push_back(*live->aid);
        shown.emplace_back(code, aids);
    };

    // The diary tab: the kept list first, then page 1 from the server.
    liveBiz().getLiveCacheData(params, [&](long code, const std::vector<std::shared_ptr<QVSLiveBean>>* lives) {
        // A failed ASSERT in a lambda leaves the lambda only. It guards the dereference below, and
        // the missing entry then also fails the comparison of shown.
        ASSERT_NE(lives, nullptr);
        show(code, *lives);
    });
    // The cache read has to be finished before page 1 is asked for, so that its entry comes first
    // in shown and its "hasNext" can be checked before the reply overwrites it.
    QVSJsonListCache::finishReads();
    EXPECT_EQ((*params)["hasNext"], true);
    liveBiz().getLives(params, 0, show, fail());
    // The show block does not write to seen, so an event there can only come from fail(). Watching
    // for it ends the wait early instead of running until the time limit.
    ASSERT_TRUE(qvs::test::pumpUntil([&] { return shown.size() == 2 || !seen.events.empty(); }));
    using Shown = std::vector<std::pair<long, std::vector<long>>>;
    EXPECT_EQ(shown, (Shown{{1, {61, 62}}, {0, {71, 72, 73}}}));
    EXPECT_EQ((*params)["hasNext"], false);

    // The server's page 1 is what the next start shows first, once written.
    QVSJsonListCache::waitForSaves();
    // Only the second cache read may fill shown from here on. It gets new params, as a new start
    // would, and must bring 71, 72, 73 in place of 61, 62.
    shown.clear();
    liveBiz().getLiveCacheData(paged({{"page", 1}}), [&](long code, const auto* lives) {
        ASSERT_NE(lives, nullptr);
        show(code, *lives);
    });
    QVSJsonListCache::finishReads();
    EXPECT_EQ(shown, (Shown{{1, {71, 72, 73}}}));
}

// A page is kept only if it is page 1, asked for as type 0, from the unfiltered list, and
// accepted. Each row breaks one of these; the http 500 row even carries a good body, so the status
// alone must stop it.
TEST_F(LiveBizReadTest, OnlyAnAcceptedFirstPageOfAllDiariesIsKept) {
    struct Case {
        const char* name;
        std::function<void()> call;
        FixtureReply reply;
    };
    const Case cases[] = {
        {"further page", [&] { liveBiz().getLives(paged({{"page", 2}}), 1, keepLives(), fail()); },
         FixtureReply::json(listEnvelope(liveCards({81})).dump())},
        {"page 2 asked as a first page", [&] { liveBiz().getLives(paged({{"page", 2}}), 0, keepLives(), fail()); },
         FixtureReply::json(listEnvelope(liveCards({81})).dump())},
        {"filtered by main item",
         [&] { liveBiz().getLive8TopItem(paged({{"itemId", 4}, {"page", 1}}), 0, keepLives(), fail()); },
         FixtureReply::json(listEnvelope(liveCards({81})).dump())},
        {"refused", [&] { liveBiz().getLives(paged({{"page", 1}}), 0, keepLives(), fail()); },
         FixtureReply::json(R"({"code":3,"obj":{"listData":[]}})")},
        {"null obj", [&] { liveBiz().getLives(paged({{"page", 1}}), 0, keepLives(), fail()); },
         FixtureReply::json(R"({"code":0,"obj":null})")},
        {"http 500", [&] { liveBiz().getLives(paged({{"page", 1}}), 0, keepLives(), fail()); },
         FixtureReply::text(listEnvelope(liveCards({81})).dump(), 500)},
    };
    // The kept card is 61 while the replies carry 81 or no card, so a wrong save cannot go
    // unnoticed.
    const std::string kept = listEnvelope(liveCards({61})).dump();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeCache(kept);
        server.onRegex("GET", ".*", c.reply);
        runLive(c.call);
        // Saving goes on after the callback, so the file is read only once pending saves are done.
        // Otherwise a wrong save could land after the check and be missed.
        QVSJsonListCache::waitForSaves();
        EXPECT_EQ(qvs::readWholeFile(cacheFile()), kept);
    }
}

// A hostile first page (nested far too deep for the walk that keeps it, or junk after a NUL)
// fails as a malformed reply does, and the kept list stays.
TEST_F(LiveBizReadTest, HostileFirstPageFailsAndLeavesTheKeptList) {
    // The depth is put in as text: dump() writes the marker as "DEEP" with its quotes, 6
    // characters, and these are replaced by 100,000 opening and as many closing brackets. No json
    // value of that depth has to be built or dumped here.
    const int deep = 100'000;
    json card = liveCards({81})[0];
    card["deep"] = "DEEP";
    std::string nested = listEnvelope(json::array({card})).dump();
    nested.replace(nested.find("\"DEEP\""), 6, std::string(deep, '[') + std::string(deep, ']'));
    // Adding '\0' as a char keeps it inside the string, so "junk" is part of the body. Code that
    // stopped at the NUL would see a complete, valid list and wrongly accept it.
    const std::pair<const char*, std::string> cases[] = {
        {"nested 100,000 deep", nested},
        {"junk after a NUL", listEnvelope(liveCards({81})).dump() + '\0' + "junk"},
    };
    const std::string kept = listEnvelope(liveCards({61})).dump();
    for (const auto& [name, body] : cases) {
        SCOPED_TRACE(name);
        writeCache(kept);
        server.on("GET", "/api/beautify/list/1", FixtureReply::json(body));
        runLive([&] { liveBiz().getLives(paged({{"page", 1}}), 0, keepLives(), fail()); });
        EXPECT_EQ(seen.events, events({"failure", "toast"}));
        EXPECT_TRUE(ids.empty());
        QVSJsonListCache::waitForSaves();
        EXPECT_EQ(qvs::readWholeFile(cacheFile()), kept);
    }
    // The same kept in the file reads as no list.
    writeCache(nested);
    // Starts from false, so that true can only come from a callback that was given no list.
    cachedNothing = false;
    liveBiz().getLiveCacheData(paged({{"page", 1}}), keepCached());
    QVSJsonListCache::finishReads();
    EXPECT_TRUE(cachedNothing);
}
