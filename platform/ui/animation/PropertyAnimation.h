#pragma once
// An animation of one layer property named by its key path (see Layer.h).

#include <string>

#include "platform/ui/animation/Animation.h"
#include "platform/ui/animation/AnimationValue.h"

namespace qvs {

class PropertyAnimation : public Animation {
public:
    std::string keyPath;
    // The animated value is added to the value underneath instead of replacing it.
    bool additive = false;

protected:
    PropertyAnimation() = default;
    explicit PropertyAnimation(std::string path) : keyPath(std::move(path)) {}
    // Writes `value` (added to what is there when additive) under the key path.
    void put(LayerState& state, const AnimationValue& value) const;
};

}  // namespace qvs
