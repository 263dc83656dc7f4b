/*
 * Holds a recognizer's targets, its link to a view and its timer, and leaves state changes to the
 * shared GestureEnvironment. setState() only makes a request; the environment sets the state and
 * calls sendActions() when the targets should hear of it. Switching a recognizer off or changing
 * its view abandons the gesture in progress. The View members at the end keep the view's list and
 * the recognizer's back pointer in step.
 */
#include "platform/ui/input/GestureRecognizer.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/input/Event.h"
#include "platform/ui/input/GestureEnvironment.h"
#include "platform/ui/view/View.h"

namespace qvs {

GestureRecognizer::GestureRecognizer(Action action, const void* target) {
    addTarget(target, std::move(action));
}

GestureRecognizer::~GestureRecognizer() { cancelTimer(); }

void GestureRecognizer::addTarget(const void* target, Action action) {
    // An empty std::function would throw when sendActions() called it.
    if (action) targets_.push_back({target, std::move(action)});
}

void GestureRecognizer::removeTarget(const void* target) {
    if (!target) {
        targets_.clear();
        return;
    }
    std::erase_if(targets_, [&](const Target& t) { return t.target == target; });
}

void GestureRecognizer::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!enabled) GestureEnvironment::shared().abandon(*this);
}

void GestureRecognizer::setView(View* view) {
    if (view_ == view) return;
    view_ = view;
    viewDestroyed_ = false;
    // A view not owned by a shared_ptr gives an empty weak pointer. viewShared_ then stays false,
    // so view() relies on the raw pointer until setView() or detachFromDestroyedView() clears it.
    viewOwner_ = view ? view->weak_from_this() : std::weak_ptr<Responder>();
    viewShared_ = !viewOwner_.expired();
    // The link has already changed, so actions told of a cancellation on removal see a null
    // view().
    GestureEnvironment::shared().abandon(*this);
}

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) {
    if (other && other.get() != this) failureRequirements_.push_back(other);
}

Point GestureRecognizer::locationInView(const View* view) const {
    if (!view) return lastLocation_;
    // A null source view stands for window coordinates, in which the locations are stored.
    return view->convertPointFromView(lastLocation_, nullptr);
}

int GestureRecognizer::numberOfTouches() const { return static_cast<int>(lastPoints_.size()); }

Point GestureRecognizer::locationOfTouch(int index, const View* view) const {
    if (index < 0 || index >= numberOfTouches()) return {};
    Point p = lastPoints_[std::size_t(index)];
    return view ? view->convertPointFromView(p, nullptr) : p;
}

void GestureRecognizer::touchesCancelled(const TouchList&, const Event&) {
    setState(state_ == State::Began || state_ == State::Changed ? State::Cancelled : State::Failed);
}

void GestureRecognizer::setState(State state) { GestureEnvironment::shared().requestState(*this, state); }

void GestureRecognizer::scheduleTimer(double delay, std::function<void()> task) {
    cancelTimer();
    // The weak pointer keeps a waiting timer from prolonging the recognizer's life. timer_ is
    // cleared before the task runs, so the task can schedule another and the environment doesn't
    // take the fired one as still pending.
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    timer_ = RunLoop::main().postDelayed(delay, [weak, task = std::move(task)] {
        if (auto self = weak.lock()) {
            self->timer_ = 0;
            GestureEnvironment::shared().runTimerTask(*self, task);
        }
    });
}

void GestureRecognizer::cancelTimer() {
    if (timer_) RunLoop::main().cancel(timer_);
    timer_ = 0;
}

// Leaves state_ and touches_ alone and doesn't call the environment, so no action runs during the
// view's destruction. With view_ null, a later attempt to leave Possible fails.
void GestureRecognizer::detachFromDestroyedView() {
    view_ = nullptr;
    viewOwner_.reset();
    viewShared_ = false;
    viewDestroyed_ = true;
    cancelTimer();
}

void GestureRecognizer::sendActions() {
    if (viewDestroyed_ || viewGone()) return;
    // A copy: an action may add or remove targets.
    std::vector<Target> targets = targets_;
    for (const Target& t : targets) t.action(*this);
}

// ---- View's gesture members ----

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
    if (!recognizer) return;
    // A recognizer belongs to one view at a time; adding it again to the same view changes
    // nothing.
    if (View* old = recognizer->view()) {
        if (old == this) return;
        old->removeGestureRecognizer(recognizer.get());
    }
    gestureRecognizers_.push_back(recognizer);
    recognizer->setView(this);
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
    auto it = std::find_if(gestureRecognizers_.begin(), gestureRecognizers_.end(),
                           [&](const auto& r) { return r.get() == recognizer; });
    if (it == gestureRecognizers_.end()) return;
    // The list may hold the last reference, and setView() still needs the object after the erase.
    std::shared_ptr<GestureRecognizer> keep = *it;
    gestureRecognizers_.erase(it);
    keep->setView(nullptr);
}

}  // namespace qvs
