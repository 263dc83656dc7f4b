#pragma once
// Reading a drawn picture as a person looks at it: how much of a region is inked, and whether
// a colour shows there. Regions are in points of the picture; the picture's scale maps them
// to pixels.

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Geometry.h"

namespace qvs {
class Image;
}

namespace qvs::test {

// The share (0 to 1) of the region's pixels that are dark (text on a light ground).
double darkShare(const Image& picture, const Rect& region);

// Whether some pixel of the region is `colour`, each channel within `tolerance`.
bool showsColour(const Image& picture, const Rect& region, Rgba8 colour, int tolerance = 40);

}  // namespace qvs::test
