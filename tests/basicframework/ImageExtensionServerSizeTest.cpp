// Upload sizing straight from a camera JPEG's bytes: decoding at a reduced size must give the
// picture the full decode gives, upright, of the same size, close to the ideal reduction of the
// original, and no further from it than the full decode when the decoder's step lands on the
// width.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "basicframework/ImageExtension.h"
#include "platform/graphics/ImageCodec.h"
#include "tests/support/CameraPicture.h"
#include "tests/support/PictureCompare.h"

namespace {

constexpr int kStoredWidth = 1600, kStoredHeight = 1200;

std::shared_ptr<qvs::Bitmap> original() {
    static const std::shared_ptr<qvs::Bitmap> bitmap = qvs::test::cameraBitmap(kStoredWidth, kStoredHeight);
    return bitmap;
}

// The ideal reduction: the average of each `factor` x `factor` block of the stored pixels.
qvs::ImagePtr boxReduced(int factor, qvs::ImageOrientation orientation) {
    const qvs::Bitmap& src = *original();
    int w = kStoredWidth / factor, h = kStoredHeight / factor;
    auto out = qvs::Bitmap::create(w, h, qvs::PixelFormat::RGB);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int sum[3] = {0, 0, 0};
            for (int dy = 0; dy < factor; ++dy) {
                for (int dx = 0; dx < factor; ++dx) {
                    qvs::Rgba8 p = src.pixel(x * factor + dx, y * factor + dy);
                    sum[0] += p.r;
                    sum[1] += p.g;
                    sum[2] += p.b;
                }
            }
            auto avg = [&](int s) { return std::uint8_t((s + factor * factor / 2) / (factor * factor)); };
            out->setPixel(x, y, qvs::Rgba8{avg(sum[0]), avg(sum[1]), avg(sum[2]), 255});
        }
    }
    out->markDirty();
    return qvs::Image::make(out, 1, orientation);
}

const std::string& cameraJpeg() {
    static const std::string jpeg = *qvs::ImageCodec::encodeJPEG(*qvs::Image::make(original()), 0.92);
    return jpeg;
}

struct Case {
    int exif;    // the orientation tag
    int factor;  // upright width over the target width
};

class ServerSizeFromJpeg : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(ServerSizeFromJpeg, ReducedDecodeMatchesTheFullDecodeAndIsNoWorse) {
    const Case c = GetParam();
    const std::string jpeg = qvs::test::withExifOrientation(cameraJpeg(), c.exif);
    const qvs::ImageOrientation orientation = qvs::ImageCodec::orientationFromExif(c.exif);
    const bool swapped = qvs::Image::swapsSides(orientation);
    const double uprightWidth = swapped ? kStoredHeight : kStoredWidth;
    const qvs::Size target{uprightWidth / c.factor, 1080};

    qvs::ImagePtr full = ImageExtension::imageWithServerSize(qvs::Image::fromData(jpeg), target);
    qvs::ImagePtr fast = ImageExtension::imageWithServerSizeFromData(jpeg, target);
    ASSERT_TRUE(full);
    ASSERT_TRUE(fast);
    EXPECT_EQ(fast->size().width, full->size().width);
    EXPECT_EQ(fast->size().height, full->size().height);
    EXPECT_EQ(fast->scale(), 1);

    // Upright, and the same picture.
    EXPECT_LT(qvs::test::pictureDifference(*fast, *full), 2.0);
    qvs::ImagePtr ideal = boxReduced(c.factor, orientation);
    double fastPSNR = qvs::test::picturePSNR(*fast, *ideal), fullPSNR = qvs::test::picturePSNR(*full, *ideal);
    SCOPED_TRACE(::testing::Message() << "reduced decode " << fastPSNR << " dB, full decode " << fullPSNR << " dB");
    EXPECT_GE(fastPSNR, 40);
    if (c.factor == 2 || c.factor == 4) {
        EXPECT_GE(fastPSNR, fullPSNR - 0.1);
    }
}

INSTANTIATE_TEST_SUITE_P(OrientationsAndReductions, ServerSizeFromJpeg,
                         ::testing::Values(Case{1, 2}, Case{1, 4}, Case{1, 5}, Case{1, 8}, Case{3, 5}, Case{6, 4},
                                           Case{6, 5}, Case{8, 8}, Case{5, 5}, Case{2, 4}));

TEST(ServerSizeFromData, SmallPicturesAndOtherFormatsTakeTheFullPath) {
    // Not wider than the size: the decoded picture itself.
    auto small = qvs::Image::make(qvs::Bitmap::create(300, 200, qvs::PixelFormat::RGB));
    std::string jpeg = *qvs::ImageCodec::encodeJPEG(*small, 0.9);
    qvs::ImagePtr same = ImageExtension::imageWithServerSizeFromData(jpeg, ImageExtension::kServerSize);
    ASSERT_TRUE(same);
    EXPECT_EQ(same->pixelWidth(), 300);

    std::string png = *qvs::ImageCodec::encodePNG(*qvs::Image::make(original()));
    qvs::ImagePtr fromPng = ImageExtension::imageWithServerSizeFromData(png, ImageExtension::kServerSize);
    ASSERT_TRUE(fromPng);
    EXPECT_EQ(fromPng->size().width, 800);
    EXPECT_EQ(fromPng->size().height, 600);

    EXPECT_FALSE(ImageExtension::imageWithServerSizeFromData("", ImageExtension::kServerSize));
    EXPECT_FALSE(ImageExtension::imageWithServerSizeFromData(jpeg.substr(0, 100), ImageExtension::kServerSize));
}
