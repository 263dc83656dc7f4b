/*
 * Runs the children on the group's eased clock, later ones changing what earlier ones left in the
 * state.
 */
#include "platform/ui/animation/AnimationGroup.h"

namespace qvs {

std::shared_ptr<Animation> AnimationGroup::copy() const {
    auto group = std::shared_ptr<AnimationGroup>(new AnimationGroup(*this));
    // The copy constructor shares the child pointers, so each is replaced by its own copy.
    for (auto& child : group->animations)
        if (child) child = child->copy();
    return group;
}

void AnimationGroup::applyProgress(LayerState& state, double progress, double passDuration) const {
    // Halfway through a 2 s pass is 1 s, so a child beginning at 0.5 s sees 0.5 s.
    double local = progress * passDuration;
    for (const auto& child : animations)
        if (child) child->apply(state, local - child->beginTime, passDuration);
}

}  // namespace qvs
