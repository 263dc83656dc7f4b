#pragma once
// What the sign-in, registration and password-reset screens share: the toast over the window,
// the white input box with its hairlines, the text fields, the bar's text button, the
// "获取验证码" button, the phone-number check, and the per-change length limit.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace qvs {
class Button;
class TextField;
class TextFieldDelegate;
class View;
class ViewController;
}  // namespace qvs
class QVSBasicViewController;
class QVSNavigationController;
class QVSUserDataCenter;

namespace QVSAccountForm {

inline constexpr double kBoxTop = 30;
inline constexpr int kCountDownSeconds = 60;
inline constexpr double kBoxHeight = 96;
inline constexpr double kFieldHeight = 16;
inline constexpr double kFieldWidth = 192;
inline constexpr double kFieldLeft = 16;
inline constexpr double kBarButtonWidth = 49;
inline constexpr std::uint32_t kBorderColor = 0xc8c7cc;
inline constexpr std::uint32_t kLinkColor = 0xfb7c6b;
inline constexpr std::uint32_t kGreyText = 0x787878;

// The text in the application's toast over the window (or over `fallback`'s window when the
// screen runs without the application delegate).
void showWarningAlertView(const std::string& text, qvs::View* fallback);

// The application's navigation container, or, for a screen shown without the application
// delegate, the container the screen sits in.
QVSNavigationController* rootNavigation(qvs::ViewController& screen);
// The application delegate's user centre, or the process-wide one.
QVSUserDataCenter& userCenter();

// 1 point on a 1x screen, else 0.5.
double hairline();
// A white full-width box with a border, and a hairline across its middle starting at `lineLeft`.
std::shared_ptr<qvs::View> makeInputBox(double top, double width, double height, double lineLeft);
// A field of the account forms: white, font of its height, "Done", ASCII keyboard.
std::shared_ptr<qvs::TextField> makeField(const qvs::Rect& frame, const std::string& placeholder, bool secure,
                                          qvs::TextFieldDelegate* delegate);
// The bar of a form screen: the title, the back button and a right-hand text button (returned).
std::shared_ptr<qvs::Button> prepareBar(QVSBasicViewController& screen, const std::string& title,
                                        const std::string& rightTitle, double rightWidth, std::function<void()> back,
                                        std::function<void()> right);
// The forms' tiled background.
void setPatternBackground(qvs::View& view);

// The two-field box of registration and reset: a white box with a separator from 16 points,
// a 192-by-16 field in each half.
struct TwoFields {
    std::shared_ptr<qvs::View> box;
    std::shared_ptr<qvs::TextField> upper;
    std::shared_ptr<qvs::TextField> lower;
};
TwoFields makeTwoFieldBox(double top, double width, const std::string& upperPlaceholder,
                          const std::string& lowerPlaceholder, bool secure, qvs::TextFieldDelegate* delegate);
// The SMS button at the right of the box's upper half.
std::shared_ptr<qvs::Button> addVerifyButton(qvs::View& box);
// The bar's right-hand text button (16-point font, right-aligned, bar height).
std::shared_ptr<qvs::Button> makeBarButton(const std::string& title, double width);
// The bar's back button: "back.png", its touch area enlarged (20 above, 30 right, 10 below, 10 left).
std::shared_ptr<qvs::Button> makeBackButton();
// The bar's back button: "back.png", its touch area enlarged (20 above, 30 right, 10 below, 10 left).
std::shared_ptr<qvs::Button> makeBackButton();
// "获取验证码": 95 by 35, "#fb7c6b", corner radius 5, 14-point font.
std::shared_ptr<qvs::Button> makeVerifyButton(const qvs::Rect& frame);
// A plain text button.
std::shared_ptr<qvs::Button> makeTextButton(const qvs::Rect& frame, const std::string& title, std::uint32_t color,
                                            double fontSize);

// An 11-digit mainland mobile number: "1", then 3, 4, 5 or 8, then nine ASCII digits.
bool isMobileNumber(std::string_view text);
// The return key ("\n") never reaches the text; anything else is refused as a whole when it is
// longer than `limit` (UTF-16 units).
bool isReturnKey(std::string_view replacement);
bool fitsLimit(std::string_view replacement, long limit);
// The return key in `current`: the first empty field after it in `fields` takes the keyboard;
// when none is empty, `current` closes it.
void moveToNextEmptyField(const std::vector<qvs::TextField*>& fields, qvs::TextField& current);

// "获取验证码": the button counts down 60 seconds, untouchable, while the code for `mobile`
// (registration or reset) is asked for; "验证码已发送" when it is sent, the button usable again
// at once when it is not.
void requestSMSCode(const std::shared_ptr<qvs::Button>& button, bool forReset, const std::string& mobile,
                    const std::shared_ptr<qvs::View>& toastHost);
// Ends the count: the button is usable again.
void resetVerifyButton(qvs::Button* button);

}  // namespace QVSAccountForm
