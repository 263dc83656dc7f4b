/*
 * Drives the network engines against a fixture server and checks both what goes out (URL, headers,
 * body) and which callback a reply ends in, with what. The usual path is to register a reply under
 * a method and path, send a request whose success() and failure() blocks write into one Outcome,
 * pump until it is done, then read the Outcome and the requests the server recorded. Callbacks
 * arrive while the test pumps, so results may not be read before that. The two shared engines keep
 * their cookie in the common CredentialStore, which is how a reply to one changes what the other
 * sends.
 */
#include "basicframework/network/QVSNetworkEngine.h"

#include <filesystem>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "basicframework/network/QVSNetworkError.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "basicframework/network/QVSNetworkPicManager.h"
#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/InputLimits.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpError.h"
#include "platform/net/HttpResponse.h"
#include "platform/net/Reachability.h"
#include "tests/support/ApiIdle.h"
#include "tests/support/ApiServerTest.h"

using nlohmann::json;
using qvs::test::FixtureReply;

namespace {

// What one request ended in.
struct Outcome {
    bool done = false;
    bool succeeded = false;
    std::optional<json> reply;  // nullopt: success with nothing
    // Stays -1 unless the failure block ran; a 208 reply fails with code 0, so 0 could not serve
    // as "not set".
    long errorCode = -1;
    std::string errorDomain;
    json errorInfo;
    // Stays 0 when the callback is handed no response, as when the connection is refused.
    long status = 0;
    bool onMainThread = false;
};

class EngineTest : public qvs::test::ApiServerTest {
protected:
    QVSNetworkEngine& api() { return QVSNetworkManager::defaultManager().shareNetworkEngine(); }
    QVSNetworkEngine& pictures() { return QVSNetworkPicManager::defaultManager().shareNetworkEngine(); }

    // The block holds a reference to the Outcome, which therefore has to outlive the request:
    // callers pump until done is set before letting it go out of scope.
    QVSResponseBlock success(Outcome& out) {
        return [&out](const json* reply, const qvs::HttpResponse* response) {
            out.done = out.succeeded = true;
            // Copied, because the pointer is only known to be good during the callback. A null
            // pointer leaves reply empty while succeeded is still true.
            if (reply) out.reply = *reply;
            out.status = response ? response->statusCode : 0;
            out.onMainThread = qvs::RunLoop::main().isLoopThread();
        };
    }
    // Sets done but leaves succeeded false, so a test can wait on done alone and then see which of
    // the two blocks ran.
    QVSErrorBlock failure(Outcome& out) {
        return [&out](const QVSNetworkError& error, const qvs::HttpResponse* response) {
            out.done = true;
            out.errorCode = error.code();
            out.errorDomain = error.domain();
            out.errorInfo = error.userInfo();
            out.status = response ? response->statusCode : 0;
            out.onMainThread = qvs::RunLoop::main().isLoopThread();
        };
    }
    // Sends and waits, so requests made through it reach the server one after another and can be
    // read back by index. Without an engine argument it uses api().
    Outcome get(const std::string& path, const json& params = nullptr, QVSNetworkEngine* engine = nullptr) {
        Outcome out;
        (engine ? *engine : api()).GETJson(path, params, nullptr, success(out), failure(out));
        // EXPECT rather than ASSERT, since a gtest ASSERT returns with no value and cannot stand
        // in a function that returns an Outcome.
        EXPECT_TRUE(qvs::test::pumpUntilSet(out.done));
        return out;
    }
};

}  // namespace

