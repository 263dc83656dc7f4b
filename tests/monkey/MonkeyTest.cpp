// The randomized walk of the whole app (MonkeyWalk.h) over an in-process sample server, from a
// seed: healthy, failing or slow replies as the seed falls, signed in or not. CI walks a few
// fixed seeds for a bounded time; scripts/monkey walks the seeds it is given, one process each,
// through QVS_MONKEY_SEED and QVS_MONKEY_STEPS (QVS_MONKEY_REPLAY: the steps of a file instead).
// A broken rule prints the steps that led to it and the commands that walk the seed again.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "basicframework/device/QVSSystemInfo.h"
#include "business/photo/QVSPhotoBiz.h"
#include "platform/foundation/Device.h"
#include "platform/media/CameraPictureSource.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/panels/AlertPanel.h"
#include "tests/app/SampleServerSupport.h"
#include "tests/monkey/MonkeyWalk.h"
#include "tests/platform/ui/UiTestEnvironment.h"
#include "tests/support/TempSandbox.h"

namespace qvs::test {
namespace {

// How the server answers for a seed: healthy, failing a share of its replies in every way
// (late among them), or slow.
void serverFor(std::uint64_t seed, sample::SampleOptions& options) {
    switch (seed % 3) {
    case 1:
        options.faultRate = 0.2;
        options.faultSeed = static_cast<unsigned>(seed);
        options.faultDelaySeconds = 0.4;
        options.faultHugeBytes = 512 * 1024;
        break;
    case 2: options.slowSeconds = 0.05; break;
    default: break;
    }
}

const char* serverName(std::uint64_t seed) {
    const char* names[] = {"healthy", "failing", "slow"};
    return names[seed % 3];
}

class MonkeyTest : public UiTest {
protected:
    static void SetUpTestSuite() {
        // Nothing but the loopback server may answer: every other address goes to a closed port.
        for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY"})
            ::setenv(name, "http://127.0.0.1:9", 1);
    }

    // Walks `seed` for `steps` steps on a fresh sandbox, server and app; true when no rule broke.
    // Each step's line goes to `log` as it starts, when given.
    // With `replay`, the steps are that file's lines (a log of an earlier walk of the seed).
    bool walk(std::uint64_t seed, int steps, const char* log = nullptr, const char* replay = nullptr) {
        TempSandbox sandbox;
        const auto folder =
            std::filesystem::temp_directory_path() / ("qvs-monkey-" + std::to_string(::getpid()));
        auto server = startSampleServer(folder, 5, "", [seed](sample::SampleOptions& o) { serverFor(seed, o); });
        resetAppForSampleServer();
        // Most walks go signed in: most screens show more then.
        const bool signedIn = std::mt19937_64(seed)() % 4 != 0;
        if (signedIn) {
            // A failing server drops the sign-in itself now and then: it is set-up, not the walk.
            long user = 0;
            for (int attempt = 0; attempt < 8 && !user; ++attempt)
                user = signInAndKeep(sample::SampleDataGenerator::samplePhone(1));
            EXPECT_NE(user, 0);
        }

        std::unique_ptr<HeadlessHost> host;
        std::unique_ptr<InputDriver> driver;
        auto app = launchPastSplash(host, driver);
        bool kept = false;
        if (app) {
            std::ofstream file;
            if (log) file.open(log);
            MonkeyWalk monkey(*host, *driver, *app, seed);
            auto onStep = [&](const std::string& line) {
                if (file) file << line << std::endl;
            };
            if (replay) {
                std::ifstream in(replay);
                std::vector<std::string> lines;
                for (std::string line; std::getline(in, line);) lines.push_back(line);
                EXPECT_FALSE(lines.empty()) << "no steps in " << replay;
                kept = monkey.replay(lines, onStep);
            } else {
                kept = monkey.run(steps, onStep);
            }
            std::printf("seed %llu (%s server, %s): %d steps asked, %zu lines of steps and waits, %s\n",
                        static_cast<unsigned long long>(seed), serverName(seed), signedIn ? "signed in" : "signed out",
                        steps, monkey.steps().size(), kept ? "every rule kept" : "a rule broke");
            if (!kept) {
                std::string report;
                for (const auto& line : monkey.broken()) report += "\n  " + line;
                report += "\nsteps:";
                for (const auto& line : monkey.steps()) report += "\n  " + line;
                ADD_FAILURE() << "seed " << seed << " broke a rule after " << monkey.steps().size()
                              << " steps:" << report << "\nwalk it again: scripts/monkey --seed " << seed
                              << " --steps " << steps << "\nor take these steps again: scripts/monkey --seed " << seed
                              << " --replay FILE (the steps above, one a line)";
            }
        } else {
            ADD_FAILURE() << "seed " << seed << ": the app did not launch";
        }

        for (auto& panel : AlertPanel::visiblePanels()) panel->dismissWithClickedButtonIndex(-1, false);
        if (host) host->advance(5);
        Application::shared().setDelegate(nullptr);
        app.reset();
        driver.reset();
        host.reset();
        QVSPhotoBiz::shareInstance().resetForTesting();
        resetSampleUsers();
        CameraPictureSource::shared().reset();
        Keyboard::shared().resetForTesting();
        RunLoop::main().runUntilIdle();
        RunLoop::main().advance(100);
        Application::shared().resetForTesting();
        stopSampleServer(server, folder);
        RunLoop::main().useManualClock(0);
        return kept;
    }
};

// A bounded walk for every run of the suite: one seed of each server kind.
TEST_F(MonkeyTest, FixedSeedsKeepEveryRule) {
    for (std::uint64_t seed : {1u, 2u, 3u}) walk(seed, 250);
}

// The walk scripts/monkey asks for; nothing to do without QVS_MONKEY_SEED.
TEST_F(MonkeyTest, SeedFromTheEnvironment) {
    const char* seed = std::getenv("QVS_MONKEY_SEED");
    if (!seed || !*seed) GTEST_SKIP() << "QVS_MONKEY_SEED is not set";
    const char* steps = std::getenv("QVS_MONKEY_STEPS");
    const char* replay = std::getenv("QVS_MONKEY_REPLAY");
    walk(std::strtoull(seed, nullptr, 10), steps && *steps ? std::atoi(steps) : 2000, std::getenv("QVS_MONKEY_LOG"),
         replay && *replay ? replay : nullptr);
}

}  // namespace
}  // namespace qvs::test
