/*
 * Runs QVSDiscussRequest operations against a fixture server and checks both ends: the verb, path
 * and body that arrive, and the reply or error handed to the callbacks. The table test sends its
 * rows through one member-function pointer type, so a row is just parameters plus the expected
 * request. Callbacks set local flags by reference, and the network tests pump the run loop until a
 * flag is set before reading results. The last test swaps in a manual clock to check an operation
 * that answers after a delay instead of from the network.
 */
#include "business/community/QVSDiscussRequest.h"

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "basicframework/network/QVSNetworkError.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/ApiIdle.h"
#include "tests/support/ApiServerTest.h"
#include "tests/support/RunLoopPump.h"

using nlohmann::json;
using qvs::test::FixtureReply;

namespace {

using Method = void (QVSDiscussRequest::*)(const json&, QVSResponseBlock, QVSErrorBlock);

class DiscussRequestTest : public qvs::test::ApiServerTest {
protected:
    // Adds one route for any verb and path on top of the base set-up. A wrong URL therefore still
    // gets a success reply and shows up in the path comparison instead of as a request error.
    void SetUp() override {
        ApiServerTest::SetUp();
        server.onRegex("*", ".*", FixtureReply::json(R"({"code":0,"obj":{"id":1}})"));
    }
};

TEST_F(DiscussRequestTest, EachOperationSendsItsMethodPathAndBody) {
    // None and EmptyForm both expect an empty body, but EmptyForm also requires the form content
    // type. Json bodies are compared after parsing, so key order and spacing do not matter.
    enum class Body { None, EmptyForm, Json };
    struct Case {
        const char* name;
        Method method;
        json params;
        const char* verb;
        const char* path;  // as the server sees it
        Body body = Body::None;
        json sent;  // the JSON body
    };
    const json post = {{"title", "鼻子"}, {"content", "术后第三天"}, {"photoes", {{{"url", "u"}, {"w", 1}}}}};
    const json comment = {{"aid", 77}, {"content", "好看"}};
    // "type" picks the list: 0 gives list, 1 listnewest, 2 listhightlight, while 5 matches none
    // and ends up at "/". Type and page may also arrive as digit strings, and missing ids or pages
    // become 0. The head post id 4294967301 is 2^32 + 5, so cutting it to 32 bits would show up as
    // 5. A reply puts cid in the path only and nests userid under "touser" unless it is 0; a
    // comment keeps aid in both path and body.
    const Case cases[] = {
        {"all posts", &QVSDiscussRequest::requestDiscuss, {{"type", 0}, {"page", 3}}, "GET", "/api/article/list/3"},
        {"newest posts",
         &QVSDiscussRequest::requestDiscuss,
         {{"type", 1}, {"page", 1}},
         "GET",
         "/api/article/listnewest/1"},
        {"highlighted posts",
         &QVSDiscussRequest::requestDiscuss,
         {{"type", 2}, {"page", 1}},
         "GET",
         "/api/article/listhightlight/1"},
        {"no such list", &QVSDiscussRequest::requestDiscuss, {{"type", 5}, {"page", 1}}, "GET", "/"},
        {"type as text",
         &QVSDiscussRequest::requestDiscuss,
         {{"type", "1"}, {"page", "2"}},
         "GET",
         "/api/article/listnewest/2"},
        {"author's floors",
         &QVSDiscussRequest::requestDiscussOwner,
         {{"aid", 42}, {"userid", 9001}, {"page", 2}},
         "GET",
         "/api/comment/42/owner/9001/2"},
        {"floors",
         &QVSDiscussRequest::requestDiscussComments,
         {{"aid", 42}, {"page", 1}},
         "GET",
         "/api/comment/42/list/1"},
        {"floors without ids", &QVSDiscussRequest::requestDiscussComments, json::object(), "GET",
         "/api/comment/0/list/0"},
        {"head post",
         &QVSDiscussRequest::requestDiscussHeadPost,
         {{"aid", 4294967301}},
         "GET",
         "/api/article/one/4294967301"},
        {"sub-comments",
         &QVSDiscussRequest::requestDetailComments,
         {{"cid", 555}, {"page", 4}},
         "GET",
         "/api/comment/sub/555/list/4"},
        {"jump to a comment",
         &QVSDiscussRequest::requestMyCommentSkip,
         {{"aid", 42}, {"cid", 555}},
         "GET",
         "/api/comment/skip/42/555"},
        {"publish post", &QVSDiscussRequest::requestSendPost, post, "POST", "/api/article/publish", Body::Json, post},
        {"publish comment", &QVSDiscussRequest::requestSendComment, comment, "POST", "/api/comment/77/publish",
         Body::Json, comment},
        {"reply to a user",
         &QVSDiscussRequest::requestSendReplyComment,
         {{"cid", 555}, {"userid", 9001}, {"content", "谢谢"}},
         "POST",
         "/api/comment/sub/555/publish",
         Body::Json,
         {{"content", "谢谢"}, {"touser", {{"userid", 9001}}}}},
        {"reply to the floor",
         &QVSDiscussRequest::requestSendReplyComment,
         {{"cid", 555}, {"userid", 0}, {"content", "谢谢"}},
         "POST",
         "/api/comment/sub/555/publish",
         Body::Json,
         {{"content", "谢谢"}}},
        {"delete post",
         &QVSDiscussRequest::requestDiscussDelete,
         {{"aid", 42}},
         "POST",
         "/api/article/42/delete",
         Body::EmptyForm},
        {"delete comment",
         &QVSDiscussRequest::requestDeleteReplyComment,
         {{"cid", 555}},
         "POST",
         "/api/comment/555/delete",
         Body::EmptyForm},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the previous row's request, so that the count of 1 and index 0 below refer to this
        // row alone.
        server.clearRequests();
        json reply;
        bool answered = false;
        QVSDiscussRequest request;
        (request.*c.method)(
            c.params,
            [&](const json* r, const qvs::HttpResponse* response) {
                // Either callback ends the wait. After an error, reply stays null and the
                // comparison below fails without running into the time limit.
                answered = true;
                if (r) reply = *r;
                EXPECT_NE(response, nullptr);
            },
            [&](const QVSNetworkError&, const qvs::HttpResponse*) { answered = true; });
        ASSERT_TRUE(qvs::test::pumpUntilSet(answered, qvs::test::kHangGuardSeconds));
        EXPECT_EQ(reply, json::parse(R"({"code":0,"obj":{"id":1}})"));  // handed back as received

        ASSERT_EQ(server.requestCount(), 1u);
        auto sent = server.request(0);
        EXPECT_EQ(sent.method, c.verb);
        EXPECT_EQ(sent.path, c.path);
        EXPECT_EQ(sent.rawQuery, "");
        switch (c.body) {
            case Body::None: EXPECT_EQ(sent.body, ""); break;
            case Body::EmptyForm:
                EXPECT_EQ(sent.body, "");
                EXPECT_NE(sent.headers.get("Content-Type").value_or("").find("x-www-form-urlencoded"),
                          std::string::npos);
                break;
            case Body::Json: EXPECT_EQ(json::parse(sent.body), c.sent); break;
        }
        EXPECT_FALSE(sent.headers.get("Authorization").has_value());
    }
}

TEST_F(DiscussRequestTest, EngineErrorsAreHandedBackUnchanged) {
    // This route has to win over the catch-all from SetUp; otherwise the request would succeed and
    // failed would stay false until the pump gives up.
    server.on("GET", "/api/article/one/1", FixtureReply::text("", 503));
    long code = 0;
    bool failed = false;
    QVSDiscussRequest request;
    request.requestDiscussHeadPost(
        {{"aid", 1}}, [](const json*, const qvs::HttpResponse*) { ADD_FAILURE() << "no success for a 503"; },
        [&](const QVSNetworkError& error, const qvs::HttpResponse*) {
            failed = true;
            code = error.code();
        });
    ASSERT_TRUE(qvs::test::pumpUntilSet(failed, qvs::test::kHangGuardSeconds));
    EXPECT_EQ(code, 503);
}

TEST_F(DiscussRequestTest, RetiredCommentDeletionAnswersAfterThreeSecondsWithoutARequest) {
    auto& loop = qvs::RunLoop::main();
    // Installed before the request, so the three-second delay is counted on this clock and passes
    // without real waiting.
    loop.useManualClock();
    int successes = 0;
    // Starts true, so the final check passes only if the callback ran with both pointers null.
    bool hadReply = true;
    QVSDiscussRequest request;
    request.requestDeleteComment(
        {{"cid", 1}},
        [&](const json* reply, const qvs::HttpResponse* response) {
            ++successes;
            hadReply = reply != nullptr || response != nullptr;
        },
        [](const QVSNetworkError&, const qvs::HttpResponse*) { ADD_FAILURE() << "never fails"; });
    // 2.9 seconds must not trigger the answer yet; 0.1 more reaches 3.0 and triggers it exactly
    // once.
    loop.advance(2.9);
    EXPECT_EQ(successes, 0);
    loop.advance(0.1);
    EXPECT_EQ(successes, 1);
    EXPECT_FALSE(hadReply);
    // A request sent meanwhile has reached the server once every one is answered.
    ASSERT_TRUE(qvs::test::pumpUntil(qvs::test::apiIdle));
    EXPECT_EQ(server.requestCount(), 0u);
    // The main loop is shared beyond this test, so it gets a running clock back.
    loop.setClock(std::make_shared<qvs::SteadyClock>());
}

}  // namespace
