// The web view against the loopback server: a page drawn where its boxes go, pictures drawn
// when they arrive, links followed by the finger, history, redirects asked of the delegate,
// failures, and hostile pages that must render what they can without crashing or hanging, or
// fail within their style or layout budget, also when laid out again; pages laid out on a worker
// while the main thread answers.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/host/HeadlessHost.h"
#include "platform/foundation/InputLimits.h"
#include "platform/foundation/RunLoop.h"
#include "platform/host/InputDriver.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpOperation.h"
#include "platform/net/ImageManager.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/panels/WebView.h"
#include "platform/ui/view/Window.h"
#include "platform/ui/web/WebPage.h"
#include "platform/ui/web/WebPageMarkup.h"
#include "platform/ui/web/WebPageView.h"
#include "tests/platform/ui/UiTestEnvironment.h"
#include "tests/platform/ui/web/NestedMarkup.h"
#include "tests/support/BusyWorkers.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/RawReplyServer.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TempSandbox.h"

namespace qvs {
namespace {

using test::FixtureReply;

class Recorder : public WebViewDelegate {
public:
    std::vector<std::string> calls;
    std::string refuse;
    bool webViewShouldStartLoad(WebView&, const UrlRequest& r, WebViewNavigationType type) override {
        calls.push_back("should-start " + std::to_string(int(type)) + " " + r.url);
        return r.url != refuse;
    }
    void webViewDidStartLoad(WebView&) override { calls.push_back("start"); }
    void webViewDidFinishLoad(WebView&) override { calls.push_back("finish"); }
    void webViewDidFailLoad(WebView&, const WebError& e) override {
        calls.push_back("fail " + std::to_string(e.code) + " " + e.url);
    }
    bool ended() const {
        return !calls.empty() && (calls.back() == "finish" || calls.back().rfind("fail", 0) == 0);
    }
};

std::string redPng(int w, int h) {
    auto bitmap = Bitmap::create(w, h, PixelFormat::RGB);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bitmap->setPixel(x, y, {230, 20, 20, 255});
    return *ImageCodec::encodePNG(*Image::make(bitmap, 1));
}

constexpr char kPage[] = R"html(<html><head><title>测试页</title><style>
body { margin: 10px; } h1 { font-size: 24px; margin: 0 0 8px; } p { margin: 6px 0; font-size: 15px; }
</style><script>document.write("脚本不运行")</script></head><body>
<h1>变美须知</h1>
<p onclick="alert(1)">第一段文字在标题下面。</p>
<ul><li>术前沟通</li><li>术后护理</li></ul>
<p><a href="/next">下一页</a></p>
<img src="/red.png" width="40" height="30">
</body></html>)html";

// 48 nested divs under one rule "span div div … div" of `compounds` compound selectors that no
// element matches: the engine tries every way up the ancestors before it gives up.
std::string deepSelectorPage(int compounds) {
    std::string selector = "span";
    for (int i = 1; i < compounds; ++i) selector += " div";
    std::string page = "<html><head><style>" + selector + "{color:red}</style></head><body>";
    for (int i = 0; i < 48; ++i) page += "<div>";
    return page + "最深处的文字</body></html>";
}

// 47,000 class rules over 4,000 paragraphs, each paragraph of a class of its own.
std::string classRulesPage() {
    std::string page = "<html><head><style>";
    for (int i = 0; i < 47000; ++i) page += ".c" + std::to_string(i) + "{color:red}";
    page += "</style></head><body>";
    for (int i = 0; i < 4000; ++i) page += "<p class=\"c" + std::to_string(i * 11) + "\">段落</p>";
    return page + "</body></html>";
}

// The most one step can take past the budget: the children of one element.
constexpr std::size_t kLastStep = WebPageMarkup::kMaxElements;

class WebViewTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        host = std::make_unique<HeadlessHost>();
        driver = std::make_unique<InputDriver>(host->window());
        server.on("GET", "/page", FixtureReply::text(kPage).header("Content-Type", "text/html; charset=utf-8"));
        server.on("GET", "/next", FixtureReply::text("<h1>第二页</h1><p>到了</p>").header("Content-Type", "text/html"));
        server.on("GET", "/red.png", FixtureReply::text(redPng(40, 30)).header("Content-Type", "image/png"));
        web = std::make_shared<WebView>(Rect{0, 0, 320, 568});
        web->setDelegate(&recorder);
        host->window()->addSubview(web);
        othersInFlight = HttpClient::operationsInFlight();
    }
    void TearDown() override {
        web->setDelegate(nullptr);
        web.reset();
        ImageManager::shared().cancelAll();
        driver.reset();
        host.reset();
        UiTest::TearDown();
    }
    std::string url(const std::string& path) const { return server.baseURL() + path; }
    // Runs the loop until the test's transfers have all ended: a transfer is let go only as its
    // reply is handed on (to the view, which lays a page out on a worker).
    bool repliesHandedOn() { return test::pumpUntil([&] { return HttpClient::operationsInFlight() <= othersInFlight; }); }
    // Every reply handed on, laid out and told: what an older load could still bring has come.
    void settleEveryLoad() {
        ASSERT_TRUE(repliesHandedOn());
        WorkQueue::global().waitIdle();
        RunLoop::main().runUntilIdle();
    }
    // Loads and waits for the delegate's last call.
    void load(const std::string& address) {
        recorder.calls.clear();
        web->loadRequest({address});
        ASSERT_TRUE(test::pumpUntil([&] { return recorder.ended(); }, test::kHangGuardSeconds)) << address;
        host->settle();
    }
    const WebPage::DrawnText* drawn(const std::string& text) const {
        for (const auto& run : web->page()->drawnText())
            if (run.text.find(text) != std::string::npos) return &run;
        return nullptr;
    }
    // Whether the rendered window has ink (a dark pixel) inside the rectangle (window points).
    static bool hasInk(const Image& shot, const Rect& r) {
        for (int y = int(r.minY() * 2); y < int(r.maxY() * 2); ++y)
            for (int x = int(r.minX() * 2); x < int(r.maxX() * 2); ++x) {
                Rgba8 p = shot.uprightPixel(x, y);
                if (p.r + p.g + p.b < 300) return true;
            }
        return false;
    }

    test::TempSandbox sandbox;
    test::FixtureServer server;
    std::unique_ptr<HeadlessHost> host;
    std::unique_ptr<InputDriver> driver;
    std::shared_ptr<WebView> web;
    Recorder recorder;
    std::size_t othersInFlight = 0;  // transfers of other tests' clients still ending
};

