/*
 * Builds the sign-up form and runs the two requests behind it. The fields are checked locally
 * first; the number is then registered, and only that request's success callback starts the login
 * with the same number and password digest. isRequesting_ stays set across both requests and is
 * cleared when either one fails or the login succeeds. The callbacks hold the screen weakly, so an
 * answer that arrives after it is gone does nothing. A successful login pushes the profile page, a
 * failed one pops this screen.
 */
#include "UI/account/QVSRegisterViewController.h"

#include <nlohmann/json.hpp>

#include "UI/account/QVSAccountForm.h"
#include "UI/account/QVSRegisterProfileViewController.h"
#include "UI/basicUI/QVSAgreementViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/StringExtension.h"
#include "business/user/QVSUserBiz.h"
#include "platform/foundation/Utf16.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/View.h"

using qvs::Rect;
namespace form = QVSAccountForm;

namespace {
// Used twice: as the height of the password box and to centre the field vertically inside it.
constexpr double kRegisterPasswordBox = 48;
constexpr double kRegisterLinksGap = 21;
}  // namespace

QVSRegisterViewController::QVSRegisterViewController() = default;

// The fields are shared and may outlive the screen, so each drops its delegate pointer here. The
// null test covers a screen destroyed before viewDidLoad created them.
QVSRegisterViewController::~QVSRegisterViewController() {
    for (auto* field : {mobileTextField_.get(), verifyTextField_.get(), passwordTextField_.get()})
        if (field) field->setDelegate(nullptr);
}

void QVSRegisterViewController::viewDidLoad() {
    finishButton_ = form::prepareBar(*this, "注册", "完成", form::kBarButtonWidth, [this] { goback(); },
                                     [this] { finishRegister(); });
    // finishRegister and loginAfterRegister use this pointer without a check, so it must be set
    // before a tap can reach them.
    userBiz_ = &QVSUserBiz::shareInstance();
    QVSBasicViewController::viewDidLoad();
    form::setPatternBackground(*view());

    const double width = view()->bounds().width();
    form::TwoFields fields = form::makeTwoFieldBox(navigationBarHeight() + form::kBoxTop, width, "手机号码", "验证码",
                                                   false, this);
    auto box = fields.box;
    view()->addSubview(box);
    mobileTextField_ = fields.upper;
    verifyTextField_ = fields.lower;
    verifyButton_ = form::addVerifyButton(*box);
    verifyButton_->addTarget(this, [this](qvs::Control&) { verifyButtonOnClick(); }, qvs::ControlEvent::TouchUpInside);

    // Each block takes its top from the frame above it, so a change in one box's height moves the
    // password box and the links with it.
    auto second = form::makeInputBox(box->frame().maxY() + 10, width, kRegisterPasswordBox, -1);
    view()->addSubview(second);
    // The frame is relative to the password box, not the screen, because the field is added to
    // that box.
    passwordTextField_ = form::makeField({form::kFieldLeft, (kRegisterPasswordBox - form::kFieldHeight) / 2,
                                          width - 2 * form::kFieldLeft, form::kFieldHeight},
                                         "设置密码(不少于6位)", true, this);
    second->addSubview(passwordTextField_);
    buildLinks(second->frame().maxY() + kRegisterLinksGap, width);
    addNavigationBar();
}

void QVSRegisterViewController::buildLinks(double top, double width) {
    auto agreed = std::make_shared<qvs::Label>(Rect{kSideMargin, top, 0, 14});
    agreed->setText("注册表示您已同意");
    agreed->setFont(qvs::Font::systemFont(14));
    agreed->setTextColor(ColorExtension::fromHexValue(form::kGreyText));
    // The label starts with width 0. It must be sized before the agreement button below reads its
    // right edge.
    agreed->sizeToFit();
    view()->addSubview(agreed);
    agreementButton_ = form::makeTextButton({agreed->frame().maxX() + 3, top, 0, 14}, "《Quvessa用户协议与隐私政策》",
                                            form::kLinkColor, 14);
    agreementButton_->setContentHorizontalAlignment(qvs::ContentHorizontalAlignment::Left);
    agreementButton_->sizeToFit();
    agreementButton_->addTarget(this, [this](qvs::Control&) { argementButtonOnClick(); },
                                qvs::ControlEvent::TouchUpInside);
    view()->addSubview(agreementButton_);

    // The right edge lands 31 short of the screen's. At width 320 the button spans 227 to 289 and
    // the arrow, 5 further on, spans 294 to 306.
    loginButton_ = form::makeTextButton({width - 31 - 62, top, 62, 14}, "直接登录", form::kLinkColor, 14);
    loginButton_->setContentHorizontalAlignment(qvs::ContentHorizontalAlignment::Right);
    loginButton_->addTarget(this, [this](qvs::Control&) { goback(); }, qvs::ControlEvent::TouchUpInside);
    view()->addSubview(loginButton_);
    auto arrow = std::make_shared<qvs::Button>(Rect{loginButton_->frame().maxX() + 5, top + 1, 12, 12});
    arrow->setImage(qvs::Image::named("login_arrows.png"), qvs::ControlState::Normal);
    arrow->addTarget(this, [this](qvs::Control&) { goback(); }, qvs::ControlEvent::TouchUpInside);
    view()->addSubview(arrow);
}

