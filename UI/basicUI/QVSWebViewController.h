#pragma once
// One web page in a full-screen web view under the app's own bar. Openers set urlString (and
// naviTitle) before the view loads; the page is requested once, then. Links come from texts
// other users wrote, so only http and https addresses are loaded. A failed load closes the
// loading box and says in the page why, and a tap there loads it again. The session cookie goes
// only to the API host, which set it; cookies the pages set stay with this screen. Back walks
// the pages followed before it leaves the screen; the title is the opener's on the first page
// and each later page's own.

#include <memory>
#include <string>

#include "UI/basicUI/QVSBasicViewController.h"
#include "platform/ui/panels/WebView.h"

class QVSPageLoadingView;
namespace qvs {
class Label;
}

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
    void webViewDidFailLoad(qvs::WebView& view, const qvs::WebError& error) override;

    // The text shown in the page for a failed load.
    static std::string failureText(const qvs::WebError& error);

    std::string urlString;
    const std::shared_ptr<qvs::WebView>& webView() const { return webView_; }
    const std::shared_ptr<QVSPageLoadingView>& pageLoadingView() const { return pageLoadingView_; }
    // Over the page while the last load failed; a tap loads again.
    const std::shared_ptr<qvs::Label>& failureLabel() const { return failureLabel_; }

private:
    void showLoadingBox(bool shown);
    void backOnClick();
    void reloadAfterFailure();

    std::shared_ptr<qvs::WebView> webView_;
    std::shared_ptr<QVSPageLoadingView> pageLoadingView_;
    std::shared_ptr<qvs::Label> failureLabel_;
};
