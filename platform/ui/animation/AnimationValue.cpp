/*
 * Does arithmetic on animation values of several kinds: blending, adding, subtracting and
 * measuring distance. Each public function looks at which kind the variant holds and hands over to
 * a lerp overload or to combine, with transforms treated apart because their entries cannot
 * sensibly be handled one by one. Values of different kinds are never mixed: blending jumps, sums
 * and differences give nothing, and distance gives 0.
 */
#include "platform/ui/animation/AnimationValue.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qvs {

namespace {

// t is not clamped, so an overshooting curve goes past the end: 10 to 20 at 1.2 gives 22.
double lerp(double a, double b, double t) { return a + (b - a) * t; }
Point lerp(Point a, Point b, double t) { return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)}; }
Size lerp(Size a, Size b, double t) { return {lerp(a.width, b.width, t), lerp(a.height, b.height, t)}; }
Rect lerp(const Rect& a, const Rect& b, double t) { return {lerp(a.origin, b.origin, t), lerp(a.size, b.size, t)}; }
// Colours blend as RGBA; patterns jump at the end.
BezierPath lerp(const BezierPath& a, const BezierPath& b, double t) {
    const auto& from = a.elements();
    const auto& to = b.elements();
    // Points can be paired only when both paths have the same element types in the same order;
    // otherwise the first path holds until t reaches 1.
    bool alike = from.size() == to.size() &&
                 std::equal(from.begin(), from.end(), to.begin(), [](const auto& x, const auto& y) { return x.type == y.type; });
    if (!alike) return t < 1 ? a : b;
    BezierPath out;
    for (std::size_t i = 0; i < from.size(); ++i) {
        auto at = [&](int k) { return lerp(from[i].points[k], to[i].points[k], t); };
        switch (from[i].type) {
        case BezierPath::ElementType::MoveTo: out.moveTo(at(0)); break;
        case BezierPath::ElementType::LineTo: out.lineTo(at(0)); break;
        // Elements keep their last point at the highest index, while the path calls take it first,
        // hence the changed order here and for CurveTo.
        case BezierPath::ElementType::QuadCurveTo: out.quadCurveTo(at(1), at(0)); break;
        case BezierPath::ElementType::CurveTo: out.curveTo(at(2), at(0), at(1)); break;
        case BezierPath::ElementType::Close: out.close(); break;
        }
    }
    out.setUsesEvenOddFillRule(b.usesEvenOddFillRule());
    return out;
}

Color lerp(const Color& a, const Color& b, double t) {
    if (a.model() == Color::Model::Pattern || b.model() == Color::Model::Pattern) return t < 1 ? a : b;
    return Color::rgba(lerp(a.red(), b.red(), t), lerp(a.green(), b.green(), t), lerp(a.blue(), b.blue(), t),
                       lerp(a.alpha(), b.alpha(), t));
}

// Blends the parts rather than the matrix entries: from no turn to a half turn, blended entries
// would shrink the layer to nothing midway. Going from 170 to -170 degrees, the raw turn of -340
// becomes +20.
AffineTransform turnBetween(const AffineTransform& a, const AffineTransform& b, double t) {
    TransformParts pa = TransformParts::of(a), pb = TransformParts::of(b);
    // Turn the short way round.
    double turn = pb.rotation - pa.rotation;
    while (turn > std::numbers::pi) turn -= 2 * std::numbers::pi;
    while (turn < -std::numbers::pi) turn += 2 * std::numbers::pi;
    TransformParts p;
    p.translationX = lerp(pa.translationX, pb.translationX, t);
    p.translationY = lerp(pa.translationY, pb.translationY, t);
    p.rotation = pa.rotation + turn * t;
    p.scaleX = lerp(pa.scaleX, pb.scaleX, t);
    p.scaleY = lerp(pa.scaleY, pb.scaleY, t);
    return p.compose();
}

