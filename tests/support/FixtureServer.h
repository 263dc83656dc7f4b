#pragma once
// The loopback HTTP server of the network tests. It listens on a free port of 127.0.0.1 from
// construction to destruction, answers what a test programs per method and path, and records
// every request it receives, in order. Unprogrammed requests get 404.
//
//     FixtureServer server;
//     server.on("GET", "/api/list", FixtureReply::json(R"({"code":0})"));
//     ... point the client at server.baseURL() ...
//     ASSERT_TRUE(server.waitForRequests(1));
//     EXPECT_EQ(server.request(0).query("page"), "2");
//
// To see what shows while a reply is out, hold the reply with a ReplyLatch and let it go once
// seen; a delay in real time races the machine's speed and serves only to outlast a deadline.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/net/HttpHeaders.h"
#include "tests/support/ReplyLatch.h"
#include "tests/support/RunLoopPump.h"

namespace httplib {
class Server;
struct Request;
struct Response;
class ContentReader;
}  // namespace httplib

namespace qvs::test {

struct FixtureReply {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;  // a name may repeat ("Set-Cookie")
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    double delay = 0;            // seconds to wait before answering (to outlast a client's deadline)
    std::optional<ReplyLatch> latch;  // when set, the answer waits until the latch is released
    bool closeMidReply = false;  // send the head and half the body, then drop the connection
    // A 200 reply to a "Range" request goes out as 206 with the asked part, the way a server
    // that honours ranges answers; set this to send the whole body with 200 instead.
    bool ignoreRanges = false;
    bool endless = false;            // the body goes out again and again, chunked, until the client stops
    std::size_t declaredLength = 0;  // when set, the head declares this length; the body goes out, then the
                                     // connection drops
    double dripInterval = 0;  // when set, the body goes out one byte every this many seconds, over and
                              // over, chunked, until the client stops
    // When set, the head declares the whole body and its first `stallAfter` bytes go out; the
    // rest waits until the latch is released.
    std::optional<ReplyLatch> stallLatch;
    std::size_t stallAfter = 0;

    static FixtureReply json(std::string body, int status = 200);
    static FixtureReply text(std::string body, int status = 200);
    static FixtureReply withStatus(int status);
    FixtureReply& header(std::string name, std::string value);
    FixtureReply& after(double seconds);
    FixtureReply& heldBy(const ReplyLatch& holder);
    FixtureReply& cutShort();
    FixtureReply& wholeBodyForRanges();
    FixtureReply& repeatedForever();
    FixtureReply& declaringLength(std::size_t length);
    FixtureReply& dripping(double interval);
    FixtureReply& stallingAfter(std::size_t bytes, const ReplyLatch& holder);
};

struct RecordedPart {
    std::string name;
    std::string fileName;
    std::string contentType;
    std::string content;
};

struct RecordedRequest {
    std::string method;
    std::string path;      // decoded
    std::string rawQuery;  // as sent, after "?"
    std::vector<std::pair<std::string, std::string>> queryParams;  // decoded, in order
    qvs::HttpHeaders headers;
    std::string body;  // empty for a multipart body: see parts
    std::vector<RecordedPart> parts;

    // The first query value of `name`; empty when absent.
    std::string query(const std::string& name) const;
    bool hasQuery(const std::string& name) const;
    // The body read as a URL-encoded form.
    std::vector<std::pair<std::string, std::string>> formParams() const;
    std::string formParam(const std::string& name) const;
    // The first part named `name`; null when absent.
    const RecordedPart* part(const std::string& name) const;
};

class FixtureServer {
public:
    using Responder = std::function<FixtureReply(const RecordedRequest&)>;

    // Port 0 picks a free one; a given port lets a test bring a server back where one was.
    explicit FixtureServer(int port = 0);
    ~FixtureServer();
    FixtureServer(const FixtureServer&) = delete;
    FixtureServer& operator=(const FixtureServer&) = delete;

    int port() const { return port_; }
    std::string host() const { return "127.0.0.1"; }
    std::string hostPort() const;  // "127.0.0.1:port"
    std::string baseURL() const;   // "http://127.0.0.1:port"
    std::string url(const std::string& path) const;

    // Programs the reply for a method ("GET", "POST", ...; "*" for any) and a path: exactly,
    // by prefix or by a regular expression matched against the whole path. The latest
    // programming that matches wins.
    void on(const std::string& method, const std::string& path, FixtureReply reply);
    void on(const std::string& method, const std::string& path, Responder responder);
    void onPrefix(const std::string& method, const std::string& prefix, FixtureReply reply);
    void onPrefix(const std::string& method, const std::string& prefix, Responder responder);
    void onRegex(const std::string& method, const std::string& pattern, FixtureReply reply);
    void onRegex(const std::string& method, const std::string& pattern, Responder responder);

    // What arrived, in order. Requests that the client may run at once can arrive in any
    // order: tell those apart by path.
    std::vector<RecordedRequest> requests() const;
    RecordedRequest request(std::size_t index) const;
    // What arrived for one path, in order; the index-th of them (empty when there is none).
    std::vector<RecordedRequest> requestsTo(const std::string& path) const;
    RecordedRequest requestTo(const std::string& path, std::size_t index = 0) const;
    std::size_t requestCount() const;
    // Waits (from any thread, without pumping the run loop) until `count` requests arrived; the
    // bound only guards against a hang.
    bool waitForRequests(std::size_t count, double boundSeconds = kHangGuardSeconds) const;
    void clearRequests();

    // Replies of every fixture server that wait now for a latch not yet released: requests that
    // reached a server and whose answers the test, not the machine, holds up.
    static std::size_t repliesHeld();

private:
    enum class Match { Exact, Prefix, Regex };
    struct Route {
        std::string method;
        Match match;
        std::string path;
        std::regex pattern;
        Responder responder;
    };

    void handle(const httplib::Request& request, httplib::Response& response, const httplib::ContentReader* reader);
    FixtureReply replyFor(const RecordedRequest& request) const;
    void answer(const FixtureReply& reply, httplib::Response& response);
    void addRoute(std::string method, Match match, std::string path, Responder responder);
    // Waits up to `seconds`; false once the server is stopping.
    bool pause(double seconds);
    // Waits until the test releases `holder` or the server stops.
    void hold(const ReplyLatch& holder);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;

    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::condition_variable stopping_;
    bool stopped_ = false;
    std::vector<Route> routes_;
    std::vector<RecordedRequest> requests_;
    std::vector<ReplyLatch> holding_;  // released when the server stops, so that it can stop
};

}  // namespace qvs::test
