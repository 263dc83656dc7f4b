/*
 * Checks the picture helpers by their pixels: scaling for upload, the upload file, orientation,
 * cropping, rotation, blending, blurs and a frame from a video. Most sources come from one helper
 * that paints the left half red and the right half blue, so sampling a few pixels tells which way
 * a result was turned, squeezed or mixed. Sizes are in points and pixel positions in stored
 * pixels, so at scale 2 the two differ by that factor. Tests that write files or depend on the
 * screen reset the sandbox or the device first, as that state is shared by the process.
 */
#include "basicframework/ImageExtension.h"

#include <cmath>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "basicframework/QVSDBFramework/QVSSandbox.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Device.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/view/Layer.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/TempSandbox.h"
#include "tests/support/TestData.h"
#include "tests/support/TestVideo.h"

using namespace qvs;
using namespace ImageExtension;

namespace {

const Rgba8 kRed{255, 0, 0, 255};
const Rgba8 kBlue{0, 0, 255, 255};
const Rgba8 kWhite{255, 255, 255, 255};

// A picture of w x h pixels: left half red, right half blue, at the scale given.
ImagePtr halves(int w, int h, double scale = 1, ImageOrientation o = ImageOrientation::Up,
                PixelFormat format = PixelFormat::RGB) {
    // Pixels are painted as stored; orientation and scale are only attached to the finished image.
    // With an orientation of Right, for example, the red half is stored on the left but shown on
    // top.
    auto bmp = Bitmap::create(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bmp->setPixel(x, y, x < w / 2 ? kRed : kBlue);
    bmp->markDirty();
    return Image::make(bmp, scale, o);
}

ImagePtr photo(const std::string& name) {
    return Image::fromFile(test::testDataPath("exif-orientation/" + name));
}

// Each channel, alpha included, must lie within the tolerance on its own. That leaves room for
// resampling and JPEG loss but still separates red from blue by far.
bool near(Rgba8 a, Rgba8 b, int tolerance = 12) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

// The sandbox paths are reset on both sides of a test, so that neither an earlier path nor the
// temporary one is carried over.
class UploadFile : public ::testing::Test {
protected:
    void SetUp() override { QVSSandbox::resetForTesting(); }
    void TearDown() override { QVSSandbox::resetForTesting(); }
    // As a member it is built before SetUp and destroyed after TearDown, so the folder exists
    // during both resets.
    test::TempSandbox temp_;
};

}  // namespace

TEST(ImageExtension, ServerSizeNeverEnlargesAndCapsTheWidth) {
    // Only the width is capped, and in points: 1600 pixels at scale 2 are 800 points and pass,
    // while 2000 are 1000 points and shrink by 0.8, from 500 points high to 400. The height
    // follows the aspect and is never a reason to scale, as 600 x 2000 shows. `same` asks for the
    // very same image object, not an equal copy.
    const struct {
        const char* name;
        int w, h;
        double scale;
        bool same;
        Size expected;
    } cases[] = {
        {"exactly 800 wide", 800, 600, 1, true, {800, 600}},
        {"wide", 1600, 1200, 1, false, {800, 600}},
        {"very wide", 4000, 500, 1, false, {800, 100}},
        {"narrow and tall", 600, 2000, 1, true, {600, 2000}},
        {"small", 400, 300, 1, true, {400, 300}},
        {"801 wide", 801, 801, 1, false, {800, 800}},
        {"wide at scale 2 counts points", 1600, 1000, 2, true, {800, 500}},
        {"wider in points at scale 2", 2000, 1000, 2, false, {800, 400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImagePtr image = halves(c.w, c.h, c.scale);
        ImagePtr scaled = imageWithServerSize(image, kServerSize);
        ASSERT_TRUE(scaled);
        EXPECT_EQ(scaled == image, c.same);
        EXPECT_EQ(scaled->size(), c.expected);
        if (!c.same) {
            EXPECT_EQ(scaled->scale(), 1);
            EXPECT_EQ(scaled->pixelWidth(), 800);
            // Ten pixels in from either side: the halves must still be in their places after
            // scaling.
            EXPECT_TRUE(near(scaled->bitmap().pixel(10, 10), kRed));
            EXPECT_TRUE(near(scaled->bitmap().pixel(790, 10), kBlue));
        }
    }
    // An orientated photo is measured and drawn upright.
    ImagePtr portrait = photo("Portrait_6.jpg");  // stored 1800 x 1200, shown 1200 x 1800
    ASSERT_TRUE(portrait);
    ImagePtr scaled = imageWithServerSize(portrait, kServerSize);
    // Measured upright, 1200 wide becomes 800, a factor of 2/3, and 1800 high becomes 1200. Going
    // by the stored 1800 x 1200 would give a wide picture.
    EXPECT_EQ(scaled->size(), (Size{800, 1200}));
    EXPECT_EQ(scaled->orientation(), ImageOrientation::Up);
    EXPECT_LT(test::pictureDifference(*scaled, *photo("Portrait_0.jpg")), 6.0);
    EXPECT_EQ(imageWithServerSize(nullptr, kServerSize), nullptr);
}

TEST(ImageExtension, DataWithServerSizeIsAJpegOfQualityOne) {
    auto data = dataWithServerSize(halves(1000, 500), kServerSize);
    ASSERT_TRUE(data);
    std::string bytes(data->begin(), data->end());
    // Quantisation divides the coefficients, so 1 is the finest step a JPEG table can hold; a
    // lower quality would show a larger value.
    EXPECT_EQ(test::jpegFirstQuantValue(bytes), 1);
    auto decoded = ImageCodec::decode(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.image->size(), (Size{800, 400}));
}

TEST_F(UploadFile, EachWriteReplacesTheOneFile) {
    // The size passed is 1 x 1, yet the file holds 800 x 600: this form does not scale to its size
    // argument.
    auto first = filePathWithServerSize(halves(1600, 1200), Size{1, 1});
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, (std::filesystem::path(QVSSandbox::tmpPath()) / "uploadPic.jpg").string());
    EXPECT_EQ(*first, uploadFilePath());
    auto written = readWholeFile(*first);
    ASSERT_TRUE(written);
    EXPECT_EQ(test::jpegFirstQuantValue(*written), 1);
    EXPECT_EQ(ImageCodec::decode(*written).image->size(), (Size{800, 600}));

    // Smaller than the first picture, so decoding it also shows that nothing of the longer file is
    // left behind.
    auto second = filePathWithServerSize(halves(300, 200), kServerSize);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, *first);
    auto decoded = ImageCodec::decode(*readWholeFile(*second));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded.image->size(), (Size{300, 200}));

