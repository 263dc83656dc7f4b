#pragma once
// Layer values by key path, as layer animations name them.
//
// "position" (.x, .y), "bounds" (.origin, .size, .size.width, .size.height), "anchorPoint",
// "opacity", "cornerRadius", "borderWidth", "borderColor", "backgroundColor",
// "shadowOpacity", "shadowRadius", "shadowOffset", "shadowColor", "transform" (the whole
// transform) and its parts "transform.scale" (both axes), "transform.scale.x",
// "transform.scale.y", "transform.rotation" (= "transform.rotation.z", radians),
// "transform.translation" (a size), "transform.translation.x", "transform.translation.y", and
// a shape layer's "path".
// A part of the transform is read from its decomposition and written by replacing that part.

#include <optional>
#include <string_view>

#include "platform/ui/animation/AnimationValue.h"

namespace qvs {

struct LayerState;

// Nothing for a key path that is not animatable.
std::optional<AnimationValue> layerValue(const LayerState& state, std::string_view keyPath);
// False (and nothing changed) for an unknown key path or a value of the wrong kind.
bool setLayerValue(LayerState& state, std::string_view keyPath, const AnimationValue& value);
bool isAnimatableKeyPath(std::string_view keyPath);

}  // namespace qvs
