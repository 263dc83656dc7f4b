#pragma once
// What the screen tests share: the UI test state (manual clock at 0, default device, fresh
// application), a headless key window with an input driver that taps and drags through the real
// event path, a record of the notifications a test watches, and small test screens on the base
// screen that note the container's callbacks.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "UI/basicUI/QVSBasicViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/InputDriver.h"
#include "platform/ui/panels/AlertPanel.h"
#include "platform/ui/view/Window.h"
#include "tests/platform/ui/UiTestEnvironment.h"

namespace qvs::test {

// A base screen that notes the container's hooks and its appearance calls in a shared log.
class LoggingScreen : public QVSBasicViewController {
public:
    explicit LoggingScreen(std::string name, std::vector<std::string>* log = nullptr)
        : name_(std::move(name)), log_(log) {
        naviTitle = name_;
    }
    void viewDidLoad() override {
        QVSBasicViewController::viewDidLoad();
        addNavigationBar();
    }
    void viewWillDisappear(bool animated) override {
        QVSBasicViewController::viewWillDisappear(animated);
        note("willDisappear");
    }
    void pushFinishCallback(const std::shared_ptr<ViewController>& pushed) override {
        note("pushFinished " + nameOf(pushed));
    }
    void popFinishCallback(const std::shared_ptr<ViewController>& popped) override {
        note("popFinished " + nameOf(popped));
    }
    const std::string& name() const { return name_; }

    static std::string nameOf(const std::shared_ptr<ViewController>& controller) {
        auto* screen = dynamic_cast<LoggingScreen*>(controller.get());
        return screen ? screen->name_ : (controller ? controller->className() : "null");
    }

private:
    void note(const std::string& what) {
        if (log_) log_->push_back(name_ + " " + what);
    }
    std::string name_;
    std::vector<std::string>* log_;
};

class ScreenTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        host = std::make_unique<HeadlessHost>();
        driver = std::make_unique<InputDriver>(host->window());
    }
    void TearDown() override {
        for (auto& panel : AlertPanel::visiblePanels()) panel->dismissWithClickedButtonIndex(-1, false);
        for (auto token : tokens_) NotificationCenter::defaultCenter().removeObserver(token);
        driver.reset();
        host.reset();
        UiTest::TearDown();
    }

    // Calls `seen` for each post of `name` from now on, until the test ends.
    void watch(const std::string& name, std::function<void(const Notification&)> seen) {
        tokens_.push_back(NotificationCenter::defaultCenter().addObserver(name, std::move(seen)));
    }

    std::shared_ptr<LoggingScreen> screen(const std::string& name) {
        return std::make_shared<LoggingScreen>(name, &log);
    }

    std::unique_ptr<HeadlessHost> host;
    std::unique_ptr<InputDriver> driver;

private:
    std::vector<NotificationCenter::Token> tokens_;
};

}  // namespace qvs::test
