// The entry point: runs the application with QVSAppDelegate in the SDL2 window or headless.

#include <malloc.h>
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "UI/frame/QVSAppDelegate.h"
#include "app/AppOptions.h"
#include "app/CacheAudit.h"
#include "app/HeadlessTour.h"
#include "app/TourFigures.h"
#include "platform/foundation/GoalMargin.h"
#include "platform/foundation/RunLoop.h"
#include "platform/host/WindowHost.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ImageCache.h"
#include "platform/net/ImageDownloader.h"
#include "platform/ui/view/Application.h"
#include "platform/ui/view/Window.h"

namespace {

std::filesystem::path freshDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quvessa-tour-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

int runWindow(const AppOptions& options) {
    auto window = qvs::Application::shared().keyWindow();
    if (!window) return 1;
    qvs::WindowHost host;
    qvs::WindowHost::Options hostOptions;
    hostOptions.zoom = options.zoom;
    if (!host.open(std::static_pointer_cast<qvs::Window>(window->sharedView()), hostOptions)) {
        std::fprintf(stderr, "quvessa: %s (try --headless)\n", host.error().c_str());
        return 1;
    }
    return host.run();
}

}  // namespace

int main(int argc, char** argv) {
    // A write to a closed socket (a server gone, the X display lost) is an error for the code that
    // wrote, not the end of the process with nothing said and what was being sent lost.
    ::signal(SIGPIPE, SIG_IGN);
    // One heap serves every thread: what a heap's threads free stays resident in it for them
    // alone, so with a second one a large reply parsed on the client's thread left its room
    // there while the main thread's beans, layouts and next screens grew the other. Small blocks
    // come from each thread's own cache first, so the threads seldom meet at the heap's lock.
    mallopt(M_ARENA_MAX, 1);
    std::string error;
    auto options = AppOptions::parse(std::vector<std::string>(argv + 1, argv + argc), &error);
    if (!options) {
        std::fprintf(stderr, "quvessa: %s\n%s", error.c_str(), AppOptions::usage());
        return 2;
    }
    // A tour shows the first run: a data folder of its own unless one is given (a later launch
    // over what an earlier one kept).
    const bool firstRun = options->dataDir.empty();
    if (!options->tourDir.empty() && firstRun) options->dataDir = freshDataDir().string();
    if (!options->apply(&error)) {
        std::fprintf(stderr, "quvessa: %s\n", error.c_str());
        return 2;
    }

    qvs::Application::registerDelegateClass("QVSAppDelegate", [] { return std::make_shared<QVSAppDelegate>(); });
    auto& app = qvs::Application::shared();
    if (!options->tourDir.empty()) {
        qvs::RunLoop::main().useManualClock(0);
        app.setRunner([dir = options->tourDir, checks = options->tourChecks, firstRun] {
            auto window = qvs::Application::shared().keyWindow();
            if (!window) return 1;
            HeadlessTour tour(std::static_pointer_cast<qvs::Window>(window->sharedView()), dir);
            tour.setWatchLoading(checks);
            tour.setFirstRun(firstRun);
            int result = tour.run();
            std::printf("%zu pictures in %s\n", tour.pictures().size(), dir.c_str());
            if (checks) {
                const CacheAuditReport caches = auditCaches();
                for (const auto& problem : caches.problems) std::fprintf(stderr, "cache: %s\n", problem.c_str());
                std::printf("%zu screens left loading; cache files: %zu read back, %zu set aside, %zu bad\n",
                            tour.stuckScreens().size(), caches.read.size(), caches.ignored.size(),
                            caches.problems.size());
                if (!caches.problems.empty()) result = 1;
                const std::size_t peak = HeadlessTour::peakResidentBytes();
                std::printf("%s\n", tourMemoryLine(peak).c_str());
                std::printf("%s\n", tourPictureLine(qvs::ImageDownloader::shared().stageFigures(),
                                                     qvs::ImageCache::shared().diskWriteStats(),
                                                     qvs::ImageCache::shared().readBackStats())
                                         .c_str());
                std::printf("%s\n", tourReplyBodyLine(qvs::HttpClient::arrivingBodyFigures()).c_str());
                const bool held = !tourFiguresSanitized();
                TourFigureLimits limits;
                limits.stepMargin = qvs::goalMargin();
                const auto missed = tourFigureProblems(tour.sceneFigures(), peak, limits);
                const bool failed = held && tourFiguresFail(tour.sceneFigures(), peak, limits);
                for (const auto& problem : missed)
                    std::fprintf(stderr, "tour goal missed%s: %s\n",
                                 !held ? " (not held under sanitizers)" : failed ? "" : " (within the margin)",
                                 problem.c_str());
                // A missed goal alone has its own status, so that a caller can tell it from a failed step.
                if (failed && result == 0) result = kTourGoalsMissed;
            }
            // Before the exit-time checks of a sanitizer build, which may end the process.
            std::fflush(stdout);
            return result;
        });
    } else if (options->headless) {
        app.setRunner([] {
            qvs::RunLoop::main().run();
            return 0;
        });
    } else {
        app.setRunner([opts = *options] { return runWindow(opts); });
    }
    const int result = qvs::ApplicationMain(argc, argv, nullptr, "QVSAppDelegate");
    // The delegate goes before the process-wide services it observes are torn down at exit.
    app.setDelegate(nullptr);
    return result;
}
