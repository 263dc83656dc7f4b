#pragma once
// Password reset, step 2 ("重置密码"): the new password twice, sent with the number and the code
// of step 1. Success returns to the login screen found in the stack; without one the screen
// says the password is changed and returns to the root. While the reset is out, further taps
// send nothing.

#include <memory>
#include <string>

#include "UI/basicUI/QVSBasicViewController.h"
#include "platform/ui/controls/TextField.h"

namespace qvs {
class Button;
}
class QVSUserBiz;

class QVSResetPWViewController : public QVSBasicViewController, public qvs::TextFieldDelegate {
public:
    static constexpr long kPasswordLimit = 6;
    static constexpr char kLoginScreenClass[] = "QVSLoginViewController";
    static constexpr char kResetDone[] = "密码已重置，请登录";

    QVSResetPWViewController();
    ~QVSResetPWViewController() override;

    // Set by step 1 before the push.
    std::string loginCode;
    std::string checkCode;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void nextButtonOnClick();
    void toLoginViewAction();
    void goBack();
    void showWarningAlertView(const std::string& text);

    bool textFieldShouldChangeCharactersInRange(qvs::TextField& field, qvs::TextRange range,
                                                std::string_view replacement) override;
    // The return key: the next empty field, or the keyboard closes.
    bool textFieldShouldReturn(qvs::TextField& field) override;

    const std::shared_ptr<qvs::TextField>& passwordTextField() const { return passwordTextField_; }
    const std::shared_ptr<qvs::TextField>& verifyTextField() const { return verifyTextField_; }
    const std::shared_ptr<qvs::Button>& nextButton() const { return nextButton_; }
    bool isRequesting() const { return isRequesting_; }

private:
    std::shared_ptr<qvs::TextField> passwordTextField_;
    std::shared_ptr<qvs::TextField> verifyTextField_;
    std::shared_ptr<qvs::Button> nextButton_;
    QVSUserBiz* userBiz_ = nullptr;
    bool isRequesting_ = false;
};
