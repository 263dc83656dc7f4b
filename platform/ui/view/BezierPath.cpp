/*
 * Builds and replays outlines as a list of elements. The shape builders fill a fresh path through
 * the same moveTo, lineTo, curveTo and addArc calls that callers use, and addTo later feeds the
 * list to a canvas in the order it was built. The drawing methods take the end point first, but
 * elements store control points first and the end last, which is the order bounds and addTo read.
 * A path built here begins with a MoveTo, because a drawing call on an empty path adds one first.
 */
#include "platform/ui/view/BezierPath.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Canvas.h"

namespace qvs {

namespace {
constexpr double kPi = 3.14159265358979323846;
// Bezier control distance for a quarter circle.
constexpr double kKappa = 0.5522847498307936;
}  // namespace

// Runs clockwise on screen from the origin; the fourth side has no lineTo and comes from the Close
// element.
BezierPath BezierPath::rect(const Rect& r) {
    BezierPath p;
    p.moveTo(r.origin);
    p.lineTo({r.maxX(), r.minY()});
    p.lineTo({r.maxX(), r.maxY()});
    p.lineTo({r.minX(), r.maxY()});
    p.close();
    return p;
}

BezierPath BezierPath::roundedRect(const Rect& r, double radius) {
    // At most half the shorter side, so opposite corners cannot overlap: a radius of 30 on a 100
    // by 40 rectangle becomes 20.
    radius = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    if (radius <= 0) return rect(r);
    BezierPath p;
    const double k = radius * kKappa;
    p.moveTo({r.minX() + radius, r.minY()});
    p.lineTo({r.maxX() - radius, r.minY()});
    // Both control points lie on the straight sides, k away from the curve's ends towards the
    // corner, so side and corner meet without a kink. With radius 10, k is about 5.52.
    p.curveTo({r.maxX(), r.minY() + radius}, {r.maxX() - radius + k, r.minY()}, {r.maxX(), r.minY() + radius - k});
    p.lineTo({r.maxX(), r.maxY() - radius});
    p.curveTo({r.maxX() - radius, r.maxY()}, {r.maxX(), r.maxY() - radius + k}, {r.maxX() - radius + k, r.maxY()});
    p.lineTo({r.minX() + radius, r.maxY()});
    p.curveTo({r.minX(), r.maxY() - radius}, {r.minX() + radius - k, r.maxY()}, {r.minX(), r.maxY() - radius + k});
    p.lineTo({r.minX(), r.minY() + radius});
    p.curveTo({r.minX() + radius, r.minY()}, {r.minX(), r.minY() + radius - k}, {r.minX() + radius - k, r.minY()});
    p.close();
    return p;
}

BezierPath BezierPath::ovalIn(const Rect& r) {
    BezierPath p;
    const double rx = r.width() / 2, ry = r.height() / 2, cx = r.midX(), cy = r.midY();
    // One control distance per axis, so the four quarter curves also fit an ellipse that is wider
    // than it is high.
    const double kx = rx * kKappa, ky = ry * kKappa;
    p.moveTo({cx + rx, cy});
    p.curveTo({cx, cy + ry}, {cx + rx, cy + ky}, {cx + kx, cy + ry});
    p.curveTo({cx - rx, cy}, {cx - kx, cy + ry}, {cx - rx, cy + ky});
    p.curveTo({cx, cy - ry}, {cx - rx, cy - ky}, {cx - kx, cy - ry});
    p.curveTo({cx + rx, cy}, {cx + kx, cy - ry}, {cx + rx, cy - ky});
    p.close();
    return p;
}

BezierPath BezierPath::arc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    BezierPath p;
    p.addArc(center, radius, startAngle, endAngle, clockwise);
    return p;
}

void BezierPath::moveTo(Point p) { elements_.push_back({ElementType::MoveTo, {p, {}, {}}}); }

void BezierPath::lineTo(Point p) {
    if (elements_.empty()) return moveTo(p);
    elements_.push_back({ElementType::LineTo, {p, {}, {}}});
}

void BezierPath::quadCurveTo(Point p, Point control) {
    // With no current point to start from, the curve starts at its own control point.
    if (elements_.empty()) moveTo(control);
    elements_.push_back({ElementType::QuadCurveTo, {control, p, {}}});
}

