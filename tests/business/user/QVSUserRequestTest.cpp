/*
 * Pins what each user request puts on the wire and how its answer comes back, using a local server
 * that records requests and sends prepared replies. Calls with different methods and parameters
 * are wrapped into one callable type, so tables of cases can run through the same checks. Answers
 * arrive only while the main loop is pumped, so a test must pump or wait before it looks at
 * results. The recorded requests are cleared before each call whose request is read back, which
 * makes request 0 the one under test.
 */
#include "business/user/QVSUserRequest.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "basicframework/network/QVSNetworkError.h"
#include "tests/support/ApiIdle.h"
#include "tests/support/ApiServerTest.h"
#include "tests/support/RunLoopPump.h"

using nlohmann::json;
using qvs::test::FixtureReply;

namespace {

using Query = std::vector<std::pair<std::string, std::string>>;
using Call = std::function<void(QVSUserRequest&, QVSResponseBlock, QVSErrorBlock)>;

// Gives the tests a server that answers everything, plus two helpers: post wraps a method and its
// parameters into a Call, and send runs a Call to its answer.
class UserRequestTest : public qvs::test::ApiServerTest {
protected:
    void SetUp() override {
        ApiServerTest::SetUp();
        // This rule answers any verb and path with success, so a test adds its own rule only where
        // the reply matters. The tests below rely on a rule for an exact path winning over this
        // one.
        server.onRegex("*", ".*", FixtureReply::json(R"({"code":0,"obj":{"id":1}})"));
    }

    // Makes one call and waits for its answer; false when neither block was called.
    bool send(const Call& call, json* reply = nullptr) {
        // Clearing first lets the caller read its request back as server.request(0).
        server.clearRequests();
        bool answered = false;
        QVSUserRequest request;
        call(
            request,
            [&](const json* r, const qvs::HttpResponse*) {
                // The reply is copied out because the pointer belongs to the caller of the block;
                // a null reply leaves the target as it was.
                if (reply && r) *reply = *r;
                answered = true;
            },
            [&](const QVSNetworkError&, const qvs::HttpResponse*) { answered = true; });
        // Success and failure both set the flag, so a true result means only that an answer came,
        // not that the request succeeded.
        return qvs::test::pumpUntilSet(answered, qvs::test::kHangGuardSeconds);
    }

    // Binds a method pointer and a copy of its parameters into a Call that can run later. Despite
    // the name it does not choose the verb: the GET cases use it too, and the method itself
    // decides what is sent.
    static Call post(void (QVSUserRequest::*method)(const json&, QVSResponseBlock, QVSErrorBlock), json params) {
        return [=](QVSUserRequest& r, QVSResponseBlock s, QVSErrorBlock f) {
            (r.*method)(params, std::move(s), std::move(f));
        };
    }
};

}  // namespace

