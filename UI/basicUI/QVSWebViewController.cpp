/*
 * Shows one address in a web view that lies beneath the app's bar, with a loading box and a
 * failure label over it. viewDidLoad builds the views in stacking order, prepares headers and
 * cookie, and only then requests the page. From there the web view's delegate calls drive the
 * screen: a start shows the box, a finish hides it and sets the title, a failure hides it and may
 * show the label. A tap on the label goes through reloadAfterFailure and begins the same round
 * again.
 */
#include "UI/basicUI/QVSWebViewController.h"

#include <array>
#include <cstdio>
#include <utility>

#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/basicUI/QVSPageLoadingView.h"
#include "basicframework/network/QVSNetworkEngine.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Utf16.h"
#include "platform/graphics/Image.h"
#include "platform/net/HttpOperation.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/web/WebPage.h"

using qvs::Rect;

namespace {

constexpr char kApiHostSetting[] = "apiHost";
constexpr char kFailureFormat[] = "页面加载失败：%s\n轻触重新加载";
constexpr char kFailureColor[] = "#787878";
constexpr double kFailureFontSize = 15;
constexpr double kFailureMargin = 20;

// Why a load failed, in the reader's words, by the error's code.
constexpr std::array<std::pair<long, const char*>, 9> kFailureReasons = {{
    {qvs::kUrlErrorCannotFindHost, "找不到服务器"},
    {qvs::kUrlErrorCannotConnectToHost, "无法连接服务器"},
    {qvs::kUrlErrorTimedOut, "连接超时"},
    {qvs::kUrlErrorNetworkConnectionLost, "网络连接已中断"},
    {qvs::kUrlErrorDataLengthExceedsMaximum, "页面太大"},
    {qvs::kUrlErrorCannotDecodeContentData, "页面内容过于复杂"},
    {qvs::kUrlErrorUnsupportedUrl, "不支持打开这个地址"},
    {qvs::kUrlErrorHttpTooManyRedirects, "页面跳转次数过多"},
    {qvs::kUrlErrorCancelled, "已取消"},
}};
// Stands in for every code missing from the table and for errors of another domain.
constexpr char kOtherReason[] = "网络错误";

}  // namespace

QVSWebViewController::QVSWebViewController() = default;

QVSWebViewController::~QVSWebViewController() {
    // The web view is shared and may outlive this controller, so its plain pointer back is
    // cleared. It is null when the view was never loaded.
    if (webView_) webView_->setDelegate(nullptr);
}

void QVSWebViewController::viewDidLoad() {
    if (!naviTitle) naviTitle = std::string();
    view()->setBackgroundColor(qvs::Color::whiteColor());

    auto back = std::make_shared<qvs::Button>(Rect{0, 0, kBackSize, kBackSize});
    back->setBackgroundImage(qvs::Image::named(kBackPicture), qvs::ControlState::Normal);
    back->setContentHorizontalAlignment(qvs::ContentHorizontalAlignment::Left);
    back->addTarget(this, [this](qvs::Control&) { backOnClick(); }, qvs::ControlEvent::TouchUpInside);
    // Set before the base class's viewDidLoad runs; the button's place in the bar is set only
    // afterwards, through navigationBar.
    backBtn = back;
    QVSBasicViewController::viewDidLoad();
    navigationBar->backBtn()->setFrame({kBackX, kBackY, kBackSize, kBackSize});

    Rect bounds = view()->bounds();
    // The page takes the full bounds, including the part behind the bar; webViewDidStartLoad makes
    // room for the bar with an inset.
    webView_ = std::make_shared<qvs::WebView>(Rect{0, 0, bounds.width(), bounds.height()});
    webView_->setBackgroundColor(qvs::Color::whiteColor());
    webView_->scrollView().setBackgroundColor(qvs::Color::whiteColor());
    webView_->setDelegate(this);
    // Pages go out with the app's User-Agent; the signed-in session only to the API host, the
    // host it came from, as a phone's cookie store keeps it.
    webView_->setRequestDecorator([](qvs::HttpOperation& operation) {
        operation.setHeader("User-Agent", QVSNetworkManager::userAgent());
    });
    // Must come before the first loadRequest, so that the first page already has the cookie.
    // Without a stored session the jar is left as it is.
    if (auto session = qvs::CredentialStore::shared().get(QVSNetworkCookieKey))
        webView_->cookieJar().setCookie(qvs::Settings::shared().string(kApiHostSetting), *session);
    view()->addSubview(webView_);

    const double barHeight = navigationBarHeight();
    failureLabel_ = std::make_shared<qvs::Label>(
        Rect{kFailureMargin, barHeight, bounds.width() - 2 * kFailureMargin, bounds.height() - barHeight});
    // The opaque background hides whatever the web view still shows beneath the message.
    failureLabel_->setBackgroundColor(qvs::Color::whiteColor());
    failureLabel_->setNumberOfLines(0);
    failureLabel_->setTextAlignment(qvs::TextAlignment::Center);
    failureLabel_->setTextColor(*qvs::Color::fromHex(kFailureColor));
    failureLabel_->setFont(qvs::Font::systemFont(kFailureFontSize));
    failureLabel_->setUserInteractionEnabled(true);
    failureLabel_->addGestureRecognizer(
        std::make_shared<qvs::TapGestureRecognizer>([this](qvs::GestureRecognizer&) { reloadAfterFailure(); }));
    failureLabel_->setHidden(true);
    view()->addSubview(failureLabel_);
    // Added after the page and the failure label, so that the bar lies over them.
    addNavigationBar();

    const auto& title = navigationBar->titleView();
    Rect titleFrame = title->frame();
    // Widening keeps the left edge, so the title is centred again below: in a bar 320 wide it then
    // runs from 35 to 285.
    title->setFrame({titleFrame.x(), titleFrame.y(), kTitleWidth, titleFrame.height()});
    title->setLineBreakMode(qvs::LineBreakMode::TruncateTail);
    title->setTextAlignment(qvs::TextAlignment::Center);
    title->setCenter({navigationBar->frame().width() / 2, title->center().y});

    pageLoadingView_ = std::make_shared<QVSPageLoadingView>(Rect{0, 0, kLoadingWidth, kLoadingHeight});
    pageLoadingView_->setCenter({bounds.width() / 2, bounds.height() / 2});
    view()->addSubview(pageLoadingView_);
    showLoadingBox(false);

    // Has to run before the request, since it changes urlString itself; reloadAfterFailure then
    // uses the stripped address too.
    parseURL();
    // An address that is not a web page fails in the web view, and says so in the page.
    webView_->loadRequest(qvs::UrlRequest{urlString});
}

