/*
 * Small value types for plane geometry, computed inline from their own fields with no shared
 * state. A rectangle keeps an origin and a size, and its edges and centre are worked out from
 * those when asked. Operations return new values and leave their operands as they were. The affine
 * map's translated, scaled and rotated forms go through concat, so they share one order of
 * application.
 */
#pragma once
// Geometry in points (double), y growing downwards as on the phone's screen.

#include <cmath>

namespace qvs {

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    // Negated tests make a NaN side count as empty, along with zero and negative ones; width <= 0
    // would let NaN through.
    bool isEmpty() const { return !(width > 0) || !(height > 0); }
    friend bool operator==(const Size&, const Size&) = default;
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool isZero() const { return top == 0 && left == 0 && bottom == 0 && right == 0; }
    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(Point o, Size s) : origin(o), size(s) {}
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    Point center() const { return {midX(), midY()}; }
    bool isEmpty() const { return size.isEmpty(); }

    // Left and top edges are inside, right and bottom ones outside, so a point on the border
    // between two adjoining rectangles belongs to just one of them.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    Rect offsetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }
    Rect insetBy(double dx, double dy) const {
        // Not clamped: a side of 10 inset by 6 becomes -2, which isEmpty() reports as empty.
        return {origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy};
    }
    Rect inset(const EdgeInsets& e) const {
        return {origin.x + e.left, origin.y + e.top, size.width - e.left - e.right, size.height - e.top - e.bottom};
    }
    // The common part; an empty rectangle at the origin when they do not meet.
    Rect intersection(const Rect& o) const {
        double x0 = std::fmax(minX(), o.minX()), y0 = std::fmax(minY(), o.minY());
        double x1 = std::fmin(maxX(), o.maxX()), y1 = std::fmin(maxY(), o.maxY());
        if (x1 <= x0 || y1 <= y0) return {};
        return {x0, y0, x1 - x0, y1 - y0};
    }
    bool intersects(const Rect& o) const { return !intersection(o).isEmpty(); }
    // The smallest rectangle of whole numbers that holds this one.
    Rect integral() const {
        double x0 = std::floor(minX()), y0 = std::floor(minY());
        // The size comes from the rounded edges: x 0.5 with width 1 spans 0 to 2, where rounding
        // the width alone would cut off the right part.
        return {x0, y0, std::ceil(maxX()) - x0, std::ceil(maxY()) - y0};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The affine map x' = a x + c y + tx, y' = b x + d y + ty. Composition follows the phone's
// rule: t.scaled(...) applies the scale first, then t.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform makeScale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform makeTranslation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform makeRotation(double radians) {
        // With y growing downwards a positive angle turns clockwise on the screen: a quarter turn
        // takes (1, 0) to (0, 1).
        double c = std::cos(radians), s = std::sin(radians);
        return {c, s, -s, c, 0, 0};
    }

    bool isIdentity() const { return *this == AffineTransform{}; }
    // `first` applied before this one.
    AffineTransform concat(const AffineTransform& first) const {
        // A translation by 10 then scaled(2, 2) sends x = 3 to 16, doubled and then moved; a scale
        // of 2 then translated(10, 0) sends it to 26, as the move is doubled too.
        return {first.a * a + first.b * c,   first.a * b + first.b * d,   first.c * a + first.d * c,
                first.c * b + first.d * d,   first.tx * a + first.ty * c + tx, first.tx * b + first.ty * d + ty};
    }
    AffineTransform translated(double x, double y) const { return concat(makeTranslation(x, y)); }
    AffineTransform scaled(double sx, double sy) const { return concat(makeScale(sx, sy)); }
    AffineTransform rotated(double radians) const { return concat(makeRotation(radians)); }
    // Nothing changes when the map cannot be inverted.
    AffineTransform inverted() const {
        double det = a * d - b * c;
        if (det == 0) return *this;
        return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // A size has no position, so tx and ty are left out. Sides can come out negative under a
    // mirroring or rotating map.
    Size apply(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
    // The bounding box of the transformed rectangle.
    Rect apply(const Rect& r) const {
        // All four corners are needed: turned by 45 degrees, a square is widest between the two
        // corners other than its origin and the one opposite.
        Point p[4] = {apply(r.origin), apply(Point{r.maxX(), r.minY()}), apply(Point{r.minX(), r.maxY()}),
                      apply(Point{r.maxX(), r.maxY()})};
        double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (const Point& q : p) {
            x0 = std::fmin(x0, q.x); x1 = std::fmax(x1, q.x);
            y0 = std::fmin(y0, q.y); y1 = std::fmax(y1, q.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

}  // namespace qvs
