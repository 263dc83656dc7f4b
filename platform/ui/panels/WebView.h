#pragma once
// A small web view: loads http and https pages through an HTTP client of its own (on the
// client's transfer thread, with the header fields the app adds, redirects asked of the
// delegate, a time-out), lays them out with litehtml and draws them into its scroll view, with
// pictures from the app's image loader, drawn as they arrive. No scripts run. A tap on a link
// asks the delegate and loads the next page in the same view; back and forward walk the
// pages loaded. A page is read and first laid out on a worker of the global queue, the load
// under way until it comes back; a page whose style or layout costs past its budget, or that
// the layout engine gives up on, fails with kUrlErrorCannotDecodeContentData, and so does a
// shown page when it is laid out again (a new width, a picture come in) and goes past it then.
// The delegate hears the phone's calls in the phone's order: should-start before each
// navigation, then did-start on a later turn of the run loop, then did-finish or did-fail. A
// page answered with an HTTP error status is shown like any other, as the phone does; only a
// transport failure, a time-out, a page over its size bound or its budgets or given up on, a
// refused scheme or a stop fails. Cookies live in the view's own jar, each going back only to
// the host that set it. A redirect goes where the transfer reads it from the reply's head, to
// any host but never to a loopback, private or link-local address unless the navigation began
// at one (it fails as a connection refused would). The delegate is not owned.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/net/UrlConnection.h"
#include "platform/ui/view/View.h"
#include "platform/ui/web/WebCookieJar.h"

namespace qvs {

class HttpClient;
class HttpOperation;
class ImageLoad;
class ScrollView;
class WebPage;
class WebPageView;
class WebView;

enum class WebViewNavigationType { LinkClicked = 0, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

struct WebError {
    std::string domain;
    long code = 0;
    std::string description;
    std::string url;
};

inline constexpr char kUrlErrorDomain[] = "NSURLErrorDomain";
inline constexpr long kUrlErrorCancelled = -999;
inline constexpr long kUrlErrorUnknown = -1;
inline constexpr long kUrlErrorTimedOut = -1001;
inline constexpr long kUrlErrorDataLengthExceedsMaximum = -1103;
inline constexpr long kUrlErrorUnsupportedUrl = -1002;
inline constexpr long kUrlErrorCannotFindHost = -1003;
inline constexpr long kUrlErrorCannotConnectToHost = -1004;
inline constexpr long kUrlErrorNetworkConnectionLost = -1005;
inline constexpr long kUrlErrorHttpTooManyRedirects = -1007;
inline constexpr long kUrlErrorCannotDecodeContentData = -1016;

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual bool webViewShouldStartLoad(WebView& view, const UrlRequest& request, WebViewNavigationType type) {
        return true;
    }
    virtual void webViewDidStartLoad(WebView& view) {}
    virtual void webViewDidFinishLoad(WebView& view) {}
    virtual void webViewDidFailLoad(WebView& view, const WebError& error) {}
};

class WebView : public View {
public:
    // Redirects followed for one navigation at most.
    static constexpr int kMaxRedirects = 10;
    // Seconds a page may take to arrive (each redirect starts again), on the run loop's clock.
    static constexpr double kTimeout = 60;

    // Adds the app's header fields (User-Agent) to each page request.
    using RequestDecorator = std::function<void(HttpOperation&)>;

    WebView();
    explicit WebView(const Rect& frame);
    ~WebView() override;

    WebViewDelegate* delegate() const { return delegate_; }
    void setDelegate(WebViewDelegate* delegate) { delegate_ = delegate; }
    void setRequestDecorator(RequestDecorator decorator) { decorator_ = std::move(decorator); }
    // The cookies sent with each request and taken from each reply (redirects too).
    WebCookieJar& cookieJar() { return cookieJar_; }
    // The page's scroller (insets and offsets set by screens).
    ScrollView& scrollView() const { return *scrollView_; }
    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool scales) { scalesPageToFit_ = scales; }

    void loadRequest(const UrlRequest& request);
    // Stops a load under way: the delegate hears the cancelled error, as with the phone's stop.
    void stopLoading();
    // Loads the current request again.
    void reload();
    bool canGoBack() const { return index_ > 0; }
    bool canGoForward() const { return index_ + 1 < history_.size(); }
    void goBack();
    void goForward();

    bool isLoading() const { return loading_; }
    // The request being or last loaded (after its redirects); nullopt before any.
    const std::optional<UrlRequest>& request() const { return request_; }
    // Every request that was started, oldest first.
    const std::vector<UrlRequest>& loadedRequests() const { return loaded_; }
    // The page shown; null before the first page arrives.
    const std::shared_ptr<WebPage>& page() const;
    // The view the page is drawn in (inside the scroll view).
    const std::shared_ptr<WebPageView>& pageView() const { return pageView_; }

    // An absolute http or https address with a host.
    static bool isLoadableUrl(const std::string& url);

    void layoutSubviews() override;

private:
    enum class History { Push, Replace, Move };
    void navigate(const UrlRequest& request, WebViewNavigationType type, History history, std::size_t target = 0);
    // `origin`: where the navigation began, for a redirect; empty for its first request.
    void fetch(const UrlRequest& request, unsigned long generation, int redirects, const std::string& origin);
    void arrived(const std::string& url, std::shared_ptr<HttpOperation> done, unsigned long generation);
    void fail(const WebError& error);
    void failLater(const WebError& error, unsigned long generation);
    // Ends the load under way (its transfer cancelled) and tells the delegate.
    void failNow(const WebError& error);
    void takeCookies(const HttpOperation& done);
    void tapped(Point point);
    void requestImage(const std::string& url);
    void laidOut(const std::shared_ptr<WebPage>& page, unsigned long generation, double width);
    // The error a page dropped by the engine or its budget fails with.
    std::optional<WebError> pageFailure(const WebPage& page) const;
    void abandonLayout();
    void relayout();
    void fitPage(Size size);

    WebViewDelegate* delegate_ = nullptr;
    RequestDecorator decorator_;
    WebCookieJar cookieJar_;
    std::shared_ptr<ScrollView> scrollView_;
    std::shared_ptr<WebPageView> pageView_;
    std::unique_ptr<HttpClient> client_;
    std::shared_ptr<HttpOperation> operation_;
    std::shared_ptr<WebPage> laying_;  // the page a worker is reading, shared with it until it comes back
    std::map<std::string, ImagePtr> images_;
    std::vector<std::shared_ptr<ImageLoad>> imageLoads_;
    bool scalesPageToFit_ = false;
    bool loading_ = false;
    double laidOutWidth_ = -1;
    std::optional<UrlRequest> request_;
    std::vector<UrlRequest> loaded_;
    std::vector<UrlRequest> history_;
    std::size_t index_ = 0;
    unsigned long generation_ = 0;  // a newer load or a stop drops the older one's steps
};

}  // namespace qvs
