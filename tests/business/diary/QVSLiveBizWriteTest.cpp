/*
 * Sends the diary's write calls to a fixture server and checks both ends: the request that arrives
 * there and the callbacks the screen hears. writes() lists three calls as rows of name, lambda,
 * path and body, which the first two tests loop over. Making a record private is handled apart,
 * because its failures also raise a toast. A test registers a reply on `server`, starts the call
 * through runWrite or runLive, then reads the outcome from the fixture's `seen` and `result`.
 */
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/business/diary/LiveBizTestFixture.h"

using nlohmann::json;
using qvs::test::FixtureReply;

namespace {

class LiveBizWriteTest : public qvs::test::LiveBizTest {
protected:
    struct Write {
        const char* name;
        // The body comes in as an argument instead of being captured, so the json that is sent is
        // also the one compared on arrival. The lambda fixes the id, which has to agree with the
        // one spelled out in `path`.
        std::function<void(QVSLiveBiz&, const json& body, QVSLiveBiz::ObjBlock, QVSFailBlock)> call;
        const char* path;
        json body;
    };

    // The composer's and the record page's writes, with the bodies they build.
    static std::vector<Write> writes() {
        return {
            {"open a series",
             [](QVSLiveBiz& b, const json& body, QVSLiveBiz::ObjBlock s, QVSFailBlock f) {
                 b.sendLive8Operation(body, std::move(s), std::move(f));
             },
             "/api/beautify/add", json{{"date", 1400000000}, {"itemIds", {3, 5}}}},
            {"publish a record",
             [](QVSLiveBiz& b, const json& body, QVSLiveBiz::ObjBlock s, QVSFailBlock f) {
                 b.sendLive8Post(body, 31, std::move(s), std::move(f));
             },
             "/api/beautify/31/publish",
             json{{"beautify", {{"date", 1400000030}, {"pain", 2}, {"isPrivate", 0}}},
                  {"content", "<a href=\"http://x.cn\">http://x.cn</a>"},
                  {"photoes", json::array({{{"url", "http://pic/1.jpg"}, {"w", 800}, {"h", 600}}})}}},
            {"update the operation",
             [](QVSLiveBiz& b, const json& body, QVSLiveBiz::ObjBlock s, QVSFailBlock f) {
                 // This row's body carries a null id, an empty list and a fractional number type,
                 // so a write that dropped nulls or empty lists would fail the comparison.
                 b.updateLive8Operation(body, 31, std::move(s), std::move(f));
             },
             "/api/beautify/31/operation/update",
             json{{"hospital", {{"hospitalId", nullptr}, {"hospitalName", "自填医院"}}},
                  {"doctor", {{"doctorId", 9}, {"doctorName", "王医生"}}},
                  {"price", 5000.0},
                  {"beforePhotoes", json::array()}}},
        };
    }

    // A reply, what the screen sees of it and the "obj" it gets (nullopt: none).
    struct ObjCase {
        ReplyCase seen;
        // nullopt means no obj was delivered, while json() means a JSON null was; the private test
        // needs both.
        std::optional<json> obj;
    };

    void runWrite(const std::function<void(QVSLiveBiz&, const json&, QVSLiveBiz::ObjBlock, QVSFailBlock)>& call,
                  const json& body) {
        // Callers read `seen` and `result` straight after this returns, so the callback has to
        // have come by then.
        runLive([&] { call(liveBiz(), body, keepObj(), fail()); });
    }
};

}  // namespace

TEST_F(LiveBizWriteTest, WritesPostTheBodyUnchangedToTheirPath) {
    auto all = writes();
    // Added to this local copy only, since the next test expects failures without a toast, which
    // does not hold for this call.
    all.push_back({"make private",
                   [](QVSLiveBiz& b, const json& body, QVSLiveBiz::ObjBlock s, QVSFailBlock f) {
                       b.updateLive8isPrivate(body, 7, std::move(s), std::move(f));
                   },
                   "/api/beautify/7/private", json{{"isPrivate", 1}}});
    // The pattern answers POSTs to any path, so a wrong path shows up as a failed path comparison
    // and not as a missing reply.
    server.onRegex("POST", ".*", FixtureReply::json(R"({"code":0,"obj":{"gid":88}})"));
    for (const auto& w : all) {
        SCOPED_TRACE(w.name);
        // Without this the second row would count two requests and request(0) would still be the
        // first row's.
        server.clearRequests();
        runWrite(w.call, w.body);
        ASSERT_EQ(server.requestCount(), 1u);
        const auto sent = server.request(0);
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.path, w.path);
        EXPECT_EQ(sent.rawQuery, "");
        // Comparing parsed JSON ignores key order and spacing.
        EXPECT_EQ(json::parse(sent.body), w.body);
        EXPECT_EQ(seen.events, events({"success"}));
        EXPECT_EQ(result, (json{{"gid", 88}}));
    }
}

