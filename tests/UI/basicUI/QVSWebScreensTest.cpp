// The web page screens: addresses, the loading box and the inset on the real load sequence of
// the web view, the agreement page, and the about screen with its version check.

#include <gtest/gtest.h>

#include "UI/basicUI/QVSAboutViewController.h"
#include "UI/basicUI/QVSAgreementViewController.h"
#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/basicUI/QVSPageLoadingView.h"
#include "UI/basicUI/QVSServerErrorView.h"
#include "UI/basicUI/QVSWebViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/network/QVSNetworkEngine.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/InputLimits.h"
#include "platform/ui/web/WebPage.h"
#include "platform/ui/web/WebPageView.h"
#include "business/user/QVSUserBiz.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/ScrollView.h"
#include "tests/UI/ScreenTestFixture.h"
#include "tests/platform/ui/web/NestedMarkup.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TempSandbox.h"

namespace qvs::test {
namespace {

// Notes whether the loading box showed right after each step of a load.
class NotingWebScreen : public QVSWebViewController {
public:
    // The base handler runs first because it is what brings up the box; noted before that call,
    // the entry would describe the state left by the previous step. The finish handler keeps the
    // same order.
    void webViewDidStartLoad(WebView& view) override {
        QVSWebViewController::webViewDidStartLoad(view);
        steps.push_back(std::string("start ") + (pageLoadingView()->isHidden() ? "hidden" : "shown"));
    }
    void webViewDidFinishLoad(WebView& view) override {
        QVSWebViewController::webViewDidFinishLoad(view);
        steps.push_back(std::string("finish ") + (pageLoadingView()->isHidden() ? "hidden" : "shown"));
    }
    // One entry per start or finish, in call order. The list lives as long as the screen, so a
    // second load in the same screen adds to it. Failures are not noted here.
    std::vector<std::string> steps;
};

// Tests open a screen with open(), wait with waitForLoad(), then compare what the screen shows
// with what the fixture server received.
class QVSWebScreensTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        const std::string html = "text/html; charset=utf-8";
        // Pages are registered before a screen exists, since opening one starts its load at once.
        // The charset is named because the markup holds Chinese text.
        server.on("GET", "/page", FixtureReply::text("<h1>活动</h1><p>活动内容</p>").header("Content-Type", html));
        server.on("GET", "/next", FixtureReply::text("<p>下一页</p>").header("Content-Type", html));
        server.on("GET", "/m/agreement", FixtureReply::text("<h1>用户协议</h1>").header("Content-Type", html));
    }
    void TearDown() override {
        // Settings are shared by the whole process, so an apiHost set by one test would otherwise
        // reach the next. Doing it here also covers a test that an ASSERT ended early.
        Settings::shared().resetForTesting();
        ScreenTest::TearDown();
    }
    // Address and title are set before the screen becomes the root, because that step brings up
    // its view and starts the load. The load may still be under way on return; the previous root
    // screen is replaced.
    std::shared_ptr<NotingWebScreen> open(const std::string& address, std::optional<std::string> title = {}) {
        auto web = std::make_shared<NotingWebScreen>();
        web->urlString = address;
        web->naviTitle = title;
        host->setRootViewController(web);
        host->settle();
        return web;
    }
    // Pumps until the screen's web view has no load under way.
    void waitForLoad(const QVSWebViewController& web) {
        // A web view that was never given a request is also not loading, so this returns at once
        // for a refused address. After a tap that may not have started its load yet, wait for the
        // server's request count as well.
        EXPECT_TRUE(pumpUntil([&] { return !web.webView()->isLoading(); }, kHangGuardSeconds));
        host->settle();
    }
    // Addresses of the requests handed to the web view; empty when the screen refused the address.
    static std::vector<std::string> loaded(const QVSWebViewController& web) {
        std::vector<std::string> urls;
        for (const auto& request : web.webView()->loadedRequests()) urls.push_back(request.url);
        return urls;
    }
    std::string url(const std::string& path) const { return server.baseURL() + path; }

