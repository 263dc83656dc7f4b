/*
 * Runs each touch change through the touch's recognizers first and its view second, so a
 * recognizer that wins on this very change can still keep it from the view. Recognizers ask for
 * states through requestState(); leavePossible() and fail() settle them, and decided() passes the
 * outcome to the recognizers waiting on it. The entry points that change states open a Batch, and
 * held deliveries and resets wait until the outermost one closes. Until then no entry leaves
 * deliveries_, so a reference into it survives nested calls.
 */
#include "platform/ui/input/GestureEnvironment.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/view/View.h"

namespace qvs {

using State = GestureRecognizerState;

GestureEnvironment& GestureEnvironment::shared() {
    static GestureEnvironment environment;
    return environment;
}

// The depth drops last, so a batch opened by a callback from here sees 2 and leaves the settling
// to this one. Two flushes are needed: a recognizer still undecided at lift-off holds the lift
// through the first, resetDecided() fails it, and the second sends the lift.
GestureEnvironment::Batch::~Batch() {
    if (env.depth_ == 1) {
        env.flushHeld();
        env.resetDecided();
        // A reset may have failed a recognizer that held deliveries back.
        env.flushHeld();
        // A delivery cancelled by a recognizer is also finished, so it goes even while its finger
        // is down. The next move builds a fresh entry with `began` false, which keeps the view
        // silent.
        std::erase_if(env.deliveries_, [](const auto& entry) {
            return entry.second.held.empty() &&
                   (entry.second.finished || entry.second.touch->phase() == TouchPhase::Ended ||
                    entry.second.touch->phase() == TouchPhase::Cancelled);
        });
    }
    --env.depth_;
}

bool GestureEnvironment::isRecognizing(State s) {
    return s == State::Began || s == State::Changed || s == State::Ended || s == State::Cancelled;
}

static bool isDecided(State s) { return s == State::Ended || s == State::Cancelled || s == State::Failed; }

// Touches at (10, 20) and (30, 40) give the centroid (20, 30). An empty list leaves the old values
// and avoids dividing by zero.
static void updateLocation(const TouchList& touches, std::vector<Point>& points, Point& centroid) {
    if (touches.empty()) return;
    points.clear();
    Point sum;
    for (const auto& t : touches) {
        points.push_back(t->locationInWindow());
        sum.x += t->locationInWindow().x;
        sum.y += t->locationInWindow().y;
    }
    centroid = {sum.x / double(touches.size()), sum.y / double(touches.size())};
}

void GestureEnvironment::deliver(const std::shared_ptr<Touch>& touch, const Event& event) {
    Batch batch(*this);
    const TouchPhase phase = touch->phase();
    const TouchList changed{touch};
    const bool lifting = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;

    // A copy keeps the recognizers alive and the loop valid if a handler changes the touch's list.
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers = touch->gestureRecognizers();
    for (const auto& r : recognizers) {
        auto followed = std::find(r->touches_.begin(), r->touches_.end(), touch);
        bool follows = followed != r->touches_.end();
        // A pending recognizer has already asked for its state, so like a decided one it takes no
        // new touches and hears of no changes.
        bool listening = r->enabled_ && !r->pending_ && !isDecided(r->state_);
        if (phase == TouchPhase::Began) {
            if (!listening || follows) continue;
            if (!r->active_) {
                r->active_ = true;
                active_.push_back(r);
            }
            r->touches_.push_back(touch);
            seen_[r.get()].push_back(touch);
        } else if (!follows) {
            continue;
        }
        // The lifting finger still counts here: when one of two fingers lifts, touchesEnded() sees
        // both points and their centroid, though touches() already lacks that finger.
        updateLocation(r->touches_, r->lastPoints_, r->lastLocation_);
        // This must happen even when the recognizer isn't listening, since resetDecided() waits
        // for touches_ to be empty.
        if (lifting) r->touches_.erase(std::find(r->touches_.begin(), r->touches_.end(), touch));
        if (!listening) continue;
        switch (phase) {
        case TouchPhase::Began: r->touchesBegan(changed, event); break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary: r->touchesMoved(changed, event); break;
        case TouchPhase::Ended: r->touchesEnded(changed, event); break;
        case TouchPhase::Cancelled: r->touchesCancelled(changed, event); break;
        }
    }

    ViewDelivery& d = deliveries_[touch.get()];
    if (!d.touch) d.touch = touch;
    if (d.cancelled || d.finished) return;
    if (phase == TouchPhase::Cancelled) {
        d.held.clear();
        sendToView(d, phase, event);
        return;
    }
    // Once one change is held, later ones queue behind it even if nothing would hold them on their
    // own; otherwise a view could get a lift before its touch-down.
    if (!d.held.empty() || holds(d, phase)) d.held.emplace_back(phase, event);
    else sendToView(d, phase, event);
}

// Moves follow the touch-down flag; only a lift uses delaysTouchesEnded_. A pending recognizer is
// still Possible, so it goes on holding until its requirement is settled.
bool GestureEnvironment::holds(const ViewDelivery& d, TouchPhase phase) const {
    bool ending = phase == TouchPhase::Ended;
    for (const auto& r : d.touch->gestureRecognizers()) {
        if (!r->active_ || !r->enabled_ || r->state_ != State::Possible) continue;
        if (ending ? r->delaysTouchesEnded_ : r->delaysTouchesBegan_) return true;
    }
    return false;
}

void GestureEnvironment::sendToView(ViewDelivery& d, TouchPhase phase, const Event& event) {
    std::shared_ptr<View> view = d.touch->viewPtr();
    TouchList touches{d.touch};
    switch (phase) {
    case TouchPhase::Began:
        d.began = true;
        if (view) view->touchesBegan(touches, &event);
        break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
        if (view && d.began) view->touchesMoved(touches, &event);
        break;
    case TouchPhase::Ended:
        d.finished = true;
        if (view && d.began) view->touchesEnded(touches, &event);
        break;
    case TouchPhase::Cancelled:
        d.finished = true;
        if (view && d.began) view->touchesCancelled(touches, &event);
        break;
    }
}

// A view called from here may cause a cancellation that clears the queue, so each change is taken
// out before it is sent and the entry is looked up again afterwards.
void GestureEnvironment::flushHeld() {
    std::vector<const Touch*> keys;
    for (const auto& entry : deliveries_) keys.push_back(entry.first);
    for (const Touch* key : keys) {
        auto it = deliveries_.find(key);
        while (it != deliveries_.end() && !it->second.held.empty() && !it->second.cancelled &&
               !holds(it->second, it->second.held.front().first)) {
            auto [phase, event] = std::move(it->second.held.front());
            it->second.held.erase(it->second.held.begin());
            sendToView(it->second, phase, event);
            it = deliveries_.find(key);
        }
    }
}

// Requests that don't fit the current state are dropped, such as Changed while Possible or Began
// twice. A failure after the gesture began becomes a cancellation, so the targets hear of its end.
// Recognizers waiting on this one were already settled when it left Possible.
void GestureEnvironment::requestState(GestureRecognizer& r, State state) {
    Batch batch(*this);
    switch (r.state_) {
    case State::Possible:
        if (state == State::Began || state == State::Ended) leavePossible(r, state);
        else if (state == State::Failed || state == State::Cancelled) fail(r);
        break;
    case State::Began:
    case State::Changed:
        if (state == State::Failed) state = State::Cancelled;
        if (state == State::Changed || state == State::Ended || state == State::Cancelled) {
            auto keep = activeFor(r);
            r.state_ = state;
            r.sendActions();
        }
        break;
    default:
        break;  // decided: waits for its reset
    }
}

void GestureEnvironment::leavePossible(GestureRecognizer& r, State state) {
    if (!r.enabled_ || !r.view()) {
        fail(r);
        return;
    }
    // Requirements that are gone or have no touches don't count. If a single tap requires a double
    // tap to fail, its Ended is parked while the double tap is Possible; the double tap's failure
    // brings it back here through decided(), and its recognition fails the single tap.
    for (const auto& weak : r.failureRequirements_) {
        auto required = weak.lock();
        if (!required || !required->active_) continue;
        if (required->state_ == State::Possible) {
            r.pending_ = true;
            r.pendingState_ = state;
            return;
        }
        if (isRecognizing(required->state_)) {
            fail(r);
            return;
        }
    }
    // The delegate is asked only after the requirements are met, so a parked request doesn't reach
    // it early.
    r.pending_ = false;
    if (r.delegate_ && !r.delegate_->gestureRecognizerShouldBegin(r)) {
        fail(r);
        return;
    }
    for (const auto& other : active_) {
        if (other.get() == &r) continue;
        if ((other->state_ == State::Began || other->state_ == State::Changed) && sharesTouches(r, *other) &&
            !simultaneous(r, *other)) {
            fail(r);
            return;
        }
    }

    // The state is set before the losers fail, because failing one can release a recognizer that
    // waited on it, and that one must find a begun `r` in the loop above. `keep` holds the
    // recognizer while its actions run.
    auto keep = activeFor(r);
    r.state_ = state;
    // The first to go keeps the touches: the undecided others on them lose.
    std::vector<std::shared_ptr<GestureRecognizer>> others = active_;
    for (const auto& other : others) {
        if (other.get() != &r && other->state_ == State::Possible && sharesTouches(r, *other) &&
            !simultaneous(r, *other))
            fail(*other);
    }
    // Waiting recognizers fail and the views get their cancellation before the targets act.
    decided(r, true);
    if (r.cancelsTouchesInView_) cancelViewTouches(r);
    r.sendActions();
}

// Only an undecided recognizer can fail, so repeated calls do nothing. The state changes before
// decided() runs, since the recognizers retried there read it.
void GestureEnvironment::fail(GestureRecognizer& r) {
    if (r.state_ != State::Possible) return;
    r.state_ = State::Failed;
    r.pending_ = false;
    r.cancelTimer();
    decided(r, false);
}

// The waiting ones are gathered first because settling them can run delegates and actions. Each is
// checked again in the second loop, as settling an earlier one may have failed it. A retry with
// another requirement still undecided simply parks again.
void GestureEnvironment::decided(GestureRecognizer& r, bool recognized) {
    std::vector<std::shared_ptr<GestureRecognizer>> waiting;
    for (const auto& other : active_) {
        if (!other->pending_) continue;
        for (const auto& weak : other->failureRequirements_)
            if (weak.lock().get() == &r) {
                waiting.push_back(other);
                break;
            }
    }
    for (const auto& other : waiting) {
        if (!other->pending_) continue;
        if (recognized) fail(*other);
        else leavePossible(*other, other->pendingState_);
    }
}

// Goes through seen_ rather than touches_, so a finger already lifted whose lift is still held
// gets a cancellation in place of that lift.
void GestureEnvironment::cancelViewTouches(GestureRecognizer& r) {
    auto it = seen_.find(&r);
    if (it == seen_.end()) return;
    std::vector<std::weak_ptr<Touch>> touches = it->second;
    for (const auto& weak : touches) {
        auto touch = weak.lock();
        if (!touch) continue;
        auto d = deliveries_.find(touch.get());
        if (d == deliveries_.end() || d->second.cancelled || d->second.finished) continue;
        d->second.cancelled = true;
        d->second.held.clear();
        sendToView(d->second, TouchPhase::Cancelled, Event(RunLoop::main().now(), {touch}));
    }
}

bool GestureEnvironment::sharesTouches(const GestureRecognizer& a, const GestureRecognizer& b) const {
    auto ia = seen_.find(&a), ib = seen_.find(&b);
    if (ia == seen_.end() || ib == seen_.end()) return false;
    for (const auto& ta : ia->second) {
        auto pa = ta.lock();
        // Two expired touches both lock to null and would otherwise compare equal.
        if (!pa) continue;
        for (const auto& tb : ib->second)
            if (tb.lock() == pa) return true;
    }
    return false;
}

// The second delegate is asked only if the first doesn't agree; each gets its own recognizer as
// the first argument.
bool GestureEnvironment::simultaneous(GestureRecognizer& a, GestureRecognizer& b) {
    return (a.delegate_ && a.delegate_->gestureRecognizerShouldRecognizeSimultaneously(a, b)) ||
           (b.delegate_ && b.delegate_->gestureRecognizerShouldRecognizeSimultaneously(b, a));
}

std::shared_ptr<GestureRecognizer> GestureEnvironment::activeFor(const GestureRecognizer& r) const {
    for (const auto& a : active_)
        if (a.get() == &r) return a;
    return nullptr;
}

// A begun gesture tells its targets it was cancelled; an undecided one fails silently, and a
// decided one keeps its state. Clearing touches_ lets the closing batch reset it without waiting
// for the fingers to lift.
void GestureEnvironment::abandon(GestureRecognizer& r) {
    if (!r.active_) return;
    Batch batch(*this);
    auto keep = activeFor(r);
    if (r.state_ == State::Began || r.state_ == State::Changed) {
        r.state_ = State::Cancelled;
        r.sendActions();
    } else {
        fail(r);
    }
    r.touches_.clear();
}

// A timer fires outside any touch change, so without this batch a state set by the task would
// leave held deliveries and resets waiting for the next touch.
void GestureEnvironment::runTimerTask(GestureRecognizer& r, const std::function<void()>& task) {
    Batch batch(*this);
    auto keep = activeFor(r);
    task();
}

void GestureEnvironment::resetDecided() {
    // Undecided with nothing left to wait for (no touches, no timer, no requirement) is a failure.
    std::vector<std::shared_ptr<GestureRecognizer>> candidates = active_;
    // A running timer keeps a recognizer alive between taps, when it has no touches. Once the
    // timer has fired without a decision or a new timer, the recognizer fails here.
    for (const auto& r : candidates)
        if (r->state_ == State::Possible && !r->pending_ && r->touches_.empty() && !r->timer_) fail(*r);

    std::vector<std::shared_ptr<GestureRecognizer>> done;
    // A decided recognizer with fingers still down stays active in its final state, so the rest of
    // that touch can't start a second gesture.
    std::erase_if(active_, [&](const std::shared_ptr<GestureRecognizer>& r) {
        if (!isDecided(r->state_) || !r->touches_.empty()) return false;
        done.push_back(r);
        return true;
    });
    // `done` keeps the recognizers alive through reset(). Their seen_ entries are keyed by raw
    // address and must go before the object can.
    for (const auto& r : done) {
        seen_.erase(r.get());
        r->state_ = State::Possible;
        r->pending_ = false;
        r->active_ = false;
        r->cancelTimer();
        r->reset();
    }
}

}  // namespace qvs
