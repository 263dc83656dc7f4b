// The login-required prompt and the rating prompt, shown on a headless window and answered by
// taps through the input driver.

#include <gtest/gtest.h>

#include "business/user/PingfenHandler.h"
#include "business/user/QVSNoLoginHandler.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/InputDriver.h"
#include "platform/ui/panels/AlertView.h"
#include "tests/platform/ui/UiTestEnvironment.h"
#include "tests/support/TempSandbox.h"

namespace qvs::test {
namespace {

// The prompts under test appear as AlertView panels in AlertPanel::visiblePanels(), so the tests
// read them through alerts() and answer them through tap(), which goes by what is on the host's
// window.
class QVSPromptHandlersTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The driver works on the host's window, so the host is made first here and released last
        // in TearDown().
        host = std::make_unique<HeadlessHost>();
        driver = std::make_unique<InputDriver>(host->window());
    }
    void TearDown() override {
        // Index -1 is neither button (they are 0 and 1), so a prompt that a test leaves open is
        // closed without being answered.
        for (auto& panel : AlertPanel::visiblePanels()) panel->dismissWithClickedButtonIndex(-1, false);
        // The opener is set through a static method and in one test captures a local counter by
        // reference. Clearing it here covers a test that ends early at an ASSERT, when the counter
        // is already gone.
        QVSNoLoginHandler::setLoginScreenOpener(nullptr);
        driver.reset();
        host.reset();
        UiTest::TearDown();
    }
    std::vector<std::shared_ptr<AlertView>> alerts() const {
        std::vector<std::shared_ptr<AlertView>> shown;
        for (auto& panel : AlertPanel::visiblePanels())
            if (auto alert = std::dynamic_pointer_cast<AlertView>(panel)) shown.push_back(alert);
        return shown;
    }
    // False means either that no view shows the title or that the driver could not tap it, so
    // ASSERT_TRUE(tap(...)) also checks that the button is on screen.
    bool tap(const char* title) {
        View* button = host->findViewWithText(title);
        return button && driver->tap(*button);
    }

    TempSandbox sandbox;
    std::unique_ptr<HeadlessHost> host;
    std::unique_ptr<InputDriver> driver;
};

TEST_F(QVSPromptHandlersTest, LoginPromptNamesTheActionByKind) {
    // Kinds 7 and -1 have no text of their own: the alert still comes up with its title and both
    // buttons, but with an empty message.
    const std::pair<long, const char*> cases[] = {
        {0, "登录后，才能喜欢哦^_^"}, {1, "登录后，才能发记录哦^_^"}, {2, "登录后，才能发帖哦^_^"},
        {3, "登录后，才能举报哦^_^"}, {4, "登录后，才能回复哦^_^"},   {7, ""},
        {-1, ""},
    };
    for (const auto& [kind, message] : cases) {
        SCOPED_TRACE(kind);
        QVSNoLoginHandler::shareInstance().handleNoLogin(kind);
        auto shown = alerts();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]->title(), "提示");
        EXPECT_EQ(shown[0]->message(), message);
        EXPECT_EQ(shown[0]->buttonTitleAtIndex(0), "取消");
        EXPECT_EQ(shown[0]->buttonTitleAtIndex(1), "立即登录");
        EXPECT_EQ(shown[0]->numberOfButtons(), 2);
        // Closing the alert in each round is what lets the next round expect exactly one.
        ASSERT_TRUE(tap("取消"));
        EXPECT_TRUE(alerts().empty());
    }
}