    TempSandbox sandbox;
    FixtureServer server;
};

TEST_F(QVSWebScreensTest, AddressesAreCleanedAndOnlyWebAddressesLoad) {
    struct Case {
        std::string given;
        std::vector<std::string> loads;
    };
    // Enclosing single quotes are dropped, so a quoted page address loads as the bare one, while a
    // lone quote leaves nothing to load. The quoted file address shows that quoting does not get
    // another scheme through.
    for (const Case& c : std::vector<Case>{
             {url("/page?b=1"), {url("/page?b=1")}},
             {"'" + url("/page") + "'", {url("/page")}},
             {"'", {}},
             {"javascript:alert(1)", {}},
             {"'file:///etc/passwd'", {}},
             {"", {}},
         }) {
        SCOPED_TRACE(c.given);
        auto web = open(c.given);
        waitForLoad(*web);
        EXPECT_EQ(loaded(*web), c.loads);
        if (c.loads.empty()) {
            // A refused address must not even begin a load: neither start nor finish is reported,
            // so the box has no reason to appear.
            EXPECT_TRUE(web->steps.empty());
        }
    }
}

TEST_F(QVSWebScreensTest, LoadingBoxShowsWhileLoadingAndPageStartsBelowTheBar) {
    auto web = open(url("/page"), std::string("活动"));
    waitForLoad(*web);
    const auto& box = web->pageLoadingView();
    EXPECT_EQ(box->frame().size, (Size{178, 135}));
    // The middle of the 320 by 568 screen: 320 / 2 = 160 and 568 / 2 = 284.
    EXPECT_EQ(box->center(), (Point{160, 284}));
    // Comparing the whole list also proves that one page brings exactly one start and one finish.
    EXPECT_EQ(web->steps, (std::vector<std::string>{"start shown", "finish hidden"}));
    ScrollView& page = web->webView()->scrollView();
    // Inset and offset belong together: the inset makes 66 points of room above the content, and
    // the offset of -66 scrolls there. With the inset alone the page's top would still lie under
    // the bar.
    EXPECT_DOUBLE_EQ(page.contentInset().top, 66);
    EXPECT_DOUBLE_EQ(page.contentOffset().y, -66);
    EXPECT_EQ(web->navigationBar->titleView()->text(), "活动");
    EXPECT_DOUBLE_EQ(web->navigationBar->titleView()->frame().width(), 250);
    // Centred on the screen rather than in the space beside the back button: 250 wide around 160
    // runs from 35 to 285.
    EXPECT_DOUBLE_EQ(web->navigationBar->titleView()->center().x, 160);
    EXPECT_EQ(web->navigationBar->backBtn()->frame(), (Rect{9, 27, 30, 30}));
    // The page is drawn below the bar.
    host->render();
    EXPECT_TRUE(host->findViewWithText("活动内容", true));
    // A run's rectangle is in the page view's coordinates, so its origin is converted before it is
    // compared with the bar's lower edge at 66.
    auto runs = web->webView()->page()->drawnText();
    ASSERT_FALSE(runs.empty());
    Point first = web->webView()->pageView()->convertPointToView(runs.front().rect.origin, nullptr);
    EXPECT_GE(first.y, 66);

    // A second page in the same screen is not moved again.
    page.setContentOffset({0, 0});
    web->webView()->loadRequest(UrlRequest{url("/next")});
    waitForLoad(*web);
    // Two loads, each with a start and a finish.
    EXPECT_EQ(web->steps.size(), 4u);
    // Adding the inset again for the second page would give 132.
    EXPECT_DOUBLE_EQ(page.contentInset().top, 66);
}

// The opener gives no title and the fixture page has no title element, so there is nothing to put
// in the bar.
TEST_F(QVSWebScreensTest, WithoutATitleTheBarShowsAnEmptyOne) {
    auto web = open(url("/page"));
    waitForLoad(*web);
    EXPECT_EQ(web->navigationBar->titleView()->text(), "");
}

