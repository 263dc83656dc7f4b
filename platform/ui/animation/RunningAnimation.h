#pragma once
// A layer animation attached to a layer: the running copy that Layer::addAnimation() makes.
// It knows when it started, tells the animation's delegate at the start and at the stop
// (from the run loop, never from inside the call that added or removed it) and takes itself
// off the layer at its end when the animation asks for that.

#include <memory>
#include <optional>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/animation/Transition.h"

namespace qvs {


class RunningAnimation final : public PresentationModifier, public std::enable_shared_from_this<RunningAnimation> {
public:
    // The copy (`animation`) as added to `layer` at `now`. Call start() once it is attached.
    RunningAnimation(std::shared_ptr<Animation> animation, const std::shared_ptr<Layer>& layer, double now);

    // Schedules the start and end on the main run loop.
    void start();

    void apply(LayerState& state, double now) const override;
    std::shared_ptr<Animation> animation() const override { return animation_; }
    void wasRemoved() override;

    // The absolute time it starts and ends (infinity for ever).
    double startTime() const { return startTime_; }
    double endTime() const;
    bool hasStarted() const { return started_; }
    bool hasStopped() const { return stopped_; }

    // For the renderer: the transition this runs, or null; and how to draw it at `now` for
    // content of `size` (nothing while it shows nothing).
    const Transition* transition() const;
    std::optional<TransitionFrame> transitionFrame(double now, Size size) const;

private:
    void didStart();
    void didEnd();
    void cancelTimers();

    std::shared_ptr<Animation> animation_;
    std::weak_ptr<Layer> layer_;
    double startTime_;
    RunLoop::TimerId startTimer_ = 0, endTimer_ = 0;
    bool started_ = false;
    bool stopped_ = false;
};

}  // namespace qvs
