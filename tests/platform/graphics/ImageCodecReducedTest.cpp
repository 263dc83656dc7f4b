// Reduced JPEG decoding: the largest halving step that keeps the displayed width.

#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/ImageCodec.h"
#include "tests/support/CameraPicture.h"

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
        int maxSide;
        int width, height;  // pixels decoded
    };
    const Case cases[] = {
        {"jpeg within", plainJpeg(), 1600, 1600, 1200},
        {"jpeg halved", plainJpeg(), 800, 800, 600},
        {"jpeg a quarter", plainJpeg(), 799, 400, 300},
        {"jpeg an eighth then resampled", jpeg(4000, 400), 100, 100, 10},
        {"png within", png(300, 200), 300, 300, 200},
        {"png resampled", png(3000, 1500), 1000, 1000, 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto decoded = qvs::ImageCodec::decodeWithin(c.bytes, c.maxSide, 2);
        ASSERT_TRUE(decoded) << decoded.error;
        EXPECT_EQ(decoded.image->pixelWidth(), c.width);
        EXPECT_EQ(decoded.image->pixelHeight(), c.height);
        auto full = qvs::ImageCodec::decode(c.bytes, 2);
        EXPECT_NEAR(decoded.image->size().width, full.image->size().width, 0.5);
        EXPECT_NEAR(decoded.image->size().height, full.image->size().height, 0.5);
    }
    EXPECT_FALSE(qvs::ImageCodec::decodeWithin("not a picture", 100));
}

// A picture shown small (a thumbnail cut from its middle) is decoded with the largest halving
// that still covers the asked side with its shorter side; PNG has no reduced decode.
TEST(ImageCodecReduced, DecodedCoveringKeepsTheShorterSide) {
    auto png = *qvs::ImageCodec::encodePNG(*qvs::Image::make(qvs::Bitmap::create(300, 200, qvs::PixelFormat::RGB)));
    auto panorama = *qvs::ImageCodec::encodeJPEG(
        *qvs::Image::make(qvs::Bitmap::create(4000, 400, qvs::PixelFormat::RGB)), 0.5);
    struct Case {
        const char* name;
        std::string bytes;
        int minSide;
        int width, height;  // pixels decoded
    };
    const Case cases[] = {
        {"an eighth", plainJpeg(), 150, 200, 150},
        {"a quarter", plainJpeg(), 151, 400, 300},
        {"a half", plainJpeg(), 400, 800, 600},
        {"full", plainJpeg(), 601, 1600, 1200},
        {"turned a quarter: the same shorter side", qvs::test::withExifOrientation(plainJpeg(), 6), 150, 200, 150},
        {"a panorama by its height", panorama, 150, 2000, 200},
        {"png at its size", png, 10, 300, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto decoded = qvs::ImageCodec::decodeCovering(c.bytes, c.minSide);
        ASSERT_TRUE(decoded) << decoded.error;
        EXPECT_EQ(decoded.image->pixelWidth(), c.width);
        EXPECT_EQ(decoded.image->pixelHeight(), c.height);
        EXPECT_EQ(decoded.image->scale(), 1);
    }
    EXPECT_FALSE(qvs::ImageCodec::decodeCovering("not a picture", 100));
}
