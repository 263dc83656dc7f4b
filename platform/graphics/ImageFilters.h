#pragma once
// Pixel filters of our own, in place of the phone's image-processing library: box blurs
// (edges extended), a Gaussian blur (outside counts as transparent, as a filter that sees
// an image in an infinite clear plane) and a colour matrix. They work on premultiplied
// pixels, in the bitmap's own byte order (B, G, R, A in memory on little-endian machines).

#include <array>
#include <cstdint>

#include "platform/graphics/Bitmap.h"

namespace qvs::ImageFilters {

// One pass of a `box` by `box` mean filter over `channels` interleaved 8-bit channels.
// Nothing happens for a box below 2. Returns false when memory runs out.
bool boxBlurPlane(std::uint8_t* data, int width, int height, int stride, int channels, int box);

// `passes` box blurs of the bitmap.
bool boxBlur(Bitmap& bitmap, int box, int passes = 1);

// Gaussian of standard deviation `sigma` pixels.
bool gaussianBlur(Bitmap& bitmap, double sigma);
// Box size of three passes that approximates a Gaussian of `sigma`, odd.
int boxForGaussian(double sigma);

// out[j] = sum over i of in[i] * matrix[i][j] / divisor, for the four channels in memory order,
// clamped to 0..255 and to the pixel's alpha so that the result stays premultiplied.
void colorMatrix(Bitmap& bitmap, const std::array<std::array<int, 4>, 4>& matrix, int divisor);

}  // namespace qvs::ImageFilters