    // The share form writes the picture unscaled at its quality to the same file.
    auto shared = filePathWithServerSize(halves(1600, 1200), kServerSize, 0.5);
    ASSERT_TRUE(shared);
    EXPECT_EQ(*shared, *first);
    auto sharedBytes = readWholeFile(*shared);
    // Coarser than the 1 above, which shows that the quality argument reached the encoder.
    EXPECT_EQ(test::jpegFirstQuantValue(*sharedBytes), 16);
    EXPECT_EQ(ImageCodec::decode(*sharedBytes).image->size(), (Size{1600, 1200}));
}

TEST_F(UploadFile, AFailedWriteIsReportedNotPassedOn) {
    // Something that is not a file stands where the upload file goes.
    std::filesystem::create_directories(uploadFilePath());
    // Makes sure the obstacle is really there; otherwise the two refusals below would prove
    // nothing.
    ASSERT_TRUE(std::filesystem::is_directory(uploadFilePath()));
    EXPECT_FALSE(filePathWithServerSize(halves(1000, 10), kServerSize));
    EXPECT_FALSE(filePathWithServerSize(halves(10, 10), kServerSize, 0.5));
    // remove() deletes a directory only when it is empty, so this also shows that the failed
    // writes left nothing inside it. The write that follows must then work again.
    std::filesystem::remove(uploadFilePath());
    EXPECT_TRUE(filePathWithServerSize(halves(10, 10), kServerSize));
    // No picture, no file.
    EXPECT_FALSE(filePathWithServerSize(nullptr, kServerSize));
    EXPECT_FALSE(filePathWithServerSize(nullptr, kServerSize, 0.5));
}

