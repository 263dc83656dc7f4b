/*
 * Blurs and recolours 8-bit pixels in place. Both blurs are separable: they filter along the rows
 * first, then filter that result down the columns, so the cost grows with the window's side or not
 * at all rather than with its area. The bitmap functions write straight into the pixel memory, so
 * they call flush before touching it and markDirty once it is changed.
 */
#include "platform/graphics/ImageFilters.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace qvs::ImageFilters {

namespace {

// Mean over the window [i - r, i + r] of `n` samples spaced `step` bytes apart, edges extended.
void boxLine(std::uint8_t* p, int n, int step, int r, std::vector<std::uint8_t>& tmp) {
    // The samples are copied first because the results overwrite p while the window still needs
    // the old values behind it.
    tmp.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) tmp[std::size_t(i)] = p[std::size_t(i) * step];
    int window = 2 * r + 1;
    auto at = [&](int i) { return int(tmp[std::size_t(std::clamp(i, 0, n - 1))]); };
    int sum = 0;
    for (int i = -r; i <= r; ++i) sum += at(i);
    for (int i = 0; i < n; ++i) {
        p[std::size_t(i) * step] = static_cast<std::uint8_t>((sum + window / 2) / window);
        // Slides the window by one sample, so the cost per sample does not depend on r. With r =
        // 1, samples 10, 20, 60 start at the sum 10 + 10 + 20 = 40 and give 13, then 90 gives 30
        // and 140 gives 47.
        sum += at(i + r + 1) - at(i - r);
    }
}

}  // namespace

bool boxBlurPlane(std::uint8_t* data, int width, int height, int stride, int channels, int box) {
    if (box < 2 || width <= 0 || height <= 0) return true;
    // An even box acts as the next odd one: 4 gives r = 2, a window of 5.
    int r = box / 2;
    try {
        std::vector<std::uint8_t> tmp;
        for (int y = 0; y < height; ++y) {
            for (int c = 0; c < channels; ++c) boxLine(data + std::size_t(y) * stride + c, width, channels, r, tmp);
        }
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) boxLine(data + std::size_t(x) * channels + c, height, stride, r, tmp);
        }
    } catch (const std::bad_alloc&) {
        // The rows may already be blurred when the column buffer cannot grow, so after false the
        // data may be partly filtered.
        return false;
    }
    return true;
}

bool boxBlur(Bitmap& bitmap, int box, int passes) {
    bitmap.flush();
    auto* data = reinterpret_cast<std::uint8_t*>(bitmap.row(0));
    for (int i = 0; i < passes; ++i) {
        if (!boxBlurPlane(data, bitmap.width(), bitmap.height(), bitmap.stride(), 4, box)) return false;
    }
    bitmap.markDirty();
    return true;
}

int boxForGaussian(double sigma) {
    if (!(sigma > 0)) return 1;
    // Sigma 2 gives floor(4.26) = 4, raised to 5 so that the window has a centre. A very small
    // sigma gives 1, which boxBlur leaves unblurred.
    int box = static_cast<int>(std::floor(sigma * 3 * std::sqrt(2 * M_PI) / 4 + 0.5));
    if (box % 2 == 0) box += 1;
    return box;
}

bool gaussianBlur(Bitmap& bitmap, double sigma) {
    // Written as a negation so that NaN also returns here.
    if (!(sigma > 0.1)) return true;
    int radius = static_cast<int>(std::ceil(sigma * 3));
    std::vector<float> kernel(std::size_t(2 * radius + 1));
    float total = 0;
    for (int i = -radius; i <= radius; ++i) {
        float v = float(std::exp(-(i * i) / (2 * sigma * sigma)));
        kernel[std::size_t(i + radius)] = v;
        total += v;
    }
    for (float& v : kernel) v /= total;

    bitmap.flush();
    int w = bitmap.width(), h = bitmap.height(), stride = bitmap.stride();
    auto* data = reinterpret_cast<std::uint8_t*>(bitmap.row(0));
    std::vector<float> line, out;
    // Filters `count` lines of `length` pixels; swapping the two steps turns the row pass into the
    // column pass.
    auto pass = [&](int count, int length, std::size_t lineStep, std::size_t sampleStep) {
        line.resize(std::size_t(length) * 4);
        out.resize(std::size_t(length) * 4);
        for (int l = 0; l < count; ++l) {
            std::uint8_t* base = data + std::size_t(l) * lineStep;
            for (int i = 0; i < length; ++i)
                for (int c = 0; c < 4; ++c) line[std::size_t(i) * 4 + c] = base[std::size_t(i) * sampleStep + c];
            for (int i = 0; i < length; ++i) {
                float acc[4] = {0, 0, 0, 0};
                // Samples outside are skipped without rescaling the weights, so they count as
                // transparent. At sigma 2, an opaque edge pixel keeps about 0.6 of its alpha, 153,
                // after one pass.
                int k0 = std::max(-radius, -i), k1 = std::min(radius, length - 1 - i);
                for (int k = k0; k <= k1; ++k) {
                    float wgt = kernel[std::size_t(k + radius)];
                    const float* s = &line[std::size_t(i + k) * 4];
                    for (int c = 0; c < 4; ++c) acc[c] += s[c] * wgt;
                }
                for (int c = 0; c < 4; ++c) out[std::size_t(i) * 4 + c] = acc[c];
            }
            for (int i = 0; i < length; ++i)
                for (int c = 0; c < 4; ++c)
                    base[std::size_t(i) * sampleStep + c] =
                        static_cast<std::uint8_t>(std::clamp(std::lround(out[std::size_t(i) * 4 + c]), 0L, 255L));
        }
    };
    try {
        pass(h, w, std::size_t(stride), 4);
        pass(w, h, 4, std::size_t(stride));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The fading at the edges lowered the alpha byte too; a bitmap without alpha gets it back to
    // 255, leaving its edges darkened.
    if (!bitmap.hasAlpha()) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) bitmap.row(y)[x] |= 0xFF000000u;
    }
    bitmap.markDirty();
    return true;
}

void colorMatrix(Bitmap& bitmap, const std::array<std::array<int, 4>, 4>& matrix, int divisor) {
    if (divisor == 0) return;
    bitmap.flush();
    for (int y = 0; y < bitmap.height(); ++y) {
        auto* p = reinterpret_cast<std::uint8_t*>(bitmap.row(y));
        for (int x = 0; x < bitmap.width(); ++x, p += 4) {
            int in[4] = {p[0], p[1], p[2], p[3]};
            int out[4];
            for (int j = 0; j < 4; ++j) {
                long sum = 0;
                for (int i = 0; i < 4; ++i) sum += long(in[i]) * matrix[std::size_t(i)][std::size_t(j)];
                // The division drops the fraction, and negative sums become 0.
                out[j] = int(std::clamp(sum / divisor, 0L, 255L));
            }
            // The alpha byte sits at the top of the word: index 3 in memory on little-endian.
            const std::uint16_t one = 1;
            int alphaIndex = *reinterpret_cast<const std::uint8_t*>(&one) == 1 ? 3 : 0;
            for (int j = 0; j < 4; ++j) {
                // All four outputs exist before this limit is applied, so it uses the new alpha: a
                // colour of 150 with a new alpha of 120 becomes 120.
                if (j != alphaIndex) out[j] = std::min(out[j], out[alphaIndex]);
                p[j] = static_cast<std::uint8_t>(out[j]);
            }
        }
    }
    bitmap.markDirty();
}

}  // namespace qvs::ImageFilters
