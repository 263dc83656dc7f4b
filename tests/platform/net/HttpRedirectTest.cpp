// Where redirects may lead: an API request stays on its own scheme, host and port (a redirect
// elsewhere is the reply, and its body goes nowhere else); a picture may move to another host,
// but no redirect reaches a private, link-local or (from a remote host) loopback address. The
// refused addresses are never contacted: the check comes before a socket is opened, so these
// tests send nothing off the loopback interface. A redirect is judged at the very address the
// transfer reads from the reply's head, however oddly that head repeats or spells Location.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/net/AddressScope.h"
#include "platform/net/HttpClient.h"
#include "platform/net/RedirectGuard.h"
#include "tests/platform/net/NetTestSupport.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/RawReplyServer.h"

namespace qvs::test {
namespace {

TEST(HttpRedirect, ApiRequestsFollowOnlyWithinTheirOwnOrigin) {
    FixtureServer api;
    FixtureServer other;
    api.on("POST", "/api/user/login", FixtureReply::withStatus(307).header("Location", other.url("/api/user/login")));
    api.on("POST", "/api/user/moved", FixtureReply::withStatus(307).header("Location", "/api/user/here"));
    api.on("POST", "/api/user/here", FixtureReply::json(R"({"code":0})"));
    api.on("GET", "/api/list", FixtureReply::withStatus(302).header("Location", "http://localhost:" +
                                                                            std::to_string(api.port()) + "/api/x"));
    other.on("*", "/api/user/login", FixtureReply::json(R"({"code":0})"));
    HttpClient client(api.baseURL());

    auto login = client.operationWithPath("/api/user/login", {{"password", "secret"}}, "POST");
    Outcome refused = run(client, login);
    EXPECT_EQ(refused.kind, Outcome::OtherStatus);
    EXPECT_EQ(refused.status, 307);
    EXPECT_EQ(login->response()->headers.value("Location"), other.url("/api/user/login"));
    EXPECT_EQ(login->response()->url, api.url("/api/user/login"));

    // Another name for the same machine is another host.
    Outcome renamed = run(client, client.operationWithPath("/api/list", nullptr));
    EXPECT_EQ(renamed.kind, Outcome::OtherStatus);
    EXPECT_EQ(renamed.status, 302);

    auto moved = client.operationWithPath("/api/user/moved", {{"password", "secret"}}, "POST");
    ASSERT_EQ(run(client, moved).kind, Outcome::Completed);
    EXPECT_EQ(api.requestTo("/api/user/here").formParam("password"), "secret");

    EXPECT_EQ(other.requestCount(), 0u);
}

// A 302 whose head carries these lines as they stand.
std::string redirectHead(const std::string& lines) {
    return "HTTP/1.1 302 Found\r\n" + lines + "Content-Length: 0\r\nConnection: close\r\n\r\n";
}

TEST(HttpRedirect, AnApiRedirectStaysOnItsHostHoweverItsHeadSpellsLocation) {
    RawReplyServer api;
    FixtureServer other;
    other.on("*", "/x", FixtureReply::json(R"({"code":0})"));
    api.on("/api/here", "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 10\r\n"
                        "Connection: close\r\n\r\n{\"code\":0}");
    const std::string here = api.url("/api/here");
    const std::string elsewhere = other.url("/x");
    struct Case {
        const char* name;
        std::string lines;
        bool followed;  // to its own host; else the 302 is the reply
    };
    const std::vector<Case> cases = {
        {"an empty Location before another host's", "Location:\r\nLocation: " + elsewhere + "\r\n", false},
        {"a blank Location before another host's", "Location:   \r\nLocation: " + elsewhere + "\r\n", false},
        {"its own host with a space before the colon, then another host's",
         "Location :" + here + "\r\nLocation: " + elsewhere + "\r\n", false},
        {"another host's with a space before the colon, then its own",
         "Location :" + elsewhere + "\r\nLocation: " + here + "\r\n", true},
        {"its own, then another host's", "Location: " + here + "\r\nLocation: " + elsewhere + "\r\n", true},
        {"lower case without a space", "location:" + here + "\r\n", true},
        {"a relative address among spaces", "LOCATION:   /api/here  \r\n", true},
    };
    HttpClient client(api.baseURL());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        api.on("/api/list", redirectHead(c.lines));
        auto list = client.operationWithPath("/api/list", nullptr);
        Outcome outcome = run(client, list);
        if (c.followed) {
            EXPECT_EQ(outcome.kind, Outcome::Completed);
            EXPECT_EQ(list->response()->url, here);
            EXPECT_EQ(api.requestedPaths().back(), "/api/here");
        } else {
            EXPECT_EQ(outcome.kind, Outcome::OtherStatus);
            EXPECT_EQ(outcome.status, 302);
            EXPECT_EQ(list->response()->redirectURL, elsewhere);  // where the transfer would have gone
            EXPECT_EQ(api.requestedPaths().back(), "/api/list");
        }
    }
    EXPECT_EQ(other.requestCount(), 0u);
}

// Followed by the client itself: the redirect count, the method each status asks for, and the
// caller's credentials kept to the request's own origin.
TEST(HttpRedirect, FollowingKeepsTheLimitsAndTheMethodsBrowsersUse) {
    FixtureServer api;
    FixtureServer other;
    api.on("GET", "/loop", FixtureReply::withStatus(302).header("Location", "/loop"));
    api.on("POST", "/see-other", FixtureReply::withStatus(303).header("Location", "/result"));
    api.on("POST", "/temporary", FixtureReply::withStatus(307).header("Location", "/result"));
    api.on("*", "/result", FixtureReply::json(R"({"code":0})"));
    api.on("GET", "/a.jpg", FixtureReply::withStatus(302).header("Location", other.url("/b.jpg")));
    other.on("GET", "/b.jpg", FixtureReply::text("picture"));
    HttpClient client(api.baseURL());

    Outcome looped = run(client, client.operationWithPath("/loop", nullptr));
    ASSERT_EQ(looped.kind, Outcome::Failed);
    EXPECT_EQ(looped.error->code, 47);  // CURLE_TOO_MANY_REDIRECTS
    EXPECT_EQ(api.requestsTo("/loop").size(), std::size_t(HttpClient::kMaxRedirects + 1));

    ASSERT_EQ(run(client, client.operationWithPath("/see-other", {{"a", "1"}}, "POST")).kind, Outcome::Completed);
    EXPECT_EQ(api.requestTo("/result", 0).method, "GET");
    ASSERT_EQ(run(client, client.operationWithPath("/temporary", {{"a", "1"}}, "POST")).kind, Outcome::Completed);
    EXPECT_EQ(api.requestTo("/result", 1).method, "POST");
    EXPECT_EQ(api.requestTo("/result", 1).formParam("a"), "1");

    auto picture = client.operationWithPath("/a.jpg", nullptr);
    picture->setFollowsRedirectsToOtherHosts(true);
    picture->setHeader("Cookie", "sid=42");
    picture->setHeader("Authorization", "Bearer secret");
    ASSERT_EQ(run(client, picture).kind, Outcome::Completed);
    EXPECT_EQ(api.requestTo("/a.jpg").headers.value("Cookie"), "sid=42");
    EXPECT_FALSE(other.requestTo("/b.jpg").headers.has("Cookie"));
    EXPECT_FALSE(other.requestTo("/b.jpg").headers.has("Authorization"));
}

TEST(HttpRedirect, PicturesMayMoveToAnotherLoopbackHost) {
    FixtureServer first;
    FixtureServer second;
    first.on("GET", "/a.jpg", FixtureReply::withStatus(302).header("Location", "http://localhost:" +
                                                                         std::to_string(second.port()) + "/b.jpg"));
    second.on("GET", "/b.jpg", FixtureReply::text("picture"));
    HttpClient client;
    auto picture = client.operationWithURL(first.url("/a.jpg"), nullptr);
    picture->setFollowsRedirectsToOtherHosts(true);
    ASSERT_EQ(run(client, picture).kind, Outcome::Completed);
    EXPECT_EQ(picture->responseData(), "picture");
    EXPECT_EQ(second.requestCount(), 1u);
}

// Literal addresses in their many spellings; a name that resolves to one is refused by the same
// check, made on the address a connection is about to be opened to.
TEST(HttpRedirect, NoRedirectLeadsFromLoopbackToPrivateOrLinkLocalAddresses) {
    const char* targets[] = {
        "http://169.254.169.254/latest/meta-data/",
        "http://10.0.0.1/a.jpg",
        "http://172.16.5.4:8080/a.jpg",
        "http://192.168.1.1/a.jpg",
        "http://100.64.0.1/a.jpg",
        "http://[fe80::1]/a.jpg",
        "http://[fd00::1]/a.jpg",
        "http://[::ffff:10.0.0.1]/a.jpg",
        "http://167772161/a.jpg",    // 10.0.0.1 as one number
        "http://0xa9.0xfe.0xa9.0xfe/",  // 169.254.169.254 in hexadecimal
        "http://224.0.0.1/a.jpg",
    };
    FixtureServer server;
    HttpClient client;
    for (const char* target : targets) {
        SCOPED_TRACE(target);
        server.on("GET", "/a.jpg", FixtureReply::withStatus(302).header("Location", target));
        auto picture = client.operationWithURL(server.url("/a.jpg"), nullptr);
        picture->setFollowsRedirectsToOtherHosts(true);
        picture->setTimeout(5);  // were a connection tried, it would end in a time-out instead
        Outcome outcome = run(client, picture);
        EXPECT_EQ(outcome.kind, Outcome::Failed);
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->code, 7);  // CURLE_COULDNT_CONNECT
        EXPECT_EQ(outcome.error->description, "The redirect leads to an address the app does not reach.");
    }
}

