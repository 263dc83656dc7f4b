// View animation blocks: the transitions recorded by View's setters, their presentation values
// and the completions.

#include "platform/ui/animation/ViewAnimation.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/animation/AnimationValue.h"
#include "platform/ui/animation/LayerKeyPath.h"
#include "platform/ui/animation/TimingFunction.h"
#include "platform/ui/animation/Transition.h"
#include "platform/ui/animation/AnimationTransaction.h"
#include "platform/ui/view/View.h"

namespace qvs {

namespace {

// A transition owns its Block while the Block holds its transitions weakly, so the two form no
// ownership cycle.
struct Block;

// One property of one view moving from `from` to `to`.
class ViewTransition final : public PresentationModifier {
public:
    // Both the key path that is written and the key the transition is attached under.
    std::string key;
    AnimationValue from, to;
    // begin already includes the block's delay; duration is that of a single pass.
    double begin = 0, duration = 0;
    TimingFunction timing;
    bool repeats = false, autoreverses = false, allowsInteraction = false;
    std::weak_ptr<Layer> layer;
    std::shared_ptr<Block> block;  // kept while the transition is on its layer
    bool ended = false;
    // Set by recordChange() just before a later change in the same block takes this one's place,
    // so that the removal does not count as an interruption.
    bool replacedWithinBlock = false;

    // The fraction of the way before easing, from 0 to 1. It is 0 until begin, so during a delay
    // the old value stays on show although the model already holds the new one.
    double progress(double now) const {
        if (!(now > begin) || !(duration > 0)) return 0;
        // With a duration of 2 and 3 seconds gone, cycles is 1.5. Autoreverse folds that to 2 -
        // 1.5 = 0.5 on the way back; repeat alone gives 0.5 of the second pass.
        double cycles = (now - begin) / duration;
        if (autoreverses) {
            // The single trip there and back is over, so the start value holds until the block's
            // timer takes the transition off.
            if (!repeats && cycles >= 2) return 0;
            double phase = std::fmod(cycles, 2.0);
            return phase <= 1 ? phase : 2 - phase;
        }
        if (repeats) return std::fmod(cycles, 1.0);
        return std::min(cycles, 1.0);
    }

    void apply(LayerState& state, double now) const override {
        if (ended) return;
        setLayerValue(state, key, interpolate(from, to, timing.valueAt(progress(now))));
    }

    void wasRemoved() override;
};

// The transitions of one animate() call and its completion.
struct Block : std::enable_shared_from_this<Block> {
    double duration = 0;
    double delay = 0;
    AnimationOptions options = 0;
    AnimationCompletion completion;
    std::vector<std::weak_ptr<ViewTransition>> transitions;
    // Transitions attached and not yet removed early. recordChange() raises it and wasRemoved()
    // lowers it; end() leaves it alone.
    int live = 0;
    bool finished = true;
    // Set by the first of end(), cutShort() or an animate() that moved nothing, so that the others
    // do not finish the block again.
    bool done = false;
    RunLoop::TimerId timer = 0;

    double totalDuration() const {
        // An infinite time makes animate() set no timer, so a repeating block finishes only when
        // its transitions are removed.
        if (options & AnimationOption::Repeat) return std::numeric_limits<double>::infinity();
        return duration * ((options & AnimationOption::Autoreverse) ? 2 : 1);
    }

    // The time is up: every transition still on its layer comes off, then the completion.
    void end() {
        if (done) return;
        done = true;
        timer = 0;
        for (auto& weak : transitions) {
            auto t = weak.lock();
            if (!t || t->ended) continue;
            // Marked before detaching, so that wasRemoved(), if the detach calls it, neither
            // clears finished nor lowers live.
            t->ended = true;
            if (auto layer = t->layer.lock()) layer->detachModifier(t.get());
        }
        if (completion) {
            // Moved to a local first, so that what the callback captured is freed on return even
            // while something still holds the Block.
            auto run = std::move(completion);
            run(finished);
        }
    }

