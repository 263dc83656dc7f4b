/*
 * Tells a held press from other touches by running a timer against movement and lift-off. Landing
 * positions gather in starts_, the timer starts when the required number of fingers is down, and
 * reset() empties starts_ for the next press.
 */
#include "platform/ui/input/LongPressGestureRecognizer.h"

#include <cmath>

#include "platform/ui/input/Event.h"

namespace qvs {

void LongPressGestureRecognizer::touchesBegan(const TouchList& touches, const Event&) {
    for (const auto& t : touches) starts_.emplace_back(t.get(), t->locationInWindow());
    if (state() != State::Possible) return;
    int down = int(this->touches().size());
    if (down > touchesRequired_) {
        setState(State::Failed);
    } else if (down == touchesRequired_) {
        scheduleTimer(minimumPressDuration_, [this] {
            // A press already decided while the timer ran is left alone.
            if (state() == State::Possible) setState(State::Began);
        });
    }
}

void LongPressGestureRecognizer::touchesMoved(const TouchList& touches, const Event&) {
    // Once begun, the press may wander any distance; the movement limit holds only while it is
    // still waiting.
    if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
        return;
    }
    for (const auto& t : touches)
        for (const auto& [touch, start] : starts_)
            if (touch == t.get() && std::hypot(t->locationInWindow().x - start.x, t->locationInWindow().y - start.y) >
                                        allowableMovement_) {
                setState(State::Failed);
                return;
            }
}

void LongPressGestureRecognizer::touchesEnded(const TouchList&, const Event&) {
    // A begun press goes on until fewer than the required fingers remain.
    if (state() == State::Possible) setState(State::Failed);
    else if (int(touches().size()) < touchesRequired_) setState(State::Ended);
}

void LongPressGestureRecognizer::reset() { starts_.clear(); }

}  // namespace qvs
