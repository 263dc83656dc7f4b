// How replies come back: which handler runs for each status class, transport failures and
// time-outs, large and cut-short bodies, and what a finished operation offers.

#include <gtest/gtest.h>

#include <chrono>

#include <nlohmann/json.hpp>

#include "platform/foundation/InputLimits.h"
#include "platform/foundation/JsonReading.h"
#include "platform/net/BodyAllowance.h"
#include "platform/net/HttpClient.h"
#include "tests/platform/net/NetTestSupport.h"
#include "tests/support/FixtureServer.h"

namespace qvs::test {
namespace {

using nlohmann::json;

TEST(HttpClientReply, EachStatusClassReachesItsOwnHandler) {
    struct Case {
        int status;
        Outcome::Kind kind;
    };
    // The rows sit on both sides of each edge: 299 and 302, 399 and 400, 599 and 600. Failed
    // therefore covers 400 to 599 only, and 600 and 799 go to the same handler as an unfollowed
    // redirect. The 302 reply here has no Location header, so there is nothing to follow and the
    // status itself is reported.
    const Case cases[] = {
        {200, Outcome::Completed}, {201, Outcome::Completed},   {204, Outcome::Completed},
        {208, Outcome::Completed}, {299, Outcome::Completed},   {302, Outcome::OtherStatus},
        {304, Outcome::OtherStatus}, {399, Outcome::OtherStatus}, {400, Outcome::Failed},
        {404, Outcome::Failed},    {500, Outcome::Failed},      {599, Outcome::Failed},
        {600, Outcome::OtherStatus}, {799, Outcome::OtherStatus},
    };
    FixtureServer server;
    HttpClient client(server.baseURL());
    for (const auto& c : cases) {
        std::string path = "/status/" + std::to_string(c.status);
        // The trace value contains the path, for example "t-/status/404", so details left over
        // from an earlier round of the loop would not match.
        server.on("GET", path, FixtureReply::json(R"({"code":1})", c.status).header("X-Trace", "t-" + path));
        Outcome outcome = run(client, client.operationWithPath(path, nullptr));
        EXPECT_EQ(outcome.kind, c.kind) << c.status;
        EXPECT_EQ(outcome.status, c.status);
        // The kind alone would not reveal a second handler call for the same reply; the count
        // does.
        EXPECT_EQ(outcome.handlerCalls, 1) << c.status;
        if (c.kind == Outcome::Failed) {
            ASSERT_TRUE(outcome.error) << c.status;
            EXPECT_EQ(outcome.error->domain, kHttpStatusErrorDomain);
            EXPECT_EQ(outcome.error->code, c.status);
            // The header goes out as X-Trace and is asked for in lower case, so the error's
            // details must be found whatever the case of the name.
            EXPECT_EQ(outcome.error->details.value("x-trace"), "t-" + path);
        }
    }
}

TEST(HttpClientReply, FinishedOperationOffersHeadBytesTextAndJson) {
    FixtureServer server;
    // The same field name is sent twice on purpose: the checks below need a reply with a repeated
    // header.
    server.on("GET", "/api/login",
              FixtureReply::json(R"({"code":0,"obj":{"name":"小美"}})")
                  .header("Set-Cookie", "JSESSIONID=abc; Path=/")
                  .header("Set-Cookie", "theme=pink"));
    server.on("GET", "/api/html", FixtureReply::text("<html>不是 JSON</html>", 200));
    HttpClient client(server.baseURL());

    auto login = client.operationWithPath("/api/login", nullptr);
    ASSERT_EQ(run(client, login).kind, Outcome::Completed);
    ASSERT_NE(login->response(), nullptr);
    EXPECT_EQ(login->response()->statusCode, 200);
    EXPECT_EQ(login->response()->reasonPhrase, "OK");
    EXPECT_EQ(login->response()->url, server.url("/api/login"));
    const HttpHeaders& headers = login->response()->headers;
    // values() keeps repeated fields apart in order of arrival, while value() joins them with a
    // comma and a space. Code that reads cookies needs the first form, because a cookie's own text
    // may contain a comma and the joined form cannot be split back reliably.
    EXPECT_EQ(headers.values("set-cookie"), (std::vector<std::string>{"JSESSIONID=abc; Path=/", "theme=pink"}));
    EXPECT_EQ(headers.value("SET-COOKIE"), "JSESSIONID=abc; Path=/, theme=pink");
    EXPECT_EQ(headers.value("content-type"), "application/json; charset=utf-8");
    EXPECT_EQ(login->responseData(), R"({"code":0,"obj":{"name":"小美"}})");
    // The reply declares utf-8 and its bytes are valid, so decoding leaves them as they were. The
    // charset test below covers the replies where the two differ.
    EXPECT_EQ(login->responseString(), login->responseData());
    EXPECT_EQ(parseJson(login->responseData())["obj"]["name"], "小美");

    auto html = client.operationWithPath("/api/html", nullptr);
    ASSERT_EQ(run(client, html).kind, Outcome::Completed);
    // Completed speaks of the status, not of the content: an HTML page under status 200 completes
    // too. The parse reports it as a discarded value instead of throwing, so a caller has to check
    // for that before reading fields.
    EXPECT_TRUE(parseJson(html->responseData()).is_discarded());
    EXPECT_EQ(html->responseString(), "<html>不是 JSON</html>");
}

TEST(HttpClientReply, TextFollowsTheCharsetAndReplacesBadBytes) {
    struct Case {
        std::string contentType;
        std::string body;
        std::string text;
    };
    // The four bytes D6 D0 CE C4 are two characters in GBK, and a quoted charset name must work
    // like a bare one. FF cannot occur in UTF-8 and turns into U+FFFD, written EF BF BD. E4 B8 is
    // a three-byte character missing its last byte and becomes a single U+FFFD, which also shows
    // that a reply without a charset is read as UTF-8. An unknown charset still yields readable
    // text.
    const Case cases[] = {
        {"text/plain; charset=GBK", "\xD6\xD0\xCE\xC4", "中文"},
        {"text/plain; charset=\"gb2312\"", "\xD6\xD0\xCE\xC4", "中文"},
        {"text/plain; charset=utf-8", "ok \xFF end", "ok \xEF\xBF\xBD end"},
        {"text/plain", "\xE4\xB8", "\xEF\xBF\xBD"},
        {"text/plain; charset=no-such-charset", "plain", "plain"},
    };
    FixtureServer server;
    HttpClient client(server.baseURL());
    for (const auto& c : cases) {
        FixtureReply reply = FixtureReply::text(c.body);
        reply.contentType = c.contentType;
        // Each round registers the same path again, so the test relies on the newest reply taking
        // the place of the previous one.
        server.on("GET", "/text", reply);
        auto operation = client.operationWithPath("/text", nullptr);
        ASSERT_EQ(run(client, operation).kind, Outcome::Completed);
        // Decoding must not touch the stored body: the raw bytes stay as sent, even where the text
        // has replacements.
        EXPECT_EQ(operation->responseData(), c.body);
        EXPECT_EQ(operation->responseString(), c.text) << c.contentType;
    }
}

TEST(HttpClientReply, ClosedPortIsATransportFailureWithoutResponse) {
    int port;
    {
        // The server lives only inside this block. Once it is destroyed, its port number remains
        // known but nobody listens there, which gives a refused connection without guessing at a
        // free port.
        FixtureServer gone;
        port = gone.port();
    }
    HttpClient client("http://127.0.0.1:" + std::to_string(port));
    auto operation = client.operationWithPath("/api/x", nullptr, "POST");
    Outcome outcome = run(client, operation);
    EXPECT_EQ(outcome.kind, Outcome::Failed);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain, kHttpTransportErrorDomain);
    EXPECT_EQ(outcome.error->code, 7);  // CURLE_COULDNT_CONNECT
    EXPECT_FALSE(outcome.error->description.empty());
    // No status line ever arrived, so there is no response object at all. Code handling a failure
    // must test the pointer before it reads a status.
    EXPECT_EQ(operation->response(), nullptr);
    // The operation keeps the error that the handler was given, so it can still be read after the
    // handler has returned.
    EXPECT_EQ(operation->error()->code, 7);
}

TEST(HttpClientReply, HttpsIsSpokenToAnHttpsURL) {
    // The fixture speaks plain HTTP, so a TLS handshake with it must fail: the scheme is honoured
    // and nothing falls back to plain text.
    FixtureServer server;
    HttpClient client("https://" + server.hostPort());
    Outcome outcome = run(client, client.operationWithPath("/api/x", nullptr));
    EXPECT_EQ(outcome.kind, Outcome::Failed);
    ASSERT_TRUE(outcome.error);
    EXPECT_TRUE(outcome.error->isTransport());
    // The handshake bytes do reach the fixture but never form a request. A retry in plain text
    // would have raised the count to 1.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST(HttpClientReply, IdleTimeOutFailsASlowReplyButNotAPromptOne) {
    FixtureServer server;
    // The test never opens this latch, so only the client's own time-out can end the slow request.
    ReplyLatch neverAnswered;
    server.on("GET", "/slow", FixtureReply::json("{}").heldBy(neverAnswered));
    // The delay of 0.3 s is real but well inside the 2 s granted below, so a time-out that fired
    // on any wait at all would be caught.
    server.on("GET", "/prompt", FixtureReply::json("{}").after(0.3));
    HttpClient client(server.baseURL());

    auto slow = client.operationWithPath("/slow", nullptr);
    slow->setTimeout(0.5);
    auto started = std::chrono::steady_clock::now();
    Outcome outcome = run(client, slow);
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(outcome.kind, Outcome::Failed);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain, kHttpTransportErrorDomain);
    EXPECT_EQ(outcome.error->code, 28);  // CURLE_OPERATION_TIMEDOUT
    // The bound lies slightly under the 0.5 s that was set, to allow for timer rounding. There is
    // no upper bound, so a busy machine does not fail the test.
    EXPECT_GE(elapsed, 0.45);

