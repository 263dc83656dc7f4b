#pragma once
// One web page in a full-screen web view under the app's own bar. Openers set urlString (and
// naviTitle) before the view loads; the page is requested once, then. Links come from texts
// other users wrote, so only http and https addresses are loaded; anything else shows nothing
// and is noted in the log.

#include <memory>
#include <string>

#include "UI/basicUI/QVSBasicViewController.h"
#include "platform/ui/panels/WebView.h"

class QVSPageLoadingView;

class QVSWebViewController : public QVSBasicViewController, public qvs::WebViewDelegate {
public:
    static constexpr double kLoadingWidth = 178;
    static constexpr double kLoadingHeight = 135;
    static constexpr double kTitleWidth = 250;
    static constexpr double kBackX = 9;
    static constexpr double kBackY = 27;
    static constexpr double kBackSize = 30;

    QVSWebViewController();
    ~QVSWebViewController() override;

    void viewDidLoad() override;

    // A leading single quote (and the last character with it) goes, for addresses written
    // 'http://...' in texts; a lone quote stays.
    void parseURL();

    void webViewDidStartLoad(qvs::WebView& view) override;
    void webViewDidFinishLoad(qvs::WebView& view) override;

    std::string urlString;
    const std::shared_ptr<qvs::WebView>& webView() const { return webView_; }
    const std::shared_ptr<QVSPageLoadingView>& pageLoadingView() const { return pageLoadingView_; }

private:
    void showLoadingBox(bool shown);

    std::shared_ptr<qvs::WebView> webView_;
    std::shared_ptr<QVSPageLoadingView> pageLoadingView_;
};