TEST_F(UserRequestTest, EachMethodSendsItsVerbPathAndBody) {
    // Used both as the parameters and as the expected body, since the profile update must pass its
    // dictionary on unchanged.
    const json profile = {{"headUrl", "http://p/1.jpg"}, {"nickname", "小美"}, {"sex", 1}, {"age", 20},
                          {"province", "浙江"},          {"city", "杭州"}};
    struct Case {
        const char* name;
        Call call;
        const char* path;
        json body;  // the JSON body as sent
    };
    // Most methods send their parameters as they are; the later cases pin the ones that reshape
    // them. Likes turn a map into a list with numeric ids: {"17": 1, "23": 0} becomes cid 17 with
    // type 1 and cid 23 with type 0, and a missing or empty map gives an empty list. A report
    // drops keys other than aid and type. A share with a nonzero gid sends only that; with gid 0
    // or absent it sends bid and aid, each 0 when missing.
    const Case cases[] = {
        {"register",
         post(&QVSUserRequest::requestRegister, {{"loginCode", "13800000000"}, {"checkCode", "1234"}}),
         "/api/user/reg",
         {{"loginCode", "13800000000"}, {"checkCode", "1234"}}},
        {"login",
         post(&QVSUserRequest::requestLogin, {{"loginCode", "138"}, {"password", "E10ADC"}}),
         "/api/user/login",
         {{"loginCode", "138"}, {"password", "E10ADC"}}},
        {"social login",
         post(&QVSUserRequest::requestLoginWith3rd, {{"s", 1}, {"openid", "o-1"}}),
         "/api/user/thirdlogin",
         {{"s", 1}, {"openid", "o-1"}}},
        {"reset",
         post(&QVSUserRequest::requestResetPassword, {{"loginCode", "138"}}),
         "/api/user/resetpwd",
         {{"loginCode", "138"}}},
        {"reset check",
         post(&QVSUserRequest::requestResetPasswordCheck, {{"mn", "138"}, {"checkCode", "9"}}),
         "/api/user/resetpwd/check",
         {{"mn", "138"}, {"checkCode", "9"}}},
        {"profile completion", post(&QVSUserRequest::requestUserInfoUpdate, profile), "/api/user/info/update", profile},
        {"person update",
         post(&QVSUserRequest::requestUserUpdate, {{"name", "a"}}),
         "/api/my/personinfo/update",
         {{"name", "a"}}},
        {"doctor update",
         post(&QVSUserRequest::requestDoctorInfoUpdate, {{"name", "b"}}),
         "/api/my/doctorinfo/update",
         {{"name", "b"}}},
        {"hospital update",
         post(&QVSUserRequest::requestHospitalInfoUpdate, {{"name", "c"}}),
         "/api/my/hospitalinfo/update",
         {{"name", "c"}}},
        {"doctor join",
         post(&QVSUserRequest::requestDoctorJoin, {{"hospitalId", 0}}),
         "/api/doctor/applyjoin",
         {{"hospitalId", 0}}},
        {"comment likes",
         post(&QVSUserRequest::requestLikeComment, {{"like", {{"17", 1}, {"23", 0}}}}),
         "/api/like/comment",
         {{"likes", {{{"cid", 17}, {"type", 1}}, {{"cid", 23}, {"type", 0}}}}}},
        {"record likes",
         post(&QVSUserRequest::requestLikeLive, {{"like", {{"5", 1}}}}),
         "/api/like/article",
         {{"likes", {{{"aid", 5}, {"type", 1}}}}}},
        {"empty likes",
         post(&QVSUserRequest::requestLikeLive, {{"like", json::object()}}),
         "/api/like/article",
         {{"likes", json::array()}}},
        {"likes without like",
         post(&QVSUserRequest::requestLikeComment, json::object()),
         "/api/like/comment",
         {{"likes", json::array()}}},
        {"report",
         post(&QVSUserRequest::requestReport, {{"aid", 88}, {"type", 3}, {"extra", 1}}),
         "/api/report",
         {{"aid", 88}, {"type", 3}}},
        {"share of a series",
         post(&QVSUserRequest::requestShareRecord, {{"gid", 7}, {"aid", 1}}),
         "/api/share",
         {{"gid", 7}}},
        {"share of a record",
         post(&QVSUserRequest::requestShareRecord, {{"gid", 0}, {"bid", 2}, {"aid", 9}}),
         "/api/share",
         {{"bid", 2}, {"aid", 9}}},
        {"share without ids",
         post(&QVSUserRequest::requestShareRecord, json::object()),
         "/api/share",
         {{"bid", 0}, {"aid", 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        QVSUserRequest request;
        // Both blocks do nothing because only the outgoing request matters here; the check goes
        // ahead as soon as the server has it, without waiting for the answer.
        c.call(
            request, [](const json*, const qvs::HttpResponse*) {},
            [](const QVSNetworkError&, const qvs::HttpResponse*) {});
        // The loop is turned meanwhile: the answers before this one are taken, as on the main
        // thread, and their transfers' slots freed.
        ASSERT_TRUE(qvs::test::pumpUntil([&] { return server.requestCount() >= 1; }));
        auto sent = server.request(0);
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.path, c.path);
        // Nothing may leak into the query: a POST carries its parameters in the body alone.
        EXPECT_EQ(sent.rawQuery, "");
        // Parsing without exceptions turns a malformed body into a discarded value, which fails
        // the comparison under this case's name instead of throwing out of the loop.
        EXPECT_EQ(json::parse(sent.body, nullptr, false), c.body);
        EXPECT_NE(sent.headers.value("Content-Type").find("application/json"), std::string::npos);
    }
}

TEST_F(UserRequestTest, EachGetSendsItsPathAndQuery) {
    // More keys than some of the methods need, to show which ones reach the path, which the query,
    // and which are dropped.
    const json paged = {{"page", 2}, {"userid", 12345}, {"hasNext", true}};
    struct Case {
        const char* name;
        Call call;
        const char* path;
        Query query;  // in the order sent
    };
    // Some methods repeat their parameters in the query after using them in the path, others send
    // the path alone. For the paged user lists, userid 12345 and page 2 give ".../12345/2" and a
    // query in alphabetical order, with true written as "1". A missing userid becomes 0 in the
    // path and adds nothing to the query. The version check sends p as "ios" whatever it was given
    // and drops the rest.
    const Case cases[] = {
        {"person",
         post(&QVSUserRequest::requestUserInfo, {{"userid", 12345}}),
         "/api/home/12345",
         {{"userid", "12345"}}},
        {"person without id", post(&QVSUserRequest::requestUserInfo, json::object()), "/api/home/0", {}},
        {"person id as text",
         post(&QVSUserRequest::requestUserInfo, {{"userid", "77"}}),
         "/api/home/77",
         {{"userid", "77"}}},
        {"user's diaries",
         post(&QVSUserRequest::requestUserLive, paged),
         "/api/beautify/list/12345/2",
         {{"hasNext", "1"}, {"page", "2"}, {"userid", "12345"}}},
        {"own diaries", post(&QVSUserRequest::requestMyLive, {{"page", 1}}), "/api/my/beautify/1", {{"page", "1"}}},
        {"user's posts",
         post(&QVSUserRequest::requestUserDiscuss, paged),
         "/api/article/12345/2",
         {{"hasNext", "1"}, {"page", "2"}, {"userid", "12345"}}},
        {"liked posts", post(&QVSUserRequest::requestUserLikeDiscuss, paged), "/api/my/likearticle/2", {}},
        {"liked records", post(&QVSUserRequest::requestUserLikeLive, paged), "/api/my/likebeautify/2", {}},
        {"own replies", post(&QVSUserRequest::requestMyComment, {{"page", 3}}), "/api/my/comment/3", {}},
        {"own messages", post(&QVSUserRequest::requestMyMessage, {{"page", 4}}), "/api/my/message/4", {}},
        {"liked ids", post(&QVSUserRequest::requestMyLikes, {{"page", 4}}), "/api/like/gets", {}},
        {"message count", post(&QVSUserRequest::requestMyMessageCount, json::object()), "/api/my/message/num", {}},
        {"version",
         post(&QVSUserRequest::requestVersion, {{"p", "android"}, {"x", 1}}),
         "/api/version",
         {{"p", "ios"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Waiting for the answer also guarantees that the request has been recorded before it is
        // read.
        ASSERT_TRUE(send(c.call));
        auto sent = server.request(0);
        EXPECT_EQ(sent.method, "GET");
        EXPECT_EQ(sent.path, c.path);
        // Pairs in a vector are compared in sequence, so the order of the query counts as well as
        // its content.
        EXPECT_EQ(sent.queryParams, c.query);
    }
}

TEST_F(UserRequestTest, SmsRequestsSendTheGivenHeaders) {
    // These two methods take a second dictionary, whose entries become HTTP headers, so they do
    // not fit post and are called through their own pointer type.
    const std::pair<const char*, void (QVSUserRequest::*)(const json&, const json&, QVSResponseBlock, QVSErrorBlock)>
        cases[] = {{"/api/user/regsms", &QVSUserRequest::requestRegisterSMS},
                   {"/api/user/resetpwdsms", &QVSUserRequest::requestResetPasswordSMS}};
    for (const auto& [path, method] : cases) {
        SCOPED_TRACE(path);
        // The init capture makes a copy of the structured binding, which C++17 does not let a
        // lambda capture by its plain name.
        ASSERT_TRUE(send([method = method](QVSUserRequest& r, QVSResponseBlock s, QVSErrorBlock f) {
            (r.*method)({{"mn", "AB"}, {"devcode", "CD"}}, {{"devcode", "dev-1"}}, std::move(s), std::move(f));
        }));
        auto sent = server.request(0);
        EXPECT_EQ(sent.path, path);
        // The body also has a devcode, "CD", so the different header value shows that the two
        // dictionaries are not mixed up.
        EXPECT_EQ(sent.headers.value("devcode"), "dev-1");
        EXPECT_EQ(json::parse(sent.body), (json{{"mn", "AB"}, {"devcode", "CD"}}));
    }
}

TEST_F(UserRequestTest, RepliesAndFailuresPassThroughUnchanged) {
    json reply;
    ASSERT_TRUE(send(post(&QVSUserRequest::requestLogin, json::object()), &reply));
    // The whole reply reaches the caller, envelope included; "obj" is not unpacked at this level.
    EXPECT_EQ(reply, (json{{"code", 0}, {"obj", {{"id", 1}}}}));

    server.on("GET", "/api/home/3", FixtureReply::text("gone", 503));
    long code = 0;
    bool failed = false;
    // The request object is a temporary that is gone when this statement ends, yet the failure
    // block must still be called later. The success block may be null here, as the reply fails.
    QVSUserRequest().requestUserInfo({{"userid", 3}}, nullptr,
                                     [&](const QVSNetworkError& error, const qvs::HttpResponse*) {
                                         code = error.code();
                                         failed = true;
                                     });
    ASSERT_TRUE(qvs::test::pumpUntilSet(failed, qvs::test::kHangGuardSeconds));
    // An HTTP failure hands over its status as the error code.
    EXPECT_EQ(code, 503);
}

TEST_F(UserRequestTest, ReportWithoutItsRecordOrKindIsRefusedWithoutSending) {
    // A report needs both aid and type. The cases leave out one, the other and both, and the last
    // shows that a null aid counts as missing.
    const json cases[] = {{{"type", 1}}, {{"aid", 5}}, json::object(), {{"aid", nullptr}, {"type", 2}}};
    for (const auto& params : cases) {
        SCOPED_TRACE(params.dump());
        bool failed = false;
        std::string domain;
        // The refusal is made locally, so it carries code 0, the request class's own error domain
        // and no HTTP response.
        QVSUserRequest().requestReport(
            params, [](const json*, const qvs::HttpResponse*) { ADD_FAILURE() << "success"; },
            [&](const QVSNetworkError& error, const qvs::HttpResponse* response) {
                failed = true;
                domain = error.domain();
                EXPECT_EQ(error.code(), 0);
                EXPECT_EQ(response, nullptr);
            });
        EXPECT_FALSE(failed);  // never from inside the call
        ASSERT_TRUE(qvs::test::pumpUntilSet(failed));
        EXPECT_EQ(domain, QVSUserRequest::kErrorDomain);
    }
    // A request sent meanwhile has reached the server once every one is answered.
    ASSERT_TRUE(qvs::test::pumpUntil(qvs::test::apiIdle));
    // The count is read only after the loop has gone idle; checked earlier, a request still on its
    // way would be missed.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(UserRequestTest, ShareRecordNeverCallsTheCallersBlocks) {
    // Runs once with a success and once with a server error, because neither outcome may reach the
    // blocks.
    for (auto reply : {FixtureReply::json(R"({"code":0})"), FixtureReply::text("down", 500)}) {
        server.on("POST", "/api/share", reply);
        server.clearRequests();
        QVSUserRequest().requestShareRecord(
            {{"gid", 4}}, [](const json*, const qvs::HttpResponse*) { ADD_FAILURE() << "success"; },
            [](const QVSNetworkError&, const qvs::HttpResponse*) { ADD_FAILURE() << "failure"; });
        // No block will signal the end, so the test first waits for the request to arrive and then
        // for the network to go idle. Without the second wait, a late call to a block could come
        // after the test had passed.
        ASSERT_TRUE(server.waitForRequests(1));
        ASSERT_TRUE(qvs::test::pumpUntil(qvs::test::apiIdle));  // the reply has been taken in
    }
}