    auto prompt = client.operationWithPath("/prompt", nullptr);
    prompt->setTimeout(2);
    EXPECT_EQ(run(client, prompt).kind, Outcome::Completed);
}

TEST(HttpClientReply, TenMegabyteBodyArrivesWholeWithinItsBound) {
    std::string body(10 << 20, '\0');
    // 7919 leaves 15 when divided by 26, so each letter is 15 places after the one before: a, p, e
    // and so on, repeating after 26 bytes. A lost or shifted block whose length is not a multiple
    // of 26 changes the content, which a body of one repeated letter would hide.
    for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + (i * 7919) % 26);
    FixtureServer server;
    server.on("GET", "/big", FixtureReply::text(body));
    HttpClient client(server.baseURL());
    auto operation = client.operationWithPath("/big", nullptr);
    // The bound has to be set before the operation runs, and it must be at least the 10485760
    // bytes of this body.
    operation->setMaxBodySize(limits::kMaxPictureBytes);
    EXPECT_FALSE(operation->bodyOverLimit());
    ASSERT_EQ(run(client, operation, 60).kind, Outcome::Completed);
    ASSERT_EQ(operation->responseData().size(), body.size());
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both ten-megabyte strings on a
    // mismatch.
    EXPECT_TRUE(operation->responseData() == body);
    EXPECT_TRUE(parseJson(operation->responseData()).is_discarded());
}

