#include "app/HeadlessTour.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include "UI/frame/QVSAppDelegate.h"
#include "UI/frame/QVSGuideViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "app/LoadingProbe.h"
#include "app/TourFigures.h"
#include "app/tour/TourScenes.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StepWatch.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/InputDriver.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/view/Window.h"

HeadlessTour::HeadlessTour(std::shared_ptr<qvs::Window> window, std::filesystem::path folder)
    : host_(std::make_unique<qvs::HeadlessHost>(window)),
      input_(std::make_unique<qvs::InputDriver>(window)),
      folder_(std::move(folder)) {}

HeadlessTour::~HeadlessTour() = default;

int HeadlessTour::run(std::size_t shard, std::size_t shards) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    qvs::StepWatch::current().takeLongest();
    frameSteps();
    watchLoading("on the main frame");
    sceneDone("frame");
    const auto& scenes = tourScenes();
    for (std::size_t index = 0; index < scenes.size(); ++index) {
        if (shards > 1 && index % shards != shard) continue;
        const auto& [name, scene] = scenes[index];
        const std::size_t failuresBefore = failures_.size();
        const std::size_t stuckBefore = stuck_.size();
        scene(*this);
        watchLoading("at its end");
        backToHome();
        watchLoading("back on the home tab");
        for (std::size_t i = failuresBefore; i < failures_.size(); ++i) failures_[i] = std::string(name) + ": " + failures_[i];
        for (std::size_t i = stuckBefore; i < stuck_.size(); ++i) stuck_[i] = std::string(name) + ": " + stuck_[i];
        sceneDone(name);
    }
    for (const auto& failure : failures_) std::fprintf(stderr, "tour: %s\n", failure.c_str());
    return failures_.empty() ? 0 : 1;
}

void HeadlessTour::sceneDone(const char* name) {
    const auto longest = qvs::StepWatch::current().takeLongest();
    figures_.push_back({name, longest.cpuMs, longest.wallMs});
    if (!watchLoading_) return;
    // As the tour goes: a run cut short by its time bound still shows where it stalled.
    std::printf("%s\n", tourFigureLine(figures_.back()).c_str());
    std::fflush(stdout);
}

std::size_t HeadlessTour::peakResidentBytes() {
    // "VmHWM:   123456 kB": the high-water mark of the resident set.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (!line.starts_with("VmHWM:")) continue;
        std::istringstream fields(line.substr(6));
        std::size_t kilobytes = 0;
        fields >> kilobytes;
        return kilobytes * 1024;
    }
    return 0;
}

void HeadlessTour::watchLoading(const std::string& where) {
    if (!watchLoading_) return;
    auto atRest = [] { return appLoadingIndicators().empty(); };
    // Replies arrive on the transfer threads in real time; the screens' timers (a header
    // closing, a retry) and the requests' deadlines run on the manual clock, moved on between the
    // waits. A reply that trickles in is cut only at its request's deadline: the wait runs past
    // the last deadline of what is in flight (asked again each turn, as a failure may send a
    // retry), so that a screen is called stuck for the app's sake, not for the tour's.
    // The last deadline is the furthest seen in this wait: once the last request fails at it,
    // none is in flight, and the screen still has kSettle to show the failure.
    auto& loop = qvs::RunLoop::main();
    const double start = loop.now();
    double furthestDeadline = 0;
    auto waitEnds = [&] {
        furthestDeadline = std::max(furthestDeadline, qvs::HttpClient::lastDeadline());
        const double deadlines = std::min(furthestDeadline + kSettle, start + kMostLoadingWait);
        return std::max(start + kLoadingBound, deadlines);
    };
    while (loop.now() < waitEnds() && !atRest()) {
        loop.runUntil(atRest, 0.5, qvs::RunLoop::ManualTime::Holds);
        host_->advance(0.5);
    }
    const auto left = appLoadingIndicators();
    if (left.empty()) return;
    std::string line = "still loading " + where + ":";
    for (const auto& indicator : left) line += " " + indicator + ";";
    stuck_.push_back(line);
    fail(line);
    shoot("still-loading");
}

void HeadlessTour::frameSteps() {
    host_->settle();
    // The logo and the slogan are in place 2 seconds after the splash appeared.
    host_->advance(2.2);
    shoot("splash");
    host_->advance(0.5);
    auto* app = QVSAppDelegate::shared();
    if (app && app->guideVC) {
        shoot("guide-1");
        for (int page = 2; page <= QVSGuideViewController::kPageCount; ++page) {
            swipeLeft();
            shoot("guide-" + std::to_string(page));
        }
        if (app->guideVC->enterButton) tap(*app->guideVC->enterButton, "the enter button");
        else fail("the guide has no enter button");
        // Halfway through the fade to the main frame.
        host_->advance(QVSAppDelegate::kGuideFadeDuration / 2);
        shoot("guide-fade");
        host_->advance(kSettle);
    } else if (firstRun_) {
        fail("no first-run guide (the data folder has run the app before)");
    }
    shoot("tab-home");
    const char* tabs[] = {"tab-diary", "tab-community", "tab-mine"};
    for (int index = 1; index <= 3; ++index) {
        tapTab(index);
        shoot(tabs[index - 1]);
    }
    tapTab(0);
    shoot("tab-home-again");
}

void HeadlessTour::shoot(const std::string& name) {
    char number[16];
    std::snprintf(number, sizeof number, "%02zu-", pictures_.size() + 1);
    const auto path = folder_ / (number + name + ".png");
    if (host_->writePng(path))
        pictures_.push_back(path);
    else
        fail("cannot write " + path.string());
    // In a window such a frame would have left the window's pixels in error.
    if (!host_->frameFailure().empty()) fail(name + ": drawing the frame failed: " + host_->frameFailure());
}

void HeadlessTour::advance(double seconds) { host_->advance(seconds); }

void HeadlessTour::tap(qvs::View& view, const std::string& what) {
    // Asked before the tap, which may change what is on screen.
    const std::string miss = input_->missReason(view);
    input_->tap(view);
    if (!miss.empty()) fail(what + " takes no tap: " + miss);
}

void HeadlessTour::drag(const qvs::Point& from, const qvs::Point& to, double seconds) {
    input_->drag(from, to, seconds, 10);
}

void HeadlessTour::swipeLeft() {
    const qvs::Rect bounds = host_->window()->bounds();
    const double y = bounds.size.height / 2;
    drag({bounds.size.width - 40, y}, {40, y}, 0.25);
    host_->advance(kSettle);
}

void HeadlessTour::push(std::shared_ptr<qvs::ViewController> controller) {
    auto* app = QVSAppDelegate::shared();
    if (!app || !app->rootViewController) return fail("no navigation container");
    app->rootViewController->pushViewController(std::move(controller), false);
    host_->advance(kSettle);
}

void HeadlessTour::backToHome() {
    auto* app = QVSAppDelegate::shared();
    if (!app || !app->rootViewController) return;
    app->rootViewController->pop2RootViewControllerAnimated(false);
    host_->advance(kSettle);
    if (app->mainController && app->mainController->selectedIndex() != 0) tapTab(0);
}

void HeadlessTour::tapTab(int index) {
    auto* app = QVSAppDelegate::shared();
    if (!app || !app->mainController || !app->mainController->tabbar()) return fail("no tab bar");
    const auto& buttons = app->mainController->tabbar()->tabbarButtons;
    if (index >= static_cast<int>(buttons.size())) return fail("no tab button " + std::to_string(index));
    tap(*buttons[index], "tab button " + std::to_string(index));
    host_->advance(kSettle);
}

void HeadlessTour::fail(const std::string& what) { failures_.push_back(what); }
