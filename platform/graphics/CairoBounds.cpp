/*
 * Checks and trims geometry against the limits in the header, in device pixels, before it reaches
 * a Cairo context. The transform checks build or take a matrix and test both it and its inverse.
 * The fit functions map a point through the context's current transform, clamp it there and map it
 * back, with rectangles handled as two opposite corners. Results hold just for the transform set
 * at the time of the call, so a later change of transform calls for a new check.
 */
#include "platform/graphics/CairoBounds.h"

#include <algorithm>
#include <cmath>

namespace qvs::cairobounds {

namespace {

bool finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

bool finite(const Rect& r) { return finite(r.x(), r.y()) && finite(r.width(), r.height()) && finite(r.maxX(), r.maxY()); }

// False for NaN as well as for infinity, so callers may pass a value here without testing it for
// finiteness first.
bool within(double v, double limit) { return std::fabs(v) <= limit; }

}  // namespace

bool isUsable(const cairo_matrix_t& m) {
    if (!finite(m.xx, m.yx) || !finite(m.xy, m.yy) || !within(m.x0, kMaxCoordinate) || !within(m.y0, kMaxCoordinate))
        return false;
    if (!within(m.xx, kMaxScale) || !within(m.yx, kMaxScale) || !within(m.xy, kMaxScale) || !within(m.yy, kMaxScale))
        return false;
    double det = m.xx * m.yy - m.yx * m.xy;
    if (!(std::fabs(det) > 0) || !std::isfinite(det)) return false;
    // The inverse's entries, each a cofactor over the determinant.
    double limit = kMaxScale * std::fabs(det);
    // Comparing with limit avoids dividing by a tiny determinant. A uniform scale of 0.0004 has
    // determinant 1.6e-7 and limit 0.00032, so it is refused: its inverse would be 2500, past
    // 2000.
    return within(m.yy, limit) && within(m.yx, limit) && within(m.xy, limit) && within(m.xx, limit);
}

bool isUsableOn(cairo_t* cr, const AffineTransform& t) {
    cairo_matrix_t current, added, product;
    cairo_get_matrix(cr, &current);
    cairo_matrix_init(&added, t.a, t.b, t.c, t.d, t.tx, t.ty);
    if (!finite(t.a, t.b) || !finite(t.c, t.d) || !finite(t.tx, t.ty)) return false;
    // cairo_matrix_multiply applies its first operand first, the same order in which
    // cairo_transform adds a transform.
    cairo_matrix_multiply(&product, &added, &current);
    return isUsable(product);
}

bool fitPoint(cairo_t* cr, Point& p) {
    if (!finite(p.x, p.y)) return false;
    double x = p.x, y = p.y;
    cairo_user_to_device(cr, &x, &y);
    if (!finite(x, y)) return false;
    if (within(x, kMaxCoordinate) && within(y, kMaxCoordinate)) return true;
    // Under an identity transform x = 5,000,000 becomes 4,000,000, while a y within reach keeps
    // its value.
    x = std::clamp(x, -kMaxCoordinate, kMaxCoordinate);
    y = std::clamp(y, -kMaxCoordinate, kMaxCoordinate);
    cairo_device_to_user(cr, &x, &y);
    if (!finite(x, y)) return false;
    p = Point{x, y};
    return true;
}

bool fitRect(cairo_t* cr, Rect& r) {
    if (!finite(r) || r.width() == 0 || r.height() == 0) return false;
    // Corner to opposite corner, so a rectangle drawn backwards keeps its direction for the fill rule.
    Point a = r.origin, b{r.maxX(), r.maxY()};
    if (!fitPoint(cr, a) || !fitPoint(cr, b)) return false;
    r = Rect{a, Size{b.x - a.x, b.y - a.y}};
    // A rectangle wholly out of reach collapses here: edges at 5 and 6 million both clamp to 4
    // million. r has already been overwritten by then, so callers must not use it after false.
    return r.width() != 0 && r.height() != 0;
}

bool coversDevicePixel(cairo_t* cr, const Rect& r) {
    if (!finite(r) || !(r.width() > 0) || !(r.height() > 0)) return false;
    double wx = r.width(), wy = 0, hx = 0, hy = r.height();
    // Distances leave the translation out, so each side is measured along its own direction, even
    // when rotated. A width of 0.4 points at two pixels per point is 0.8 pixels and fails.
    cairo_user_to_device_distance(cr, &wx, &wy);
    cairo_user_to_device_distance(cr, &hx, &hy);
    double across = std::hypot(wx, wy), down = std::hypot(hx, hy);
    if (!(across >= 1) || !(down >= 1) || !(across <= kMaxCoordinate) || !(down <= kMaxCoordinate)) return false;
    double x = r.x(), y = r.y();
    cairo_user_to_device(cr, &x, &y);
    return within(x, kMaxCoordinate) && within(y, kMaxCoordinate);
}

bool isUsablePictureScale(double scale) { return scale >= 1 / kMaxPictureScale && scale <= kMaxPictureScale; }

}  // namespace qvs::cairobounds