TEST_F(QVSPromptHandlersTest, LoginButtonOpensTheLoginScreenAndCancelDoesNot) {
    int opened = 0;
    QVSNoLoginHandler::setLoginScreenOpener([&] { ++opened; });
    QVSNoLoginHandler::shareInstance().handleNoLogin(0);
    ASSERT_TRUE(tap("取消"));
    EXPECT_EQ(opened, 0);
    QVSNoLoginHandler::shareInstance().handleNoLogin(4);
    QVSNoLoginHandler::shareInstance().handleNoLogin(3);
    EXPECT_EQ(alerts().size(), 2u) << "each call shows a new alert";
    // Both alerts carry the same titles, so a search by title could not tell them apart. Each line
    // reads alerts() afresh and taps button 1, 立即登录, of the last one.
    ASSERT_TRUE(alerts().back()->tapButtonAtIndex(1));
    ASSERT_TRUE(alerts().back()->tapButtonAtIndex(1));
    EXPECT_EQ(opened, 2);

    QVSNoLoginHandler::setLoginScreenOpener(nullptr);
    QVSNoLoginHandler::shareInstance().handleNoLogin(0);
    EXPECT_TRUE(tap("立即登录")) << "nothing registered: nothing opens, nothing breaks";
}

class PingfenHandlerTest : public QVSPromptHandlersTest {
protected:
    // The handler is shared by the whole process, so it is reset before the base class takes the
    // window away.
    void TearDown() override {
        PingfenHandler::defaultHandler().resetForTesting();
        QVSPromptHandlersTest::TearDown();
    }
    // A launch: the handler arms itself as it is created, after the answer was (not) stored.
    PingfenHandler& launch() {
        PingfenHandler::defaultHandler().resetForTesting();
        return PingfenHandler::defaultHandler();
    }
    // The tests read the count and the alerts right after this returns, so they rely on post()
    // having reached the handler by then.
    static void trigger(int times) {
        for (int i = 0; i < times; ++i) NotificationCenter::defaultCenter().post(QVSPINGFENNOTIFICATION);
    }
};

TEST_F(PingfenHandlerTest, FifthTriggerShowsThePromptOnceAndRatingOpensTheReviewPage) {
    PingfenHandler& handler = launch();
    EXPECT_TRUE(handler.isNeedPinFen());
    // Four posts only count up to 4; the fifth shows the prompt, puts the count back to 0 and
    // turns isNeedPinFen() off.
    trigger(4);
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(handler.idsCount(), 4u);
    trigger(1);
    auto shown = alerts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->title(), "听说貌美的人心更美，请花一点时间给Quvessa评分鼓励吧：）");
    EXPECT_EQ(shown[0]->message(), "");
    EXPECT_EQ(shown[0]->buttonTitleAtIndex(0), "  冷漠地无视  ");
    EXPECT_EQ(shown[0]->buttonTitleAtIndex(1), "这就去支持");
    EXPECT_FALSE(handler.isNeedPinFen());
    EXPECT_EQ(handler.idsCount(), 0u);
    EXPECT_EQ(handler.appID(), Settings::shared().string("appStoreId"));
    // Six more posts go past another full count of five, so a handler that had merely started
    // counting again would show a second alert.
    trigger(6);
    EXPECT_EQ(alerts().size(), 1u) << "a sixth trigger shows nothing more";

    ASSERT_TRUE(tap("这就去支持"));
    ASSERT_EQ(Application::shared().openedURLs().size(), 1u);
    EXPECT_EQ(Application::shared().openedURLs()[0],
              "itms-apps://itunes.apple.com/WebObjects/MZStore.woa/wa/"
              "viewContentsUserReviews?type=Purple+Software&id=" +
                  Settings::shared().string("appStoreId"));
    EXPECT_EQ(UserDefaults::standard().stringForKey("pingfen1.0"), "1");
}

TEST_F(PingfenHandlerTest, IgnoringStoresTheAnswerAndTheNextLaunchStaysQuiet) {
    launch();
    trigger(5);
    ASSERT_TRUE(tap("  冷漠地无视  "));
    EXPECT_TRUE(Application::shared().openedURLs().empty());
    EXPECT_EQ(UserDefaults::standard().stringForKey("pingfen1.0"), "1");

    // This launch finds the "1" stored by the ignored prompt, so five posts neither show an alert
    // nor move the count from 0.
    PingfenHandler& again = launch();
    EXPECT_FALSE(again.isNeedPinFen());
    trigger(5);
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(again.idsCount(), 0u);
}

}  // namespace
}  // namespace qvs::test
