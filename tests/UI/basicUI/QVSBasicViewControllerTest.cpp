// The base screen's own bar at both bar metrics, its title, back and right views, the
// pressed look of bar buttons, and the batches of likes sent when the screen disappears or
// the application enters the background.

#include <gtest/gtest.h>

#include <algorithm>

#include "UI/basicUI/QVSBasicViewController.h"
#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/frame/QVSNavigationController.h"
#include "business/user/QVSMyLikeHandler.h"
#include "business/user/QVSUserBiz.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/ScrollView.h"
#include "tests/UI/ScreenTestFixture.h"
#include "tests/support/ApiIdle.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TempSandbox.h"
#include "basicframework/network/QVSNetworkManager.h"

namespace qvs::test {
namespace {

// The scroll view is added before the bar, because addNavigationBar puts the bar on top of the
// views already there and insets the scroll view by the bar's height.
class PlainScreen : public QVSBasicViewController {
public:
    void viewDidLoad() override {
        QVSBasicViewController::viewDidLoad();
        scroller = std::make_shared<ScrollView>(Rect{0, 0, 320, 568});
        view()->addSubview(scroller);
        addNavigationBar();
    }
    std::shared_ptr<ScrollView> scroller;
};

class QVSBasicViewControllerTest : public ScreenTest {};

struct BarCase {
    const char* version;
    double height, delta;
};

// From version 7 the bar is 20 points taller, 46 + 20 = 66, and its contents start 20 lower;
// earlier versions keep 46 and start at 0.
TEST_F(QVSBasicViewControllerTest, BarHeightAndItsContentsFollowTheSystemVersion) {
    const BarCase cases[] = {{"7.0", 66, 20}, {"7.1.2", 66, 20}, {"10.3", 66, 20}, {"6.1.3", 46, 0}, {"5.0", 46, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // The version has to be set before view() is called, since the bar is built with the view
        // and takes its measures then.
        Device::current().setSystemVersion(c.version);
        auto s = std::make_shared<PlainScreen>();
        s->backBtn = std::make_shared<Button>(Rect{0, 0, 30, 46});
        s->rightView = std::make_shared<View>(Rect{0, 0, 40, 46});
        // The first call loads the view and runs viewDidLoad, so the button and the right view are
        // assigned before it.
        s->view();
        EXPECT_EQ(s->navigationBarHeight(), c.height);
        EXPECT_EQ(s->navigationBar->frame(), (Rect{0, 0, 320, c.height}));
        EXPECT_EQ(s->navigationBar->titleView()->frame(), (Rect{0, c.delta, 320, c.height - c.delta}));
        // The title keeps its 46 points below the shift, but the side views give up the 20: 46 -
        // 20 = 26 on version 7.
        EXPECT_EQ(s->navigationBar->backBtn()->frame(), (Rect{9, c.delta, 30, 46 - c.delta}));
        // Both side views keep 9 points from the edge: 320 - 9 - 40 = 271.
        EXPECT_EQ(s->navigationBar->rightView()->frame(), (Rect{271, c.delta, 40, 46 - c.delta}));
        EXPECT_EQ(s->backgroundView->frame(), (Rect{0, 0, 320, c.height}));
        // Inset and offset go together: the content starts just below the bar and can still scroll
        // beneath it.
        EXPECT_EQ(s->scroller->contentInset().top, c.height);
        EXPECT_EQ(s->scroller->contentOffset().y, -c.height);
        const auto& subs = s->view()->subviews();
        ASSERT_GE(subs.size(), 3u);
        EXPECT_EQ(subs.back(), s->navigationBar) << "the bar lies above the screen's views";
        EXPECT_EQ(subs[subs.size() - 2], s->backgroundView);
    }
}

TEST_F(QVSBasicViewControllerTest, TitleIsTheTitleViewElseTheTitleElseTheClassName) {
    auto titled = std::make_shared<PlainScreen>();
    titled->naviTitle = "我的日记";
    titled->view();
    EXPECT_EQ(titled->navigationBar->titleView()->text(), "我的日记");
    EXPECT_EQ(titled->navigationBar->titleView()->superview(), titled->navigationBar.get());
    EXPECT_EQ(titled->navigationBar->titleView()->textColor(), Color::whiteColor());

    auto unnamed = std::make_shared<PlainScreen>();
    unnamed->view();
    EXPECT_EQ(unnamed->navigationBar->titleView()->text(), "PlainScreen");

    auto withView = std::make_shared<PlainScreen>();
    withView->naviTitle = "ignored";
    withView->naviTitleView = std::make_shared<View>(Rect{0, 5, 100, 30});
    withView->view();
    // The text label stays with the bar but is out of the view tree while a title view is in use;
    // setNaviTitle later swaps the two back.
    EXPECT_FALSE(withView->navigationBar->titleView()->superview());
    EXPECT_EQ(withView->naviTitleView->superview(), withView->navigationBar.get());
    // (320 - 100) / 2 = 110 across, and 5 + 20 = 25 down.
    EXPECT_EQ(withView->naviTitleView->frame(), (Rect{110, 25, 100, 30})) << "centred, 20 lower";

    withView->navigationBar->setNaviTitle("again");
    EXPECT_FALSE(withView->naviTitleView->superview());
    EXPECT_EQ(withView->navigationBar->titleView()->superview(), withView->navigationBar.get());
}

TEST_F(QVSBasicViewControllerTest, BarButtonsDimWhilePressedAndTheDefaultBackIsBlack) {
    auto s = std::make_shared<PlainScreen>();
    auto right = std::make_shared<Button>(Rect{0, 0, 40, 46});
    s->rightView = right;
    host->setRootViewController(s);
    host->settle();
    EXPECT_FALSE(s->backBtn) << "the default button is the bar's, not the screen's";
    auto* back = dynamic_cast<Button*>(s->navigationBar->backBtn().get());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->frame(), (Rect{0, 20, 46, 26}));
    EXPECT_EQ(back->backgroundColor(), Color::blackColor());

    Point middle = InputDriver::centerInWindow(*right);
    driver->touchDown(middle);
    EXPECT_DOUBLE_EQ(right->alpha(), 0.6);
    // Cancelling ends the press without a click, so this shows that the full opacity returns on
    // that path too.
    driver->touchCancel();
    EXPECT_DOUBLE_EQ(right->alpha(), 1);
    ASSERT_TRUE(driver->tap(*back)) << "outside a container the back button does nothing";
}

// ---- Likes ----

class QVSBasicViewControllerLikeTest : public QVSBasicViewControllerTest {
protected:
    // The address of the local server is set before anything is sent. The shared singletons are
    // reset because they outlive a test and would bring likes or a user from an earlier one.
    void SetUp() override {
        QVSBasicViewControllerTest::SetUp();
        Settings::shared().set("apiHost", server.baseURL());
        QVSNetworkManager::resetForTesting();
        QVSUserBiz::shareInstance().resetForTesting();
        QVSMyLikeHandler::defaultHandler().resetForTesting();
        server.on("POST", "/api/like/article", FixtureReply::json(R"({"code":0})"));
        server.on("POST", "/api/like/comment", FixtureReply::json(R"({"code":0})"));
        // A root screen lies under the liking one, so tests can cover that one, uncover it again
        // by a pop, and make it disappear more than once.
        nav = std::make_shared<QVSNavigationController>(screen("R"));
        host->setRootViewController(nav);
        liker = screen("L");
        nav->pushViewController(liker, false);
        host->settle();
    }
    // The singletons are cleared again for the tests that follow, before the base fixture is taken
    // down.
    void TearDown() override {
        QVSMyLikeHandler::defaultHandler().resetForTesting();
        QVSUserBiz::shareInstance().resetForTesting();
        Settings::shared().resetForTesting();
        QVSBasicViewControllerTest::TearDown();
    }
    // The requests that reached the server, as "path body".
    std::vector<std::string> sent(std::size_t expected) {
        // A request can arrive before the screen has emptied its batches, so both are awaited. The
        // second wait is limited in time and its result is not checked here; callers look at the
        // dictionaries themselves where it matters.
        EXPECT_TRUE(server.waitForRequests(expected));
        pumpUntil([&] { return liker->likeOperateDic().empty() && liker->likeCommentOperateDic().empty(); }, kHangGuardSeconds);
        // Each body is parsed and written out again, which sorts its keys and drops spacing, so
        // the comparison does not depend on how the client formats its JSON.
        std::vector<std::string> out;
        for (std::size_t i = 0; i < server.requestCount(); ++i)
            out.push_back(server.request(i).path + " " + nlohmann::json::parse(server.request(i).body).dump());
        // The two batches travel at once: their order of arrival is not theirs to keep.
        std::sort(out.begin(), out.end());
        return out;
    }

