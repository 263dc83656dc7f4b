#pragma once
// Turns a host's finger input on one window into touches: at touch-down the window's hit test
// picks the view (nothing when the window's user interaction is off or the application ignores
// interaction events), the recognizers of that
// view and the views above it are gathered (those whose delegate lets them receive the touch;
// single-tap recognizers of other views give way to an enabled button, switch or page control
// that was hit), and every
// change goes through the GestureEnvironment to them and to the view. Time is the run loop's.
// Fingers are numbered by the host; moves and lifts of fingers that hit nothing are dropped.
//
// A desktop wheel's notch goes to the scroll view under the pointer that can move that way: the
// innermost one the point lies in, or the nearest around it when that one is held at its edge
// (a list inside a pager, a page scrolled to its end); when none can move, the innermost that
// scrolls that way takes it at its edge.

#include <map>
#include <memory>

#include "platform/graphics/Geometry.h"
#include "platform/ui/input/Touch.h"

namespace qvs {

class Window;

class TouchRouter {
public:
    // Taps count up when the next one comes down within this many seconds of the last lift-off
    // and this many points of it.
    static constexpr double kRepeatInterval = 0.35;
    static constexpr double kRepeatDistance = 45;

    explicit TouchRouter(const std::shared_ptr<Window>& window);
    ~TouchRouter();
    TouchRouter(const TouchRouter&) = delete;
    TouchRouter& operator=(const TouchRouter&) = delete;

    // Points in the window's coordinates.
    void touchDown(int finger, Point point);
    void touchMove(int finger, Point point);
    void touchUp(int finger, Point point);
    void touchCancel(int finger);
    // Cancels every finger still down (the host lost focus).
    void cancelAll();
    // A wheel notch at `point` that moves a content offset by `by`: false when nothing under
    // the point scrolls that way.
    bool wheel(Point point, Point by);

    bool isDown(int finger) const { return touches_.count(finger) != 0; }
    std::size_t fingersDown() const { return touches_.size(); }
    // The touch of a finger that is down, or null.
    std::shared_ptr<Touch> touchFor(int finger) const;

private:
    void send(const std::shared_ptr<Touch>& touch);

    std::weak_ptr<Window> window_;
    std::map<int, std::shared_ptr<Touch>> touches_;
    double lastLiftTime_ = -1e9;
    Point lastLiftPoint_;
    int lastTapCount_ = 0;
};

}  // namespace qvs