// A reply over its bound stops there and completes with an empty body, which no reader takes:
// it fails as a malformed reply would, and memory stays within the bound.
TEST(HttpClientReply, BodyOverItsBoundIsDroppedAndReadsAsEmpty) {
    // This is valid JSON of 25 bytes. When it is served with a false length, an unreadable result
    // can only come from the bound, not from the text.
    const std::string envelope = R"({"code":0,"obj":{"id":7}})";
    // The run of x alone fills the bound, and the 27 bytes of JSON around it take the body past
    // it. The whole is still valid JSON, so it would parse if it were let through.
    const std::string padded = R"({"code":0,"obj":{"pad":")" + std::string(limits::kMaxReplyBytes, 'x') + R"("}})";
    struct Case {
        const char* name;
        FixtureReply reply;
    };
    // The first two bodies really exceed the bound, the second without ever ending, so the client
    // has to stop while receiving. In the last two only the announced length is too large; the
    // bytes behind it are few.
    const Case cases[] = {
        {"one byte over", FixtureReply::json(padded)},
        {"endless", FixtureReply::json(R"({"code":0,"obj":{"pad":"xxxxxxxxxxxxxxxx)").repeatedForever()},
        {"declares 1 GB", FixtureReply::json(envelope).declaringLength(std::size_t(1) << 30)},
        {"declares the bound and one", FixtureReply::json(envelope).declaringLength(limits::kMaxReplyBytes + 1)},
    };
    FixtureServer server;
    HttpClient client(server.baseURL());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.on("GET", "/hostile", c.reply);
        // No bound is set here, so the default one for replies applies.
        auto operation = client.operationWithPath("/hostile", nullptr);
        Outcome outcome = run(client, operation, 60);
        // An oversized body is not reported as a failure. A caller that cares about the difference
        // between too large and merely empty must ask bodyOverLimit().
        EXPECT_EQ(outcome.kind, Outcome::Completed);
        EXPECT_TRUE(operation->bodyOverLimit());
        EXPECT_TRUE(operation->responseData().empty());
        EXPECT_TRUE(parseJson(operation->responseData()).is_discarded());
    }
    // A bound of its own: a picture may be larger than a reply.
    server.on("GET", "/picture", FixtureReply::text(padded));
    auto picture = client.operationWithPath("/picture", nullptr);
    picture->setMaxBodySize(limits::kMaxPictureBytes);
    ASSERT_EQ(run(client, picture, 60).kind, Outcome::Completed);
    EXPECT_FALSE(picture->bodyOverLimit());
    EXPECT_EQ(picture->responseData(), padded);
}