// Applies op to each pair of components. Kinds without a branch here, such as colours and paths,
// give nothing.
template <class Op>
std::optional<AnimationValue> combine(const AnimationValue& a, const AnimationValue& b, Op op) {
    if (a.index() != b.index()) return std::nullopt;
    return std::visit(
        [&](const auto& x) -> std::optional<AnimationValue> {
            using T = std::decay_t<decltype(x)>;
            const T& y = std::get<T>(b);
            if constexpr (std::is_same_v<T, double>) return op(x, y);
            else if constexpr (std::is_same_v<T, Point>) return Point{op(x.x, y.x), op(x.y, y.y)};
            else if constexpr (std::is_same_v<T, Size>) return Size{op(x.width, y.width), op(x.height, y.height)};
            else if constexpr (std::is_same_v<T, Rect>)
                return Rect{op(x.x(), y.x()), op(x.y(), y.y()), op(x.width(), y.width()), op(x.height(), y.height())};
            else return std::nullopt;
        },
        a);
}

}  // namespace

// Any skew is lost, so compose() rebuilds only matrices made of scale, rotation and translation.
// scaleX is never negative; a mirror shows up in the sign of scaleY, so a horizontal flip (a = -1,
// d = 1) reads as a half turn with scaleY -1.
TransformParts TransformParts::of(const AffineTransform& t) {
    TransformParts p;
    p.translationX = t.tx;
    p.translationY = t.ty;
    p.scaleX = std::hypot(t.a, t.b);
    // With no x axis left there is no angle to read, and the division below would be by zero.
    if (p.scaleX == 0) {
        p.scaleY = std::hypot(t.c, t.d);
        return p;
    }
    p.rotation = std::atan2(t.b, t.a);
    p.scaleY = (t.a * t.d - t.b * t.c) / p.scaleX;
    return p;
}

AffineTransform TransformParts::compose() const {
    double c = std::cos(rotation), s = std::sin(rotation);
    return {scaleX * c, scaleX * s, -scaleY * s, scaleY * c, translationX, translationY};
}

AnimationValue interpolate(const AnimationValue& a, const AnimationValue& b, double t) {
    if (a.index() != b.index()) return t < 1 ? a : b;
    return std::visit(
        [&](const auto& from) -> AnimationValue {
            using T = std::decay_t<decltype(from)>;
            const T& to = std::get<T>(b);
            if constexpr (std::is_same_v<T, AffineTransform>) return turnBetween(from, to, t);
            else return lerp(from, to, t);
        },
        a);
}

std::optional<AnimationValue> addValues(const AnimationValue& a, const AnimationValue& b) {
    if (auto* x = std::get_if<AffineTransform>(&a))
        if (auto* y = std::get_if<AffineTransform>(&b)) return AnimationValue{y->concat(*x)};
    return combine(a, b, [](double x, double y) { return x + y; });
}

// For transforms the order counts: addValues(subtractValues(a, b), b) gives a back when b can be
// inverted, but swapping the arguments of that sum generally does not.
std::optional<AnimationValue> subtractValues(const AnimationValue& a, const AnimationValue& b) {
    if (auto* x = std::get_if<AffineTransform>(&a))
        if (auto* y = std::get_if<AffineTransform>(&b)) return AnimationValue{y->inverted().concat(*x)};
    return combine(a, b, [](double x, double y) { return x - y; });
}

// Keeps the kind of the given value, since addValues gives nothing for mixed kinds.
AnimationValue zeroValueLike(const AnimationValue& value) {
    return std::visit([](const auto& x) -> AnimationValue { return std::decay_t<decltype(x)>{}; }, value);
}

// Straight-line length of the difference: points (0, 0) and (3, 4) are 5 apart, and a rectangle
// counts its four numbers together. Colours, paths, transforms and mixed kinds give 0, so 0 does
// not prove two values equal.
double valueDistance(const AnimationValue& a, const AnimationValue& b) {
    auto difference = subtractValues(a, b);
    if (!difference) return 0;
    if (auto* x = std::get_if<double>(&*difference)) return std::fabs(*x);
    if (auto* p = std::get_if<Point>(&*difference)) return std::hypot(p->x, p->y);
    if (auto* s = std::get_if<Size>(&*difference)) return std::hypot(s->width, s->height);
    if (auto* r = std::get_if<Rect>(&*difference))
        return std::hypot(std::hypot(r->x(), r->y()), std::hypot(r->width(), r->height()));
    return 0;
}

}  // namespace qvs
