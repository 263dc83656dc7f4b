#include "app/HeadlessTour.h"

#include <cstdio>
#include <system_error>

#include "UI/frame/QVSAppDelegate.h"
#include "UI/frame/QVSGuideViewController.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/InputDriver.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/view/Window.h"

namespace {
// Long enough for every step's animation (paging, the guide's fade) to end.
constexpr double kSettle = 1.0;
}  // namespace

HeadlessTour::HeadlessTour(std::shared_ptr<qvs::Window> window, std::filesystem::path folder)
    : host_(std::make_unique<qvs::HeadlessHost>(window)),
      input_(std::make_unique<qvs::InputDriver>(window)),
      folder_(std::move(folder)) {}

HeadlessTour::~HeadlessTour() = default;

int HeadlessTour::run() {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    host_->settle();
    // The logo and the slogan are in place 2 seconds after the splash appeared.
    host_->advance(2.2);
    shoot("01-splash");
    host_->advance(0.5);
    auto* app = QVSAppDelegate::shared();
    if (app && app->guideVC) {
        shoot("02-guide-1");
        for (int page = 2; page <= QVSGuideViewController::kPageCount; ++page) {
            swipeLeft();
            shoot("0" + std::to_string(page + 1) + "-guide-" + std::to_string(page));
        }
        if (!app->guideVC->enterButton || !input_->tap(*app->guideVC->enterButton)) fail("the enter button takes no tap");
        // Halfway through the fade to the main frame.
        host_->advance(QVSAppDelegate::kGuideFadeDuration / 2);
        shoot("06-guide-fade");
        host_->advance(kSettle);
    } else {
        fail("no first-run guide (the data folder has run the app before)");
    }
    shoot("07-tab-home");
    const char* tabs[] = {"08-tab-diary", "09-tab-community", "10-tab-mine"};
    for (int index = 1; index <= 3; ++index) {
        tapTab(index);
        shoot(tabs[index - 1]);
    }
    tapTab(0);
    shoot("11-tab-home-again");
    for (const auto& failure : failures_) std::fprintf(stderr, "tour: %s\n", failure.c_str());
    return failures_.empty() ? 0 : 1;
}

void HeadlessTour::shoot(const std::string& name) {
    const auto path = folder_ / (name + ".png");
    if (host_->writePng(path))
        pictures_.push_back(path);
    else
        fail("cannot write " + path.string());
}

void HeadlessTour::swipeLeft() {
    const qvs::Rect bounds = host_->window()->bounds();
    const double y = bounds.size.height / 2;
    input_->drag({bounds.size.width - 40, y}, {40, y}, 0.25, 10);
    host_->advance(kSettle);
}

void HeadlessTour::tapTab(int index) {
    auto* app = QVSAppDelegate::shared();
    if (!app || !app->mainController || !app->mainController->tabbar()) return fail("no tab bar");
    const auto& buttons = app->mainController->tabbar()->tabbarButtons;
    if (index >= static_cast<int>(buttons.size()) || !input_->tap(*buttons[index]))
        return fail("tab button " + std::to_string(index) + " takes no tap");
    host_->advance(kSettle);
}

void HeadlessTour::fail(const std::string& what) { failures_.push_back(what); }
