#pragma once
// The state UI tests start from: the manual clock at 0, the default device, a fresh
// application; afterwards pending animations are run out so that nothing reaches the next test.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/view/Application.h"
#include "platform/ui/view/View.h"

namespace qvs::test {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Device::current().resetForTesting();
        Application::shared().resetForTesting();
        RunLoop::main().useManualClock(0);
        View::setAnimationsEnabled(true);
    }
    void TearDown() override {
        RunLoop::main().runUntilIdle();
        RunLoop::main().advance(100);
        Application::shared().resetForTesting();
        Device::current().resetForTesting();
        RunLoop::main().setClock(std::make_shared<SteadyClock>());
    }
    static double now() { return RunLoop::main().now(); }
    static void advance(double seconds) { RunLoop::main().advance(seconds); }
    static void runUntilIdle() { RunLoop::main().runUntilIdle(); }

    std::vector<std::string> log;
};

}  // namespace qvs::test