void QVSRegisterViewController::viewWillDisappear(bool animated) {
    QVSBasicViewController::viewWillDisappear(animated);
    for (auto* field : {mobileTextField_.get(), verifyTextField_.get(), passwordTextField_.get()})
        if (field) field->resignFirstResponder();
}

void QVSRegisterViewController::viewDidDisappear(bool animated) {
    QVSBasicViewController::viewDidDisappear(animated);
    // Any disappearance resets the button, not just leaving the screen for good.
    resetVerifyButton();
}

void QVSRegisterViewController::verifyButtonOnClick() {
    const std::string mobile = mobileTextField_->text();
    // Only the length is tested at this point: 10 UTF-16 units are refused and 11 go on.
    if (qvs::utf16::length(mobile) <= 10) return showWarningAlertView("请填写您的手机号码码");
    form::requestSMSCode(verifyButton_, false, mobile, view());
}

// The checks follow the order of the fields and stop at the first failure, so one message is shown
// and nothing is sent. Emptiness is tested before format, which gives a blank field its own
// message.
void QVSRegisterViewController::finishRegister() {
    if (isRequesting_) return;
    const std::string mobile = mobileTextField_->text();
    const std::string code = verifyTextField_->text();
    const std::string password = passwordTextField_->text();
    if (mobile.empty()) return showWarningAlertView("请填写您的手机号码码");
    if (!form::isMobileNumber(mobile)) return showWarningAlertView("您输入的手机号码不正确");
    if (code.empty()) return showWarningAlertView("请填写验证码");
    if (password.empty()) return showWarningAlertView("请填写您的密码");
    // Counts UTF-16 units rather than bytes: 5 are refused and 6 pass, while two Chinese
    // characters count as 2 although they take 6 bytes in UTF-8.
    if (qvs::utf16::length(password) <= 5) return showWarningAlertView("密码不能少于6位");

    const std::string digest = StringExtension::MD5(password);
    // Set only after every check has passed; set earlier, a rejected input would block all later
    // taps.
    isRequesting_ = true;
    std::weak_ptr<QVSRegisterViewController> weak = sharedAs<QVSRegisterViewController>();
    userBiz_->requestRegisterUser(
        {{"loginCode", mobile}, {"password", digest}, {"checkCode", code}},
        [weak, mobile, digest](long) {
            // The flag is left set here, since loginAfterRegister clears it in both of its
            // outcomes.
            if (auto self = weak.lock()) self->loginAfterRegister(mobile, digest);
        },
        [weak](long, const QVSNetworkError*) {
            if (auto self = weak.lock()) self->isRequesting_ = false;
        });
}

// Expects isRequesting_ to be set already and the password to be hashed already; hashing it again
// would send a different value from the one registered.
void QVSRegisterViewController::loginAfterRegister(const std::string& mobile, const std::string& digest) {
    std::weak_ptr<QVSRegisterViewController> weak = sharedAs<QVSRegisterViewController>();
    userBiz_->requestLoginUser(
        {{"loginCode", mobile}, {"password", digest}}, false,
        [weak](long, const std::shared_ptr<QVSUserInfoBean>&) {
            auto self = weak.lock();
            if (!self) return;
            self->isRequesting_ = false;
            self->resetVerifyButton();
            self->verifyButton_->setUserInteractionEnabled(false);
            // The user is stored once the profile has been sent.
            if (auto* nav = form::rootNavigation(*self))
                nav->pushViewController(std::make_shared<QVSRegisterProfileViewController>(), true);
        },
        [weak](long, const QVSNetworkError*) {
            // The locked pointer keeps the screen alive to the end of the callback, even if goback
            // releases the navigation stack's hold on it.
            auto self = weak.lock();
            if (!self) return;
            // The account exists: registering the number again would only be refused.
            self->isRequesting_ = false;
            self->showWarningAlertView(kRegisteredLoginFailed);
            self->goback();
        });
}

void QVSRegisterViewController::resetVerifyButton() { form::resetVerifyButton(verifyButton_.get()); }

void QVSRegisterViewController::argementButtonOnClick() {
    if (auto* nav = form::rootNavigation(*this))
        nav->pushViewController(std::make_shared<QVSAgreementViewController>(), true);
}

// Shared by the bar, the login link, its arrow and the failed login. Without a root navigation
// controller it does nothing.
void QVSRegisterViewController::goback() {
    if (auto* nav = form::rootNavigation(*this)) nav->popViewControllerAnimated(true);
}

void QVSRegisterViewController::showWarningAlertView(const std::string& text) {
    form::showWarningAlertView(text, view().get());
}

bool QVSRegisterViewController::textFieldShouldChangeCharactersInRange(qvs::TextField& field, qvs::TextRange,
                                                                       std::string_view replacement) {
    // The return key arrives as replacement text. Handing it on yields false, so it moves the
    // focus and is not inserted.
    if (form::isReturnKey(replacement)) return textFieldShouldReturn(field);
    // Fields are told apart by address, and one that is neither the mobile nor the code field gets
    // the password limit of 16.
    const long limit = &field == mobileTextField_.get()   ? kMobileLimit
                       : &field == verifyTextField_.get() ? kCodeLimit
                                                          : kPasswordLimit;
    return form::fitsLimit(replacement, limit);
}

bool QVSRegisterViewController::textFieldShouldReturn(qvs::TextField& field) {
    // The list is in screen order, top to bottom.
    form::moveToNextEmptyField({mobileTextField_.get(), verifyTextField_.get(), passwordTextField_.get()}, field);
    return false;
}
