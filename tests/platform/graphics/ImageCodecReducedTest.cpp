// Reduced JPEG and PNG decoding: the largest halving or block that keeps the size asked for.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/ImageCodec.h"
#include "tests/support/CameraPicture.h"
#include "tests/support/GreyRowsPng.h"
#include "tests/support/ResidentPeak.h"

namespace {

const std::string& plainJpeg() {
    static const std::string jpeg =
        *qvs::ImageCodec::encodeJPEG(*qvs::Image::make(qvs::Bitmap::create(1600, 1200, qvs::PixelFormat::RGB)), 0.8);
    return jpeg;
}

}  // namespace

TEST(ImageCodecReduced, TakesTheSmallestHalvingThatKeepsTheDisplayedWidth) {
    struct Case {
        int exif;            // 0: no EXIF block
        int minUprightWidth;
        int width, height;   // stored pixels decoded
    };
    const Case cases[] = {
        {0, 0, 1600, 1200},   {0, 1600, 1600, 1200}, {0, 801, 1600, 1200}, {0, 800, 800, 600},
        {0, 401, 800, 600},   {0, 400, 400, 300},    {0, 201, 400, 300},   {0, 200, 200, 150},
        {0, 1, 200, 150},     {1, 400, 400, 300},    {3, 400, 400, 300},
        // Turned a quarter: the displayed width is the stored height.
        {6, 400, 800, 600},   {6, 300, 400, 300},    {8, 150, 200, 150},   {5, 601, 1600, 1200},
    };
    for (const Case& c : cases) {
        std::string jpeg = c.exif ? qvs::test::withExifOrientation(plainJpeg(), c.exif) : plainJpeg();
        auto decoded = qvs::ImageCodec::decodeJPEGReduced(jpeg, c.minUprightWidth);
        ASSERT_TRUE(decoded) << decoded.error;
        EXPECT_EQ(decoded.image->pixelWidth(), c.width) << c.exif << " " << c.minUprightWidth;
        EXPECT_EQ(decoded.image->pixelHeight(), c.height) << c.exif << " " << c.minUprightWidth;
        EXPECT_EQ(decoded.storedWidth, 1600);
        EXPECT_EQ(decoded.storedHeight, 1200);
        EXPECT_EQ(decoded.image->orientation(), qvs::ImageCodec::orientationFromExif(c.exif));
    }
}

TEST(ImageCodecReduced, BrokenBytesStayAnError) {
    EXPECT_FALSE(qvs::ImageCodec::decodeJPEGReduced(plainJpeg().substr(0, plainJpeg().size() / 2), 100));
    EXPECT_FALSE(qvs::ImageCodec::decodeJPEGReduced("not a picture", 100));
}

