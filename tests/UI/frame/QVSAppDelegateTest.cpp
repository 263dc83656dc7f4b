// The application delegate on the headless host: launch, splash to guide or main frame, the
// tab refresh rules, the unread badge and the toast queue, driven by taps and the clocks.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "UI/account/QVSLoginViewController.h"
#include "UI/account/QVSMineMainViewController.h"
#include "UI/basicUI/QVSServerErrorView.h"
#include "UI/community/QVSDiscussViewController.h"
#include "UI/community/QVSDisgussTabViewController.h"
#include "UI/community/QVSMainPageViewController.h"
#include "UI/diary/QVSLiveViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/device/QVSSystemInfo.h"
#include "business/frame/QVSBasicBiz.h"
#include "business/user/QVSGetMessageCountHandler.h"
#include "business/user/QVSMyLikeHandler.h"
#include "business/user/QVSNoLoginHandler.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "tests/support/ApiIdle.h"
#include "tests/support/ClockAndReplies.h"
#include "tests/support/RunLoopPump.h"
#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/SocialSDK.h"
#include "platform/sdk/StatisticsSDK.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/animation/Transition.h"
#include "platform/ui/panels/AlertPanel.h"
#include "platform/ui/view/Window.h"
#include "tests/UI/frame/AppFrameFixture.h"

