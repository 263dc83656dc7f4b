#pragma once
// Drives a window as a finger and a keyboard would, for tests and scripted runs: taps,
// multi-taps, drags, two-finger pinches and long presses at window points or on views, and
// typing into the first responder. Every step runs what the run loop has posted; time between touch events is spent
// on the run loop's manual clock (tests install it), so a tap takes kTapDuration seconds and a
// drag its duration, and recognizer timers fire as they would.

#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/Geometry.h"
#include "platform/ui/input/TextInput.h"
#include "platform/ui/input/TouchRouter.h"

namespace qvs {

class View;
class Window;

class InputDriver {
public:
    static constexpr double kTapDuration = 0.05;    // finger down to lift-off
    static constexpr double kTapGap = 0.1;          // between the taps of a multi-tap
    static constexpr double kLongPressDuration = 0.6;

    explicit InputDriver(const std::shared_ptr<Window>& window);

    // Window coordinates.
    void tap(Point point, int taps = 1);
    // Taps the middle of the view. False when the view is not in this window or something else
    // takes the touch there.
    bool tap(const View& view, int taps = 1);
    // Down at `from`, `steps` moves evenly spread over `duration` seconds, lift-off at `to`.
    void drag(Point from, Point to, double duration = 0.3, int steps = 10);
    // Two fingers (0 and 1) side by side `fromSpan` points apart about `fromCenter`, moved in
    // `steps` even steps over `duration` seconds (both fingers in each step) to `toSpan` apart
    // about `toCenter`, then lifted (finger 1 first).
    void pinch(Point fromCenter, double fromSpan, Point toCenter, double toSpan, double duration = 0.3,
               int steps = 10);
    void pinch(Point center, double fromSpan, double toSpan, double duration = 0.3, int steps = 10) {
        pinch(center, fromSpan, center, toSpan, duration, steps);
    }
    void longPress(Point point, double duration = kLongPressDuration);
    bool longPress(const View& view, double duration = kLongPressDuration);

    // Single steps, for gestures of their own.
    void touchDown(Point point, int finger = 0);
    void touchMove(Point point, int finger = 0);
    void touchUp(Point point, int finger = 0);
    void touchCancel(int finger = 0);

    // Typing into the window's first responder, one character at a time. False when nothing
    // there takes typing.
    bool type(std::string_view text);
    bool deleteBackward(int times = 1);
    // The arrow keys, Home and End.
    bool pressCaretKey(CaretMove move, int times = 1);
    TextInput* focusedInput() const;

    // Moves the manual clock (or only runs what is posted when the clock is not manual).
    void advance(double seconds);
    // Where the middle of `view` is in the window.
    static Point centerInWindow(const View& view);
    // Why a tap at the middle of `view` misses it ("" when it would not): off the window, or
    // which view takes the touch there instead.
    std::string missReason(const View& view) const;

    TouchRouter& router() { return router_; }

private:
    void settle();
    // The middle of `view` in the window; whether the view (or one inside it) takes a touch there.
    bool aim(const View& view, Point& point) const;

    std::weak_ptr<Window> window_;
    TouchRouter router_;
};

}  // namespace qvs
