#include "platform/ui/panels/WebView.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpOperation.h"
#include "platform/net/ImageManager.h"
#include "platform/net/LinkAddress.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/web/WebPage.h"
#include "platform/ui/web/WebPageView.h"

namespace qvs {
namespace {

// The phone's error for a failed transfer (libcurl's code in `error`).
WebError transportError(const HttpError& error, const std::string& url) {
    long code = kUrlErrorUnknown;
    switch (error.code) {
    case 6: code = kUrlErrorCannotFindHost; break;                   // could not resolve host
    case 7: code = kUrlErrorCannotConnectToHost; break;              // could not connect
    case 28: code = kUrlErrorTimedOut; break;                        // timed out
    case 18: case 52: case 55: case 56: code = kUrlErrorNetworkConnectionLost; break;
    default: break;
    }
    return {kUrlErrorDomain, code, error.description, url};
}

std::string withoutFragment(const std::string& url) { return url.substr(0, url.find('#')); }

const char kTimeoutAction[] = "pageTimeout";

}  // namespace

WebView::WebView() : WebView(Rect{}) {}

WebView::WebView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::whiteColor());
    scrollView_ = std::make_shared<ScrollView>(bounds());
    scrollView_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    addSubview(scrollView_);
    pageView_ = std::make_shared<WebPageView>(Rect{0, 0, frame.width(), 0});
    pageView_->addGestureRecognizer(std::make_shared<TapGestureRecognizer>(
        [this](GestureRecognizer& tap) { tapped(tap.locationInView(pageView_.get())); }, this));
    scrollView_->addSubview(pageView_);
}

WebView::~WebView() {
    RunLoop::main().cancelPrevious(this);
    abandonLayout();
    for (const auto& load : imageLoads_) load->cancel();
    if (operation_) operation_->cancel();
}

const std::shared_ptr<WebPage>& WebView::page() const { return pageView_->page(); }

bool WebView::isLoadableUrl(const std::string& url) {
    const auto scheme = LinkAddress::scheme(url);
    if (scheme != "http" && scheme != "https") return false;
    // Written plainly, as the transfer takes it: the scheme first, then "//" and the host.
    std::size_t colon = url.find("://");
    if (colon != scheme->size() || colon + 3 >= url.size()) return false;
    char first = url[colon + 3];
    return first != '/' && first != '?' && first != '#';  // a host must follow
}

void WebView::loadRequest(const UrlRequest& request) { navigate(request, WebViewNavigationType::Other, History::Push); }

void WebView::reload() {
    if (request_) navigate(*request_, WebViewNavigationType::Reload, History::Replace);
}

void WebView::goBack() {
    if (canGoBack()) navigate(history_[index_ - 1], WebViewNavigationType::BackForward, History::Move, index_ - 1);
}

void WebView::goForward() {
    if (canGoForward()) navigate(history_[index_ + 1], WebViewNavigationType::BackForward, History::Move, index_ + 1);
}

void WebView::stopLoading() {
    if (!loading_) return;
    ++generation_;
    loading_ = false;
    RunLoop::main().cancelPrevious(this, kTimeoutAction);
    abandonLayout();
    if (operation_) operation_->cancel();
    operation_.reset();
    fail({kUrlErrorDomain, kUrlErrorCancelled, "cancelled", request_ ? request_->url : std::string()});
}

void WebView::navigate(const UrlRequest& request, WebViewNavigationType type, History history, std::size_t target) {
    auto self = sharedAs<WebView>();  // the delegate may let go of the view
    if (delegate_ && !delegate_->webViewShouldStartLoad(*this, request, type)) return;
    ++generation_;
    RunLoop::main().cancelPrevious(this, kTimeoutAction);
    abandonLayout();
    if (operation_) operation_->cancel();
    operation_.reset();
    if (!isLoadableUrl(request.url)) {
        loading_ = false;
        failLater({kUrlErrorDomain, kUrlErrorUnsupportedUrl, "unsupported URL", request.url}, generation_);
        return;
    }
    request_ = request;
    loaded_.push_back(request);
    switch (history) {
    case History::Push:
        if (!history_.empty()) history_.resize(index_ + 1);  // a new page drops the pages ahead
        history_.push_back(request);
        index_ = history_.size() - 1;
        break;
    case History::Replace:
        if (history_.empty()) history_.push_back(request);
        else history_[index_] = request;
        break;
    case History::Move: index_ = target; break;
    }
    loading_ = true;
    unsigned long generation = generation_;
    std::weak_ptr<WebView> weak = self;
    RunLoop::main().post([weak, generation] {
        auto view = weak.lock();
        if (view && view->generation_ == generation && view->delegate_) view->delegate_->webViewDidStartLoad(*view);
    });
    fetch(request, generation, 0, {});
}

