// Decoded pictures live on pages of their own: they read, write and draw like any bitmap, and
// dropping one gives its memory back to the system at once (a list that scrolls through
// hundreds of pictures must not keep them all).

#include <unistd.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageCodec.h"

using namespace qvs;

namespace {

// The second number in Linux's /proc/self/statm counts resident pages, so it is multiplied by the
// page size: 4096 pages of 4096 bytes give 16. If the file cannot be read, the result is 0.
double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A picture of four coloured quarters.
ImagePtr quarters(int w, int h) {
    auto bmp = Bitmap::create(w, h, PixelFormat::RGB);
    const Rgba8 colours[4] = {{200, 30, 30, 255}, {30, 200, 30, 255}, {30, 30, 200, 255}, {220, 220, 40, 255}};
    // y * 2 / h is 0 in the upper half and 1 in the lower, and x works the same way, so the index
    // is 0, 1 on top and 2, 3 below. In 400 x 300, pixel (300, 200) gives 1 * 2 + 1 = 3.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bmp->setPixel(x, y, colours[(y * 2 / h) * 2 + x * 2 / w]);
    // Cairo needs to be told when a surface's pixels were changed directly, so this follows the
    // last setPixel() and comes before any drawing.
    bmp->markDirty();
    return Image::make(bmp);
}

}  // namespace

TEST(BitmapPages, BothKindsStartEmptyAndKeepWhatIsWritten) {
    struct Case {
        int width, height;
        PixelFormat format;
        BitmapPages pages;
        // What an untouched pixel reads as: opaque black in the formats without alpha, fully
        // transparent in RGBA.
        Rgba8 start;
    };
    const Case cases[] = {
        {300, 300, PixelFormat::RGB, BitmapPages::Own, {0, 0, 0, 255}},
        {300, 300, PixelFormat::RGBA, BitmapPages::Own, {0, 0, 0, 0}},
        {300, 300, PixelFormat::Gray, BitmapPages::Own, {0, 0, 0, 255}},
        {300, 300, PixelFormat::RGBA, BitmapPages::Heap, {0, 0, 0, 0}},
        {10, 10, PixelFormat::RGB, BitmapPages::Own, {0, 0, 0, 255}},  // below the own pages' size
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " format " << int(c.format) << " pages "
                                        << int(c.pages));
        auto bmp = Bitmap::create(c.width, c.height, c.format, c.pages);
        ASSERT_TRUE(bmp);
        EXPECT_EQ(bmp->pixel(0, 0), c.start);
        // The last pixel shows that the memory is cleared, and can be reached, right to its end.
        EXPECT_EQ(bmp->pixel(c.width - 1, c.height - 1), c.start);
        bmp->setPixel(c.width - 1, c.height - 1, {255, 255, 255, 255});
        EXPECT_EQ(bmp->pixel(c.width - 1, c.height - 1), (Rgba8{255, 255, 255, 255}));
    }
    EXPECT_FALSE(Bitmap::create(0, 10, PixelFormat::RGB, BitmapPages::Own));
    EXPECT_FALSE(Bitmap::create(Bitmap::kMaxSide + 1, 10, PixelFormat::RGB, BitmapPages::Own));
}

TEST(BitmapPages, DecodedPicturesDrawAsTheyWereEncoded) {
    const auto source = quarters(400, 300);
    for (const auto& bytes : {ImageCodec::encodePNG(*source), ImageCodec::encodeJPEG(*source, 1.0)}) {
        ASSERT_TRUE(bytes);
        auto decoded = ImageCodec::decode(*bytes);
        ASSERT_TRUE(decoded) << decoded.error;
        Canvas canvas(Size{40, 30});
        canvas.drawImage(*decoded.image, Rect{0, 0, 40, 30});
        auto drawnImage = canvas.makeImage();
        ASSERT_TRUE(drawnImage);
        const auto& drawn = drawnImage->bitmap();
        const Rgba8 expected[4] = {{200, 30, 30, 255}, {30, 200, 30, 255}, {30, 30, 200, 255}, {220, 220, 40, 255}};
        // The picture is drawn at a tenth of its size, so its quarters meet at x = 20 and y = 15.
        // These points lie near the middle of each quarter, where neither scaling nor JPEG mixes
        // in a neighbour's colour.
        const int points[4][2] = {{10, 7}, {30, 7}, {10, 22}, {30, 22}};
        for (int i = 0; i < 4; ++i) {
            const Rgba8 p = drawn.pixel(points[i][0], points[i][1]);
            // JPEG loses a little even at full quality, hence the 6 levels of room.
            EXPECT_NEAR(p.r, expected[i].r, 6) << i;
            EXPECT_NEAR(p.g, expected[i].g, 6) << i;
            EXPECT_NEAR(p.b, expected[i].b, 6) << i;
        }
    }
}

TEST(BitmapPages, ADroppedDecodedPictureGivesItsMemoryBack) {
    // 2048 x 2048 pixels of four bytes: 16 MB, written row by row by the decoder.
    const auto jpeg = ImageCodec::encodeJPEG(*quarters(2048, 2048), 0.8);
    ASSERT_TRUE(jpeg);
    // Measured after encoding, when the temporary source picture is already gone, so the growth
    // below belongs to decoding.
    const double before = residentMegabytes();
    auto decoded = ImageCodec::decode(*jpeg);
    ASSERT_TRUE(decoded) << decoded.error;
    const double held = residentMegabytes();
    // Asking for 12 of the 16 MB leaves room for memory that was resident before and is used
    // again.
    EXPECT_GT(held - before, 12) << "the decoded pixels are resident";
    // Drops the reference to the picture held here, which must free its pixels.
    decoded = {};
    // 4 MB allows for unrelated growth, yet a heap that kept the 16 MB block would exceed it.
    EXPECT_LT(residentMegabytes() - before, 4) << "the dropped picture's pages stayed with the process";
}
