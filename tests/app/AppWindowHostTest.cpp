// The app in a real window: an Xvfb of the test's own, the SDL2 window host, the real clock.
// The app starts, the splash gives way to the main frame, and a click on a tab button switches
// the tab.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>

#include "UI/frame/QVSAppDelegate.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "business/user/QVSGetMessageCountHandler.h"
#include "business/user/QVSMyLikeHandler.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/host/WindowHost.h"
#include "platform/ui/view/Application.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/view/Window.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TempSandbox.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/XTestClient.h"

namespace qvs::test {
namespace {

class AppWindowHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!findProgram("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(VirtualDisplay::shared()) << "Xvfb did not start";
        RunLoop::main().setClock(std::make_shared<SteadyClock>());
        Application::shared().resetForTesting();
        Settings::shared().set("apiHost", server.baseURL());
        Settings::shared().set("picHost", server.baseURL());
        QVSNetworkManager::resetForTesting();
        x = std::make_unique<XTestClient>(VirtualDisplay::shared()->name());
        ASSERT_TRUE(x->isOpen());
    }
    void TearDown() override {
        host.close();
        x.reset();
        QVSGetMessageCountHandler::shareInstance().resetForTesting();
        QVSMyLikeHandler::defaultHandler().resetForTesting();
        Application::shared().resetForTesting();
        QVSNetworkManager::resetForTesting();
        Settings::shared().resetForTesting();
    }
    bool pumpUntil(const std::function<bool()>& done, double seconds = 10) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            host.pumpOnce();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    void click(Point p) {
        const int px = int(p.x * host.zoom()), py = int(p.y * host.zoom());
        x->button(host.nativeWindowId(), px, py, true);
        pumpUntil([] { return false; }, 0.1);
        x->button(host.nativeWindowId(), px, py, false);
    }

    TempSandbox sandbox;
    FixtureServer server;
    std::unique_ptr<XTestClient> x;
    WindowHost host;
};

TEST_F(AppWindowHostTest, TheAppStartsInAWindowAndAClickOnATabSwitchesIt) {
    UserDefaults::standard().setString(QVSAppDelegate::kGuideKey, QVSAppDelegate::kGuideVersion);
    auto app = std::make_shared<QVSAppDelegate>();
    Application::shared().setDelegate(app);
    ASSERT_TRUE(Application::shared().finishLaunching(nlohmann::json::object()));
    WindowHost::Options options;
    options.zoom = 1;
    ASSERT_TRUE(host.open(app->window, options)) << host.error();

    ASSERT_TRUE(pumpUntil([&] { return app->window->rootViewController() == app->rootViewController; }, 10))
        << "the splash did not end";
    ASSERT_TRUE(pumpUntil([&] { return host.framesDrawn() > 1; }));
    EXPECT_EQ(app->mainController->selectedIndex(), 0);

    // The community tab's button: the third 80-point cell of the bar at the bottom.
    click({200, 543});
    ASSERT_TRUE(pumpUntil([&] { return app->mainController->selectedIndex() == 2; }, 5)) << "the click did not switch";
    EXPECT_TRUE(app->mainController->tabbar()->tabbarButtons[2]->isSelected());
    click({280, 543});
    ASSERT_TRUE(pumpUntil([&] { return app->mainController->selectedIndex() == 3; }, 5));
    // What the X server shows at the bar's left edge is its light backdrop.
    ASSERT_TRUE(pumpUntil([&] {
        const Rgb c = x->pixel(host.nativeWindowId(), 2, 566);
        return std::abs(c.r - 239) <= 10 && std::abs(c.g - 239) <= 10 && std::abs(c.b - 239) <= 10;
    }, 5));
}

// A second start: the window shows the splash from its first moment, not black while the work
// that the launch left on the run loop (replies, cached pictures) runs first.
TEST_F(AppWindowHostTest, TheSplashIsDrawnBeforeTheLaunchsLeftoverWorkRuns) {
    UserDefaults::standard().setString(QVSAppDelegate::kGuideKey, QVSAppDelegate::kGuideVersion);
    auto app = std::make_shared<QVSAppDelegate>();
    Application::shared().setDelegate(app);
    ASSERT_TRUE(Application::shared().finishLaunching(nlohmann::json::object()));
    std::size_t framesBeforeWork = 0;
    bool worked = false;
    RunLoop::main().post([&] {
        framesBeforeWork = host.framesDrawn();
        worked = true;
    });
    WindowHost::Options options;
    options.zoom = 1;
    ASSERT_TRUE(host.open(app->window, options)) << host.error();
    EXPECT_EQ(host.framesDrawn(), 1u) << "drawn as it opens";
    // The X server shows the splash picture (not the black of a window never drawn), while the
    // waiting work has still not run.
    bool splash = false;
    for (int i = 0; i < 200 && !splash; ++i) {
        const Rgb c = x->pixel(host.nativeWindowId(), 160, 300);
        splash = c.r + c.g + c.b > 60;
        if (!splash) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(splash);
    EXPECT_FALSE(worked);
    ASSERT_TRUE(pumpUntil([&] { return worked; }, 5));
    EXPECT_GE(framesBeforeWork, 1u);
}

}  // namespace
}  // namespace qvs::test
