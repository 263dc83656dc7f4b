#pragma once
// A property animation between two values. Which values it moves between follows from which
// of from, to and by are given:
//   from and to: from -> to;  from and by: from -> from + by;  by and to: to - by -> to;
//   from only: from -> the value underneath;  to only: the value underneath -> to;
//   by only: underneath -> underneath + by;
//   none: what the layer showed when the animation was added -> the value underneath (add
//   the animation, then set the new model value).
// "Underneath" is the presentation value before this animation: the model value, changed by
// the animations added earlier.

#include <memory>
#include <optional>

#include "platform/ui/animation/PropertyAnimation.h"

namespace qvs {

class BasicAnimation : public PropertyAnimation {
public:
    static std::shared_ptr<BasicAnimation> make(std::string keyPath) {
        return std::shared_ptr<BasicAnimation>(new BasicAnimation(std::move(keyPath)));
    }

    std::optional<AnimationValue> fromValue;
    std::optional<AnimationValue> toValue;
    std::optional<AnimationValue> byValue;

    void willAttach(const LayerState& shown) override;

    std::shared_ptr<Animation> copy() const override {
        return std::shared_ptr<BasicAnimation>(new BasicAnimation(*this));
    }

protected:
    explicit BasicAnimation(std::string keyPath) : PropertyAnimation(std::move(keyPath)) {}
    BasicAnimation(const BasicAnimation&) = default;
    void applyProgress(LayerState& state, double progress, double passDuration) const override;
};

}  // namespace qvs