class FixOrientationOfPhotos : public ::testing::TestWithParam<const char*> {};

TEST_P(FixOrientationOfPhotos, EveryStoredOrientationComesOutUpright) {
    const std::string kind = GetParam();
    ASSERT_FALSE(test::testDataDir().empty()) << "test pictures not found";
    ImagePtr reference = photo(kind + "_0.jpg");
    ASSERT_TRUE(reference);
    // EXIF numbers its orientations 1 to 8; file 0 is the reference compared with itself.
    for (int exif = 0; exif <= 8; ++exif) {
        SCOPED_TRACE(kind + "_" + std::to_string(exif));
        ImagePtr image = photo(kind + "_" + std::to_string(exif) + ".jpg");
        ASSERT_TRUE(image);
        ImagePtr upright = fixOrientation(image);
        ASSERT_TRUE(upright);
        EXPECT_EQ(upright->orientation(), ImageOrientation::Up);
        EXPECT_EQ(upright->size(), reference->size());
        EXPECT_EQ(upright->pixelWidth(), int(reference->size().width));
        // A picture that is upright already is handed back as the same object, and a turned one
        // must be a new one.
        EXPECT_EQ(upright == image, image->orientation() == ImageOrientation::Up);
        // Compare the stored pixels directly: the result must need no orientation to look right.
        auto raw = Image::make(upright->bitmapPtr());
        EXPECT_LT(test::pictureDifference(*raw, *reference), 6.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Photos, FixOrientationOfPhotos, ::testing::Values("Landscape", "Portrait"));

TEST(ImageExtension, FixOrientationDrawsPointsAsPixels) {
    // Orientation right, 100 x 50 points: a bitmap of 50 x 100 turned for display.
    auto stored = halves(50, 100, 1, ImageOrientation::Right);
    // The quarter turn swaps the sides: 50 x 100 stored pixels are shown as 100 x 50.
    EXPECT_EQ(stored->size(), (Size{100, 50}));
    auto upright = fixOrientation(stored);
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->pixelWidth(), 100);
    EXPECT_EQ(upright->pixelHeight(), 50);
    // The stored left half (red) is shown on top after a quarter turn to the right.
    EXPECT_TRUE(near(upright->bitmap().pixel(50, 5), kRed));
    EXPECT_TRUE(near(upright->bitmap().pixel(50, 45), kBlue));
    // At scale 2 the result has the points as pixels, at scale 1.
    auto retina = fixOrientation(halves(100, 200, 2, ImageOrientation::Left));
    // 100 x 200 pixels at scale 2 are 50 x 100 points, and the turn makes them 100 x 50. The
    // result takes these numbers as pixels, so half the resolution in each direction is given up.
    EXPECT_EQ(retina->scale(), 1);
    EXPECT_EQ(retina->pixelWidth(), 100);
    EXPECT_EQ(retina->pixelHeight(), 50);
    EXPECT_EQ(fixOrientation(nullptr), nullptr);
}

TEST(ImageExtension, CropAndScale) {
    auto image = halves(200, 100);
    // The piece covers columns 90 to 109, across the border at 100, so its first pixel is red and
    // its last blue.
    auto piece = crop(image, Rect{90, 10, 20, 30});
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->size(), (Size{20, 30}));
    EXPECT_EQ(piece->bitmap().pixel(0, 0), kRed);
    EXPECT_EQ(piece->bitmap().pixel(19, 29), kBlue);
    EXPECT_EQ(imageInRect(image, Rect{0, 0, 10, 10})->size(), (Size{10, 10}));
    // A rectangle wholly outside the picture gives null, not an empty image.
    EXPECT_FALSE(crop(image, Rect{500, 500, 10, 10}));
    // Crop works on the stored pixels, before orientation.
    auto turned = crop(halves(200, 100, 1, ImageOrientation::Right), Rect{0, 0, 100, 100});
    // The orientation is carried over to the piece, since the pixels were not turned.
    EXPECT_EQ(turned->orientation(), ImageOrientation::Right);
    EXPECT_EQ(turned->bitmap().pixel(50, 50), kRed);

    // The aspect is not kept: 200 x 100 is squeezed into a square, which moves the border between
    // the halves to column 20.
    auto squeezed = scaleToSize(image, Size{40, 40});
    EXPECT_EQ(squeezed->size(), (Size{40, 40}));
    EXPECT_EQ(squeezed->scale(), 1);
    EXPECT_TRUE(near(squeezed->bitmap().pixel(5, 20), kRed));
    EXPECT_TRUE(near(squeezed->bitmap().pixel(35, 20), kBlue));
    EXPECT_EQ(reSizeImage(nullptr, image, Size{10, 20})->size(), (Size{10, 20}));
    // One side of zero is enough for null.
    EXPECT_FALSE(scaleToSize(image, Size{0, 10}));
}

