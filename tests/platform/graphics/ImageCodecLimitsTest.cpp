#include "platform/graphics/ImageCodec.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "platform/foundation/StepWatch.h"
#include "platform/graphics/Bitmap.h"

using namespace qvs;

namespace {

ImagePtr flatImage(int w, int h, Rgba8 colour, PixelFormat format) {
    auto bmp = Bitmap::create(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bmp->setPixel(x, y, colour);
    bmp->markDirty();
    return Image::make(bmp);
}

void putBigEndian16(std::string& bytes, std::size_t at, unsigned value) {
    bytes[at] = char((value >> 8) & 0xFF);
    bytes[at + 1] = char(value & 0xFF);
}

void putBigEndian32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + std::size_t(i)] = char((value >> (24 - 8 * i)) & 0xFF);
}

std::uint32_t crc32(const std::string& bytes, std::size_t from, std::size_t length) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = from; i < from + length; ++i) {
        crc ^= static_cast<unsigned char>(bytes[i]);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The JPEG with the frame header's height and width replaced.
std::string withJpegSize(std::string jpeg, unsigned width, unsigned height) {
    std::size_t sof = jpeg.find("\xFF\xC0", 2);
    if (sof == std::string::npos) return {};
    putBigEndian16(jpeg, sof + 5, height);
    putBigEndian16(jpeg, sof + 7, width);
    return jpeg;
}

// The PNG with the header chunk's width and height replaced, its checksum made good again.
std::string withPngSize(std::string png, std::uint32_t width, std::uint32_t height) {
    putBigEndian32(png, 16, width);
    putBigEndian32(png, 20, height);
    putBigEndian32(png, 29, crc32(png, 12, 17));  // type and data of IHDR
    return png;
}

// By this thread's CPU time, which other processes on a busy machine do not stretch.
double secondsToDecode(const std::string& bytes, ImageCodec::Decoded* result) {
    const double startMs = StepWatch::threadCpuMs();
    *result = ImageCodec::decode(bytes);
    return (StepWatch::threadCpuMs() - startMs) / 1000;
}

}  // namespace

// A file of a few hundred bytes whose header declares a picture of a hundred million pixels
// is refused at once, before memory is reserved for the picture, with a reason.
TEST(ImageCodecLimits, TinyFilesDeclaringGiantPicturesAreRefusedAtOnce) {
    auto small = flatImage(16, 16, {90, 120, 200, 255}, PixelFormat::RGB);
    auto jpeg = ImageCodec::encodeJPEG(*small, 0.8);
    auto png = ImageCodec::encodePNG(*small);
    ASSERT_TRUE(jpeg && png);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"JPEG of 10000 x 10000", withJpegSize(*jpeg, 10000, 10000)},
        {"JPEG of 30000 x 3000", withJpegSize(*jpeg, 30000, 3000)},
        {"JPEG cut after its headers", withJpegSize(*jpeg, 9000, 9000).substr(0, jpeg->find("\xFF\xDA") + 20)},
        {"PNG of 10000 x 10000", withPngSize(*png, 10000, 10000)},
        {"PNG of 8000 x 8000", withPngSize(*png, 8000, 8000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        ImageCodec::Decoded decoded;
        double seconds = secondsToDecode(c.bytes, &decoded);
        EXPECT_FALSE(decoded);
        EXPECT_NE(decoded.error.find("too large"), std::string::npos) << decoded.error;
        EXPECT_LT(seconds, 0.5);
    }
}

// The bound leaves room for the most compressible real pictures: large flat ones of either
// format still decode whole.
TEST(ImageCodecLimits, LargeFlatPicturesStillDecode) {
    auto flat = flatImage(2400, 1800, {250, 250, 250, 255}, PixelFormat::RGB);
    auto jpeg = ImageCodec::encodeJPEG(*flat, 1.0);
    auto png = ImageCodec::encodePNG(*flat);
    ASSERT_TRUE(jpeg && png);
    for (const std::string* bytes : {&*jpeg, &*png}) {
        auto decoded = ImageCodec::decode(*bytes);
        ASSERT_TRUE(decoded) << decoded.error;
        EXPECT_EQ(decoded.image->pixelWidth(), 2400);
        EXPECT_EQ(decoded.image->pixelHeight(), 1800);
    }
}
