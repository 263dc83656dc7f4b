// The whole headless tour against a sample server that fails (late, 500, HTML pages, replies
// cut short, empty and huge ones, chosen by a fixed seed) and against a slow one. The scenes'
// own steps may not get what they show against a healthy server; what must hold is that the
// app runs through every scene, no screen is left loading once the replies are back and the
// timeouts are past, and every cache file left in the sandbox reads back or is set aside.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "UI/frame/QVSAppDelegate.h"
#include "app/CacheAudit.h"
#include "app/HeadlessTour.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "business/user/QVSGetMessageCountHandler.h"
#include "business/user/QVSMyLikeHandler.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/panels/AlertPanel.h"
#include "platform/ui/view/Window.h"
#include "tests/app/SampleServerSupport.h"
#include "tests/platform/ui/UiTestEnvironment.h"
#include "tests/support/TempSandbox.h"

namespace qvs::test {
namespace {

class FailingServerTourTest : public UiTest {
protected:
    void TearDown() override {
        resetSampleUsers();
        for (auto& panel : AlertPanel::visiblePanels()) panel->dismissWithClickedButtonIndex(-1, false);
        UiTest::TearDown();
        stopSampleServer(server, folder_);
    }

    // Launches the app against a server made by `adjust` and runs one shard of the tour with
    // the loading watch on, then audits the caches. Answers how many replies each fault kind struck.
    std::array<unsigned, sample::kSampleFaultKinds + 1> runTour(
        const std::function<void(sample::SampleOptions&)>& adjust, std::size_t shard, std::size_t shards = kShards) {
        folder_ = std::filesystem::temp_directory_path() /
                  ("qvs-failing-tour-" + std::to_string(::getpid()) + "-" + std::to_string(shard));
        server = startSampleServer(folder_, 5, "", adjust);
        QVSNetworkManager::resetForTesting();
        auto app = std::make_shared<QVSAppDelegate>();
        Application::shared().setDelegate(app);
        EXPECT_TRUE(Application::shared().finishLaunching(nlohmann::json::object()));
        HeadlessTour tour(app->window, sandbox.root() / "tour");
        tour.setWatchLoading(true);
        const auto start = std::chrono::steady_clock::now();
        tour.run(shard, shards);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (const auto& stuck : tour.stuckScreens()) ADD_FAILURE() << stuck;
        // Frame steps and scenes ran to their ends: their pictures are there.
        EXPECT_GT(tour.pictures().size(), 11u);
        std::string sceneFailures;
        for (const auto& failure : tour.failures()) sceneFailures += "\n  " + failure;

        Application::shared().setDelegate(nullptr);
        const CacheAuditReport caches = auditCaches();
        for (const auto& problem : caches.problems) ADD_FAILURE() << "cache: " << problem;
        RecordProperty("seconds", std::to_string(took));
        const auto struck = server->faultCounts();
        std::string replies = std::to_string(struck[0]) + " healthy";
        for (int kind = 1; kind <= sample::kSampleFaultKinds; ++kind)
            replies += std::string(", ") + std::to_string(struck[kind]) + " " +
                       sample::sampleFaultName(static_cast<sample::SampleFault>(kind));
        std::printf("shard %zu: %.0f s, %zu pictures; replies: %s; caches: %zu read back, %zu set aside; scene "
                    "steps that failed:%s\n",
                    shard, took, tour.pictures().size(), replies.c_str(), caches.read.size(), caches.ignored.size(),
                    sceneFailures.empty() ? " none" : sceneFailures.c_str());
        return struck;
    }

    static void failing(sample::SampleOptions& options) {
        options.faultRate = 0.3;
        options.faultSeed = 20261214;
        options.faultDelaySeconds = 0.4;
        options.faultHugeBytes = 2 * 1024 * 1024;
    }
    static void slow(sample::SampleOptions& options) { options.slowSeconds = 0.05; }

    static constexpr std::size_t kShards = 4;
    TempSandbox sandbox;
    std::unique_ptr<sample::SampleServer> server;

private:
    std::filesystem::path folder_;
};

// One suite per shard: CTest runs them as processes of their own, side by side.
class FailingServerTourShard1Test : public FailingServerTourTest {};
class FailingServerTourShard2Test : public FailingServerTourTest {};
class FailingServerTourShard3Test : public FailingServerTourTest {};
class SlowServerTourTest : public FailingServerTourTest {};
class SlowServerTourShard1Test : public FailingServerTourTest {};
class SlowServerTourShard2Test : public FailingServerTourTest {};
class SlowServerTourShard3Test : public FailingServerTourTest {};

// The run met failures of several kinds, not a healthy server by chance.
void expectStruck(const std::array<unsigned, sample::kSampleFaultKinds + 1>& struck) {
    int kinds = 0;
    for (int kind = 1; kind <= sample::kSampleFaultKinds; ++kind) kinds += struck[kind] > 0;
    EXPECT_GE(kinds, 3);
}

TEST_F(FailingServerTourTest, NoScreenIsLeftLoadingAndEveryCacheReadsBack) { expectStruck(runTour(failing, 0)); }
TEST_F(FailingServerTourShard1Test, NoScreenIsLeftLoadingAndEveryCacheReadsBack) { expectStruck(runTour(failing, 1)); }
TEST_F(FailingServerTourShard2Test, NoScreenIsLeftLoadingAndEveryCacheReadsBack) { expectStruck(runTour(failing, 2)); }
TEST_F(FailingServerTourShard3Test, NoScreenIsLeftLoadingAndEveryCacheReadsBack) { expectStruck(runTour(failing, 3)); }
// In quarters, as the failing tour: the whole tour over the slow server in one process would
// stand too near a test's time bound on two busy cores.
void expectSlowRepliesCame(const std::array<unsigned, sample::kSampleFaultKinds + 1>& replies) {
    EXPECT_GT(replies[0], 10u) << "the quarter's scenes had their replies from the slow server";
}

TEST_F(SlowServerTourTest, NoScreenIsLeftLoadingAndEveryCacheReadsBack) { expectSlowRepliesCame(runTour(slow, 0)); }
TEST_F(SlowServerTourShard1Test, NoScreenIsLeftLoadingAndEveryCacheReadsBack) { expectSlowRepliesCame(runTour(slow, 1)); }
TEST_F(SlowServerTourShard2Test, NoScreenIsLeftLoadingAndEveryCacheReadsBack) { expectSlowRepliesCame(runTour(slow, 2)); }
TEST_F(SlowServerTourShard3Test, NoScreenIsLeftLoadingAndEveryCacheReadsBack) { expectSlowRepliesCame(runTour(slow, 3)); }

}  // namespace
}  // namespace qvs::test
