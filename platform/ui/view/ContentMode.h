#pragma once
// How content (an image, a layer's contents) is placed in a rectangle, in the phone's order.

#include "platform/graphics/Geometry.h"

namespace qvs {

enum class ContentMode {
    ScaleToFill = 0,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// Where content of `contentSize` points goes in `bounds` under `mode` (may overflow the bounds
// for aspect fill and the unscaled modes; Redraw scales to fill).
Rect contentRectFor(ContentMode mode, Size contentSize, const Rect& bounds);

}  // namespace qvs
