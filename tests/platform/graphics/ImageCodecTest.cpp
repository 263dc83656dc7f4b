/*
 * Checks full-size decoding and encoding through ImageCodec, using stored photos and small bitmaps
 * built in memory. The photo tests decode one scene saved under different EXIF orientations and
 * compare the upright results by an average-style difference score with fixed limits. The encoding
 * tests go round in a circle: a bitmap is encoded, decoded again and compared by pixel, format or
 * quantisation value. Tests assert that a result exists before dereferencing it, so a failed
 * decode ends that test with a message instead of a crash.
 */
#include "platform/graphics/ImageCodec.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/foundation/AtomicFile.h"
#include "platform/graphics/Canvas.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/TestData.h"

using namespace qvs;

namespace {

// An unreadable file comes back as an empty string, which decode refuses, so the caller's own
// assertion reports it.
std::string readTestFile(const std::string& name) {
    auto bytes = readWholeFile(test::testDataPath("exif-orientation/" + name));
    return bytes ? *bytes : std::string();
}

ImagePtr solidImage(int w, int h, Rgba8 colour, PixelFormat format = PixelFormat::RGBA) {
    auto bmp = Bitmap::create(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bmp->setPixel(x, y, colour);
    bmp->markDirty();
    return Image::make(bmp);
}

}  // namespace

// The parameter is the file name prefix: "Landscape" stands for Landscape_0.jpg to
// Landscape_8.jpg.
class ExifPhotos : public ::testing::TestWithParam<const char*> {};

// Every photo of the set is one scene stored with orientation 0 to 8; decoded with its
// orientation and drawn upright, each must show the picture of the orientation-0 file.
TEST_P(ExifPhotos, DecodedWithOrientationShowTheSameUprightPicture) {
    const std::string kind = GetParam();
    // Checked first, so that missing test data is reported as such and not as a decoding failure.
    ASSERT_FALSE(test::testDataDir().empty()) << "test pictures not found";
    auto reference = ImageCodec::decode(readTestFile(kind + "_0.jpg"));
    ASSERT_TRUE(reference) << reference.error;
    Size upright = reference.image->size();

    for (int exif = 0; exif <= 8; ++exif) {
        SCOPED_TRACE(kind + "_" + std::to_string(exif));
        std::string bytes = readTestFile(kind + "_" + std::to_string(exif) + ".jpg");
        EXPECT_EQ(ImageCodec::exifOrientation(bytes), exif);
        auto decoded = ImageCodec::decode(bytes);
        ASSERT_TRUE(decoded) << decoded.error;
        const Image& img = *decoded.image;
        EXPECT_EQ(img.orientation(), ImageCodec::orientationFromExif(exif));
        // Sizes are compared as displayed: a quarter turn swaps the stored sides, yet size() must
        // still match the reference.
        EXPECT_EQ(img.size(), upright);

        // Pixel for pixel, and through Cairo at a small size.
        auto turned = Image::make(img.uprightBitmap());
        EXPECT_EQ(turned->size(), upright);
        // The limit leaves room for JPEG loss between separately compressed files, but has to stay
        // well below the 20 that a wrongly turned copy exceeds in TheSetIsNotTrivial.
        EXPECT_LT(test::pictureDifference(*turned, *reference.image), 6.0);
        // A twentieth of each side, so an 1800 x 1200 picture becomes 90 x 60 pixels at scale 1.
        // The result has the turn already applied, hence the orientation Up expected below.
        auto thumb = img.drawnUpright(Size{upright.width / 20, upright.height / 20}, 1);
        ASSERT_TRUE(thumb);
        EXPECT_EQ(thumb->orientation(), ImageOrientation::Up);
        EXPECT_LT(test::pictureDifference(*thumb, *reference.image), 6.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Graphics, ExifPhotos, ::testing::Values("Landscape", "Portrait"));

TEST(ImageCodec, TheSetIsNotTrivial) {
    // A mirrored copy must differ from the upright picture, or the test above proves nothing.
    auto reference = ImageCodec::decode(readTestFile("Landscape_0.jpg"));
    ASSERT_TRUE(reference);
    auto mirrored = reference.image->withOrientation(ImageOrientation::UpMirrored);
    EXPECT_GT(test::pictureDifference(*mirrored, *reference.image), 20.0);
    auto flipped = reference.image->withOrientation(ImageOrientation::Down);
    EXPECT_GT(test::pictureDifference(*flipped, *reference.image), 20.0);
}

TEST(ImageCodec, BrokenInputFailsWithAReason) {
    std::string jpeg = readTestFile("Landscape_3.jpg");
    // The cuts below rely on this length: 600 bytes must be a small part of the file, and size() -
    // 2000 must not wrap around.
    ASSERT_GT(jpeg.size(), 10000u);
    auto png = ImageCodec::encodePNG(*solidImage(64, 64, {10, 200, 30, 128}));
    ASSERT_TRUE(png);
    std::string corruptPngData = *png;
    // XOR with a non-zero value changes the byte whatever it was, so the data is certain to
    // differ.
    corruptPngData[corruptPngData.size() / 2] ^= 0x55;  // inside the compressed data: CRC fails

    // Strings with a zero byte are given an explicit length, since a plain literal would end at
    // that byte.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "this is not a picture"},
        {"JPEG signature only", std::string("\xFF\xD8\xFF", 3)},
        {"JPEG headers only", jpeg.substr(0, 600)},
        {"JPEG cut in the middle", jpeg.substr(0, jpeg.size() / 2)},
        {"JPEG without its last bytes", jpeg.substr(0, jpeg.size() - 2000)},
        {"JPEG with its markers overwritten", std::string("\xFF\xD8\xFF\xC0\x00\x02", 6) + std::string(4000, '\x11')},
        {"PNG signature only", png->substr(0, 8)},
        {"PNG cut in the middle", png->substr(0, png->size() / 2)},
        {"PNG with corrupt data", corruptPngData},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto decoded = ImageCodec::decode(c.bytes);
        EXPECT_FALSE(decoded);
        EXPECT_FALSE(decoded.error.empty());
    }
    // Each decoder refuses the other's data.
    EXPECT_FALSE(ImageCodec::decodePNG(jpeg));
    EXPECT_FALSE(ImageCodec::decodeJPEG(*png));
}

TEST(ImageCodec, JpegQualityIsWritten) {
    auto image = solidImage(32, 32, {200, 100, 50, 255}, PixelFormat::RGB);
    // libjpeg scales the standard luminance table (first entry 16) by the quality.
    const struct {
        double quality;
        // At 0.3 libjpeg scales by 5000 / 30 = 166 percent, giving (16 * 166 + 50) / 100 = 27; at
        // 0.9 it scales by 200 - 180 = 20 percent, giving 3. Entries are held between 1 and 255,
        // which sets the values at both ends, and qualities outside 0 to 1 must act like the
        // nearest end.
        int firstQuant;
    } cases[] = {{1.0, 1}, {0.9, 3}, {0.5, 16}, {0.3, 27}, {0.0, 255}, {-1.0, 255}, {7.0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quality);
        auto jpeg = ImageCodec::encodeJPEG(*image, c.quality);
        ASSERT_TRUE(jpeg);
        EXPECT_EQ(test::jpegFirstQuantValue(*jpeg), c.firstQuant);
        auto back = ImageCodec::decode(*jpeg);
        ASSERT_TRUE(back);
        EXPECT_EQ(back.image->pixelWidth(), 32);
    }
}

TEST(ImageCodec, EncodingWritesThePictureUpright) {
    // A quarter-turned photo, so an encoder that skipped the turn would also fail the size
    // comparison.
    auto decoded = ImageCodec::decode(readTestFile("Portrait_6.jpg"));
    ASSERT_TRUE(decoded);
    auto jpeg = ImageCodec::encodeJPEG(*decoded.image, 0.9);
    ASSERT_TRUE(jpeg);
    // The turn is now in the pixels; a tag kept as well would make a reader turn the picture
    // twice.
    EXPECT_EQ(ImageCodec::exifOrientation(*jpeg), 0);
    auto again = ImageCodec::decode(*jpeg);
    ASSERT_TRUE(again);
    EXPECT_EQ(again.image->orientation(), ImageOrientation::Up);
    EXPECT_EQ(again.image->size(), decoded.image->size());
    EXPECT_LT(test::pictureDifference(*again.image, *decoded.image), 4.0);
}

TEST(ImageCodec, PngKeepsAlphaAndLayout) {
    auto bmp = Bitmap::create(3, 2, PixelFormat::RGBA);
    const Rgba8 pixels[6] = {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0},
                             {10, 20, 30, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}};
    // Row by row, three to a row: i = 4 is column 1 of row 1.
    for (int i = 0; i < 6; ++i) bmp->setPixel(i % 3, i / 3, pixels[i]);
    auto png = ImageCodec::encodePNG(*Image::make(bmp));
    ASSERT_TRUE(png);
    auto back = ImageCodec::decode(*png);
    ASSERT_TRUE(back) << back.error;
    EXPECT_TRUE(back.image->hasAlpha());
    for (int i = 0; i < 6; ++i) {
        Rgba8 p = back.image->bitmap().pixel(i % 3, i / 3);
        EXPECT_EQ(p.a, pixels[i].a) << i;
        // Colour is compared exactly for opaque pixels only; the others must keep their alpha.
        if (pixels[i].a == 255) {
            EXPECT_EQ(p, pixels[i]) << i;
        }
    }
    // The green pixel with alpha 128 must return its full 255; a value left multiplied by alpha
    // would read about 128.
    EXPECT_EQ(back.image->bitmap().pixel(1, 0).g, 255);

    auto opaque = ImageCodec::encodePNG(*solidImage(4, 4, {1, 2, 3, 255}, PixelFormat::RGB));
    ASSERT_TRUE(opaque);
    auto opaqueBack = ImageCodec::decode(*opaque);
    ASSERT_TRUE(opaqueBack);
    EXPECT_EQ(opaqueBack.image->bitmap().format(), PixelFormat::RGB);
    auto grey = ImageCodec::encodePNG(*solidImage(4, 4, {90, 90, 90, 255}, PixelFormat::Gray));
    ASSERT_TRUE(grey);
    auto greyBack = ImageCodec::decode(*grey);
    ASSERT_TRUE(greyBack);
    EXPECT_EQ(greyBack.image->bitmap().format(), PixelFormat::Gray);
    EXPECT_EQ(greyBack.image->bitmap().pixel(2, 2), (Rgba8{90, 90, 90, 255}));
}

TEST(ImageCodec, ImagesFromFilesAndData) {
    auto image = Image::fromFile(test::testDataPath("exif-orientation/Landscape_8.jpg"), 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(image->orientation(), ImageOrientation::Left);
    // Points, not pixels: at scale 2 this is 1800 x 1200 as displayed, stored on its side as 1200
    // x 1800.
    EXPECT_EQ(image->size(), (Size{900, 600}));
    EXPECT_FALSE(Image::fromFile("/no/such/picture.jpg"));
    EXPECT_FALSE(Image::fromData("garbage"));
}

TEST(ImageCodec, JpegDropsAlphaOverBlack) {
    auto bmp = Bitmap::create(16, 8, PixelFormat::RGBA);
    // Both halves are white and differ only in alpha, so a black left half can come only from
    // blending, not from the colour stored there.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) bmp->setPixel(x, y, x < 8 ? Rgba8{255, 255, 255, 0} : Rgba8{255, 255, 255, 255});
    bmp->markDirty();
    auto jpeg = ImageCodec::encodeJPEG(*Image::make(bmp), 1.0);
    ASSERT_TRUE(jpeg);
    auto back = ImageCodec::decode(*jpeg);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back.image->hasAlpha());
    // Sampled away from the edge at column 8, with a margin of 10 for JPEG loss. That edge also
    // falls between two 8 x 8 blocks, so neither half's brightness spills into the other.
    EXPECT_LT(back.image->bitmap().pixel(2, 4).r, 10);
    EXPECT_GT(back.image->bitmap().pixel(13, 4).r, 245);
}