// A picture larger than the bound is decoded smaller (reduced by the JPEG decoder where it can,
// resampled where it cannot) and keeps its size in points; a smaller one is left as it is.
TEST(ImageCodecReduced, DecodedWithinABoundKeepsTheSizeInPoints) {
    auto png = [](int w, int h) {
        return *qvs::ImageCodec::encodePNG(*qvs::Image::make(qvs::Bitmap::create(w, h, qvs::PixelFormat::RGB)));
    };
    auto jpeg = [](int w, int h) {
        return *qvs::ImageCodec::encodeJPEG(*qvs::Image::make(qvs::Bitmap::create(w, h, qvs::PixelFormat::RGB)), 0.5);
    };
    struct Case {
        const char* name;
        std::string bytes;
        qvs::ImageCodec::PictureBounds bounds;
        int width, height;  // pixels decoded
    };
    const Case cases[] = {
        {"jpeg within", plainJpeg(), {1600}, 1600, 1200},
        {"jpeg halved", plainJpeg(), {800}, 800, 600},
        {"jpeg a quarter", plainJpeg(), {799}, 400, 300},
        {"jpeg an eighth then resampled", jpeg(4000, 400), {100}, 100, 10},
        {"png within", png(300, 200), {300}, 300, 200},
        {"png resampled", png(3000, 1500), {1000}, 1000, 500},
        // A box: the side it bounds may be the shorter one.
        {"png within a box", png(1200, 600), {0, 1200, 600}, 1200, 600},
        {"png to a box's width", png(1200, 600), {2000, 600, 2000}, 600, 300},
        {"png to a box's height", png(600, 1200), {2000, 2000, 600}, 300, 600},
        {"png to the side within a box", png(600, 1200), {300, 2000, 2000}, 150, 300},
        // Shown turned a quarter, 1200 x 1600: the box's width bounds the stored height.
        {"jpeg turned to a box's width", qvs::test::withExifOrientation(plainJpeg(), 6), {0, 600, 2000}, 800, 600},
        {"jpeg turned within a box", qvs::test::withExifOrientation(plainJpeg(), 6), {0, 1200, 1600}, 1600, 1200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto decoded = qvs::ImageCodec::decodeWithin(c.bytes, c.bounds, 2);
        ASSERT_TRUE(decoded) << decoded.error;
        EXPECT_EQ(decoded.image->pixelWidth(), c.width);
        EXPECT_EQ(decoded.image->pixelHeight(), c.height);
        auto full = qvs::ImageCodec::decode(c.bytes, 2);
        EXPECT_NEAR(decoded.image->size().width, full.image->size().width, 0.5);
        EXPECT_NEAR(decoded.image->size().height, full.image->size().height, 0.5);
    }
    EXPECT_FALSE(qvs::ImageCodec::decodeWithin("not a picture", 100));
}

using qvs::test::whitePng;

// A PNG larger than the bound is averaged in blocks as its rows are read: the colours stay where
// they were, transparency stays transparency, and grey stays grey.
TEST(ImageCodecReduced, LargePngIsAveragedInBlocksAsItIsRead) {
    auto halves = [](qvs::PixelFormat format, qvs::Rgba8 left, qvs::Rgba8 right) {
        auto bitmap = qvs::Bitmap::create(4000, 100, format);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 4000; ++x) bitmap->row(y)[x] = qvs::Bitmap::pack(x < 2000 ? left : right);
        bitmap->markDirty();
        return *qvs::ImageCodec::encodePNG(*qvs::Image::make(bitmap));
    };
    struct Case {
        const char* name;
        std::string bytes;
        qvs::PixelFormat format;
        qvs::Rgba8 left, right;
    };
    const Case cases[] = {
        {"colour", halves(qvs::PixelFormat::RGB, {255, 0, 0, 255}, {0, 0, 255, 255}), qvs::PixelFormat::RGB,
         {255, 0, 0, 255}, {0, 0, 255, 255}},
        {"alpha", halves(qvs::PixelFormat::RGBA, {0, 255, 0, 255}, {0, 0, 0, 0}), qvs::PixelFormat::RGBA,
         {0, 255, 0, 255}, {0, 0, 0, 0}},
        {"grey", halves(qvs::PixelFormat::Gray, {40, 40, 40, 255}, {200, 200, 200, 255}), qvs::PixelFormat::Gray,
         {40, 40, 40, 255}, {200, 200, 200, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto decoded = qvs::ImageCodec::decodeWithin(c.bytes, 1000, 2);
        ASSERT_TRUE(decoded) << decoded.error;
        EXPECT_EQ(decoded.image->pixelWidth(), 1000);
        EXPECT_EQ(decoded.image->pixelHeight(), 25);
        EXPECT_EQ(decoded.image->size(), (qvs::Size{2000, 50}));
        EXPECT_EQ(decoded.image->bitmap().format(), c.format);
        EXPECT_EQ(decoded.image->bitmap().pixel(100, 10), c.left);
        EXPECT_EQ(decoded.image->bitmap().pixel(900, 24), c.right);
    }
    EXPECT_FALSE(qvs::ImageCodec::decodeWithin(halves(qvs::PixelFormat::RGB, {}, {}).substr(0, 400), 1000));
}

// A few KB declaring a hundred million pixels costs the reduced picture, not 400 MB.
TEST(ImageCodecReduced, HugePngIsNeverHeldAtItsFullSize) {
    const std::string png = whitePng(10000, 10000);
    ASSERT_LT(png.size(), 100'000u);
    qvs::ImageCodec::Decoded decoded;
    const double riseMb = qvs::test::peakRiseMb([&] { decoded = qvs::ImageCodec::decodeWithin(png, 2048); });
    ASSERT_TRUE(decoded) << decoded.error;
    EXPECT_EQ(decoded.image->pixelWidth(), 2048);
    EXPECT_EQ(decoded.image->bitmap().pixel(1000, 1000), (qvs::Rgba8{255, 255, 255, 255}));
    EXPECT_LT(riseMb, 100);
    // Interlaced rows come in passes over the whole picture, each block summed until the last:
    // blocks for 2048 pixels square are too many, for a thumbnail's box they are few.
    EXPECT_FALSE(qvs::ImageCodec::decodeWithin(whitePng(10000, 10000, true), 2048));
    auto thumbnail = qvs::ImageCodec::decodeWithin(whitePng(10000, 10000, true), qvs::ImageCodec::PictureBounds{0, 0, 0, 150, 150});
    ASSERT_TRUE(thumbnail) << thumbnail.error;
    EXPECT_EQ(thumbnail.image->pixelWidth(), 150);
    EXPECT_EQ(thumbnail.image->bitmap().pixel(75, 75), (qvs::Rgba8{255, 255, 255, 255}));
    EXPECT_LT(thumbnail.heldBytes, std::size_t(4) << 20);
    EXPECT_TRUE(qvs::ImageCodec::decodeWithin(whitePng(1000, 1000, true), 2048)) << "within the bound";
}

// A picked photo is decoded no larger than the box it is fitted into needs: the most reduction
// (JPEG halvings, PNG blocks) whose picture, each side rounded up, still covers the box as the
// pixels are stored, whatever the EXIF turn.
TEST(ImageCodecReduced, DecodedCoveringABoxTakesTheLeastThatCoversIt) {
    auto jpeg = [](int w, int h) {
        return *qvs::ImageCodec::encodeJPEG(*qvs::Image::make(qvs::Bitmap::create(w, h, qvs::PixelFormat::RGB)), 0.5);
    };
    auto png = [](int w, int h) {
        return *qvs::ImageCodec::encodePNG(*qvs::Image::make(qvs::Bitmap::create(w, h, qvs::PixelFormat::RGB)));
    };
    struct Case {
        const char* name;
        std::string bytes;
        int boxWidth, boxHeight;
        int width, height;  // pixels decoded
    };
    const Case cases[] = {
        {"jpeg halved exactly", plainJpeg(), 800, 600, 800, 600},
        {"jpeg a pixel over a half", plainJpeg(), 801, 600, 1600, 1200},
        {"jpeg by its height", plainJpeg(), 10, 301, 800, 600},
        {"jpeg a quarter", plainJpeg(), 400, 300, 400, 300},
        {"jpeg at most an eighth", plainJpeg(), 1, 1, 200, 150},
        {"jpeg at its size", plainJpeg(), 3000, 3000, 1600, 1200},
        {"jpeg sides rounded up", jpeg(1001, 751), 501, 376, 501, 376},
        {"jpeg turned: the box as stored", qvs::test::withExifOrientation(plainJpeg(), 6), 800, 600, 800, 600},
        {"jpeg turned, box not turned", qvs::test::withExifOrientation(plainJpeg(), 6), 600, 800, 1600, 1200},
        {"png in blocks of three", png(1200, 600), 400, 200, 400, 200},
        {"png last block narrower", png(1000, 1000), 333, 333, 334, 334},
        {"png at its size", png(300, 200), 300, 200, 300, 200},
        {"png interlaced in blocks too", whitePng(2000, 1000, true), 100, 50, 100, 50},
        {"png interlaced, last block narrower", whitePng(1000, 1000, true), 333, 333, 334, 334},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto decoded = qvs::ImageCodec::decodeCoveringBox(c.bytes, c.boxWidth, c.boxHeight);
        ASSERT_TRUE(decoded) << decoded.error;
        EXPECT_EQ(decoded.image->pixelWidth(), c.width);
        EXPECT_EQ(decoded.image->pixelHeight(), c.height);
        EXPECT_EQ(decoded.image->scale(), 1);
        auto stored = qvs::ImageCodec::headerSize(c.bytes);
        ASSERT_TRUE(stored);
        EXPECT_EQ(*stored, (qvs::Size{double(decoded.storedWidth), double(decoded.storedHeight)}));
    }
    EXPECT_FALSE(qvs::ImageCodec::decodeCoveringBox("not a picture", 100, 100));
    EXPECT_FALSE(qvs::ImageCodec::decodeCoveringBox(plainJpeg().substr(0, plainJpeg().size() / 2), 100, 100));
}

// The stored size comes from the header alone: a file cut after it still tells it, one cut
// before it, without pixels or past the largest side decoded does not.
TEST(ImageCodecReduced, HeaderSizeIsReadWithoutThePixels) {
    const std::string png = whitePng(30000, 3);
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<qvs::Size> size;
    };
    const Case cases[] = {
        {"jpeg", plainJpeg(), qvs::Size{1600, 1200}},
        {"jpeg turned: as stored", qvs::test::withExifOrientation(plainJpeg(), 8), qvs::Size{1600, 1200}},
        {"jpeg cut after the frame header", plainJpeg().substr(0, 700), qvs::Size{1600, 1200}},
        {"jpeg cut before it", plainJpeg().substr(0, 20), std::nullopt},
        // Stray bytes after the JFIF segment, which the decoder skips with a warning.
        {"jpeg with stray bytes before it", plainJpeg().substr(0, 20) + "\x12\x34\xff\x00" + plainJpeg().substr(20),
         qvs::Size{1600, 1200}},
        {"png", png, qvs::Size{30000, 3}},
        {"png header only", png.substr(0, 33), qvs::Size{30000, 3}},
        {"png wider than any picture decoded", whitePng(30001, 3), std::nullopt},
        {"png cut in its header", png.substr(0, 20), std::nullopt},
        {"not a picture", "not a picture at all, not even close", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qvs::ImageCodec::headerSize(c.bytes), c.size);
    }
}
