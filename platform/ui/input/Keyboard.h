#pragma once
// The on-screen keyboard as screens see it: it rises when a text input becomes first responder
// and falls when the input resigns, announced by the phone's notifications. Their user info
// holds the begin and end frames (window coordinates, {"x","y","width","height"}), the
// animation duration and the animation curve. The will-notifications come at the moment of the
// change, the did-notifications one animation duration later on the run loop.
//
// Moving the focus from one input to another keeps the keyboard up: only will-show and
// did-show are posted again, as the phone does.

#include <functional>

#include <nlohmann/json_fwd.hpp>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Geometry.h"

namespace qvs {

class Window;

inline constexpr char kKeyboardWillShowNotification[] = "UIKeyboardWillShowNotification";
inline constexpr char kKeyboardDidShowNotification[] = "UIKeyboardDidShowNotification";
inline constexpr char kKeyboardWillHideNotification[] = "UIKeyboardWillHideNotification";
inline constexpr char kKeyboardDidHideNotification[] = "UIKeyboardDidHideNotification";
inline constexpr char kKeyboardWillChangeFrameNotification[] = "UIKeyboardWillChangeFrameNotification";
inline constexpr char kKeyboardDidChangeFrameNotification[] = "UIKeyboardDidChangeFrameNotification";

inline constexpr char kKeyboardFrameBeginUserInfoKey[] = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr char kKeyboardFrameEndUserInfoKey[] = "UIKeyboardFrameEndUserInfoKey";
inline constexpr char kKeyboardAnimationDurationUserInfoKey[] = "UIKeyboardAnimationDurationUserInfoKey";
inline constexpr char kKeyboardAnimationCurveUserInfoKey[] = "UIKeyboardAnimationCurveUserInfoKey";

// A frame of the user info read back; zero when the key is missing or malformed.
Rect keyboardFrame(const nlohmann::json& userInfo, const char* key);
double keyboardAnimationDuration(const nlohmann::json& userInfo);
int keyboardAnimationCurve(const nlohmann::json& userInfo);

class View;

// Text inputs that can be made to end editing whatever their delegate says.
class ForcedResign {
public:
    virtual ~ForcedResign() = default;
    virtual void forceResignFirstResponder() = 0;
};

// Makes the first responder of the view's window resign when it is the view or inside it (the
// phone's endEditing:). With `force` the delegates' should-end is not asked. False when it
// stays.
bool endEditing(View& view, bool force);

class Keyboard {
public:
    static constexpr double kHeight = 216;
    static constexpr double kAnimationDuration = 0.25;
    // The keyboard's own curve, a value outside the four named ones.
    static constexpr int kAnimationCurve = 7;

    static Keyboard& shared();

    bool isVisible() const { return visible_; }
    // Where the keyboard is (or was last): full width at the bottom of the window when shown,
    // just below it when hidden.
    Rect frame() const { return frame_; }

    // Called by text inputs as they gain and lose the focus.
    void show(const Window& window);
    void hide(const Window& window);

    // A text input gaining the focus: `gain` is its responder base call (which makes the old
    // first responder resign); the keyboard stays up across the hand-off and is shown (again)
    // when the focus was gained.
    bool takeFocus(const Window& window, const std::function<bool()>& gain);

    void resetForTesting();

private:
    void post(const char* will, const char* did, const Rect& begin, const Rect& end);

    bool visible_ = false;
    bool handingOff_ = false;
    Rect frame_;
    RunLoop::TimerId pendingDid_ = 0;
};

}  // namespace qvs
