#pragma once
// The web page screen fixed to the user agreement and privacy policy on the API host.

#include "UI/basicUI/QVSWebViewController.h"

class QVSAgreementViewController : public QVSWebViewController {
public:
    static constexpr char kTitle[] = "用户协议与隐私政策";
    static constexpr char kPath[] = "/m/agreement";

    void viewDidLoad() override;
    // The API host setting (scheme included) followed by the page's path.
    static std::string agreementAddress();
};