namespace qvs::test {
namespace {

template <class T>
T& tab(QVSAppDelegate& app, int index) {
    // Both steps throw on a mismatch, at() for an index out of range and the reference cast for a
    // screen of another type, so a changed tab order shows up as a failed test.
    return dynamic_cast<T&>(*app.mainController->controllers.at(index));
}

QVSMainPageViewController& home(QVSAppDelegate& app) { return tab<QVSMainPageViewController>(app, 0); }
QVSLiveViewController& diary(QVSAppDelegate& app) { return tab<QVSLiveViewController>(app, 1); }

// Gives -1 when nothing is stored or the value is not a number. The pinned clock starts at
// 1,700,000,000, so -1 cannot be taken for a stored time.
long storedTime(const char* key) {
    auto value = UserDefaults::standard().objectForKey(key);
    return value && value->is_number() ? value->get<long>() : -1;
}

// ---- Launch ----

TEST_F(AppFrameTest, LaunchBuildsTheFrameBehindTheSplash) {
    // launch only settles the host and does not advance it by any seconds of its own, so the
    // splash is still up for the checks below.
    launch();
    QVSAppDelegate& a = app();
    // The splash is the root while the tabs stand loaded behind it.
    EXPECT_EQ(a.window->rootViewController(), a.startVC);
    EXPECT_TRUE(a.window->isKeyWindow());
    ASSERT_TRUE(a.rootViewController);
    // The main controller is alone at the bottom of the navigation stack; screens such as the
    // login page are pushed above it.
    ASSERT_EQ(a.rootViewController->viewControllers().size(), 1u);
    EXPECT_EQ(a.rootViewController->viewControllers()[0], a.mainController);
    ASSERT_EQ(a.mainController->controllers.size(), 4u);
    for (const auto& screen : a.mainController->controllers) EXPECT_TRUE(screen->isViewLoaded());
    EXPECT_EQ(a.mainController->selectedIndex(), 0);
    // Tab 0 reported at launch: its first refresh started behind the splash; the diary tab waits.
    EXPECT_EQ(home(a).refreshRequests, 1);
    EXPECT_EQ(diary(a).refreshRequests, 0);
    // The wall clock is pinned, so the stored time can be compared exactly instead of within a
    // tolerance.
    EXPECT_EQ(storedTime(QVSAppDelegate::kMainTabTimeKey), static_cast<long>(kStart));
    EXPECT_FALSE(a.isFirst);
    EXPECT_TRUE(a.isFirst2);

    // The toast view: 160 points wide, centred on the window, not shown.
    EXPECT_EQ(a.errorView->frame().size.width, 160);
    // Half of the 320 by 568 window: at 160 points wide the toast reaches from x 80 to x 240.
    EXPECT_EQ(a.errorView->center().x, 160);
    EXPECT_EQ(a.errorView->center().y, 284);
    EXPECT_EQ(a.errorView->superview(), nullptr);
    EXPECT_TRUE(a.errorMessageArray.empty());

    // Services: statistics with the key, the social factory, the device identifier, observers.
    EXPECT_EQ(a.userCenter, &QVSUserDataCenter::shareInstance());
    const auto id = QVSSystemInfo::deviceUUID();
    ASSERT_TRUE(id.has_value());
    // 36 characters is the usual text form of a UUID: 32 hex digits and 4 hyphens. The next check
    // ties it to the stored copy, so the identifier returned is also the one kept.
    EXPECT_EQ(id->size(), 36u);
    EXPECT_EQ(CredentialStore::shared().get("QVSDeviceIdentifier"), id);
    auto& center = NotificationCenter::defaultCenter();
    // At least one, not exactly one: the centre is shared, and other objects may listen to the
    // same notifications.
    EXPECT_GE(center.observerCount(QVSServerErrorNotification), 1u);
    EXPECT_GE(center.observerCount(QVSGETMESSAGECOUNTNOTIFICATION), 1u);
    EXPECT_GE(center.observerCount(QVSCANCELMESSAGECOUNTNOTIFICATION), 1u);
}

TEST_F(AppFrameTest, TabButtonsAreBuiltAsTheBarShowsThem) {
    launch(true);
    passSplash();
    const auto& buttons = app().mainController->tabbar()->tabbarButtons;
    ASSERT_EQ(buttons.size(), 4u);
    const char* titles[] = {"首页", "变美记", "社区", "我的"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Four equal buttons share the 320 points, 80 each, so the last one starts at x 240.
        EXPECT_EQ(buttons[i]->frame(), (Rect{80.0 * i, 0, 80, 49}));
        EXPECT_EQ(buttons[i]->titleForState(ControlState::Normal), titles[i]);
        EXPECT_EQ(buttons[i]->isSelected(), i == 0);
        EXPECT_TRUE(buttons[i]->imageForState(ControlState::Normal)) << "tab picture missing";
        EXPECT_TRUE(buttons[i]->imageForState(ControlState::Selected));
    }
    // The bar: 49 points at the bottom of the container.
    EXPECT_EQ(app().mainController->tabbar()->frame(), (Rect{0, 519, 320, 49}));
    // The badge sits on the mine tab's button, hidden.
    EXPECT_EQ(app().mineTips->superview(), buttons[3].get());
    // The frame is relative to the mine button, not to the window. The right edge is at 52 + 17 =
    // 69, inside the button's 80 points.
    EXPECT_EQ(app().mineTips->frame(), (Rect{52, 6, 17, 17}));
    EXPECT_TRUE(app().mineTips->isHidden());
}

// ---- Splash, guide, main frame ----

TEST_F(AppFrameTest, FirstRunShowsTheGuideAfterTheSplashAndFadesToTheFrame) {
    // The fresh sandbox holds no guide flag, which is what makes this a first run.
    launch();
    // The two steps close in on the limit from both sides: at 2.49 s the splash is still the root,
    // at 2.51 s the guide is.
    host().advance(2.49);
    EXPECT_EQ(app().window->rootViewController(), app().startVC) << "the splash lasts 2.5 s";
    host().advance(0.02);
    ASSERT_TRUE(app().guideVC);
    EXPECT_EQ(app().window->rootViewController(), app().guideVC);
    // Showing the guide stores nothing; the flag is written once the guide has ended. A run that
    // stops in the middle of the guide therefore shows it again next time.
    EXPECT_FALSE(UserDefaults::standard().objectForKey(QVSAppDelegate::kGuideKey));

    // Held weakly, because a strong pointer here would keep the guide alive and the expiry check
    // below could not pass.
    std::weak_ptr<QVSGuideViewController> guide = app().guideVC;
    finishGuideByTap();
    EXPECT_EQ(app().window->rootViewController(), app().rootViewController);
    EXPECT_EQ(UserDefaults::standard().stringForKey(QVSAppDelegate::kGuideKey), "1.0.0");
    EXPECT_FALSE(app().guideVC);
    // A little more time on the host clock, so that work still pending after the fade can let go
    // of the guide.
    host().advance(0.1);
    EXPECT_TRUE(guide.expired()) << "the guide is released once it has ended";
}

TEST_F(AppFrameTest, TheGuideFadesOverToTheFrameInPointEightSeconds) {
    launch();
    passSplash();
    // 960 is 3 pages of 320 points, the last page. The test taps by itself because
    // finishGuideByTap advances a full second and would skip over the whole 0.8 s fade.
    app().guideVC->scrollerView->setContentOffset({960, 0});
    host().settle();
    ASSERT_TRUE(input().tap(*app().guideVC->enterButton));
    const auto fade = app().window->layer().animationForKey(Transition::kTransitionKey);
    ASSERT_TRUE(fade);
    EXPECT_TRUE(std::dynamic_pointer_cast<Transition>(fade));
    EXPECT_DOUBLE_EQ(fade->duration, 0.8);
    // The root is exchanged when the fade starts, not when it ends; the transition only covers the
    // change.
    EXPECT_EQ(app().window->rootViewController(), app().rootViewController);
    // 0.79 s is just short of the 0.8 s duration, and the further 0.05 s makes 0.84 s, just past
    // it.
    host().advance(0.79);
    EXPECT_TRUE(app().window->layer().animationForKey(Transition::kTransitionKey));
    host().advance(0.05);
    EXPECT_FALSE(app().window->layer().animationForKey(Transition::kTransitionKey));
}

TEST_F(AppFrameTest, LaterRunsGoFromTheSplashStraightToTheFrame) {
    launch(true);
    passSplash();
    EXPECT_FALSE(app().guideVC);
    EXPECT_EQ(app().window->rootViewController(), app().rootViewController);
    // The main frame is what the window shows: the home tab above the bar.
    EXPECT_TRUE(home(app()).view()->window());
    EXPECT_FALSE(diary(app()).view()->window());
    // The light status bar the launch chose outlives the screens that appeared since.
    EXPECT_EQ(Application::shared().statusBarStyle(), StatusBarStyle::LightContent);
}

TEST_F(AppFrameTest, AnyOtherStoredGuideValueShowsTheGuide) {
    // Can be stored before launch because SetUp has already made the sandbox. The flag is compared
    // for equality, so an older value counts the same as none.
    UserDefaults::standard().setString(QVSAppDelegate::kGuideKey, "0.9");
    launch();
    passSplash();
    EXPECT_TRUE(app().guideVC);
}

// ---- Tabs ----

TEST_F(AppFrameTest, TabTapsShowTheirScreenAndRepeatedTapsReportAgain) {
    launch(true);
    passSplash();
    int mineClicks = 0;
    // The callback writes to a local variable, so the observer has to be removed before the test
    // returns; this is the token it is removed by at the end.
    NotificationCenter::defaultCenter().addObserver(QVSTABCLICKNOTIFICATION, [&](const Notification&) { ++mineClicks; },
                                                    this);
    // The numbers are running totals, not changes. Home starts at 1 because the launch already
    // refreshed it, and it stays there through all six taps.
    struct Step {
        int tab;
        int home, diary, mine;  // totals after the tap
    };
    const Step steps[] = {
        {1, 1, 1, 0},  // the diary tab's first selection refreshes it
        {1, 1, 1, 0},  // a repeat within 1200 s does not
        {2, 1, 1, 0},  // the community tab: nothing
        {3, 1, 1, 1},  // the mine tab: the notification, on every tap
        {3, 1, 1, 2},
        {0, 1, 1, 2},  // home again within 1200 s: nothing
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.tab);
        tapTab(step.tab);
        EXPECT_EQ(app().mainController->selectedIndex(), step.tab);
        EXPECT_TRUE(app().mainController->controllers[step.tab]->view()->window());
        for (int other = 0; other < 4; ++other)
            if (other != step.tab) {
                // Switching tabs takes the old view out of the hierarchy instead of covering it,
                // so exactly one of the four screens is attached.
                EXPECT_FALSE(app().mainController->controllers[other]->view()->superview());
            }
        for (int b = 0; b < 4; ++b) EXPECT_EQ(app().mainController->tabbar()->tabbarButtons[b]->isSelected(), b == step.tab);
        EXPECT_EQ(home(app()).refreshRequests, step.home);
        EXPECT_EQ(diary(app()).refreshRequests, step.diary);
        EXPECT_EQ(mineClicks, step.mine);
    }
    NotificationCenter::defaultCenter().removeObserver(this);
}

// The elapsed time is cut to whole seconds and must be greater than 1200, so 1200.9 s counts as
// 1200 and does not refresh, while 1201 s does.
TEST_F(AppFrameTest, HomeRefreshesAgainOnlyAfterMoreThan1200WholeSeconds) {
    launch(true);
    passSplash();
    struct Case {
        double after;  // wall seconds since the last refresh
        bool refreshes;
    };
    // The rows are steps on one time line. The first three look 1200, 1200.9 and 1201 s after the
    // launch refresh; the refresh at 1201 starts the count again, so 30 and 1300 are measured from
    // there.
    const Case cases[] = {{1200, false}, {1200.9, false}, {1201, true}, {30, false}, {1300, true}};
    double sinceRefresh = 0;
    int expected = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        // The clock moves only by the difference to the previous row: 1200 s, then 0.9 s, then 0.1
        // s. After a refresh sinceRefresh is 0, and the next row counts in full.
        passWallTime(c.after - sinceRefresh);
        tapTab(0);
        if (c.refreshes) {
            ++expected;
            sinceRefresh = 0;
            // A refresh stores the current wall time, which is what the next interval is measured
            // from. A tap that does not refresh must leave it alone, or repeated taps would put
            // the refresh off for ever.
            EXPECT_EQ(storedTime(QVSAppDelegate::kMainTabTimeKey), static_cast<long>(wallNow_));
        } else {
            sinceRefresh = c.after;
        }
        EXPECT_EQ(home(app()).refreshRequests, expected);
    }
}

