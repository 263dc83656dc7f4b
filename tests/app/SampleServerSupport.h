#pragma once
// What the tests that drive screens against an in-process sample server share: a fresh server
// with the app's hosts pointed at it, and the first sample user signed in.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "UI/frame/QVSAppDelegate.h"
#include "basicframework/StringExtension.h"
#include "basicframework/device/QVSSystemInfo.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "business/photo/QVSPhotoBiz.h"
#include "business/user/QVSGetMessageCountHandler.h"
#include "business/user/QVSMyLikeHandler.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/InputDriver.h"
#include "platform/media/CameraPictureSource.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/view/Application.h"
#include "tests/support/ClockAndReplies.h"
#include "tests/support/RunLoopPump.h"
#include "tools/sample-server/SampleDataGenerator.h"
#include "tools/sample-server/SampleServer.h"

namespace qvs::test {

// A sample of `scale` made fresh in `folder` (emptied first), answering `smsCode` when given;
// the API and picture hosts point at it. `adjust` may change the options first (the slow and
// fault modes).
inline std::unique_ptr<sample::SampleServer> startSampleServer(
    const std::filesystem::path& folder, int scale, const std::string& smsCode = "",
    const std::function<void(sample::SampleOptions&)>& adjust = {}) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    sample::SampleOptions options;
    options.dataFile = (folder / "sample.sqlite").string();
    options.fresh = true;
    if (!smsCode.empty()) options.smsCode = smsCode;
    options.resourcesDir = QVS_SAMPLE_TEST_RESOURCES_DIR;
    options.sampleScale = scale;
    options.quiet = true;
    if (adjust) adjust(options);
    auto server = std::make_unique<sample::SampleServer>(options);
    server->start();
    Settings::shared().set("apiHost", server->baseURL());
    Settings::shared().set("picHost", server->baseURL());
    return server;
}

// Stops the server, forgets the hosts that pointed at it and removes its folder.
inline void stopSampleServer(std::unique_ptr<sample::SampleServer>& server, const std::filesystem::path& folder) {
    QVSNetworkManager::resetForTesting();
    Settings::shared().resetForTesting();
    server.reset();
    std::filesystem::remove_all(folder);
}

// Nobody signed in: no user kept, no liked ids, no unread-message poll, no pending sign-in.
inline void resetSampleUsers() {
    QVSMyLikeHandler::defaultHandler().resetForTesting();
    QVSGetMessageCountHandler::shareInstance().resetForTesting();
    QVSUserDataCenter::shareInstance().resetForTesting();
    QVSUserBiz::shareInstance().resetForTesting();
}

// What a test over a fresh sample server starts from: the known device, and no network state,
// users, photo batches, camera picture or keyboard left by an earlier test.
inline void resetAppForSampleServer() {
    Device::current().registerIdentifierProvider(QVSSystemInfo::kDeviceIdentifierComponent,
                                                 [] { return std::string("3F2504E0-4F89-11D3-9A0C-0305E82C3301"); });
    QVSNetworkManager::resetForTesting();
    resetSampleUsers();
    QVSPhotoBiz::shareInstance().resetForTesting();
    CameraPictureSource::shared().reset();
    Keyboard::shared().resetForTesting();
}

// The application launched with the guide already seen, shown by `host` and driven by `driver`,
// with the splash run out: the main frame shows. Null when the launch fails.
inline std::shared_ptr<QVSAppDelegate> launchPastSplash(std::unique_ptr<HeadlessHost>& host,
                                                        std::unique_ptr<InputDriver>& driver) {
    UserDefaults::standard().setString(QVSAppDelegate::kGuideKey, QVSAppDelegate::kGuideVersion);
    auto app = std::make_shared<QVSAppDelegate>();
    Application::shared().setDelegate(app);
    if (!Application::shared().finishLaunching(nlohmann::json::object())) return nullptr;
    host = std::make_unique<HeadlessHost>(app->window);
    driver = std::make_unique<InputDriver>(app->window);
    host->settle();
    host->advance(2.6);  // the splash runs out
    return app;
}

// Waits for `done` while the server answers on its own threads (ClockAndReplies.h): the clock
// moves `step` seconds at a time while no reply is coming, so that pushes, pops and timers can
// end, and a refresh that asks once its header has opened asks; `settle` more seconds once done.
inline bool waitForServer(HeadlessHost& host, const std::function<bool()>& done, double step = 0.5, double settle = 1) {
    if (!runClockAndReplies(host, done, step)) return false;
    if (settle > 0) host.advance(settle);
    return done();
}

// Signs a sample account in through the business layer: the user as the server sent her, or
// null on failure. The login's callbacks own what they fill: one that comes after the wait gave
// up finds that alive, not the frame of a helper that returned.
inline std::shared_ptr<QVSUserInfoBean> signInSample(const std::string& phone) {
    struct Login {
        std::shared_ptr<QVSUserInfoBean> user;
        bool done = false;
    };
    auto login = std::make_shared<Login>();
    QVSUserBiz::shareInstance().requestLoginUser(
        {{"loginCode", phone}, {"password", StringExtension::MD5(sample::SampleDataGenerator::kSamplePassword)}}, false,
        [login](long, const std::shared_ptr<QVSUserInfoBean>& user) {
            login->user = user;
            login->done = true;
        },
        [login](long, const QVSNetworkError*) { login->done = true; });
    RunLoop::main().runUntil([&login] { return login->done; }, kHangGuardSeconds, RunLoop::ManualTime::Holds);
    return login->user;
}

// Signs the first sample user in: her user id, or 0 on failure. With `signedIn`, the user as
// the server sent her is handed back there too.
inline long signInSampleUser(std::shared_ptr<QVSUserInfoBean>* signedIn = nullptr) {
    auto user = signInSample(sample::SampleDataGenerator::samplePhone(1));
    if (signedIn) *signedIn = user;
    return user ? user->userid.value_or(0) : 0;
}

// Signs a sample account in and keeps it as the signed-in user: its id, or 0 on failure.
// Hospitals have no age; the phone keeps a complete record either way.
inline long signInAndKeep(const std::string& phone) {
    auto user = signInSample(phone);
    if (!user || !user->userid) return 0;
    if (!user->age || *user->age == 0) user->age = 30;
    if (!QVSUserDataCenter::shareInstance().storeUserInfo(user)) return 0;
    return *user->userid;
}

}  // namespace qvs::test
