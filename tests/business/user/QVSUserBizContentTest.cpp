/*
 * Drives the user service's content calls (lists, profiles, reports, likes, version and unread
 * checks) against a scripted HTTP server and checks both ends: the path, query or body sent, and
 * the callbacks, codes and toasts that result. Usually a test scripts a reply with server.on,
 * makes the call inside run, and then compares what the callbacks logged in seen. The second
 * argument of run is false where neither block is expected to report. The tables of cases show
 * that services treat the same reply differently, above all a body that is not JSON. The like
 * tests at the end depend on the order of their calls, because undelivered likes stay in the
 * service between calls.
 */
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "business/community/QVSDiscussBean.h"
#include "business/diary/QVSLiveBean.h"
#include "business/user/QVSAppUpdateBean.h"
#include "business/user/QVSMyMessageBean.h"
#include "business/user/QVSMyReplyBean.h"
#include "business/user/QVSPersonInfoBean.h"
#include "tests/business/user/UserBizTestFixture.h"

using nlohmann::json;
using qvs::test::FixtureReply;
using qvs::test::ReplyLatch;

namespace {

// Adapters that let list calls with different bean types share one table, plus helpers for the
// like batches. The adapters log into the fixture's seen, so what they return must not outlive the
// test object.
class UserBizContentTest : public qvs::test::UserBizTest {
protected:
    // One list call; the ids of the beans it gave land in `ids`.
    using ListCall = std::function<void(QVSUserBiz&, QVSPagedParams, long type, std::vector<long>& ids, QVSFailBlock)>;

    // Builds a success block that logs the event and code and appends the id of each bean in reply
    // order. Bean has to be named at the call, since a lambda passed as id gives the compiler
    // nothing to deduce it from. Both seen and ids are held by reference and must live until the
    // answer is in.
    template <class Bean>
    static std::function<void(long, const std::vector<std::shared_ptr<Bean>>&)> collect(
        Seen& seen, std::vector<long>& ids, std::function<long(const Bean&)> id) {
        // id is captured by copy because the parameter is gone by the time the reply arrives.
        return [&seen, &ids, id](long code, const std::vector<std::shared_ptr<Bean>>& beans) {
            seen.events.push_back("success");
            seen.code = code;
            for (const auto& bean : beans) ids.push_back(id(*bean));
        };
    }

    // Turns a pointer to a diary list method into a ListCall. A bean without an aid gives -1, so a
    // parsing failure shows as a wrong id in the comparison and not as a missing entry.
    ListCall lives(void (QVSUserBiz::*op)(QVSPagedParams, long, QVSUserBiz::LiveListBlock, QVSFailBlock)) {
        return [this, op](QVSUserBiz& b, QVSPagedParams p, long type, std::vector<long>& ids, QVSFailBlock f) {
            (b.*op)(p, type, collect<QVSLiveBean>(seen, ids, [](const QVSLiveBean& l) { return l.aid.value_or(-1); }),
                    f);
        };
    }
    // The same adapter for lists of posts; it is separate because the success block takes another
    // bean type.
    ListCall discusses(void (QVSUserBiz::*op)(QVSPagedParams, long, QVSUserBiz::DiscussListBlock, QVSFailBlock)) {
        return [this, op](QVSUserBiz& b, QVSPagedParams p, long type, std::vector<long>& ids, QVSFailBlock f) {
            (b.*op)(p, type,
                    collect<QVSDiscussBean>(seen, ids, [](const QVSDiscussBean& d) { return d.aid.value_or(-1); }), f);
        };
    }

