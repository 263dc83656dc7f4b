// The client's queue: cancelling, downloading to a file, the main thread, the Wi-Fi-only
// mode, reachability and the frozen-request store.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/InputLimits.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ReplyBodyBudget.h"
#include "tests/platform/net/NetTestSupport.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/ReplyLatch.h"
#include "tests/support/RunLoopPump.h"

namespace qvs::test {
namespace {

using nlohmann::json;

std::filesystem::path freshFolder(const std::string& name) {
    auto folder = std::filesystem::temp_directory_path() /
                  ("qvs-net-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

std::size_t countFiles(const std::filesystem::path& folder, const std::string& extension) {
    std::size_t count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == extension) ++count;
    return count;
}

// Asks each client for one more request and waits until each is answered: what the clients were
// to send or hand over before it has been sent or handed over by then.
constexpr char kLaterPath[] = "/later";
void answerLaterRequests(FixtureServer& server, std::initializer_list<HttpClient*> clients) {
    server.on("GET", kLaterPath, FixtureReply::json("{}"));
    for (HttpClient* client : clients)
        ASSERT_EQ(run(*client, client->operationWithPath(kLaterPath, nullptr), kHangGuardSeconds).kind, Outcome::Completed);
}

TEST(HttpClientQueue, CancelByURLTextStopsMatchingTransfersOfEveryClient) {
    FixtureServer server;
    // Every reply is held until the cancel is done; the cancelled ones come after the kept one.
    ReplyLatch cancelDone, keptAnswered;
    server.onPrefix("GET", "/slow/", FixtureReply::json("{}").heldBy(keptAnswered));
    server.on("GET", "/fast", FixtureReply::json("{}").heldBy(cancelDone));
    HttpClient api(server.baseURL());
    HttpClient pictures(server.baseURL());

    auto first = api.operationWithPath("/slow/1", nullptr);
    auto second = pictures.operationWithPath("/slow/2", nullptr);
    auto kept = api.operationWithPath("/fast", nullptr);
    std::vector<std::shared_ptr<Outcome>> outcomes;
    for (auto* pair : {&first, &second, &kept}) {
        outcomes.push_back(std::make_shared<Outcome>());
        recordOutcome(**pair, outcomes.back());
    }
    api.enqueue(first);
    pictures.enqueue(second);
    api.enqueue(kept);
    ASSERT_TRUE(server.waitForRequests(3));

    HttpClient::cancelOperationsWithURLContaining("/slow/");
    EXPECT_TRUE(first->isCancelled());
    EXPECT_TRUE(second->isCancelled());
    EXPECT_EQ(api.operationCount(), 1u);
    EXPECT_EQ(pictures.operationCount(), 0u);

    cancelDone.release();
    ASSERT_TRUE(pumpUntil([&] { return outcomes[2]->kind != Outcome::None; }));
    keptAnswered.release();
    // The cancelled ones' replies go out now: they must not reach a handler, by the time each
    // client has answered a request asked after them.
    answerLaterRequests(server, {&api, &pictures});
    EXPECT_EQ(outcomes[0]->handlerCalls, 0);
    EXPECT_EQ(outcomes[1]->handlerCalls, 0);
    EXPECT_EQ(outcomes[2]->kind, Outcome::Completed);
}

// An app being ended stops the reads nobody sent, of every client: each fails at once with
// kHttpErrorStopped (whoever counts it hears of its end) and its late reply reaches nothing.
// The writes run on, and so do the reads queued for a BackgroundTask, which keep it running
// until their answers are handled.
TEST(HttpClientQueue, StopReadsFailsTheReadsOfNoTaskAndLeavesWritesAndATasksReadsRunning) {
    FixtureServer server;
    ReplyLatch held;
    server.onPrefix("GET", "/read/", FixtureReply::json("{}").heldBy(held));
    server.on("GET", "/mine", FixtureReply::json("{}").heldBy(held));
    server.on("POST", "/write", FixtureReply::json("{}").heldBy(held));
    server.on("DELETE", "/write", FixtureReply::json("{}").heldBy(held));
    HttpClient api(server.baseURL());
    HttpClient pictures(server.baseURL());
    const std::size_t tasksBefore = BackgroundTask::running();
    const std::size_t writesBefore = HttpClient::writesInFlight();

    struct Queued {
        HttpClient& client;
        std::string path;
        std::string method;
        bool forTask;
        bool stopped;
    };
    const Queued queued[] = {
        {api, "/read/list", "GET", false, true},     {pictures, "/read/1.png", "GET", false, true},
        {api, "/read/head", "HEAD", false, true},    {api, "/mine", "GET", true, false},
        {api, "/write", "POST", false, false},       {pictures, "/write", "DELETE", false, false},
    };
    auto task = BackgroundTask::begin();
    std::vector<std::shared_ptr<HttpOperation>> operations;
    std::vector<std::shared_ptr<Outcome>> outcomes;
    for (const auto& q : queued) {
        operations.push_back(q.client.operationWithPath(q.path, nullptr, q.method));
        outcomes.push_back(std::make_shared<Outcome>());
        recordOutcome(*operations.back(), outcomes.back());
        std::optional<BackgroundTask::Scope> scope;
        if (q.forTask) scope.emplace(task);
        q.client.enqueue(operations.back());
    }
    task = BackgroundTask();  // the handle that started it dropped: its read keeps it
    ASSERT_TRUE(server.waitForRequests(std::size(queued)));
    EXPECT_EQ(HttpClient::writesInFlight(), writesBefore + 2);
    EXPECT_EQ(BackgroundTask::running(), tasksBefore + 1) << "the task's read holds it";

    HttpClient::stopReads();
    for (std::size_t i = 0; i < std::size(queued); ++i) {
        SCOPED_TRACE(queued[i].path + " " + queued[i].method);
        if (queued[i].stopped) {
            EXPECT_EQ(outcomes[i]->kind, Outcome::Failed) << "failed at once";
            ASSERT_TRUE(outcomes[i]->error);
            EXPECT_EQ(outcomes[i]->error->domain, kHttpTransportErrorDomain);
            EXPECT_EQ(outcomes[i]->error->code, kHttpErrorStopped);
        } else {
            EXPECT_EQ(outcomes[i]->kind, Outcome::None);
        }
    }
    EXPECT_EQ(api.operationCount() + pictures.operationCount(), 3u);

    held.release();
    ASSERT_TRUE(pumpUntil([&] { return api.operationCount() + pictures.operationCount() == 0; }));
    answerLaterRequests(server, {&api, &pictures});  // the stopped reads' replies went out too: they reach no handler
    for (std::size_t i = 0; i < std::size(queued); ++i) {
        SCOPED_TRACE(queued[i].path + " " + queued[i].method);
        EXPECT_EQ(outcomes[i]->handlerCalls, 1);
        if (!queued[i].stopped) EXPECT_EQ(outcomes[i]->kind, Outcome::Completed);
    }
    EXPECT_EQ(BackgroundTask::running(), tasksBefore);
    EXPECT_EQ(HttpClient::writesInFlight(), writesBefore);
}

TEST(HttpClientQueue, CancelAllStopsOnlyThatClientAndQueuedOnesNeverGoOut) {
    FixtureServer server;
    // The busy client's replies are held until it is cancelled; the other's comes at once.
    ReplyLatch cancelled;
    server.onPrefix("GET", "/wait/", FixtureReply::json("{}").heldBy(cancelled));
    server.on("GET", "/wait/other", FixtureReply::json("{}"));
    HttpClient busy(server.baseURL());
    HttpClient other(server.baseURL());

    std::vector<std::shared_ptr<HttpOperation>> operations;
    auto outcome = std::make_shared<Outcome>();
    // More than run at once, so some are still waiting in the queue when cancelled.
    for (int i = 0; i < HttpClient::kMaxConcurrentTransfers + 3; ++i) {
        operations.push_back(busy.operationWithPath("/wait/" + std::to_string(i), nullptr));
        recordOutcome(*operations.back(), outcome);
        busy.enqueue(operations.back());
    }
    auto survivor = other.operationWithPath("/wait/other", nullptr);
    auto survivorOutcome = std::make_shared<Outcome>();
    recordOutcome(*survivor, survivorOutcome);
    other.enqueue(survivor);
    ASSERT_TRUE(server.waitForRequests(HttpClient::kMaxConcurrentTransfers + 1));

    busy.cancelAllOperations();
    EXPECT_EQ(busy.operationCount(), 0u);
    cancelled.release();
    ASSERT_TRUE(pumpUntil([&] { return survivorOutcome->kind != Outcome::None; }));
    // The held replies go out now: they must not reach a handler, nor start the queued ones, which
    // would have gone out before a request the busy client was asked after them.
    answerLaterRequests(server, {&busy});
    EXPECT_EQ(outcome->handlerCalls, 0);
    EXPECT_EQ(survivorOutcome->kind, Outcome::Completed);
    std::string paths;
    for (const auto& request : server.requests()) paths += request.path + " ";
    EXPECT_EQ(server.requestCount(), std::size_t(HttpClient::kMaxConcurrentTransfers + 2)) << paths;
    EXPECT_EQ(server.request(server.requestCount() - 1).path, kLaterPath) << paths;
}

TEST(HttpClientQueue, NoMoreThanTheLimitRunAtOnceAndAllFinish) {
    std::atomic<int> running{0}, most{0};
    FixtureServer server;
    server.onPrefix("GET", "/count/", [&](const RecordedRequest&) {
        int now = ++running;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        --running;
        return FixtureReply::json("{}");
    });
    HttpClient client(server.baseURL());
    auto outcome = std::make_shared<Outcome>();
    const int total = 15;
    for (int i = 0; i < total; ++i) {
        auto operation = client.operationWithPath("/count/" + std::to_string(i), nullptr);
        recordOutcome(*operation, outcome);
        client.enqueue(operation);
    }
    ASSERT_TRUE(pumpUntil([&] { return outcome->handlerCalls == total; }, kHangGuardSeconds));
    EXPECT_EQ(outcome->kind, Outcome::Completed);
    EXPECT_LE(most.load(), HttpClient::kMaxConcurrentTransfers);
    EXPECT_GE(most.load(), 2);
}

// A reply body of a few MB, one letter throughout, so that a body in another's place shows. It
// goes out as it is (the server compresses text), so that its length is known from its head.
struct LargeFetch {
    std::string path;
    std::string body;
    std::shared_ptr<HttpOperation> operation;
    std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();
};

constexpr std::size_t kMb = std::size_t(1) << 20;
constexpr std::size_t kLargeBody = 6 * kMb;

LargeFetch& queueLargeFetch(std::vector<LargeFetch>& fetches, FixtureServer& server, HttpClient& client,
                            FixtureReply reply = {}, std::size_t size = kLargeBody) {
    LargeFetch& fetch = fetches.emplace_back();
    fetch.path = "/large/" + std::to_string(fetches.size());
    fetch.body.assign(size, char('a' + fetches.size() % 26));
    reply.body = fetch.body;
    reply.contentType = "application/octet-stream";
    server.on("GET", fetch.path, reply);
    fetch.operation = client.operationWithPath(fetch.path, nullptr);
    recordOutcome(*fetch.operation, fetch.outcome);
    client.enqueue(fetch.operation);
    return fetch;
}

// Waits until each of the fetches has ended, and expects each to have arrived whole.
void expectArrivedWhole(const std::vector<const LargeFetch*>& fetches) {
    ASSERT_TRUE(pumpUntil([&] {
        for (const LargeFetch* fetch : fetches)
            if (fetch->outcome->kind == Outcome::None) return false;
        return true;
    }));
    for (const LargeFetch* fetch : fetches) {
        SCOPED_TRACE(fetch->path);
        EXPECT_EQ(fetch->outcome->kind, Outcome::Completed);
        EXPECT_TRUE(fetch->operation->responseData() == fetch->body) << fetch->operation->responseData().size();
    }
}

std::vector<const LargeFetch*> every(const std::vector<LargeFetch>& fetches) {
    std::vector<const LargeFetch*> all;
    for (const auto& fetch : fetches) all.push_back(&fetch);
    return all;
}

// The process-wide reply budget's bytes, counted from where the test starts: the results of a
// client that an earlier test destroyed wait on the main loop, with their bytes, until it runs.
class ArrivingBytes {
public:
    ArrivingBytes() : start_((RunLoop::main().runUntilIdle(), HttpClient::arrivingBodyFigures())) {}
    std::size_t operator()() const { return HttpClient::arrivingBodyFigures().bytes - start_.bytes; }
    // The most the budget may have held since the start: the bound, one body past it, and the
    // first bytes of `bodies` that go ahead whatever the others hold.
    bool heldAtMostTheBoundAndOneBody(std::size_t bodies) const {
        const std::size_t most = limits::kMaxReplyBytesArriving + limits::kMaxReplyBytes +
                                 bodies * ReplyBodyBudget::kFirstBytesAhead;
        return HttpClient::arrivingBodyFigures().mostBytes <= std::max(start_.mostBytes, start_.bytes + most);
    }

private:
    ReplyBodyBudget::Figures start_;
};

std::size_t waitingForRoom() { return HttpClient::arrivingBodyFigures().waiting; }

// The bodies kept in memory count together across clients, in the bytes that have arrived, until
// the main thread has them: those that fit the bound go on, and the one that first finds it full;
// the others wait for room, then every body arrives whole.
TEST(HttpClientQueue, LargeBodiesOfSeveralClientsWaitForRoomAndAllArriveWhole) {
    ArrivingBytes arriving;
    FixtureServer server;
    HttpClient clients[3] = {HttpClient(server.baseURL()), HttpClient(server.baseURL()), HttpClient(server.baseURL())};
    std::vector<LargeFetch> fetches;
    fetches.reserve(6);
    for (int i = 0; i < 6; ++i) queueLargeFetch(fetches, server, clients[i % 3]);

    // The main thread takes no result meanwhile, so the bodies that arrived stay counted.
    ASSERT_TRUE(waitWithoutPumping([&] { return waitingForRoom() > 0; }));
    EXPECT_GE(HttpClient::arrivingBodyFigures().bytes, limits::kMaxReplyBytesArriving - kMb)
        << "a body waits only once the bound is full";

    expectArrivedWhole(every(fetches));
    EXPECT_TRUE(arriving.heldAtMostTheBoundAndOneBody(fetches.size()));
    EXPECT_EQ(arriving(), 0u) << "each body's bytes go back as the main thread takes it";
}

// Replies whose heads announce megabytes and whose servers then stall hold what they received,
// not what they announced: a reply beside them arrives while they stall. Past the bound, the body
// that went on past it hands its right on once it stalls, to the next body and to the one beside.
TEST(HttpClientQueue, AReplyBesideStalledLargeOnesArrivesWhileTheyStall) {
    struct Case {
        const char* name;
        std::size_t sent;  // of each stalled body of 7 MB
        std::size_t beside;
    };
    const Case cases[] = {
        {"each stalled after 1 KB, an 11-byte reply beside", 1024, 11},
        {"each stalled after 6 MB, past the bound together, a 1 MB reply beside", 6 * kMb, kMb},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArrivingBytes arriving;
        FixtureServer server;
        ReplyLatch stalled;
        HttpClient stalling(server.baseURL()), other(server.baseURL());
        std::vector<LargeFetch> fetches;
        fetches.reserve(4);
        for (int i = 0; i < 3; ++i)
            queueLargeFetch(fetches, server, stalling, FixtureReply().stallingAfter(c.sent, stalled), 7 * kMb);
        ASSERT_TRUE(waitWithoutPumping([&] { return arriving() == 3 * c.sent; }));

        LargeFetch& beside = queueLargeFetch(fetches, server, other, FixtureReply(), c.beside);
        ASSERT_TRUE(pumpUntil([&] { return beside.outcome->kind != Outcome::None; }));
        EXPECT_EQ(beside.outcome->kind, Outcome::Completed);
        EXPECT_TRUE(beside.operation->responseData() == beside.body);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(fetches[i].outcome->kind, Outcome::None) << "still stalled";

        stalled.release();
        expectArrivedWhole(every(fetches));
        EXPECT_EQ(arriving(), 0u);
    }
}

// A body that leaves before its end gives back what it received, whether its operation is
// cancelled, its client destroyed or the reads stopped; one that leaves while it waits for room
// stops waiting. Those ahead: two whole bodies waiting for the main thread, and one past the
// bound that stalls, whose right the next body takes.
TEST(HttpClientQueue, ATransferLeavingMidBodyGivesBackWhatItReceived) {
    enum class Leaves { Cancelled, ClientDestroyed, ReadsStopped };
    for (Leaves leaves : {Leaves::Cancelled, Leaves::ClientDestroyed, Leaves::ReadsStopped}) {
        SCOPED_TRACE(static_cast<int>(leaves));
        ArrivingBytes arriving;
        FixtureServer server;
        ReplyLatch stalled;
        HttpClient first(server.baseURL()), third(server.baseURL());
        auto second = std::make_unique<HttpClient>(server.baseURL());
        std::vector<LargeFetch> fetches;
        fetches.reserve(5);
        // A task's reads run on when reads are stopped: all but the two that leave are a task's.
        auto task = BackgroundTask::begin();
        std::optional<BackgroundTask::Scope> scope(std::in_place, task);
        queueLargeFetch(fetches, server, first);
        queueLargeFetch(fetches, server, first);
        ASSERT_TRUE(waitWithoutPumping([&] { return arriving() == 2 * kLargeBody; }));
        scope.reset();
        // It goes on past the bound, then its server stalls.
        LargeFetch& passing = queueLargeFetch(fetches, server, *second, FixtureReply().stallingAfter(5 * kMb, stalled));
        ASSERT_TRUE(waitWithoutPumping([&] { return arriving() == 2 * kLargeBody + 5 * kMb; }));
        // It waits, then takes the stalled body's right and arrives whole.
        scope.emplace(task);
        LargeFetch& waits = queueLargeFetch(fetches, server, third);
        scope.reset();
        ASSERT_TRUE(waitWithoutPumping([&] { return arriving() == 3 * kLargeBody + 5 * kMb; }));
        // It finds the right with a whole body and waits after its first bytes.
        LargeFetch& cancelled = queueLargeFetch(fetches, server, third);
        ASSERT_TRUE(waitWithoutPumping([&] { return waitingForRoom() == 1; }));
        EXPECT_LE(arriving(), 3 * kLargeBody + 5 * kMb + ReplyBodyBudget::kFirstBytesAhead);

        cancelled.operation->cancel();
        ASSERT_TRUE(waitWithoutPumping([&] { return waitingForRoom() == 0 && arriving() == 3 * kLargeBody + 5 * kMb; }));
        switch (leaves) {
            case Leaves::Cancelled: passing.operation->cancel(); break;
            case Leaves::ClientDestroyed: second.reset(); break;
            case Leaves::ReadsStopped: HttpClient::stopReads(); break;
        }
        ASSERT_TRUE(waitWithoutPumping([&] { return arriving() == 3 * kLargeBody; }));

        expectArrivedWhole({&fetches[0], &fetches[1], &waits});
        EXPECT_EQ(cancelled.outcome->handlerCalls, 0);
        EXPECT_EQ(passing.outcome->handlerCalls, leaves == Leaves::ReadsStopped ? 1 : 0);
        EXPECT_EQ(arriving(), 0u);
        stalled.release();
    }
}

TEST(HttpClientQueue, DownloadAppendsTheBodyToTheFileWithProgress) {
    auto folder = freshFolder("download");
    auto target = folder / "live.json";
    ASSERT_TRUE(writeFileAtomically(target, "KEEP:"));
    std::string body(3 << 20, 'd');
    FixtureServer server;
    server.on("GET", "/files/live.json", FixtureReply::json(body));
    server.on("GET", "/files/missing.json", FixtureReply::json(R"({"error":"gone"})", 404));
    server.on("GET", "/files/small.json", FixtureReply::json(R"({"a":1})"));
    HttpClient client(server.baseURL());

    auto download = client.operationWithPath("/files/live.json", nullptr);
    download->setOutputFile(target.string());
    std::vector<double> fractions;
    download->setDownloadProgressHandler([&](double fraction) { fractions.push_back(fraction); });
    ASSERT_EQ(run(client, download, 30).kind, Outcome::Completed);
    EXPECT_EQ(readWholeFile(target).value_or(""), "KEEP:" + body);
    EXPECT_TRUE(download->responseData().empty());
    ASSERT_GE(fractions.size(), 2u);
    EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
    EXPECT_DOUBLE_EQ(fractions.back(), 1.0);

    // Asked to, it keeps the body in memory as well.
    auto kept = client.operationWithPath("/files/small.json", nullptr);
    kept->setOutputFile(target.string());
    kept->setKeepsOutputInMemory(true);
    ASSERT_EQ(run(client, kept).kind, Outcome::Completed);
    EXPECT_EQ(kept->responseData(), R"({"a":1})");
    EXPECT_EQ(readWholeFile(target).value_or(""), "KEEP:" + body + R"({"a":1})");

    // An error reply stays in memory and leaves the file alone.
    auto missing = client.operationWithPath("/files/missing.json", nullptr);
    missing->setOutputFile(target.string());
    Outcome outcome = run(client, missing);
    EXPECT_EQ(outcome.kind, Outcome::Failed);
    EXPECT_EQ(outcome.status, 404);
    EXPECT_EQ(missing->responseData(), R"({"error":"gone"})");
    EXPECT_EQ(readWholeFile(target).value_or("").size(), 5 + body.size() + 7);

    // A file that cannot be opened fails the transfer.
    auto unwritable = client.operationWithPath("/files/live.json", nullptr);
    unwritable->setOutputFile((folder / "no-such-dir" / "x.json").string());
    Outcome failed = run(client, unwritable);
    EXPECT_EQ(failed.kind, Outcome::Failed);
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(failed.error->code, 23);  // CURLE_WRITE_ERROR
    std::filesystem::remove_all(folder);
}

TEST(HttpClientQueue, EveryHandlerRunsOnTheMainThread) {
    FixtureServer server;
    server.on("GET", "/ok", FixtureReply::json("{}"));
    server.on("GET", "/missing", FixtureReply::json("{}", 404));
    server.on("GET", "/unchanged", FixtureReply::withStatus(304));
    int closedPort;
    {
        FixtureServer gone;
        closedPort = gone.port();
    }
    HttpClient client(server.baseURL());
    HttpClient closed("127.0.0.1:" + std::to_string(closedPort));
    const std::pair<HttpClient*, std::string> cases[] = {
        {&client, "/ok"}, {&client, "/missing"}, {&client, "/unchanged"}, {&closed, "/ok"}};
    std::set<Outcome::Kind> kinds;
    for (const auto& [target, path] : cases) {
        auto operation = target->operationWithPath(path, nullptr);
        bool progressOnMain = true;
        operation->setDownloadProgressHandler([&](double) { progressOnMain &= RunLoop::main().isLoopThread(); });
        Outcome outcome = run(*target, operation);
        EXPECT_TRUE(outcome.onMainThread) << path;
        EXPECT_TRUE(progressOnMain) << path;
        kinds.insert(outcome.kind);
    }
    EXPECT_EQ(kinds, (std::set<Outcome::Kind>{Outcome::Completed, Outcome::Failed, Outcome::OtherStatus}));
}

TEST(HttpClientQueue, AnOperationRunsOnceAndDestroyingTheClientSilencesIt) {
    FixtureServer server;
    ReplyLatch clientGone;
    server.on("GET", "/ok", FixtureReply::json("{}").heldBy(clientGone));
    auto outcome = std::make_shared<Outcome>();
    std::shared_ptr<HttpOperation> operation;
    {
        HttpClient client(server.baseURL());
        operation = client.operationWithPath("/ok", nullptr);
        recordOutcome(*operation, outcome);
        client.enqueue(operation);
        client.enqueue(operation);  // already queued: ignored
        EXPECT_EQ(client.operationCount(), 1u);
        ASSERT_TRUE(server.waitForRequests(1));
    }
    EXPECT_TRUE(operation->isCancelled());
    clientGone.release();
    // The reply goes out now: it reaches no handler, as the client's thread has ended and what it
    // posted before runs now.
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(outcome->handlerCalls, 0);
    EXPECT_EQ(server.requestCount(), 1u);

    // A finished operation is not sent again: it is not queued, and a request queued after it is
    // the next the server sees.
    HttpClient client(server.baseURL());
    auto once = client.operationWithPath("/ok", nullptr);
    EXPECT_EQ(run(client, once).kind, Outcome::Completed);
    client.enqueue(once);
    EXPECT_EQ(client.operationCount(), 0u);
    answerLaterRequests(server, {&client});
    EXPECT_EQ(server.requestCount(), 3u);
}

// A reply that arrived for a client destroyed before the main thread took it gives its bytes
// back with the transfer or, when it was on its way to the main thread already, as the loop drops
// it there (the body is held until then).
TEST(HttpClientQueue, AReplyOfADestroyedClientGivesItsBytesBackAsTheLoopDropsIt) {
    ArrivingBytes arriving;
    FixtureServer server;
    std::vector<LargeFetch> fetches;
    auto client = std::make_unique<HttpClient>(server.baseURL());
    LargeFetch& fetch = queueLargeFetch(fetches, server, *client, FixtureReply(), 1000);
    ASSERT_TRUE(waitWithoutPumping([&] { return arriving() == fetch.body.size(); }));
    client.reset();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(arriving(), 0u);
    EXPECT_EQ(fetch.outcome->handlerCalls, 0);
}

TEST(HttpClientQueue, LoopbackHostIsReachableOverWifiAndAnUnknownHostIsNot) {
    FixtureServer server;
    HttpClient loopback(server.baseURL());
    HttpClient unknown("http://no-such-host.invalid");
    std::vector<ReachabilityStatus> loopbackReports, unknownReports;
    loopback.setReachabilityHandler([&](ReachabilityStatus status) { loopbackReports.push_back(status); });
    unknown.setReachabilityHandler([&](ReachabilityStatus status) { unknownReports.push_back(status); });
    ASSERT_TRUE(pumpUntil([&] { return !loopbackReports.empty() && !unknownReports.empty(); }, kHangGuardSeconds));
    EXPECT_EQ(loopbackReports.front(), ReachabilityStatus::ReachableViaWiFi);
    EXPECT_EQ(unknownReports.front(), ReachabilityStatus::NotReachable);
    EXPECT_TRUE(loopback.isReachable());
    EXPECT_FALSE(unknown.isReachable());
    EXPECT_EQ(unknown.reachabilityStatus(), ReachabilityStatus::NotReachable);
}

TEST(HttpClientQueue, WifiOnlyFailsAtOnceUnlessTheHostIsOnWifi) {
    std::atomic<ReachabilityStatus> simulated{ReachabilityStatus::ReachableViaWWAN};
    ProbeOverride probe([&](const std::string&) { return simulated.load(); });
    FixtureServer server;
    server.on("POST", "/api/post", FixtureReply::json("{}"));
    HttpClient client(server.baseURL());
    client.setWifiOnly(true);
    EXPECT_TRUE(client.isWifiOnly());

    struct Case {
        ReachabilityStatus status;
        Outcome::Kind kind;
    };
    const Case cases[] = {
        {ReachabilityStatus::ReachableViaWWAN, Outcome::Failed},
        {ReachabilityStatus::NotReachable, Outcome::Failed},
        {ReachabilityStatus::ReachableViaWiFi, Outcome::Completed},
    };
    for (const auto& c : cases) {
        simulated = c.status;
        ReachabilityMonitor::shared().checkNow();
        ASSERT_TRUE(pumpUntil([&] { return client.reachabilityStatus() == c.status; }));
        server.clearRequests();
        Outcome outcome = run(client, client.operationWithPath("/api/post", {{"a", 1}}, "POST"));
        EXPECT_EQ(outcome.kind, c.kind) << reachabilityStatusName(c.status);
        if (c.kind == Outcome::Failed) {
            ASSERT_TRUE(outcome.error);
            EXPECT_EQ(outcome.error->domain, kHttpTransportErrorDomain);
            EXPECT_EQ(outcome.error->code, kHttpErrorNotOnWifi);
            EXPECT_EQ(server.requestCount(), 0u);
        }
    }
}

TEST(HttpClientQueue, RequestsWhileUnreachableAreSentAndNotKeptWhenTheStoreIsOff) {
    ProbeOverride probe([](const std::string&) { return ReachabilityStatus::NotReachable; });
    FixtureServer server;
    server.on("POST", "/api/post", FixtureReply::json("{}"));
    HttpClient client(server.baseURL());
    ASSERT_TRUE(pumpUntil([&] { return !client.isReachable(); }));
    auto operation = client.operationWithPath("/api/post", {{"a", 1}}, "POST");
    operation->setFreezable(true);
    EXPECT_EQ(run(client, operation).kind, Outcome::Completed);
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_FALSE(client.isFrozenStoreOn());
}

TEST(HttpClientQueue, FrozenStoreResendsFailedRequestsWhenTheHostComesBack) {
    std::atomic<ReachabilityStatus> simulated{ReachabilityStatus::NotReachable};
    ProbeOverride probe([&](const std::string&) { return simulated.load(); });
    auto store = freshFolder("frozen");
    int port;
    {
        FixtureServer gone;
        port = gone.port();
    }
    HttpClient client("http://127.0.0.1:" + std::to_string(port));
    client.useFrozenStore(store.string());
    EXPECT_TRUE(client.isFrozenStoreOn());
    std::vector<ReachabilityStatus> reports;
    client.setReachabilityHandler([&](ReachabilityStatus status) { reports.push_back(status); });
    ASSERT_TRUE(pumpUntil([&] { return !reports.empty(); }));
    EXPECT_EQ(reports.back(), ReachabilityStatus::NotReachable);

    struct Case {
        std::string method;
        bool freezable;
        bool kept;
    };
    const Case cases[] = {
        {"POST", true, true},
        {"POST", false, false},
        {"GET", true, false},
    };
    std::size_t expectedKept = 0;
    for (const auto& c : cases) {
        auto operation = client.operationWithPath("/api/post", {{"content", "术后第3天"}}, c.method);
        operation->setFreezable(c.freezable);
        operation->setHeader("Cookie", "JSESSIONID=abc");
        Outcome outcome = run(client, operation);
        EXPECT_EQ(outcome.kind, Outcome::Failed);  // sent at once like any other, and refused
        if (c.kept) ++expectedKept;
        EXPECT_EQ(countFiles(store, ".json"), expectedKept) << c.method << c.freezable;
    }
    for (const auto& entry : std::filesystem::directory_iterator(store)) {
        auto perms = std::filesystem::status(entry.path()).permissions();
        EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
                  std::filesystem::perms::none);
    }

    // The host comes back: the kept request goes out once more, as it was, then is forgotten.
    FixtureServer server(port);
    server.on("POST", "/api/post", FixtureReply::json("{}"));
    simulated = ReachabilityStatus::ReachableViaWiFi;
    ReachabilityMonitor::shared().checkNow();
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount() == 1 && countFiles(store, ".json") == 0; }));
    RecordedRequest resent = server.request(0);
    EXPECT_EQ(resent.method, "POST");
    EXPECT_EQ(resent.path, "/api/post");
    EXPECT_EQ(resent.formParam("content"), "术后第3天");
    EXPECT_EQ(resent.headers.value("Cookie"), "JSESSIONID=abc");
    EXPECT_EQ(countFiles(store, ".body"), 0u);
    answerLaterRequests(server, {&client});  // sent once: nothing is sent again before it
    EXPECT_EQ(server.requestCount(), 2u);
    std::filesystem::remove_all(store);
}

}  // namespace
}  // namespace qvs::test
