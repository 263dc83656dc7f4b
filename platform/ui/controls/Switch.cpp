/*
 * Holds one on/off value and draws it as a filled or outlined track with a round knob; a tap flips
 * the value before the event is sent, so handlers read the new state.
 */
#include "platform/ui/controls/Switch.h"

#include "platform/graphics/Canvas.h"

namespace qvs {

Switch::Switch() : Switch(Rect{}) {}

Switch::Switch(const Rect& frame) : Control(Rect{frame.origin, kSize}) { setOpaque(false); }

void Switch::setOn(bool on, bool) {
    if (on_ == on) return;
    on_ = on;
    setNeedsDisplay();
}

Color Switch::onTintColor() const { return onTintColor_ ? *onTintColor_ : Color::rgba(0.3, 0.85, 0.39); }

void Switch::setOnTintColor(std::optional<Color> color) {
    onTintColor_ = std::move(color);
    setNeedsDisplay();
}

Color Switch::thumbTintColor() const { return thumbTintColor_ ? *thumbTintColor_ : Color::whiteColor(); }

void Switch::setThumbTintColor(std::optional<Color> color) {
    thumbTintColor_ = std::move(color);
    setNeedsDisplay();
}

void Switch::endTracking(const Touch* touch, const Event*) {
    if (!isTouchInside()) return;
    setOn(!on_);
    sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void Switch::draw(Canvas& canvas, const Rect&) {
    // Drawn from the fixed size, not from the bounds, so a later frame does not stretch it.
    Rect track{0, 0, kSize.width, kSize.height};
    double radius = kSize.height / 2;
    canvas.save();
    if (on_) {
        canvas.setFillColor(onTintColor());
        canvas.fillRoundedRect(track, radius);
    } else {
        canvas.setStrokeColor(Color::white(0.8));
        canvas.setLineWidth(1.5);
        // A stroke straddles its path, so half of the 1.5 width is taken off the rectangle and the
        // radius to keep it inside the track.
        canvas.strokeRoundedRect(track.insetBy(0.75, 0.75), radius - 0.75);
    }
    double thumb = kSize.height - 2;
    // The knob is 29 wide with a one-point margin: x is 1 when off and 51 - 29 - 1 = 21 when on.
    Rect knob{on_ ? kSize.width - thumb - 1 : 1, 1, thumb, thumb};
    // Set after the track is drawn, so only the knob casts a shadow.
    canvas.setShadow(Size{0, 2}, 3, Color::white(0, 0.25));
    canvas.setFillColor(thumbTintColor());
    canvas.fillEllipse(knob);
    canvas.restore();
}

}  // namespace qvs