// The target is not a box to fit into: the longer side of the picture decides which target side
// counts, and the other is ignored. 100 x 100 into 50 x 80 thus gives 80 x 80, wider than asked. A
// picture that does not exceed the target keeps its size.
TEST(ImageExtension, ResizeKeepsTheAspect) {
    const struct {
        int w, h;
        Size target;
        Size expected;
    } cases[] = {
        {200, 100, {400, 400}, {200, 100}},  // big enough: own size
        {200, 100, {200, 100}, {200, 100}},
        {200, 100, {100, 500}, {100, 50}},   // wider than high: the width stays
        {100, 200, {500, 100}, {50, 100}},   // higher than wide: the height stays
        {100, 100, {50, 80}, {80, 80}},      // square counts as not wider: the height rules
    };
    for (const auto& c : cases) {
        auto out = resize(halves(c.w, c.h), c.target);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->size(), c.expected) << c.w << "x" << c.h << " into " << c.target.width << "x" << c.target.height;
        EXPECT_EQ(out->scale(), 1);
    }
    auto turned = resize(halves(100, 200, 1, ImageOrientation::Right), Size{100, 100});
    // Stored 100 x 200 but shown 200 x 100, so it counts as wider than high, and its width of 200
    // becomes 100.
    EXPECT_EQ(turned->size(), (Size{100, 50}));
    EXPECT_EQ(turned->orientation(), ImageOrientation::Up);
}

TEST(ImageExtension, RotateByQuarterTurns) {
    auto image = halves(40, 20);  // red left, blue right
    // `first` and `second`: the left and right ends of a wide result, the top and bottom of a tall one.
    const struct {
        double degrees;
        Size size;
        Rgba8 first, second;
    } cases[] = {
        {0, {40, 20}, kRed, kBlue},
        {180, {40, 20}, kBlue, kRed},
        {90, {20, 40}, kBlue, kRed},  // counter-clockwise: the right half goes up
        {450, {20, 40}, kBlue, kRed},
        {-270, {20, 40}, kBlue, kRed},
        {270, {20, 40}, kRed, kBlue},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        auto out = rotate(image, c.degrees);
        ASSERT_TRUE(out);
        EXPECT_EQ(out->size(), c.size);
        bool wide = c.size.width > c.size.height;
        // Samples lie 5 pixels from each end of the long side and in the middle of the short one,
        // away from the blurred border between the halves.
        EXPECT_TRUE(near(wide ? out->bitmap().pixel(5, 10) : out->bitmap().pixel(10, 5), c.first));
        EXPECT_TRUE(near(wide ? out->bitmap().pixel(35, 10) : out->bitmap().pixel(10, 35), c.second));
    }
    // Anything but a multiple of 90 degrees gives null, and so does a value that is no number.
    EXPECT_FALSE(rotate(image, 45));
    EXPECT_FALSE(rotate(image, 90.5));
    EXPECT_FALSE(rotate(image, NAN));
    // The clockwise names pass the opposite angle.
    EXPECT_EQ(rotateCW90(image)->bitmap().pixel(10, 2), rotate(image, 270)->bitmap().pixel(10, 2));
    // Turned clockwise, the left half comes out on top, so red is near the upper edge.
    EXPECT_TRUE(near(rotateCW90(image)->bitmap().pixel(10, 2), kRed));
    EXPECT_TRUE(near(rotateCW270(image)->bitmap().pixel(10, 2), kBlue));
    EXPECT_TRUE(near(rotateCW180(image)->bitmap().pixel(2, 10), kBlue));
}

