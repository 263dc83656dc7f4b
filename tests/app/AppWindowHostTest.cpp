// The app in a real window: an Xvfb of the test's own, the SDL2 window host, the real clock.
// The app starts, the splash gives way to the main frame, and a click on a tab button switches
// the tab. A person's pointer drags and taps and a keyboard types, all through the X server's
// test extension, never through the input driver.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>

#include "UI/composer/QVSOperationInfoSelectViewController.h"
#include "UI/frame/QVSAppDelegate.h"
#include "UI/frame/QVSGuideViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/view/Application.h"
#include "platform/ui/view/Window.h"
#include "tests/app/AppWindowTest.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/RunLoopPump.h"

namespace qvs::test {
namespace {

class AppWindowHostTest : public AppWindowTest {
protected:
    void SetUp() override {
        AppWindowTest::SetUp();
        Settings::shared().set("apiHost", server.baseURL());
        Settings::shared().set("picHost", server.baseURL());
        QVSNetworkManager::resetForTesting();
    }

    FixtureServer server;
};

TEST_F(AppWindowHostTest, TheAppStartsInAWindowAndAClickOnATabSwitchesIt) {
    UserDefaults::standard().setString(QVSAppDelegate::kGuideKey, QVSAppDelegate::kGuideVersion);
    auto app = std::make_shared<QVSAppDelegate>();
    Application::shared().setDelegate(app);
    ASSERT_TRUE(Application::shared().finishLaunching(nlohmann::json::object()));
    WindowHost::Options options;
    options.zoom = 1;
    ASSERT_TRUE(host.open(app->window, options)) << host.error();

    ASSERT_TRUE(pumpUntil([&] { return app->window->rootViewController() == app->rootViewController; }, kHangGuardSeconds))
        << "the splash did not end";
    ASSERT_TRUE(pumpUntil([&] { return host.framesDrawn() > 1; }));
    EXPECT_EQ(app->mainController->selectedIndex(), 0);

    // The community tab's button: the third 80-point cell of the bar at the bottom.
    click({200, 543});
    ASSERT_TRUE(pumpUntil([&] { return app->mainController->selectedIndex() == 2; }, kHangGuardSeconds)) << "the click did not switch";
    EXPECT_TRUE(app->mainController->tabbar()->tabbarButtons[2]->isSelected());
    click({280, 543});
    ASSERT_TRUE(pumpUntil([&] { return app->mainController->selectedIndex() == 3; }, kHangGuardSeconds));
    // What the X server shows at the bar's left edge is its light backdrop.
    ASSERT_TRUE(pumpUntil([&] {
        const Rgb c = x->pixel(host.nativeWindowId(), 2, 566);
        return std::abs(c.r - 239) <= 10 && std::abs(c.g - 239) <= 10 && std::abs(c.b - 239) <= 10;
    }, kHangGuardSeconds));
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
    const auto guard = std::chrono::steady_clock::now() + std::chrono::duration<double>(kHangGuardSeconds);
    while (!splash && std::chrono::steady_clock::now() < guard) {
        const Rgb c = x->pixel(host.nativeWindowId(), 160, 300);
        splash = c.r + c.g + c.b > 60;
        if (!splash) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(splash);
    EXPECT_FALSE(worked);
    ASSERT_TRUE(pumpUntil([&] { return worked; }, kHangGuardSeconds));
    EXPECT_GE(framesBeforeWork, 1u);
}

// A first run, as a person goes through it: three drags turn the guide's pages, a tap on its
// button enters the app, and in the one-field chooser the keyboard types Latin and Chinese
// text (Chinese characters come as key symbols of their own, which the window's input method
// hands over as text) while the price's number pad takes only the digits.
TEST_F(AppWindowHostTest, APersonDragsTheGuideTapsItsButtonAndTypesLatinAndChinese) {
    launch();
    openWindow();
    ASSERT_TRUE(pumpUntil([&] { return app->window->rootViewController() == app->guideVC && app->guideVC; }, kHangGuardSeconds))
        << "no guide after the splash";
    auto guide = app->guideVC;
    ScrollView& pages = *guide->scrollerView;
    for (int page = 1; page < QVSGuideViewController::kPageCount; ++page) {
        drag(pages, {260, 300}, {40, 300});
        ASSERT_TRUE(pumpUntil([&] { return !pages.isDecelerating() && pages.contentOffset().x == 320.0 * page; }, kHangGuardSeconds))
            << "page " << page << " at " << pages.contentOffset().x;
    }
    click(middleOf(*guide->enterButton));
    ASSERT_TRUE(pumpUntil([&] { return app->window->rootViewController() == app->rootViewController; }, kHangGuardSeconds))
        << "the enter button did not take the tap";
    guide.reset();

    // The nickname chooser, pushed as the profile screens push it.
    auto nickname = std::make_shared<QVSOperationInfoSelectViewController>();
    nickname->type = QVSOperationInfoSelectViewController::Nickname;
    app->rootViewController->pushViewController(nickname, false);
    ASSERT_TRUE(pumpUntil([&] { return nickname->inputField() && nickname->inputField()->window(); }, kHangGuardSeconds));
    TextField& field = *nickname->inputField();
    click(middleOf(field));
    ASSERT_TRUE(pumpUntil([&] { return field.isFirstResponder(); }, kHangGuardSeconds));
    type("Anna");
    type("美丽");
    x->key("BackSpace");
    type("好a");
    EXPECT_TRUE(pumpUntil([&] { return field.text() == "Anna美好a"; }, kHangGuardSeconds)) << "typed: " << field.text();
    app->rootViewController->popViewControllerAnimated(false);

    auto price = std::make_shared<QVSOperationInfoSelectViewController>();
    price->type = QVSOperationInfoSelectViewController::Price;
    app->rootViewController->pushViewController(price, false);
    ASSERT_TRUE(pumpUntil([&] { return price->inputField() && price->inputField()->window(); }, kHangGuardSeconds));
    click(middleOf(*price->inputField()));
    ASSERT_TRUE(pumpUntil([&] { return price->inputField()->isFirstResponder(); }, kHangGuardSeconds));
    type("abc12.5元");
    EXPECT_TRUE(pumpUntil([&] { return price->inputField()->text() == "125"; }, kHangGuardSeconds))
        << "typed: " << price->inputField()->text();
    app->rootViewController->popViewControllerAnimated(false);
}

// The drag that turns a picker wheel through the X server is in WindowHostTest
// (ADragThroughTheXServerTurnsAPickerWheel).

}  // namespace
}  // namespace qvs::test