// Bodies that share an allowance count against each other: a reply within its own bound fails
// as one over it when the others hold too much, an endless one stops at the allowance, and a body
// that arrives holds its part for as long as anyone holds the body (its operation, then whoever
// takes it, and the copies of that), a body dropped at a bound nothing.
TEST(HttpClientReply, BodiesSharingAnAllowanceStopAtIt) {
    // Three megabytes fit once into the four-megabyte allowance below, but not beside another two.
    const std::string picture(std::size_t(3) << 20, 'p');
    FixtureServer server;
    server.on("GET", "/picture", FixtureReply::text(picture));
    server.on("GET", "/endless", FixtureReply::text(std::string(4096, 'x')).repeatedForever());
    HttpClient client(server.baseURL());
    auto allowance = std::make_shared<BodyAllowance>(std::size_t(4) << 20);
    // The finished operation is returned, not dropped, because its body counts against the
    // allowance for as long as the operation holds it.
    auto get = [&](const char* path) {
        auto operation = client.operationWithPath(path, nullptr);
        // The operation's own bound is raised above the allowance, so that only the allowance can
        // stop a body in this test.
        operation->setMaxBodySize(limits::kMaxPictureBytes);
        operation->setSharedBodyAllowance(allowance);
        EXPECT_EQ(run(client, operation, 60).kind, Outcome::Completed) << path;
        return operation;
    };
    auto alone = get("/picture");
    EXPECT_FALSE(alone->bodyOverLimit());
    EXPECT_EQ(alone->responseData(), picture);
    EXPECT_EQ(allowance->inUse(), picture.size());
    // Taking the body empties the operation, yet the amount in use stays the same: the charge
    // travels with the bytes and is neither released nor counted twice.
    SharedBody taken = alone->takeResponseBody();
    EXPECT_TRUE(alone->responseData().empty());
    ASSERT_TRUE(taken.data);
    EXPECT_EQ(*taken.data, picture);
    EXPECT_EQ(allowance->inUse(), picture.size());
    SharedBody copy = taken;
    taken = {};
    EXPECT_EQ(allowance->inUse(), picture.size()) << "the bytes are held once, by the copy now";
    copy = {};
    // The operation gave its body away earlier, so the charge ended with the last copy; letting
    // the operation go must not subtract it a second time.
    alone.reset();
    EXPECT_EQ(allowance->inUse(), 0u);

    // Taken by hand, without a transfer: 2 MB held and 3 MB arriving make 5 MB, over the 4 MB
    // allowed, although the picture is within its own bound.
    ASSERT_TRUE(allowance->take(std::size_t(2) << 20));  // another body under way holds 2 MB
    auto squeezed = get("/picture");
    EXPECT_TRUE(squeezed->bodyOverLimit());
    EXPECT_TRUE(squeezed->responseData().empty());
    // A manual take needs a matching return of the same size, or the checks for zero below would
    // fail.
    allowance->giveBack(std::size_t(2) << 20);

    auto endless = get("/endless");
    EXPECT_TRUE(endless->bodyOverLimit());
    // Both stopped operations are still alive here, so zero shows that a dropped body returns
    // everything it had claimed on the way.
    EXPECT_EQ(allowance->inUse(), 0u);
    EXPECT_FALSE(get("/picture")->bodyOverLimit()) << "everything given back";
}

