// Replies read as JSON off the main thread: the parser's thread, what the operation hands over
// and what it lets go, the order in which a client's operations finish, an operation cancelled
// mid-parse, and how many replies wait for the parser at once.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/JsonReading.h"
#include "platform/net/HttpClient.h"
#include "tests/platform/net/NetTestSupport.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/RunLoopPump.h"

namespace qvs::test {
namespace {

using nlohmann::json;

// Holds a thread until the test lets it go.
class Gate {
public:
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // False when the bound passed first (a hang, not a result).
    bool waitOpen(double boundSeconds = 20) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::duration<double>(boundSeconds), [&] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

TEST(HttpReplyParsing, AReplyIsParsedOffTheMainThreadAndHandedOverWhole) {
    // A long reply of escaped NULs, as an attacker would send, under the body bound.
    std::string text;
    for (int i = 0; i < 200000; ++i) text += "\\u0000";
    const std::string body = R"({"code":0,"obj":{"listData":[{"content":")" + text + R"("}]}})";
    FixtureServer server;
    server.on("GET", "/api/list", FixtureReply::json(body));
    server.on("GET", "/api/page", FixtureReply::text("<html>502</html>"));
    server.on("GET", "/api/gone", FixtureReply::json(body, 404));
    HttpClient client(server.baseURL());

    std::atomic<int> parses{0};
    std::atomic<bool> parsedOnMain{false};
    auto parser = [&](const std::string& bytes, bool&) {
        ++parses;
        if (RunLoop::main().isLoopThread()) parsedOnMain = true;
        return parseJson(bytes);
    };
    struct Case {
        const char* path;
        Outcome::Kind kind;
        bool parsed;  // a reply is handed over
        int parses;   // the parser's calls so far
    };
    const Case cases[] = {
        {"/api/list", Outcome::Completed, true, 1},
        {"/api/page", Outcome::Completed, false, 2},  // not JSON: discarded
        {"/api/gone", Outcome::Failed, false, 2},     // a failure is not parsed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto operation = client.operationWithPath(c.path, nullptr);
        operation->setReplyParser(parser);
        Outcome outcome = run(client, operation);
        EXPECT_EQ(outcome.kind, c.kind);
        EXPECT_TRUE(outcome.onMainThread);
        EXPECT_EQ(parses, c.parses);
        ASSERT_EQ(operation->parsedReply() != nullptr, c.parsed);
        if (c.parsed) {
            EXPECT_EQ(*operation->parsedReply(), json::parse(body));
        }
        // A parsed body is let go: parsed replies waiting for the main thread do not each keep
        // megabytes twice. A body not parsed stays for whoever reads it.
        EXPECT_EQ(operation->responseData().empty(), c.parsed);
    }
    EXPECT_FALSE(parsedOnMain);
}

// A body that holds more than the parser keeps of one reply fails the operation with an error of
// its own, and nothing of it is handed over or kept.
TEST(HttpReplyParsing, AReplyPastItsParsersBudgetFailsAsTooLarge) {
    FixtureServer server;
    HttpClient client(server.baseURL());
    const JsonBounds bounds{{}, static_cast<std::size_t>(-1), static_cast<std::size_t>(-1), 7};
    auto parser = [&](const std::string& bytes, bool& tooLarge) {
        JsonOutcome outcome = JsonOutcome::Parsed;
        json parsed = parseJson(bytes, bounds, &outcome);
        tooLarge = outcome == JsonOutcome::OverBudget;
        return parsed;
    };
    struct Case {
        const char* name;
        std::string body;
        bool tooLarge;
    };
    const Case cases[] = {
        {"within the budget", R"({"code":0,"obj":[1,2,3,4]})", false},
        {"one value past it", R"({"code":0,"obj":[1,2,3,4,5]})", true},
        {"nested past it", R"({"code":0,"pad":[[[{}],[{}]],[[{}],[{}]]]})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.on("GET", "/api/reply", FixtureReply::json(c.body));
        auto operation = client.operationWithPath("/api/reply", nullptr);
        operation->setReplyParser(parser);
        Outcome outcome = run(client, operation);
        ASSERT_EQ(outcome.kind, c.tooLarge ? Outcome::Failed : Outcome::Completed);
        EXPECT_EQ(operation->parsedReply() == nullptr, c.tooLarge);
        if (!c.tooLarge) continue;
        ASSERT_TRUE(outcome.error);
        EXPECT_TRUE(outcome.error->isTransport());
        EXPECT_EQ(outcome.error->code, kHttpErrorReplyTooLarge);
        EXPECT_EQ(operation->statusCode(), 200) << "the server's answer stays readable";
        EXPECT_TRUE(operation->responseData().empty()) << "the body is let go with the parse";
    }
}

TEST(HttpReplyParsing, OperationsFinishInTheOrderTheirTransfersEndedAndACancelledOneNever) {
    FixtureServer server;
    server.on("GET", "/api/big", FixtureReply::json(R"({"code":0,"obj":"big"})"));
    server.on("GET", "/api/small", FixtureReply::json(R"({"code":0,"obj":"small"})"));
    HttpClient client(server.baseURL());

    for (bool cancelMidParse : {false, true}) {
        SCOPED_TRACE(cancelMidParse ? "the first is cancelled while parsed" : "both finish");
        std::vector<std::string> finished;
        Gate parsing;
        std::atomic<bool> parseStarted{false};
        auto big = client.operationWithPath("/api/big", nullptr);
        big->setReplyParser([&](const std::string& bytes, bool&) {
            parseStarted = true;
            EXPECT_TRUE(parsing.waitOpen());
            return parseJson(bytes);
        });
        big->setCompletionHandler([&](HttpOperation&) { finished.push_back("big"); });
        client.enqueue(big);
        ASSERT_TRUE(pumpUntil([&] { return parseStarted.load(); }));

        // The small reply, with no parse of its own, comes in whole while the big one is parsed.
        double received = 0;
        auto small = client.operationWithPath("/api/small", nullptr);
        small->setDownloadProgressHandler([&](double fraction) { received = fraction; });
        small->setCompletionHandler([&](HttpOperation&) { finished.push_back("small"); });
        client.enqueue(small);
        ASSERT_TRUE(pumpUntil([&] { return received == 1.0; }));
        EXPECT_TRUE(finished.empty()) << "nothing overtakes a reply being parsed";

        if (cancelMidParse) big->cancel();
        parsing.open();
        ASSERT_TRUE(pumpUntil([&] { return !finished.empty() && finished.back() == "small"; }));
        const std::vector<std::string> expected =
            cancelMidParse ? std::vector<std::string>{"small"} : std::vector<std::string>{"big", "small"};
        EXPECT_EQ(finished, expected);
        EXPECT_EQ(big->isCancelled(), cancelMidParse);
    }
}

// Replies waiting for the one parser keep their transfers' slots: a hostile server's replies come
// faster than they are parsed, and as many as run at once start no more until one reaches the main
// thread. Their bodies' bytes count in the reply budget across clients, not in slots: two of
// more than half a reply's bound hold back no small reply after them.
TEST(HttpReplyParsing, RepliesWaitingForTheParserKeepTheirTransfersSlots) {
    const std::string big = R"({"code":0,"obj":")" + std::string(std::size_t(9) << 19, 'x') + R"("})";  // 4.5 MB
    struct Case {
        const char* name;
        std::string body;
        int held;         // replies held behind the first one's parse
        bool afterWaits;  // the reply queued after them waits for a held one to reach the main thread
    };
    const Case cases[] = {
        {"as many small replies as run at once", R"({"code":0})", HttpClient::kMaxConcurrentTransfers, true},
        {"two replies of more than half the bound", big, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureServer server;
        server.onPrefix("GET", "/api/reply/", FixtureReply::json(c.body));
        Gate parsing;
        std::atomic<int> parses{0}, parsed{0};
        // When the reply after them is asked for: how many parses had ended by then.
        std::atomic<int> parsedWhenAsked{-1};
        server.on("GET", "/api/after", [&](const RecordedRequest&) {
            parsedWhenAsked = parsed.load();
            return FixtureReply::json(R"({"code":0})");
        });
        HttpClient client(server.baseURL());
        auto outcome = std::make_shared<Outcome>();
        std::vector<std::shared_ptr<HttpOperation>> held;
        auto received = std::make_shared<int>(0);  // bodies in whole
        for (int i = 0; i < c.held; ++i) {
            held.push_back(client.operationWithPath("/api/reply/" + std::to_string(i), nullptr));
            held.back()->setDownloadProgressHandler([received](double fraction) { *received += fraction == 1.0; });
            held.back()->setReplyParser([&](const std::string& bytes, bool&) {
                if (++parses == 1) EXPECT_TRUE(parsing.waitOpen(kHangGuardSeconds));
                auto reply = parseJson(bytes);
                ++parsed;
                return reply;
            });
            recordOutcome(*held.back(), outcome);
            client.enqueue(held.back());
        }
        ASSERT_TRUE(pumpUntil([&] { return *received == c.held && parses.load() == 1; }));
        auto after = client.operationWithPath("/api/after", nullptr);
        auto afterOutcome = std::make_shared<Outcome>();
        recordOutcome(*after, afterOutcome);
        client.enqueue(after);
        // Its transfer goes ahead, and its result waits behind theirs.
        if (!c.afterWaits) ASSERT_TRUE(server.waitForRequests(c.held + 1, kHangGuardSeconds));

        parsing.open();
        ASSERT_TRUE(pumpUntil([&] { return outcome->handlerCalls == c.held && afterOutcome->kind != Outcome::None; }));
        EXPECT_EQ(outcome->kind, Outcome::Completed);
        EXPECT_EQ(afterOutcome->kind, Outcome::Completed);
        if (c.afterWaits) EXPECT_GE(parsedWhenAsked.load(), 1) << "a transfer started past the replies held";
        else EXPECT_EQ(parsedWhenAsked.load(), 0);
        EXPECT_EQ(server.requestCount(), std::size_t(c.held + 1));
    }
}

}  // namespace
}  // namespace qvs::test
