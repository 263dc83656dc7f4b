#include "UI/basicUI/QVSWebViewController.h"

#include <iostream>

#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/basicUI/QVSPageLoadingView.h"
#include "basicframework/network/QVSNetworkEngine.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "platform/foundation/Utf16.h"
#include "platform/graphics/Image.h"
#include "platform/net/HttpOperation.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/view/Layer.h"

using qvs::Rect;

QVSWebViewController::QVSWebViewController() = default;

QVSWebViewController::~QVSWebViewController() {
    if (webView_) webView_->setDelegate(nullptr);
}

void QVSWebViewController::viewDidLoad() {
    if (!naviTitle) naviTitle = std::string();
    view()->setBackgroundColor(qvs::Color::whiteColor());

    auto back = std::make_shared<qvs::Button>(Rect{0, 0, kBackSize, kBackSize});
    back->setBackgroundImage(qvs::Image::named(kBackPicture), qvs::ControlState::Normal);
    back->setContentHorizontalAlignment(qvs::ContentHorizontalAlignment::Left);
    back->addTarget(this, [this](qvs::Control&) { goback(); }, qvs::ControlEvent::TouchUpInside);
    backBtn = back;
    QVSBasicViewController::viewDidLoad();
    navigationBar->backBtn()->setFrame({kBackX, kBackY, kBackSize, kBackSize});

    Rect bounds = view()->bounds();
    webView_ = std::make_shared<qvs::WebView>(Rect{0, 0, bounds.width(), bounds.height()});
    webView_->setBackgroundColor(qvs::Color::whiteColor());
    webView_->scrollView().setBackgroundColor(qvs::Color::whiteColor());
    webView_->setDelegate(this);
    // Pages go out as the app's own requests do: its User-Agent and the signed-in session.
    webView_->setRequestDecorator([](qvs::HttpOperation& operation) {
        operation.setHeader("User-Agent", QVSNetworkManager::userAgent());
        QVSNetworkEngine::setServerCookie(operation);
    });
    view()->addSubview(webView_);
    addNavigationBar();

    const auto& title = navigationBar->titleView();
    Rect titleFrame = title->frame();
    title->setFrame({titleFrame.x(), titleFrame.y(), kTitleWidth, titleFrame.height()});
    title->setLineBreakMode(qvs::LineBreakMode::TruncateTail);
    title->setTextAlignment(qvs::TextAlignment::Center);
    title->setCenter({navigationBar->frame().width() / 2, title->center().y});

    pageLoadingView_ = std::make_shared<QVSPageLoadingView>(Rect{0, 0, kLoadingWidth, kLoadingHeight});
    pageLoadingView_->setCenter({bounds.width() / 2, bounds.height() / 2});
    view()->addSubview(pageLoadingView_);
    showLoadingBox(false);

    parseURL();
    if (!qvs::WebView::isLoadableUrl(urlString)) {
        std::clog << "web page not opened, not an http or https address: " << urlString << '\n';
        return;
    }
    webView_->loadRequest(qvs::UrlRequest{urlString});
}

void QVSWebViewController::parseURL() {
    std::size_t length = qvs::utf16::length(urlString);
    if (length < 2 || urlString.front() != '\'') return;
    urlString = qvs::utf16::substring(urlString, 1, length - 2);
}

void QVSWebViewController::showLoadingBox(bool shown) {
    if (shown)
        pageLoadingView_->showLoadingView();
    else
        pageLoadingView_->dismissLoadingView();
}

void QVSWebViewController::webViewDidStartLoad(qvs::WebView& view) {
    showLoadingBox(true);
    qvs::ScrollView& scroller = view.scrollView();
    double barHeight = navigationBarHeight();
    if (scroller.contentInset().top != barHeight) {
        scroller.setContentOffset({0, -barHeight});
        scroller.setContentInset({barHeight, 0, 0, 0});
    }
}

void QVSWebViewController::webViewDidFinishLoad(qvs::WebView&) { showLoadingBox(false); }