void WebView::fetch(const UrlRequest& request, unsigned long generation, int redirects, const std::string& origin) {
    if (!client_) client_ = std::make_unique<HttpClient>();  // its transfer thread only once a page loads
    auto operation = client_->operationWithURL(request.url, nullptr, request.method.empty() ? "GET" : request.method);
    operation->addHeaders(request.headers);
    if (decorator_) decorator_(*operation);
    // The view's cookies for this host only, after any the app added.
    if (std::string cookies = cookieJar_.cookieHeader(request.url); !cookies.empty()) {
        std::string given = operation->requestHeaders().value("Cookie");
        operation->setHeader("Cookie", given.empty() ? cookies : given + "; " + cookies);
    }
    operation->setHeader("Accept", "text/html,application/xhtml+xml,*/*;q=0.8");
    const double timeout = request.timeout > 0 ? request.timeout : kTimeout;
    operation->setTimeout(timeout);
    operation->setFollowsRedirects(false);
    // A page may send the view anywhere out there, but not to the phone itself or its network
    // unless the navigation began at such an address.
    if (!origin.empty()) operation->setRedirectedFrom(origin);
    std::weak_ptr<WebView> weak = sharedAs<WebView>();
    auto show = [weak, generation](HttpOperation& done) {
        auto view = weak.lock();
        if (!view || view->generation_ != generation) return;
        RunLoop::main().cancelPrevious(view.get(), kTimeoutAction);
        view->takeCookies(done);
        if (done.bodyOverLimit())
            return view->failNow({kUrlErrorDomain, kUrlErrorDataLengthExceedsMaximum, "page too large", done.url()});
        view->arrived(done.url(), view->operation_, generation);
    };
    operation->setCompletionHandler(show);
    operation->setErrorHandler([weak, generation, show](HttpOperation& done, const HttpError& error) {
        auto view = weak.lock();
        if (!view || view->generation_ != generation) return;
        // The server's own error page is a page.
        if (error.isStatus()) return show(done);
        view->failNow(transportError(error, done.url()));
    });
    const std::string chainOrigin = origin.empty() ? request.url : origin;
    operation->setOtherStatusHandler([weak, generation, redirects, show, request, chainOrigin](HttpOperation& done) {
        auto view = weak.lock();
        if (!view || view->generation_ != generation) return;
        // Where the transfer would have gone, as it reads the head: no second reading of it.
        const HttpResponse* response = done.response();
        if (!isRedirectStatus(done.statusCode()) || !response || response->redirectURL.empty()) return show(done);
        view->takeCookies(done);
        if (redirects >= kMaxRedirects)
            return view->failNow({kUrlErrorDomain, kUrlErrorHttpTooManyRedirects, "too many redirects", done.url()});
        UrlRequest next = request;
        next.url = response->redirectURL;
        if (done.statusCode() == 303) next.method = "GET";
        if (view->delegate_ &&
            !view->delegate_->webViewShouldStartLoad(*view, next, WebViewNavigationType::Other))
            return view->failNow({kUrlErrorDomain, kUrlErrorCancelled, "redirect refused", next.url});
        if (!isLoadableUrl(next.url))
            return view->failNow({kUrlErrorDomain, kUrlErrorUnsupportedUrl, "unsupported URL", next.url});
        view->request_ = next;
        if (!view->history_.empty()) view->history_[view->index_] = next;
        view->fetch(next, generation, redirects + 1, chainOrigin);
    });
    operation_ = operation;
    RunLoop::main().cancelPrevious(this, kTimeoutAction);
    RunLoop::main().postDelayed(
        timeout,
        [weak, generation, url = request.url] {
            auto view = weak.lock();
            if (view && view->generation_ == generation && view->loading_)
                view->failNow({kUrlErrorDomain, kUrlErrorTimedOut, "timed out", url});
        },
        this, kTimeoutAction);
    client_->enqueue(operation);
}

void WebView::takeCookies(const HttpOperation& done) {
    if (const HttpResponse* response = done.response())
        for (const std::string& cookie : response->headers.values("Set-Cookie")) cookieJar_.setCookie(done.url(), cookie);
}

// A page's style may cost the layout engine a great deal (within the page's budget): the page is
// read and laid out on a worker, which owns it until it posts it back, while the main thread
// goes on answering the finger. The body is decoded there too (a finished transfer is left
// alone by its client). The pictures the page asks for meanwhile are asked from here.
void WebView::arrived(const std::string& url, std::shared_ptr<HttpOperation> done, unsigned long generation) {
    operation_.reset();
    for (const auto& load : imageLoads_) load->cancel();
    imageLoads_.clear();
    images_.clear();
    std::weak_ptr<WebView> weak = sharedAs<WebView>();
    auto page = std::make_shared<WebPage>(url, [weak, generation](const std::string& image) {
        RunLoop::main().post([weak, generation, image] {
            auto view = weak.lock();
            if (view && view->generation_ == generation) view->requestImage(image);
        });
    });
    abandonLayout();
    laying_ = page;
    Size viewport = bounds().size;
    WorkQueue::global().async([weak, generation, page, done = std::move(done), viewport] {
        page->load(done->responseString());
        page->layout(viewport.width, viewport.height);
        RunLoop::main().post([weak, generation, page, viewport] {
            if (auto view = weak.lock()) view->laidOut(page, generation, viewport.width);
        });
    });
}

