/*
 * Sets the title and the page address before the web screen's own viewDidLoad runs, so that the
 * base set-up finds both in place.
 */
#include "UI/basicUI/QVSAgreementViewController.h"

#include "platform/foundation/Settings.h"

namespace {
constexpr char kAgreementHostSetting[] = "apiHost";
}  // namespace

std::string QVSAgreementViewController::agreementAddress() {
    // kPath brings its own leading slash.
    return qvs::Settings::shared().string(kAgreementHostSetting) + kPath;
}

void QVSAgreementViewController::viewDidLoad() {
    naviTitle = kTitle;
    urlString = agreementAddress();
    QVSWebViewController::viewDidLoad();
}
