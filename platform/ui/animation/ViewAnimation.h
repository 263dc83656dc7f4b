#pragma once
// View animation blocks, as the phone runs them. Inside View::animate(...), setting a view's
// frame, bounds, center, transform, alpha or background colour sets the model value at once
// and records a transition from the value before (or, with BeginFromCurrentState, from what
// is drawn now) to the new one, attached to the view's layer under the property's key
// ("position", "bounds", "transform", "opacity", "backgroundColor"). The completion runs from
// the run loop when the clock reaches delay + duration, with finished = true; when a newer
// transition of the same property on the same view takes over (or the layer's animations are
// removed) it runs soon after with finished = false. A block that animates nothing (or
// duration <= 0) runs its completion on the next turn of the loop with finished = true.
// Without AllowUserInteraction, a view with a running transition takes no touches.

#include <cstdint>
#include <functional>

namespace qvs {

// The phone's numbers: flags in the low bits, the curve in bits 16-19, the transition kind in
// bits 20-23.
using AnimationOptions = std::uint32_t;
namespace AnimationOption {
inline constexpr AnimationOptions LayoutSubviews = 1u << 0;
inline constexpr AnimationOptions AllowUserInteraction = 1u << 1;
inline constexpr AnimationOptions BeginFromCurrentState = 1u << 2;
inline constexpr AnimationOptions Repeat = 1u << 3;
inline constexpr AnimationOptions Autoreverse = 1u << 4;
inline constexpr AnimationOptions OverrideInheritedDuration = 1u << 5;
inline constexpr AnimationOptions OverrideInheritedCurve = 1u << 6;
inline constexpr AnimationOptions AllowAnimatedContent = 1u << 7;
inline constexpr AnimationOptions ShowHideTransitionViews = 1u << 8;

inline constexpr AnimationOptions CurveEaseInOut = 0u << 16;
inline constexpr AnimationOptions CurveEaseIn = 1u << 16;
inline constexpr AnimationOptions CurveEaseOut = 2u << 16;
inline constexpr AnimationOptions CurveLinear = 3u << 16;

inline constexpr AnimationOptions TransitionNone = 0u << 20;
inline constexpr AnimationOptions TransitionFlipFromLeft = 1u << 20;
inline constexpr AnimationOptions TransitionFlipFromRight = 2u << 20;
inline constexpr AnimationOptions TransitionCurlUp = 3u << 20;
inline constexpr AnimationOptions TransitionCurlDown = 4u << 20;
inline constexpr AnimationOptions TransitionCrossDissolve = 5u << 20;
inline constexpr AnimationOptions TransitionFlipFromTop = 6u << 20;
inline constexpr AnimationOptions TransitionFlipFromBottom = 7u << 20;
}  // namespace AnimationOption

// Curve numbers; 7 is the keyboard's own curve, which keyboard notifications carry.
enum class AnimationCurve { EaseInOut = 0, EaseIn = 1, EaseOut = 2, Linear = 3, Keyboard = 7 };

inline AnimationOptions animationOptionsForCurve(long curve) {
    return static_cast<AnimationOptions>(curve & 0xF) << 16;
}
inline AnimationCurve animationCurveOf(AnimationOptions options) {
    return static_cast<AnimationCurve>((options >> 16) & 0xF);
}

using AnimationsBlock = std::function<void()>;
using AnimationCompletion = std::function<void(bool finished)>;

}  // namespace qvs
