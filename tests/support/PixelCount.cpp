/*
 * Answers questions about a region through one shared walk, which turns points into bitmap pixels,
 * clips them to the bitmap and hands each pixel to a callback.
 */
#include "tests/support/PixelCount.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "platform/graphics/Image.h"

namespace qvs::test {

namespace {

// Calls `visit` for each pixel of the region inside the picture; the number visited.
long forEachPixel(const Image& picture, const Rect& region, const std::function<void(Rgba8)>& visit) {
    const Bitmap& bitmap = picture.bitmap();
    const double scale = picture.scale();
    // Rounds outward, so partly covered pixels count: at scale 2, x from 1.25 to 3.25 gives
    // columns 2 to 6. A region outside the picture leaves the loops nothing to visit.
    const int x0 = std::max(0, int(std::floor(region.minX() * scale)));
    const int y0 = std::max(0, int(std::floor(region.minY() * scale)));
    const int x1 = std::min(bitmap.width(), int(std::ceil(region.maxX() * scale)));
    const int y1 = std::min(bitmap.height(), int(std::ceil(region.maxY() * scale)));
    long count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++count) visit(bitmap.pixel(x, y));
    return count;
}

}  // namespace

double darkShare(const Image& picture, const Rect& region) {
    long dark = 0;
    // Dark means a channel sum below 300: (99, 100, 100) counts, (100, 100, 100) does not.
    long all = forEachPixel(picture, region, [&](Rgba8 p) { dark += p.r + p.g + p.b < 3 * 100; });
    return all ? double(dark) / double(all) : 0;
}

bool showsColour(const Image& picture, const Rect& region, Rgba8 colour, int tolerance) {
    bool seen = false;
    forEachPixel(picture, region, [&](Rgba8 p) {
        // One pixel must match in all three channels; alpha is not compared.
        seen = seen || (std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
                        std::abs(p.b - colour.b) <= tolerance);
    });
    return seen;
}

}  // namespace qvs::test
