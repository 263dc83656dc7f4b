#pragma once
// What the tests that drive screens against an in-process sample server share: a fresh server
// with the app's hosts pointed at it, and the first sample user signed in.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "basicframework/StringExtension.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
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

}  // namespace qvs::test
