#pragma once
// Turns the button that asks for an SMS code ("获取验证码") into a seconds counter while the
// user waits: "60秒" down to "2秒", one a second, then the title comes back and the button
// takes touches again. The state lives with the button; a tick for a button that has gone is
// dropped (the button must be shared-owned). Starting again cancels the tick still pending, so one button never runs two counts.

namespace qvs {
class Button;
}

namespace QVSCountDown {

inline constexpr char kSecondsFormat[] = "%d秒";
inline constexpr char kIdleTitle[] = "获取验证码";
inline constexpr char kCountingColor[] = "#ffac96";
inline constexpr double kTickInterval = 1.0;

void startDownWithSec(qvs::Button& button, int seconds);
// One tick: shows `seconds`, then schedules the next or ends the count.
void showCountDownWithSec(qvs::Button& button, int seconds);
// Ends the count at once; the tick already pending still shows its number, then the title.
void stopCountDown(qvs::Button& button);

}  // namespace QVSCountDown
