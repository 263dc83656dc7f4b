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
