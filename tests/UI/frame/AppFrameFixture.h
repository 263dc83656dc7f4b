#pragma once
// The running app in a test: a fresh sandbox (so user defaults start empty), the API host at a
// loopback fixture server, the wall clock pinned, the manual run-loop clock, and the
// application launched with QVSAppDelegate, shown by the headless host and driven through the
// input driver.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "UI/frame/QVSAppDelegate.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/InputDriver.h"
#include "tests/platform/ui/UiTestEnvironment.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/TempSandbox.h"

namespace qvs::test {

class AppFrameTest : public UiTest {
protected:
    // Seconds since 1970 where the tests' wall clock starts.
    static constexpr double kStart = 1'700'000'000;

    void SetUp() override;
    void TearDown() override;

    // Launches the application; with `guideDone` the guide flag is stored first.
    void launch(bool guideDone = false);
    // Lets the splash run out (and the guide's fade, when `finishGuide`).
    void passSplash();
    void finishGuideByTap();
    // Moves the wall clock (what "now" reads) by `seconds`.
    void passWallTime(double seconds);
    void tapTab(int index);

    QVSAppDelegate& app() { return *app_; }
    HeadlessHost& host() { return *host_; }
    InputDriver& input() { return *input_; }

    std::unique_ptr<TempSandbox> sandbox_;
    std::unique_ptr<FixtureServer> server_;
    std::shared_ptr<QVSAppDelegate> app_;
    std::unique_ptr<HeadlessHost> host_;
    std::unique_ptr<InputDriver> input_;
    double wallNow_ = kStart;
};

}  // namespace qvs::test
