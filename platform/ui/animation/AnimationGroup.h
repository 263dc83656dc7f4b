#pragma once
// Animations run together on one layer. Their begin times count from the group's start, a
// child without a duration lasts as long as the group, and the group's timing function paces
// the time the children see. Children show nothing outside the group's time unless the group
// fills; the children's own delegates and removal settings are not used.

#include <memory>
#include <vector>

#include "platform/ui/animation/Animation.h"

namespace qvs {

class AnimationGroup : public Animation {
public:
    static std::shared_ptr<AnimationGroup> make() { return std::shared_ptr<AnimationGroup>(new AnimationGroup()); }

    std::vector<std::shared_ptr<Animation>> animations;

    // Copies the children too.
    std::shared_ptr<Animation> copy() const override;

protected:
    AnimationGroup() = default;
    AnimationGroup(const AnimationGroup&) = default;
    void applyProgress(LayerState& state, double progress, double passDuration) const override;
};

}  // namespace qvs
