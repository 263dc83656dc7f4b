// The picture cache on its own: the memory bound, memory warnings, what reaches the disk,
// expiry, broken files, and the shared cache following the sandbox.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/InputLimits.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/net/ImageCache.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TempSandbox.h"

namespace qvs::test {
namespace {

namespace fs = std::filesystem;

ImagePtr square(int side, PixelFormat format = PixelFormat::RGB) {
    auto bitmap = Bitmap::create(side, side, format);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) bitmap->setPixel(x, y, Rgba8{200, 40, 40, 128});
    return Image::make(std::move(bitmap));
}

TEST(ImageScale, ComesFromTheFileNameOnly) {
    struct Case {
        const char* key;
        double scale;
    };
    const Case cases[] = {
        {"http://h/a.jpg", 1},          {"http://h/a@2x.jpg", 2},       {"http://h/a@3x.png", 3},
        {"http://h/@2x.d/a.jpg", 1},    {"http://h/a.jpg?v=b@2x.jpg", 1}, {"a@2x.png", 2},
        {"", 1},                        {"http://h/a@2x", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(imageScaleForKey(c.key), c.scale) << c.key;
}

class ImageCacheTest : public ::testing::Test {
protected:
    TempSandbox sandbox;
    ImageCache cache;
};

TEST_F(ImageCacheTest, MemoryBoundDropsTheLeastRecentlyUsedPictures) {
    EXPECT_EQ(cache.maxMemoryBytes(), limits::kMaxPictureCacheBytes);
    // Bounded by the bytes of the pixels held: four a pixel, grey pictures too.
    const std::uint64_t one = 10 * 10 * 4;
    cache.setMaxMemoryBytes(3 * one);
    cache.storeImage(square(10), "a", false);
    cache.storeImage(square(10, PixelFormat::Gray), "b", false);
    cache.storeImage(square(10), "c", false);
    EXPECT_EQ(cache.memoryBytes(), 3 * one);
    ASSERT_TRUE(cache.imageFromMemoryCache("a"));  // a is now the most recent
    cache.storeImage(square(10), "d", false);
    EXPECT_TRUE(cache.imageFromMemoryCache("a"));
    EXPECT_FALSE(cache.imageFromMemoryCache("b"));
    EXPECT_TRUE(cache.imageFromMemoryCache("c"));
    EXPECT_TRUE(cache.imageFromMemoryCache("d"));

    // One picture larger than the bound stays until the next arrives.
    cache.storeImage(square(20), "big", false);
    EXPECT_EQ(cache.memoryCount(), 1u);
    EXPECT_TRUE(cache.imageFromMemoryCache("big"));

    // Replacing a key does not count it twice.
    cache.setMaxMemoryBytes(0);
    cache.storeImage(square(10), "big", false);
    EXPECT_EQ(cache.memoryBytes(), one);
}

// Downloaded bytes stored faster than the disk takes them wait for it only up to the bound of
// the pictures under way; past it a picture is kept in memory only.
TEST_F(ImageCacheTest, BytesWaitingForTheDiskAreBounded) {
    constexpr int kPictures = 6;
    const std::string tenMb(std::size_t(10) << 20, 'x');
    for (int i = 0; i < kPictures; ++i) cache.storeImage(square(4), tenMb, "http://h/" + std::to_string(i) + ".jpg");
    EXPECT_EQ(cache.memoryCount(), std::size_t(kPictures));
    cache.waitForDiskWork();
    const auto stats = cache.diskWriteStats();
    EXPECT_EQ(stats.bytesWaiting, 0u);
    EXPECT_GE(stats.mostBytesWaiting, tenMb.size());
    EXPECT_LE(stats.mostBytesWaiting, limits::kMaxPictureBytesInFlight);
    EXPECT_GE(cache.diskCount(), 1u);
    EXPECT_EQ(cache.diskSize(), cache.diskCount() * tenMb.size()) << "a file is written whole or not at all";
}

TEST_F(ImageCacheTest, MemoryWarningEmptiesMemoryButNotDisk) {
    cache.storeImage(square(8), "http://h/a.jpg");
    cache.waitForDiskWork();
    NotificationCenter::defaultCenter().post(kApplicationDidReceiveMemoryWarningNotification);
    EXPECT_EQ(cache.memoryCount(), 0u);
    EXPECT_TRUE(cache.diskImageExists("http://h/a.jpg"));
}

TEST_F(ImageCacheTest, PicturesWithoutBytesAreEncodedPngWithAlphaElseJpeg) {
    cache.storeImage(square(8, PixelFormat::RGBA), "alpha");
    cache.storeImage(square(8, PixelFormat::RGB), "opaque");
    cache.waitForDiskWork();
    EXPECT_EQ(ImageCodec::sniff(*readWholeFile(cache.diskPathForKey("alpha"))), ImageCodec::Format::PNG);
    EXPECT_EQ(ImageCodec::sniff(*readWholeFile(cache.diskPathForKey("opaque"))), ImageCodec::Format::JPEG);
    EXPECT_EQ(cache.diskCount(), 2u);
    EXPECT_NE(cache.diskPathForKey("alpha"), cache.diskPathForKey("opaque"));
    EXPECT_EQ(cache.diskPathForKey("http://h/../../etc/passwd").parent_path(), cache.diskFolder());
}

// A file that does not decode is no picture, and is removed once a look-up has found so, by
// either way of reading it: its address is downloaded anew next time.
TEST_F(ImageCacheTest, BrokenOrMissingFilesAreNoPictureAndBrokenOnesGo) {
    fs::create_directories(cache.diskFolder());
    auto writeBroken = [&] {
        std::ofstream(cache.diskPathForKey("broken")) << "not a picture";
        ASSERT_TRUE(cache.diskImageExists("broken"));
    };
    writeBroken();
    EXPECT_FALSE(cache.imageFromDiskCache("broken"));
    EXPECT_FALSE(cache.imageFromDiskCache("missing"));
    EXPECT_FALSE(cache.imageFromDiskCache(""));
    cache.waitForDiskWork();
    EXPECT_FALSE(cache.diskImageExists("broken"));

    writeBroken();
    bool answered = false;
    ImageCacheType type = ImageCacheType::Memory;
    cache.queryDiskCache("broken", [&](ImagePtr image, ImageCacheType t) {
        EXPECT_FALSE(image);
        type = t;
        answered = true;
    });
    ASSERT_TRUE(pumpUntilSet(answered));
    EXPECT_EQ(type, ImageCacheType::None);
    cache.waitForDiskWork();
    EXPECT_FALSE(cache.diskImageExists("broken"));
    EXPECT_EQ(cache.diskCount(), 0u);
}

// Noise does not compress: a PNG of it is about as large as its pixels.
std::string noisePng(int side, unsigned seed) {
    auto bitmap = Bitmap::create(side, side, PixelFormat::RGBA);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            seed = seed * 1103515245u + 12345u;
            bitmap->setPixel(x, y, Rgba8{std::uint8_t(seed >> 24), std::uint8_t(seed >> 16), std::uint8_t(seed >> 8), 255});
        }
    return *ImageCodec::encodePNG(*Image::make(std::move(bitmap)));
}

// A screen of pictures asked for at once, each key three times, every one on disk only: the files
// wait as names for the decoder, one file is held at a time, and a key asked for again shares the
// read of the first.
TEST_F(ImageCacheTest, LookUpsHoldOneFileAtATimeAndShareTheReadOfAKey) {
    constexpr int kKeys = 16;
    std::uint64_t largest = 0, total = 0;
    for (int i = 0; i < kKeys; ++i) {
        std::string png = noisePng(200, unsigned(i) + 1);
        largest = std::max<std::uint64_t>(largest, png.size());
        total += png.size();
        cache.storeImage(ImageCodec::decode(png).image, png, "http://h/" + std::to_string(i) + ".png");
    }
    cache.waitForDiskWork();
    cache.clearMemory();

    std::map<std::string, std::vector<std::pair<ImagePtr, ImageCacheType>>> answers;
    int answered = 0;
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < kKeys; ++i) {
            std::string key = "http://h/" + std::to_string(i) + ".png";
            cache.queryDiskCache(key, [&, key](ImagePtr image, ImageCacheType type) {
                answers[key].emplace_back(std::move(image), type);
                ++answered;
            });
        }
    ASSERT_TRUE(pumpUntil([&] { return answered == 3 * kKeys; }, 120));

    const auto stats = cache.readBackStats();
    EXPECT_EQ(stats.keysWaiting, 0u);
    EXPECT_EQ(stats.bytesHeld, 0u);
    EXPECT_GT(stats.mostBytesHeld, 0u);
    EXPECT_LE(stats.mostBytesHeld, largest) << "of " << total << " bytes of files asked for at once";
    for (const auto& [key, got] : answers) {
        ASSERT_EQ(got.size(), 3u) << key;
        for (const auto& [image, type] : got) {
            ASSERT_TRUE(image) << key;
            EXPECT_EQ(image, got.front().first) << key << ": one read for the three look-ups";
            // A key read back before the last round asked answers that one from memory.
            EXPECT_NE(type, ImageCacheType::None) << key;
            EXPECT_EQ(image->pixelWidth(), 200) << key;
        }
    }
}

// A kept picture is read back with a margin over the budget it passed when it came: the same
// decode on a busier machine must not refuse it.
TEST(ImageCodecBudget, AKeptPictureHasAMarginOverTheBudgetItPassed) {
    EXPECT_GE(ImageCodec::decodeSeconds(ImageCodec::DecodeBudget::Kept),
              ImageCodec::kKeptDecodeMargin * ImageCodec::decodeSeconds(ImageCodec::DecodeBudget::Received));
    EXPECT_GE(ImageCodec::kKeptDecodeMargin, 2);
}

TEST_F(ImageCacheTest, RemoveTakesOnePictureOutOfBoth) {
    cache.storeImage(square(8), "one");
    cache.storeImage(square(8), "two");
    bool removed = false;
    cache.removeImage("one", true, [&] { removed = true; });
    ASSERT_TRUE(pumpUntilSet(removed));
    EXPECT_FALSE(cache.imageFromMemoryCache("one"));
    EXPECT_FALSE(cache.diskImageExists("one"));
    EXPECT_TRUE(cache.diskImageExists("two"));
}

TEST_F(ImageCacheTest, CleaningRemovesFilesOlderThanTheMaximumAge) {
    cache.storeImage(square(8), "old");
    cache.storeImage(square(8), "new");
    cache.waitForDiskWork();
    auto now = fs::file_time_type::clock::now();
    fs::last_write_time(cache.diskPathForKey("old"), now - std::chrono::hours(24 * 8));
    fs::last_write_time(cache.diskPathForKey("new"), now - std::chrono::hours(24 * 6));
    bool cleaned = false;
    cache.cleanDisk([&] { cleaned = true; });
    ASSERT_TRUE(pumpUntilSet(cleaned));
    EXPECT_FALSE(cache.diskImageExists("old"));
    EXPECT_TRUE(cache.diskImageExists("new"));

    // Entering the background cleans too.
    cache.setMaxCacheAge(24 * 3600);
    NotificationCenter::defaultCenter().post(kApplicationDidEnterBackgroundNotification);
    cache.waitForDiskWork();
    EXPECT_FALSE(cache.diskImageExists("new"));
}

TEST(SharedImageCache, FollowsTheSandboxAndForgetsMemoryWhenItMoves) {
    ImageCache& shared = ImageCache::shared();
    {
        TempSandbox first;
        EXPECT_EQ(shared.diskFolder(), first.root() / "Library" / "Caches" / "ImageCache");
        shared.storeImage(square(8), "http://h/shared.jpg");
        EXPECT_EQ(shared.memoryCount(), 1u);
        TempSandbox second;
        EXPECT_EQ(shared.memoryCount(), 0u);
        EXPECT_FALSE(shared.diskImageExists("http://h/shared.jpg"));
    }
    EXPECT_EQ(shared.memoryCount(), 0u);
}

}  // namespace
}  // namespace qvs::test
