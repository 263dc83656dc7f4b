/*
 * Turns a mode, a content size and a rectangle into the rectangle to draw the content in.
 * Stretching modes return the bounds, aspect modes scale both sides by one factor and centre the
 * result, and the others keep the content's size and only move it.
 */
#include "platform/ui/view/ContentMode.h"

#include <algorithm>

namespace qvs {

Rect contentRectFor(ContentMode mode, Size content, const Rect& bounds) {
    const double bw = bounds.width(), bh = bounds.height();
    const double cw = content.width, ch = content.height;
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
        return bounds;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        // Avoids dividing by zero; written as a negation so that NaN sizes are caught too.
        if (!(cw > 0) || !(ch > 0)) return bounds;
        double sx = bw / cw, sy = bh / ch;
        // Content of 200 by 100 in a 100 by 100 square has factors 0.5 and 1: fit gives 100 by 50,
        // fill gives 200 by 100 with 50 cut off at each side if clipped.
        double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        double w = cw * s, h = ch * s;
        return {bounds.midX() - w / 2, bounds.midY() - h / 2, w, h};
    }
    default:
        break;
    }
    // The unscaled modes: placed by their edge, centred along the other axis.
    double x = bounds.midX() - cw / 2, y = bounds.midY() - ch / 2;
    // Center changes neither coordinate and keeps the centred position.
    switch (mode) {
    case ContentMode::Top: y = bounds.minY(); break;
    case ContentMode::Bottom: y = bounds.maxY() - ch; break;
    case ContentMode::Left: x = bounds.minX(); break;
    case ContentMode::Right: x = bounds.maxX() - cw; break;
    case ContentMode::TopLeft: x = bounds.minX(); y = bounds.minY(); break;
    case ContentMode::TopRight: x = bounds.maxX() - cw; y = bounds.minY(); break;
    case ContentMode::BottomLeft: x = bounds.minX(); y = bounds.maxY() - ch; break;
    case ContentMode::BottomRight: x = bounds.maxX() - cw; y = bounds.maxY() - ch; break;
    default: break;
    }
    return {x, y, cw, ch};
}

}  // namespace qvs
