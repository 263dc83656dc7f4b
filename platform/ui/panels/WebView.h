#pragma once
// The web view stand-in: it cannot render pages, so it shows the address it was asked for and
// records every request it loaded. Loading follows the phone's order: the delegate may refuse
// the request (should-start), then did-start on the next turn of the run loop and did-finish
// (or did-fail) on the one after. Only http and https addresses load; others fail with the
// unsupported-URL error and are not recorded. The delegate is not owned.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/UrlConnection.h"
#include "platform/ui/view/View.h"

namespace qvs {

class Label;
class ScrollView;
class WebView;

enum class WebViewNavigationType { LinkClicked = 0, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

struct WebError {
    std::string domain;
    long code = 0;
    std::string description;
    std::string url;
};

inline constexpr char kUrlErrorDomain[] = "NSURLErrorDomain";
inline constexpr long kUrlErrorUnsupportedUrl = -1002;
inline constexpr long kUrlErrorCancelled = -999;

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
    WebView();
    explicit WebView(const Rect& frame);
    ~WebView() override;

    WebViewDelegate* delegate() const { return delegate_; }
    void setDelegate(WebViewDelegate* delegate) { delegate_ = delegate; }
    // The page's scroller (insets and offsets set by screens).
    ScrollView& scrollView() const { return *scrollView_; }
    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool scales) { scalesPageToFit_ = scales; }

    void loadRequest(const UrlRequest& request);
    // Stops a load under way: the delegate hears the cancelled error, as with the phone's stop.
    void stopLoading();
    // Loads the current request again.
    void reload();
    bool canGoBack() const { return history_.size() > 1; }
    void goBack();

    bool isLoading() const { return loading_; }
    // The request being or last loaded; nullopt before any.
    const std::optional<UrlRequest>& request() const { return request_; }
    // Every request that was loaded (started), oldest first.
    const std::vector<UrlRequest>& loadedRequests() const { return loaded_; }
    // The address shown in place of the page.
    std::string shownAddress() const;

    // The loads started from now on fail with `error` (nullopt: they finish).
    void setSimulatedFailure(std::optional<WebError> error) { simulatedFailure_ = std::move(error); }

    static bool isLoadableUrl(const std::string& url);

    void layoutSubviews() override;

private:
    void start(const UrlRequest& request, WebViewNavigationType type, bool remember);
    void fail(const WebError& error);

    WebViewDelegate* delegate_ = nullptr;
    std::shared_ptr<ScrollView> scrollView_;
    std::shared_ptr<Label> addressLabel_;
    bool scalesPageToFit_ = false;
    bool loading_ = false;
    std::optional<UrlRequest> request_;
    std::vector<UrlRequest> loaded_;
    std::vector<UrlRequest> history_;
    std::optional<WebError> simulatedFailure_;
    unsigned long generation_ = 0;  // a newer load or a stop drops the older one's steps
};

}  // namespace qvs
