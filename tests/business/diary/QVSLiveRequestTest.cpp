/*
 * Checks the diary's request layer: which method, path and body each endpoint produces, and how
 * replies and errors come back. get() and post() bind a QVSLiveRequest member function and its
 * arguments into a LiveCall; send() runs one on a fresh request and pumps until a callback has
 * stored `reply` or `errorCode`. The tests then look at those fields or at the request recorded by
 * `server`. A refusal counts as an ordinary reply at this level, since the code inside it is not
 * judged.
 */
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "basicframework/network/QVSNetworkError.h"
#include "business/diary/QVSLiveRequest.h"
#include "tests/support/ApiServerTest.h"

using nlohmann::json;
using qvs::test::FixtureReply;

namespace {

using LiveCall = std::function<void(QVSLiveRequest&, QVSResponseBlock, QVSErrorBlock)>;

class LiveRequestTest : public qvs::test::ApiServerTest {
protected:

    // Sends one request and waits for either callback.
    void send(const LiveCall& call) {
        // All three are cleared, or the answer to the previous call would end the wait at once and
        // could pass for this one's.
        answered = false;
        reply.reset();
        errorCode.reset();
        // Lives until send() returns, so it outlasts the wait for its callback.
        QVSLiveRequest request;
        call(
            request,
            [this](const json* received, const qvs::HttpResponse*) {
                answered = true;
                // A null pointer is stored as the text "no json", which keeps "answered with
                // nothing" apart from nullopt, "this callback never ran".
                reply = received ? *received : json("no json");
            },
            [this](const QVSNetworkError& error, const qvs::HttpResponse*) {
                answered = true;
                errorCode = error.code();
            });
        // A failed ASSERT leaves only send(), not the test that called it; the caller's own checks
        // still run.
        ASSERT_TRUE(qvs::test::pumpUntilSet(answered));
    }

    bool answered = false;
    std::optional<json> reply;
    std::optional<long> errorCode;
};

// A GET of the dictionary or a POST of it, with the series or record id where it takes one.
using Get = void (QVSLiveRequest::*)(const json&, QVSResponseBlock, QVSErrorBlock);
using PostWithId = void (QVSLiveRequest::*)(const json&, long, QVSResponseBlock, QVSErrorBlock);

// The lambda keeps copies of the member pointer and the json, so the tables can pass temporaries
// that are gone by the time the call runs.
LiveCall get(Get method, json params) {
    return [method, params](QVSLiveRequest& r, QVSResponseBlock s, QVSErrorBlock f) {
        (r.*method)(params, std::move(s), std::move(f));
    };
}
// Only for the calls that take an id; the one that opens a series has none and is written out as a
// lambda in the table.
LiveCall post(PostWithId method, json body, long id) {
    return [method, body, id](QVSLiveRequest& r, QVSResponseBlock s, QVSErrorBlock f) {
        (r.*method)(body, id, std::move(s), std::move(f));
    };
}

}  // namespace

