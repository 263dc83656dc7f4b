/*
 * Builds the bars, input boxes, text fields and buttons that the account form screens are
 * assembled from, and holds the input checks and SMS code request they share. The functions keep
 * no state of their own: widgets are handed back to the caller, and the application delegate is
 * looked up on each call that needs it, with a fallback when it or its member is absent.
 * makeTwoFieldBox puts fields from makeField into a box from makeInputBox, and addVerifyButton
 * then places its button in such a box. requestSMSCode locks the button and starts its countdown
 * before it sends; resetVerifyButton undoes both when the request fails.
 */
#include "UI/account/QVSAccountForm.h"

#include <nlohmann/json.hpp>

#include "UI/basicUI/ButtonClickFrameChange.h"
#include "UI/basicUI/ButtonCountDown.h"
#include "UI/basicUI/QVSBasicViewController.h"
#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/basicUI/QVSServerErrorView.h"
#include "UI/frame/QVSAppDelegate.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/device/QVSSystemInfo.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "platform/foundation/Utf16.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/Window.h"

using qvs::Rect;

namespace QVSAccountForm {

// The delegate's errorView is used only when the delegate has a window as well. Otherwise a new
// QVSServerErrorView is made for the window `fallback` sits in. When `fallback` is null or in no
// window, nothing is shown and the caller is not told.
void showWarningAlertView(const std::string& text, qvs::View* fallback) {
    QVSAppDelegate* app = QVSAppDelegate::shared();
    if (app && app->errorView && app->window) {
        app->errorView->showTips(text, *app->window);
        return;
    }
    if (qvs::Window* window = fallback ? fallback->window() : nullptr) {
        auto toast = std::make_shared<QVSServerErrorView>(Rect{0, 0, QVSAppDelegate::kErrorViewWidth, 0});
        toast->showTips(text, *window);
    }
}

// The pointer is borrowed, not owned. It is null when the delegate has no container and the parent
// is missing or of another type, since dynamic_cast turns both cases into null, so callers have to
// test it.
QVSNavigationController* rootNavigation(qvs::ViewController& screen) {
    QVSAppDelegate* app = QVSAppDelegate::shared();
    if (app && app->rootViewController) return app->rootViewController.get();
    return dynamic_cast<QVSNavigationController*>(screen.parentViewController());
}

QVSUserDataCenter& userCenter() {
    QVSAppDelegate* app = QVSAppDelegate::shared();
    // `&&` binds tighter than `?:`, so the shared instance is used both when there is no delegate
    // and when the delegate has no userCenter.
    return app && app->userCenter ? *app->userCenter : QVSUserDataCenter::shareInstance();
}

// Only fills in naviTitle, backBtn and rightView; putting up the bar is left to the screen. Both
// callbacks are copied into the button handlers, so what they capture by pointer must live as long
// as the buttons can be tapped. Neither may be an empty function, because calling one throws
// std::bad_function_call.
std::shared_ptr<qvs::Button> prepareBar(QVSBasicViewController& screen, const std::string& title,
                                        const std::string& rightTitle, double rightWidth, std::function<void()> back,
                                        std::function<void()> right) {
    screen.naviTitle = title;
    auto backButton = makeBackButton();
    backButton->addTarget(&screen, [back](qvs::Control&) { back(); }, qvs::ControlEvent::TouchUpInside);
    screen.backBtn = backButton;
    auto rightButton = makeBarButton(rightTitle, rightWidth);
    rightButton->addTarget(&screen, [right](qvs::Control&) { right(); }, qvs::ControlEvent::TouchUpInside);
    screen.rightView = rightButton;
    return rightButton;
}

void setPatternBackground(qvs::View& view) {
    // When the picture cannot be loaded the view keeps the background it had.
    if (qvs::ImagePtr picture = qvs::Image::named(QVSBasicViewController::kBackgroundPicture))
        view.setBackgroundColor(qvs::Color::pattern(picture));
}

double hairline() { return qvs::Screen::main().scale() <= 1 ? 1 : 0.5; }

// A negative `lineLeft` leaves the separator out, for a box with a single field. Otherwise the
// line runs from `lineLeft` to the right edge: with width 320, height 96 and `lineLeft` 16 it is
// 304 wide and sits at y 48.
std::shared_ptr<qvs::View> makeInputBox(double top, double width, double height, double lineLeft) {
    auto box = std::make_shared<qvs::View>(Rect{0, top, width, height});
    box->setBackgroundColor(qvs::Color::whiteColor());
    box->layer().setBorderWidth(hairline());
    box->layer().setBorderColor(ColorExtension::fromHexValue(kBorderColor));
    if (lineLeft >= 0) {
        auto line = std::make_shared<qvs::View>(Rect{lineLeft, height / 2, width - lineLeft, hairline()});
        line->setBackgroundColor(ColorExtension::fromHexValue(kBorderColor));
        box->addSubview(line);
    }
    return box;
}

std::shared_ptr<qvs::TextField> makeField(const Rect& frame, const std::string& placeholder, bool secure,
                                          qvs::TextFieldDelegate* delegate) {
    auto field = std::make_shared<qvs::TextField>(frame);
    field->setBackgroundColor(qvs::Color::whiteColor());
    // The font size comes from the frame, so a field of kFieldHeight gets 16-point text, and
    // changing the height changes the text with it.
    field->setFont(qvs::Font::systemFont(frame.height()));
    field->setPlaceholder(placeholder);
    field->setSecureTextEntry(secure);
    field->setReturnKeyType(qvs::ReturnKeyType::Done);
    field->setKeyboardType(qvs::KeyboardType::ASCIICapable);
    field->setDelegate(delegate);
    return field;
}

TwoFields makeTwoFieldBox(double top, double width, const std::string& upperPlaceholder,
                          const std::string& lowerPlaceholder, bool secure, qvs::TextFieldDelegate* delegate) {
    TwoFields out;
    out.box = makeInputBox(top, width, kBoxHeight, kFieldLeft);
    const double half = kBoxHeight / 2;
    // Centres a field in its half: (48 - 16) / 2 = 16, so the upper field starts at y 16 and the
    // lower one at 48 + 16 = 64, on either side of the separator at 48.
    const double fieldTop = (half - kFieldHeight) / 2;
    out.upper = makeField({kFieldLeft, fieldTop, kFieldWidth, kFieldHeight}, upperPlaceholder, secure, delegate);
    out.box->addSubview(out.upper);
    out.lower = makeField({kFieldLeft, half + fieldTop, kFieldWidth, kFieldHeight}, lowerPlaceholder, secure, delegate);
    out.box->addSubview(out.lower);
    return out;
}

std::shared_ptr<qvs::Button> addVerifyButton(qvs::View& box) {
    constexpr double kVerifyWidth = 95, kVerifyHeight = 35, kVerifyRight = 11;
    // Placed from the right edge, so the box must already have its final width. In a box 320 wide,
    // x is 320 - 11 - 95 = 214, just past the text field, which ends at 16 + 192 = 208. The y of
    // (48 - 35) / 2 = 6.5 is worked out from kBoxHeight, not from the height of the box passed in.
    auto button = makeVerifyButton({box.frame().width() - kVerifyRight - kVerifyWidth,
                                    (kBoxHeight / 2 - kVerifyHeight) / 2, kVerifyWidth, kVerifyHeight});
    box.addSubview(button);
    return button;
}

// The title is not measured, so the caller has to pass a width that fits it. A screen may change
// the alignment afterwards, as the doctor form does for its left-hand button.
std::shared_ptr<qvs::Button> makeBarButton(const std::string& title, double width) {
    auto button = std::make_shared<qvs::Button>(Rect{0, 0, width, QVSNavigationBar::barHeight()});
    button->setTitle(title, qvs::ControlState::Normal);
    button->titleLabel()->setFont(qvs::Font::systemFont(16));
    button->setContentHorizontalAlignment(qvs::ContentHorizontalAlignment::Right);
    return button;
}

std::shared_ptr<qvs::Button> makeBackButton() {
    qvs::ImagePtr picture = qvs::Image::named("back.png");
    // The fixed size keeps the button's frame from collapsing when the picture is not found.
    qvs::Size size = picture ? picture->size() : qvs::Size{12, 20};
    double barHeight = QVSNavigationBar::barHeight();
    // In a bar taller than kHeightBefore7 the top kStatusBarShift points are left out and the
    // picture is centred in the rest. A 64-point bar with a 20-point shift would put a 20-point
    // picture at 20 + (64 - 20 - 20) / 2 = 32.
    double top = barHeight > QVSNavigationBar::kHeightBefore7 ? QVSNavigationBar::kStatusBarShift : 0;
    auto button = std::make_shared<qvs::Button>(Rect{0, top + (barHeight - top - size.height) / 2, size.width, size.height});
    button->setImage(picture, qvs::ControlState::Normal);
    ClickFrameChange::setEnlargeEdgeWithTop(*button, 20, 30, 10, 10);
    return button;
}

std::shared_ptr<qvs::Button> makeVerifyButton(const Rect& frame) {
    auto button = std::make_shared<qvs::Button>(frame);
    button->setBackgroundColor(ColorExtension::fromHexValue(kLinkColor));
    button->titleLabel()->setFont(qvs::Font::systemFont(14));
    button->layer().setCornerRadius(5);
    button->setTitle("获取验证码", qvs::ControlState::Normal);
    return button;
}

std::shared_ptr<qvs::Button> makeTextButton(const Rect& frame, const std::string& title, std::uint32_t color,
                                            double fontSize) {
    auto button = std::make_shared<qvs::Button>(frame);
    button->setTitle(title, qvs::ControlState::Normal);
    button->setTitleColor(ColorExtension::fromHexValue(color), qvs::ControlState::Normal);
    button->titleLabel()->setFont(qvs::Font::systemFont(fontSize));
    return button;
}

// The length is checked first, which keeps the reads of text[0] and text[1] in range for an empty
// string. The text must be bare digits: spaces, dashes or a "+86" prefix make it fail.
bool isMobileNumber(std::string_view text) {
    if (text.size() != 11 || text[0] != '1') return false;
    if (text[1] != '3' && text[1] != '4' && text[1] != '5' && text[1] != '8') return false;
    for (std::size_t i = 2; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// Matches a lone newline only; longer text that merely contains one is not taken for the return
// key.
bool isReturnKey(std::string_view replacement) { return replacement == "\n"; }

bool fitsLimit(std::string_view replacement, long limit) {
    // An empty replacement, which is how a deletion arrives, has length 0 and passes any limit
    // from 0 up. A character outside the Basic Multilingual Plane, such as most emoji, counts as
    // two.
    return static_cast<long>(qvs::utf16::length(replacement)) <= limit;
}

void moveToNextEmptyField(const std::vector<qvs::TextField*>& fields, qvs::TextField& current) {
    bool after = false;
    for (qvs::TextField* field : fields) {
        // The test comes before `after` is set below, so `current` is never chosen even when it is
        // empty. The search does not wrap round: with fields A, B, C, `current` B and C filled,
        // the keyboard closes although A may be empty. Null entries are skipped.
        if (after && field && field->text().empty()) {
            field->becomeFirstResponder();
            return;
        }
        if (field == &current) after = true;
    }
    current.resignFirstResponder();
}

void requestSMSCode(const std::shared_ptr<qvs::Button>& button, bool forReset, const std::string& mobile,
                    const std::shared_ptr<qvs::View>& toastHost) {
    // Touches go off before the request is sent, so a second tap cannot ask for another code
    // meanwhile. `button` must not be null, and `mobile` is sent as given, without a check here.
    button->setUserInteractionEnabled(false);
    QVSCountDown::startDownWithSec(*button, kCountDownSeconds);
    nlohmann::json params = {{"mn", mobile}, {"devcode", QVSSystemInfo::deviceUUID().value_or("")}};
    // Weak pointers keep a pending request from holding the views alive. If the screen has gone
    // when the reply comes, lock() gives null and the reply has no effect; if not, the locked
    // pointer keeps the view alive until the call ends.
    std::weak_ptr<qvs::Button> weakButton = button;
    std::weak_ptr<qvs::View> weakHost = toastHost;
    auto sent = [weakHost](long) {
        if (auto host = weakHost.lock()) showWarningAlertView("验证码已发送", host.get());
    };
    // A refused request may be asked again at once; the business layer shows why.
    auto failed = [weakButton](long, const QVSNetworkError*) { resetVerifyButton(weakButton.lock().get()); };
    if (forReset)
        QVSUserBiz::shareInstance().requestSMSFromResetPassword(params, sent, failed);
    else
        QVSUserBiz::shareInstance().requestSMSFromRegUser(params, sent, failed);
}

void resetVerifyButton(qvs::Button* button) {
    // Null is an expected argument: the failure handler above passes it when the button no longer
    // exists.
    if (!button) return;
    QVSCountDown::stopCountDown(*button);
    button->setUserInteractionEnabled(true);
}

}  // namespace QVSAccountForm