    // Sends the batch of record likes {id: state} and waits for its answer.
    void sendLiveLikes(const json& like) {
        // Ids are string keys: {"17", 1} asks to like 17 and {"17", 0} to unlike it. By the time
        // run has its answer the request is recorded, so lastLikesBody can be read straight after.
        run([&] {
            biz().requestLikeLive(
                {{"like", like}},
                [this](long code, const json*) {
                    seen.events.push_back("success");
                    seen.code = code;
                },
                fail());
        });
    }
    // Reads the latest request whatever its path, so call it directly after the like call in
    // question. At least one request must have been recorded, or the index would wrap below zero.
    json lastLikesBody() { return json::parse(server.request(server.requestCount() - 1).body); }
};

// The two like counts differ on purpose, so a test can tell which one a bean took: the series has
// 40, the record the last digit of its aid. Thus 23 gives 3 and 20 gives 0.
json liveElement(long aid) {
    return {{"group", {{"gid", aid + 100}, {"groupNum", {{"dingNum", 40}}}}},
            {"article", {{"aid", aid}, {"articleNum", {{"dingNum", aid % 10}}}}}};
}

// A null hasNext leaves the key out of the reply altogether, which is not the same as sending
// false.
json listReply(const json& elements, const json& hasNext) {
    json obj = {{"listData", elements}};
    if (!hasNext.is_null()) obj["hasNext"] = hasNext;
    return {{"code", 0}, {"obj", obj}};
}

}  // namespace

