#pragma once
// Layer animations, the way the phone's Core Animation models them: an animation object is
// added to a layer under a key and changes the layer's presentation values (what is drawn)
// while it runs; the layer's model values never change. Time is the main run loop's clock
// (currentMediaTime()), so tests move it with the manual clock.
//
// Timing: the animation starts at `beginTime` (an absolute media time; 0 = when added; inside
// a group, seconds after the group's start), runs `duration` seconds (0 = the default 0.25 s,
// or the group's duration inside a group), forwards and, with `autoreverses`, back again,
// `repeatCount` times (0 = once; fractions and infinity allowed). `fillMode` says whether it
// shows before its start and after its end; `removedOnCompletion` whether the layer drops it
// when it ends. The delegate is told when it starts and when it stops (finished = false when it
// was removed or replaced before its end).
//
// Ownership: the layer holds its animations; an animation holds its delegate weakly (the
// delegate is often the view that owns the layer).

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/animation/TimingFunction.h"

namespace qvs {

struct LayerState;
class Animation;

// The current time of the main run loop's clock, in seconds: the time base of `beginTime`.
double currentMediaTime();

enum class FillMode { Removed, Forwards, Backwards, Both };

class AnimationDelegate {
public:
    virtual ~AnimationDelegate() = default;
    virtual void animationDidStart(const std::shared_ptr<Animation>& animation) { (void)animation; }
    virtual void animationDidStop(const std::shared_ptr<Animation>& animation, bool finished) {
        (void)animation;
        (void)finished;
    }
};

class Animation {
public:
    // The duration used when an animation outside a group has none.
    static constexpr double kDefaultDuration = 0.25;

    virtual ~Animation() = default;

    double duration = 0;
    double beginTime = 0;
    double repeatCount = 0;
    bool autoreverses = false;
    FillMode fillMode = FillMode::Removed;
    bool removedOnCompletion = true;
    std::optional<TimingFunction> timingFunction;
    std::weak_ptr<AnimationDelegate> delegate;

    // Values recorded on the animation under keys of the caller's choice.
    void setValue(const std::string& key, std::any value);
    // Nothing when the key holds no value.
    const std::any* value(const std::string& key) const;

    // A copy with the same settings and values (children of a group copied too).
    virtual std::shared_ptr<Animation> copy() const = 0;

    // --- Timing, used by the layer and by groups.
    // The length of one pass, given the length a parent hands down for a missing duration.
    double simpleDuration(double inherited) const { return duration > 0 ? duration : inherited; }
    // From start to end, repeats and reversals included (infinity when it repeats for ever).
    double activeDuration(double inherited) const;
    bool fillsForwards() const { return fillMode == FillMode::Forwards || fillMode == FillMode::Both; }
    bool fillsBackwards() const { return fillMode == FillMode::Backwards || fillMode == FillMode::Both; }
    // The eased fraction of the current pass `elapsed` seconds after the start; nothing when the
    // animation shows nothing then (before its start or after its end without filling).
    std::optional<double> progressAt(double elapsed, double inherited) const;
    // Changes `state` as the animation shows them at `elapsed` seconds after its start.
    void apply(LayerState& state, double elapsed, double inherited) const;
    // The layer's running copy learns what the layer shows as it is added (before the model
    // change that usually follows).
    virtual void willAttach(const LayerState& shown) { (void)shown; }

protected:
    Animation() = default;
    Animation(const Animation&) = default;
    Animation& operator=(const Animation&) = default;
    // Changes `state` at the eased fraction `progress` of a pass lasting `passDuration`.
    virtual void applyProgress(LayerState& state, double progress, double passDuration) const = 0;

private:
    std::map<std::string, std::any> values_;
};

}  // namespace qvs
