/*
 * Keeps one Touch per finger that is down and reports each change of it to the shared
 * GestureEnvironment. touchDown chooses the view and the recognizers once; moves, lifts and
 * cancels only look the finger up in touches_. They all end in send, which builds the event from
 * that map. The time, place and count of the last lift are kept for the tap count of the next
 * press.
 */
#include "platform/ui/input/TouchRouter.h"

#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/view/Application.h"
#include "platform/ui/controls/Control.h"
#include "platform/ui/input/Event.h"
#include "platform/ui/input/GestureEnvironment.h"
#include "platform/ui/input/GestureRecognizer.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/view/Window.h"

namespace qvs {

TouchRouter::TouchRouter(const std::shared_ptr<Window>& window) : window_(window) {}

TouchRouter::~TouchRouter() { cancelAll(); }

std::shared_ptr<Touch> TouchRouter::touchFor(int finger) const {
    auto it = touches_.find(finger);
    return it == touches_.end() ? nullptr : it->second;
}

void TouchRouter::touchDown(int finger, Point point) {
    // A finger pressed again without a lift first ends its old touch, so those following it get a
    // Cancelled before the map entry is replaced.
    if (touches_.count(finger)) touchCancel(finger);
    std::shared_ptr<Window> window = window_.lock();
    if (!window) return;
    window->layoutTree();
    // The window's own switch (and the application's) off means nothing takes a new touch.
    bool accepting = window->isUserInteractionEnabled() && !Application::shared().isIgnoringInteractionEvents();
    View* hit = accepting ? window->hitTest(point, nullptr) : nullptr;
    if (!hit) return;

    double now = RunLoop::main().now();
    int tapCount = 1;
    // After a single tap lifted at 10.0 s, a press at 10.3 s and 20 points away counts 2, one at
    // 10.4 s counts 1. Cancelled touches do not update the last lift.
    if (now - lastLiftTime_ <= kRepeatInterval &&
        std::hypot(point.x - lastLiftPoint_.x, point.y - lastLiftPoint_.y) <= kRepeatDistance)
        tapCount = lastTapCount_ + 1;

    auto touch = std::make_shared<Touch>(finger, point, now, tapCount, hit->sharedView(), window->sharedView());
    auto* control = dynamic_cast<Control*>(hit);
    bool controlTakesTaps = control && control->isEnabled() && control->takesTapsFromSuperviews();
    for (View* v = hit; v; v = v->superview()) {
        for (const auto& r : v->gestureRecognizers()) {
            if (!r->isEnabled()) continue;
            // Recognizers on the control itself stay; only those of views above it give way.
            if (controlTakesTaps && r->isSingleTap() && v != hit) continue;
            if (r->delegate() && !r->delegate()->gestureRecognizerShouldReceiveTouch(*r, *touch)) continue;
            touch->mutableGestureRecognizers().push_back(r);
        }
    }
    touches_[finger] = touch;
    send(touch);
}

void TouchRouter::touchMove(int finger, Point point) {
    auto touch = touchFor(finger);
    if (!touch) return;
    if (point == touch->locationInWindow()) return;
    touch->update(TouchPhase::Moved, point, RunLoop::main().now());
    send(touch);
}

void TouchRouter::touchUp(int finger, Point point) {
    auto touch = touchFor(finger);
    if (!touch) return;
    touch->update(TouchPhase::Ended, point, RunLoop::main().now());
    // Erased before sending, so handlers already find the finger up; the local pointer keeps the
    // touch alive.
    touches_.erase(finger);
    lastLiftTime_ = touch->timestamp();
    lastLiftPoint_ = point;
    lastTapCount_ = touch->tapCount();
    send(touch);
}

void TouchRouter::touchCancel(int finger) {
    auto touch = touchFor(finger);
    if (!touch) return;
    touch->update(TouchPhase::Cancelled, touch->locationInWindow(), RunLoop::main().now());
    touches_.erase(finger);
    send(touch);
}

// touchCancel erases its entry before it sends, so starting again from the first entry holds even
// when a handler changes the map.
void TouchRouter::cancelAll() {
    while (!touches_.empty()) touchCancel(touches_.begin()->first);
}

bool TouchRouter::wheel(Point point, Point by) {
    std::shared_ptr<Window> window = window_.lock();
    if (!window || (by.x == 0 && by.y == 0)) return false;
    window->layoutTree();
    if (!window->isUserInteractionEnabled() || Application::shared().isIgnoringInteractionEvents()) return false;
    ScrollView* atEdge = nullptr;
    for (View* v = window->hitTest(point, nullptr); v; v = v->superview()) {
        auto* list = dynamic_cast<ScrollView*>(v);
        if (!list || !list->takesWheel(by)) continue;
        if (list->wheelMoves(by)) {
            list->scrollByWheel(by);
            return true;
        }
        // Remembers the innermost view that scrolls this way but is at its edge, while the walk
        // goes on looking for one that can move.
        if (!atEdge) atEdge = list;
    }
    if (atEdge) atEdge->scrollByWheel(by);
    return atEdge != nullptr;
}

void TouchRouter::send(const std::shared_ptr<Touch>& touch) {
    TouchList all;
    for (const auto& [finger, t] : touches_) {
        if (t != touch && t->phase() != TouchPhase::Began) t->setPhase(TouchPhase::Stationary);
        all.push_back(t);
    }
    // A finished touch has already left the map and is added by hand.
    if (touch->phase() == TouchPhase::Ended || touch->phase() == TouchPhase::Cancelled) all.push_back(touch);
    GestureEnvironment::shared().deliver(touch, Event(touch->timestamp(), std::move(all)));
}

}  // namespace qvs