TEST_F(AppFrameTest, FirstSelectionInALaunchRefreshesWhateverIsStored) {
    // Stored a minute ago, and in the future: the first selection refreshes anyway.
    UserDefaults::standard().setObject(QVSAppDelegate::kLiveTabTimeKey, static_cast<long>(kStart) - 60);
    // Either stored time would hold a refresh back by the 1200 s rule: one is only 60 s old, the
    // other lies 5000 s ahead. Both tabs must refresh all the same on their first selection.
    UserDefaults::standard().setObject(QVSAppDelegate::kMainTabTimeKey, static_cast<long>(kStart) + 5000);
    launch(true);
    passSplash();
    EXPECT_EQ(home(app()).refreshRequests, 1);
    tapTab(1);
    EXPECT_EQ(diary(app()).refreshRequests, 1);
    // The refresh replaced the time stored a minute earlier with the current one.
    EXPECT_EQ(storedTime(QVSAppDelegate::kLiveTabTimeKey), static_cast<long>(kStart));

    // A time in the future holds the next refresh off until 1201 s after it.
    UserDefaults::standard().setObject(QVSAppDelegate::kMainTabTimeKey, static_cast<long>(kStart) + 5000);
    // The clock is now 2000 s after the start and the stored time 5000 s after it, so the
    // difference is -3000 and nothing is refreshed.
    passWallTime(2000);
    tapTab(0);
    EXPECT_EQ(home(app()).refreshRequests, 1);
    // 2000 + 4201 = 6201 s after the start, which is 1201 s past the stored 5000: the first whole
    // second that refreshes.
    passWallTime(4201);
    tapTab(0);
    EXPECT_EQ(home(app()).refreshRequests, 2);

    // Nothing stored: the next selection refreshes.
    UserDefaults::standard().removeObjectForKey(QVSAppDelegate::kLiveTabTimeKey);
    tapTab(1);
    EXPECT_EQ(diary(app()).refreshRequests, 2);
}

