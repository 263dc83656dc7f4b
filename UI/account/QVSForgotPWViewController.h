#pragma once
// Password reset, step 1 ("重置密码"): the mobile number and an SMS code, which the server checks
// before step 2 takes the new password. While the check is out, further taps send nothing.

#include <memory>

#include "UI/basicUI/QVSBasicViewController.h"
#include "platform/ui/controls/TextField.h"

namespace qvs {
class Button;
}
class QVSUserBiz;

class QVSForgotPWViewController : public QVSBasicViewController, public qvs::TextFieldDelegate {
public:
    static constexpr long kMobileLimit = 20;
    static constexpr long kCodeLimit = 6;

    QVSForgotPWViewController();
    ~QVSForgotPWViewController() override;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void verifyButtonOnClick();
    void nextButtonOnClick();
    void resetVerifyButton();
    void goBack();
    void showWarningAlertView(const std::string& text);

    bool textFieldShouldChangeCharactersInRange(qvs::TextField& field, qvs::TextRange range,
                                                std::string_view replacement) override;
    // The return key: the next empty field, or the keyboard closes.
    bool textFieldShouldReturn(qvs::TextField& field) override;

    const std::shared_ptr<qvs::TextField>& mobileTextField() const { return mobileTextField_; }
    const std::shared_ptr<qvs::TextField>& verifyTextField() const { return verifyTextField_; }
    const std::shared_ptr<qvs::Button>& verifyButton() const { return verifyButton_; }
    const std::shared_ptr<qvs::Button>& nextButton() const { return nextButton_; }
    bool isRequesting() const { return isRequesting_; }

private:
    std::shared_ptr<qvs::TextField> mobileTextField_;
    std::shared_ptr<qvs::TextField> verifyTextField_;
    std::shared_ptr<qvs::Button> verifyButton_;
    std::shared_ptr<qvs::Button> nextButton_;
    QVSUserBiz* userBiz_ = nullptr;
    bool isRequesting_ = false;
};