    // Members are destroyed in reverse order: the screens go first, then the server they send to,
    // and the sandbox last.
    TempSandbox sandbox;
    FixtureServer server;
    std::shared_ptr<QVSNavigationController> nav;
    std::shared_ptr<LoggingScreen> liker;
};

TEST_F(QVSBasicViewControllerLikeTest, LastStatePerIdGoesOutWhenTheScreenDisappears) {
    // Three changes to one id leave a single entry holding the last state, so one item is sent for
    // 42 and not three.
    liker->setLikeStatus(42, 1);
    liker->setLikeStatus(42, 0);
    liker->setLikeStatus(42, 1);
    liker->setLikeCommentStatus(7, 0);
    EXPECT_TRUE(QVSMyLikeHandler::defaultHandler().isLike(42)) << "the cache hears at once";
    EXPECT_EQ(liker->likeOperateDic(), (std::map<std::string, long>{{"42", 1}}));
    // Nothing is sent while the screen is visible; covering it below triggers both batches, one
    // request per kind of like.
    EXPECT_EQ(server.requestCount(), 0u);

    nav->pushViewController(screen("Over"), false);
    EXPECT_EQ(sent(2), (std::vector<std::string>{R"(/api/like/article {"likes":[{"aid":42,"type":1}]})",
                                                 R"(/api/like/comment {"likes":[{"cid":7,"type":0}]})"}));
    EXPECT_TRUE(liker->likeOperateDic().empty());
    EXPECT_TRUE(liker->likeCommentOperateDic().empty());
}

TEST_F(QVSBasicViewControllerLikeTest, EnteringTheBackgroundSendsOnlyForVisibleScreens) {
    liker->setLikeStatus(5, 1);
    Application::shared().enterBackground();
    EXPECT_EQ(sent(1), std::vector<std::string>{R"(/api/like/article {"likes":[{"aid":5,"type":1}]})"});

    nav->pushViewController(screen("Over"), false);
    liker->setLikeStatus(6, 1);  // no longer visible: kept for its next disappearance
    // The application is already in the background, so it has to return before it can enter it a
    // second time, now with the liking screen covered.
    Application::shared().enterForeground();
    Application::shared().enterBackground();
    // A batch sent meanwhile has reached the server once every request is answered.
    ASSERT_TRUE(pumpUntil(apiIdle));
    // Still the one request from the first time: the like for 6 stays in the dictionary and waits
    // for the screen's own next disappearance.
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(liker->likeOperateDic().size(), 1u);
}

TEST_F(QVSBasicViewControllerLikeTest, NothingToSendSendsNothingAndAFailureEmptiesTheBatch) {
    nav->pushViewController(screen("Over"), false);
    ASSERT_TRUE(pumpUntil(apiIdle));
    EXPECT_EQ(server.requestCount(), 0u);

    // Brings the liking screen back, so that the next push counts as a new disappearance.
    nav->popViewControllerAnimated(false);
    server.on("POST", "/api/like/article", FixtureReply::text("", 503));
    liker->setLikeStatus(9, 1);
    nav->pushViewController(screen("Over2"), false);
    // Called for its waiting only. The 503 shows that a failed batch is dropped rather than kept
    // for another try.
    sent(1);
    EXPECT_TRUE(liker->likeOperateDic().empty());
}

}  // namespace
}  // namespace qvs::test