TEST(ImageExtension, StretchableCaps) {
    auto image = halves(21, 11);
    auto s = stretched(image);
    // The caps leave a single pixel in the middle to stretch: 21 - 10 - 10 = 1 across and 11 - 5 -
    // 5 = 1 down.
    EXPECT_EQ(s->capInsets(), (EdgeInsets{5, 10, 5, 10}));
    EXPECT_EQ(s->resizingMode(), ImageResizingMode::Stretch);
    // Both images share one bitmap; only the caps and the resizing mode differ.
    EXPECT_EQ(s->bitmapPtr(), image->bitmapPtr());
    auto r = stretched(image, EdgeInsets{1, 2, 3, 4});
    EXPECT_EQ(r->capInsets(), (EdgeInsets{1, 2, 3, 4}));
    // With caps given by the caller the middle is tiled, whereas the form without caps stretches
    // it.
    EXPECT_EQ(r->resizingMode(), ImageResizingMode::Tile);
}

TEST(ImageExtension, TransparencyRoundingAndGrey) {
    auto opaque = halves(40, 20);
    EXPECT_FALSE(opaque->hasAlpha());
    auto clear = transprent(opaque);
    EXPECT_TRUE(clear->hasAlpha());
    EXPECT_EQ(clear->bitmap().pixel(0, 0), kRed);
    // A picture that has an alpha channel comes back as the same object.
    EXPECT_EQ(transprent(clear), clear);

    auto round = rounded(opaque);
    ASSERT_TRUE(round);
    // Without a rectangle the result is a square of the shorter side, here 20.
    EXPECT_EQ(round->size(), (Size{20, 20}));
    EXPECT_EQ(round->bitmap().pixel(0, 0).a, 0);       // corner cut away
    EXPECT_EQ(round->bitmap().pixel(19, 19).a, 0);
    EXPECT_TRUE(near(round->bitmap().pixel(5, 10), kRed));   // squeezed, not cut
    EXPECT_TRUE(near(round->bitmap().pixel(15, 10), kBlue));

    auto inRect = rounded(opaque, Rect{0, 0, 30, 30});
    EXPECT_EQ(inRect->size(), (Size{30, 30}));
    EXPECT_EQ(inRect->bitmap().pixel(1, 1).a, 0);
    EXPECT_EQ(inRect->bitmap().pixel(15, 15).a, 255);

    // The ellipse of a rectangle at (x, y) lands at (2x, 2y).
    Canvas canvas(Size{40, 40});
    canvas.beginPath();
    // The corner moves from (5, 5) to (10, 10) while the size stays 10 x 10. The ellipse then
    // spans 10 to 20 with its middle at 15, and its bounding corner at (10, 10) stays clear.
    addCircleRectToPath(nullptr, Rect{5, 5, 10, 10}, canvas);
    canvas.setFillColor(Color::redColor());
    canvas.fillPath();
    auto out = canvas.makeImage();
    EXPECT_EQ(out->bitmap().pixel(15, 15), kRed);
    EXPECT_EQ(out->bitmap().pixel(10, 10).a, 0);
    EXPECT_TRUE(canvas.transform().isIdentity());  // the state came back

    auto grey = grayscale(halves(20, 10, 1, ImageOrientation::Right));
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->bitmap().format(), PixelFormat::Gray);
    EXPECT_EQ(grey->size(), (Size{10, 20}));
    // Red whether the pixels were kept as stored, with red on the left, or turned, with red on
    // top.
    Rgba8 g = grey->bitmap().pixel(5, 2);
    EXPECT_EQ(g.r, g.g);
    EXPECT_EQ(g.g, g.b);
    // Red's usual weight of 0.299 times 255 is about 76, which the tolerance of 2 admits.
    EXPECT_NEAR(g.r, 77, 2);  // red's luminance
    EXPECT_FALSE(grayscale(nullptr));
}