// The whole body is read by its length: a NUL does not end it.
TEST(HttpClientReply, JsonWithANulInsideIsNoJson) {
    FixtureServer server;
    // The NUL is appended as a single character, since a string literal containing it would be cut
    // off there when converted to a string.
    server.on("GET", "/nul", FixtureReply::json(std::string(R"({"code":0,"obj":{"id":7}})") + '\0' + "junk"));
    HttpClient client(server.baseURL());
    auto operation = client.operationWithPath("/nul", nullptr);
    ASSERT_EQ(run(client, operation).kind, Outcome::Completed);
    // 25 bytes of JSON, the NUL and the four letters of "junk" make 30. A reader that stopped at
    // the NUL would see a valid envelope and accept it.
    EXPECT_EQ(operation->responseData().size(), 30u);
    EXPECT_TRUE(parseJson(operation->responseData()).is_discarded());
}

TEST(HttpClientReply, ConnectionDroppedMidReplyIsATransportFailure) {
    FixtureServer server;
    server.on("GET", "/cut", FixtureReply::json(std::string(1 << 20, 'x')).cutShort());
    HttpClient client(server.baseURL());
    auto operation = client.operationWithPath("/cut", nullptr);
    Outcome outcome = run(client, operation);
    EXPECT_EQ(outcome.kind, Outcome::Failed);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain, kHttpTransportErrorDomain);
    EXPECT_EQ(outcome.error->code, 18);  // CURLE_PARTIAL_FILE
    // The head had arrived: the partial response is kept.
    ASSERT_NE(operation->response(), nullptr);
    EXPECT_EQ(operation->response()->statusCode, 200);
    // How much arrives before the cut depends on timing, so only the upper limit is fixed. The
    // partial bytes must not be taken for a whole body.
    EXPECT_LT(operation->responseData().size(), std::size_t(1 << 20));
}

TEST(HttpClientReply, RedirectIsFollowedToTheFinalReply) {
    FixtureServer server;
    // The target is a bare path, so the client has to resolve it against the address of the
    // request that was redirected.
    server.on("GET", "/old", FixtureReply::withStatus(302).header("Location", "/new"));
    server.on("GET", "/new", FixtureReply::json(R"({"moved":true})").header("X-Final", "yes"));
    HttpClient client(server.baseURL());
    auto operation = client.operationWithPath("/old", {{"page", 1}});
    ASSERT_EQ(run(client, operation).kind, Outcome::Completed);
    // The response describes the last hop: its URL is the new one, without the page parameter of
    // the first request, and the headers of the 302 are not mixed into it.
    EXPECT_EQ(operation->response()->url, server.url("/new"));
    EXPECT_EQ(operation->response()->headers.value("X-Final"), "yes");
    EXPECT_FALSE(operation->response()->headers.has("Location"));
    // One request for each hop. The 302 without a Location in the first test ends after one.
    EXPECT_EQ(server.requestCount(), 2u);
}

}  // namespace
}  // namespace qvs::test
