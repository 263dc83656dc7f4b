/*
 * Judges a stroke by its displacement from the start, split into a part along each allowed
 * direction and a part across it. check() recognizes it, fails it or leaves it open for the next
 * move, while a timer started by the first finger fails a stroke that takes too long.
 */
#include "platform/ui/input/SwipeGestureRecognizer.h"

#include <cmath>
#include <numbers>

#include "platform/ui/input/Event.h"

namespace qvs {

namespace {

// Movement along a direction and across it.
struct Components {
    double along;
    double across;
};

Components componentsFor(unsigned direction, Point d) {
    // Window y grows downwards, so up negates it. A move of (-60, 5) is 60 along left but -60
    // along right.
    switch (direction) {
    case SwipeDirectionRight: return {d.x, std::fabs(d.y)};
    case SwipeDirectionLeft: return {-d.x, std::fabs(d.y)};
    case SwipeDirectionUp: return {-d.y, std::fabs(d.x)};
    default: return {d.y, std::fabs(d.x)};
    }
}

// Below this much movement a stroke is not judged off course yet.
constexpr double kSlack = 10;

}  // namespace

void SwipeGestureRecognizer::touchesBegan(const TouchList&, const Event& event) {
    if (int(touches().size()) > touchesRequired_) {
        setState(State::Failed);
        return;
    }
    if (!started_) {
        started_ = true;
        startTime_ = event.timestamp();
        scheduleTimer(kMaximumDuration, [this] { setState(State::Failed); });
    }
    // Taken again for each finger that lands, while the clock keeps running from the first.
    start_ = locationInView(nullptr);
}

void SwipeGestureRecognizer::touchesMoved(const TouchList&, const Event& event) { check(event); }

void SwipeGestureRecognizer::touchesEnded(const TouchList&, const Event& event) {
    check(event);
    if (state() == State::Possible) setState(State::Failed);
}

void SwipeGestureRecognizer::check(const Event& event) {
    if (state() != State::Possible || int(numberOfTouches()) != touchesRequired_) return;
    if (event.timestamp() - startTime_ > kMaximumDuration) {
        setState(State::Failed);
        return;
    }
    Point now = locationInView(nullptr);
    Point d{now.x - start_.x, now.y - start_.y};
    double slope = std::tan(kMaximumAngleDegrees * std::numbers::pi / 180);
    bool plausible = false;
    for (unsigned dir : {SwipeDirectionRight, SwipeDirectionLeft, SwipeDirectionUp, SwipeDirectionDown}) {
        if (!(direction_ & dir)) continue;
        Components c = componentsFor(dir, d);
        // At 30 degrees the slope is about 0.577, so 60 points along allow about 34.6 across.
        if (c.along >= kMinimumDistance && c.across <= c.along * slope) {
            // The timer's callback fails the gesture without looking at the state, so it must not
            // outlive recognition.
            cancelTimer();
            setState(State::Recognized);
            return;
        }
        // Judges short strokes leniently: 20 points along allow about 21.5 across, so 25 across
        // rules that direction out. The stroke fails once no allowed direction is left.
        if (c.along > -kSlack && c.across <= kSlack + std::fmax(c.along, 0) * slope) plausible = true;
    }
    if (!plausible) setState(State::Failed);
}

void SwipeGestureRecognizer::reset() {
    started_ = false;
    startTime_ = 0;
    start_ = {};
}

}  // namespace qvs
