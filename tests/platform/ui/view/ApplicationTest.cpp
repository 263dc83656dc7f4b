/*
 * Checks the shared application object: its life events, URL handling, start through
 * ApplicationMain, windows and the switch that ignores touches. A recording delegate and the
 * fixture's notification observers write into the same log, so one list comparison proves both
 * what happened and that the delegate is called before the notification goes out. The tests move
 * the application by direct calls such as enterBackground and terminate, then compare the log or
 * the state. Since the application is shared, a test sets the delegate it needs before it starts.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/view/Application.h"
#include "platform/ui/view/Window.h"
#include "tests/platform/ui/UiTestEnvironment.h"

namespace qvs {
namespace {

class RecordingDelegate : public ApplicationDelegate {
public:
    // The log is borrowed, not owned, so it has to outlive the calls made to this delegate.
    explicit RecordingDelegate(std::vector<std::string>* log) : log_(log) {}
    bool applicationDidFinishLaunching(Application&, const nlohmann::json&) override {
        log_->push_back("didFinishLaunching");
        return true;
    }
    void applicationWillResignActive(Application&) override { log_->push_back("willResignActive"); }
    void applicationDidEnterBackground(Application&) override { log_->push_back("didEnterBackground"); }
    void applicationWillEnterForeground(Application&) override { log_->push_back("willEnterForeground"); }
    void applicationDidBecomeActive(Application&) override { log_->push_back("didBecomeActive"); }
    void applicationWillTerminate(Application&) override { log_->push_back("willTerminate"); }
    void applicationDidReceiveMemoryWarning(Application&) override { log_->push_back("memoryWarning"); }

private:
    std::vector<std::string>* log_;
};

class ApplicationTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        for (const char* name : {kApplicationDidFinishLaunchingNotification, kApplicationDidBecomeActiveNotification,
                                 kApplicationWillResignActiveNotification, kApplicationDidEnterBackgroundNotification,
                                 kApplicationWillEnterForegroundNotification, kApplicationWillTerminateNotification,
                                 kApplicationDidReceiveMemoryWarningNotification}) {
            // The name is copied into a string and captured by value, so the observer doesn't
            // depend on the loop variable after its turn ends.
            std::string n = name;
            NotificationCenter::defaultCenter().addObserver(n, [this, n](const auto&) { log.push_back(n); }, this);
        }
    }
    void TearDown() override {
        // The observers write through `this`, so they are removed before the fixture goes away; a
        // later notification would otherwise reach a destroyed log.
        NotificationCenter::defaultCenter().removeObserver(this);
        UiTest::TearDown();
    }
    Application& app = Application::shared();
};

TEST_F(ApplicationTest, LifeEventsCallTheDelegateThenPost) {
    app.setDelegate(std::make_shared<RecordingDelegate>(&log));
    EXPECT_TRUE(app.finishLaunching(nlohmann::json::object()));
    EXPECT_EQ(app.applicationState(), ApplicationState::Active);
    app.enterBackground();
    EXPECT_EQ(app.applicationState(), ApplicationState::Background);
    // Adds no entry: the expected list goes straight from didEnterBackground to
    // willEnterForeground.
    app.enterBackground();  // already there: nothing
    app.enterForeground();
    app.receiveMemoryWarning();
    EXPECT_FALSE(app.isTerminating());
    app.terminate();
    EXPECT_TRUE(app.isTerminating());
    // The test ended the application while it was active, yet the state reads Background, because
    // terminate passes through the background on its way.
    EXPECT_EQ(app.applicationState(), ApplicationState::Background);
    app.terminate();  // once
    app.enterForeground();  // an ending app stays in the background
    // The delegate's entry comes first in each pair and the notification second. Coming to the
    // foreground gives two pairs, willEnterForeground and then didBecomeActive, while the repeated
    // terminate and the late enterForeground give none.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "didFinishLaunching", kApplicationDidFinishLaunchingNotification, "didBecomeActive",
                       kApplicationDidBecomeActiveNotification, "willResignActive",
                       kApplicationWillResignActiveNotification, "didEnterBackground",
                       kApplicationDidEnterBackgroundNotification, "willEnterForeground",
                       kApplicationWillEnterForegroundNotification, "didBecomeActive",
                       kApplicationDidBecomeActiveNotification, "memoryWarning",
                       kApplicationDidReceiveMemoryWarningNotification,
                       // Ended while active: through the background, as on the phone.
                       "willResignActive", kApplicationWillResignActiveNotification, "didEnterBackground",
                       kApplicationDidEnterBackgroundNotification, "willTerminate",
                       kApplicationWillTerminateNotification}));
}

TEST_F(ApplicationTest, EndedFromTheBackgroundOnlyWillTerminate) {
    app.setDelegate(std::make_shared<RecordingDelegate>(&log));
    app.finishLaunching(nlohmann::json::object());
    app.enterBackground();
    // Drops the entries of launching and of entering the background, so that what remains comes
    // from terminate alone. Already in the background, the application isn't sent willResignActive
    // or didEnterBackground a second time.
    log.clear();
    app.terminate();
    EXPECT_EQ(log, (std::vector<std::string>{"willTerminate", kApplicationWillTerminateNotification}));
}

// Answers with whatever the test sets and records the order of the questions. An empty optional
// means the delegate has no answer for that form, which is not the same as answering false.
class UrlDelegate : public ApplicationDelegate {
public:
    std::optional<bool> full, simple;
    std::vector<std::string> calls;
    std::optional<bool> applicationOpenURL(Application&, const std::string& url, const std::string& source,
                                           const nlohmann::json&) override {
        calls.push_back("openURL " + url + " " + source);
        return full;
    }
    std::optional<bool> applicationHandleOpenURL(Application&, const std::string& url) override {
        calls.push_back("handleOpenURL " + url);
        return simple;
    }
};

TEST_F(ApplicationTest, HandedOverUrlsAskTheFullFormFirst) {
    // The full form's answer is final, even when it is false: in the second case simple would say
    // true, yet the result is false and handleOpenURL is never asked. Only an empty answer passes
    // the question on to the simple form, and two empty answers count as false.
    struct Case {
        std::optional<bool> full, simple;
        bool result;
        std::vector<std::string> calls;
    } cases[] = {
        {true, false, true, {"openURL wx://a com.tencent"}},
        {false, true, false, {"openURL wx://a com.tencent"}},
        {std::nullopt, true, true, {"openURL wx://a com.tencent", "handleOpenURL wx://a"}},
        {std::nullopt, std::nullopt, false, {"openURL wx://a com.tencent", "handleOpenURL wx://a"}},
    };
    for (const auto& c : cases) {
        // A new delegate for each case starts with an empty call list, so the calls of one case
        // can't show up in the next.
        auto d = std::make_shared<UrlDelegate>();
        d->full = c.full;
        d->simple = c.simple;
        app.setDelegate(d);
        EXPECT_EQ(app.deliverOpenURL("wx://a", "com.tencent", nullptr), c.result);
        EXPECT_EQ(d->calls, c.calls);
    }
    app.setDelegate(nullptr);
    EXPECT_FALSE(app.deliverOpenURL("wx://a", "", nullptr));
}

TEST_F(ApplicationTest, OpeningUrlsRecordsThemAndKnowsInstalledApps) {
    // A web address opens with no scheme registered for it.
    EXPECT_TRUE(app.openURL("https://example.com/x"));
    EXPECT_FALSE(app.canOpenURL("weixin://"));
    EXPECT_FALSE(app.openURL("weixin://app"));
    // Registered in mixed case and asked for in lower case, so schemes are matched without regard
    // to case.
    app.setInstalledScheme("WeiXin", true);
    EXPECT_TRUE(app.canOpenURL("weixin://"));
    EXPECT_FALSE(app.canOpenURL("no scheme"));
    EXPECT_EQ(app.openedURLs(), (std::vector<std::string>{"https://example.com/x", "weixin://app"}));
}

TEST_F(ApplicationTest, ApplicationMainRunsTheRegisteredDelegate) {
    // ApplicationMain finds the delegate by this name and builds it with the factory, so
    // registration has to come first.
    Application::registerDelegateClass("TestAppDelegate", [this] { return std::make_shared<RecordingDelegate>(&log); });
    int ran = 0;
    // Takes the place of the event loop and returns at once; its 7 comes back as ApplicationMain's
    // result, which sets it apart from the failure result 1.
    app.setRunner([&] {
        ++ran;
        return 7;
    });
    EXPECT_EQ(ApplicationMain(0, nullptr, nullptr, "TestAppDelegate"), 7);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(log.front(), "didFinishLaunching");
    EXPECT_NE(app.delegate(), nullptr);
    // An unknown delegate class, or an unknown application class in the next call, ends with 1
    // before the runner is reached, so ran stays at 1.
    EXPECT_EQ(ApplicationMain(0, nullptr, nullptr, "Missing"), 1);
    EXPECT_EQ(ApplicationMain(0, nullptr, "OtherApplication", "TestAppDelegate"), 1);
    EXPECT_EQ(ran, 1);
}

TEST_F(ApplicationTest, KeyWindowAndIgnoredInteraction) {
    auto a = std::make_shared<Window>();
    auto b = std::make_shared<Window>();
    a->makeKeyAndVisible();
    b->makeKeyAndVisible();
    EXPECT_EQ(app.keyWindow(), b.get());
    EXPECT_EQ(app.windows(), (std::vector<Window*>{a.get(), b.get()}));
    // This was the last owner of the window, so it is destroyed here. The application doesn't keep
    // windows alive: b leaves the list, and the key window becomes null instead of falling back to
    // a.
    b.reset();
    EXPECT_EQ(app.keyWindow(), nullptr);
    EXPECT_EQ(app.windows(), (std::vector<Window*>{a.get()}));

    // The calls are counted: two begins and one end leave 1, so touches are still ignored. The
    // second end brings the count to 0, and one end too many does no harm.
    app.beginIgnoringInteractionEvents();
    app.beginIgnoringInteractionEvents();
    app.endIgnoringInteractionEvents();
    EXPECT_TRUE(app.isIgnoringInteractionEvents());
    app.endIgnoringInteractionEvents();
    app.endIgnoringInteractionEvents();
    EXPECT_FALSE(app.isIgnoringInteractionEvents());
}

}  // namespace
}  // namespace qvs