TEST_F(EngineTest, GetBuildsUrlQueryAndHeaders) {
    server.on("GET", "/api/beautify/list/2", FixtureReply::json(R"({"code":0})"));
    Outcome out = get("/api/beautify/list/2", {{"page", 2}, {"itemId", "眼部"}});
    ASSERT_TRUE(out.succeeded);
    EXPECT_TRUE(out.onMainThread);
    auto sent = server.request(0);
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.query("page"), "2");
    // Read back decoded: the non-ASCII text has to survive the escaping in the query.
    EXPECT_EQ(sent.query("itemId"), "眼部");
    EXPECT_EQ(sent.headers.value("User-Agent"), std::string(kDeviceId) + "@==@iPhone@==@iPhone OS 7.0@==@");
    EXPECT_EQ(sent.headers.value("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
    EXPECT_FALSE(sent.headers.has("Cookie"));

    get("api/user/info", json::object());
    EXPECT_EQ(server.request(1).path, "/api/user/info");  // one slash either way
    // An empty params object adds no query at all.
    EXPECT_EQ(server.request(1).rawQuery, "");
}

TEST_F(EngineTest, PostsJsonAndFormBodies) {
    server.on("POST", "/api/a", FixtureReply::json(R"({"code":0})"));
    Outcome json1, form;
    json params = {{"userid", 12}, {"name", "小美"}};
    api().POSTJson8Json("/api/a", params, {{"devcode", "abc"}}, success(json1), failure(json1));
    // The first request is finished before the second is sent, which makes request(0) the JSON one
    // and request(1) the form.
    ASSERT_TRUE(qvs::test::pumpUntilSet(json1.done));
    api().POSTJson("/api/a", params, nullptr, success(form), failure(form));
    ASSERT_TRUE(qvs::test::pumpUntilSet(form.done));

    auto first = server.request(0);
    EXPECT_EQ(first.headers.value("Content-Type"), "application/json; charset=utf-8");
    // Compared as parsed values, so member order and spacing in the body do not matter.
    EXPECT_EQ(json::parse(first.body), params);
    EXPECT_EQ(first.headers.value("devcode"), "abc");
    auto second = server.request(1);
    EXPECT_EQ(second.headers.value("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
    EXPECT_EQ(second.formParam("name"), "小美");
    // A form carries text only, so the number 12 arrives as "12".
    EXPECT_EQ(second.formParam("userid"), "12");
    // Extra headers belong to the one request they were passed with and do not stay on the engine.
    EXPECT_FALSE(second.headers.has("devcode"));
}

TEST_F(EngineTest, CookieIsStoredVerbatimAndReplayedByBothEngines) {
    // The attributes are part of what is stored: the whole header value, Path and HttpOnly
    // included, is sent back later.
    server.on("GET", "/login", FixtureReply::json(R"({"code":0})").header("Set-Cookie", "sid=9f; Path=/; HttpOnly"));
    server.on("GET", "/refused", FixtureReply::json("{}", 404).header("Set-Cookie", "sid=evil"));
    server.on("GET", "/next", FixtureReply::json(R"({"code":0})"));
    get("/login");
    EXPECT_EQ(qvs::CredentialStore::shared().get(QVSNetworkCookieKey), "sid=9f; Path=/; HttpOnly");

    get("/refused");  // a failed reply's cookie is not kept
    get("/next", nullptr, &pictures());
    // Third request in order: /login, /refused, /next. It comes from the picture engine although
    // the cookie arrived through the other one.
    EXPECT_EQ(server.request(2).headers.value("Cookie"), "sid=9f; Path=/; HttpOnly");

    // Static, and it empties the shared store, so the cookie is gone for both engines.
    QVSNetworkEngine::deleteCookies();
    get("/next");
    EXPECT_FALSE(server.request(3).headers.has("Cookie"));
}

// A cookie is bounded as browsers bound it: over 4 KB of name and value (or 1 KB of attributes)
// it is dropped, as are those past 50 or past a "Cookie" line of 7 KB; one kept before the
// bounds, too long to go out, is let go rather than have every request refused.
TEST_F(EngineTest, CookiesOverTheirBoundsAreNotKept) {
    // 4 + 9,000 bytes: over the 4 KB bound for name and value, and also too long for the 7 KB
    // "Cookie" line, which the last part of the test relies on.
    const std::string huge = "sid=" + std::string(9000, 'x');
    const std::string fits = "sid=" + std::string(4092, 'x');  // 4,096 bytes of name and value
    server.on("GET", "/huge", FixtureReply::json(R"({"code":0})").header("Set-Cookie", huge));
    // Three cookies, of which one may stay: the first is too long in its value and the second in
    // its attributes, over 1,100 bytes. The x at the end keeps the spaces from being trailing
    // blanks that trimming could remove.
    server.on("GET", "/mixed", FixtureReply::json(R"({"code":0})")
                                   .header("Set-Cookie", huge)
                                   .header("Set-Cookie", "a=1; Path=/" + std::string(1100, ' ') + "x")
                                   .header("Set-Cookie", "b=2; Path=/"));
    server.on("GET", "/fits", FixtureReply::json(R"({"code":0})").header("Set-Cookie", fits + "; Path=/"));
    FixtureReply many = FixtureReply::json(R"({"code":0})");
    // Sixty cookies of a few bytes each, far below the length bounds, so only the bound on their
    // number can cut them.
    for (int i = 0; i < 60; ++i) many.header("Set-Cookie", "c" + std::to_string(i) + "=1");
    server.on("GET", "/many", many);
    server.on("GET", "/next", FixtureReply::json(R"({"code":0})"));
    auto stored = [] { return qvs::CredentialStore::shared().get(QVSNetworkCookieKey); };

    get("/huge");
    EXPECT_FALSE(stored());
    get("/mixed");
    EXPECT_EQ(stored(), "b=2; Path=/");
    get("/huge");  // nothing fits: the kept one stays
    EXPECT_EQ(stored(), "b=2; Path=/");
    get("/fits");
    EXPECT_EQ(stored(), fits + "; Path=/");
    get("/many");
    std::string fifty;
    // The first fifty in the order sent, c0=1 to c49=1, joined by ", ". The cookie stored from
    // /fits is replaced, not added to.
    for (int i = 0; i < 50; ++i) fifty += (i ? ", c" : "c") + std::to_string(i) + "=1";
    EXPECT_EQ(stored(), fifty);

    // Written straight into the store, past the bounds applied to replies. The next request has to
    // leave without it and also remove it.
    ASSERT_TRUE(qvs::CredentialStore::shared().set(QVSNetworkCookieKey, huge));  // kept by an earlier version
    get("/next");
    EXPECT_FALSE(server.requestTo("/next").headers.has("Cookie"));
    EXPECT_FALSE(stored());
}

TEST_F(EngineTest, StatusAndBodyDecideTheCallback) {
    struct Case {
        const char* name;
        FixtureReply reply;
        bool succeeds;
        long code;          // failure code
        json errorText;     // the 208 reply's "error" detail; null when not looked at
        bool replyPresent;  // success with a parsed reply
    };
    // In this table 200 and 201 succeed even when the body is no JSON, which only leaves the reply
    // empty. 208 always fails with code 0, and the other statuses fail with themselves as the
    // code. The 208 detail is the reply's message when it has one. Without a message, code 0 or an
    // unreadable body gives the stock text and code 5 an empty one; a null message stays null.
    const Case cases[] = {
        {"200 json", FixtureReply::json(R"({"code":0,"obj":1})"), true, 0, nullptr, true},
        {"201 not json", FixtureReply::text("<html>oops</html>", 201), true, 0, nullptr, false},
        {"208 accepted shape", FixtureReply::json(R"({"code":0,"obj":{}})", 208), false, 0, "请求失败咯", false},
        {"208 message", FixtureReply::json(R"({"code":0,"message":"先登录"})", 208), false, 0, "先登录", false},
        {"208 refused", FixtureReply::json(R"({"code":5,"message":"手机号已注册"})", 208), false, 0, "手机号已注册", false},
        {"208 refused bare", FixtureReply::json(R"({"code":5})", 208), false, 0, "", false},
        {"208 null message", FixtureReply::json(R"({"code":5,"message":null})", 208), false, 0, json(), false},
        {"208 null obj", FixtureReply::json(R"({"code":0,"obj":null,"message":"无"})", 208), false, 0, "无", false},
        {"208 not json", FixtureReply::text("busy", 208), false, 0, "请求失败咯", false},
        {"404", FixtureReply::json("{}", 404), false, 404, nullptr, false},
        {"500", FixtureReply::text("boom", 500), false, 500, nullptr, false},
        {"304", FixtureReply::withStatus(304), false, 304, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's index, taken from its address in the array, gives each its own path: /case/0,
        // /case/1 and so on. This needs c to be a reference; a copy would not lie in the array.
        std::string path = std::string("/case/") + std::to_string(&c - cases);
        server.on("GET", path, c.reply);
        Outcome out = get(path);
        ASSERT_TRUE(out.done);
        EXPECT_EQ(out.succeeded, c.succeeds);
        if (c.succeeds) {
            EXPECT_EQ(out.reply.has_value(), c.replyPresent);
            continue;
        }
        EXPECT_EQ(out.errorCode, c.code);
        if (std::string(c.name).starts_with("208")) {
            EXPECT_EQ(out.errorDomain, "");
            // Must come before the subscript below, which would insert a null under a missing key
            // and so satisfy the null-message case.
            ASSERT_TRUE(out.errorInfo.contains("error"));
            EXPECT_EQ(out.errorInfo["error"], c.errorText);
        }
    }
}

TEST_F(EngineTest, ALongReplyComesParsedOnceAndSharedWithoutACopy) {
    // Some 7 MB of escaped NULs, under the body bound: parsed off the main thread.
    std::string text;
    // Each escape is six bytes in the body and one NUL once parsed: 1,200,000 of them make 7.2
    // million bytes of text and a string of 1.2 million.
    for (int i = 0; i < 1200000; ++i) text += "\\u0000";
    const std::string body = R"({"code":0,"obj":{"listData":[{"content":")" + text + R"("}]}})";
    server.on("GET", "/api/discuss/1/1", FixtureReply::json(body));
    // The callbacks own what they write: a reply later than the hang guard finds it still there.
    struct Seen {
        bool done = false;
        bool shared = false;
        std::optional<json> received;
    };
    auto seen = std::make_shared<Seen>();
    api().GETJson("/api/discuss/1/1", nullptr, nullptr,
                  [seen](const json* reply, const qvs::HttpResponse*) {
                      seen->done = true;
                      if (!reply) return;
                      seen->received = *reply;
                      // Work that leaves the main thread with the reply keeps this very one.
                      seen->shared = QVSNetworkEngine::sharedReply(*reply).get() == reply;
                  },
                  [seen](const QVSNetworkError&, const qvs::HttpResponse*) { seen->done = true; });
    // Waits up to the hang guard instead of the default time, since a body this long takes a while
    // to send and parse.
    ASSERT_TRUE(qvs::test::pumpUntilSet(seen->done, qvs::test::kHangGuardSeconds));
    ASSERT_TRUE(seen->received);
    EXPECT_EQ(*seen->received, json::parse(body));
    EXPECT_TRUE(seen->shared);
    // Any other reply is copied.
    const json other = {{"code", 0}};
    auto copy = QVSNetworkEngine::sharedReply(other);
    // A different address shows the copy; the equality below shows that it is complete.
    EXPECT_NE(copy.get(), &other);
    EXPECT_EQ(*copy, other);
}

// The same list is bounded by the reply it comes in: a reply that is a page of related diaries
// keeps a page, the catalogue of hospitals that the composer searches keeps them all.
TEST_F(EngineTest, AReplysListsAreBoundedByThePathItAnswers) {
    json ids = json::array();
    // 300 lies above the ordinary list bound and below the hospital catalogue's, so the same body
    // is cut on one path and whole on the other.
    for (int i = 0; i < 300; ++i) ids.push_back(i);
    const std::string body = json{{"code", 0}, {"obj", ids}}.dump();
    server.on("GET", "/api/beautify/related/1/2", FixtureReply::json(body));
    server.on("GET", "/api/hospital/all", FixtureReply::json(body));
    const Outcome related = get("/api/beautify/related/1/2");
    ASSERT_TRUE(related.reply);
    EXPECT_EQ(related.reply->at("obj").size(), qvs::limits::kMaxListItems);
    const Outcome hospitals = get("/api/hospital/all");
    ASSERT_TRUE(hospitals.reply);
    EXPECT_EQ(hospitals.reply->at("obj").size(), 300u);
}

TEST_F(EngineTest, HttpErrorCarriesStatusAndHeaders) {
    server.on("GET", "/e", FixtureReply::text("no", 503).header("Retry-After", "120"));
    Outcome out = get("/e");
    EXPECT_EQ(out.errorCode, 503);
    EXPECT_EQ(out.errorDomain, qvs::kHttpStatusErrorDomain);
    // The response's headers become the members of the error's userInfo, so a caller can read
    // Retry-After from the error alone.
    EXPECT_EQ(out.errorInfo.value("Retry-After", ""), "120");
    EXPECT_EQ(out.status, 503);
}

TEST_F(EngineTest, TextAndDataKeysReceiveTheBodyWhateverTheStatus) {
    // Chosen to fail twice over as JSON: GETJson turns a 208 into a failure, and the body does not
    // parse. The text and data blocks must hand it on as success all the same.
    server.on("GET", "/t", FixtureReply::text("plain words", 208));
    std::optional<json> text, data;
    bool failed = false;
    auto onFail = [&](const QVSNetworkError&, const qvs::HttpResponse*) { failed = true; };
    api().GET("/t", nullptr, nullptr, true, false,
              QVSNetworkEngine::genResponseStringBlocks([&](const json* r, auto) { text = *r; }), onFail);
    api().GET("/t", nullptr, nullptr, true, false,
              QVSNetworkEngine::genResponseDataBlocks([&](const json* r, auto) { data = *r; }), onFail);
    // The two requests run at once and may end in either order, so the wait is for both results.
    ASSERT_TRUE(qvs::test::pumpUntil([&] { return text && data; }));
    EXPECT_FALSE(failed);
    EXPECT_EQ(*text, "plain words");
    // The data block wraps the bytes in a JSON binary value, the text block in a JSON string.
    ASSERT_TRUE(data->is_binary());
    EXPECT_EQ(std::string(data->get_binary().begin(), data->get_binary().end()), "plain words");
}

TEST_F(EngineTest, UnknownSuccessKeyCallsNothing) {
    server.on("GET", "/x", FixtureReply::json("{}"));
    bool called = false;
    // Success blocks are looked up by key. One under a key the engine does not know is skipped,
    // and that does not count as a failure either.
    api().GET("/x", nullptr, nullptr, true, false, {{"SomeOtherKey", [&](auto, auto) { called = true; }}},
              [&](auto&, auto) { called = true; });
    // Once the engine has let the request go its reply has been handed on, to no one.
    ASSERT_TRUE(qvs::test::pumpUntil(qvs::test::apiIdle));
    // Shows that the request did go out, so the silence is not because nothing was sent.
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_FALSE(called);
}

TEST_F(EngineTest, TransportFailureAndTimeout) {
    std::string closedHost;
    {
        // Started only to obtain an address and destroyed at the end of the block, so nothing
        // listens there when the request is made.
        qvs::test::FixtureServer gone;
        closedHost = gone.baseURL();
    }
    QVSNetworkEngine offline(closedHost);
    Outcome refused;
    offline.POSTJson8Json("/api/x", {{"a", 1}}, nullptr, success(refused), failure(refused));
    ASSERT_TRUE(qvs::test::pumpUntilSet(refused.done));
    EXPECT_FALSE(refused.succeeded);
    EXPECT_EQ(refused.errorDomain, qvs::kHttpTransportErrorDomain);
    // There was no HTTP response, and the error's domain is what tells this apart from a bad
    // status.
    EXPECT_EQ(refused.status, 0);

    // Never released, so the reply is held back and only the engine's timeout can end the request.
    qvs::test::ReplyLatch neverAnswered;
    server.on("GET", "/slow", FixtureReply::json("{}").heldBy(neverAnswered));
    // Short, so that the test ends soon; the request made below is the one it applies to.
    api().timeout = 0.3;
    Outcome slow = get("/slow");
    EXPECT_FALSE(slow.succeeded);
    EXPECT_EQ(slow.errorDomain, qvs::kHttpTransportErrorDomain);
    EXPECT_EQ(slow.errorCode, 28);  // timed out
}

TEST_F(EngineTest, UploadSendsTextAndFileParts) {
    server.on("POST", "/api/imgupload", FixtureReply::json(R"({"code":0,"obj":{"url":"p.jpg"}})"));
    auto file = sandbox.root() / "uploadPic.jpg";
    // Four marker bytes and the nine letters of "jpegbytes" make the 13 counted below. The \xE0
    // escape ends where it should because j is no hexadecimal digit.
    std::ofstream(file, std::ios::binary) << std::string("\xFF\xD8\xFF\xE0jpegbytes", 13);
    Outcome out;
    // Starts at -1, which no progress report gives, so the final 1.0 must have come from the
    // callback.
    double lastProgress = -1;
    // The path has no leading slash and still arrives as /api/imgupload. The file is given by
    // path, under the name its part will have.
    pictures().uploadFile8JsonWithPath("api/imgupload", {{"type", 0}}, nullptr, {{"picture", file.string()}},
                                       "image/jpg", [&](double f) { lastProgress = f; }, success(out), failure(out));
    ASSERT_TRUE(qvs::test::pumpUntilSet(out.done));
    ASSERT_TRUE(out.succeeded);
    EXPECT_EQ((*out.reply)["obj"]["url"], "p.jpg");
    EXPECT_DOUBLE_EQ(lastProgress, 1.0);
    auto sent = server.request(0);
    EXPECT_EQ(sent.path, "/api/imgupload");
    // ASSERT, because part() gives null for a missing name and the next line dereferences it.
    ASSERT_NE(sent.part("type"), nullptr);
    EXPECT_EQ(sent.part("type")->content, "0");
    const auto* picture = sent.part("picture");
    ASSERT_NE(picture, nullptr);
    // Only the last component of the path is sent, not the directory the file lies in.
    EXPECT_EQ(picture->fileName, "uploadPic.jpg");
    EXPECT_EQ(picture->contentType, "image/jpg");
    EXPECT_EQ(picture->content.size(), 13u);
    EXPECT_FALSE(sent.headers.value("User-Agent").empty());
}

TEST_F(EngineTest, UploadOfBytesNamesTheMimeType) {
    server.on("POST", "/up", FixtureReply::json("{}"));
    Outcome out;
    // The key becomes the part's name; the bytes travel as a JSON binary value so that they are
    // not taken for a list of numbers.
    json datas = {{"avatar", json::binary({1, 2, 3})}};
    api().uploadData8JsonWithPath("/up", nullptr, nullptr, datas, "image/png", nullptr, success(out), failure(out));
    ASSERT_TRUE(qvs::test::pumpUntilSet(out.done));
    auto sent = server.request(0);
    const auto* part = sent.part("avatar");
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->contentType, "image/png");
    // Bytes come without a path to take a name from, so the part has none.
    EXPECT_EQ(part->fileName, "");
    EXPECT_EQ(part->content, std::string("\x01\x02\x03", 3));
}

TEST_F(EngineTest, DownloadAppendsTheBodyToTheFileAndHandsItToSuccess) {
    const std::string body = R"({"code":0,"obj":{"version":"2.1"}})";
    server.on("GET", "/file", FixtureReply::json(body));
    server.on("GET", "/text", FixtureReply::text("plain words"));
    auto target = sandbox.root() / "download.bin";
    // Reads the whole file anew at each call, in binary mode so that the bytes are compared
    // exactly as written.
    auto fileText = [&] {
        std::ifstream in(target, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    Outcome out;
    double progress = 0;
    api().download8JsonWithPath("/file", target.string(), nullptr, nullptr, [&](double f) { progress = f; },
                                success(out), failure(out));
    ASSERT_TRUE(qvs::test::pumpUntilSet(out.done));
    EXPECT_TRUE(out.succeeded);
    EXPECT_EQ(out.reply, json::parse(body));
    EXPECT_EQ(fileText(), body);
    EXPECT_DOUBLE_EQ(progress, 1.0);

    // The next body is appended; one that is no JSON reaches success as nothing.
    Outcome text;
    // Same target as before, which is left in place to show the appending. A null progress block
    // is allowed.
    api().download8JsonWithPath("/text", target.string(), nullptr, nullptr, nullptr, success(text), failure(text));
    ASSERT_TRUE(qvs::test::pumpUntilSet(text.done));
    EXPECT_TRUE(text.succeeded);
    EXPECT_EQ(text.reply, std::nullopt);
    EXPECT_EQ(fileText(), body + "plain words");
}

TEST_F(EngineTest, CancelByUrlEndsWithoutCallback) {
    qvs::test::ReplyLatch cancelled;
    server.on("GET", "/api/slow/list", FixtureReply::json("{}").heldBy(cancelled));
    Outcome out;
    api().GETJson("/api/slow/list", nullptr, nullptr, success(out), failure(out));
    // Part of the URL is enough to match: neither the host nor the leading /api/ is given.
    QVSNetworkEngine::cancelRequestWithURL("slow/list");
    // Released only after the cancel. A request that had not been cancelled would now get its
    // reply and set done, which the last check would catch.
    cancelled.release();
    // A request still out would be let go only as its reply reaches the callbacks.
    ASSERT_TRUE(qvs::test::pumpUntil(qvs::test::apiIdle));
    EXPECT_FALSE(out.done);
}

TEST_F(EngineTest, ReachabilityChangesArePostedAsStatus) {
    // A reference to the list the observer fills, so statuses posted later show up in it.
    auto& posted = observe(QVSNetworkStatusChangeNotification);
    qvs::ReachabilityMonitor::shared().setProbeForTesting(
        [](const std::string&) { return qvs::ReachabilityStatus::NotReachable; });
    qvs::ReachabilityMonitor::shared().checkNow();
    // The engine's first status may be posted before the probe is swapped; wait for ours.
    ASSERT_TRUE(qvs::test::pumpUntil([&] { return !posted.empty() && posted.back() == 0; }));
    // 0 stands for NotReachable here and 1, further down, for ReachableViaWWAN; the engine's own
    // status must agree with the one posted.
    EXPECT_EQ(api().currentNetworkStatus(), 0);
    qvs::ReachabilityMonitor::shared().setProbeForTesting(
        [](const std::string&) { return qvs::ReachabilityStatus::ReachableViaWWAN; });
    // Asks for a check at once, so the test does not depend on when the monitor would next probe
    // by itself.
    qvs::ReachabilityMonitor::shared().checkNow();
    ASSERT_TRUE(qvs::test::pumpUntil([&] { return api().currentNetworkStatus() == 1; }));
    EXPECT_EQ(posted.back(), 1);
}
