/*
 * Draws a wheel of fading spokes and turns it by a repeating timer on the main run loop. Each tick
 * advances step_ and asks for a redraw, and draw() derives every spoke's brightness from step_
 * alone. Starting and stopping keep timer_, animating_ and the hidden flag in step with each
 * other.
 */
#include "platform/ui/controls/ActivityIndicatorView.h"

#include <cmath>
#include <numbers>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Canvas.h"

namespace qvs {

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style)
    : View(Rect{Point{}, sizeForStyle(style)}), style_(style) {
    setUserInteractionEnabled(false);
    setOpaque(false);
    setHidden(true);
}

ActivityIndicatorView::ActivityIndicatorView(const Rect& frame) : ActivityIndicatorView(ActivityIndicatorViewStyle::White) {
    setCenter(frame.center());
}

ActivityIndicatorView::~ActivityIndicatorView() {
    // The timer's callback captures this, so it must not outlive the view.
    if (timer_) RunLoop::main().cancel(timer_);
}

Size ActivityIndicatorView::sizeForStyle(ActivityIndicatorViewStyle style) {
    return style == ActivityIndicatorViewStyle::WhiteLarge ? Size{37, 37} : Size{20, 20};
}

void ActivityIndicatorView::setStyle(ActivityIndicatorViewStyle style) {
    style_ = style;
    Point c = center();
    Size s = sizeForStyle(style);
    setBounds(Rect{Point{}, s});
    setCenter(c);
    setNeedsDisplay();
}

Color ActivityIndicatorView::color() const {
    if (color_) return *color_;
    return style_ == ActivityIndicatorViewStyle::Gray ? Color::grayColor() : Color::whiteColor();
}

void ActivityIndicatorView::setColor(std::optional<Color> color) {
    color_ = std::move(color);
    setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    // While the wheel turns, the new setting only takes effect at the next stop.
    if (!animating_) setHidden(hides);
}

void ActivityIndicatorView::startAnimating() {
    setHidden(false);
    // timer_ holds a single id, so a second start must not schedule another timer; the first could
    // then no longer be cancelled.
    if (animating_) return;
    animating_ = true;
    timer_ = RunLoop::main().scheduleRepeating(kStepInterval, [this] {
        step_ = (step_ + 1) % kSpokes;
        setNeedsDisplay();
    });
}

void ActivityIndicatorView::stopAnimating() {
    if (timer_) RunLoop::main().cancel(timer_);
    // Zero means no timer. step_ is kept, so the next start goes on from the same spoke.
    timer_ = 0;
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
}

void ActivityIndicatorView::draw(Canvas& canvas, const Rect&) {
    Rect b = bounds();
    double radius = std::fmin(b.width(), b.height()) / 2;
    double inner = radius * 0.45, width = radius * 0.2;
    Color base = color();
    canvas.save();
    canvas.setLineWidth(width);
    canvas.setLineCap(LineCap::Round);
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at the current step is brightest; those behind it fade.
        int behind = (step_ - i + kSpokes) % kSpokes;
        // With 12 spokes, the one 3 steps behind gets 0.75 of the base alpha; from 9 behind on,
        // the floor of 0.25 holds.
        canvas.setStrokeColor(base.withAlpha(base.alpha() * std::fmax(0.25, 1.0 - behind / double(kSpokes))));
        double angle = 2 * std::numbers::pi * i / kSpokes - std::numbers::pi / 2;
        // Half the line width is left for the round cap: at radius 10 the width is 2, the line
        // ends at 9 and its cap reaches 10.
        double cx = b.midX(), cy = b.midY(), outer = radius - width / 2;
        canvas.beginPath();
        canvas.moveTo({cx + inner * std::cos(angle), cy + inner * std::sin(angle)});
        canvas.lineTo({cx + outer * std::cos(angle), cy + outer * std::sin(angle)});
        canvas.strokePath();
    }
    canvas.restore();
}

}  // namespace qvs