void BezierPath::curveTo(Point p, Point control1, Point control2) {
    if (elements_.empty()) moveTo(control1);
    elements_.push_back({ElementType::CurveTo, {control1, control2, p}});
}

void BezierPath::addArc(Point c, double radius, double start, double end, bool clockwise) {
    // On screen (y down) clockwise means increasing angles.
    double sweep = end - start;
    // Whole turns are added until the sweep has the sign of the direction: clockwise from 3π/2 to
    // 0 starts as -3π/2 and becomes π/2.
    if (clockwise) {
        while (sweep < 0) sweep += 2 * kPi;
    } else {
        while (sweep > 0) sweep -= 2 * kPi;
    }
    // Tests the angles as given, because the loops can reduce a full turn to nothing: 0 to 2π
    // counterclockwise has become 0 by now and is set to -2π here.
    if (std::fabs(end - start) >= 2 * kPi) sweep = clockwise ? 2 * kPi : -2 * kPi;
    Point first{c.x + radius * std::cos(start), c.y + radius * std::sin(start)};
    // An arc added to a path in progress is joined to it by a straight line.
    if (elements_.empty()) moveTo(first);
    else lineTo(first);
    // One curve per quarter turn or less. The small subtraction stops rounding from adding a
    // needless extra piece, and the minimum of one keeps the division below valid when the sweep
    // is 0.
    int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (kPi / 2) - 1e-9)));
    double step = sweep / segments;
    double a = start;
    for (int i = 0; i < segments; ++i) {
        double b = a + step;
        // The tangent length for this piece; a quarter turn gives about 0.5523 times the radius,
        // the same as kKappa. It is negative for counterclockwise steps, which turns both control
        // points the right way round.
        double k = 4.0 / 3.0 * std::tan((b - a) / 4) * radius;
        Point p0{c.x + radius * std::cos(a), c.y + radius * std::sin(a)};
        Point p3{c.x + radius * std::cos(b), c.y + radius * std::sin(b)};
        Point c1{p0.x - k * std::sin(a), p0.y + k * std::cos(a)};
        Point c2{p3.x + k * std::sin(b), p3.y - k * std::cos(b)};
        elements_.push_back({ElementType::CurveTo, {c1, c2, p3}});
        a = b;
    }
}

void BezierPath::close() {
    if (!elements_.empty()) elements_.push_back({ElementType::Close, {}});
}

// Only elements are taken over; this path keeps its own fill rule.
void BezierPath::append(const BezierPath& other) {
    elements_.insert(elements_.end(), other.elements_.begin(), other.elements_.end());
}

// Moving the control points moves the curve exactly, since the map is affine. Slots an element
// does not use are mapped too, but bounds and addTo do not read them.
void BezierPath::apply(const AffineTransform& t) {
    for (Element& e : elements_)
        for (Point& p : e.points) p = t.apply(p);
}

Rect BezierPath::bounds() const {
    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    auto add = [&](Point p) {
        // The first point sets the box, so the origin is not drawn into it: (10, 10) and (20, 30)
        // give a box 10 wide and 20 high at (10, 10).
        if (!any) { x0 = x1 = p.x; y0 = y1 = p.y; any = true; return; }
        x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
    };
    for (const Element& e : elements_) {
        switch (e.type) {
        case ElementType::MoveTo:
        case ElementType::LineTo: add(e.points[0]); break;
        case ElementType::QuadCurveTo: add(e.points[0]); add(e.points[1]); break;
        case ElementType::CurveTo: add(e.points[0]); add(e.points[1]); add(e.points[2]); break;
        case ElementType::Close: break;
        }
    }
    return any ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
}

// The fill rule is not passed on; whoever fills the canvas path has to read usesEvenOddFillRule()
// itself.
void BezierPath::addTo(Canvas& canvas) const {
    for (const Element& e : elements_) {
        switch (e.type) {
        case ElementType::MoveTo: canvas.moveTo(e.points[0]); break;
        case ElementType::LineTo: canvas.lineTo(e.points[0]); break;
        case ElementType::QuadCurveTo: canvas.quadCurveTo(e.points[0], e.points[1]); break;
        case ElementType::CurveTo: canvas.curveTo(e.points[0], e.points[1], e.points[2]); break;
        case ElementType::Close: canvas.closePath(); break;
        }
    }
}

}  // namespace qvs
