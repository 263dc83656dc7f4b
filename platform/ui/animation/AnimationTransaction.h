#pragma once
// The phone's animation transaction: begin/commit pairs that nest, each with a duration and a
// timing function that code inside it reads for the layer animations it makes (a shape
// layer's "path" animated with the current transaction's duration). A view animation block
// runs its animations inside a transaction of its own duration and curve. Outside every pair
// the implicit transaction holds: kDefaultDuration and no timing function (linear); what is set
// on it lasts until the end of the run loop's turn, as the phone commits it then. Main thread
// only.

#include <optional>

#include "platform/ui/animation/TimingFunction.h"

namespace qvs {

class AnimationTransaction {
public:
    static constexpr double kDefaultDuration = 0.25;

    static void begin();
    // Ends the innermost pair; a commit without a begin does nothing.
    static void commit();
    // Explicit pairs open now.
    static int depth();

    static double animationDuration();
    static void setAnimationDuration(double seconds);
    static std::optional<TimingFunction> animationTimingFunction();
    static void setAnimationTimingFunction(std::optional<TimingFunction> function);
};

}  // namespace qvs
