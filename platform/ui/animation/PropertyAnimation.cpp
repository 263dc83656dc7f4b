/*
 * Writes an animated value over the layer's value or, when additive, adds it to what is there;
 * without a sum, as for colours, nothing is written.
 */
#include "platform/ui/animation/PropertyAnimation.h"

#include "platform/ui/animation/LayerKeyPath.h"

namespace qvs {

void PropertyAnimation::put(LayerState& state, const AnimationValue& value) const {
    if (!additive) {
        setLayerValue(state, keyPath, value);
        return;
    }
    if (auto under = layerValue(state, keyPath))
        if (auto sum = addValues(*under, value)) setLayerValue(state, keyPath, *sum);
}

}  // namespace qvs