TEST(ImageExtension, DataByExtension) {
    auto image = halves(16, 16);
    // Case does not matter, but the spelling does: "jpg" is accepted and "jpeg" is not.
    const struct {
        const char* ext;
        ImageCodec::Format format;
    } cases[] = {{"PNG", ImageCodec::Format::PNG}, {"png", ImageCodec::Format::PNG},
                 {"jPg", ImageCodec::Format::JPEG}, {"jpg", ImageCodec::Format::JPEG},
                 {"gif", ImageCodec::Format::Unknown}, {"jpeg", ImageCodec::Format::Unknown},
                 {"", ImageCodec::Format::Unknown}};
    for (const auto& c : cases) {
        auto data = dataWithExt(image, c.ext);
        EXPECT_EQ(data.has_value(), c.format != ImageCodec::Format::Unknown) << c.ext;
        if (!data) continue;
        std::string bytes(data->begin(), data->end());
        // Looks at the bytes produced, so an encoder chosen wrongly for the extension would show.
        EXPECT_EQ(ImageCodec::sniff(bytes), c.format) << c.ext;
        if (c.format == ImageCodec::Format::JPEG) {
            // 255 is the largest step an 8-bit table can hold, the opposite end from the upload
            // files' 1.
            EXPECT_EQ(test::jpegFirstQuantValue(bytes), 255);  // quality 0.0
        }
    }
}

TEST(ImageExtension, MergeCentresTheImages) {
    // 40 x 20 pixels at scale 2 make 20 x 10 points, the unit in which the pictures are centred.
    auto big = halves(40, 20, 2);
    auto small = createImageWithColor(Color::whiteColor());
    auto merged = merge(big, small);
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->size(), (Size{20, 10}));
    EXPECT_EQ(merged->scale(), 2);
    // One point centred in 20 x 10 points covers pixels 19 to 20 across and 9 to 10 down, so (20,
    // 10) lies just inside it. The wide tolerance allows for softened edges.
    EXPECT_TRUE(near(merged->bitmap().pixel(20, 10), kWhite, 40));  // the one-point picture in the middle
    EXPECT_TRUE(near(merged->bitmap().pixel(2, 2), kRed));

    auto tall = halves(4, 30);
    auto both = merge(halves(30, 4), tall);
    // Width and height are each the largest among the pictures: 30 from one and 30 from the other.
    // The two form a cross, which leaves the corners clear.
    EXPECT_EQ(both->size(), (Size{30, 30}));
    EXPECT_EQ(both->bitmap().pixel(1, 1).a, 0);  // neither covers the corner

    EXPECT_EQ(merge(std::vector<ImagePtr>{}), nullptr);
    // A single picture is not redrawn but returned as it is.
    EXPECT_EQ(merge(std::vector<ImagePtr>{tall}), tall);
    EXPECT_EQ(merge(std::vector<ImagePtr>{halves(30, 4), tall, halves(50, 2)})->size(), (Size{50, 30}));
}

TEST(ImageExtension, ColourImagesAndPatterns) {
    auto pixel = createImageWithColor(Color::rgba(1, 0, 0, 0.5));
    EXPECT_EQ(pixel->size(), (Size{1, 1}));
    EXPECT_EQ(pixel->scale(), 1);
    Rgba8 p = pixel->bitmap().pixel(0, 0);
    EXPECT_EQ(p.r, 255);
    // Half of 255 is 127.5, so either rounding passes. Red still reads 255 above, so pixel() gives
    // the colour without alpha multiplied in.
    EXPECT_NEAR(p.a, 128, 1);
    Color pattern = patternColor(pixel);
    EXPECT_EQ(pattern.model(), Color::Model::Pattern);
    EXPECT_EQ(pattern.patternImage(), pixel);

    auto corners = roundedCornerImage(halves(40, 40), Size{20, 20}, 5);
    EXPECT_EQ(corners->size(), (Size{20, 20}));
    EXPECT_EQ(corners->bitmap().pixel(0, 0).a, 0);
    EXPECT_EQ(corners->bitmap().pixel(10, 10).a, 255);
}

