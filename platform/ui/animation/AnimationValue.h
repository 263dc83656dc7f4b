#pragma once
// A value that a layer animation moves between: a number (opacity, a scale, an angle), a
// point (position), a size, a rectangle (bounds), a 2-D transform, a colour or a path (a shape
// layer's).

#include <optional>
#include <variant>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/view/BezierPath.h"

namespace qvs {

using AnimationValue = std::variant<double, Point, Size, Rect, AffineTransform, Color, BezierPath>;

// The value `t` of the way from `a` to `b` (t may leave 0...1 for overshooting curves).
// Transforms move through their scale, rotation and translation, so a turn stays a turn.
// Paths move point by point when they are made of the same kinds of elements. Values of
// different kinds, and other paths, jump at the end.
AnimationValue interpolate(const AnimationValue& a, const AnimationValue& b, double t);
// Part-by-part sum and difference, for "by" values and additive animations; nothing when
// the kinds differ or for colours. Transforms compose (b applied after a), so that
// subtracting b from a + b gives a again.
std::optional<AnimationValue> addValues(const AnimationValue& a, const AnimationValue& b);
std::optional<AnimationValue> subtractValues(const AnimationValue& a, const AnimationValue& b);
// The value of the same kind that adds nothing (0, the origin, the identity, clear).
AnimationValue zeroValueLike(const AnimationValue& value);
// How far apart two values are, for evenly paced keyframes (0 for transforms and colours).
double valueDistance(const AnimationValue& a, const AnimationValue& b);

// A 2-D transform seen as translation, rotation and scale (shear is dropped): the parts that
// the "transform.*" key paths name.
struct TransformParts {
    double translationX = 0, translationY = 0;
    double rotation = 0;  // radians
    double scaleX = 1, scaleY = 1;

    static TransformParts of(const AffineTransform& t);
    // Translation after rotation after scale.
    AffineTransform compose() const;
};

}  // namespace qvs