    // Every transition was taken over before its time.
    void cutShort() {
        if (done) return;
        done = true;
        if (timer) RunLoop::main().cancel(timer);
        timer = 0;
        if (completion) {
            auto run = std::move(completion);
            bool f = finished;
            // Posted and not called, because this runs from within a modifier's removal, where the
            // layer may be halfway through a change.
            RunLoop::main().post([run, f] { run(f); });
        }
    }
};

void ViewTransition::wasRemoved() {
    if (ended) return;
    ended = true;
    auto b = block;
    if (!b) return;
    if (!replacedWithinBlock) b->finished = false;
    if (--b->live == 0) b->cutShort();
}

// The blocks being recorded, innermost last; null for a performWithoutAnimation().
std::vector<std::shared_ptr<Block>>& blockStack() {
    static std::vector<std::shared_ptr<Block>> stack;
    return stack;
}

bool& animationsEnabled() {
    static bool enabled = true;
    return enabled;
}

// A null on top hides an enclosing animate() from changes made inside performWithoutAnimation();
// once it is popped, the outer block records again.
std::shared_ptr<Block> recordingBlock() {
    auto& stack = blockStack();
    if (stack.empty() || !animationsEnabled()) return nullptr;
    return stack.back();
}

void postCompletion(AnimationCompletion completion, bool finished) {
    if (completion) RunLoop::main().post([completion = std::move(completion), finished] { completion(finished); });
}

const char* const kViewKeys[] = {"position", "bounds", "transform", "opacity", "backgroundColor"};

TimingFunction timingOf(AnimationOptions options) {
    switch (animationCurveOf(options)) {
    case AnimationCurve::EaseIn: return TimingFunction::named(TimingFunction::Name::EaseIn);
    case AnimationCurve::EaseOut: return TimingFunction::named(TimingFunction::Name::EaseOut);
    case AnimationCurve::Linear: return TimingFunction::named(TimingFunction::Name::Linear);
    case AnimationCurve::Keyboard: return TimingFunction(0.38, 0.7, 0.125, 1);
    default: return TimingFunction::named(TimingFunction::Name::EaseInEaseOut);
    }
}

TransitionType transitionTypeFor(AnimationOptions options) {
    // Bits 20 to 23 hold the kind as one number and not as separate flags, so they are masked and
    // compared whole. Kinds other than the two flips become a fade.
    switch (options & (0xFu << 20)) {
    case AnimationOption::TransitionFlipFromLeft: return TransitionType::FlipFromLeft;
    case AnimationOption::TransitionFlipFromRight: return TransitionType::FlipFromRight;
    default: return TransitionType::Fade;
    }
}

}  // namespace

// Expects the model to hold the new value already and `before` to hold the state from before the
// change. Attaches a transition that shows the old value moving to the new one.
void View::recordChange(const char* key, const LayerState& before) {
    auto block = recordingBlock();
    if (!block) return;
    std::optional<AnimationValue> to = layerValue(layer_->model(), key);
    std::optional<AnimationValue> from = layerValue(before, key);
    if (!to || !from || *to == *from) return;

    auto previous = std::dynamic_pointer_cast<ViewTransition>(layer_->modifierForKey(key));
    bool sameBlock = previous && !previous->ended && previous->block == block;
    if (sameBlock) {
        // Set twice in one block: the later move takes over without spoiling the block.
        previous->replacedWithinBlock = true;
    } else if (block->options & AnimationOption::BeginFromCurrentState) {
        // Starts from what is on screen and not from the old model value: a view at 50 on its way
        // from 0 to 100 that is sent back to 0 starts at 50. This must be read before
        // attachModifier() puts the new transition under the key.
        if (layer_->modifierForKey(key)) {
            if (auto shown = layerValue(layer_->presentationState(), key)) from = shown;
        }
    }

    auto t = std::make_shared<ViewTransition>();
    t->key = key;
    t->from = *from;
    t->to = *to;
    t->begin = RunLoop::main().now() + block->delay;
    t->duration = block->duration;
    t->timing = timingOf(block->options);
    t->repeats = block->options & AnimationOption::Repeat;
    t->autoreverses = block->options & AnimationOption::Autoreverse;
    t->allowsInteraction = block->options & AnimationOption::AllowUserInteraction;
    t->layer = layer_;
    t->block = block;
    block->transitions.push_back(t);
    // Counted before attaching: if that removes an earlier transition of this block, live goes
    // from 2 to 1 and not from 1 to 0, which would cut the block short.
    ++block->live;
    layer_->attachModifier(key, t);
}

bool View::isAnimatingWithoutInteraction() const {
    if (!layer_->hasModifiers()) return false;
    for (const char* key : kViewKeys) {
        auto t = std::dynamic_pointer_cast<ViewTransition>(layer_->modifierForKey(key));
        if (t && !t->ended && !t->allowsInteraction) return true;
    }
    return false;
}

void View::animate(double duration, double delay, AnimationOptions options, const AnimationsBlock& animations,
                   AnimationCompletion completion) {
    // The changes are still made, just not recorded, and the completion still arrives with true.
    // The negated test catches a NaN duration too.
    if (!(duration > 0) || !animationsEnabled()) {
        performWithoutAnimation(animations);
        postCompletion(std::move(completion), true);
        return;
    }
    auto block = std::make_shared<Block>();
    block->duration = duration;
    block->delay = delay > 0 ? delay : 0;
    block->options = options;
    block->completion = std::move(completion);
    // While the block is on the stack, recordChange() adds transitions to it. The pop below must
    // match this push, or later changes would join a block that is over.
    blockStack().push_back(block);
    // Layer animations made inside (a shape layer's path) take the block's duration and curve.
    AnimationTransaction::begin();
    AnimationTransaction::setAnimationDuration(duration);
    AnimationTransaction::setAnimationTimingFunction(timingOf(options));
    if (animations) animations();
    AnimationTransaction::commit();
    blockStack().pop_back();

    // No transition is left whose removal could finish the block, and no timer has been set, so
    // the completion is posted from here.
    if (block->live == 0) {
        // Nothing moved.
        block->done = true;
        postCompletion(std::move(block->completion), true);
        return;
    }
    double total = block->totalDuration();
    if (std::isfinite(total)) {
        // The closure owns the Block and so keeps it until the end. A delay of 0.5 and a duration
        // of 1 with autoreverse fire after 0.5 + 2 = 2.5 seconds.
        block->timer = RunLoop::main().postDelayed(block->delay + total, [block] { block->end(); });
    }
}

void View::animate(double duration, const AnimationsBlock& animations, AnimationCompletion completion) {
    animate(duration, 0, AnimationOption::CurveEaseInOut, animations, std::move(completion));
}

void View::transition(View& view, double duration, AnimationOptions options, const AnimationsBlock& animations,
                      AnimationCompletion completion) {
    const bool kind = (options & (0xFu << 20)) != AnimationOption::TransitionNone;
    if (kind && duration > 0 && animationsEnabled()) {
        auto transition = Transition::make(transitionTypeFor(options));
        transition->duration = duration;
        // Added before the changes run, so that a look taken at this moment is still the old one.
        view.layer().addAnimation(transition, "transition");
    }
    // The changes record no property transitions of their own, so the move from old to new is left
    // to the layer transition.
    performWithoutAnimation(animations);
    if (!(duration > 0) || !animationsEnabled()) {
        postCompletion(std::move(completion), true);
        return;
    }
    // This waits for the duration even when the options name no transition kind.
    if (completion)
        RunLoop::main().postDelayed(duration, [completion = std::move(completion)] { completion(true); });
}

void View::performWithoutAnimation(const AnimationsBlock& actions) {
    if (!actions) return;
    blockStack().push_back(nullptr);
    actions();
    blockStack().pop_back();
}

// Read when an animation is asked for or a change is recorded, so transitions already attached run
// on.
void View::setAnimationsEnabled(bool enabled) { animationsEnabled() = enabled; }

bool View::areAnimationsEnabled() { return animationsEnabled(); }

// False inside performWithoutAnimation() even when an animate() encloses it, and false while
// animations are switched off.
bool View::isInAnimationBlock() { return recordingBlock() != nullptr; }

}  // namespace qvs
