#pragma once
// What the tests that drive screens against an in-process sample server share: a fresh server
// with the app's hosts pointed at it, and the first sample user signed in.

#include <filesystem>
#include <memory>
#include <string>

#include "basicframework/StringExtension.h"
#include "business/user/QVSGetMessageCountHandler.h"
#include "business/user/QVSMyLikeHandler.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "tools/sample-server/SampleDataGenerator.h"
#include "tools/sample-server/SampleServer.h"

namespace qvs::test {

// A sample of `scale` made fresh in `folder` (emptied first), answering `smsCode` when given;
// the API and picture hosts point at it.
inline std::unique_ptr<sample::SampleServer> startSampleServer(const std::filesystem::path& folder, int scale,
                                                               const std::string& smsCode = "") {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    sample::SampleOptions options;
    options.dataFile = (folder / "sample.sqlite").string();
    options.fresh = true;
    if (!smsCode.empty()) options.smsCode = smsCode;
    options.resourcesDir = QVS_SAMPLE_TEST_RESOURCES_DIR;
    options.sampleScale = scale;
    options.quiet = true;
    auto server = std::make_unique<sample::SampleServer>(options);
    server->start();
    Settings::shared().set("apiHost", server->baseURL());
    Settings::shared().set("picHost", server->baseURL());
    return server;
}

// Signs the first sample user in through the business layer: her user id, or 0 on failure.
inline long signInSampleUser() {
    bool done = false;
    long id = 0;
    QVSUserBiz::shareInstance().requestLoginUser(
        {{"loginCode", sample::SampleDataGenerator::samplePhone(1)},
         {"password", StringExtension::MD5(sample::SampleDataGenerator::kSamplePassword)}},
        false,
        [&](long, const std::shared_ptr<QVSUserInfoBean>& user) {
            if (user) id = user->userid.value_or(0);
            done = true;
        },
        [&](long, const QVSNetworkError*) { done = true; });
    RunLoop::main().runUntil([&] { return done; }, 10, RunLoop::ManualTime::Holds);
    return id;
}

// Nobody signed in, no liked ids, no poll, nothing kept for resending.
inline void resetSampleUsers() {
    QVSMyLikeHandler::defaultHandler().resetForTesting();
    QVSGetMessageCountHandler::shareInstance().resetForTesting();
    QVSUserDataCenter::shareInstance().resetForTesting();
    QVSUserBiz::shareInstance().resetForTesting();
}

// Signs a sample account in and keeps it as the signed-in user: its id, or 0 on failure.
// Hospitals have no age; the phone keeps a complete record either way.
inline long signInAndKeep(const std::string& phone) {
    bool done = false;
    std::shared_ptr<QVSUserInfoBean> user;
    QVSUserBiz::shareInstance().requestLoginUser(
        {{"loginCode", phone}, {"password", StringExtension::MD5(sample::SampleDataGenerator::kSamplePassword)}}, false,
        [&](long, const std::shared_ptr<QVSUserInfoBean>& u) { user = u, done = true; },
        [&](long, const QVSNetworkError*) { done = true; });
    RunLoop::main().runUntil([&] { return done; }, 10, RunLoop::ManualTime::Holds);
    if (!user || !user->userid) return 0;
    if (!user->age || *user->age == 0) user->age = 30;
    if (!QVSUserDataCenter::shareInstance().storeUserInfo(user)) return 0;
    return *user->userid;
}

}  // namespace qvs::test