TEST_F(WebViewTest, DrawsHeadingParagraphListLinkAndPictureWhereTheyGo) {
    load(url("/page"));
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"should-start 5 " + url("/page"), "start", "finish"}));
    ASSERT_TRUE(web->page());
    EXPECT_EQ(web->page()->title(), "测试页");
    // The picture arrives after the page and is drawn then.
    ASSERT_TRUE(test::pumpUntil([&] {
        host->render();
        return !web->page()->drawnImages(url("/red.png")).empty();
    }));
    auto shot = host->render();
    const auto* heading = drawn("变美须知");
    const auto* paragraph = drawn("第一段文字");
    const auto* first = drawn("术前沟通");
    const auto* second = drawn("术后护理");
    const auto* link = drawn("下一页");
    ASSERT_TRUE(heading && paragraph && first && second && link);
    EXPECT_EQ(drawn("脚本不运行"), nullptr);
    EXPECT_NEAR(heading->rect.x(), 10, 1);
    EXPECT_NEAR(heading->rect.y(), 10, 2);
    EXPECT_GT(heading->rect.height(), paragraph->rect.height());  // 24 points against 15
    EXPECT_GT(paragraph->rect.y(), heading->rect.maxY());
    EXPECT_GT(first->rect.y(), paragraph->rect.maxY());
    EXPECT_GT(second->rect.y(), first->rect.maxY() - 1);
    EXPECT_GT(first->rect.x(), paragraph->rect.x() + 20);  // list items are indented past their markers
    EXPECT_GT(link->rect.y(), second->rect.maxY());
    for (const auto* run : {heading, paragraph, first, link}) EXPECT_TRUE(hasInk(*shot, run->rect)) << run->text;
    // Markers left of the items.
    EXPECT_TRUE(hasInk(*shot, {first->rect.x() - 20, first->rect.y(), 16, first->rect.height()}));
    // The link in its colour (blue), the picture in its own pixels below the link.
    Rect picture = web->page()->drawnImages(url("/red.png")).front();
    EXPECT_EQ(picture.size, (Size{40, 30}));
    EXPECT_GT(picture.y(), link->rect.maxY());
    Rgba8 middle = shot->uprightPixel(int(picture.midX() * 2), int(picture.midY() * 2));
    EXPECT_EQ(middle, (Rgba8{230, 20, 20, 255}));
    Rgba8 beside = shot->uprightPixel(int((picture.maxX() + 20) * 2), int(picture.midY() * 2));
    EXPECT_EQ(beside, (Rgba8{255, 255, 255, 255}));
}

