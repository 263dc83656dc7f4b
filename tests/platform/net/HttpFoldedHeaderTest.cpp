// Obsolete folded header lines join the field they continue, in time linear in the head.

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "platform/net/HttpClient.h"
#include "tests/platform/net/NetTestSupport.h"
#include "tests/support/FixtureServer.h"

namespace qvs::test {
namespace {

TEST(HttpFoldedHeader, ContinuationLinesJoinTheirField) {
    FixtureServer server;
    server.on("GET", "/folded",
              FixtureReply::json("{}")
                  .header("X-First", "one\r\n two\r\n\tthree")
                  .header("Set-Cookie", "a=1;\r\n Path=/")
                  .header("X-Last", "plain"));
    HttpClient client(server.baseURL());
    auto operation = client.operationWithPath("/folded", nullptr);
    ASSERT_EQ(run(client, operation).kind, Outcome::Completed);
    const HttpHeaders& headers = operation->response()->headers;
    EXPECT_EQ(headers.value("X-First"), "one two three");
    EXPECT_EQ(headers.value("Set-Cookie"), "a=1; Path=/");
    EXPECT_EQ(headers.value("X-Last"), "plain");
}

// A head of 20,000 fields and a field folded over 2,000 lines (about 220 KB): rebuilding
// every field per continuation line would take the square of their number. The bound is only a
// hang guard; the speed is measured in bench/http_header_bench.cpp.
TEST(HttpFoldedHeader, ALongFoldAfterManyFieldsArrivesWhole) {
    constexpr int kFields = 20000;
    constexpr int kLines = 2000;
    std::string folded = "start";
    std::string joined = "start";
    for (int i = 0; i < kLines; ++i) {
        std::string piece = "p" + std::to_string(i % 100);
        folded += "\r\n " + piece;
        joined += " " + piece;
    }
    FixtureReply reply = FixtureReply::json("{}");
    for (int i = 0; i < kFields; ++i) reply.header("F" + std::to_string(i), "v");
    reply.header("X-Folded", folded).header("X-After", "kept");
    FixtureServer server;
    server.on("GET", "/folded", reply);
    HttpClient client(server.baseURL());
    auto operation = client.operationWithPath("/folded", nullptr);
    ASSERT_EQ(run(client, operation, 30).kind, Outcome::Completed);
    const HttpHeaders& headers = operation->response()->headers;
    EXPECT_EQ(headers.value("X-Folded"), joined);
    EXPECT_EQ(headers.value("X-After"), "kept");
    EXPECT_EQ(headers.value("F19999"), "v");
}

}  // namespace
}  // namespace qvs::test
