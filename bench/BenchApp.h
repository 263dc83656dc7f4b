#pragma once
// The whole app for the screen benchmarks: launched with QVSAppDelegate in a fresh sandbox on
// the headless host and the manual clock, its hosts pointed at a server, the first-run guide
// marked as seen so the splash gives way to the tabs; driven by taps and drags.

#include <functional>
#include <memory>
#include <string>

#include "UI/frame/QVSAppDelegate.h"
#include "UI/frame/QVSTabbar.h"
#include "UI/frame/QVSTabbarController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/InputDriver.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/view/Application.h"
#include "tests/app/SampleServerSupport.h"
#include "tests/support/TempSandbox.h"

namespace qvs::bench {

class BenchApp {
public:
    // Launches the app against `baseURL` (API and pictures) and waits out the splash.
    explicit BenchApp(const std::string& baseURL) {
        Settings::shared().set("apiHost", baseURL);
        Settings::shared().set("picHost", baseURL);
        RunLoop::main().useManualClock(0);
        delegate = test::launchPastSplash(host, input);
    }
    ~BenchApp() {
        input.reset();
        host.reset();
        RunLoop::main().advance(10);
        Application::shared().resetForTesting();
    }
    BenchApp(const BenchApp&) = delete;
    BenchApp& operator=(const BenchApp&) = delete;

    bool tapTab(int index) {
        const auto& buttons = delegate->mainController->tabbar()->tabbarButtons;
        if (index < 0 || index >= static_cast<int>(buttons.size()) || !input->tap(*buttons[std::size_t(index)]))
            return false;
        host->settle();
        return true;
    }

    // The clock moves in small steps (refresh headers open before they ask) while the server's
    // replies are awaited between them, for at most `steps` steps.
    bool waitFor(const std::function<bool()>& done, int steps = 300) {
        for (int step = 0; step < steps; ++step) {
            host->advance(0.1);
            if (RunLoop::main().runUntil(done, 0.05, RunLoop::ManualTime::Holds)) return true;
        }
        return false;
    }

    test::TempSandbox sandbox;
    std::shared_ptr<QVSAppDelegate> delegate;
    std::unique_ptr<HeadlessHost> host;
    std::unique_ptr<InputDriver> input;
};

}  // namespace qvs::bench