TEST(HttpRedirect, AddressScopes) {
    struct Case {
        const char* literal;
        AddressScope scope;
    };
    const Case cases[] = {
        {"8.8.8.8", AddressScope::Public},          {"127.0.0.1", AddressScope::Loopback},
        {"0.0.0.0", AddressScope::Loopback},        {"::1", AddressScope::Loopback},
        {"[::]", AddressScope::Loopback},           {"10.1.2.3", AddressScope::Private},
        {"172.31.0.1", AddressScope::Private},      {"172.32.0.1", AddressScope::Public},
        {"192.168.0.1", AddressScope::Private},     {"100.127.0.1", AddressScope::Private},
        {"169.254.169.254", AddressScope::LinkLocal}, {"fe80::1%eth0", AddressScope::LinkLocal},
        {"fc00::1", AddressScope::Private},         {"::ffff:127.0.0.1", AddressScope::Loopback},
        {"::ffff:169.254.1.1", AddressScope::LinkLocal}, {"255.255.255.255", AddressScope::Special},
        {"ff02::1", AddressScope::Special},         {"2001:db8::1", AddressScope::Public},
    };
    for (const auto& c : cases) EXPECT_EQ(addressScopeOfLiteral(c.literal), c.scope) << c.literal;
    EXPECT_FALSE(addressScopeOfLiteral("api.example.com"));
}