// Each way a page can fail closes the loading box and says why in the page; a tap there loads
// the page again.
TEST_F(QVSWebScreensTest, AFailedLoadClosesTheBoxAndTellsWhyInThePage) {
    // Nothing releases this latch during the test, so a load of /slow can end only by time-out, by
    // being replaced or by being stopped.
    ReplyLatch neverAnswered;
    server.on("GET", "/slow", FixtureReply::text("<p>慢</p>").heldBy(neverAnswered));
    // Only the declared length is over the limit, by one byte; the body itself is tiny. The
    // refusal therefore has to come from the header.
    server.on("GET", "/huge", FixtureReply::text("<p>大</p>").declaringLength(limits::kMaxReplyBytes + 1));
    server.on("GET", "/tables", FixtureReply::text(nestedTables(15)).header("Content-Type", "text/html"));
    struct Case {
        std::string address;
        std::string reason;
        bool sent;  // whether the fixture server hears of it
    };
    // The first two cases fail before a server is reached: names under .invalid are reserved and
    // do not resolve, and port 1 on the local machine is expected to have no listener. The last is
    // refused by its scheme, yet here too the page must say so.
    for (const Case& c : std::vector<Case>{
             {"http://quvessa-test.invalid/page", "找不到服务器", false},
             {"http://127.0.0.1:1/closed", "无法连接服务器", false},
             {url("/slow"), "连接超时", true},
             {url("/huge"), "页面太大", true},
             {url("/tables"), "页面内容过于复杂", true},
             {"javascript:alert(1)", "不支持打开这个地址", false},
         }) {
        SCOPED_TRACE(c.address);
        // The count checked below must cover this case alone.
        server.clearRequests();
        auto web = open(c.address);
        if (c.address == url("/slow")) {
            // The request has to arrive before the clock moves, or the time-out could strike first
            // and the expected count of one would fail. It also gives a moment to check the screen
            // in mid-load.
            ASSERT_TRUE(server.waitForRequests(1));
            EXPECT_TRUE(web->failureLabel()->isHidden());
            EXPECT_FALSE(web->pageLoadingView()->isHidden());
            // Moves the host's clock forward by the whole time-out, so the test does not sit
            // through it.
            host->advance(WebView::kTimeout);
        }
        waitForLoad(*web);
        // Exactly one request for the cases that reach the server also shows that a failed load is
        // not repeated without a tap.
        EXPECT_EQ(server.requestCount(), c.sent ? 1u : 0u);
        EXPECT_TRUE(web->pageLoadingView()->isHidden());
        EXPECT_FALSE(web->failureLabel()->isHidden());
        // For /slow the label reads "页面加载失败：连接超时" with "轻触重新加载" on a second line.
        EXPECT_EQ(web->failureLabel()->text(), "页面加载失败：" + c.reason + "\n轻触重新加载");
        EXPECT_TRUE(host->findViewWithText(c.reason, true));
    }

    // Once the page answers, a tap on the text loads it again. It answers only after the failure
    // shows: answered before, its reply could come in ahead of the time-out.
    auto web = open(url("/slow"));
    host->advance(WebView::kTimeout);
    waitForLoad(*web);
    // The label must be showing before it can take the tap, so the test stops here otherwise.
    ASSERT_FALSE(web->failureLabel()->isHidden());
    // Registering the path again replaces the held reply, so the next request to /slow is
    // answered.
    server.on("GET", "/slow", FixtureReply::text("<p>终于到了</p>").header("Content-Type", "text/html"));
    ASSERT_TRUE(driver->tap(*web->failureLabel()));
    waitForLoad(*web);
    EXPECT_TRUE(web->failureLabel()->isHidden());
    EXPECT_TRUE(web->pageLoadingView()->isHidden());
    host->render();
    EXPECT_TRUE(host->findViewWithText("终于到了", true));
}

