#pragma once
// A path as a value: move, line, curve and close elements in points, with the even-odd flag.
// Shape layers draw it, shadows take their outline from it, and screens build outlines of
// rounded rectangles, ellipses and arcs with it.

#include <vector>

#include "platform/graphics/Geometry.h"

namespace qvs {

class Canvas;

class BezierPath {
public:
    enum class ElementType { MoveTo, LineTo, QuadCurveTo, CurveTo, Close };
    struct Element {
        ElementType type;
        Point points[3];  // MoveTo/LineTo: [0]; QuadCurveTo: control, end; CurveTo: control 1, control 2, end
        friend bool operator==(const Element&, const Element&) = default;
    };

    BezierPath() = default;
    static BezierPath rect(const Rect& r);
    static BezierPath roundedRect(const Rect& r, double cornerRadius);
    static BezierPath ovalIn(const Rect& r);
    // Angles in radians, 0 pointing right; clockwise as seen on screen.
    static BezierPath arc(Point center, double radius, double startAngle, double endAngle, bool clockwise);

    void moveTo(Point p);
    void lineTo(Point p);
    void quadCurveTo(Point p, Point control);
    void curveTo(Point p, Point control1, Point control2);
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void close();
    void append(const BezierPath& other);
    void apply(const AffineTransform& t);

    bool isEmpty() const { return elements_.empty(); }
    const std::vector<Element>& elements() const { return elements_; }
    // The box around every point of the path, control points included.
    Rect bounds() const;
    bool usesEvenOddFillRule() const { return evenOdd_; }
    void setUsesEvenOddFillRule(bool evenOdd) { evenOdd_ = evenOdd; }

    // Adds the path to the canvas's current path.
    void addTo(Canvas& canvas) const;

    friend bool operator==(const BezierPath&, const BezierPath&) = default;

private:
    std::vector<Element> elements_;
    bool evenOdd_ = false;
};

}  // namespace qvs