// Runs each list twice with one dictionary: a first page that reports more to come, then an empty
// further page. The second round shows what the first left in the dictionary and how it travels in
// the request.
TEST_F(UserBizContentTest, PagedListsAskTheirPathAndBuildTheirBeans) {
    const json posts = json::array({{{"aid", 31}}, {{"aid", 32}}});
    const json diaries = json::array({liveElement(21), liveElement(22)});
    // The reply's id sits inside "comment", and the two elements have different types, so the cid
    // has to be found for both 1 and 3.
    const json replies =
        json::array({{{"type", 1}, {"comment", {{"cid", 51}}}}, {{"type", 3}, {"comment", {{"cid", 52}}}}});
    const json messages = json::array({{{"msgId", 61}, {"msgType", 1}}, {{"msgId", 62}, {"msgType", 5}}});
    // Written out here because only one list gives this bean type, as with the messages below.
    auto replyCall = [this](QVSUserBiz& b, QVSPagedParams p, long type, std::vector<long>& ids, QVSFailBlock f) {
        b.requestMyComment(
            p, type, collect<QVSMyReplyBean>(seen, ids, [](const QVSMyReplyBean& r) { return r.cid.value_or(-1); }), f);
    };
    auto messageCall = [this](QVSUserBiz& b, QVSPagedParams p, long type, std::vector<long>& ids, QVSFailBlock f) {
        b.requestMyMessage(
            p, type,
            collect<QVSMyMessageBean>(seen, ids, [](const QVSMyMessageBean& m) { return m.msgid.value_or(-1); }), f);
    };
    // One list call with what it should ask for and give back; ids are compared in order.
    struct Case {
        const char* name;
        ListCall call;
        const char* path;  // for page 2 of user 12345
        bool query;        // the dictionary goes out as the query
        json elements;
        std::vector<long> ids;
    };
    // The user id is part of the path only for the two lists of a given user; the "my" paths carry
    // just the page. Mind that requestMyLike fetches one's own diaries, while the liked ones come
    // from requestUserLikeLive.
    const Case cases[] = {
        {"user's diaries", lives(&QVSUserBiz::requestUserLive), "/api/beautify/list/12345/2", true, diaries, {21, 22}},
        {"own diaries", lives(&QVSUserBiz::requestMyLike), "/api/my/beautify/2", true, diaries, {21, 22}},
        {"liked records", lives(&QVSUserBiz::requestUserLikeLive), "/api/my/likebeautify/2", false, diaries, {21, 22}},
        {"user's posts", discusses(&QVSUserBiz::requestUserDiscuss), "/api/article/12345/2", true, posts, {31, 32}},
        {"liked posts",
         discusses(&QVSUserBiz::requestUserLikeDiscuss),
         "/api/my/likearticle/2",
         false,
         posts,
         {31, 32}},
        {"own replies", replyCall, "/api/my/comment/2", false, replies, {51, 52}},
        {"own messages", messageCall, "/api/my/message/2", false, messages, {61, 62}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Shared, because the service writes hasNext back into the dictionary that the caller
        // still holds. A new one per case keeps one list's paging state out of the next.
        auto params = std::make_shared<json>(json{{"page", 1}, {"userid", 12345}});
        std::vector<long> ids;
        // First page: "hasNext" lands in the screen's dictionary.
        server.onRegex("GET", ".*", FixtureReply::json(listReply(c.elements, true).dump()));
        run([&] { c.call(biz(), params, 0, ids, fail()); });
        EXPECT_EQ(seen.events, events({"success"}));
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ((*params)["hasNext"], true);

        // Further page: the dictionary, "hasNext" included, is the query where the path takes one.
        (*params)["page"] = 2;
        ids.clear();
        // Forgets the first round's request, so that request(0) is the further page.
        server.clearRequests();
        // Without hasNext in the reply, the old true has to leave the dictionary; otherwise the
        // screen would go on believing there is more to load.
        server.onRegex("GET", ".*", FixtureReply::json(listReply(json::array(), nullptr).dump()));
        run([&] { c.call(biz(), params, 1, ids, fail()); });
        EXPECT_EQ(seen.events, events({"success"}));
        EXPECT_TRUE(ids.empty());
        EXPECT_FALSE(params->contains("hasNext"));
        auto sent = server.request(0);
        EXPECT_EQ(sent.path, c.path);
        // The JSON true goes out as "1". Lists that take no query give an empty string here and
        // have no page parameter either.
        EXPECT_EQ(sent.query("hasNext"), c.query ? "1" : "");
        EXPECT_EQ(sent.hasQuery("page"), c.query);
    }
}

// Puts bad replies through the message list, with type 0 as the first page and 1 as a further one.
// A refusal fails on both, but a body that is not JSON fails only on the first page and counts as
// an empty success on a further one.
TEST_F(UserBizContentTest, ListRepliesFailOrEndAsTheFrameSays) {
    // Each case gives the type, then name, reply, expected events, code and toast text. The
    // server's message is the toast when there is one, otherwise the stock text. The code may be 0
    // on a failure: with a null obj the envelope says 0 and the call still fails, so the code
    // alone does not tell success.
    const std::pair<long, ReplyCase> cases[] = {
        {0,
         {"refused first page", FixtureReply::json(R"({"code":3,"message":"没有权限"})"), events({"failure", "toast"}),
          3, "没有权限"}},
        {1,
         {"refused further page", FixtureReply::json(R"({"code":3})"), events({"failure", "toast"}), 3, "请求失败咯"}},
        {0, {"first page not json", FixtureReply::text("<html>"), events({"failure", "toast"}), 0, "请求失败咯"}},
        {1, {"further page not json", FixtureReply::text("<html>"), events({"success"}), 0, nullptr}},
        {0,
         {"null obj", FixtureReply::json(R"({"code":0,"obj":null})"), events({"failure", "toast"}), 0, "请求失败咯"}},
        {1, {"http 502", FixtureReply::text("", 502), events({"failure", "toast"}), 502, "请求失败咯"}},
    };
    for (const auto& [type, c] : cases) {
        SCOPED_TRACE(c.name);
        // The path ends in 1 for both types, since it follows the dictionary's page and not the
        // type argument.
        server.on("GET", "/api/my/message/1", c.reply);
        auto params = std::make_shared<json>(json{{"page", 1}, {"hasNext", true}});
        std::vector<long> ids;
        // A structured binding cannot be captured by a plain [&] in C++17, so type is copied into
        // a capture of its own. The operation captures further down have the same reason.
        run([&, type = type] {
            biz().requestMyMessage(
                params, type, collect<QVSMyMessageBean>(seen, ids, [](const QVSMyMessageBean&) { return 0L; }), fail());
        });
        expectSeen(c);
    }
}

// A liked record shows its own like count, raised to at least 1 because its presence in this list
// means it is liked. Both the first and a further page must apply this.
TEST_F(UserBizContentTest, LikedRecordsShowTheRecordsOwnLikeCount) {
    QVSMyLikeHandler::defaultHandler().like(20, 1);  // liked, though the server counts none yet
    for (long type : {0L, 1L}) {
        SCOPED_TRACE(type);
        // Record 23 counts 3 and record 20 counts 0, each in a series with 40, so the expected 3
        // and 1 can come neither from the series nor, for 20, from the bare server count.
        server.on("GET", "/api/my/likebeautify/1",
                  FixtureReply::json(listReply({liveElement(23), liveElement(20)}, false).dump()));
        std::vector<std::shared_ptr<QVSLiveBean>> lives;
        run([&] {
            biz().requestUserLikeLive(
                std::make_shared<json>(json{{"page", 1}}), type,
                [&](long, const std::vector<std::shared_ptr<QVSLiveBean>>& l) {
                    seen.events.push_back("success");
                    lives = l;
                },
                fail());
        });
        // Fatal, because the lines below index into the list.
        ASSERT_EQ(lives.size(), 2u);
        EXPECT_EQ(lives[0]->like, 3);  // the record's 3, not the series' 40
        EXPECT_EQ(lives[1]->like, 1);  // liked: never fewer than 1
    }
    // Other diary lists keep the series' count.
    server.on("GET", "/api/my/beautify/1", FixtureReply::json(listReply(json::array({liveElement(23)}), false).dump()));
    std::vector<std::shared_ptr<QVSLiveBean>> lives;
    run([&] {
        biz().requestMyLike(
            std::make_shared<json>(json{{"page", 1}}), 0,
            [&](long, const std::vector<std::shared_ptr<QVSLiveBean>>& l) {
                seen.events.push_back("success");
                lives = l;
            },
            fail());
    });
    ASSERT_EQ(lives.size(), 1u);
    EXPECT_EQ(lives[0]->like, 40);
}

// Reading a person's record needs an object in obj: null, missing or a plain string fails with the
// stock toast. A body that is not JSON fails too, but without a toast, unlike on a first list
// page.
TEST_F(UserBizContentTest, PersonRecordReplies) {
    const ReplyCase cases[] = {
        {"accepted", FixtureReply::json(R"({"code":0,"obj":{"userid":12345,"type":1,"user":{"nickname":"a"}}})"),
         events({"success"}), 0, nullptr},
        {"not json", FixtureReply::text("<html>"), events({"failure"}), 0, nullptr},
        {"refused", FixtureReply::json(R"({"code":4,"message":"用户不存在"})"), events({"failure", "toast"}), 4,
         "用户不存在"},
        {"null obj", FixtureReply::json(R"({"code":0,"obj":null})"), events({"failure", "toast"}), 0, "请求失败咯"},
        {"no obj", FixtureReply::json(R"({"code":0})"), events({"failure", "toast"}), 0, "请求失败咯"},
        {"obj not a record", FixtureReply::json(R"({"code":0,"obj":"x"})"), events({"failure", "toast"}), 0,
         "请求失败咯"},
        {"http 500", FixtureReply::text("", 500), events({"failure", "toast"}), 500, "请求失败咯"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.on("GET", "/api/home/12345", c.reply);
        // The optional tells "success never came" from "success came with a null pointer"; the
        // second is caught by the assertion below.
        std::optional<std::shared_ptr<QVSPersonInfoBean>> person;
        run([&] { biz().requestUserInfo({{"userid", 12345}}, keep(person), fail()); });
        expectSeen(c);
        if (person) {
            ASSERT_TRUE(*person);
            EXPECT_EQ((*person)->userid, 12345);
        }
    }
}

// The three profile updates and the doctor's application get the same replies but disagree on one:
// a null obj fails an update and is accepted for the application. Text that is not JSON counts as
// success for the four of them, while valid JSON that is no envelope, such as [0], fails.
TEST_F(UserBizContentTest, ProfileUpdatesAndDoctorJoin) {
    using Operation = void (QVSUserBiz::*)(const json&, QVSUserBiz::DoneBlock, QVSFailBlock);
    // Holds two sets of expectations per reply, so that the loop can choose by path.
    struct Reply {
        const char* name;
        FixtureReply reply;
        std::vector<std::string> updateEvents;  // the three profile updates
        long updateCode;
        std::vector<std::string> joinEvents;  // the doctor's application
        long joinCode;
    };
    const Reply replies[] = {
        {"accepted", FixtureReply::json(R"({"code":0,"obj":{}})"), events({"success"}), 0, events({"success"}), 0},
        {"not json", FixtureReply::text("ok"), events({"success"}), 0, events({"success"}), 0},
        {"null obj", FixtureReply::json(R"({"code":0,"obj":null})"), events({"failure", "toast"}), 0,
         events({"success"}), 0},
        {"refused", FixtureReply::json(R"({"code":8,"message":"简介太长"})"), events({"failure", "toast"}), 8,
         events({"failure", "toast"}), 8},
        {"not an envelope", FixtureReply::json("[0]"), events({"failure", "toast"}), 0, events({"failure", "toast"}),
         0},
        {"http 503", FixtureReply::text("", 503), events({"failure", "toast"}), 503, events({"failure", "toast"}), 503},
    };
    const std::pair<const char*, Operation> operations[] = {
        {"/api/my/personinfo/update", &QVSUserBiz::requestPersonInfoUpdate},
        {"/api/my/doctorinfo/update", &QVSUserBiz::requestDoctorInfoUpdate},
        {"/api/my/hospitalinfo/update", &QVSUserBiz::requestHospitalInfoUpdate},
        {"/api/doctor/applyjoin", &QVSUserBiz::requestDoctorJoin},
    };
    const json record = {{"name", "李医生"}, {"hospitalId", 0}};
    for (const auto& [path, operation] : operations) {
        // Compared as a std::string, since comparing the char pointers would compare addresses.
        bool join = std::string(path) == "/api/doctor/applyjoin";
        for (const auto& r : replies) {
            SCOPED_TRACE(std::string(path) + " " + r.name);
            server.on("POST", path, r.reply);
            server.clearRequests();
            run([&, operation = operation] { (biz().*operation)(record, done(), fail()); });
            EXPECT_EQ(seen.events, join ? r.joinEvents : r.updateEvents);
            EXPECT_EQ(seen.code, join ? r.joinCode : r.updateCode);
            // The record goes out unchanged, zero values such as hospitalId included. The share
            // record further down drops a zero gid instead.
            EXPECT_EQ(json::parse(server.request(0).body), record);
        }
    }
}

// For these calls success means that an answer arrived, not that the server agreed: a refusal with
// code 2 reaches the success block with its code and message. Only the HTTP error takes the
// failure block, and the caller decides what to show.
TEST_F(UserBizContentTest, ReportsAndLikesHandTheReplyOnWithoutAToast) {
    // reply_ is nullopt where success got a null pointer or was not called; events tells the two
    // apart.
    struct Case {
        const char* name;
        FixtureReply reply;
        std::vector<std::string> events;
        std::optional<json> reply_;  // what success got
    };
    const Case cases[] = {
        {"accepted", FixtureReply::json(R"({"code":0})"), events({"success"}), json{{"code", 0}}},
        {"refused", FixtureReply::json(R"({"code":2,"message":"重复举报"})"), events({"success"}),
         json{{"code", 2}, {"message", "重复举报"}}},
        {"not json", FixtureReply::text("<html>"), events({"success"}), std::nullopt},
        {"http 500", FixtureReply::text("", 500), events({"failure"}), std::nullopt},
    };
    using Operation = void (QVSUserBiz::*)(const json&, QVSUserBiz::ReplyBlock, QVSFailBlock);
    const std::tuple<const char*, Operation, json> operations[] = {
        {"/api/report", &QVSUserBiz::requestReport, {{"aid", 5}, {"type", 2}}},
        {"/api/like/article", &QVSUserBiz::requestLikeLive, {{"like", {{"5", 1}}}}},
        {"/api/like/comment", &QVSUserBiz::requestLikeComment, {{"like", {{"6", 0}}}}},
    };
    // Likes that fail in one case are kept by the service and join the next case's batch. That
    // does no harm here, because the request bodies are not compared.
    for (const auto& [path, operation, params] : operations) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(path) + " " + c.name);
            server.on("POST", path, c.reply);
            std::optional<json> got;
            run([&, operation = operation, &params = params] {
                (biz().*operation)(
                    params,
                    [&](long code, const json* reply) {
                        seen.events.push_back("success");
                        seen.code = code;
                        if (reply) got = *reply;
                    },
                    fail());
            });
            EXPECT_EQ(seen.events, c.events);
            EXPECT_EQ(got, c.reply_);
            // front() needs at least one expected event, which each case above has.
            if (c.events.front() == "failure") {
                EXPECT_TRUE(seen.hadError);
            }
        }
    }
}

