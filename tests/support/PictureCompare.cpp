/*
 * Measures how far apart two pictures look, reading both upright. The coarse measure averages a
 * few samples per grid cell, so the pixel sizes may differ; the strict one visits each pixel and
 * needs equal upright sizes.
 */
#include "tests/support/PictureCompare.h"

#include <cmath>
#include <limits>
#include <utility>

#include "platform/graphics/Image.h"

namespace qvs::test {

namespace {

// Average colour of the cell, from a few samples spread over it.
void cellAverage(const Image& img, int grid, int cx, int cy, double out[3]) {
    constexpr int kSamples = 6;
    int w = img.bitmap().width(), h = img.bitmap().height();
    // The bitmap's sides are as stored; the sample positions below must fall within the upright
    // ones.
    if (Image::swapsSides(img.orientation())) std::swap(w, h);
    out[0] = out[1] = out[2] = 0;
    for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
            // Samples sit mid-step, so the fraction stays below 1 and the index inside the
            // picture. With grid 16, cell 15 and sx 5, fx is (15 + 5.5 / 6) / 16 = 0.9948, column
            // 99 of 100.
            double fx = (cx + (sx + 0.5) / kSamples) / grid, fy = (cy + (sy + 0.5) / kSamples) / grid;
            Rgba8 p = img.uprightPixel(int(fx * w), int(fy * h));
            out[0] += p.r;
            out[1] += p.g;
            out[2] += p.b;
        }
    }
    for (int c = 0; c < 3; ++c) out[c] /= kSamples * kSamples;
}

}  // namespace

double pictureDifference(const Image& a, const Image& b, int grid) {
    double total = 0;
    for (int cy = 0; cy < grid; ++cy) {
        for (int cx = 0; cx < grid; ++cx) {
            double ca[3], cb[3];
            cellAverage(a, grid, cx, cy, ca);
            cellAverage(b, grid, cx, cy, cb);
            for (int c = 0; c < 3; ++c) total += std::fabs(ca[c] - cb[c]);
        }
    }
    return total / (grid * grid * 3);
}

namespace {

std::pair<int, int> uprightPixelSize(const Image& img) {
    int w = img.bitmap().width(), h = img.bitmap().height();
    if (Image::swapsSides(img.orientation())) std::swap(w, h);
    return {w, h};
}

}  // namespace

double picturePSNR(const Image& a, const Image& b) {
    auto [w, h] = uprightPixelSize(a);
    if (uprightPixelSize(b) != std::pair(w, h) || w == 0 || h == 0) return 0;
    double squares = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Rgba8 p = a.uprightPixel(x, y), q = b.uprightPixel(x, y);
            for (int d : {int(p.r) - q.r, int(p.g) - q.g, int(p.b) - q.b}) squares += double(d) * d;
        }
    }
    // Equal pictures would otherwise divide by a zero error below.
    if (squares == 0) return std::numeric_limits<double>::infinity();
    double mse = squares / (double(w) * h * 3);
    // With each channel off by 1, mse is 1 and the result about 48.1 dB.
    return 10 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace qvs::test