void QVSWebViewController::backOnClick() {
    // Goes back one page while the web view has history; otherwise, or before the web view exists,
    // it leaves the screen.
    if (webView_ && webView_->canGoBack())
        webView_->goBack();
    else
        goback();
}

void QVSWebViewController::reloadAfterFailure() {
    failureLabel_->setHidden(true);
    // A request the web view already holds is repeated, which may be a page followed later.
    // Without one, the opening address is loaded afresh.
    if (webView_->request())
        webView_->reload();
    else
        webView_->loadRequest(qvs::UrlRequest{urlString});
}

std::string QVSWebViewController::failureText(const qvs::WebError& error) {
    const char* reason = kOtherReason;
    // Domain and code must both match, since another domain may use the same numbers. A timeout,
    // for example, reads "页面加载失败：连接超时" with the reload hint on the next line.
    for (const auto& [code, text] : kFailureReasons)
        if (error.domain == qvs::kUrlErrorDomain && error.code == code) reason = text;
    // The longest text made from the table takes 67 bytes in UTF-8, and snprintf would cut a
    // longer one rather than overrun. Check the size when adding reasons.
    char text[256];
    std::snprintf(text, sizeof text, kFailureFormat, reason);
    return text;
}

void QVSWebViewController::parseURL() {
    std::size_t length = qvs::utf16::length(urlString);
    // The length test comes first because front() must not be called on an empty string. Lengths
    // count UTF-16 units, not bytes.
    if (length < 2 || urlString.front() != '\'') return;
    // 'abc' has length 5, so 3 units from position 1 remain: abc. Two quotes alone leave an empty
    // address.
    urlString = qvs::utf16::substring(urlString, 1, length - 2);
}

void QVSWebViewController::showLoadingBox(bool shown) {
    if (shown)
        pageLoadingView_->showLoadingView();
    else
        pageLoadingView_->dismissLoadingView();
}

void QVSWebViewController::webViewDidStartLoad(qvs::WebView& view) {
    failureLabel_->setHidden(true);
    showLoadingBox(true);
    qvs::ScrollView& scroller = view.scrollView();
    double barHeight = navigationBarHeight();
    // Only a changed inset is applied, so later loads do not reset the scroll position here. With
    // a bar 64 high, the inset of 64 and the offset of -64 put the page's top just under the bar.
    if (scroller.contentInset().top != barHeight) {
        scroller.setContentOffset({0, -barHeight});
        scroller.setContentInset({barHeight, 0, 0, 0});
    }
}

void QVSWebViewController::webViewDidFinishLoad(qvs::WebView& view) {
    showLoadingBox(false);
    failureLabel_->setHidden(true);
    // The opener names the first page; a page followed from it names itself.
    const auto& page = view.page();
    // No history means the first page, so going back to it brings the opener's title back. A
    // followed page without a page object gets an empty title.
    std::string title = view.canGoBack() ? (page ? page->title() : std::string()) : naviTitle.value_or("");
    navigationBar->titleView()->setText(title);
}

void QVSWebViewController::webViewDidFailLoad(qvs::WebView&, const qvs::WebError& error) {
    // Comes before the test for a cancelled load, so that a stop closes the loading box as well.
    showLoadingBox(false);
    // A stop is no failure to tell of: the page stays as it was.
    if (error.domain == qvs::kUrlErrorDomain && error.code == qvs::kUrlErrorCancelled) return;
    failureLabel_->setText(failureText(error));
    failureLabel_->setHidden(false);
}
