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
#include "basicframework/network/QVSNetworkManager.h"
#include "business/user/QVSUserBiz.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/ScrollView.h"
#include "tests/UI/ScreenTestFixture.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TempSandbox.h"

namespace qvs::test {
namespace {

// Notes whether the loading box showed right after each step of a load.
class NotingWebScreen : public QVSWebViewController {
public:
    void webViewDidStartLoad(WebView& view) override {
        QVSWebViewController::webViewDidStartLoad(view);
        steps.push_back(std::string("start ") + (pageLoadingView()->isHidden() ? "hidden" : "shown"));
    }
    void webViewDidFinishLoad(WebView& view) override {
        QVSWebViewController::webViewDidFinishLoad(view);
        steps.push_back(std::string("finish ") + (pageLoadingView()->isHidden() ? "hidden" : "shown"));
    }
    std::vector<std::string> steps;
};

class QVSWebScreensTest : public ScreenTest {
protected:
    std::shared_ptr<NotingWebScreen> open(const std::string& address, std::optional<std::string> title = {}) {
        auto web = std::make_shared<NotingWebScreen>();
        web->urlString = address;
        web->naviTitle = title;
        host->setRootViewController(web);
        host->settle();
        return web;
    }
    static std::vector<std::string> loaded(const QVSWebViewController& web) {
        std::vector<std::string> urls;
        for (const auto& request : web.webView()->loadedRequests()) urls.push_back(request.url);
        return urls;
    }
};

TEST_F(QVSWebScreensTest, AddressesAreCleanedAndOnlyWebAddressesLoad) {
    struct Case {
        std::string given;
        std::vector<std::string> loads;
    };
    for (const Case& c : std::vector<Case>{
             {"http://www.quvessa.cn/a?b=1", {"http://www.quvessa.cn/a?b=1"}},
             {"'https://www.quvessa.cn/x'", {"https://www.quvessa.cn/x"}},
             {"'", {}},
             {"javascript:alert(1)", {}},
             {"'file:///etc/passwd'", {}},
             {"", {}},
         }) {
        SCOPED_TRACE(c.given);
        auto web = open(c.given);
        EXPECT_EQ(loaded(*web), c.loads);
        if (c.loads.empty()) {
            EXPECT_TRUE(web->steps.empty());
        }
    }
}

TEST_F(QVSWebScreensTest, LoadingBoxShowsWhileLoadingAndPageStartsBelowTheBar) {
    auto web = open("http://www.quvessa.cn/page", std::string("活动"));
    const auto& box = web->pageLoadingView();
    EXPECT_EQ(box->frame().size, (Size{178, 135}));
    EXPECT_EQ(box->center(), (Point{160, 284}));
    EXPECT_EQ(web->steps, (std::vector<std::string>{"start shown", "finish hidden"}));
    ScrollView& page = web->webView()->scrollView();
    EXPECT_DOUBLE_EQ(page.contentInset().top, 66);
    EXPECT_DOUBLE_EQ(page.contentOffset().y, -66);
    EXPECT_EQ(web->navigationBar->titleView()->text(), "活动");
    EXPECT_DOUBLE_EQ(web->navigationBar->titleView()->frame().width(), 250);
    EXPECT_DOUBLE_EQ(web->navigationBar->titleView()->center().x, 160);
    EXPECT_EQ(web->navigationBar->backBtn()->frame(), (Rect{9, 27, 30, 30}));

    // A second page in the same screen is not moved again.
    page.setContentOffset({0, 0});
    web->webView()->loadRequest(UrlRequest{"http://www.quvessa.cn/next"});
    host->settle();
    EXPECT_DOUBLE_EQ(page.contentOffset().y, 0);
    EXPECT_EQ(web->steps.size(), 4u);
}

TEST_F(QVSWebScreensTest, FailedLoadLeavesTheBoxAndNoTitleShowsEmpty) {
    auto web = open("http://www.quvessa.cn/first");
    EXPECT_EQ(web->navigationBar->titleView()->text(), "");
    web->webView()->setSimulatedFailure(WebError{kUrlErrorDomain, -1004, "no", ""});
    web->webView()->loadRequest(UrlRequest{"http://www.quvessa.cn/broken"});
    host->settle();
    EXPECT_EQ(web->steps, (std::vector<std::string>{"start shown", "finish hidden", "start shown"}));
    EXPECT_FALSE(web->pageLoadingView()->isHidden());
}

TEST_F(QVSWebScreensTest, AgreementOpensTheApiHostsPage) {
    Settings::shared().set("apiHost", "http://api.example.test:8080");
    auto agreement = std::make_shared<QVSAgreementViewController>();
    host->setRootViewController(agreement);
    host->settle();
    EXPECT_EQ(loaded(*agreement), (std::vector<std::string>{"http://api.example.test:8080/m/agreement"}));
    EXPECT_EQ(agreement->navigationBar->titleView()->text(), "用户协议与隐私政策");
    Settings::shared().resetForTesting();
}

class QVSAboutScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        Settings::shared().set("apiHost", server.baseURL());
        QVSNetworkManager::resetForTesting();
        about = std::make_shared<QVSAboutViewController>();
        nav = std::make_shared<QVSNavigationController>(about);
        host->setRootViewController(nav);
        host->settle();
    }
    void TearDown() override {
        Settings::shared().resetForTesting();
        QVSNetworkManager::resetForTesting();
        ScreenTest::TearDown();
    }
    // The text of the toast shown after tapping "检查更新", or "" when none came.
    std::string toastAfterUpdateTap() {
        EXPECT_TRUE(driver->tap(*about->updateButton()));
        bool shown = pumpUntil([&] { return !host->findViewsOfClass("QVSServerErrorView").empty(); }, 5);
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
    EXPECT_EQ(about->iconImgView()->frame(), (Rect{111.5, 66 + 43, 97, 97}));
    EXPECT_EQ(about->sloganImgView()->frame(), (Rect{89, 66 + 43 + 97 + 28, 142, 45}));
    Rect slogan = about->sloganImgView()->frame();
    EXPECT_EQ(about->tipImgView()->frame(), (Rect{slogan.maxX() + 1, slogan.y() + 28, 29, 29}));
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
    host->advance(1);
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_NE(dynamic_cast<QVSAgreementViewController*>(nav->viewControllers().back().get()), nullptr);
}

TEST_F(QVSAboutScreenTest, UpdateButtonAsksTheVersionCheck) {
    server.on("GET", "/api/version", FixtureReply::json(R"({"code":0,"obj":{"version":"1.0.0","dlUrl":""}})"));
    EXPECT_EQ(toastAfterUpdateTap(), "已经更新到最新版本");
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.request(0).query("p"), "ios");
}

TEST_F(QVSAboutScreenTest, NewerServerVersionIsAnnounced) {
    server.on("GET", "/api/version", FixtureReply::json(R"({"code":0,"obj":{"version":"1.0.10","dlUrl":"x"}})"));
    EXPECT_EQ(toastAfterUpdateTap(), "发现新版本1.0.10");
}

TEST_F(QVSAboutScreenTest, FailedCheckDoesNotClaimTheNewestVersion) {
    server.on("GET", "/api/version", FixtureReply::text("down", 503));
    EXPECT_EQ(toastAfterUpdateTap(), "检查更新失败");
}

TEST(QVSAboutVersionTest, ComparesDottedNumbers) {
    struct Case {
        const char* candidate;
        const char* current;
        bool newer;
    };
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
