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
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "tests/platform/net/NetTestSupport.h"
#include "tests/support/FixtureServer.h"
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
    pumpFor(0.5);  // bytes keep arriving: the idle time-out never comes
    EXPECT_EQ(server.requestCount(), std::size_t(HttpClient::kMaxConcurrentTransfers));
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
// passes in real time while the bodies ahead of it stall, and only its deadline, on the run
// loop's clock, ends it; the other goes on once the bodies ahead are taken.
TEST_F(HttpDeadline, ATransferWaitingForRoomIsNotIdleAndEndsOnlyAtItsDeadline) {
    const std::string body(std::size_t(6) << 20, 'r');
    FixtureServer server;
    ReplyLatch stalled;
    // Bytes as they are, which the server does not compress: their length is known from the head.
    FixtureReply reply = FixtureReply::text(body);
    reply.contentType = "application/octet-stream";
    server.onPrefix("GET", "/stalls/", FixtureReply(reply).stallingAfter(1 << 20, stalled));
    server.onPrefix("GET", "/waits/", reply);
    HttpClient ahead(server.baseURL()), behind(server.baseURL());
    struct Queued {
        HttpClient& client;
        std::string path;
        double timeout;  // the idle time-out; the deadline four times that
        Outcome::Kind expected;
    };
    const Queued queued[] = {
        // Idle time-outs pass in real time: those ahead stall for the whole test, and those behind
        // must see their first bytes (and wait) within theirs, however busy the machine.
        {ahead, "/stalls/1", 60, Outcome::Completed},  {ahead, "/stalls/2", 60, Outcome::Completed},
        {ahead, "/stalls/3", 60, Outcome::Completed},  {behind, "/waits/deadline", 4, Outcome::Failed},
        {behind, "/waits/on", 5, Outcome::Completed},
    };
    std::vector<std::shared_ptr<HttpOperation>> operations;
    std::vector<std::shared_ptr<Outcome>> outcomes;
    for (const Queued& q : queued) {
        // Those ahead take the room (two fit, the third goes on past the bound) before the others ask.
        if (q.path == "/waits/deadline")
            ASSERT_TRUE(waitWithoutPumping([&] { return HttpClient::arrivingBodyFigures().bytes == 3 * body.size(); }));
        operations.push_back(q.client.operationWithPath(q.path, nullptr));
        operations.back()->setTimeout(q.timeout);
        outcomes.push_back(std::make_shared<Outcome>());
        recordOutcome(*operations.back(), outcomes.back());
        q.client.enqueue(operations.back());
    }
    ASSERT_TRUE(waitWithoutPumping([] { return HttpClient::arrivingBodyFigures().waiting == 2; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(5500));  // past both idle time-outs, as the client counts them
    EXPECT_EQ(HttpClient::arrivingBodyFigures().waiting, 2u) << "neither failed as idle";

    RunLoop::main().advance(16.1);  // past the first one's deadline, short of the second's
    EXPECT_EQ(outcomes[3]->kind, Outcome::Failed);
    ASSERT_TRUE(waitWithoutPumping([] { return HttpClient::arrivingBodyFigures().waiting == 1; }));

    stalled.release();
    ASSERT_TRUE(pumpUntil([&] {
        for (const auto& outcome : outcomes)
            if (outcome->kind == Outcome::None) return false;
        return true;
    }));
    for (std::size_t i = 0; i < std::size(queued); ++i) {
        SCOPED_TRACE(queued[i].path);
        EXPECT_EQ(outcomes[i]->kind, queued[i].expected);
        if (queued[i].expected == Outcome::Completed) EXPECT_TRUE(operations[i]->responseData() == body);
        else EXPECT_EQ(outcomes[i]->error ? outcomes[i]->error->code : 0, 28);  // CURLE_OPERATION_TIMEDOUT
    }
}

}  // namespace
}  // namespace qvs::test
