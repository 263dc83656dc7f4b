#pragma once
// The fixture of screen tests over a fresh in-process sample server: the headless host with a
// navigation container over a plain root, a device identifier, nobody signed in and no camera
// picture waiting; everything is put back and the server's folder removed afterwards.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

#include "UI/frame/QVSNavigationController.h"
#include "basicframework/device/QVSSystemInfo.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "platform/foundation/Device.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/InputDriver.h"
#include "platform/media/CameraPictureSource.h"
#include "platform/ui/panels/AlertPanel.h"
#include "tests/app/SampleServerSupport.h"
#include "tests/platform/ui/UiTestEnvironment.h"
#include "tests/support/TempSandbox.h"

namespace qvs::test {

class SampleServerScreenTest : public UiTest {
protected:
    // `name` names the server's folder; `scale` the sample's size in percent.
    SampleServerScreenTest(std::string name, int scale) : name_(std::move(name)), scale_(scale) {}

    void SetUp() override {
        UiTest::SetUp();
        folder_ = std::filesystem::temp_directory_path() / ("qvs-" + name_ + "-" + std::to_string(::getpid()));
        server = startSampleServer(folder_, scale_);
        Device::current().registerIdentifierProvider(QVSSystemInfo::kDeviceIdentifierComponent,
                                                     [] { return std::string("3F2504E0-4F89-11D3-9A0C-0305E82C3301"); });
        QVSNetworkManager::resetForTesting();
        resetSampleUsers();
        CameraPictureSource::shared().reset();
        host = std::make_unique<HeadlessHost>();
        driver = std::make_unique<InputDriver>(host->window());
        nav = std::make_shared<QVSNavigationController>(std::make_shared<ViewController>());
        host->setRootViewController(nav);
        host->settle();
    }
    void TearDown() override {
        for (auto& panel : AlertPanel::visiblePanels()) panel->dismissWithClickedButtonIndex(-1, false);
        host->advance(5);
        nav.reset();
        driver.reset();
        host.reset();
        resetSampleUsers();
        CameraPictureSource::shared().reset();
        UiTest::TearDown();
        stopSampleServer(server, folder_);
    }
    // The server answers on its own thread: wait with the clock held, and let it run in between
    // so that pushes and pops can end.
    bool waitFor(const std::function<bool()>& done) {
        for (int round = 0; round < 100 && !done(); ++round) {
            RunLoop::main().runUntil(done, 0.2, RunLoop::ManualTime::Holds);
            host->advance(0.5);
        }
        host->advance(1);
        return done();
    }

    TempSandbox sandbox;
    std::unique_ptr<sample::SampleServer> server;
    std::unique_ptr<HeadlessHost> host;
    std::unique_ptr<InputDriver> driver;
    std::shared_ptr<QVSNavigationController> nav;

private:
    std::string name_;
    int scale_;
    std::filesystem::path folder_;
};

}  // namespace qvs::test