// A share record is sent and forgotten: even a refusal with code 1 reaches neither block and
// raises no toast.
TEST_F(UserBizContentTest, ShareRecordNeverAnswersTheCaller) {
    server.on("POST", "/api/share", FixtureReply::json(R"({"code":1,"message":"x"})"));
    // Both blocks fail the test if they are called at all, so the caller's blocks are shown to be
    // ignored and not merely quiet.
    auto never = [](long, const json*) { ADD_FAILURE() << "success"; };
    auto neverFail = [](long, const QVSNetworkError*) { ADD_FAILURE() << "failure"; };
    run([&] { biz().requestShareRecord({{"gid", 0}, {"bid", 2}, {"aid", 9}}, never, neverFail); }, false);
    // A gid of 0 is left out of the body; bid and aid stay.
    EXPECT_EQ(json::parse(server.request(0).body), (json{{"bid", 2}, {"aid", 9}}));
    EXPECT_TRUE(seen.events.empty());
}

// Follows one service through a series of batches, where each step relies on what the previous one
// left behind. An HTTP error or a body that is not JSON keeps the batch for the next call; any
// answer in the envelope, a refusal included, ends it.
TEST_F(UserBizContentTest, FailedLikesGoOutWithTheNextBatch) {
    // The screen empties its batch whatever the answer; the service keeps what did not arrive.
    server.on("POST", "/api/like/article", FixtureReply::text("", 503));
    // Both entries are kept after the 503: 17 as liked, 23 as unliked.
    sendLiveLikes({{"17", 1}, {"23", 0}});
    EXPECT_EQ(seen.events, events({"failure"}));
    EXPECT_TRUE(seen.toasts.empty());

    server.on("POST", "/api/like/article", FixtureReply::json(R"({"code":0})"));
    // The kept {17: 1, 23: 0} is merged with the new {23: 1, 40: 1}, and the newer state wins for
    // 23. The body therefore holds 17, 23 and 40, each once and with type 1.
    sendLiveLikes({{"23", 1}, {"40", 1}});  // 23 changed its mind since
    EXPECT_EQ(lastLikesBody(),
              (json{{"likes", {{{"aid", 17}, {"type", 1}}, {{"aid", 23}, {"type", 1}}, {{"aid", 40}, {"type", 1}}}}}));

    // Delivered: nothing is kept.
    sendLiveLikes({{"50", 1}});
    EXPECT_EQ(lastLikesBody(), (json{{"likes", {{{"aid", 50}, {"type", 1}}}}}));

    // A reply that is not JSON did not come from the server that takes likes either.
    server.on("POST", "/api/like/article", FixtureReply::text("<html>portal</html>"));
    sendLiveLikes({{"60", 1}});
    server.on("POST", "/api/like/article", FixtureReply::json(R"({"code":0})"));
    // An empty batch adds nothing of its own, so its body shows exactly what the service had kept.
    // The tests below use the same probe.
    sendLiveLikes(json::object());
    EXPECT_EQ(lastLikesBody(), (json{{"likes", {{{"aid", 60}, {"type", 1}}}}}));

    // A refusal is the server's answer: that batch is done with.
    server.on("POST", "/api/like/article", FixtureReply::json(R"({"code":5})"));
    sendLiveLikes({{"70", 1}});
    server.on("POST", "/api/like/article", FixtureReply::json(R"({"code":0})"));
    sendLiveLikes(json::object());
    // The request still goes out with an empty list, which is what makes the probe readable when
    // nothing is kept.
    EXPECT_EQ(lastLikesBody(), (json{{"likes", json::array()}}));
}