TEST_F(LiveBizWriteTest, WritesReportFailuresOnlyToTheCaller) {
    // The number is the code handed to the failure block: -1 when the reply is no JSON object, the
    // reply's own code when refused (3), the status for HTTP 500, but 0 for status 208 although
    // its body says 9. A missing "obj" succeeds while an explicit null fails, both with code 0, so
    // the events must be checked too. The final nullptr stands for no toast.
    const ObjCase cases[] = {
        {{"accepted", FixtureReply::json(R"({"code":0,"obj":{"gid":88}})"), events({"success"}), 0, nullptr},
         json{{"gid", 88}}},
        {{"accepted without obj", FixtureReply::json(R"({"code":0})"), events({"success"}), 0, nullptr},
         std::nullopt},
        {{"no json", FixtureReply::text("<html>"), events({"failure"}), -1, nullptr}, std::nullopt},
        {{"not an envelope", FixtureReply::json("[1]"), events({"failure"}), -1, nullptr}, std::nullopt},
        {{"refused", FixtureReply::json(R"({"code":3,"message":"发布失败"})"), events({"failure"}), 3, nullptr},
         std::nullopt},
        {{"null obj", FixtureReply::json(R"({"code":0,"obj":null,"message":"空"})"), events({"failure"}), 0,
          nullptr},
         std::nullopt},
        {{"http 500", FixtureReply::text("", 500), events({"failure"}), 500, nullptr}, std::nullopt},
        {{"server error reply", FixtureReply::json(R"({"code":9,"message":"登录过期"})", 208), events({"failure"}),
          0, nullptr},
         std::nullopt},
    };
    for (const auto& w : writes()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(w.name) + ": " + c.seen.name);
            // Each path gets all eight replies in turn, so the one registered last has to be the
            // one served.
            server.on("POST", w.path, c.seen.reply);
            runWrite(w.call, w.body);
            expectSeen(c.seen);
            EXPECT_EQ(result, c.obj);
        }
    }
}

TEST_F(LiveBizWriteTest, MakingPrivateShowsEachFailureOnceAndAcceptsAnyObj) {
    // Unlike the writes above, a null "obj" is a success here and reaches the caller as JSON null.
    // Each failure gives "failure" and then a single toast, whose text is the reply's message, or
    // the default text when the message is null or there is no usable reply.
    const ObjCase cases[] = {
        {{"accepted", FixtureReply::json(R"({"code":0,"obj":{"isPrivate":1}})"), events({"success"}), 0, nullptr},
         json{{"isPrivate", 1}}},
        {{"null obj", FixtureReply::json(R"({"code":0,"obj":null})"), events({"success"}), 0, nullptr}, json()},
        {{"no obj", FixtureReply::json(R"({"code":0})"), events({"success"}), 0, nullptr}, std::nullopt},
        {{"no json", FixtureReply::text("<html>"), events({"failure", "toast"}), -1, "请求失败咯"}, std::nullopt},
        {{"refused", FixtureReply::json(R"({"code":4,"message":"无权操作"})"), events({"failure", "toast"}), 4,
          "无权操作"},
         std::nullopt},
        {{"refused without message", FixtureReply::json(R"({"code":4,"message":null})"),
          events({"failure", "toast"}), 4, "请求失败咯"},
         std::nullopt},
        {{"http 500", FixtureReply::text("", 500), events({"failure", "toast"}), 500, "请求失败咯"}, std::nullopt},
        {{"server error reply", FixtureReply::json(R"({"code":9,"message":"登录过期"})", 208),
          events({"failure", "toast"}), 0, "登录过期"},
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seen.name);
        server.on("POST", "/api/beautify/7/private", c.seen.reply);
        runLive([&] { liveBiz().updateLive8isPrivate({{"isPrivate", 0}}, 7, keepObj(), fail()); });
        expectSeen(c.seen);
        EXPECT_EQ(result, c.obj);
    }
}