TEST_F(LiveRequestTest, EveryEndpointAsksItsPathWithItsMethodAndBody) {
    const json opening = {{"date", 1400000000}, {"itemIds", {3, 5}}};
    const json record = {{"beautify", {{"date", 1400000030}, {"pain", 2}, {"isPrivate", 0}}},
                         {"content", "消肿了"},
                         {"photoes", json::array({{{"url", "http://pic/1.jpg"}, {"w", 800}, {"h", 600}}})}};
    const json operation = {{"hospital", {{"hospitalId", nullptr}, {"hospitalName", "某医院"}}},
                            {"doctor", {{"doctorId", 9}, {"doctorName", "王医生"}}},
                            {"price", 5000.0},
                            {"beforePhotoes", json::array()}};
    struct Case {
        const char* name;
        LiveCall call;
        const char* method;
        const char* path;
        json body;  // null: none
    };
    // Each path is filled from the dictionary by key, not by position: gid 31 and page 1 give
    // "listone/31/1". A missing gid becomes 0, an id given as the text "12" is used like a number,
    // page -1 passes through unclamped, and an empty item list still leaves the slash after the
    // gid.
    const Case cases[] = {
        {"all diaries", get(&QVSLiveRequest::requestLive, {{"page", 2}}), "GET", "/api/beautify/list/2", nullptr},
        {"records of a series, gid before page",
         get(&QVSLiveRequest::requestLiveSerie, {{"gid", 31}, {"page", 1}}), "GET", "/api/beautify/listone/31/1",
         nullptr},
        {"series without gid", get(&QVSLiveRequest::requestLiveSerie, {{"page", 1}}), "GET",
         "/api/beautify/listone/0/1", nullptr},
        {"head of a series", get(&QVSLiveRequest::requestLiveSerieHeader, {{"gid", 31}}), "GET",
         "/api/beautify/listone/31/public", nullptr},
        {"record page", get(&QVSLiveRequest::requestLiveDetail, {{"aid", 77}}), "GET", "/api/beautify/one/77",
         nullptr},
        {"by item", get(&QVSLiveRequest::requestLive8Item, {{"itemId", 4}, {"page", 3}}), "GET",
         "/api/beautify/listitem/4/3", nullptr},
        {"by main item", get(&QVSLiveRequest::requestLive8TopItem, {{"itemId", 4}, {"page", 3}}), "GET",
         "/api/beautify/listtopitem/4/3", nullptr},
        {"related", get(&QVSLiveRequest::requestLiveRelated, {{"gid", 12}, {"items", {3, 5}}}), "GET",
         "/api/beautify/related/12/3,5", nullptr},
        {"related without items", get(&QVSLiveRequest::requestLiveRelated, {{"gid", 12}, {"items", json::array()}}),
         "GET", "/api/beautify/related/12/", nullptr},
        {"by doctor", get(&QVSLiveRequest::requestLive8Doctor, {{"doctorId", 8}, {"page", 1}}), "GET",
         "/api/beautify/listdoctor/8/1", nullptr},
        {"by hospital", get(&QVSLiveRequest::requestLive8Hospital, {{"hospitalId", 6}, {"page", 2}}), "GET",
         "/api/beautify/listhospital/6/2", nullptr},
        {"ids as text and a negative page",
         get(&QVSLiveRequest::requestLive8Item, {{"itemId", "12"}, {"page", -1}}), "GET",
         "/api/beautify/listitem/12/-1", nullptr},
        {"open a series",
         [&](QVSLiveRequest& r, QVSResponseBlock s, QVSErrorBlock f) {
             // Captures `opening` by reference, which is fine because it is declared before the
             // table and outlives it.
             r.requestSendLive8Operation(opening, std::move(s), std::move(f));
         },
         "POST", "/api/beautify/add", opening},
        {"publish", post(&QVSLiveRequest::requestSendLive8Post, record, 31), "POST", "/api/beautify/31/publish",
         record},
        {"update operation", post(&QVSLiveRequest::requestUpdateLive8Operation, operation, 31), "POST",
         "/api/beautify/31/operation/update", operation},
        {"private", post(&QVSLiveRequest::requestUpdateLive8isPrivate, {{"isPrivate", 1}}, 7), "POST",
         "/api/beautify/7/private", {{"isPrivate", 1}}},
    };
    // Any method and path gets an answer, so a wrong one is reported by the comparisons below and
    // not as an HTTP error.
    server.onRegex("*", ".*", FixtureReply::json(R"({"code":0})"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        send(c.call);
        // Has to stop the test on failure, as request(0) below needs a recorded request.
        ASSERT_EQ(server.requestCount(), 1u);
        auto sent = server.request(0);
        EXPECT_EQ(sent.method, c.method);
        EXPECT_EQ(sent.path, c.path);
        EXPECT_EQ(sent.rawQuery, "");  // the dictionary only fills the path or the body
        // The nullptr in the GET rows turns into a null json, meaning that the request must carry
        // no body.
        if (c.body.is_null()) {
            EXPECT_EQ(sent.body, "");
        } else {
            EXPECT_EQ(json::parse(sent.body), c.body);
            // A missing header is read as "" and so fails the search; searching for a part of the
            // value leaves room for a charset suffix.
            EXPECT_NE(sent.headers.get("Content-Type").value_or("").find("application/json"), std::string::npos);
        }
    }
}

TEST_F(LiveRequestTest, RelatedItemsAreJoinedInOrderWithoutATrailingComma) {
    struct Case {
        json params;
        std::string joined;
    };
    // Numbers are cut to whole ones, not rounded, so 9, 2.7 and -4 give "9,2,-4". A missing list,
    // a text in its place, or parameters that are no object at all give an empty string and no
    // exception.
    const Case cases[] = {
        {{{"items", {3, 5}}}, "3,5"},
        {{{"items", {42}}}, "42"},
        {{{"items", {9, 2.7, -4}}}, "9,2,-4"},
        {{{"items", json::array()}}, ""},
        {{{"gid", 1}}, ""},
        {{{"items", "3,5"}}, ""},  // not a list of ids
        {json::array({1, 2}), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(QVSLiveRequest::joinedItems(c.params), c.joined) << c.params.dump();
}

TEST_F(LiveRequestTest, RepliesAndFailuresReachTheCallerUnchanged) {
    // One GET and one POST, so each kind of reply below is tried on both ways of sending.
    const LiveCall detail = get(&QVSLiveRequest::requestLiveDetail, {{"aid", 5}});
    const LiveCall publish = post(&QVSLiveRequest::requestSendLive8Post, {{"content", "x"}}, 5);
    struct Case {
        const char* name;
        FixtureReply reply;
        // What `reply` of the fixture should hold afterwards; the plain name is taken by the
        // served reply.
        std::optional<json> reply_;
        std::optional<long> errorCode;
    };
    // The refusal arrives whole, with its code and message, through the success callback. Only the
    // HTTP error takes the other one, with the status 500 as its code.
    const Case cases[] = {
        {"refusal passed on", FixtureReply::json(R"({"code":3,"message":"不行"})"),
         json{{"code", 3}, {"message", "不行"}}, std::nullopt},
        {"no json passed on as nothing", FixtureReply::text("<html>"), json("no json"), std::nullopt},
        {"http error", FixtureReply::text("", 500), std::nullopt, 500},
    };
    for (const auto& c : cases) {
        for (const LiveCall* call : {&detail, &publish}) {
            SCOPED_TRACE(c.name);
            server.onRegex("*", ".*", c.reply);
            send(*call);
            // Both fields are compared in each case, so an answer through the wrong callback fails
            // even if its content is right.
            EXPECT_EQ(reply, c.reply_);
            EXPECT_EQ(errorCode, c.errorCode);
        }
    }
}
