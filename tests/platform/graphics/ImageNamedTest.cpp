/*
 * Writes small encoded pictures into a temporary resource directory and checks which file
 * Image::named picks for a name, at what scale, and how long the picture stays in memory. The
 * fixture points the main bundle at that directory, and each test puts its files there before
 * asking for them. The bundle's path and the cache of named pictures outlive a test, so both are
 * reset before and after; otherwise a picture kept by one test could answer for another.
 */
#include "platform/graphics/Image.h"

#include <gtest/gtest.h>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/ImageCodec.h"
#include "tests/support/TempSandbox.h"

using namespace qvs;

namespace {

std::string pngOf(int w, int h) {
    auto bmp = Bitmap::create(w, h, PixelFormat::RGBA);
    return *ImageCodec::encodePNG(*Image::make(bmp));
}

class NamedImages : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = temp_.root() / "resources";
        std::filesystem::create_directories(dir_ / "images" / "deeper");
        Bundle::main().setResourcePath(dir_);
        Image::clearNamedCache();
    }
    void TearDown() override {
        Bundle::main().setResourcePath({});
        Image::clearNamedCache();
    }
    void put(const std::string& relative, const std::string& bytes) {
        // A failed ASSERT_TRUE returns from this helper alone, so the test goes on and its lookups
        // then fail too.
        ASSERT_TRUE(writeFileAtomically(dir_ / relative, bytes));
    }

    test::TempSandbox temp_;
    std::filesystem::path dir_;
};

}  // namespace

TEST_F(NamedImages, FoundByNameWithOrWithoutExtensionPreferringTwoX) {
    put("images/icon.png", pngOf(10, 10));
    put("images/icon@2x.png", pngOf(20, 20));
    put("photo.jpg", *ImageCodec::encodeJPEG(*Image::make(Bitmap::create(8, 6, PixelFormat::RGB)), 0.8));
    put("images/deeper/only1x.png", pngOf(4, 4));
    put("images/broken.png", "not a png at all");
    put("images/only3x@3x.png", pngOf(9, 9));

    const struct {
        const char* name;
        bool found;
        double scale;
        // In points, pixels divided by scale: the 20 pixel icon at 2x is 10 by 10, the 9 pixel one
        // at 3x is 3 by 3.
        Size size;
    } cases[] = {
        {"icon", true, 2, {10, 10}},
        {"icon.png", true, 2, {10, 10}},
        {"icon@2x.png", true, 2, {10, 10}},
        {"photo", true, 1, {8, 6}},
        {"photo.jpg", true, 1, {8, 6}},
        {"only1x", true, 1, {4, 4}},
        {"only3x", true, 3, {3, 3}},
        {"broken", false, 0, {}},
        {"missing", false, 0, {}},
        {"", false, 0, {}},
        {"../resources/icon", false, 0, {}},
        {"icon.gif", false, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImagePtr image = Image::named(c.name);
        ASSERT_EQ(image != nullptr, c.found);
        if (!image) continue;
        EXPECT_EQ(image->scale(), c.scale);
        EXPECT_EQ(image->size(), c.size);
    }
    // Loaded once, then kept.
    EXPECT_EQ(Image::named("icon"), Image::named("icon"));
}

TEST_F(NamedImages, AShallowerPictureWinsOverADeeperOne) {
    put("images/deeper/same.png", pngOf(5, 5));
    // The sizes differ so that the result tells which of the two files was read.
    put("same.png", pngOf(7, 7));
    ImagePtr image = Image::named("same");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (Size{7, 7}));
}

// A screen-sized picture (the splash, a guide page) is kept only while something shows it; a
// small one for the life of the process.
TEST_F(NamedImages, ScreenSizedPicturesAreKeptOnlyWhileShown) {
    put("guide@2x.png", pngOf(640, 1136));
    put("badge@2x.png", pngOf(48, 48));
    ImagePtr guide = Image::named("guide");
    ASSERT_TRUE(guide);
    EXPECT_EQ(Image::named("guide"), guide) << "shown: the same picture";
    // A weak pointer watches without owning, so once guide lets go, expiry proves that the cache
    // holds no owning reference.
    std::weak_ptr<const Image> guideLeft = guide;
    guide.reset();
    EXPECT_TRUE(guideLeft.expired());
    EXPECT_TRUE(Image::named("guide")) << "read again when asked for";

    // The returned pointer is gone when this statement ends, so a badge still alive must be owned
    // elsewhere.
    std::weak_ptr<const Image> badgeLeft = Image::named("badge");
    EXPECT_FALSE(badgeLeft.expired());
    EXPECT_EQ(Image::named("badge"), badgeLeft.lock());
}
