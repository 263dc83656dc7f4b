// A reply that trickles in is never idle for long, and a request waiting for a free transfer
// has not started: the deadline, counted on the run loop's clock from queueing, ends both. A
// body that goes out lengthens it by its time at a slow uplink.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "tests/platform/net/NetTestSupport.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/ReplyLatch.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TempSandbox.h"

namespace qvs::test {
namespace {

class HttpDeadline : public ::testing::Test {
protected:
    void SetUp() override { RunLoop::main().useManualClock(0); }
    void TearDown() override { RunLoop::main().setClock(std::make_shared<SteadyClock>()); }
};

TEST_F(HttpDeadline, TricklingRepliesAndThoseQueuedBehindThemFailAtTheirDeadline) {
    FixtureServer server;
    server.on("GET", "/drip", FixtureReply::json("{}").dripping(0.05));  // a byte every 50 ms
    HttpClient client(server.baseURL());
    std::vector<std::shared_ptr<HttpOperation>> operations;
    std::vector<std::shared_ptr<Outcome>> outcomes;
    // Every transfer slot drips, and one more request waits for a slot.
    for (int i = 0; i <= HttpClient::kMaxConcurrentTransfers; ++i) {
        auto operation = client.operationWithPath("/drip", {{"n", i}});
        operation->setTimeout(15);
        auto outcome = std::make_shared<Outcome>();
        recordOutcome(*operation, outcome);
        client.enqueue(operation);
        operations.push_back(operation);
        outcomes.push_back(outcome);
    }
    EXPECT_EQ(operations.front()->deadline(), 60);
    EXPECT_EQ(HttpClient::lastDeadline(), 60) << "what a wait for every reply in flight must reach";
    ASSERT_TRUE(server.waitForRequests(HttpClient::kMaxConcurrentTransfers));
    RunLoop::main().advance(59.9);
    for (const auto& outcome : outcomes) EXPECT_EQ(outcome->kind, Outcome::None);

    RunLoop::main().advance(0.2);
    ASSERT_TRUE(pumpUntil([&] {
        for (const auto& outcome : outcomes)
            if (outcome->kind == Outcome::None) return false;
        return true;
    }));
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(outcomes[i]->kind, Outcome::Failed);
        ASSERT_TRUE(outcomes[i]->error);
        EXPECT_EQ(outcomes[i]->error->domain, kHttpTransportErrorDomain);
        EXPECT_EQ(outcomes[i]->error->code, 28);  // CURLE_OPERATION_TIMEDOUT
        EXPECT_EQ(outcomes[i]->handlerCalls, 1);
    }
    EXPECT_EQ(client.operationCount(), 0u);
    EXPECT_EQ(HttpClient::lastDeadline(), 0);
}

TEST_F(HttpDeadline, APromptReplyLeavesNoDeadlineBehind) {
    FixtureServer server;
    server.on("GET", "/prompt", FixtureReply::json("{}"));
    HttpClient client(server.baseURL());
    std::size_t timersBefore = RunLoop::main().pendingTimerCount();
    auto operation = client.operationWithPath("/prompt", nullptr);
    operation->setTimeout(15);
    ASSERT_EQ(run(client, operation).kind, Outcome::Completed);
    EXPECT_EQ(RunLoop::main().pendingTimerCount(), timersBefore);
    EXPECT_EQ(HttpClient::lastDeadline(), 0);
    RunLoop::main().advance(120);
    EXPECT_TRUE(operation->isFinished());
    EXPECT_FALSE(operation->error());
}

// A photo of 1 MB takes 64 s at the slow uplink, so its deadline is 60 + 64 s from queueing:
// the server holds its answer while the clock runs past the old 60 s and up to the new bound.
TEST_F(HttpDeadline, AnUploadHasItsBodysTimeAtASlowUplinkBeforeItsDeadline) {
    const std::string photo(1 << 20, 'p');
    TempSandbox sandbox;
    const std::string photoFile = (sandbox.root() / "photo.jpg").string();
    std::ofstream(photoFile, std::ios::binary) << photo;
    struct Case {
        const char* name;
        bool fromFile;
        double heldFor;  // seconds on the run loop's clock before the server answers
        Outcome::Kind expected;
    };
    const Case cases[] = {
        {"bytes, answered past 60 s", false, 120, Outcome::Completed},
        {"a file, answered past 60 s", true, 120, Outcome::Completed},
        {"bytes, past their deadline", false, 124.1, Outcome::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixtureServer server;
        std::promise<void> answer;
        std::shared_future<void> answered = answer.get_future().share();
        server.on("POST", "/upload", [answered](const RecordedRequest&) {
            answered.wait_for(std::chrono::seconds(30));
            return FixtureReply::json(R"({"code":0})");
        });
        HttpClient client(server.baseURL());
        auto upload = client.operationWithPath("/upload", {{"kind", "photo"}}, "POST");
        upload->setTimeout(15);
        if (c.fromFile) upload->addFile(photoFile, "file", "image/jpeg");
        else upload->addData(photo, "file", "image/jpeg", "photo.jpg");
        EXPECT_NEAR(upload->deadline(), 60 + 64, 0.01);
        auto outcome = std::make_shared<Outcome>();
        recordOutcome(*upload, outcome);
        client.enqueue(upload);
        RunLoop::main().advance(c.heldFor);
        answer.set_value();
        ASSERT_TRUE(pumpUntil([&] { return outcome->kind != Outcome::None; }));
        EXPECT_EQ(outcome->kind, c.expected);
        if (c.expected == Outcome::Failed) {
            ASSERT_TRUE(outcome->error);
            EXPECT_EQ(outcome->error->code, 28);  // CURLE_OPERATION_TIMEDOUT
        }
    }
}

// A transfer waiting for room among the reply bodies arriving is not idle: its idle time-out
// passes while the bodies ahead wait for the reply parser, and only its deadline, on the run
// loop's clock, ends it; the other goes on once the bodies ahead are taken.
TEST_F(HttpDeadline, ATransferWaitingForRoomIsNotIdleAndEndsOnlyAtItsDeadline) {
    const std::string body(std::size_t(6) << 20, 'r');
    FixtureServer server;
    // Bytes as they are, which the server does not compress: their length is known from the head.
    FixtureReply reply = FixtureReply::text(body);
    reply.contentType = "application/octet-stream";
    server.onPrefix("GET", "/ahead/", reply);
    server.onPrefix("GET", "/waits/", reply);
    ReplyLatch stalled, parsing;
    struct Release {
        ReplyLatch& stalled;
        ReplyLatch& parsing;
        ~Release() {
            stalled.release();
            parsing.release();
        }
    } release{stalled, parsing};
    FixtureReply stalls = FixtureReply::text("stalls").stallingAfter(2, stalled);
    stalls.contentType = reply.contentType;
    server.on("GET", "/stalls", stalls);
    HttpClient ahead(server.baseURL()), behind(server.baseURL());
    RunLoop::main().runUntilIdle();  // results of clients gone before, with their bytes
    const std::size_t before = HttpClient::arrivingBodyFigures().bytes;

    // Those ahead arrive whole one after another and wait for the parser, held for the test: two fit
    // the bound, the third goes on past it and keeps its right until the main thread has it.
    std::vector<std::shared_ptr<HttpOperation>> operations;
    std::vector<std::shared_ptr<Outcome>> outcomes;
    auto queue = [&](HttpClient& client, const std::string& path, double timeout,
                     HttpOperation::ReplyParser parser = nullptr) {
        operations.push_back(client.operationWithPath(path, nullptr));
        operations.back()->setTimeout(timeout);
        operations.back()->setReplyParser(std::move(parser));
        outcomes.push_back(std::make_shared<Outcome>());
        recordOutcome(*operations.back(), outcomes.back());
        client.enqueue(operations.back());
    };
    for (std::size_t i = 1; i <= 3; ++i) {
        queue(ahead, "/ahead/" + std::to_string(i), 60, [parsing](const std::string&, bool&) {
            EXPECT_TRUE(parsing.wait(kHangGuardSeconds));
            return nlohmann::json(nlohmann::json::value_t::discarded);  // not JSON: the body is handed over
        });
        ASSERT_TRUE(waitWithoutPumping([&] { return HttpClient::arrivingBodyFigures().bytes == before + i * body.size(); }));
    }
    // Those behind get their first bytes and wait for room. Idle time-outs pass in real time (the
    // client's own, which a busy machine's first bytes come well within), the deadlines (four
    // times those) on the run loop's clock.
    queue(behind, "/waits/deadline", 15);
    queue(behind, "/waits/on", 20);
    ASSERT_TRUE(waitWithoutPumping([] { return HttpClient::arrivingBodyFigures().waiting == 2; }));

    // A reply that stalls, queued on the same client after they began to wait and with the longer
    // idle time-out of theirs, fails as idle: by then both were idle longer than theirs.
    queue(behind, "/stalls", 20);
    ASSERT_TRUE(pumpUntil([&] { return outcomes.back()->kind != Outcome::None; }));
    ASSERT_TRUE(outcomes.back()->error);
    EXPECT_EQ(outcomes.back()->error->code, 28);  // CURLE_OPERATION_TIMEDOUT
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(HttpClient::arrivingBodyFigures().waiting, 2u) << "neither failed as idle";
    EXPECT_EQ(outcomes[3]->kind, Outcome::None);
    EXPECT_EQ(outcomes[4]->kind, Outcome::None);

    RunLoop::main().advance(60.1);  // past the first one's deadline, short of the second's
    EXPECT_EQ(outcomes[3]->kind, Outcome::Failed);
    ASSERT_TRUE(waitWithoutPumping([] { return HttpClient::arrivingBodyFigures().waiting == 1; }));

    parsing.release();
    ASSERT_TRUE(pumpUntil([&] {
        for (const auto& outcome : outcomes)
            if (outcome->kind == Outcome::None) return false;
        return true;
    }));
    const char* paths[] = {"/ahead/1", "/ahead/2", "/ahead/3", "/waits/deadline", "/waits/on"};
    const bool completes[] = {true, true, true, false, true};
    for (std::size_t i = 0; i < std::size(paths); ++i) {
        SCOPED_TRACE(paths[i]);
        EXPECT_EQ(outcomes[i]->kind, completes[i] ? Outcome::Completed : Outcome::Failed);
        if (completes[i]) EXPECT_TRUE(operations[i]->responseData() == body);
        else EXPECT_EQ(outcomes[i]->error ? outcomes[i]->error->code : 0, 28);  // CURLE_OPERATION_TIMEDOUT
    }
    EXPECT_EQ(HttpClient::arrivingBodyFigures().bytes, before);
}

}  // namespace
}  // namespace qvs::test