TEST_F(QVSWebScreensTest, ALoadReplacedByANewerOneOrStoppedIsNoFailure) {
    ReplyLatch neverAnswered;
    server.on("GET", "/slow", FixtureReply::text("<p>慢</p>").heldBy(neverAnswered));
    auto web = open(url("/slow"));
    // Sent without waiting, while /slow is still held open, so this load replaces one under way.
    // The end of the old load must not be shown as a failure of the new one.
    web->webView()->loadRequest(UrlRequest{url("/next")});
    waitForLoad(*web);
    EXPECT_TRUE(web->failureLabel()->isHidden());
    EXPECT_TRUE(web->pageLoadingView()->isHidden());

    web->webView()->loadRequest(UrlRequest{url("/slow")});
    // Settling is enough to get the load started; waitForLoad() would hang here, since /slow gets
    // no answer.
    host->settle();
    EXPECT_FALSE(web->pageLoadingView()->isHidden());
    web->webView()->stopLoading();
    // Checked without pumping the run loop: the box has to be closed by the time stopLoading()
    // returns.
    EXPECT_TRUE(web->failureLabel()->isHidden());
    EXPECT_TRUE(web->pageLoadingView()->isHidden());
}

// The session cookie goes to the API host alone, on the first load, after a redirect and on a
// tapped link; "localhost" names the same fixture server as another host (cookies ignore ports).
TEST_F(QVSWebScreensTest, TheSessionCookieGoesOnlyToTheApiHost) {
    const std::string other = "http://localhost:" + std::to_string(server.port());
    Settings::shared().set("apiHost", server.baseURL());
    // Stored in the form of a Set-Cookie header. Path and HttpOnly are instructions to the client,
    // so the expected request header holds just "JSESSIONID=abc".
    CredentialStore::shared().set(QVSNetworkCookieKey, "JSESSIONID=abc; Path=/; HttpOnly");
    // The two redirects cross the hosts in opposite directions: /away leaves the API host, /home
    // leads to it.
    server.on("GET", "/away", FixtureReply::withStatus(302).header("Location", other + "/page"));
    server.on("GET", "/home", FixtureReply::withStatus(302).header("Location", url("/page")));
    struct Case {
        std::string address;
        std::vector<std::string> received;  // path, Host and Cookie of each request
    };
    // A Host header carries name and port without a scheme, so the base address cannot be used for
    // the comparison.
    const std::string api = "127.0.0.1:" + std::to_string(server.port());
    const std::string away = "localhost:" + std::to_string(server.port());
    for (const Case& c : std::vector<Case>{
             {url("/page"), {"/page " + api + " JSESSIONID=abc"}},
             {other + "/page", {"/page " + away + " -"}},
             {url("/away"), {"/away " + api + " JSESSIONID=abc", "/page " + away + " -"}},
             {other + "/home", {"/home " + away + " -", "/page " + api + " JSESSIONID=abc"}},
         }) {
        SCOPED_TRACE(c.address);
        server.clearRequests();
        auto web = open(c.address);
        waitForLoad(*web);
        std::vector<std::string> received;
        // Requests are read in order of arrival, and "-" stands for a missing Cookie header, so a
        // dropped cookie and an unwanted one both show up in the comparison.
        for (const auto& request : server.requests())
            received.push_back(request.path + " " + request.headers.value("Host") + " " +
                               request.headers.get("Cookie").value_or("-"));
        EXPECT_EQ(received, c.received);
    }
    CredentialStore::shared().remove(QVSNetworkCookieKey);
}

