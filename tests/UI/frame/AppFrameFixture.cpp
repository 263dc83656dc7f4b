/*
 * Builds the whole running application around a test and takes it down again. SetUp makes the
 * sandbox and the loopback server, points the API and picture hosts at it and resets the shared
 * singletons, but starts no application: a test can still store defaults or add routes before it
 * calls launch. launch creates the delegate, then the host and the input driver on its window, and
 * the tap and splash helpers work through those two. TearDown resets the singletons again, because
 * they outlive the fixture.
 */
#include "tests/UI/frame/AppFrameFixture.h"

#include <nlohmann/json.hpp>

#include "basicframework/network/QVSNetworkManager.h"
#include "business/user/QVSGetMessageCountHandler.h"
#include "business/user/QVSMyLikeHandler.h"
#include "business/user/QVSUserDataCenter.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/panels/AlertPanel.h"
#include "platform/ui/view/Window.h"

namespace qvs::test {

void AppFrameTest::SetUp() {
    UiTest::SetUp();
    sandbox_ = std::make_unique<TempSandbox>();
    server_ = std::make_unique<FixtureServer>();
    Settings::shared().set("apiHost", server_->baseURL());
    Settings::shared().set("picHost", server_->baseURL());
    // The home feed and the community tab ask for their lists at launch. Empty pages keep the
    // failure toast from covering the screen at a moment no test chose; a test's own route wins.
    for (const char* path : {"/api/index/1", "/api/index/ad", "/api/article/list/1", "/api/article/listnewest/1",
                             "/api/article/listhightlight/1"})
        server_->on("GET", path, FixtureReply::json(R"({"code":0,"obj":{"listData":[],"hasNext":false}})"));
    QVSNetworkManager::resetForTesting();
    QVSUserDataCenter::shareInstance().resetForTesting();
    WallClock::setNowForTesting(dateFromSeconds(wallNow_));
}

void AppFrameTest::TearDown() {
    for (auto& panel : AlertPanel::visiblePanels()) panel->dismissWithClickedButtonIndex(-1, false);
    // The driver and the host were built on the application's window, so they go before app_ does.
    input_.reset();
    host_.reset();
    QVSGetMessageCountHandler::shareInstance().resetForTesting();
    QVSMyLikeHandler::defaultHandler().resetForTesting();
    UiTest::TearDown();
    app_.reset();
    server_.reset();
    QVSNetworkManager::resetForTesting();
    QVSUserDataCenter::shareInstance().resetForTesting();
    Settings::shared().resetForTesting();
    WallClock::setNowForTesting(std::nullopt);
    sandbox_.reset();
}

void AppFrameTest::launch(bool guideDone) {
    // Stored before the application starts, because the value decides what follows the splash; a
    // value other than kGuideVersion shows the guide.
    if (guideDone) UserDefaults::standard().setString(QVSAppDelegate::kGuideKey, QVSAppDelegate::kGuideVersion);
    app_ = std::make_shared<QVSAppDelegate>();
    Application::shared().setDelegate(app_);
    ASSERT_TRUE(Application::shared().finishLaunching(nlohmann::json::object()));
    host_ = std::make_unique<HeadlessHost>(app_->window);
    input_ = std::make_unique<InputDriver>(app_->window);
    host_->settle();
}

// 2.6 s is just past the 2.5 s the splash lasts.
void AppFrameTest::passSplash() { host_->advance(2.6); }

void AppFrameTest::finishGuideByTap() {
    ASSERT_TRUE(app_->guideVC);
    auto button = app_->guideVC->enterButton;
    // The enter button sits on the last page.
    app_->guideVC->scrollerView->setContentOffset({3 * 320.0, 0});
    host_->settle();
    ASSERT_TRUE(input_->tap(*button));
    // Outlasts the 0.8 s fade from the guide to the main frame.
    host_->advance(1);
}

void AppFrameTest::passWallTime(double seconds) {
    // The steps add up in wallNow_. Only the wall clock moves: splash, fades and toasts run on the
    // host clock and stay where they are.
    wallNow_ += seconds;
    WallClock::setNowForTesting(dateFromSeconds(wallNow_));
}

void AppFrameTest::tapTab(int index) {
    const auto& buttons = app_->mainController->tabbar()->tabbarButtons;
    // Checked before the vector is indexed; a missing button then fails the test instead of
    // reading past the end.
    ASSERT_LT(index, static_cast<int>(buttons.size()));
    ASSERT_TRUE(input_->tap(*buttons[index])) << "tab " << index;
    host_->settle();
}

}  // namespace qvs::test
