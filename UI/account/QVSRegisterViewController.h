#pragma once
// Registration ("注册"): the user asks for an SMS code, types it with a password and taps "完成";
// the screen registers the number, logs in with it and hands the new user to profile
// completion, which stores the user. A registration whose login then fails says so and goes
// back to the login screen: the account exists. While a registration is out, further taps send
// nothing.

#include <memory>

#include "UI/basicUI/QVSBasicViewController.h"
#include "platform/ui/controls/TextField.h"

namespace qvs {
class Button;
}
class QVSUserBiz;

class QVSRegisterViewController : public QVSBasicViewController, public qvs::TextFieldDelegate {
public:
    static constexpr long kMobileLimit = 20;
    static constexpr long kCodeLimit = 6;
    static constexpr long kPasswordLimit = 16;
    static constexpr int kCountDownSeconds = 60;
    static constexpr char kRegisteredLoginFailed[] = "注册成功，请登录";

    QVSRegisterViewController();
    ~QVSRegisterViewController() override;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void verifyButtonOnClick();
    void finishRegister();
    void resetVerifyButton();
    void argementButtonOnClick();
    void goback();
    void showWarningAlertView(const std::string& text);

    bool textFieldShouldChangeCharactersInRange(qvs::TextField& field, qvs::TextRange range,
                                                std::string_view replacement) override;
    // The return key: the next empty field, or the keyboard closes.
    bool textFieldShouldReturn(qvs::TextField& field) override;

    const std::shared_ptr<qvs::TextField>& mobileTextField() const { return mobileTextField_; }
    const std::shared_ptr<qvs::TextField>& verifyTextField() const { return verifyTextField_; }
    const std::shared_ptr<qvs::TextField>& passwordTextField() const { return passwordTextField_; }
    const std::shared_ptr<qvs::Button>& verifyButton() const { return verifyButton_; }
    const std::shared_ptr<qvs::Button>& finishButton() const { return finishButton_; }
    const std::shared_ptr<qvs::Button>& agreementButton() const { return agreementButton_; }
    const std::shared_ptr<qvs::Button>& loginButton() const { return loginButton_; }
    bool isRequesting() const { return isRequesting_; }

private:
    void buildLinks(double top, double width);
    void loginAfterRegister(const std::string& mobile, const std::string& digest);

    std::shared_ptr<qvs::TextField> mobileTextField_;
    std::shared_ptr<qvs::TextField> verifyTextField_;
    std::shared_ptr<qvs::TextField> passwordTextField_;
    std::shared_ptr<qvs::Button> verifyButton_;
    std::shared_ptr<qvs::Button> finishButton_;
    std::shared_ptr<qvs::Button> agreementButton_;
    std::shared_ptr<qvs::Button> loginButton_;
    QVSUserBiz* userBiz_ = nullptr;
    bool isRequesting_ = false;
};
