#pragma once
// What the sign-in screen tests share: the headless host with a navigation container whose root
// is a plain screen, the loopback fixture server for the API and picture hosts, a device
// identifier, clean user state, and readers for the toasts shown over the window.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "UI/basicUI/QVSServerErrorView.h"
#include "UI/basicUI/QVSThirdPartyFactory.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/device/QVSSystemInfo.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "business/user/QVSGetMessageCountHandler.h"
#include "business/user/QVSMyLikeHandler.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/sdk/SocialSDK.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextField.h"
#include "tests/UI/ScreenTestFixture.h"
#include "tests/support/ApiIdle.h"
#include "tests/support/ClockAndReplies.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TempSandbox.h"

namespace qvs::test {

// A user whose profile is complete, as the server sends it.
inline nlohmann::json accountCompleteUser() {
    return {{"userid", 501}, {"nickname", "小美"}, {"headUrl", "http://pic/h.jpg"}, {"age", 24},
            {"city", "杭州"},  {"province", "浙江"}, {"sex", 1},                     {"type", 1}};
}

inline FixtureReply accountOk(const nlohmann::json& obj = nlohmann::json::object()) {
    return FixtureReply::json(nlohmann::json{{"code", 0}, {"obj", obj}}.dump());
}

inline FixtureReply accountRefused(const std::string& message) {
    return FixtureReply::json(nlohmann::json{{"code", 3}, {"message", message}}.dump());
}

class AccountScreenTest : public ScreenTest {
protected:
    static constexpr const char* kDeviceId = "3F2504E0-4F89-11D3-9A0C-0305E82C3301";

    void SetUp() override {
        ScreenTest::SetUp();
        Device::current().registerIdentifierProvider(QVSSystemInfo::kDeviceIdentifierComponent,
                                                     [] { return std::string(kDeviceId); });
        Settings::shared().set("apiHost", server.baseURL());
        Settings::shared().set("picHost", server.baseURL());
        QVSNetworkManager::resetForTesting();
        resetUserState();
        SocialSDK::defaultInstance().resetForTesting();
        QVSThirdPartyFactory::resetForTesting();
        // The background reads that storing a user starts.
        server.on("GET", "/api/like/gets", FixtureReply::json(R"({"code":0,"obj":[]})"));
        server.on("GET", "/api/my/message/num", FixtureReply::json(R"({"code":0,"obj":{"msgNum":0}})"));
        root = screen("root");
        nav = std::make_shared<QVSNavigationController>(root);
        host->setRootViewController(nav);
        host->settle();
    }
    void TearDown() override {
        advance(5);
        nav.reset();
        root.reset();
        QVSThirdPartyFactory::resetForTesting();
        SocialSDK::defaultInstance().resetForTesting();
        resetUserState();
        ScreenTest::TearDown();
        QVSNetworkManager::resetForTesting();
        Settings::shared().resetForTesting();
    }
    static void resetUserState() {
        QVSMyLikeHandler::defaultHandler().resetForTesting();
        QVSGetMessageCountHandler::shareInstance().resetForTesting();
        QVSUserDataCenter::shareInstance().resetForTesting();
        QVSUserBiz::shareInstance().resetForTesting();
    }

    // Pushes the screen (animated, as the app does) and lets the push end.
    template <class Screen>
    std::shared_ptr<Screen> open(std::shared_ptr<Screen> screen = std::make_shared<Screen>()) {
        nav->pushViewController(screen, true);
        host->advance(1);
        return screen;
    }

    // The server answers on its own thread: wait for it with the clock held, and let the clock
    // run in between so that pushes and pops can end.
    bool waitFor(const std::function<bool()>& done) {
        runClockAndReplies(*host, done, 0.5);
        host->advance(1);
        return done();
    }
    // Waits with the clock held (a toast shown on the answer is still there afterwards).
    bool waitHeld(const std::function<bool()>& done) {
        return RunLoop::main().runUntil(done, kHangGuardSeconds, RunLoop::ManualTime::Holds);
    }
    bool waitForToast(const std::string& text) {
        return waitHeld([&] { return lastToast() == text; });
    }
    // Waits until `count` requests came and every answer has been taken in.
    bool waitForRequests(std::size_t count) {
        return waitFor([&] { return server.requestCount() >= count && apiIdle(); });
    }

    // Texts typed one character at a time, and a paste (one change).
    static void type(TextField& field, const std::string& text) {
        for (char c : text) field.insertText(std::string(1, c));
    }
    static void paste(TextField& field, const std::string& text) { field.insertText(text); }
    void tap(const std::shared_ptr<View>& view) {
        ASSERT_TRUE(view);
        ASSERT_TRUE(driver->tap(*view));
        host->settle();
    }

    // The toasts over the window now, oldest first.
    std::vector<std::string> toasts() {
        std::vector<std::string> texts;
        for (const auto& view : host->window()->subviews())
            if (auto* toast = dynamic_cast<QVSServerErrorView*>(view.get()))
                texts.push_back(toast->titlsLable()->text());
        return texts;
    }
    std::string lastToast() {
        auto all = toasts();
        return all.empty() ? std::string() : all.back();
    }
    // Lets every toast run out.
    void clearToasts() { host->advance(3); }

    std::vector<std::string> stackClasses() {
        std::vector<std::string> names;
        for (const auto& screen : nav->viewControllers()) names.push_back(screen->className());
        return names;
    }

    FixtureServer server;
    TempSandbox sandbox;
    std::shared_ptr<LoggingScreen> root;
    std::shared_ptr<QVSNavigationController> nav;
};

}  // namespace qvs::test