TEST_F(WebViewTest, ScrollsWithItsScrollViewBelowTheInsetAndLaysOutAgainOnAWidthChange) {
    std::string tall = "<body style=\"margin:0\">";
    for (int i = 0; i < 80; ++i) tall += "<p>第" + std::to_string(i) + "段，比较长的一段文字，用来撑满一行又一行。</p>";
    server.on("GET", "/tall", FixtureReply::text(tall + "</body>").header("Content-Type", "text/html"));
    web->scrollView().setContentInset({66, 0, 0, 0});
    load(url("/tall"));
    ScrollView& scroller = web->scrollView();
    EXPECT_DOUBLE_EQ(scroller.contentOffset().y, -66);
    double height = scroller.contentSize().height;
    EXPECT_GT(height, 2000);
    EXPECT_EQ(web->pageView()->frame().size, scroller.contentSize());
    driver->drag({160, 400}, {160, 100});
    host->advance(3);
    EXPECT_GT(scroller.contentOffset().y, 100);

    web->setFrame({0, 0, 160, 568});
    host->settle();
    EXPECT_DOUBLE_EQ(scroller.contentSize().width, 160);
    EXPECT_GT(scroller.contentSize().height, height);
    // Chinese wraps between characters, within the width.
    host->render();
    ASSERT_FALSE(web->page()->drawnText().empty());
    for (const auto& run : web->page()->drawnText()) EXPECT_LE(run.rect.maxX(), 160.5) << run.text;
}

TEST_F(WebViewTest, TappedLinkAsksTheDelegateLoadsTheNextPageAndGoesBackAndForward) {
    load(url("/page"));
    host->render();
    const auto* link = drawn("下一页");
    ASSERT_TRUE(link);
    Point at = web->pageView()->convertPointToView({link->rect.midX(), link->rect.midY()}, nullptr);

    recorder.refuse = url("/next");
    recorder.calls.clear();
    driver->tap(at);
    host->settle();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"should-start 0 " + url("/next")}));
    EXPECT_EQ(web->request()->url, url("/page"));

    recorder.refuse.clear();
    recorder.calls.clear();
    driver->tap(at);
    ASSERT_TRUE(test::pumpUntil([&] { return recorder.ended(); }));
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"should-start 0 " + url("/next"), "start", "finish"}));
    host->render();
    EXPECT_TRUE(drawn("第二页"));
    EXPECT_TRUE(web->canGoBack());
    EXPECT_FALSE(web->canGoForward());

    recorder.calls.clear();
    web->goBack();
    ASSERT_TRUE(test::pumpUntil([&] { return recorder.ended(); }));
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"should-start 2 " + url("/page"), "start", "finish"}));
    EXPECT_EQ(web->request()->url, url("/page"));
    EXPECT_FALSE(web->canGoBack());
    EXPECT_TRUE(web->canGoForward());
    web->goForward();
    ASSERT_TRUE(test::pumpUntil([&] { return web->request()->url == url("/next") && !web->isLoading(); }));
    host->render();
    EXPECT_TRUE(drawn("第二页"));
}

