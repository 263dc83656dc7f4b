/*
 * Turns the distance between two fingers into a scale. The second finger's landing sets the base
 * span and scale, each move computes the scale from them and records it, and setScale() replaces
 * the base in mid-gesture. The velocity comes from the recorded scales.
 */
#include "platform/ui/input/PinchGestureRecognizer.h"

#include <cmath>

#include "platform/ui/input/Event.h"
#include "platform/ui/view/View.h"

namespace qvs {

double PinchGestureRecognizer::span() const {
    const TouchList& down = touches();
    if (down.size() < 2) return 0;
    Point a = down[0]->locationInWindow(), b = down[1]->locationInWindow();
    return std::hypot(a.x - b.x, a.y - b.y);
}

void PinchGestureRecognizer::touchesBegan(const TouchList&, const Event& event) {
    if (touches().size() != 2 || state() != State::Possible) return;
    startSpan_ = baseSpan_ = span();
    Point a = touches()[0]->locationInWindow(), b = touches()[1]->locationInWindow();
    startLocation_ = {(a.x + b.x) / 2, (a.y + b.y) / 2};
    baseScale_ = scale_ = 1;
    samples_.clear();
    record(event.timestamp());
}

void PinchGestureRecognizer::touchesMoved(const TouchList&, const Event& event) {
    double now = span();
    // Without a positive base and current span there is no ratio to take, so the last scale
    // stands.
    if (touches().size() < 2 || !(baseSpan_ > 0) || !(now > 0)) return;
    // From a base span of 100, a span of 150 reads 1.5; after setScale(1) there, 300 reads 2.
    scale_ = baseScale_ * now / baseSpan_;
    record(event.timestamp());
    if (state() == State::Possible) {
        // Compared with startSpan_, which setScale() leaves alone, so rebasing does not alter how
        // far the fingers must still move to begin.
        if (std::fabs(now - startSpan_) > kHysteresis) setState(State::Began);
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void PinchGestureRecognizer::touchesEnded(const TouchList&, const Event&) {
    if (touches().size() >= 2) return;
    if (state() == State::Began || state() == State::Changed) setState(State::Ended);
    else if (touches().empty()) setState(State::Failed);
}

void PinchGestureRecognizer::reset() {
    baseSpan_ = startSpan_ = 0;
    baseScale_ = scale_ = 1;
    samples_.clear();
}

void PinchGestureRecognizer::setScale(double scale) {
    scale_ = baseScale_ = scale;
    double now = span();
    if (now > 0) baseSpan_ = now;
    // Older samples belong to the previous base and would show up as a sudden change of scale in
    // the velocity.
    samples_.clear();
}

void PinchGestureRecognizer::record(double time) {
    samples_.push_back({time, scale_});
    while (samples_.size() > 2 && samples_.front().time < time - kVelocityWindow) samples_.pop_front();
}

Point PinchGestureRecognizer::startLocationInView(const View* view) const {
    return view ? view->convertPointFromView(startLocation_, nullptr) : startLocation_;
}

double PinchGestureRecognizer::velocity() const {
    if (samples_.size() < 2) return 0;
    double dt = samples_.back().time - samples_.front().time;
    return dt > 0 ? (samples_.back().scale - samples_.front().scale) / dt : 0;
}

}  // namespace qvs
