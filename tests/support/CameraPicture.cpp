/*
 * Computes a test photo pixel by pixel from sines and a seeded generator, and splices an EXIF
 * segment into bytes that are already a JPEG. The two functions share no state, and encoding the
 * bitmap between them is left to the caller.
 */
#include "tests/support/CameraPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/graphics/Bitmap.h"

namespace qvs::test {

std::shared_ptr<Bitmap> cameraBitmap(int width, int height) {
    auto bmp = Bitmap::create(width, height, PixelFormat::RGB);
    if (!bmp) return nullptr;
    unsigned seed = 7;
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = bmp->row(y);
        for (int x = 0; x < width; ++x) {
            // Unsigned arithmetic wraps, so this generator repeats exactly from its fixed seed.
            // Bits 16 to 19 give 0 to 15, shifted to grain of -7.5 to 7.5.
            seed = seed * 1103515245u + 12345u;
            double grain = double((seed >> 16) & 15) - 7.5;
            // At height 600 this lights pixels where x - y is within 30 of 100; below height 20
            // the integer width is 0 and no band appears.
            double band = std::abs(x - y - height / 6) < height / 20 ? 60 : 0;
            double stripes = y > height / 2 ? 25 * std::sin(x / 3.1) : 0;
            // Clamping keeps a channel from spilling into its neighbour's bits when packed.
            auto c = [&](double v) { return std::uint32_t(std::clamp(int(v + grain + band), 0, 255)); };
            double r = 120 + 90 * std::sin(x * 9.4 / width) + stripes, g = 110 + 80 * std::cos(y * 9.2 / height),
                   b = 128 + 70 * std::sin((x + 2.0 * y) / (width / 6.0)) - stripes;
            row[x] = 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
        }
    }
    bmp->markDirty();
    return bmp;
}

std::string withExifOrientation(std::string_view jpeg, int value) {
    // Big-endian TIFF header, one IFD0 entry: tag 0x0112, type SHORT, count 1, the value.
    const unsigned char segment[] = {
        0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0,                    // APP1, length 34
        'M', 'M', 0x00, 0x2A, 0x00, 0x00, 0x00, 0x08,                        // TIFF header
        0x00, 0x01,                                                          // one entry
        0x01, 0x12, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01,                      // orientation, SHORT, 1
        0x00, static_cast<unsigned char>(value), 0x00, 0x00,                 // the value
        0x00, 0x00, 0x00, 0x00,                                              // no next IFD
    };
    // Without both SOI bytes there is no place to insert after.
    if (jpeg.size() < 2) return std::string(jpeg);
    std::string out(jpeg.substr(0, 2));  // SOI
    out.append(reinterpret_cast<const char*>(segment), sizeof segment);
    out.append(jpeg.substr(2));
    return out;
}

}  // namespace qvs::test