TEST(ImageExtension, BlurEffects) {
    // The blurs draw at the screen's scale, so a device left changed by another test would alter
    // the pixel positions below: 40 x 20 points become 80 x 40 pixels.
    Device::current().resetForTesting();  // screen scale 2
    auto image = halves(40, 20);
    auto light = applyLightEffect(image);
    ASSERT_TRUE(light);
    EXPECT_EQ(light->size(), (Size{40, 20}));
    EXPECT_EQ(light->scale(), 2);
    // Blurred across the border of the halves and washed with white.
    Rgba8 middle = light->bitmap().pixel(40, 20);
    EXPECT_GT(middle.r, 60);
    EXPECT_GT(middle.b, 60);
    EXPECT_EQ(middle.a, 255);
    auto dark = applyDarkEffect(image);
    auto extra = applyExtraLightEffect(image);
    // The source has no green in either half, so this channel compares how much light each wash
    // adds.
    EXPECT_LT(dark->bitmap().pixel(5, 5).g, extra->bitmap().pixel(5, 5).g);

    // Saturation -1 with a red tint over a red and blue picture.
    auto tinted = applyTintEffectWithColor(image, Color::redColor());
    ASSERT_TRUE(tinted);
    // Column 70 of 80 lies in the blue half, where the picture itself has no red to offer.
    EXPECT_GT(tinted->bitmap().pixel(70, 20).r, 150);
    auto greyTint = applyTintEffectWithColor(image, Color::white(0.5));
    EXPECT_TRUE(greyTint);

    // No blur and no saturation change: the picture with the tint over it.
    auto plain = applyBlurWithRadius(image, 0, std::nullopt, 1, nullptr);
    // With radius 0 and saturation factor 1 both pictures must keep their plain colours, even near
    // the outer columns.
    EXPECT_TRUE(near(plain->bitmap().pixel(2, 2), kRed));
    EXPECT_TRUE(near(plain->bitmap().pixel(78, 2), kBlue));

    // The mask limits the blurred layer.
    auto maskBitmap = Bitmap::create(2, 1, PixelFormat::RGBA);
    // Only the left pixel is made opaque. Stretched over the picture, the mask lets the blur
    // through on the left and keeps the original on the right.
    maskBitmap->setPixel(0, 0, {0, 0, 0, 255});
    maskBitmap->markDirty();
    auto masked = applyBlurWithRadius(image, 10, std::nullopt, 1, Image::make(maskBitmap));
    Rgba8 unblurred = masked->bitmap().pixel(78, 20);
    EXPECT_TRUE(near(unblurred, kBlue, 4));
    // Two pixels left of the border at column 40 the mask is in effect, so blue has bled into the
    // red.
    EXPECT_FALSE(near(masked->bitmap().pixel(38, 20), kRed, 4));

    EXPECT_FALSE(applyBlurWithRadius(halves(1, 1, 2), 5, std::nullopt, 1, nullptr));  // half a point
    EXPECT_FALSE(applyLightEffect(nullptr));
}