TEST_F(WebViewTest, SendsTheAppsHeadersAndAsksBeforeEachRedirect) {
    server.on("GET", "/old", FixtureReply::withStatus(302).header("Location", "/page"));
    server.on("GET", "/loop", FixtureReply::withStatus(302).header("Location", "/loop"));
    server.on("GET", "/away", FixtureReply::withStatus(302).header("Location", "ftp://example.com/x"));
    web->setRequestDecorator([](HttpOperation& op) {
        op.setHeader("User-Agent", "Quvessa/1.0 test");
        op.setHeader("Cookie", "sid=42");
    });
    load(url("/old"));
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"should-start 5 " + url("/old"), "start",
                                                        "should-start 5 " + url("/page"), "finish"}));
    EXPECT_EQ(web->request()->url, url("/page"));
    EXPECT_EQ(server.request(0).headers.get("User-Agent"), "Quvessa/1.0 test");
    EXPECT_EQ(server.request(0).headers.get("Cookie"), "sid=42");
    EXPECT_EQ(server.request(1).path, "/page");

    load(url("/loop"));
    EXPECT_EQ(recorder.calls.back(), "fail -1007 " + url("/loop"));
    load(url("/away"));
    EXPECT_EQ(recorder.calls.back(), "fail -1002 ftp://example.com/x");
    recorder.refuse = url("/page");
    load(url("/old"));
    EXPECT_EQ(recorder.calls.back(), "fail -999 " + url("/page"));
}

// A page out there may send the view to any host but the phone's own network: a redirect to a
// private or link-local address fails before a connection is made, judged at the address the
// transfer reads from the head. These redirects start on the loopback server, so a loopback
// address stays allowed and the refused ones are never contacted.
TEST_F(WebViewTest, RedirectsLeadNowhereOnThePhonesOwnNetwork) {
    test::RawReplyServer raw;
    const std::string refused = "The redirect leads to an address the app does not reach.";
    struct Case {
        std::string start;
        std::string end;  // the address the view tried last
        bool shown;
    };
    server.on("GET", "/to-private", FixtureReply::withStatus(302).header("Location", "http://10.0.0.1/x"));
    server.on("GET", "/to-metadata",
              FixtureReply::withStatus(301).header("Location", "http://169.254.169.254/latest/meta-data/"));
    server.on("GET", "/via-private", FixtureReply::withStatus(302).header("Location", "/to-private"));
    raw.on("/odd", "HTTP/1.1 302 Found\r\nLocation :" + url("/page") +
                       "\r\nLocation: http://192.168.1.1/x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    raw.on("/empty-first", "HTTP/1.1 302 Found\r\nLocation:\r\nLocation: " + url("/page") +
                               "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    const std::vector<Case> cases = {
        {url("/to-private"), "http://10.0.0.1/x", false},
        {url("/to-metadata"), "http://169.254.169.254/latest/meta-data/", false},
        {url("/via-private"), "http://10.0.0.1/x", false},
        {raw.url("/odd"), "http://192.168.1.1/x", false},
        {raw.url("/empty-first"), url("/page"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        load(c.start);
        EXPECT_EQ(recorder.calls[recorder.calls.size() - 2], "should-start 5 " + c.end);
        EXPECT_EQ(recorder.calls.back(), c.shown ? "finish" : "fail -1004 " + c.end);
        EXPECT_EQ(web->request()->url, c.end);
    }
}

TEST_F(WebViewTest, FailedAndRefusedLoadsTellTheDelegate) {
    struct Case {
        std::string url;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"http://127.0.0.1:1/closed", {"should-start 5 http://127.0.0.1:1/closed", "start", "fail -1004 http://127.0.0.1:1/closed"}},
        {"javascript:alert(1)", {"should-start 5 javascript:alert(1)", "fail -1002 javascript:alert(1)"}},
        {"file:///etc/passwd", {"should-start 5 file:///etc/passwd", "fail -1002 file:///etc/passwd"}},
        {"http:///nohost", {"should-start 5 http:///nohost", "fail -1002 http:///nohost"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        load(c.url);
        EXPECT_EQ(recorder.calls, c.calls);
        EXPECT_FALSE(web->isLoading());
    }
    // The server's own error page is shown, as the phone does.
    load(url("/missing"));
    EXPECT_EQ(recorder.calls.back(), "finish");
    // A stop reports the cancel; a newer load drops the older one's steps.
    test::ReplyLatch slowOut;
    server.on("GET", "/slow", FixtureReply::text("<p>慢</p>").heldBy(slowOut));
    recorder.calls.clear();
    web->loadRequest({url("/slow")});
    EXPECT_TRUE(web->isLoading());
    web->stopLoading();
    test::pumpUntil([&] { return recorder.ended(); });
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"should-start 5 " + url("/slow"), "fail -999 " + url("/slow")}));
    recorder.calls.clear();
    web->loadRequest({url("/slow")});
    web->loadRequest({url("/next")});
    ASSERT_TRUE(test::pumpUntil([&] { return recorder.ended(); }));
    slowOut.release();
    settleEveryLoad();  // the older page's reply goes out now: it must add no step
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"should-start 5 " + url("/slow"), "should-start 5 " + url("/next"),
                                                        "start", "finish"}));
}

