#pragma once
// The sign-in screen, titled "登录": a mobile number and a password, or a Weibo, QQ or WeChat
// account. It leads to registration and password reset; a login whose user lacks part of the
// profile continues in profile completion, a complete one is stored and pops the screen.
// A social account reported as male stops at the men-not-admitted notice before anything
// reaches the server. While one login is out, further taps send nothing.

#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "UI/basicUI/QVSBasicViewController.h"
#include "platform/ui/controls/TextField.h"

namespace qvs {
class Button;
class Label;
}  // namespace qvs
class QVSUserBiz;
class QVSUserInfoBean;

class QVSLoginViewController : public QVSBasicViewController, public qvs::TextFieldDelegate {
public:
    static constexpr long kFieldChangeLimit = 16;
    static constexpr double kPlatformButtonSize = 65;
    static constexpr double kPlatformGap = 34;

    // The three social platforms: the factory's type and the server's "s".
    struct Platform {
        int platType;
        int serverCode;
    };
    static constexpr Platform kQQ{6, 0};
    static constexpr Platform kWeibo{1, 2};
    static constexpr Platform kWeChat{22, 1};

    QVSLoginViewController();
    ~QVSLoginViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void finishLogin();
    void thirdPartyLoginOnClick(qvs::Button& sender);
    void checkUserInfoIsNeedFillProfile(const std::shared_ptr<QVSUserInfoBean>& user);
    void forgotButtonOnClick();
    void registerButtonOnClick();
    void goback();
    void showWarningAlertView(const std::string& text);
    void mobileTextViewDidEndEditing();

    bool textFieldShouldChangeCharactersInRange(qvs::TextField& field, qvs::TextRange range,
                                                std::string_view replacement) override;
    // The return key: the next empty field, or the keyboard closes.
    bool textFieldShouldReturn(qvs::TextField& field) override;

    const std::shared_ptr<qvs::TextField>& mobileTextView() const { return mobileTextView_; }
    const std::shared_ptr<qvs::TextField>& passwordTextView() const { return passwordTextView_; }
    const std::shared_ptr<qvs::Button>& forgotButton() const { return forgotButton_; }
    const std::shared_ptr<qvs::Button>& registerButton() const { return registerButton_; }
    const std::shared_ptr<qvs::Button>& sinaButton() const { return sinaButton_; }
    const std::shared_ptr<qvs::Button>& qqButton() const { return qqButton_; }
    const std::shared_ptr<qvs::Button>& weixinButton() const { return weixinButton_; }
    const std::shared_ptr<qvs::Button>& finishButton() const { return finishButton_; }
    // Whether a login (or a social authorisation) is on its way.
    bool isRequesting() const { return isRequesting_; }

private:
    void buildInputBox(double top, double width);
    void buildLinks(double top, double width);
    void buildPlatforms(double top, double width);
    std::shared_ptr<qvs::Button> makePlatformButton(double x, double y, const char* picture, const char* caption);
    Platform platformOf(const qvs::Button& sender) const;
    // The platform's user data to the login request's parameters.
    static nlohmann::json thirdPartyParams(const nlohmann::json& userInfo, int serverCode);
    void sendLogin(const nlohmann::json& params, bool isThirdParty);
    void resignFields();

    std::shared_ptr<qvs::TextField> mobileTextView_;
    std::shared_ptr<qvs::TextField> passwordTextView_;
    std::shared_ptr<qvs::Button> forgotButton_;
    std::shared_ptr<qvs::Button> registerButton_;
    std::shared_ptr<qvs::Button> sinaButton_;
    std::shared_ptr<qvs::Button> qqButton_;
    std::shared_ptr<qvs::Button> weixinButton_;
    std::shared_ptr<qvs::Button> finishButton_;
    QVSUserBiz* userBiz_ = nullptr;
    bool isRequesting_ = false;
};