TEST_F(AppFrameTest, LoginRequiredAlertPushesTheLoginScreenOnTheMainFrame) {
    launch(true);
    passSplash();
    // No tap on a like button is needed: the handler is called directly, and the application has
    // to answer with the alert.
    QVSNoLoginHandler::shareInstance().handleNoLogin(QVSNoLoginHandler::Like);
    host().settle();
    auto panels = AlertPanel::visiblePanels();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0]->title(), "提示");
    // "立即登录": the second button.
    ASSERT_TRUE(input().tap(*host().findViewWithText("立即登录")));
    host().advance(0.6);
    const auto& stack = app().rootViewController->viewControllers();
    ASSERT_EQ(stack.size(), 2u);
    // The navigation stack owns the login screen and this is a plain pointer to it, so it must not
    // be used once the pop below has run.
    auto* login = dynamic_cast<QVSLoginViewController*>(stack.back().get());
    ASSERT_TRUE(login);
    EXPECT_TRUE(host().findViewWithText("登录"));
    // Its back button pops it again.
    ASSERT_TRUE(login->navigationBar);
    login->goback();
    host().advance(0.6);
    EXPECT_EQ(app().rootViewController->viewControllers().size(), 1u);
}

TEST_F(AppFrameTest, ASignedInUserGetsTheLikedIdsAtLaunchThePollAfterTheSplashAndTheMineTabAsksAgain) {
    const nlohmann::json user = {{"userid", 501}, {"nickname", "小美"}, {"headUrl", "http://pic/h.jpg"},
                                 {"age", 24},     {"city", "杭州"},     {"province", "浙江"},
                                 {"sex", 1},      {"type", 1}};
    // Stored before the launch, so the application finds a signed-in user when it starts. Storing
    // also sends requests of its own, which have to be kept apart from those of the launch.
    ASSERT_TRUE(QVSUserDataCenter::shareInstance().storeUserInfo(std::make_shared<QVSUserInfoBean>(&user)));
    // Counts all requests for the path since SetUp, whatever the server answered. The comparison
    // gives 0 or 1, which is added to n.
    auto countOf = [&](const std::string& path) {
        std::size_t n = 0;
        for (const auto& request : server_->requests()) n += request.path == path;
        return n;
    };
    // Asks for at least n, because a further request may arrive between two looks. Where an exact
    // number matters, the test compares countOf itself.
    auto reaches = [&](const std::string& path, std::size_t n) {
        return pumpUntil([&] { return countOf(path) >= n; }, kHangGuardSeconds);
    };
    // Storing the user started both already; the launch is what is watched.
    ASSERT_TRUE(reaches("/api/my/message/num", 1));
    ASSERT_TRUE(reaches("/api/like/gets", 1));
    // Clears what the two handlers did when the user was stored, so that a new fetch has to come
    // from the launch. The totals are read after this and serve as the baseline for the checks
    // below.
    QVSGetMessageCountHandler::shareInstance().resetForTesting();
    QVSMyLikeHandler::defaultHandler().resetForTesting();
    const std::size_t likesBefore = countOf("/api/like/gets");
    const std::size_t pollsBefore = countOf("/api/my/message/num");
    launch(true);
    EXPECT_TRUE(reaches("/api/like/gets", likesBefore + 1)) << "the liked ids are fetched during the launch";
    // Every request of the launch answered: a poll asked for with them has reached the server.
    ASSERT_TRUE(pumpUntil(apiIdle));
    EXPECT_EQ(countOf("/api/my/message/num"), pollsBefore) << "no poll while the splash shows";
    passSplash();
    // The poll is tied to the end of the splash: the same total that stood still before passSplash
    // must now grow by one.
    EXPECT_TRUE(reaches("/api/my/message/num", pollsBefore + 1));

    tapTab(3);
    EXPECT_TRUE(reaches("/api/home/501", 1));
    EXPECT_EQ(tab<QVSMineMainViewController>(app(), 3).userInfoRequests, 1);
    // Tapped again at once, and a second request is expected: the 1200 s rule of the first two
    // tabs does not hold for this one.
    tapTab(3);
    EXPECT_TRUE(reaches("/api/home/501", 2));
}

