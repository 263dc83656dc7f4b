/*
 * Picks the two end values from whichever of from, to and by are set, and hands the value between
 * them to put(). With none set, willAttach() stores the shown value as fromValue, so the from-only
 * case applies from then on.
 */
#include "platform/ui/animation/BasicAnimation.h"

#include "platform/ui/animation/LayerKeyPath.h"

namespace qvs {

void BasicAnimation::willAttach(const LayerState& shown) {
    if (!fromValue && !toValue && !byValue) fromValue = layerValue(shown, keyPath);
}

void BasicAnimation::applyProgress(LayerState& state, double progress, double) const {
    // An additive animation moves from and to offsets: what is underneath counts as nothing.
    std::optional<AnimationValue> under = layerValue(state, keyPath);
    if (additive) {
        const auto& given = fromValue ? fromValue : toValue ? toValue : byValue;
        // A zero of the given kind stands in, so an additive from of 5 alone runs 5 to 0, and
        // put() adds that to the real value.
        under = given ? std::optional(zeroValueLike(*given)) : std::nullopt;
    }
    std::optional<AnimationValue> from, to;
    if (fromValue && toValue) {
        from = fromValue, to = toValue;
    } else if (fromValue && byValue) {
        from = fromValue, to = addValues(*fromValue, *byValue);
    } else if (byValue && toValue) {
        // A by of 10 and a to of 30 start at 20.
        from = subtractValues(*toValue, *byValue), to = toValue;
    } else if (fromValue) {
        from = fromValue, to = under;
    } else if (toValue) {
        from = under, to = toValue;
    } else if (byValue && under) {
        from = under, to = addValues(*under, *byValue);
    }
    if (!from || !to) return;
    put(state, interpolate(*from, *to, progress));
}

}  // namespace qvs