// A failed batch may only be kept as far as nothing newer was sent for the same id. Otherwise the
// late failure of A would put "17 liked" back in line, and the next batch would undo the user's
// unlike.
TEST_F(UserBizContentTest, ALateFailureDoesNotUndoANewerLike) {
    // Batch A (17 liked) is held and fails after batch B (17 unliked) went out and arrived.
    ReplyLatch batchAOut;
    // Chooses by body, since both batches use the same path: only A contains type 1. The search
    // text has no spaces and so relies on the body being compact JSON.
    server.on("POST", "/api/like/article", [batchAOut](const qvs::test::RecordedRequest& request) {
        bool first = request.body.find("\"type\":1") != std::string::npos;
        return first ? FixtureReply::text("", 500).heldBy(batchAOut) : FixtureReply::json(R"({"code":0})");
    });
    // Counts answers of either kind, because only their order matters. The calls are made without
    // run, as the second must start while the first is still unanswered.
    int answers = 0;
    auto counted = [&](long, const json*) { ++answers; };
    auto countedFail = [&](long, const QVSNetworkError*) { ++answers; };
    biz().requestLikeLive({{"like", {{"17", 1}}}}, counted, countedFail);
    // A has to be at the server before B is sent, or the order of the two would be left to chance.
    ASSERT_TRUE(server.waitForRequests(1));
    biz().requestLikeLive({{"like", {{"17", 0}}}}, counted, countedFail);
    // This first answer can only be B's, since A is still held by the latch.
    ASSERT_TRUE(qvs::test::pumpUntil([&] { return answers == 1; }));
    batchAOut.release();
    ASSERT_TRUE(qvs::test::pumpUntil([&] { return answers == 2; }));

    server.on("POST", "/api/like/article", FixtureReply::json(R"({"code":0})"));
    sendLiveLikes(json::object());
    EXPECT_EQ(lastLikesBody(), (json{{"likes", json::array()}}));
}

