#pragma once
// A sample server in hostile mode in the test process; the app's clock and settings, which a
// test points at it, are put back afterwards.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "basicframework/network/QVSNetworkManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TempSandbox.h"
#include "tests/tools/SampleServerFixture.h"

namespace qvs::test {

class HostileServerFixture : public SampleServerFixture {
protected:
    void adjustOptions(sample::SampleOptions& options) override { options.hostile = true; }

    void TearDown() override {
        RunLoop::main().setClock(std::make_shared<SteadyClock>());
        Settings::shared().resetForTesting();
        SampleServerFixture::TearDown();
    }
};

// The app, on the manual clock and in a sandbox of its own, pointed at a fixture server that
// answers `path` with a reply the sample server made once, as it is: making a reply of thousands
// under the sanitizers on a crowded machine can take longer than the app's 15 s wait for it.
class AppOnMadeReply {
public:
    AppOnMadeReply(const std::string& path, const std::string& body) {
        fixture_.on("GET", path, FixtureReply::json(body));
        RunLoop::main().useManualClock();
        Settings::shared().set("apiHost", fixture_.baseURL());
        QVSNetworkManager::resetForTesting();
    }

private:
    FixtureServer fixture_;
    TempSandbox sandbox_;
};

}  // namespace qvs::test
