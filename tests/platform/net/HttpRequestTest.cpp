// What the client puts on the wire: URLs and queries, the three body encodings, multipart
// parts and header fields, as the loopback server receives them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/net/HttpClient.h"
#include "tests/platform/net/NetTestSupport.h"
#include "tests/support/FixtureServer.h"

namespace qvs::test {
namespace {

using nlohmann::json;

TEST(HttpClientURL, PathJoinsTheHostWithExactlyOneSlash) {
    struct Case {
        std::string hostName;
        int port;
        std::string apiPath;
        std::string path;
        std::string url;
    };
    const Case cases[] = {
        {"api.example.cn", 0, "", "/api/beautify/list/3", "http://api.example.cn/api/beautify/list/3"},
        {"api.example.cn", 0, "", "api/imgupload", "http://api.example.cn/api/imgupload"},
        {"api.example.cn", 0, "", "/", "http://api.example.cn"},
        {"https://api.example.cn", 0, "", "api/x", "https://api.example.cn/api/x"},
        {"http://127.0.0.1:8080", 0, "", "/a", "http://127.0.0.1:8080/a"},
        {"api.example.cn", 8443, "v2", "a", "http://api.example.cn:8443/v2/a"},
    };
    for (const auto& c : cases) {
        HttpClient client(c.hostName, c.port, c.apiPath);
        EXPECT_EQ(client.urlForPath(c.path), c.url) << c.hostName << " " << c.path;
    }
    // An IPv6 address needs brackets in a URL to keep its colons apart from the port's; host()
    // returns it without them.
    HttpClient withScheme("https://[::1]:8443");
    EXPECT_EQ(withScheme.host(), "::1");
}

TEST(HttpClientRequest, GetParametersTravelAsAnEncodedQuery) {
    struct Case {
        std::string path;
        json params;
        std::string rawQuery;  // as the server receives it
        std::string urlTail;   // how the operation's URL ends
    };
    // A JSON object keeps its keys sorted, so i, f, b, n go out as b, f, i, n. True is written as
    // 1 and null as an empty value. A space becomes %20 and a plus sign %2B, so neither can be
    // mistaken for the other when decoded. Empty and null parameters add no question mark, and a
    // path that already has a query is continued with an ampersand.
    const Case cases[] = {
        {"/api/list", json::object(), "", "/api/list"},
        {"/api/list", json(), "", "/api/list"},
        {"/api/list", {{"page", 2}}, "page=2", "/api/list?page=2"},
        {"/api/search", {{"q", "双眼皮 修复"}}, "q=%E5%8F%8C%E7%9C%BC%E7%9A%AE%20%E4%BF%AE%E5%A4%8D",
         "/api/search?q=%E5%8F%8C%E7%9C%BC%E7%9A%AE%20%E4%BF%AE%E5%A4%8D"},
        {"/api/x", {{"a&b", "x=y?/#+%"}}, "a%26b=x%3Dy%3F%2F%23%2B%25", "/api/x?a%26b=x%3Dy%3F%2F%23%2B%25"},
        {"/api/x", {{"i", -3}, {"f", 1.5}, {"b", true}, {"n", nullptr}}, "b=1&f=1.5&i=-3&n=", "/api/x?b=1&f=1.5&i=-3&n="},
        {"/api/x?sign=", {{"page", 1}}, "sign=&page=1", "/api/x?sign=&page=1"},
    };
    FixtureServer server;
    HttpClient client(server.baseURL());
    for (const auto& c : cases) {
        // Cleared in each round so that request(0) and the count of 1 refer to this case alone.
        server.clearRequests();
        auto operation = client.operationWithPath(c.path, c.params);
        EXPECT_EQ(operation->url(), server.baseURL() + c.urlTail);
        // No reply is registered for these paths. That does not matter, as the checks concern only
        // the request, which the server records anyway.
        Outcome outcome = run(client, operation);
        ASSERT_EQ(server.requestCount(), 1u) << c.path;
        RecordedRequest request = server.request(0);
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.rawQuery, c.rawQuery) << c.params.dump();
        EXPECT_TRUE(request.body.empty());
    }
    // The decoded query gives back the very texts that went in.
    server.clearRequests();
    // Encoding is checked from the other side here: a key containing an ampersand must come back
    // as one key and not split into two.
    run(client, client.operationWithPath("/api/x", {{"q", "双眼皮 修复"}, {"a&b", "x=y?/#+%"}}));
    EXPECT_EQ(server.request(0).query("q"), "双眼皮 修复");
    EXPECT_EQ(server.request(0).query("a&b"), "x=y?/#+%");
}

TEST(HttpClientRequest, BodyEncodingSetsBodyAndContentTypeAlsoForGet) {
    const std::string form = "application/x-www-form-urlencoded; charset=utf-8";
    const std::string jsonType = "application/json; charset=utf-8";
    struct Case {
        std::string method;
        BodyEncoding encoding;
        json params;
        std::string contentType;
        std::string body;
    };
    // For GET the parameters have already gone into the query, so the body stays empty while the
    // content type is still sent. Without parameters a form is an empty body, but JSON becomes
    // "{}", which a server can parse as an object. The form lists age before name because the keys
    // are sorted.
    const Case cases[] = {
        {"GET", BodyEncoding::UrlEncodedForm, {{"page", 1}}, form, ""},
        {"GET", BodyEncoding::Json, {{"page", 1}}, jsonType, ""},
        {"POST", BodyEncoding::UrlEncodedForm, {{"name", "小美"}, {"age", 20}}, form,
         "age=20&name=%E5%B0%8F%E7%BE%8E"},
        {"POST", BodyEncoding::UrlEncodedForm, json(), form, ""},
        {"POST", BodyEncoding::Json, json(), jsonType, "{}"},
    };
    FixtureServer server;
    HttpClient client(server.baseURL());
    for (const auto& c : cases) {
        server.clearRequests();
        auto operation = client.operationWithPath("/api/body", c.params, c.method);
        // The encoding is chosen after the operation was created with its parameters, so the body
        // and content type must follow this later choice.
        operation->setBodyEncoding(c.encoding);
        EXPECT_EQ(operation->contentType(), c.contentType);
        run(client, operation);
        ASSERT_EQ(server.requestCount(), 1u);
        RecordedRequest request = server.request(0);
        EXPECT_EQ(request.method, c.method);
        // The earlier check covers what the operation reports; this one covers what was really
        // sent.
        EXPECT_EQ(request.headers.value("content-type"), c.contentType) << c.method << " " << c.params.dump();
        EXPECT_EQ(request.body, c.body) << c.method << " " << c.params.dump();
    }
}

TEST(HttpClientRequest, JsonBodyKeepsNumberKindsAndText) {
    FixtureServer server;
    HttpClient client(server.baseURL());
    // The last number is 2 to the power of 53 plus 1, the first whole number a double cannot hold.
    // If it passed through one, it would arrive ending in 992 instead of 993.
    json params = {{"name", "小美\"引号\""}, {"age", 20}, {"ratio", 0.5}, {"ok", true}, {"big", 9007199254740993LL}};
    auto operation = client.operationWithPath("api/json", params, "POST");
    operation->setBodyEncoding(BodyEncoding::Json);
    run(client, operation);
    ASSERT_EQ(server.requestCount(), 1u);
    // Parsing without exceptions turns a bad body into a discarded value, which the next check
    // reports as an ordinary test failure.
    json received = json::parse(server.request(0).body, nullptr, false);
    ASSERT_TRUE(received.is_object());
    EXPECT_EQ(received, params);
    // Equality alone is not enough, since the JSON library treats 20 and 20.0 as equal. The kinds
    // are therefore checked one by one.
    EXPECT_TRUE(received["age"].is_number_integer());
    EXPECT_TRUE(received["ratio"].is_number_float());
    EXPECT_TRUE(received["ok"].is_boolean());
    EXPECT_EQ(received["big"].get<long long>(), 9007199254740993LL);
}

TEST(HttpClientRequest, MultipartCarriesTextFileAndDataParts) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    auto folder = std::filesystem::temp_directory_path() / ("qvs-multipart-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    using namespace std::string_literals;
    // The content has NUL bytes, line breaks and a line that looks like a part delimiter. It
    // arrives whole only if parts are handled by length and split at the real boundary alone.
    const std::string photoBytes = "\xFF\xD8\xFF"s + '\0' + " binary\r\n--not-a-boundary\r\n"s + '\0' + "\xFF"s;
    const std::string notesBytes = "plain notes";
    {
        // Each stream is a temporary that closes at the end of its statement, so the files are
        // fully written before the upload reads them. Binary mode keeps line breaks unchanged.
        std::ofstream(folder / "uploadPic.jpg", std::ios::binary) << photoBytes;
        std::ofstream(folder / "notes.txt", std::ios::binary) << notesBytes;
    }

    FixtureServer server;
    server.on("POST", "/api/imgupload", FixtureReply::json(R"({"code":0})"));
    HttpClient client(server.baseURL());
    // The parameters are not lost when files are attached: they travel as text parts without a
    // file name or content type.
    auto operation = client.operationWithPath("api/imgupload", {{"type", 0}, {"note", "双眼皮"}}, "POST");
    operation->addFile((folder / "uploadPic.jpg").string(), "picture", "image/jpg");
    operation->addFile((folder / "notes.txt").string(), "notes");
    // An explicitly empty file name leaves the part without one. When the argument is omitted, as
    // in the next call, the part is named "file" and typed application/octet-stream.
    operation->addData("raw-bytes", "blob", "image/png", "");
    operation->addData("defaulted", "plain");
    Outcome outcome = run(client, operation);
    EXPECT_EQ(outcome.kind, Outcome::Completed);

    ASSERT_EQ(server.requestCount(), 1u);
    RecordedRequest request = server.request(0);
    // The boundary is part of this value, so the one the operation reports must be the one that
    // goes out.
    EXPECT_EQ(request.headers.value("Content-Type"), operation->contentType());
    // Searching backwards from position 0 can only match at the start, which makes this a prefix
    // test; the boundary after it is not fixed.
    EXPECT_EQ(request.headers.value("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
    struct Expected {
        std::string name, fileName, contentType, content;
    };
    const Expected expected[] = {
        {"type", "", "", "0"},
        {"note", "", "", "双眼皮"},
        {"picture", "uploadPic.jpg", "image/jpg", photoBytes},
        {"notes", "notes.txt", "application/octet-stream", notesBytes},
        {"blob", "", "image/png", "raw-bytes"},
        {"plain", "file", "application/octet-stream", "defaulted"},
    };
    // The count rules out extra parts. The parts are then looked up by name, so their order is not
    // checked.
    ASSERT_EQ(request.parts.size(), std::size(expected));
    for (const auto& e : expected) {
        const RecordedPart* part = request.part(e.name);
        ASSERT_NE(part, nullptr) << e.name;
        EXPECT_EQ(part->fileName, e.fileName) << e.name;
        EXPECT_EQ(part->contentType, e.contentType) << e.name;
        EXPECT_EQ(part->content, e.content) << e.name;
    }
    std::filesystem::remove_all(folder);
}

TEST(HttpClientRequest, MissingUploadFileFailsWithoutSending) {
    FixtureServer server;
    HttpClient client(server.baseURL());
    auto operation = client.operationWithPath("api/imgupload", {{"type", 0}}, "POST");
    // Adding a missing file raises no error at this point; the failure shows only when the
    // operation runs.
    operation->addFile("/nonexistent/dir/uploadPic.jpg", "picture", "image/jpg");
    Outcome outcome = run(client, operation);
    EXPECT_EQ(outcome.kind, Outcome::Failed);
    ASSERT_TRUE(outcome.error);
    EXPECT_TRUE(outcome.error->isTransport());
    EXPECT_EQ(outcome.error->code, 26);  // CURLE_READ_ERROR
    // Not even the text part goes out, so the server never sees half an upload.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST(HttpClientRequest, ClientAndOperationHeadersGoOutAndCannotBeSmuggled) {
    FixtureServer server;
    const std::string userAgent = "3F2A-UUID@==@iPhone6,2@==@iPhone OS 7.0@==@";
    HttpClient client(server.baseURL(), 0, "", HttpHeaders{{"User-Agent", userAgent}, {"X-Client", "engine"}});
    auto operation = client.operationWithPath("/api/sms", {{"phone", "13800000000"}}, "POST");
    // X-Client is also set on the client. The operation's value must replace it, not stand beside
    // it, which is why all values of that name are compared below.
    operation->addHeaders(HttpHeaders{{"X-Client", "request"}, {"Cookie", "JSESSIONID=abc; Path=/"}});
    // A line break inside a value would start a new header field on the wire. Carriage return and
    // line feed each become a space, hence the two spaces expected below, and the rest stays plain
    // text within X-Note.
    operation->setHeader("X-Note", "ok\r\nX-Evil: 1");
    // A field name may not contain a space. This header is left out, and the request still goes
    // out with the others.
    operation->setHeader("Bad Name", "dropped");
    run(client, operation);
    ASSERT_EQ(server.requestCount(), 1u);
    const HttpHeaders& headers = server.request(0).headers;
    EXPECT_EQ(headers.value("user-agent"), userAgent);
    EXPECT_EQ(headers.values("X-Client"), std::vector<std::string>{"request"});
    EXPECT_EQ(headers.value("COOKIE"), "JSESSIONID=abc; Path=/");
    EXPECT_EQ(headers.value("X-Note"), "ok  X-Evil: 1");
    EXPECT_FALSE(headers.has("X-Evil"));
    EXPECT_FALSE(headers.has("Bad Name"));
    // libcurl can add an Expect field to a POST by itself and then wait for an interim answer
    // before it sends the body.
    EXPECT_FALSE(headers.has("Expect"));
}

TEST(HttpClientRequest, UploadProgressRisesToOneBeforeCompletion) {
    FixtureServer server;
    HttpClient client(server.baseURL());
    auto operation = client.operationWithPath("api/imgupload", {{"type", 2}}, "POST");
    operation->addData(std::string(2 << 20, 'x'), "picture", "image/jpg", "");
    std::vector<double> fractions;
    bool progressAfterEnd = false;
    auto outcome = std::make_shared<Outcome>();
    // The outcome is recorded through a shared object instead of run(), because the progress
    // handler has to see whether the operation has already ended.
    recordOutcome(*operation, outcome);
    // The handler refers to local variables of the test, so they must stay alive until the
    // operation has finished.
    operation->setUploadProgressHandler([&](double fraction) {
        if (outcome->kind != Outcome::None) progressAfterEnd = true;
        fractions.push_back(fraction);
    });
    // Enqueuing only starts the work; the callbacks are awaited by pumping on the next line.
    client.enqueue(operation);
    ASSERT_TRUE(pumpUntil([&] { return outcome->kind != Outcome::None; }));
    ASSERT_FALSE(fractions.empty());
    // Sorted order permits repeats, so 0.4, 0.4, 1.0 would pass, while a fraction that falls back
    // would not.
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_GE(fractions.front(), 0.0);
    // The last report must be exactly full. With the check that nothing follows the end, this
    // means 1.0 is seen before the completion handler runs.
    EXPECT_DOUBLE_EQ(fractions.back(), 1.0);
    EXPECT_FALSE(progressAfterEnd);
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.request(0).part("picture")->content.size(), std::size_t(2 << 20));
}

}  // namespace
}  // namespace qvs::test