// A cookie a page sets goes back to its host only, and only while the screen is open.
TEST_F(QVSWebScreensTest, APagesCookieStaysWithItsHostAndItsScreen) {
    const std::string other = "http://localhost:" + std::to_string(server.port());
    server.on("GET", "/set", FixtureReply::text("<p>记住</p>").header("Set-Cookie", "seen=1; Path=/; Domain=127.0.0.1"));
    auto cookieOf = [&](const std::string& path) { return server.requestTo(path).headers.get("Cookie").value_or("-"); };
    auto web = open(other + "/set");
    waitForLoad(*web);
    web->webView()->loadRequest(UrlRequest{other + "/next"});
    waitForLoad(*web);
    EXPECT_EQ(cookieOf("/next"), "seen=1");
    // Both lookups ask for /next, so the earlier request, which did carry the cookie, has to go
    // first.
    server.clearRequests();
    web->webView()->loadRequest(UrlRequest{url("/next")});
    waitForLoad(*web);
    EXPECT_EQ(cookieOf("/next"), "-") << "not to another host, whatever its Domain said";

    server.clearRequests();
    // The first screen is still held by web, so the cookie does not vanish through that object's
    // destruction; a newly opened screen simply starts without it.
    auto again = open(other + "/next");
    waitForLoad(*again);
    EXPECT_EQ(cookieOf("/next"), "-") << "forgotten with the screen";
}

// A link followed inside the page: its page names itself in the bar, the bar's back returns to
// the first page (named by the opener), then leaves the screen. The session cookie stays home.
TEST_F(QVSWebScreensTest, BackWalksThePagesFollowedAndTheTitleFollowsThePage) {
    const std::string other = "http://localhost:" + std::to_string(server.port());
    Settings::shared().set("apiHost", server.baseURL());
    CredentialStore::shared().set(QVSNetworkCookieKey, "JSESSIONID=abc");
    const std::string html = "text/html; charset=utf-8";
    server.on("GET", "/first", FixtureReply::text("<title>第一页标题</title><p><a href='" + other + "/second'>隐私政策</a></p>")
                                   .header("Content-Type", html));
    server.on("GET", "/second", FixtureReply::text("<title>隐私政策</title><p>第二页内容</p>").header("Content-Type", html));
    // A screen beneath the web screen gives the last back tap somewhere to go: the stack falls
    // from two to one.
    auto root = std::make_shared<LoggingScreen>("root");
    auto nav = std::make_shared<QVSNavigationController>(root);
    host->setRootViewController(nav);
    host->settle();
    auto web = std::make_shared<QVSWebViewController>();
    web->urlString = url("/first");
    web->naviTitle = "用户协议与隐私政策";
    nav->pushViewController(web, false);
    host->advance(1);
    waitForLoad(*web);
    // The opener's title wins over the page's own "第一页标题".
    EXPECT_EQ(web->navigationBar->titleView()->text(), "用户协议与隐私政策");

    host->render();
    // Points into the page's own list of runs, so it is used for the tap before the followed link
    // replaces that page. Rendering comes first because the runs are the text as drawn.
    const WebPage::DrawnText* link = nullptr;
    for (const auto& run : web->webView()->page()->drawnText())
        if (run.text.find("隐私政策") != std::string::npos) link = &run;
    ASSERT_TRUE(link);
    // Taps the middle of the link's text, converted from the page view's coordinates because the
    // driver takes a point on the screen.
    driver->tap(web->webView()->pageView()->convertPointToView({link->rect.midX(), link->rect.midY()}, nullptr));
    // Not loading is also true before the tap has started anything; the request count rules out
    // that early moment.
    ASSERT_TRUE(pumpUntil([&] { return server.requestsTo("/second").size() == 1 && !web->webView()->isLoading(); }, kHangGuardSeconds));
    host->settle();
    EXPECT_EQ(web->navigationBar->titleView()->text(), "隐私政策");
    EXPECT_EQ(server.requestTo("/second").headers.get("Cookie"), std::nullopt) << "a link to another host";

    ASSERT_TRUE(driver->tap(*web->navigationBar->backBtn()));
    // Going back asks the server for the first page again, hence the second request.
    ASSERT_TRUE(pumpUntil([&] { return server.requestsTo("/first").size() == 2 && !web->webView()->isLoading(); }, kHangGuardSeconds));
    host->advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 2u) << "still on the web screen";
    // The first back tap changes the page, not the stack: root and web screen are both still
    // there.
    EXPECT_EQ(web->webView()->request()->url, url("/first"));
    EXPECT_EQ(web->navigationBar->titleView()->text(), "用户协议与隐私政策");
    host->render();
    EXPECT_TRUE(host->findViewWithText("隐私政策", true));

    // No earlier page is left in the web view, so the same button now pops the screen.
    ASSERT_TRUE(driver->tap(*web->navigationBar->backBtn()));
    host->advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    CredentialStore::shared().remove(QVSNetworkCookieKey);
}

