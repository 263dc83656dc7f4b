#pragma once
// A sample server in hostile mode in the test process; the app's clock and settings, which a
// test points at it, are put back afterwards.

#include <memory>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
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

}  // namespace qvs::test
