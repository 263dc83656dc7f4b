#include "platform/graphics/ImageCodec.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "platform/foundation/StepWatch.h"
#include "platform/graphics/Bitmap.h"
#include "tests/support/PictureDecodes.h"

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

namespace {

// Deflate's bits go out lowest first; a Huffman code goes out from its highest bit.
class DeflateBits {
public:
    void put(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) bit((value >> i) & 1u);
    }
    void code(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) bit((value >> i) & 1u);
    }
    std::string bytes() const { return out_ + (used_ ? std::string(1, char(byte_)) : std::string()); }

private:
    void bit(std::uint32_t b) {
        byte_ |= std::uint8_t(b << used_);
        if (++used_ == 8) {
            out_ += char(byte_);
            byte_ = 0;
            used_ = 0;
        }
    }
    std::string out_;
    std::uint8_t byte_ = 0;
    int used_ = 0;
};

void putPngChunk(std::string& png, const char* type, const std::string& data) {
    const std::size_t at = png.size();
    png += std::string(4, '\0') + type + data + std::string(4, '\0');
    putBigEndian32(png, at, std::uint32_t(data.size()));
    putBigEndian32(png, png.size() - 4, crc32(png, at + 4, 4 + data.size()));
}

// A PNG whose header says 16 x 16 grey pixels and whose rows, some `bytes` of them, inflate to
// 160 times that: a literal zero, then copies of the 258 bytes before it, in one block of
// deflate's fixed codes (every eight copies take 13 bytes), then the end of the stream.
std::string pngPastItsHeader(std::size_t bytes, bool interlaced) {
    auto copies = [](DeflateBits& deflate, int count) {
        for (int i = 0; i < count; ++i) {
            deflate.code(0xC5, 8);  // length 258
            deflate.code(0, 5);     // distance 1
        }
    };
    DeflateBits start, eight, end;
    start.put(0, 1);      // not the last block
    start.put(1, 2);      // fixed codes
    start.code(0x30, 8);  // the literal 0
    copies(start, 1);     // 24 bits in all
    copies(eight, 8);
    end.code(0, 7);       // the block's end
    end.put(1, 1);        // the last block, stored and empty
    end.put(0, 2);
    std::string rows = "\x78\x01" + start.bytes();
    const std::string repeated = eight.bytes();
    while (rows.size() < bytes) rows += repeated;
    rows += end.bytes() + std::string("\0\0\xff\xff", 4) + std::string(4, '\0');  // a wrong checksum
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header(13, '\0');
    putBigEndian32(header, 0, 16);
    putBigEndian32(header, 4, 16);
    header[8] = 8;                     // 8 bits a sample, grey
    header[12] = interlaced ? 1 : 0;   // Adam7
    putPngChunk(png, "IHDR", header);
    putPngChunk(png, "IDAT", rows);
    putPngChunk(png, "IEND", "");
    return png;
}

}  // namespace

// The rows a header declares bound what a picture's data may inflate to, whatever the data says:
// 3 MB of rows after a 16 x 16 header inflate to half a gigabyte, and a decoder that read on
// would spend seconds. Each decode refuses it as soon as the data passes the last row. A JPEG
// has no such inflation: the data past its last block is skipped at once.
TEST(ImageCodecLimits, DataPastTheHeaderIsRefusedAsItInflates) {
    auto small = flatImage(16, 16, {90, 120, 200, 255}, PixelFormat::RGB);
    std::string jpeg = *ImageCodec::encodeJPEG(*small, 0.8);
    jpeg.insert(jpeg.size() - 2, std::string(3 << 20, '\0'));  // before the end marker
    const struct {
        const char* name;
        std::string bytes;
        bool refused;
    } pictures[] = {
        {"PNG", pngPastItsHeader(3 << 20, false), true},
        {"interlaced PNG", pngPastItsHeader(3 << 20, true), true},
        {"JPEG", jpeg, false},
    };
    for (const auto& picture : pictures) {
        for (const auto& decode : test::pictureDecodes()) {
            SCOPED_TRACE(std::string(picture.name) + ", " + decode.name);
            const double startMs = StepWatch::threadCpuMs();
            const ImageCodec::Decoded decoded = decode.decode(picture.bytes);
            const double cpuMs = StepWatch::threadCpuMs() - startMs;
            EXPECT_EQ(!decoded, picture.refused) << decoded.error;
            if (picture.refused) EXPECT_NE(decoded.error.find("past the picture"), std::string::npos) << decoded.error;
            // The header's rows alone, even under the sanitizers: a small part of the budget.
            EXPECT_LT(cpuMs, 250);
        }
    }
}