// Post likes and comment likes wait in separate stores, and logging out empties what is left. Both
// kinds fail first, so that each store has one entry: comment 8 and post 9.
TEST_F(UserBizContentTest, KeptLikesAreKeptPerKindAndDroppedAtLogout) {
    server.on("POST", "/api/like/comment", FixtureReply::text("", 500));
    server.on("POST", "/api/like/article", FixtureReply::text("", 500));
    run([&] { biz().requestLikeComment({{"like", {{"8", 1}}}}, nullptr, fail()); });
    sendLiveLikes({{"9", 1}});

    server.on("POST", "/api/like/comment", FixtureReply::json(R"({"code":0})"));
    // The success block is null and the reply is a success, so no event can arrive and run must
    // not expect one.
    run([&] { biz().requestLikeComment({{"like", json::object()}}, nullptr, fail()); }, false);
    // Comment likes name their id "cid" where post likes use "aid". Post 9 is absent although it
    // is still waiting.
    EXPECT_EQ(lastLikesBody(), (json{{"likes", {{{"cid", 8}, {"type", 1}}}}}));

    // Has to come before the next post batch: 9 is still kept at this point, and that batch would
    // deliver it.
    biz().loginOut();
    server.on("POST", "/api/like/article", FixtureReply::json(R"({"code":0})"));
    sendLiveLikes(json::object());
    EXPECT_EQ(lastLikesBody(), (json{{"likes", json::array()}}));  // not sent under the next account
}