TEST_F(WebViewTest, HostilePagesRenderWhatTheyCan) {
    std::string nested;
    for (int i = 0; i < 10000; ++i) nested += "<div>";
    nested += "最深处的文字";
    std::string mixed;
    for (int i = 0; i < 3000; ++i) mixed += i % 3 == 0 ? "<table><tr><td>" : (i % 3 == 1 ? "<ul><li>" : "<b><span>");
    mixed += "混合嵌套";
    std::string huge = "<h1>很大的页面</h1>";
    while (huge.size() < 5 * 1024 * 1024) huge += "<p>一段重复的文字，让页面变得非常非常大。</p>";
    std::string broken = "<p>未闭合<b><i><a href='javascript:alert(1)'>坏链接</a><img src=x onerror=alert(1)><<<>>>&&&\xff\xfe";
    // Table parts outside a table, which the engine wraps in tables of its own.
    std::string wideCell = "<body><div style=\"display:table-cell\" colspan=\"30000000\">宽</div></body>";
    std::string rows;
    for (int i = 0; i < 2000; ++i) rows += "<div style=\"display:table-row\">行</div>";
    const std::vector<std::pair<std::string, std::string>> pages = {
        {"/nested", nested}, {"/mixed", mixed},     {"/huge", huge},
        {"/broken", broken}, {"/wide-cell", wideCell}, {"/rows", rows}};
    for (const auto& [path, body] : pages) {
        SCOPED_TRACE(path);
        server.on("GET", path, FixtureReply::text(body).header("Content-Type", "text/html"));
        load(url(path));
        EXPECT_EQ(recorder.calls.back(), "finish");
        ASSERT_TRUE(web->page());
        host->render();
        EXPECT_FALSE(web->page()->drawnText().empty());
        EXPECT_TRUE(std::isfinite(web->scrollView().contentSize().height));
    }
    // The deepest text survives the flattening; the bad link is no link.
    load(url("/nested"));
    web->scrollView().setContentOffset({0, 0});
    host->render();
    EXPECT_TRUE(drawn("最深处的文字"));
    load(url("/broken"));
    host->render();
    const auto* bad = drawn("坏链接");
    ASSERT_TRUE(bad);
    EXPECT_FALSE(web->page()->linkAt({bad->rect.midX(), bad->rect.midY()}));
}

TEST(WebPageMarkupTest, DropsScriptsAndHandlersAndBoundsDepth) {
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "<span>";
    deep += "底";
    std::string out = WebPageMarkup::bounded(
        "<p onclick=\"x()\" style=\"color:red\">文<script>bad()</script><iframe src=\"http://a\"></iframe>"
        "<a href=\" JavaScript:alert(1)\">j</a><a href=\"/ok\">ok</a><img src=\"data:image/png;base64,AA\"></p>" + deep);
    EXPECT_EQ(out.find("onclick"), std::string::npos);
    EXPECT_EQ(out.find("bad()"), std::string::npos);
    EXPECT_EQ(out.find("iframe"), std::string::npos);
    EXPECT_EQ(out.find("avaScript"), std::string::npos);
    EXPECT_EQ(out.find("data:"), std::string::npos);
    EXPECT_NE(out.find("style=\"color:red\""), std::string::npos);
    EXPECT_NE(out.find("href=\"/ok\""), std::string::npos);
    EXPECT_NE(out.find("底"), std::string::npos);
    int depth = 0, deepest = 0;
    for (std::size_t i = 0; i + 1 < out.size(); ++i) {
        if (out[i] != '<' || out[i + 1] == '!') continue;
        if (out[i + 1] == '/') --depth;
        else if (out.compare(i, 4, "<img") && out.compare(i, 3, "<br")) deepest = std::max(deepest, ++depth);
    }
    EXPECT_LE(deepest, WebPageMarkup::kMaxDepth);
}

