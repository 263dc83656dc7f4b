/*
 * Collects a mobile number and an SMS code, has the server check the pair and, on success, opens
 * the new-password screen with both values. isRequesting_ is set when the check goes out and
 * cleared by either callback. Layout, the SMS request and the key handling are left to the
 * QVSAccountForm helpers.
 */
#include "UI/account/QVSForgotPWViewController.h"

#include <nlohmann/json.hpp>

#include "UI/account/QVSAccountForm.h"
#include "UI/account/QVSResetPWViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "business/user/QVSUserBiz.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/view/View.h"

namespace form = QVSAccountForm;

QVSForgotPWViewController::QVSForgotPWViewController() = default;

// The fields exist only once viewDidLoad has run, hence the null checks. They hold this screen as
// a raw delegate and may outlive it.
QVSForgotPWViewController::~QVSForgotPWViewController() {
    if (mobileTextField_) mobileTextField_->setDelegate(nullptr);
    if (verifyTextField_) verifyTextField_->setDelegate(nullptr);
}

void QVSForgotPWViewController::viewDidLoad() {
    nextButton_ = form::prepareBar(*this, "重置密码", "下一步", 60, [this] { goBack(); }, [this] { nextButtonOnClick(); });
    userBiz_ = &QVSUserBiz::shareInstance();
    QVSBasicViewController::viewDidLoad();
    form::setPatternBackground(*view());
    form::TwoFields fields = form::makeTwoFieldBox(navigationBarHeight() + form::kBoxTop, view()->bounds().width(),
                                                   "手机号码", "验证码", false, this);
    view()->addSubview(fields.box);
    mobileTextField_ = fields.upper;
    verifyTextField_ = fields.lower;
    verifyButton_ = form::addVerifyButton(*fields.box);
    verifyButton_->addTarget(this, [this](qvs::Control&) { verifyButtonOnClick(); }, qvs::ControlEvent::TouchUpInside);
    addNavigationBar();
}

void QVSForgotPWViewController::viewWillDisappear(bool animated) {
    QVSBasicViewController::viewWillDisappear(animated);
    mobileTextField_->resignFirstResponder();
    verifyTextField_->resignFirstResponder();
}

void QVSForgotPWViewController::viewDidDisappear(bool animated) {
    QVSBasicViewController::viewDidDisappear(animated);
    // Runs when this screen is popped and also when the next one covers it.
    resetVerifyButton();
}

void QVSForgotPWViewController::verifyButtonOnClick() {
    const std::string mobile = mobileTextField_->text();
    if (mobile.empty()) return showWarningAlertView("请填写您的手机号码码");
    form::requestSMSCode(verifyButton_, true, mobile, view());
}

void QVSForgotPWViewController::nextButtonOnClick() {
    // Tested before the fields are read, so a tap during a running check shows no warning either.
    if (isRequesting_) return;
    // Copies, so the next screen receives the very number and code the server checked, even if the
    // fields are edited meanwhile.
    const std::string mobile = mobileTextField_->text();
    const std::string code = verifyTextField_->text();
    if (mobile.empty()) return showWarningAlertView("请填写您的手机号码码");
    if (code.empty()) return showWarningAlertView("请填写验证码");
    resetVerifyButton();
    // Set before the request goes out: a callback that ran at once would otherwise clear the flag
    // too early and leave it stuck at true.
    isRequesting_ = true;
    // The callbacks hold the screen weakly, so a pending request does not keep it alive, and an
    // answer that comes after it is gone pushes nothing.
    std::weak_ptr<QVSForgotPWViewController> weak = sharedAs<QVSForgotPWViewController>();
    userBiz_->requestCheckFromResetPassword(
        {{"mn", mobile}, {"checkCode", code}},
        [weak, mobile, code](long) {
            auto self = weak.lock();
            if (!self) return;
            // Cleared before the push, so a user who steps back can send the check again.
            self->isRequesting_ = false;
            auto next = std::make_shared<QVSResetPWViewController>();
            next->loginCode = mobile;
            next->checkCode = code;
            if (auto* nav = form::rootNavigation(*self)) nav->pushViewController(next, true);
        },
        [weak](long, const QVSNetworkError*) {
            // A failure only lets the button work again; the typed values stay in the fields.
            if (auto self = weak.lock()) self->isRequesting_ = false;
        });
}

void QVSForgotPWViewController::resetVerifyButton() { form::resetVerifyButton(verifyButton_.get()); }

void QVSForgotPWViewController::goBack() {
    if (auto* nav = form::rootNavigation(*this)) nav->popViewControllerAnimated(true);
}

void QVSForgotPWViewController::showWarningAlertView(const std::string& text) {
    form::showWarningAlertView(text, view().get());
}

bool QVSForgotPWViewController::textFieldShouldChangeCharactersInRange(qvs::TextField& field, qvs::TextRange,
                                                                       std::string_view replacement) {
    // The return key arrives here as replacement text. textFieldShouldReturn answers false, so it
    // moves the focus without being inserted.
    if (form::isReturnKey(replacement)) return textFieldShouldReturn(field);
    return form::fitsLimit(replacement, &field == mobileTextField_.get() ? kMobileLimit : kCodeLimit);
}

bool QVSForgotPWViewController::textFieldShouldReturn(qvs::TextField& field) {
    form::moveToNextEmptyField({mobileTextField_.get(), verifyTextField_.get()}, field);
    return false;
}