// SetUp has reset the user centre, so nobody is signed in here.
TEST_F(AppFrameTest, WithoutAUserTheMineTabAsksNothing) {
    launch(true);
    passSplash();
    tapTab(3);
    EXPECT_EQ(tab<QVSMineMainViewController>(app(), 3).userInfoRequests, 0);
}

// ---- Badge ----

TEST_F(AppFrameTest, TheBadgeShowsThePolledCount) {
    launch(true);
    passSplash();
    struct Case {
        nlohmann::json count;
        bool hidden;
        std::string text;
    };
    // The rows run in order on one badge, so each starts from what the last one left. 5 and 99
    // appear as digits, 100 turns the badge to "N", and the 0 after 250 neither hides it nor
    // changes its text.
    const Case cases[] = {
        {0, true, ""},       // a count of 0 changes nothing
        {5, false, "5"},     {99, false, "99"}, {100, false, "N"}, {250, false, "N"},
        {0, false, "N"},     // still as it was
        {"7", false, "N"},   // not a number: unchanged
        {nullptr, false, "N"},
    };
    auto& center = NotificationCenter::defaultCenter();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count.dump());
        center.post(QVSGETMESSAGECOUNTNOTIFICATION, c.count);
        EXPECT_EQ(app().mineTips->isHidden(), c.hidden);
        // The text is compared only while the badge is visible; in the first row it is still
        // hidden.
        if (!c.hidden) {
            EXPECT_EQ(app().mineTips->text(), c.text);
        }
    }
    // The cancel notification hides the badge even though its payload is 3, so hiding does not
    // depend on a count of 0.
    center.post(QVSCANCELMESSAGECOUNTNOTIFICATION, 3);
    EXPECT_TRUE(app().mineTips->isHidden());
}

// ---- Toast queue ----

class ToastQueueTest : public AppFrameTest {
protected:
    // The first page of the community tab's list of all posts, asked for at launch.
    static constexpr char kCommunityFirstPage[] = "/api/article/list/1";