// A version check never raises a toast. A refusal or a null obj calls neither block, while a body
// that is not JSON gives success with an empty bean.
TEST_F(UserBizContentTest, VersionCheckIsQuiet) {
    struct Case {
        const char* name;
        FixtureReply reply;
        std::vector<std::string> events;
        const char* url;
        const char* version;
    };
    // Cases without events leave update unset, so their url and version are not compared.
    const Case cases[] = {
        {"accepted", FixtureReply::json(R"({"code":0,"obj":{"dlUrl":"http://d/app","version":"2.1"}})"),
         events({"success"}), "http://d/app", "2.1"},
        {"no version", FixtureReply::json(R"({"code":0,"obj":{"dlUrl":"x"}})"), events({"success"}), "x", ""},
        {"not json", FixtureReply::text("<html>"), events({"success"}), "", ""},
        {"refused", FixtureReply::json(R"({"code":1,"obj":{"dlUrl":"x"}})"), {}, "", ""},
        {"null obj", FixtureReply::json(R"({"code":0,"obj":null})"), {}, "", ""},
        {"http 500", FixtureReply::text("", 500), events({"failure"}), "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.on("GET", "/api/version", c.reply);
        server.clearRequests();
        std::optional<QVSAppUpdateBean> update;
        // run expects an answer only where the case lists an event; the two checks below do the
        // same.
        run([&] { biz().requestAppUpdate(keep(update), fail()); }, !c.events.empty());
        EXPECT_EQ(seen.events, c.events);
        EXPECT_TRUE(seen.toasts.empty());
        EXPECT_EQ(server.request(0).query("p"), "ios");
        if (update) {
            EXPECT_EQ(update->url, c.url);
            EXPECT_EQ(update->version, c.version);
        }
    }
}

// The ids of liked posts arrive as a list and become a map from id to 1. Here a body that is not
// JSON calls neither block, unlike in the version check and the unread count.
TEST_F(UserBizContentTest, LikedIdsAreReadQuietly) {
    struct Case {
        const char* name;
        FixtureReply reply;
        std::vector<std::string> events;
        std::map<std::string, long> ids;
    };
    // Ids may come as integers, strings or whole floats, and end up as plain text keys: 7.0
    // becomes "7".
    const Case cases[] = {
        {"ids",
         FixtureReply::json(R"({"code":0,"obj":[5,9,"12",7.0]})"),
         events({"success"}),
         {{"5", 1}, {"9", 1}, {"12", 1}, {"7", 1}}},
        {"none", FixtureReply::json(R"({"code":0,"obj":[]})"), events({"success"}), {}},
        {"not json", FixtureReply::text("<html>"), {}, {}},
        {"refused", FixtureReply::json(R"({"code":1,"obj":[5]})"), {}, {}},
        {"null obj", FixtureReply::json(R"({"code":0,"obj":null})"), {}, {}},
        {"obj not a list", FixtureReply::json(R"({"code":0,"obj":{"5":1}})"), {}, {}},
        {"http 500", FixtureReply::text("", 500), events({"failure"}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.on("GET", "/api/like/gets", c.reply);
        server.clearRequests();
        // Keeps an empty map, which is a success with nothing liked, apart from no answer at all.
        std::optional<std::map<std::string, long>> ids;
        run([&] { biz().requestMyLikes(keep(ids), fail()); }, !c.events.empty());
        EXPECT_EQ(seen.events, c.events);
        EXPECT_TRUE(seen.toasts.empty());
        EXPECT_EQ(server.request(0).rawQuery, "");
        if (ids) {
            EXPECT_EQ(*ids, c.ids);
        }
    }
}

// A success may come without a number: if msgNum is missing or the body is not JSON, the block
// gets a null pointer, so callers must check it before reading.
TEST_F(UserBizContentTest, UnreadCountIsReadQuietly) {
    struct Case {
        const char* name;
        FixtureReply reply;
        std::vector<std::string> events;
        json count;  // null: nothing
    };
    const Case cases[] = {
        {"three", FixtureReply::json(R"({"code":0,"obj":{"msgNum":3}})"), events({"success"}), 3},
        {"no count", FixtureReply::json(R"({"code":0,"obj":{}})"), events({"success"}), nullptr},
        {"not json", FixtureReply::text("<html>"), events({"success"}), nullptr},
        {"refused", FixtureReply::json(R"({"code":2})"), {}, nullptr},
        {"null obj", FixtureReply::json(R"({"code":0,"obj":null})"), {}, nullptr},
        {"http 500", FixtureReply::text("", 500), events({"failure"}), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.on("GET", "/api/my/message/num", c.reply);
        // Starts as JSON null and stays so when the block gets no number or is not called, which
        // matches the null in the table.
        json count;
        run(
            [&] {
                biz().requestUserMessageCount(
                    json::object(),
                    [&](long code, const json* n) {
                        seen.events.push_back("success");
                        seen.code = code;
                        if (n) count = *n;
                    },
                    fail());
            },
            !c.events.empty());
        EXPECT_EQ(seen.events, c.events);
        EXPECT_TRUE(seen.toasts.empty());
        EXPECT_EQ(count, c.count);
    }
}
