#include "platform/ui/panels/WebView.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/ScrollView.h"

namespace qvs {

WebView::WebView() : WebView(Rect{}) {}

WebView::WebView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::whiteColor());
    scrollView_ = std::make_shared<ScrollView>(bounds());
    scrollView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(scrollView_);
    addressLabel_ = std::make_shared<Label>();
    addressLabel_->setNumberOfLines(0);
    addressLabel_->setLineBreakMode(LineBreakMode::CharWrap);
    addressLabel_->setFont(Font::systemFont(12));
    addressLabel_->setTextColor(Color::grayColor());
    addressLabel_->setTextAlignment(TextAlignment::Center);
    scrollView_->addSubview(addressLabel_);
}

WebView::~WebView() = default;

bool WebView::isLoadableUrl(const std::string& url) {
    std::size_t colon = url.find("://");
    if (colon == std::string::npos || colon + 3 >= url.size()) return false;
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme != "http" && scheme != "https") return false;
    char first = url[colon + 3];
    return first != '/' && first != '?' && first != '#';  // a host must follow
}

std::string WebView::shownAddress() const { return addressLabel_->text(); }

void WebView::loadRequest(const UrlRequest& request) { start(request, WebViewNavigationType::Other, true); }

void WebView::reload() {
    if (request_) start(*request_, WebViewNavigationType::Reload, false);
}

void WebView::goBack() {
    if (!canGoBack()) return;
    history_.pop_back();
    start(history_.back(), WebViewNavigationType::BackForward, false);
}

void WebView::stopLoading() {
    if (!loading_) return;
    ++generation_;
    loading_ = false;
    fail({kUrlErrorDomain, kUrlErrorCancelled, "cancelled", request_ ? request_->url : std::string()});
}

void WebView::start(const UrlRequest& request, WebViewNavigationType type, bool remember) {
    auto self = sharedAs<WebView>();
    if (delegate_ && !delegate_->webViewShouldStartLoad(*this, request, type)) return;
    ++generation_;
    unsigned long generation = generation_;
    std::weak_ptr<WebView> weak = self;
    if (!isLoadableUrl(request.url)) {
        loading_ = false;
        WebError error{kUrlErrorDomain, kUrlErrorUnsupportedUrl, "unsupported URL", request.url};
        RunLoop::main().post([weak, generation, error] {
            auto view = weak.lock();
            if (view && view->generation_ == generation) view->fail(error);
        });
        return;
    }
    request_ = request;
    loaded_.push_back(request);
    if (remember) history_.push_back(request);
    loading_ = true;
    addressLabel_->setText(request.url);
    setNeedsLayout();
    std::optional<WebError> failure = simulatedFailure_;
    if (failure) failure->url = request.url;
    RunLoop::main().post([weak, generation, failure] {
        auto view = weak.lock();
        if (!view || view->generation_ != generation) return;
        if (view->delegate_) view->delegate_->webViewDidStartLoad(*view);
        RunLoop::main().post([weak, generation, failure] {
            auto view = weak.lock();
            if (!view || view->generation_ != generation) return;
            view->loading_ = false;
            if (failure) view->fail(*failure);
            else if (view->delegate_) view->delegate_->webViewDidFinishLoad(*view);
        });
    });
}

void WebView::fail(const WebError& error) {
    auto self = sharedAs<WebView>();
    if (delegate_) delegate_->webViewDidFailLoad(*this, error);
}

void WebView::layoutSubviews() {
    Rect b = bounds();
    double width = std::max(0.0, b.size.width - 32);
    double h = addressLabel_->sizeThatFits({width, 0}).height;
    addressLabel_->setFrame({16, 20, width, h});
    scrollView_->setContentSize({b.size.width, std::max(b.size.height, h + 40)});
}

}  // namespace qvs
