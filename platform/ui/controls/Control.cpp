/*
 * Follows one finger over a control and turns its moves into control events and state changes. The
 * touch handlers update the tracking fields and the highlight first, then call the tracking hooks,
 * and run the actions last through sendActionsForControlEvents. What is followed is held as a weak
 * reference to the touch, which ties a touch-down to its later moves and its end. State setters
 * reach subclasses through stateDidChange, and only when a value really changes.
 */
#include "platform/ui/controls/Control.h"

#include <algorithm>

#include "platform/ui/input/Event.h"
#include "platform/ui/input/Touch.h"

namespace qvs {

Control::Control() = default;
Control::Control(const Rect& frame) : View(frame) {}
Control::~Control() = default;

void Control::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!enabled && !trackingTouch_.expired()) {
        // The finger stays down but the control lets go of it.
        setHighlighted(false);
        // With the touch forgotten, the finger's later moves and its lift match nothing here and,
        // while the control stays disabled, go to View's handlers.
        forget();
    }
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    stateDidChange();
}

ControlStates Control::state() const {
    ControlStates s = ControlState::Normal;
    if (highlighted_) s |= ControlState::Highlighted;
    if (!enabled_) s |= ControlState::Disabled;
    if (selected_) s |= ControlState::Selected;
    return s;
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment alignment) {
    horizontalAlignment_ = alignment;
    setNeedsLayout();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment alignment) {
    verticalAlignment_ = alignment;
    setNeedsLayout();
}

void Control::stateDidChange() { setNeedsDisplay(); }

void Control::addTarget(const void* target, Action action, ControlEvents events) {
    if (!action || !events) return;
    targets_.push_back({target, std::move(action), events});
}

void Control::removeTarget(const void* target, ControlEvents events) {
    // Clears bits rather than whole entries: an action added for TouchUpInside | TouchCancel (64 +
    // 256 = 320) keeps 64 when TouchCancel is removed, and is erased only once nothing is left.
    for (Target& t : targets_)
        if (!target || t.target == target) t.events &= ~events;
    std::erase_if(targets_, [](const Target& t) { return t.events == 0; });
}

ControlEvents Control::allControlEvents() const {
    ControlEvents all = 0;
    for (const Target& t : targets_) all |= t.events;
    return all;
}

std::size_t Control::actionCount(const void* target, ControlEvents events) const {
    // A null target here matches only actions added with null, unlike in removeTarget, where it
    // means every target.
    return std::size_t(std::count_if(targets_.begin(), targets_.end(), [&](const Target& t) {
        return t.target == target && (t.events & events);
    }));
}

void Control::sendActionsForControlEvents(ControlEvents events) {
    // An action may release the control (a screen popped by its back button): keep it alive.
    std::shared_ptr<Responder> keep = weak_from_this().lock();
    // An action listening for several of the sent events runs once for each: TouchDown |
    // TouchDownRepeat (1 | 2 = 3) runs it for bit 0, then again for bit 1.
    for (unsigned bit = 0; bit < 32; ++bit) {
        ControlEvents event = 1u << bit;
        if (!(events & event)) continue;
        // Actions may add or remove targets, which would upset a loop over targets_ itself. The
        // copy is taken anew for each bit, so such changes count from the next event on.
        std::vector<Target> targets = targets_;
        for (const Target& t : targets)
            if (t.events & event) t.action(*this);
    }
}

bool Control::insideForTracking(const Touch& touch) const {
    // The negative inset grows the area: bounds of 100 x 40 at the origin take x from -70 to 170
    // and y from -70 to 110, edges included.
    Rect area = bounds().insetBy(-kTrackingSlop, -kTrackingSlop);
    Point p = touch.locationInView(this);
    return p.x >= area.minX() && p.x <= area.maxX() && p.y >= area.minY() && p.y <= area.maxY();
}

// The returned pointer is borrowed from the list, so it stays good after forget() for as long as
// the caller's list holds the touch.
const Touch* Control::followed(const TouchList& touches) const {
    std::shared_ptr<Touch> mine = trackingTouch_.lock();
    for (const auto& t : touches)
        if (mine && t == mine) return t.get();
    return nullptr;
}

void Control::forget() {
    tracking_ = false;
    touchInside_ = false;
    trackingTouch_.reset();
}

void Control::touchesBegan(const TouchList& touches, const Event* event) {
    // A second finger is not followed while the first one's touch is alive; an expired touch no
    // longer blocks a new one.
    if (!enabled_ || !trackingTouch_.expired() || touches.empty()) {
        View::touchesBegan(touches, event);
        return;
    }
    const Touch& touch = *touches.front();
    trackingTouch_ = touches.front();
    tracking_ = true;
    touchInside_ = true;
    setHighlighted(true);
    // Refusing stops only the continue, end and cancel hooks. The touch is still followed, so the
    // highlight and the control events go on.
    if (!beginTracking(touch, event)) tracking_ = false;
    ControlEvents events = ControlEvent::TouchDown;
    if (touch.tapCount() > 1) events |= ControlEvent::TouchDownRepeat;
    sendActionsForControlEvents(events);
}

void Control::touchesMoved(const TouchList& touches, const Event* event) {
    const Touch* touch = followed(touches);
    if (!touch) {
        // An enabled control swallows moves of fingers it does not follow; only a disabled one
        // hands them on.
        if (!enabled_) View::touchesMoved(touches, event);
        return;
    }
    // Kept before the update because the event depends on both values: a finger going from inside
    // to outside sends TouchDragExit once, then TouchDragOutside for further moves out there.
    bool wasInside = touchInside_;
    touchInside_ = insideForTracking(*touch);
    setHighlighted(touchInside_);
    if (tracking_ && !continueTracking(*touch, event)) {
        // Cleared here so that touchesEnded does not call endTracking a second time.
        tracking_ = false;
        endTracking(touch, event);
    }
    ControlEvents events;
    if (touchInside_) events = wasInside ? ControlEvent::TouchDragInside : ControlEvent::TouchDragEnter;
    else events = wasInside ? ControlEvent::TouchDragExit : ControlEvent::TouchDragOutside;
    sendActionsForControlEvents(events);
}

void Control::touchesEnded(const TouchList& touches, const Event* event) {
    const Touch* touch = followed(touches);
    if (!touch) {
        if (!enabled_) View::touchesEnded(touches, event);
        return;
    }
    // Judged afresh at the lift position, since the finger may have moved since the last
    // touchesMoved.
    bool inside = insideForTracking(*touch);
    bool wasTracking = tracking_;
    touchInside_ = inside;
    setHighlighted(false);
    tracking_ = false;
    if (wasTracking) endTracking(touch, event);
    // Comes after endTracking, which can still read isTouchInside(), and before the actions, which
    // find the control free for a new touch.
    forget();
    sendActionsForControlEvents(inside ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

void Control::touchesCancelled(const TouchList& touches, const Event* event) {
    const Touch* touch = followed(touches);
    if (!touch) {
        if (!enabled_) View::touchesCancelled(touches, event);
        return;
    }
    setHighlighted(false);
    bool wasTracking = tracking_;
    // The flag is saved first because this clears it; cancelTracking therefore already sees no
    // tracking and no touch inside.
    forget();
    if (wasTracking) cancelTracking(event);
    sendActionsForControlEvents(ControlEvent::TouchCancel);
}

}  // namespace qvs