TEST(ImageExtension, GaussianAndBoxBlurs) {
    auto image = halves(60, 30);
    auto gauss = applyBlurRadius(4, image);
    ASSERT_TRUE(gauss);
    EXPECT_EQ(gauss->size(), (Size{60, 30}));
    EXPECT_LT(gauss->bitmap().pixel(0, 0).a, 255);       // the edge fades: outside is clear
    // Far enough from the edges for a radius of 4, so no clear pixels are mixed in.
    EXPECT_EQ(gauss->bitmap().pixel(15, 15).a, 255);
    // Column 30 is the first blue one and had no red before the blur.
    Rgba8 border = gauss->bitmap().pixel(30, 15);
    EXPECT_GT(border.r, 60);
    EXPECT_GT(border.b, 60);

    const struct {
        // Levels outside 0 to 1 still blur, the negative one included, while 0.02 and less leave
        // the picture as it was.
        double level;
        bool blurred;
    } levels[] = {{0.5, true}, {2.0, true}, {-1, true}, {0.02, false}, {0.01, false}, {0, false}};
    for (const auto& l : levels) {
        auto out = blurryImage(nullptr, image, l.level);
        ASSERT_TRUE(out) << l.level;
        // The last red column before the border, so even a narrow box that reaches one neighbour
        // changes it.
        Rgba8 p = out->bitmap().pixel(29, 15);
        EXPECT_EQ(!near(p, kRed, 2), l.blurred) << l.level;
        EXPECT_EQ(out->bitmap().pixel(0, 0).a, 255);  // edges extended, not faded
    }

    auto box = uie_boxblurImageWithBlur(halves(60, 30, 1, ImageOrientation::Up, PixelFormat::RGBA), 0.5);
    ASSERT_TRUE(box);
    // The source has an alpha channel and the result does not.
    EXPECT_EQ(box->bitmap().format(), PixelFormat::RGB);
    EXPECT_FALSE(near(box->bitmap().pixel(29, 15), kRed, 2));
}

TEST(ImageExtension, RoundedCornersOfAnImageView) {
    auto view = std::make_shared<ImageView>(Rect{0, 0, 20, 20});
    view->setImage(halves(40, 40));
    makeRoundedCornersForImageView(*view, 5, Color::redColor(), 2);
    const ImagePtr& image = view->image();
    ASSERT_TRUE(image);
    // The 40 x 40 picture is redrawn at the size of the view, and the view's own image is replaced
    // by the result.
    EXPECT_EQ(image->size(), (Size{20, 20}));
    EXPECT_EQ(image->scale(), 1);
    EXPECT_EQ(image->bitmap().pixel(0, 0).a, 0) << "outside the rounded corner";
    EXPECT_EQ(image->bitmap().pixel(10, 10).a, 255);
    // The corner is set twice, cut into the picture and set on the layer, where the border is
    // drawn.
    EXPECT_TRUE(view->layer().shouldRasterize());
    EXPECT_EQ(view->layer().borderColor(), Color::redColor());
    EXPECT_EQ(view->layer().borderWidth(), 2);
    EXPECT_EQ(view->layer().cornerRadius(), 5);
}

TEST(ImageExtension, AFrameOfAVideo) {
    Device::current().resetForTesting();  // a 320 x 568 point screen
    test::TempSandbox sandbox;
    auto film = sandbox.root() / "film.mp4";
    // Two frames a second, 800 x 400: dark grey, then light grey.
    ASSERT_TRUE(test::writeTestVideo(film, 800, 400, 2, 2, [](int frame, int, int) {
        // At two frames a second the first lasts until 0.5 s, so the 0.6 s asked for below falls
        // in the second. The greys lie far enough apart to survive video coding.
        std::uint8_t grey = frame == 0 ? 40 : 210;
        return test::VideoColor{grey, grey, grey};
    }));
    auto image = imageFromVideo("file://" + film.string(), 0.6, 2);
    ASSERT_TRUE(image);
    // The screen's 320 limits pixels, not points: 800 x 400 shrinks by 0.4 to 320 x 160. The scale
    // of 2 then only relabels these as 160 x 80 points.
    EXPECT_EQ(image->bitmap().width(), 320) << "at most the screen's size";
    EXPECT_EQ(image->bitmap().height(), 160);
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(image->size(), (Size{160, 80}));
    EXPECT_EQ(image->orientation(), ImageOrientation::Up);
    EXPECT_NEAR(image->bitmap().pixel(160, 80).g, 210, 30) << "the second frame";
    // A file that is not there gives null, the same answer the other helpers give for a missing
    // picture.
    EXPECT_EQ(imageFromVideo("file:///no/video.mp4", 1.0, 2), nullptr);
}
