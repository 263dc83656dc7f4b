/*
 * Runs a once-a-second countdown on a button as a chain of delayed calls on the main run loop.
 * startDownWithSec saves the background in a table the functions here share, changes the look,
 * switches touches off and shows the first number. Each tick then posts the next one until the
 * numbers run out or the stop flag is found set. Both endings put the button back through
 * restoreCountDownButton.
 */
#include "UI/basicUI/ButtonCountDown.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <unordered_map>

#include "basicframework/ColorExtension.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controls/Button.h"

using qvs::Button;

namespace {

constexpr char kCountDownAction[] = "showCountDownWithSec";

struct CountDownState {
    std::weak_ptr<const qvs::Responder> button;
    bool stop = false;
    // The colour from before the count; empty means the button had none, and restoring sets that
    // back.
    std::optional<qvs::Color> background;
};

// Keyed by address; an entry whose button has gone is dropped before the address is reused.
std::unordered_map<const Button*, CountDownState>& countDownStates() {
    static std::unordered_map<const Button*, CountDownState> table;
    return table;
}

CountDownState* countDownStateOf(const Button& button) {
    auto& table = countDownStates();
    auto it = table.find(&button);
    if (it == table.end()) return nullptr;
    if (it->second.button.expired()) {
        table.erase(it);
        return nullptr;
    }
    return &it->second;
}

void setCountDownTitle(Button& button, const std::string& title) {
    for (auto state : {qvs::ControlState::Normal, qvs::ControlState::Highlighted, qvs::ControlState::Selected})
        button.setTitle(title, state);
}

void restoreCountDownButton(Button& button, const CountDownState& state) {
    button.setBackgroundColor(state.background);
    button.setUserInteractionEnabled(true);
}

}  // namespace

namespace QVSCountDown {

void startDownWithSec(Button& button, int seconds) {
    auto& table = countDownStates();
    std::erase_if(table, [](const auto& item) { return item.second.button.expired(); });
    qvs::RunLoop::main().cancelPrevious(&button, kCountDownAction);
    // Has to come before the colour change below, or the counting colour would be the one saved.
    table[&button] = CountDownState{button.weak_from_this(), false, button.backgroundColor()};
    button.setBackgroundColor(ColorExtension::colorWithHexString(kCountingColor));
    button.setUserInteractionEnabled(false);
    showCountDownWithSec(button, seconds);
}

void showCountDownWithSec(Button& button, int seconds) {
    char title[32];
    std::snprintf(title, sizeof title, kSecondsFormat, seconds);
    setCountDownTitle(button, title);
    CountDownState* state = countDownStateOf(button);
    // With seconds at 2 the next value is 1, so another tick is posted; at 1 it would be 0, so the
    // idle title replaces the number at once. A start of 0 or less ends here too.
    if (!state || state->stop || seconds - 1 <= 0) {
        setCountDownTitle(button, kIdleTitle);
        if (state) restoreCountDownButton(button, *state);
        return;
    }
    std::weak_ptr<const qvs::Responder> weak = button.weak_from_this();
    Button* raw = &button;
    qvs::RunLoop::main().postDelayed(
        kTickInterval,
        [weak, raw, next = seconds - 1] {
            // The raw pointer is used only while the lock keeps the button alive.
            if (auto alive = weak.lock()) showCountDownWithSec(*raw, next);
        },
        &button, kCountDownAction);
}

void stopCountDown(Button& button) {
    CountDownState* state = countDownStateOf(button);
    if (!state) return;
    state->stop = true;
    restoreCountDownButton(button, *state);
}

}  // namespace QVSCountDown
