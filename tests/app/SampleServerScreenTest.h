#pragma once
// The fixture of screen tests over an in-process sample server: a small sample in a folder of its
// own, a device identifier, the app's services reset (nobody signed in, no camera picture
// waiting), and a headless host showing a navigation container whose first screen is blank.
// Waits run the manual clock on while the server answers in real time. Everything is put back
// and the server's folder removed afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "UI/frame/QVSNavigationController.h"
#include "basicframework/DateExtension.h"
#include "basicframework/device/QVSSystemInfo.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "business/diary/QVSLiveBiz.h"
#include "business/diary/QVSLivePostBean.h"
#include "business/frame/QVSBasicBiz.h"
#include "business/photo/QVSPhotoBiz.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/InputDriver.h"
#include "platform/media/CameraPictureSource.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/panels/AlertPanel.h"
#include "tests/app/SampleServerSupport.h"
#include "tests/platform/ui/UiTestEnvironment.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TempSandbox.h"

namespace qvs::test {

class SampleServerScreenTest : public UiTest {
protected:
    // `name` names the server's folder, `scale` the sample's size in percent; `adjust` may change
    // its options (slow and fault modes).
    explicit SampleServerScreenTest(std::string name, std::function<void(sample::SampleOptions&)> adjust = {})
        : SampleServerScreenTest(std::move(name), 5, std::move(adjust)) {}
    SampleServerScreenTest(std::string name, int scale, std::function<void(sample::SampleOptions&)> adjust = {})
        : name_(std::move(name)), scale_(scale), adjust_(std::move(adjust)) {}

    void SetUp() override {
        UiTest::SetUp();
        folder_ = std::filesystem::temp_directory_path() / ("qvs-" + name_ + "-" + std::to_string(::getpid()));
        server = startSampleServer(folder_, scale_, "", adjust_);
        resetAppForSampleServer();
        host = std::make_unique<HeadlessHost>();
        driver = std::make_unique<InputDriver>(host->window());
        // What the business layer would show as toasts.
        serverMessages_ = NotificationCenter::defaultCenter().addObserver(
            QVSServerErrorNotification, [this](const Notification& note) {
                if (note.object.is_string()) messages.push_back(note.object.get<std::string>());
            });
        nav = std::make_shared<QVSNavigationController>(std::make_shared<ViewController>());
        host->setRootViewController(nav);
        host->settle();
    }
    void TearDown() override {
        NotificationCenter::defaultCenter().removeObserver(serverMessages_);
        for (auto& panel : AlertPanel::visiblePanels()) panel->dismissWithClickedButtonIndex(-1, false);
        host->advance(5);
        nav.reset();
        driver.reset();
        host.reset();
        QVSPhotoBiz::shareInstance().resetForTesting();
        resetSampleUsers();
        CameraPictureSource::shared().reset();
        Keyboard::shared().resetForTesting();
        UiTest::TearDown();
        stopSampleServer(server, folder_);
    }
    // Up to 40 clock seconds in steps of 0.1, the server's replies taken between them.
    bool waitFor(const std::function<bool()>& done) { return waitForServer(*host, done, 0.1, 0); }
    bool signIn() { return signInSampleUser() != 0; }
    // The last server message, for failure output.
    std::string lastMessage() const { return messages.empty() ? std::string("no message") : messages.back(); }
    // The alert or sheet on top; nothing when none shows.
    static std::shared_ptr<AlertPanel> shownAlert() {
        auto panels = AlertPanel::visiblePanels();
        return panels.empty() ? nullptr : panels.back();
    }
    // A new diary of the signed-in user for one item, its operation on that day (seconds since
    // 1970); 0 when it could not be opened.
    static long openDiary(long operationDay, long item) {
        struct Opening {
            long gid = 0;
            bool done = false;
        };
        // Shared with the callbacks, which may answer after the wait gave up.
        auto opening = std::make_shared<Opening>();
        QVSLiveBiz::shareInstance().sendLive8Operation(
            {{"date", operationDay}, {"itemIds", {item}}},
            [opening](long, const nlohmann::json* obj) {
                if (obj) opening->gid = obj->value("gid", 0L);
                opening->done = true;
            },
            [opening](long, const QVSNetworkError*) { opening->done = true; });
        RunLoop::main().runUntil([&opening] { return opening->done; }, kHangGuardSeconds, RunLoop::ManualTime::Holds);
        return opening->gid;
    }

    // A record of today in diary `gid`, composed with pain 2, the text and the photos, for the
    // record page to send.
    static std::shared_ptr<QVSLivePostBean> todaysRecord(long gid, std::string text, std::vector<ImagePtr> photos) {
        auto bean = std::make_shared<QVSLivePostBean>();
        bean->gid = gid;
        bean->postTitle = "双眼皮";
        bean->recordDate = DateExtension::stringWithDateFormat(WallClock::now(), "yyyy-MM-dd");
        bean->isToday = true;
        bean->painLevel = 2;
        bean->content = std::move(text);
        bean->isJustnowSend = true;
        bean->jusnowContentPics = std::make_shared<std::vector<ImagePtr>>(std::move(photos));
        return bean;
    }

    TempSandbox sandbox;
    std::unique_ptr<sample::SampleServer> server;
    std::unique_ptr<HeadlessHost> host;
    std::unique_ptr<InputDriver> driver;
    std::shared_ptr<QVSNavigationController> nav;
    std::vector<std::string> messages;  // the server's messages, oldest first

private:
    NotificationCenter::Token serverMessages_ = 0;
    std::string name_;
    int scale_;
    std::function<void(sample::SampleOptions&)> adjust_;
    std::filesystem::path folder_;
};

}  // namespace qvs::test