    // Brings the application to a quiet main frame with no toast and an empty queue. Each test can
    // then count on its first message being the first one seen.
    void SetUp() override {
        AppFrameTest::SetUp();
        launch(true);
        passSplash();
        // Let the launch's own requests end (the community tab's first list among them), so
        // that only the test's messages are queued.
        ASSERT_TRUE(runClockAndReplies(host(), [&] {
            // All three conditions are needed. Without the first, the API could look idle before
            // the list was even asked for; the last one waits until the screen has dealt with the
            // reply, which comes after the reply itself.
            return !server_->requestsTo(kCommunityFirstPage).empty() && apiIdle() && launchRequestsEnded();
        }));
        // 3 s is well over the 1.1 s one toast takes, and clearing the queue drops messages still
        // waiting.
        host().advance(3);
        app().errorMessageArray.clear();
    }
    // Uses the notification that server errors arrive by, so the message passes through the
    // application's own queue rules. Calling showTips directly goes around them.
    void post(const nlohmann::json& message) {
        NotificationCenter::defaultCenter().post(QVSServerErrorNotification, message);
    }
    // The toast view exists all the time and is only added to the window while it shows, so its
    // superview is the sign to look at.
    bool shown() const { return app_->errorView->superview() != nullptr; }
    // Looks for the community screen by type, not by index. While its list of all posts does not
    // exist yet or is refreshing the answer is false; with no community screen there is nothing to
    // wait for and it is true.
    bool launchRequestsEnded() const {
        for (const auto& controller : app_->mainController->controllers)
            if (auto* community = dynamic_cast<QVSDiscussViewController*>(controller.get()))
                return community->allViewController && !community->allViewController->isRefreshing();
        return true;
    }
    // The label may keep its last text after the toast has gone, so a hidden toast reads as empty
    // here.
    std::string shownText() const { return shown() ? app_->errorView->titlsLable()->text() : ""; }
};

TEST_F(ToastQueueTest, AMessageShowsAtOnceWhenNothingIsShown) {
    post("网络不给力");
    EXPECT_TRUE(shown());
    EXPECT_EQ(app().errorView->superview(), app().window.get());
    EXPECT_EQ(shownText(), "网络不给力");
    // The message went straight to the screen and never stays in the queue, which holds only those
    // that wait.
    EXPECT_TRUE(app().errorMessageArray.empty());
    // In 0.3 s, kept 0.5 s, out in 0.3 s.
    host().advance(1.05);
    // 0.3 + 0.5 + 0.3 makes 1.1 s: at 1.05 s the toast is still fading out, at 1.15 s it is gone.
    EXPECT_TRUE(shown());
    host().advance(0.1);
    EXPECT_FALSE(shown());
}

TEST_F(ToastQueueTest, TwoWaitWhileOneShowsAndFurtherOnesAreDropped) {
    // Shown directly, so the view is busy while the queue is empty. M1 therefore has to wait
    // instead of appearing at once.
    app().errorView->showTips("自己的提示", *app().window);
    post("M1");
    post("  ");  // blanks are never shown
    post("M2");
    post("M3");
    // The queue takes two. The blank between them used up no place, or M2 would be missing here;
    // M3 came third and was dropped.
    EXPECT_EQ(app().errorMessageArray, (std::vector<std::string>{"M1", "M2"}));
    EXPECT_EQ(shownText(), "自己的提示");
    const char* expected[] = {"M1", "M2"};
    for (const char* next : expected) {
        // Each step is one 1.1 s toast and 0.05 s more. The extra adds up but stays inside the
        // next toast: at 2.3 s M2 is up, from about 2.2 s to 3.3 s, and at 3.45 s it has ended.
        host().advance(1.15);
        EXPECT_EQ(shownText(), next);
    }
    host().advance(1.15);
    EXPECT_FALSE(shown());
    EXPECT_TRUE(app().errorMessageArray.empty());
}

// M1 goes on screen at once, so the two equal messages both wait. Equal messages are not merged on
// the way in: each takes a place in the queue, and both leave it when the first is shown.
TEST_F(ToastQueueTest, EqualWaitingMessagesLeaveTogether) {
    post("M1");
    post("M2");
    post("M2");
    EXPECT_EQ(app().errorMessageArray, (std::vector<std::string>{"M2", "M2"}));
    host().advance(1.15);
    EXPECT_EQ(shownText(), "M2");
    EXPECT_TRUE(app().errorMessageArray.empty());
    // If the second M2 were still queued, it would be on screen now.
    host().advance(1.15);
    EXPECT_FALSE(shown());
}

}  // namespace
}  // namespace qvs::test
