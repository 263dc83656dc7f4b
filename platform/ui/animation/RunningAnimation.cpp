/*
 * Runs one animation copy on a layer: run-loop timers mark its start and end, and apply() turns
 * the current time into time since the start. It stops either through didEnd(), with finished
 * true, or through wasRemoved(), with finished false. The first of the two sets stopped_, which
 * makes the other return at once, so the delegate hears of one stop at most.
 */
#include "platform/ui/animation/RunningAnimation.h"

#include <cmath>

namespace qvs {

namespace {

void tellStart(const std::shared_ptr<Animation>& animation) {
    if (auto delegate = animation->delegate.lock()) delegate->animationDidStart(animation);
}

void tellStop(const std::shared_ptr<Animation>& animation, bool finished) {
    if (auto delegate = animation->delegate.lock()) delegate->animationDidStop(animation, finished);
}

}  // namespace

RunningAnimation::RunningAnimation(std::shared_ptr<Animation> animation, const std::shared_ptr<Layer>& layer, double now)
    : animation_(std::move(animation)),
      layer_(layer),
      // A begin time of 0 means "when added"; otherwise it is a media time.
      startTime_(animation_->beginTime > 0 ? animation_->beginTime : now) {}

double RunningAnimation::endTime() const {
    return startTime_ + animation_->activeDuration(Animation::kDefaultDuration);
}

void RunningAnimation::start() {
    RunLoop& loop = RunLoop::main();
    // The timers hold a weak reference, so a pending one does not keep this object alive.
    // weak_from_this() needs a shared_ptr to own the object already, so start() cannot be called
    // from the constructor.
    std::weak_ptr<RunningAnimation> weak = weak_from_this();
    double now = loop.now();
    startTimer_ = loop.postDelayed(startTime_ - now, [weak] {
        if (auto self = weak.lock()) self->didStart();
    });
    double end = endTime();
    // An endless animation gets no end timer and stops only by being removed.
    if (std::isfinite(end))
        endTimer_ = loop.postDelayed(end - now, [weak] {
            if (auto self = weak.lock()) self->didEnd();
        });
}

void RunningAnimation::apply(LayerState& state, double now) const {
    animation_->apply(state, now - startTime_, Animation::kDefaultDuration);
}

void RunningAnimation::didStart() {
    startTimer_ = 0;
    if (started_ || stopped_) return;
    started_ = true;
    tellStart(animation_);
}

void RunningAnimation::didEnd() {
    endTimer_ = 0;
    if (stopped_) return;
    // Detaching may drop the last other reference to this object while the function is still
    // running.
    auto keepAlive = shared_from_this();
    // A start due at the same moment has fired already: it was scheduled first.
    stopped_ = true;
    // stopped_ is already set, so should detaching call wasRemoved(), that returns at once and no
    // second stop with finished false is posted.
    if (animation_->removedOnCompletion)
        if (auto layer = layer_.lock()) layer->detachModifier(this);
    tellStop(animation_, true);
}

void RunningAnimation::wasRemoved() {
    if (stopped_) return;
    stopped_ = true;
    cancelTimers();
    // Told on the next turn of the loop, never inside the caller's removal.
    RunLoop::main().post([animation = animation_] { tellStop(animation, false); });
}

void RunningAnimation::cancelTimers() {
    RunLoop& loop = RunLoop::main();
    if (startTimer_) loop.cancel(startTimer_);
    if (endTimer_) loop.cancel(endTimer_);
    startTimer_ = endTimer_ = 0;
}

const Transition* RunningAnimation::transition() const { return dynamic_cast<const Transition*>(animation_.get()); }

std::optional<TransitionFrame> RunningAnimation::transitionFrame(double now, Size size) const {
    const Transition* t = transition();
    if (!t) return std::nullopt;
    auto progress = t->progressAt(now - startTime_, Animation::kDefaultDuration);
    if (!progress) return std::nullopt;
    return t->frameAt(*progress, size);
}

}  // namespace qvs
