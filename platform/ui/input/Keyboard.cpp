/*
 * Models the on-screen keyboard as a visible flag and a frame, and announces changes through
 * notifications. show() and hide() work out the begin and end frames and pass them to post(),
 * which sends the will-notifications at once and the did-notifications after the animation time.
 * takeFocus() wraps a change of focus so that the keyboard doesn't hide and reappear between two
 * fields. The free functions read the notification's values back and end editing within a view.
 */
#include "platform/ui/input/Keyboard.h"

#include <nlohmann/json.hpp>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/view/Window.h"

namespace qvs {

namespace {

nlohmann::json frameJson(const Rect& r) {
    return {{"x", r.origin.x}, {"y", r.origin.y}, {"width", r.size.width}, {"height", r.size.height}};
}

// A missing key, a value that isn't a number or a non-object all read as 0, so the readers below
// never throw on incomplete user info.
double number(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return 0;
    auto it = object.find(key);
    return it != object.end() && it->is_number() ? it->get<double>() : 0;
}

// The frame sits on the window's bottom edge: with a window 800 high, a kHeight of 300 would give
// y = 500. hiddenFrame() has the same size but starts at y = 800, just below the window.
Rect shownFrame(const Window& window) {
    Rect b = window.bounds();
    return {0, b.size.height - Keyboard::kHeight, b.size.width, Keyboard::kHeight};
}

Rect hiddenFrame(const Window& window) {
    Rect b = window.bounds();
    return {0, b.size.height, b.size.width, Keyboard::kHeight};
}

}  // namespace

Rect keyboardFrame(const nlohmann::json& userInfo, const char* key) {
    if (!userInfo.is_object()) return {};
    auto it = userInfo.find(key);
    if (it == userInfo.end()) return {};
    return {number(*it, "x"), number(*it, "y"), number(*it, "width"), number(*it, "height")};
}

double keyboardAnimationDuration(const nlohmann::json& userInfo) {
    return number(userInfo, kKeyboardAnimationDurationUserInfoKey);
}

int keyboardAnimationCurve(const nlohmann::json& userInfo) {
    return static_cast<int>(number(userInfo, kKeyboardAnimationCurveUserInfoKey));
}

// True means nothing in `view` is left editing, including when the first responder lies elsewhere.
// Forcing works only on a responder that implements ForcedResign; another one is asked normally
// and may refuse.
bool endEditing(View& view, bool force) {
    Window* window = view.window();
    auto* responder = window ? dynamic_cast<View*>(window->firstResponder()) : nullptr;
    if (!responder || !responder->isDescendantOfView(&view)) return true;
    if (force) {
        if (auto* input = dynamic_cast<ForcedResign*>(responder)) {
            input->forceResignFirstResponder();
            return true;
        }
    }
    return responder->resignFirstResponder();
}

Keyboard& Keyboard::shared() {
    static Keyboard keyboard;
    return keyboard;
}

void Keyboard::show(const Window& window) {
    // Showing an already visible keyboard still posts, starting from its current frame, so begin
    // and end can be equal.
    Rect begin = visible_ ? frame_ : hiddenFrame(window);
    visible_ = true;
    frame_ = shownFrame(window);
    post(kKeyboardWillShowNotification, kKeyboardDidShowNotification, begin, frame_);
}

void Keyboard::hide(const Window& window) {
    if (!visible_ || handingOff_) return;
    Rect begin = frame_;
    visible_ = false;
    frame_ = hiddenFrame(window);
    post(kKeyboardWillHideNotification, kKeyboardDidHideNotification, begin, frame_);
}

// While gain() runs, hide() does nothing, so the old field's resignation can't lower the keyboard.
// The previous flag is put back rather than cleared, because a nested call must not end the outer
// hand-off.
bool Keyboard::takeFocus(const Window& window, const std::function<bool()>& gain) {
    bool wasHandingOff = handingOff_;
    handingOff_ = true;
    bool gained = gain();
    handingOff_ = wasHandingOff;
    if (gained) show(window);
    return gained;
}

void Keyboard::post(const char* will, const char* did, const Rect& begin, const Rect& end) {
    nlohmann::json info = {{kKeyboardFrameBeginUserInfoKey, frameJson(begin)},
                           {kKeyboardFrameEndUserInfoKey, frameJson(end)},
                           {kKeyboardAnimationDurationUserInfoKey, kAnimationDuration},
                           {kKeyboardAnimationCurveUserInfoKey, kAnimationCurve}};
    auto& center = NotificationCenter::defaultCenter();
    // A change that overtakes the last one's did-notification drops it, as the phone does.
    if (pendingDid_) RunLoop::main().cancel(pendingDid_);
    center.post(kKeyboardWillChangeFrameNotification, nullptr, info);
    center.post(will, nullptr, info);
    std::string didName = did;
    // The callback runs after this call has returned, so it owns copies of the name and the info.
    // It clears pendingDid_ before posting, so an observer that shows or hides the keyboard
    // doesn't cancel a callback already running.
    pendingDid_ = RunLoop::main().postDelayed(kAnimationDuration, [this, didName, info] {
        pendingDid_ = 0;
        auto& c = NotificationCenter::defaultCenter();
        c.post(didName, nullptr, info);
        c.post(kKeyboardDidChangeFrameNotification, nullptr, info);
    });
}

// Drops the waiting did-notification and posts nothing, so observers aren't told of the change.
void Keyboard::resetForTesting() {
    if (pendingDid_) RunLoop::main().cancel(pendingDid_);
    pendingDid_ = 0;
    visible_ = false;
    handingOff_ = false;
    frame_ = {};
}

}  // namespace qvs