TEST_F(QVSWebScreensTest, AgreementOpensTheApiHostsPageAsTheAppsRequestsGo) {
    Settings::shared().set("apiHost", server.baseURL());
    CredentialStore::shared().set(QVSNetworkCookieKey, "JSESSIONID=abc");
    auto agreement = std::make_shared<QVSAgreementViewController>();
    host->setRootViewController(agreement);
    host->settle();
    waitForLoad(*agreement);
    // The test gives no address; the screen builds it from the apiHost setting and "/m/agreement".
    EXPECT_EQ(loaded(*agreement), (std::vector<std::string>{url("/m/agreement")}));
    EXPECT_EQ(agreement->navigationBar->titleView()->text(), "用户协议与隐私政策");
    ASSERT_EQ(server.requestCount(), 1u);
    // The page request must look like the app's own API requests, with the same User-Agent and the
    // session cookie.
    EXPECT_EQ(server.request(0).headers.get("User-Agent"), QVSNetworkManager::userAgent());
    EXPECT_EQ(server.request(0).headers.get("Cookie"), "JSESSIONID=abc");
    host->render();
    EXPECT_TRUE(host->findViewWithText("用户协议", true));
    CredentialStore::shared().remove(QVSNetworkCookieKey);
}

class QVSAboutScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The host is set before the network manager is reset and the screen is made, so neither
        // can pick up an earlier address.
        Settings::shared().set("apiHost", server.baseURL());
        QVSNetworkManager::resetForTesting();
        about = std::make_shared<QVSAboutViewController>();
        // The screen sits in a navigation controller because its agreement button pushes another
        // screen.
        nav = std::make_shared<QVSNavigationController>(about);
        host->setRootViewController(nav);
        host->settle();
    }
    void TearDown() override {
        Settings::shared().resetForTesting();
        // Reset after the settings, so the manager does not carry this fixture's address into the
        // next test.
        QVSNetworkManager::resetForTesting();
        ScreenTest::TearDown();
    }
    // The text of the toast shown after tapping "检查更新", or "" when none came.
    std::string toastAfterUpdateTap() {
        EXPECT_TRUE(driver->tap(*about->updateButton()));
        bool shown = pumpUntil([&] { return !host->findViewsOfClass("QVSServerErrorView").empty(); }, kHangGuardSeconds);
        if (!shown) return "";
        auto* toast = dynamic_cast<QVSServerErrorView*>(host->findViewsOfClass("QVSServerErrorView").front());
        return toast->titlsLable()->text();
    }

    TempSandbox sandbox;
    FixtureServer server;
    std::shared_ptr<QVSAboutViewController> about;
    std::shared_ptr<QVSNavigationController> nav;
};