// A remote host's redirects: the origin rule, and no way back to the phone or its network.
TEST(HttpRedirect, GuardOfARemoteHost) {
    RedirectGuard api("http://api.example.com/api/list", false);
    EXPECT_TRUE(api.allowsRedirect("/api/other?x=1"));
    EXPECT_TRUE(api.allowsRedirect("HTTP://API.example.com:80/y"));
    EXPECT_FALSE(api.allowsRedirect("https://api.example.com/y"));
    EXPECT_FALSE(api.allowsRedirect("http://api.example.com:8080/y"));
    EXPECT_FALSE(api.allowsRedirect("//evil.example.com/y"));
    EXPECT_FALSE(api.allowsRedirect("http://[::1"));
    EXPECT_TRUE(api.allowsAddress(AddressScope::Private));  // its own host, where it resolves

    RedirectGuard picture("http://img.example.com/a.jpg", true);
    EXPECT_TRUE(picture.allowsRedirect("http://cdn.example.net/a.jpg"));
    EXPECT_TRUE(picture.allowsAddress(AddressScope::Public));
    for (AddressScope scope :
         {AddressScope::Loopback, AddressScope::Private, AddressScope::LinkLocal, AddressScope::Special})
        EXPECT_FALSE(picture.allowsAddress(scope));
}

}  // namespace
}  // namespace qvs::test