// Every element's spans are written as the numbers a browser reads from them, whatever the
// element: the layout engine reads them on any element it lays out as a cell.
TEST(WebPageMarkupTest, WritesEverySpanAsABrowserReadsIt) {
    struct Case {
        std::string attribute;
        std::string value;
        long span;
    };
    for (const Case& c : std::vector<Case>{
             {"colspan", "2", 2},
             {"colspan", "30000000", 1000},
             {"colspan", "99999999999999999999999", 1000},
             {"colspan", "1000", 1000},
             {"colspan", "1001", 1000},
             {"colspan", " +3列", 3},
             {"colspan", "0", 1},
             {"colspan", "-5", 1},
             {"colspan", "", 1},
             {"colspan", "宽", 1},
             {"rowspan", "70000", 65534},
             {"rowspan", "65534", 65534},
             {"rowspan", "3", 3},
         }) {
        SCOPED_TRACE(c.attribute + "=" + c.value);
        EXPECT_EQ(WebPageMarkup::tableSpan(c.attribute, c.value), c.span);
    }
    std::string out = WebPageMarkup::bounded(
        "<div style=\"display:table-cell\" COLSPAN=\"30000000\" rowspan=\"-1\">宽</div><td colspan=\"2\">二</td>");
    EXPECT_NE(out.find("colspan=\"1000\" rowspan=\"1\""), std::string::npos) << out;
    EXPECT_EQ(out.find("30000000"), std::string::npos) << out;
}

}  // namespace
}  // namespace qvs

namespace qvs {
namespace {

TEST(WebPageBudgetTest, HostileStyleFinishesOrFailsWithinItsBudget) {
    struct Case {
        std::string name;
        std::string html;
        bool overBudget;
    };
    const std::vector<Case> cases = {
        {"descendant selector of 8 compounds", deepSelectorPage(8), true},
        {"descendant selector of 24 compounds (dropped whole)", deepSelectorPage(24), false},
        {"47,000 class rules", classRulesPage(), true},
        {"an honest page", kPage, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WebPage page(c.html, "http://m.example.com/a", [](const std::string&) {});
        EXPECT_LE(page.styleSteps(), limits::kMaxPageStyleSteps + kLastStep);
        page.layout(320, 568);
        EXPECT_LE(page.styleSteps(), limits::kMaxPageStyleSteps + kLastStep);
        EXPECT_EQ(page.overBudget(), c.overBudget);
        EXPECT_EQ(page.size().height > 0, !c.overBudget);
    }
    WebPage honest(kPage, "http://m.example.com/a", [](const std::string&) {});
    EXPECT_LT(honest.styleSteps(), limits::kMaxPageStyleSteps / 100);
}

TEST_F(WebViewTest, APageOverItsStyleOrLayoutBudgetFailsToLoad) {
    server.on("GET", "/deep", FixtureReply::text(deepSelectorPage(8)).header("Content-Type", "text/html"));
    server.on("GET", "/classes", FixtureReply::text(classRulesPage()).header("Content-Type", "text/html"));
    server.on("GET", "/tables", FixtureReply::text(test::nestedTables(15)).header("Content-Type", "text/html"));
    // Rows in rows, which the engine lays out as tables in the cells it makes around them.
    server.on("GET", "/rows-in-rows",
              FixtureReply::text(test::nestedMarkup("<div style=\"display:table-row\">", "深", "</div>", 20))
                  .header("Content-Type", "text/html"));
    // 100,000 inline tables (900 KB), for which the engine would make three boxes apiece.
    server.on("GET", "/inline-tables",
              FixtureReply::text(test::inlineTables(100000))
                  .header("Content-Type", "text/html"));
    for (const std::string path : {"/deep", "/classes", "/tables", "/rows-in-rows", "/inline-tables"}) {
        load(url(path));
        EXPECT_EQ(recorder.calls, (std::vector<std::string>{"should-start 5 " + url(path), "start",
                                                            "fail -1016 " + url(path)}));
        EXPECT_FALSE(web->isLoading());
    }
}

// Laid out again on the main thread for a narrower width, the page brings out tables nested
// past its budget: the pass stops there and the load fails then, once.
TEST_F(WebViewTest, APageLaidOutAgainPastItsBudgetFailsThen) {
    const std::string narrowing = "<style>.deep{display:none} @media (max-width: 300px){.deep{display:block}}</style>"
                                  "<p>宽的时候只有这一段</p><div class=\"deep\">" + test::nestedTables(15) + "</div>";
    server.on("GET", "/narrowing", FixtureReply::text(narrowing).header("Content-Type", "text/html"));
    load(url("/narrowing"));
    EXPECT_EQ(recorder.calls.back(), "finish");
    host->render();
    EXPECT_TRUE(drawn("宽的时候只有这一段"));

    web->setFrame({0, 0, 240, 568});
    host->settle();
    ASSERT_TRUE(test::pumpUntil([&] { return recorder.calls.back() != "finish"; }));
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"should-start 5 " + url("/narrowing"), "start", "finish",
                                                        "fail -1016 " + url("/narrowing")}));
    EXPECT_TRUE(web->page()->overBudget());
    EXPECT_EQ(web->scrollView().contentSize().height, 0);
    EXPECT_EQ(web->pageView()->frame().height(), 0);