TEST_F(QVSAboutScreenTest, LaysOutLogoSloganVersionAndButtons) {
    EXPECT_EQ(about->navigationBar->titleView()->text(), "关于Quvessa");
    // Centred across the 320 point width: (320 - 97) / 2 = 111.5. The top is the bar's 66 plus a
    // gap of 43, so 109.
    EXPECT_EQ(about->iconImgView()->frame(), (Rect{111.5, 66 + 43, 97, 97}));
    // Stacked under the icon: 109 + 97 + 28 = 234, and centred with (320 - 142) / 2 = 89.
    EXPECT_EQ(about->sloganImgView()->frame(), (Rect{89, 66 + 43 + 97 + 28, 142, 45}));
    Rect slogan = about->sloganImgView()->frame();
    // Hangs on the slogan's right edge: x is 89 + 142 + 1 = 232 and y is 234 + 28 = 262. Moving
    // the slogan moves this too.
    EXPECT_EQ(about->tipImgView()->frame(), (Rect{slogan.maxX() + 1, slogan.y() + 28, 29, 29}));
    // Measured from the bottom of the screen, unlike the pictures: 568 - 119 = 449. The version
    // label follows 15 points below the button, at 449 + 38 + 15 = 502.
    EXPECT_EQ(about->updateButton()->frame(), (Rect{46.5, 568 - 119, 227, 38}));
    EXPECT_EQ(about->updateButton()->currentTitle(), "检查更新");
    EXPECT_EQ(about->versionLabel()->frame(), (Rect{0, 568 - 119 + 38 + 15, 320, 14}));
    EXPECT_EQ(about->versionLabel()->text(), "当前版本 1.0.0");
    EXPECT_EQ(about->navigationBar->backBtn()->frame(), (Rect{16, 27, 30, 30}));
    for (const auto& view : {about->iconImgView(), about->sloganImgView(), about->tipImgView()})
        EXPECT_NE(view->image(), nullptr) << "the package pictures exist";
}

TEST_F(QVSAboutScreenTest, AgreementButtonPushesTheAgreementPage) {
    ASSERT_TRUE(driver->tap(*about->rightView));
    // Gives the push time to finish before the stack is read.
    host->advance(1);
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_NE(dynamic_cast<QVSAgreementViewController*>(nav->viewControllers().back().get()), nullptr);
}

TEST_F(QVSAboutScreenTest, UpdateButtonAsksTheVersionCheck) {
    // The server names the version the app already has, so the answer is that it is up to date.
    server.on("GET", "/api/version", FixtureReply::json(R"({"code":0,"obj":{"version":"1.0.0","dlUrl":""}})"));
    EXPECT_EQ(toastAfterUpdateTap(), "已经更新到最新版本");
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.request(0).query("p"), "ios");
}

TEST_F(QVSAboutScreenTest, NewerServerVersionIsAnnounced) {
    // 1.0.10 against the app's 1.0.0; the announced text repeats the server's version as sent.
    server.on("GET", "/api/version", FixtureReply::json(R"({"code":0,"obj":{"version":"1.0.10","dlUrl":"x"}})"));
    EXPECT_EQ(toastAfterUpdateTap(), "发现新版本1.0.10");
}

TEST_F(QVSAboutScreenTest, FailedCheckDoesNotClaimTheNewestVersion) {
    // An error reply says nothing about versions, so it must lead to its own message and not to
    // the up-to-date one.
    server.on("GET", "/api/version", FixtureReply::text("down", 503));
    EXPECT_EQ(toastAfterUpdateTap(), "检查更新失败");
}

TEST(QVSAboutVersionTest, ComparesDottedNumbers) {
    struct Case {
        const char* candidate;
        const char* current;
        bool newer;
    };
    // Parts compare as numbers from the left: 10 beats 9 in "1.0.10" although text order says
    // otherwise, and "2" beats "1.9.9" at the first part. "1.0" equals "1.0.0", so it is not
    // newer. Empty or non-numeric text must not count as an update.
    for (const Case& c : std::vector<Case>{{"1.0.1", "1.0.0", true},   {"1.0.0", "1.0.0", false},
                                           {"1.0", "1.0.0", false},    {"1.0.10", "1.0.9", true},
                                           {"0.9.9", "1.0.0", false},  {"", "1.0.0", false},
                                           {"2", "1.9.9", true},       {"abc", "1.0.0", false}}) {
        SCOPED_TRACE(c.candidate);
        EXPECT_EQ(QVSAboutViewController::isNewerVersion(c.candidate, c.current), c.newer);
    }
}

}  // namespace
}  // namespace qvs::test
