/*
 * Runs the screen that takes a new password twice and submits it. viewDidLoad creates both fields
 * and makes this object their delegate, so the other handlers rely on it having run.
 * nextButtonOnClick checks the texts, then sends one request, with isRequesting_ held until either
 * callback clears it. Success goes on to toLoginViewAction, which unwinds the navigation stack;
 * failure only allows another try.
 */
#include "UI/account/QVSResetPWViewController.h"

#include <nlohmann/json.hpp>

#include "UI/account/QVSAccountForm.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/StringExtension.h"
#include "business/user/QVSUserBiz.h"
#include "platform/foundation/Utf16.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/view/View.h"

namespace form = QVSAccountForm;

QVSResetPWViewController::QVSResetPWViewController() = default;

// The fields are shared and can outlive this object, so their link back to it is cleared here.
// Both are null if viewDidLoad never ran.
QVSResetPWViewController::~QVSResetPWViewController() {
    if (passwordTextField_) passwordTextField_->setDelegate(nullptr);
    if (verifyTextField_) verifyTextField_->setDelegate(nullptr);
}

void QVSResetPWViewController::viewDidLoad() {
    nextButton_ = form::prepareBar(*this, "重置密码", "完成", 60, [this] { goBack(); }, [this] { nextButtonOnClick(); });
    userBiz_ = &QVSUserBiz::shareInstance();
    QVSBasicViewController::viewDidLoad();
    form::setPatternBackground(*view());
    form::TwoFields fields = form::makeTwoFieldBox(navigationBarHeight() + form::kBoxTop, view()->bounds().width(),
                                                   "新密码(不少于6位)", "确认新密码", true, this);
    view()->addSubview(fields.box);
    passwordTextField_ = fields.upper;
    verifyTextField_ = fields.lower;
    addNavigationBar();
}

void QVSResetPWViewController::viewWillDisappear(bool animated) {
    QVSBasicViewController::viewWillDisappear(animated);
    passwordTextField_->resignFirstResponder();
    verifyTextField_->resignFirstResponder();
}

void QVSResetPWViewController::nextButtonOnClick() {
    if (isRequesting_) return;
    const std::string password = passwordTextField_->text();
    const std::string confirmation = verifyTextField_->text();
    if (password.empty()) return showWarningAlertView("请填写您的密码");
    if (confirmation.empty()) return showWarningAlertView("请填写确认密码");
    // Length is in UTF-16 units, not bytes: five digits are refused and six pass, while a
    // character outside the basic plane counts as two.
    if (qvs::utf16::length(password) <= 5) return showWarningAlertView("密码不能少于6位");
    if (qvs::utf16::length(confirmation) <= 5) return showWarningAlertView("确认密码不能少于6位");
    if (password != confirmation) return showWarningAlertView("两次输入的密码不一致");
    isRequesting_ = true;
    // Both callbacks hold the screen weakly, so a reply that arrives after it is gone does nothing
    // and the request doesn't keep it alive.
    std::weak_ptr<QVSResetPWViewController> weak = sharedAs<QVSResetPWViewController>();
    userBiz_->requestResetPassword(
        {{"loginCode", loginCode}, {"password", StringExtension::MD5(password)}, {"checkCode", checkCode}},
        [weak](long) {
            auto self = weak.lock();
            if (!self) return;
            self->isRequesting_ = false;
            self->toLoginViewAction();
        },
        [weak](long, const QVSNetworkError*) {
            if (auto self = weak.lock()) self->isRequesting_ = false;
        });
}

void QVSResetPWViewController::toLoginViewAction() {
    auto* container = dynamic_cast<QVSNavigationController*>(parentViewController());
    if (!container) return;
    const auto& stack = container->viewControllers();
    const long n = static_cast<long>(stack.size());
    // Searches from the top down for the nearest login screen and pops just what lies above it:
    // with four screens and the login at index 1, 4 - 1 - 1 = 2 are popped. Index 0 is not
    // examined; a login screen at the root is reached through the fallback below.
    for (long i = n - 1; i >= 1; --i) {
        if (stack[static_cast<std::size_t>(i)]->className() == kLoginScreenClass) {
            container->popManyViewControllerAnimated(true, static_cast<int>(n - 1 - i));
            return;
        }
    }
    // No login screen to return to: the reset has happened, so the screen must not stay as if
    // nothing had.
    showWarningAlertView(kResetDone);
    container->pop2RootViewControllerAnimated(true);
}

void QVSResetPWViewController::goBack() {
    if (auto* nav = form::rootNavigation(*this)) nav->popViewControllerAnimated(true);
}

void QVSResetPWViewController::showWarningAlertView(const std::string& text) {
    form::showWarningAlertView(text, view().get());
}

bool QVSResetPWViewController::textFieldShouldChangeCharactersInRange(qvs::TextField& field, qvs::TextRange,
                                                                      std::string_view replacement) {
    // Return goes to the handler below, whose false keeps the line break out of the password.
    if (form::isReturnKey(replacement)) return textFieldShouldReturn(field);
    return form::fitsLimit(replacement, kPasswordLimit);
}

bool QVSResetPWViewController::textFieldShouldReturn(qvs::TextField& field) {
    form::moveToNextEmptyField({passwordTextField_.get(), verifyTextField_.get()}, field);
    return false;
}