    web->setFrame({0, 0, 320, 568});
    host->settle();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(recorder.calls.size(), 4u);
}

TEST_F(WebViewTest, LaysPagesOutOffTheMainThreadWhichAnswersMeanwhile) {
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame({0, 500, 100, 60});
    int taps = 0;
    button->addTarget(nullptr, [&](Control&) { ++taps; }, ControlEvent::TouchUpInside);
    host->window()->addSubview(button);
    test::BusyWorkers held;
    web->loadRequest({url("/page")});
    // The reply comes and waits for a worker; meanwhile the loop runs tasks and the finger works.
    ASSERT_TRUE(repliesHandedOn());
    bool ran = false;
    RunLoop::main().post([&] { ran = true; });
    ASSERT_TRUE(test::pumpUntil([&] { return ran; }));
    driver->tap({50, 530});
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"should-start 5 " + url("/page"), "start"}));
    EXPECT_TRUE(web->isLoading());
    EXPECT_FALSE(web->page());
    held.release();
    ASSERT_TRUE(test::pumpUntil([&] { return recorder.ended(); }));
    EXPECT_EQ(recorder.calls.back(), "finish");
    host->render();
    EXPECT_TRUE(drawn("变美须知"));
}

TEST_F(WebViewTest, ALoadReplacedOrAViewGoneWhileItsPageLaysOutIsDropped) {
    server.on("GET", "/deep", FixtureReply::text(deepSelectorPage(8)).header("Content-Type", "text/html"));
    {
        test::BusyWorkers held;
        web->loadRequest({url("/deep")});
        ASSERT_TRUE(repliesHandedOn());
        web->loadRequest({url("/next")});
        ASSERT_TRUE(repliesHandedOn());
    }
    ASSERT_TRUE(test::pumpUntil([&] { return recorder.ended(); }));
    WorkQueue::global().waitIdle();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"should-start 5 " + url("/deep"), "start",
                                                        "should-start 5 " + url("/next"), "start", "finish"}));
    host->render();
    EXPECT_TRUE(drawn("第二页"));

    // The view goes while a worker still holds its page: the page comes back to no one.
    auto gone = std::make_shared<WebView>(Rect{0, 0, 320, 568});
    host->window()->addSubview(gone);
    {
        test::BusyWorkers held;
        gone->loadRequest({url("/deep")});
        ASSERT_TRUE(repliesHandedOn());
        gone->removeFromSuperview();
        gone.reset();
    }
    WorkQueue::global().waitIdle();
    RunLoop::main().runUntilIdle();
}

}  // namespace
}  // namespace qvs
