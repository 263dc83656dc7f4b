#pragma once
// What may be handed to Cairo. Cairo keeps an error from a drawing call on the context and, for
// a failure while compositing (a picture's pattern scaled past what pixman's 16.16 matrices
// hold, say), on the target surface for good: a window's backing store in error never draws
// again. So every transform, point, length and picture rectangle passes through these first.
// The rule: nothing non-finite; a transform that shrinks space below a device pixel per
// kMaxScale points or blows it up past kMaxScale pixels per point draws nothing; coordinates
// stay within kMaxCoordinate device pixels; a picture (or anything whose scale comes from its
// rectangle) smaller than a device pixel either way draws nothing. Lengths (line widths, blurs,
// offsets) are bounded by the kMax* below through qvs::boundedNumber, as every outside number is.

#include <cairo.h>

#include "platform/graphics/Geometry.h"

namespace qvs::cairobounds {

// Device pixels from the origin a coordinate may reach: Cairo's 24.8 fixed point wraps a little
// past 8 million.
inline constexpr double kMaxCoordinate = 4'000'000;
// How far a transform may stretch or shrink space, either way, in device pixels per point. A
// pattern drawn under it is mapped by the inverse, which pixman holds only to about 32767.
inline constexpr double kMaxScale = 2'000;
// The longest line width, dash or shadow offset in points; the widest blur (its boxes run over
// the whole canvas however wide).
inline constexpr double kMaxLength = 100'000;
inline constexpr double kMaxBlur = 1'000;
// Pixels per point of a picture repeated as it is (pattern colours, tiles): with kMaxScale it
// keeps a pattern's map within pixman's reach.
inline constexpr double kMaxPictureScale = 16;

// Whether `m` (user space to device pixels) is finite, invertible and within the bounds above.
bool isUsable(const cairo_matrix_t& m);
// Whether `t` applied on top of the context's transform leaves a usable one.
bool isUsableOn(cairo_t* cr, const AffineTransform& t);

// `p` moved to within kMaxCoordinate device pixels under the context's transform; false (and
// `p` left as it is) when it is not finite.
bool fitPoint(cairo_t* cr, Point& p);
// `r` with its edges within kMaxCoordinate device pixels (exact under axis-aligned transforms);
// false when it is not finite or has no area. A negative width or height stays negative.
bool fitRect(cairo_t* cr, Rect& r);
// Whether `r` is finite, within reach and at least a device pixel across both ways under the
// context's transform: only then may a scale be taken from it.
bool coversDevicePixel(cairo_t* cr, const Rect& r);

// Whether a picture of `scale` pixels per point may be repeated at that scale.
bool isUsablePictureScale(double scale);

}  // namespace qvs::cairobounds
