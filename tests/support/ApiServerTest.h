#pragma once
// Test base for everything that talks to the app's servers: a fresh sandbox (so the stored
// cookie starts empty), a loopback fixture server standing for both the API host and the
// picture host, and request engines rebuilt to point at it. Header-only so that each layer's
// tests link only what they use.

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "basicframework/device/QVSSystemInfo.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TempSandbox.h"

namespace qvs::test {

class ApiServerTest : public ::testing::Test {
protected:
    static constexpr const char* kDeviceId = "3F2504E0-4F89-11D3-9A0C-0305E82C3301";

    void SetUp() override {
        Device::current().resetForTesting();
        Device::current().registerIdentifierProvider(QVSSystemInfo::kDeviceIdentifierComponent,
                                                     [] { return std::string(kDeviceId); });
        Settings::shared().set("apiHost", server.baseURL());
        Settings::shared().set("picHost", server.baseURL());
        QVSNetworkManager::resetForTesting();
    }

    void TearDown() override {
        for (auto token : observers_) NotificationCenter::defaultCenter().removeObserver(token);
        Device::current().resetForTesting();
        Settings::shared().resetForTesting();
    }

    // Records the objects posted under `name` from now on.
    std::vector<nlohmann::json>& observe(const std::string& name) {
        auto& seen = posted_[name];
        observers_.push_back(NotificationCenter::defaultCenter().addObserver(
            name, [&seen](const Notification& note) { seen.push_back(note.object); }));
        return seen;
    }

    TempSandbox sandbox;
    FixtureServer server;

private:
    std::map<std::string, std::vector<nlohmann::json>> posted_;
    std::vector<NotificationCenter::Token> observers_;
};

}  // namespace qvs::test
