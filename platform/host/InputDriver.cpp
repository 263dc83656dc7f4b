/*
 * Turns gestures and typing into calls on a TouchRouter and on the focused TextInput, running the
 * main run loop between them. Taps, drags, pinches and long presses are all built from touchDown,
 * touchMove and touchUp, which hand one event to the router and then settle; time passes between
 * events through advance(). The overloads that take a view first ask aim() for a window point and
 * whether the view would take a touch there. The window is held weakly, so each use locks it
 * again.
 */
#include "platform/host/InputDriver.h"

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <utility>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StepWatch.h"
#include "platform/ui/input/TextInput.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/Window.h"

namespace qvs {

InputDriver::InputDriver(const std::shared_ptr<Window>& window) : window_(window), router_(window) {}

void InputDriver::settle() { RunLoop::main().runUntilIdle(); }

// Without a manual clock `seconds` is ignored, so a gesture's durations are not waited out here.
void InputDriver::advance(double seconds) {
    RunLoop& loop = RunLoop::main();
    if (loop.isManualClock()) loop.advance(seconds);
    else loop.runUntilIdle();
}

Point InputDriver::centerInWindow(const View& view) {
    Rect b = view.bounds();
    return view.convertPointToView(b.center(), nullptr);
}

void InputDriver::touchDown(Point point, int finger) {
    // Work posted before the touch, such as a layout pass, runs first, so the finger lands on the
    // tree as it then stands. The braces below end the step before the second settle().
    settle();
    // Each touch, as a real screen delivers it: one step of the loop.
    {
        StepWatch::Step step;
        router_.touchDown(finger, point);
    }
    settle();
}

void InputDriver::touchMove(Point point, int finger) {
    {
        StepWatch::Step step;
        router_.touchMove(finger, point);
    }
    settle();
}

void InputDriver::touchUp(Point point, int finger) {
    {
        StepWatch::Step step;
        router_.touchUp(finger, point);
    }
    settle();
}

void InputDriver::touchCancel(int finger) {
    {
        StepWatch::Step step;
        router_.touchCancel(finger);
    }
    settle();
}

void InputDriver::tap(Point point, int taps) {
    for (int i = 0; i < taps; ++i) {
        // Two taps take 0.05 + 0.1 + 0.05 = 0.2 seconds; no gap follows the last one.
        if (i > 0) advance(kTapGap);
        touchDown(point);
        advance(kTapDuration);
        touchUp(point);
    }
}

bool InputDriver::aim(const View& view, Point& point) const {
    auto window = window_.lock();
    if (!window || view.window() != window.get()) return false;
    // Pending layout would leave old frames, and the point would be taken from them.
    window->layoutTree();
    point = centerInWindow(view);
    View* hit = window->hitTest(point, nullptr);
    // A hit on a subview counts, as with a label inside a button.
    return hit && (hit == &view || hit->isDescendantOfView(&view));
}

std::string InputDriver::missReason(const View& view) const {
    Point p;
    if (aim(view, p)) return "";
    auto window = window_.lock();
    if (!window || view.window() != window.get()) return "it is not in the window";
    // aim() filled in `p` before its own hit test failed, so the point is valid here.
    View* hit = window->hitTest(p, nullptr);
    char where[48];
    std::snprintf(where, sizeof where, " at (%.0f, %.0f)", p.x, p.y);
    return (hit ? "a " + hit->className() + " takes the touch" : std::string("nothing takes the touch")) + where;
}

bool InputDriver::tap(const View& view, int taps) {
    Point p;
    bool hits = aim(view, p);
    // The tap is sent even when another view takes it, so false can come back after a touch was
    // delivered.
    if (view.window() == window_.lock().get()) tap(p, taps);
    return hits;
}

void InputDriver::drag(Point from, Point to, double duration, int steps) {
    if (steps < 1) steps = 1;
    touchDown(from);
    for (int i = 1; i <= steps; ++i) {
        advance(duration / steps);
        // Worked out from `i` each time, so rounding does not add up and the last move lands on
        // `to`: y from 100 to 200 in 4 steps gives 125, 150, 175, 200. Lift-off follows with no
        // time in between.
        double f = double(i) / steps;
        touchMove(Point{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
    }
    touchUp(to);
}

void InputDriver::pinch(Point fromCenter, double fromSpan, Point toCenter, double toSpan, double duration, int steps) {
    if (steps < 1) steps = 1;
    // The fingers lie on a horizontal line: center (100, 50) with span 40 gives x 80 and 120, both
    // at y 50.
    auto fingers = [](Point center, double span) {
        return std::pair{Point{center.x - span / 2, center.y}, Point{center.x + span / 2, center.y}};
    };
    auto [left, right] = fingers(fromCenter, fromSpan);
    touchDown(left, 0);
    touchDown(right, 1);
    for (int i = 1; i <= steps; ++i) {
        // Advanced once for both fingers, so their moves share one clock time.
        advance(duration / steps);
        double f = double(i) / steps;
        std::tie(left, right) = fingers({fromCenter.x + (toCenter.x - fromCenter.x) * f,
                                         fromCenter.y + (toCenter.y - fromCenter.y) * f},
                                        fromSpan + (toSpan - fromSpan) * f);
        touchMove(left, 0);
        touchMove(right, 1);
    }
    touchUp(right, 1);
    touchUp(left, 0);
}

void InputDriver::longPress(Point point, double duration) {
    touchDown(point);
    advance(duration);
    touchUp(point);
}

bool InputDriver::longPress(const View& view, double duration) {
    Point p;
    bool hits = aim(view, p);
    if (view.window() == window_.lock().get()) longPress(p, duration);
    return hits;
}

TextInput* InputDriver::focusedInput() const {
    auto window = window_.lock();
    Responder* responder = window ? window->firstResponder() : nullptr;
    return dynamic_cast<TextInput*>(responder);
}

bool InputDriver::type(std::string_view text) {
    settle();
    TextInput* input = focusedInput();
    if (!input) return false;
    // One character (code point) per key.
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t n = 1;
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0xF0) n = 4;
        else if (c >= 0xE0) n = 3;
        else if (c >= 0xC0) n = 2;
        // A character cut off at the end of the text is passed on as the bytes that are left.
        n = std::min(n, text.size() - i);
        input->insertText(text.substr(i, n));
        settle();
        i += n;
        // Looked up anew because the insertion, or what it posted, may have moved the focus.
        // Losing it after the last character still counts as success.
        input = focusedInput();
        if (!input) return i >= text.size();
    }
    return true;
}

// Focus is checked before each press, not after the last, so zero presses succeed even with
// nothing focused.
bool InputDriver::deleteBackward(int times) {
    settle();
    for (int i = 0; i < times; ++i) {
        TextInput* input = focusedInput();
        if (!input) return false;
        input->deleteBackward();
        settle();
    }
    return true;
}

bool InputDriver::pressCaretKey(CaretMove move, int times) {
    settle();
    for (int i = 0; i < times; ++i) {
        TextInput* input = focusedInput();
        if (!input) return false;
        input->moveCaret(move);
        settle();
    }
    return true;
}

}  // namespace qvs
