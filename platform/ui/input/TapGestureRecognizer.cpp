/*
 * Counts taps across several touch sequences. Landings fill starts_ and fingersThisTap_, the last
 * lift-off closes the tap and clears both, and a timer then waits for the next tap until
 * touchesBegan() cancels it.
 */
#include "platform/ui/input/TapGestureRecognizer.h"

#include <cmath>

#include "platform/ui/input/Event.h"

namespace qvs {

static double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

void TapGestureRecognizer::touchesBegan(const TouchList& touches, const Event&) {
    // The next tap came in time.
    cancelTimer();
    for (const auto& t : touches) {
        if (tapsDone_ > 0 && distance(t->locationInWindow(), firstTap_) > kMultiTapDistance) {
            setState(State::Failed);
            return;
        }
        starts_.emplace_back(t.get(), t->locationInWindow());
        ++fingersThisTap_;
    }
    if (int(this->touches().size()) > touchesRequired_) setState(State::Failed);
}

void TapGestureRecognizer::touchesMoved(const TouchList& touches, const Event&) {
    for (const auto& t : touches)
        for (const auto& [touch, start] : starts_)
            if (touch == t.get() && distance(t->locationInWindow(), start) > kAllowableMovement) {
                setState(State::Failed);
                return;
            }
}

void TapGestureRecognizer::touchesEnded(const TouchList& touches, const Event& event) {
    // The lift-off position must pass the movement limit too, as it may differ from the last move.
    touchesMoved(touches, event);
    if (state() != State::Possible || !this->touches().empty()) return;
    // Counts fingers landed during the tap, not those down together: with two required, a third
    // landing after one has lifted still fails it.
    if (fingersThisTap_ != touchesRequired_) {
        setState(State::Failed);
        return;
    }
    // Later taps are measured from this point, not from the tap before, so they cannot drift away
    // step by step.
    if (tapsDone_ == 0) firstTap_ = starts_.front().second;
    ++tapsDone_;
    fingersThisTap_ = 0;
    starts_.clear();
    if (tapsDone_ >= tapsRequired_) setState(State::Recognized);
    else scheduleTimer(kMaximumTapInterval, [this] { setState(State::Failed); });
}

void TapGestureRecognizer::reset() {
    tapsDone_ = 0;
    fingersThisTap_ = 0;
    starts_.clear();
}

}  // namespace qvs