void WebView::laidOut(const std::shared_ptr<WebPage>& page, unsigned long generation, double width) {
    if (generation_ != generation || laying_ != page) return;
    laying_.reset();
    loading_ = false;
    if (auto error = pageFailure(*page)) return fail(*error);
    pageView_->setPage(page);
    laidOutWidth_ = width;
    fitPage(page->size());
    // Pictures that came while the page was being laid out, and a width changed meanwhile.
    for (const auto& [address, image] : images_) page->setImage(address, image);
    if (!images_.empty()) laidOutWidth_ = -1;
    relayout();
    scrollView_->setContentOffset({0, -scrollView_->contentInset().top});
    if (generation_ == generation && delegate_) delegate_->webViewDidFinishLoad(*this);
}

void WebView::abandonLayout() {
    if (laying_) laying_->abandon();
    laying_.reset();
}

void WebView::requestImage(const std::string& url) {
    if (!isLoadableUrl(url)) return;
    std::weak_ptr<WebView> weak = sharedAs<WebView>();
    auto load = ImageManager::shared().loadImage(
        url, 0, [weak](ImagePtr image, const std::optional<HttpError>&, ImageCacheType, const std::string& address) {
            auto view = weak.lock();
            if (!view || !image) return;
            view->images_[address] = image;
            if (view->laying_) return;  // the page being laid out takes it when it comes back
            if (const auto& page = view->page()) {
                page->setImage(address, image);
                view->laidOutWidth_ = -1;
                view->setNeedsLayout();
            }
        });
    if (load) imageLoads_.push_back(load);
}

void WebView::failNow(const WebError& error) {
    loading_ = false;
    abandonLayout();
    RunLoop::main().cancelPrevious(this, kTimeoutAction);
    if (operation_) operation_->cancel();
    operation_.reset();
    fail(error);
}

void WebView::fail(const WebError& error) {
    auto self = sharedAs<WebView>();
    if (delegate_) delegate_->webViewDidFailLoad(*this, error);
}

void WebView::failLater(const WebError& error, unsigned long generation) {
    std::weak_ptr<WebView> weak = sharedAs<WebView>();
    RunLoop::main().post([weak, generation, error] {
        auto view = weak.lock();
        if (view && view->generation_ == generation) view->fail(error);
    });
}

void WebView::tapped(Point point) {
    const auto& page = this->page();
    if (!page) return;
    auto link = page->linkAt(point);
    if (!link) return;
    // An anchor on the same page moves nothing here: there is no scrolling to fragments.
    if (request_ && withoutFragment(*link) == withoutFragment(request_->url) && link->find('#') != std::string::npos)
        return;
    navigate(UrlRequest{*link}, WebViewNavigationType::LinkClicked, History::Push);
}

std::optional<WebError> WebView::pageFailure(const WebPage& page) const {
    const char* why = page.overBudget() ? "page too costly to lay out"
                      : page.engineFailed() ? "page could not be laid out"
                                            : nullptr;
    if (!why) return std::nullopt;
    return WebError{kUrlErrorDomain, kUrlErrorCannotDecodeContentData, why, request_ ? request_->url : std::string()};
}

// Laid out again here, on the main thread, for a new width or a picture come in: the page's own
// budget bounds the pass as it bounds the worker's. A page that goes past it now (a narrower
// width may bring out more of it) is dropped and fails, told on a later turn of the run loop,
// outside the layout pass.
void WebView::relayout() {
    Rect b = bounds();
    const auto& page = this->page();
    if (!page) {
        pageView_->setFrame({0, 0, b.width(), 0});
        scrollView_->setContentSize({b.width(), 0});
        return;
    }
    if (laidOutWidth_ == b.width()) return;
    laidOutWidth_ = b.width();
    const bool whole = !pageFailure(*page);
    fitPage(page->layout(b.width(), b.height()));
    if (auto error = pageFailure(*page); error && whole) failLater(*error, generation_);
}

void WebView::fitPage(Size size) {
    pageView_->setFrame({0, 0, size.width, size.height});
    pageView_->setNeedsDisplay();
    scrollView_->setContentSize(size);
}

void WebView::layoutSubviews() { relayout(); }

}  // namespace qvs
