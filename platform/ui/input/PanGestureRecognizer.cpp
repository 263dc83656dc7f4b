/*
 * Follows the centroid of the fingers in window coordinates and derives translation and velocity
 * from it. Touch handlers update current_ and add a timed sample to samples_; translation is
 * current_ minus origin_, so code that makes the centroid jump without a drag must shift origin_
 * equally. Conversion to a view's coordinates happens only when a caller asks.
 */
#include "platform/ui/input/PanGestureRecognizer.h"

#include <cmath>

#include "platform/ui/input/Event.h"
#include "platform/ui/view/View.h"

namespace qvs {

static Point centroidOf(const TouchList& touches, Point fallback) {
    if (touches.empty()) return fallback;
    Point sum;
    for (const auto& t : touches) {
        sum.x += t->locationInWindow().x;
        sum.y += t->locationInWindow().y;
    }
    return {sum.x / double(touches.size()), sum.y / double(touches.size())};
}

void PanGestureRecognizer::touchesBegan(const TouchList&, const Event& event) {
    Point before = current_;
    current_ = centroidOf(touches(), current_);
    if (state() == State::Possible) {
        if (int(touches().size()) > maximumTouches_) {
            setState(State::Failed);
            return;
        }
        // A first finger starts a new measurement; a further one must not count as movement. With
        // origin 100 and the finger at 104, a second landing at 204 takes the centroid to 154, so
        // the origin moves to 150 and the translation stays 4.
        if (touches().size() == 1 || samples_.empty()) {
            origin_ = current_;
            samples_.clear();
        } else {
            origin_.x += current_.x - before.x;
            origin_.y += current_.y - before.y;
        }
    } else {
        // Another finger moves the centroid but not the translation.
        origin_.x += current_.x - before.x;
        origin_.y += current_.y - before.y;
    }
    record(event.timestamp());
}

void PanGestureRecognizer::touchesMoved(const TouchList&, const Event& event) {
    current_ = centroidOf(touches(), current_);
    record(event.timestamp());
    if (state() == State::Possible) {
        int down = int(touches().size());
        if (down >= minimumTouches_ && down <= maximumTouches_ &&
            std::hypot(current_.x - origin_.x, current_.y - origin_.y) > kHysteresis)
            setState(State::Began);
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const TouchList& ended, const Event& event) {
    Point lifted = centroidOf(ended, current_);
    if (state() == State::Possible) {
        if (touches().empty()) setState(State::Failed);
        return;
    }
    if (int(touches().size()) < minimumTouches_) {
        // With no finger left there is no centroid to take, so the gesture finishes where the last
        // fingers lifted.
        current_ = touches().empty() ? lifted : centroidOf(touches(), current_);
        record(event.timestamp());
        setState(State::Ended);
        return;
    }
    // Enough fingers remain to go on, so the centroid's jump is taken out of the translation.
    Point before = current_;
    current_ = centroidOf(touches(), current_);
    origin_.x += current_.x - before.x;
    origin_.y += current_.y - before.y;
}

void PanGestureRecognizer::reset() {
    samples_.clear();
    origin_ = {};
    current_ = {};
}

void PanGestureRecognizer::record(double time) {
    samples_.push_back({time, current_});
    while (samples_.size() > 2 && samples_.front().time < time - kVelocityWindow) samples_.pop_front();
}

Point PanGestureRecognizer::windowToView(Point from, Point to, const View* view) const {
    if (!view) return {to.x - from.x, to.y - from.y};
    // Both ends are converted and then subtracted, so the view's position cancels out while a
    // scale in its transform still counts.
    Point a = view->convertPointFromView(from, nullptr), b = view->convertPointFromView(to, nullptr);
    return {b.x - a.x, b.y - a.y};
}

Point PanGestureRecognizer::translationInView(const View* view) const { return windowToView(origin_, current_, view); }

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
    Point inWindow = translation;
    if (view) {
        Point a = view->convertPointToView(Point{0, 0}, nullptr), b = view->convertPointToView(translation, nullptr);
        inWindow = {b.x - a.x, b.y - a.y};
    }
    // Moves the origin rather than the fingers: at 150, a translation of 20 puts it at 130. The
    // samples stay as they are, so the velocity is unaffected.
    origin_ = {current_.x - inWindow.x, current_.y - inWindow.y};
}

Point PanGestureRecognizer::velocityInView(const View* view) const {
    if (samples_.size() < 2) return {};
    // Only the moves of the last moments count: a finger that rested before lifting has none.
    const Sample& last = samples_.back();
    // record() keeps two samples however old, so the window is applied again here. If the previous
    // sample is 0.3 seconds old, the last one is its own first, the elapsed time is 0 and the
    // velocity is zero. The tiny margin keeps a sample on the window's edge from being lost to
    // rounding.
    const Sample* first = nullptr;
    for (const Sample& s : samples_)
        if (s.time >= last.time - kVelocityWindow - 1e-9) {
            first = &s;
            break;
        }
    if (!first || last.time - first->time <= 0) return {};
    Point d = windowToView(first->point, last.point, view);
    double dt = last.time - first->time;
    return {d.x / dt, d.y / dt};
}

}  // namespace qvs
