// Pictures loaded by address: downloaded from the fixture server, kept in memory and on disk,
// found again in each, shared and cancelled downloads, priorities, and failures.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/InputLimits.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ImageBox.h"
#include "platform/net/ImageCache.h"
#include "platform/net/ImageDownloader.h"
#include "platform/net/ImageManager.h"
#include "tests/support/BusyWorkers.h"
#include "tests/support/CameraPicture.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/GreyRowsPng.h"
#include "tests/support/ReplyLatch.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TempSandbox.h"
#include "tests/support/TestData.h"

namespace qvs::test {
namespace {

struct Loaded {
    int calls = 0;
    ImagePtr image;
    std::optional<HttpError> error;
    ImageCacheType cacheType = ImageCacheType::None;
    std::string url;
    bool onMainThread = false;
};

std::string smallJpeg(int width = 24, int height = 16) {
    auto bitmap = Bitmap::create(width, height, PixelFormat::RGB);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap->setPixel(x, y, Rgba8{std::uint8_t(x * 10), std::uint8_t(y * 10), 90, 255});
    return *ImageCodec::encodeJPEG(*Image::make(std::move(bitmap)), 0.9);
}

FixtureReply picture(std::string bytes, std::string type = "image/jpeg") {
    FixtureReply reply;
    reply.body = std::move(bytes);
    reply.contentType = std::move(type);
    return reply;
}

class ImageLoadingTest : public ::testing::Test {
protected:
    std::shared_ptr<Loaded> start(const std::string& url, ImageOptions options = 0,
                                  std::shared_ptr<ImageLoad>* handle = nullptr, ImageBox box = {}) {
        auto loaded = std::make_shared<Loaded>();
        auto load = manager.loadImage(
            url, options,
            [loaded](ImagePtr image, const std::optional<HttpError>& error, ImageCacheType type,
                     const std::string& from) {
                ++loaded->calls;
                loaded->image = std::move(image);
                loaded->error = error;
                loaded->cacheType = type;
                loaded->url = from;
                loaded->onMainThread = RunLoop::main().isLoopThread();
            },
            {}, box);
        if (handle) *handle = load;
        return loaded;
    }

    std::shared_ptr<Loaded> load(const std::string& url, ImageOptions options = 0) {
        auto loaded = start(url, options);
        pumpUntil([&] { return loaded->calls > 0; });
        return loaded;
    }

    TempSandbox sandbox;
    FixtureServer server;
    ImageCache cache;  // in the sandbox's Library/Caches
    ImageDownloader downloader;
    ImageManager manager{cache, downloader};
};

TEST_F(ImageLoadingTest, PictureFromTheServerIsFoundOnDiskAfterTheMemoryCacheIsCleared) {
    // A picture stored sideways: its EXIF orientation must survive the trip through the disk.
    auto bytes = readWholeFile(testDataPath("exif-orientation/Landscape_6.jpg"));
    ASSERT_TRUE(bytes);
    server.on("GET", "/pics/a.jpg", picture(*bytes));
    const std::string url = server.url("/pics/a.jpg");

    auto first = load(url);
    ASSERT_EQ(first->calls, 1);
    ASSERT_TRUE(first->image);
    EXPECT_FALSE(first->error);
    EXPECT_EQ(first->cacheType, ImageCacheType::None);
    EXPECT_EQ(first->url, url);
    EXPECT_TRUE(first->onMainThread);
    EXPECT_EQ(first->image->orientation(), ImageOrientation::Right);
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.request(0).headers.value("Accept"), "image/*");

    // The bytes as downloaded are on disk, in the sandbox's caches folder.
    cache.waitForDiskWork();
    EXPECT_TRUE(cache.diskImageExists(url));
    EXPECT_EQ(cache.diskPathForKey(url).parent_path(), sandbox.root() / "Library" / "Caches" / "ImageCache");
    EXPECT_EQ(readWholeFile(cache.diskPathForKey(url)), bytes);
    EXPECT_EQ(cache.diskSize(), bytes->size());

    // Memory answers before loadImage returns.
    auto second = start(url);
    EXPECT_EQ(second->calls, 1);
    EXPECT_EQ(second->cacheType, ImageCacheType::Memory);
    EXPECT_EQ(second->image, first->image);

    cache.clearMemory();
    EXPECT_EQ(cache.memoryCount(), 0u);
    EXPECT_FALSE(cache.imageFromMemoryCache(url));
    ImagePtr fromDisk = cache.imageFromDiskCache(url);
    ASSERT_TRUE(fromDisk);
    EXPECT_EQ(fromDisk->orientation(), ImageOrientation::Right);
    EXPECT_EQ(fromDisk->size(), first->image->size());
    EXPECT_EQ(cache.imageFromMemoryCache(url), fromDisk) << "a disk hit is kept in memory";

    cache.clearMemory();
    auto third = start(url);
    EXPECT_EQ(third->calls, 0) << "the disk is read off the main thread";
    pumpUntil([&] { return third->calls > 0; });
    EXPECT_EQ(third->cacheType, ImageCacheType::Disk);
    ASSERT_TRUE(third->image);
    EXPECT_EQ(server.requestCount(), 1u);

    bool cleared = false;
    cache.clearMemory();
    cache.clearDisk([&] { cleared = RunLoop::main().isLoopThread(); });
    ASSERT_TRUE(pumpUntilSet(cleared));
    EXPECT_EQ(cache.diskSize(), 0u);
    EXPECT_FALSE(cache.diskImageExists(url));
    auto fourth = load(url);
    EXPECT_EQ(fourth->cacheType, ImageCacheType::None);
    EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(ImageLoadingTest, FailedDownloadsReportWhyAndCacheNothing) {
    struct Case {
        const char* path;
        FixtureReply reply;
        const char* domain;
        long code;
    };
    const Case cases[] = {
        {"/missing.jpg", FixtureReply::withStatus(404), kHttpStatusErrorDomain, 404},
        {"/page.jpg", FixtureReply::text("<html>not a picture</html>"), kImageErrorDomain, kImageErrorUndecodable},
        {"/empty.jpg", picture(""), kImageErrorDomain, kImageErrorUndecodable},
        {"/half.jpg", picture(smallJpeg().substr(0, 200)), kImageErrorDomain, kImageErrorUndecodable},
        {"/moved.jpg", FixtureReply::withStatus(304), kHttpStatusErrorDomain, 304},
        // Hostile pictures stop at the download bound.
        {"/endless.jpg", picture(smallJpeg()).repeatedForever(), kImageErrorDomain, kImageErrorUndecodable},
        {"/declares-1-gb.jpg", picture(smallJpeg()).declaringLength(std::size_t(1) << 30), kImageErrorDomain,
         kImageErrorUndecodable},
        {"/over-the-bound.jpg", picture(smallJpeg() + std::string(limits::kMaxPictureBytes, '\0')), kImageErrorDomain,
         kImageErrorUndecodable},
    };
    for (const auto& c : cases) {
        server.on("GET", c.path, c.reply);
        const std::string url = server.url(c.path);
        auto loaded = load(url);
        ASSERT_EQ(loaded->calls, 1) << c.path;
        EXPECT_FALSE(loaded->image) << c.path;
        ASSERT_TRUE(loaded->error) << c.path;
        EXPECT_EQ(loaded->error->domain, c.domain) << c.path;
        EXPECT_EQ(loaded->error->code, c.code) << c.path;
        EXPECT_EQ(loaded->cacheType, ImageCacheType::None);
        EXPECT_FALSE(manager.cachedImageExists(url)) << c.path;
    }
    cache.waitForDiskWork();
    EXPECT_EQ(cache.diskCount(), 0u);
}

// An interlaced PNG decodes for a thumbnail, but the decode for the whole box refuses it: its
// blocks there would take more sums than a decode may hold. It is shown from memory and never
// written to disk, where no look-up for the photo viewer could decode it; the same picture not
// interlaced is kept.
TEST_F(ImageLoadingTest, APictureTheWholeBoxRefusesIsShownButNotKeptOnDisk) {
    const ImageBox thumbnail{150, 150};
    server.on("GET", "/interlaced.png", picture(halvesPng(2600, true), "image/png"));
    server.on("GET", "/plain.png", picture(halvesPng(2600, false), "image/png"));
    const std::string interlaced = server.url("/interlaced.png"), plain = server.url("/plain.png");
    ASSERT_FALSE(ImageCodec::decodeWithin(halvesPng(2600, true), ImageBox{}.bounds())) << "the whole box refuses it";

    auto small = start(interlaced, 0, nullptr, thumbnail);
    auto other = start(plain, 0, nullptr, thumbnail);
    ASSERT_TRUE(pumpUntil([&] { return small->calls > 0 && other->calls > 0; }));
    ASSERT_TRUE(small->image) << (small->error ? small->error->description : "");
    ASSERT_TRUE(other->image);
    cache.waitForDiskWork();
    EXPECT_FALSE(cache.diskImageExists(interlaced));
    EXPECT_TRUE(cache.diskImageExists(plain));
    EXPECT_EQ(start(interlaced, 0, nullptr, thumbnail)->cacheType, ImageCacheType::Memory);

    // The photo viewer asks for the whole box: downloaded again and refused, kept nowhere.
    auto whole = load(interlaced);
    EXPECT_FALSE(whole->image);
    ASSERT_TRUE(whole->error);
    EXPECT_EQ(whole->error->code, kImageErrorUndecodable);
    EXPECT_EQ(server.requestCount(), 3u);
    cache.waitForDiskWork();
    EXPECT_FALSE(cache.diskImageExists(interlaced));
}

// A kept file that does not decode (cut short, overwritten, written by an older build) is
// removed as soon as a look-up fails to read it, before the download that follows is answered,
// and the address is fetched anew: it is not refused from the disk on every look-up.
TEST_F(ImageLoadingTest, AKeptFileThatDoesNotDecodeIsRemovedAndFetchedAgain) {
    const std::string bytes = smallJpeg();
    ReplyLatch looked;
    server.on("GET", "/kept.jpg", picture(bytes).heldBy(looked));
    const std::string url = server.url("/kept.jpg");
    std::filesystem::create_directories(cache.diskFolder());
    ASSERT_TRUE(writeFileAtomically(cache.diskPathForKey(url), bytes.substr(0, bytes.size() / 2)));

    auto loaded = start(url);
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount() == 1; }));
    cache.waitForDiskWork();
    EXPECT_FALSE(cache.diskImageExists(url)) << "removed while the download is under way";
    looked.release();
    ASSERT_TRUE(pumpUntil([&] { return loaded->calls > 0; }));
    ASSERT_TRUE(loaded->image);
    EXPECT_EQ(loaded->cacheType, ImageCacheType::None);
    cache.waitForDiskWork();
    EXPECT_EQ(readWholeFile(cache.diskPathForKey(url)), bytes);

    // Read back from the disk again, it decodes and stays.
    cache.clearMemory();
    auto again = load(url);
    EXPECT_EQ(again->cacheType, ImageCacheType::Disk);
    EXPECT_EQ(server.requestCount(), 1u);
}

// A picture larger than the screen can show, zoomed in twofold, is decoded no larger than that
// (as displayed, within the portrait screen's box and the longer side's bound), downloaded and
// read back from the disk alike, and keeps its size in points: its scale is lowered instead.
TEST_F(ImageLoadingTest, LargePicturesAreDecodedWithinTheShownBox) {
    auto png = [](int width, int height) {
        return *ImageCodec::encodePNG(*Image::make(Bitmap::create(width, height, PixelFormat::RGB)));
    };
    struct Case {
        const char* name;
        std::string bytes;
        double pointsWidth, pointsHeight;  // as displayed
        int pixelWidth, pixelHeight;       // as stored
    };
    const Case cases[] = {
        // Blocks of 5 x 5 bring it to the box's width.
        {"panorama.png", png(6400, 800), 6400, 800, limits::kMaxPictureBoxWidth, 160},
        // Blocks of 2 x 2, then resampled to the box's width.
        {"landscape.png", png(3000, 1000), 3000, 1000, limits::kMaxPictureBoxWidth, 427},
        // The box is taller than the longer side's bound, which holds.
        {"strip.png", png(400, 4096), 400, 4096, 200, limits::kMaxPictureSide},
        // Halved as it is decoded: exactly the box's width.
        {"photo.jpg", smallJpeg(2560, 1920), 2560, 1920, limits::kMaxPictureBoxWidth, 960},
        // Stored wide, shown tall (turned a quarter): the box's height applies to its stored width.
        {"sideways.jpg", withExifOrientation(smallJpeg(3600, 600), 6), 600, 3600, 1800, 300},
        // An upload, 800 wide, fits as it is.
        {"upload.jpg", smallJpeg(800, 1067), 800, 1067, 800, 1067},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string url = server.url(std::string("/") + c.name);
        server.on("GET", std::string("/") + c.name, picture(c.bytes));
        auto loaded = load(url);
        ASSERT_TRUE(loaded->image) << (loaded->error ? loaded->error->description : "");
        cache.waitForDiskWork();
        cache.clearMemory();
        ImagePtr fromDisk = cache.imageFromDiskCache(url);
        ASSERT_TRUE(fromDisk);
        for (const ImagePtr& image : {loaded->image, fromDisk}) {
            EXPECT_EQ(image->pixelWidth(), c.pixelWidth);
            EXPECT_EQ(image->pixelHeight(), c.pixelHeight);
            // Within one of its pixels: a resampled side is rounded up to whole pixels.
            EXPECT_NEAR(image->size().width, c.pointsWidth, 1 / image->scale());
            EXPECT_NEAR(image->size().height, c.pointsHeight, 1 / image->scale());
            EXPECT_LT(image->scale(), c.pixelWidth == int(c.pointsWidth) ? 1.01 : 0.99);
        }
    }
}

TEST_F(ImageLoadingTest, AddressesOtherThanHttpFailAtOnceWithoutARequest) {
    const char* addresses[] = {"", "ftp://example.com/a.jpg", "file:///etc/passwd", "http://", "https:///a.jpg",
                               "http://host/a b.jpg", "javascript:alert(1)", "/relative/a.jpg"};
    for (const char* address : addresses) {
        auto loaded = start(address);
        ASSERT_EQ(loaded->calls, 1) << address;
        ASSERT_TRUE(loaded->error) << address;
        EXPECT_EQ(loaded->error->domain, kImageErrorDomain);
        EXPECT_EQ(loaded->error->code, kImageErrorBadURL);
        EXPECT_FALSE(loaded->image);
    }
    EXPECT_FALSE(manager.isRunning());
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(ImageLoadingTest, LoadsOfOneAddressShareADownloadAndCancellingOneKeepsTheOther) {
    ReplyLatch cancelDone;
    server.on("GET", "/slow.jpg", picture(smallJpeg()).heldBy(cancelDone));
    const std::string url = server.url("/slow.jpg");
    std::shared_ptr<ImageLoad> first;
    auto a = start(url, 0, &first);
    auto b = start(url);
    ASSERT_TRUE(pumpUntil([&] { return downloader.runningDownloadCount() == 1; }));
    EXPECT_EQ(downloader.currentDownloadCount(), 1u);
    first->cancel();
    EXPECT_TRUE(first->isCancelled());
    cancelDone.release();
    ASSERT_TRUE(pumpUntil([&] { return b->calls > 0; }));
    EXPECT_TRUE(b->image);
    EXPECT_EQ(a->calls, 0);
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_FALSE(manager.isRunning());
}

// Loads of one address for a thumbnail and for the whole screen share one download, decoded for
// the larger; once kept, the thumbnail's box is served from memory, the whole one too.
TEST_F(ImageLoadingTest, LoadsForDifferentBoxesShareADownloadDecodedForTheLarger) {
    ReplyLatch bothAsked;
    server.on("GET", "/photo.jpg", picture(smallJpeg(1600, 1200)).heldBy(bothAsked));
    const std::string url = server.url("/photo.jpg");
    auto thumbnail = start(url, 0, nullptr, ImageBox{150, 150});
    auto viewer = start(url);
    ASSERT_TRUE(pumpUntil([&] { return downloader.runningDownloadCount() == 1; }));
    bothAsked.release();
    ASSERT_TRUE(pumpUntil([&] { return thumbnail->calls > 0 && viewer->calls > 0; }));
    ASSERT_TRUE(thumbnail->image && viewer->image);
    EXPECT_EQ(viewer->image->pixelWidth(), 800);
    EXPECT_EQ(thumbnail->image, viewer->image);
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(start(url, 0, nullptr, ImageBox{150, 150})->cacheType, ImageCacheType::Memory);
    EXPECT_EQ(start(url)->cacheType, ImageCacheType::Memory);
}

TEST_F(ImageLoadingTest, CancelledLoadsCompleteNeverAndStoreNothing) {
    ReplyLatch cancelDone;
    server.on("GET", "/a.jpg", picture(smallJpeg()).heldBy(cancelDone));
    server.on("GET", "/b.jpg", picture(smallJpeg()).heldBy(cancelDone));
    std::shared_ptr<ImageLoad> handle;
    const std::size_t othersInFlight = HttpClient::operationsInFlight();
    auto a = start(server.url("/a.jpg"), 0, &handle);
    auto b = start(server.url("/b.jpg"));
    ASSERT_TRUE(pumpUntil([&] { return downloader.runningDownloadCount() == 2; }));
    handle->cancel();
    manager.cancelAll();
    EXPECT_FALSE(manager.isRunning());
    EXPECT_EQ(downloader.currentDownloadCount(), 0u);
    cancelDone.release();
    // The replies go out now. A transfer still running would be let go only as its reply is
    // handed on, and its body counts until the decoded picture reaches the caches: once both are
    // done, whatever the replies could bring has come.
    ASSERT_TRUE(pumpUntil([&] {
        return HttpClient::operationsInFlight() <= othersInFlight && downloader.stageFigures().bodyBytes == 0;
    }));
    cache.waitForDiskWork();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(a->calls, 0);
    EXPECT_EQ(b->calls, 0);
    EXPECT_FALSE(manager.cachedImageExists(server.url("/a.jpg")));
    EXPECT_FALSE(manager.cachedImageExists(server.url("/b.jpg")));
}

// A body waiting for a worker to decode it still counts against what the pictures under way may
// hold together; when no one shows the picture any more, its decode is dropped and the body let
// go at once, before any worker is free.
TEST_F(ImageLoadingTest, AQueuedDecodeHoldsItsBodyUntilNoOneWantsThePicture) {
    const std::size_t tenMb = std::size_t(10) << 20, fifteenMb = std::size_t(15) << 20;
    ASSERT_GT(tenMb + fifteenMb, limits::kMaxPictureBytesInFlight);
    // Decoders stop at the picture's end marker: the rest is ballast.
    server.on("GET", "/a.jpg", picture(smallJpeg() + std::string(tenMb, '\0')));
    server.on("GET", "/b.jpg", picture(smallJpeg() + std::string(fifteenMb, '\0')));
    BusyWorkers busy;
    std::shared_ptr<ImageLoad> shownA;
    auto a = start(server.url("/a.jpg"), 0, &shownA);
    auto downloadedAwaitingDecode = [&] {
        return downloader.runningDownloadCount() == 0 && downloader.currentDownloadCount() == 1;
    };
    ASSERT_TRUE(pumpUntil(downloadedAwaitingDecode, kHangGuardSeconds));

    auto refused = start(server.url("/b.jpg"));
    ASSERT_TRUE(pumpUntil([&] { return refused->calls > 0; }, kHangGuardSeconds));
    EXPECT_FALSE(refused->image);
    EXPECT_TRUE(refused->error);

    shownA->cancel();
    auto b = start(server.url("/b.jpg"));
    ASSERT_TRUE(pumpUntil(downloadedAwaitingDecode, kHangGuardSeconds)) << "the cancelled picture's body is let go";
    busy.release();
    ASSERT_TRUE(pumpUntil([&] { return b->calls > 0; }, kHangGuardSeconds));
    EXPECT_TRUE(b->image);
    EXPECT_EQ(a->calls, 0);
}

// A picture decoded while the main thread is busy keeps its body's part of the pictures under
// way until the main thread has handed the body on to the caches: a busy main thread holds up the
// next downloads rather than gather decoded bodies (8 MB each) waiting for it.
TEST_F(ImageLoadingTest, ADecodedPictureHoldsItsBodyUntilTheMainThreadTakesIt) {
    const std::string bytes = smallJpeg() + std::string(std::size_t(10) << 20, '\0');
    server.on("GET", "/a.jpg", picture(bytes));
    BusyWorkers busy;
    auto a = start(server.url("/a.jpg"));
    ASSERT_TRUE(pumpUntil([&] { return downloader.stageFigures().waitingForDecode.count == 1; }, kHangGuardSeconds));
    EXPECT_EQ(downloader.stageFigures().bodyBytes, bytes.size());
    // The decode ends on a worker while the main thread runs nothing.
    busy.release();
    ASSERT_TRUE(waitWithoutPumping([&] { return downloader.stageFigures().decodedWaiting.count == 1; }));
    EXPECT_EQ(downloader.stageFigures().bodyBytes, bytes.size());
    ASSERT_TRUE(pumpUntil([&] { return a->calls > 0; }, kHangGuardSeconds));
    EXPECT_TRUE(a->image);
    EXPECT_EQ(downloader.stageFigures().bodyBytes, 0u);
    EXPECT_EQ(downloader.stageFigures().decodedWaiting.count, 0u);
}

TEST_F(ImageLoadingTest, WaitingDownloadsGoByPriorityThenInOrder) {
    downloader.setMaxConcurrentDownloads(1);
    // The first holds the one place until every other download waits for it.
    ReplyLatch othersWaiting;
    server.on("GET", "/first.jpg", picture(smallJpeg()).heldBy(othersWaiting));
    for (const char* path : {"/low.jpg", "/normal1.jpg", "/high.jpg", "/normal2.jpg"}) server.on("GET", path, picture(smallJpeg()));
    std::vector<std::shared_ptr<Loaded>> loads = {
        start(server.url("/first.jpg")),
        start(server.url("/low.jpg"), kImageLowPriority),
        start(server.url("/normal1.jpg")),
        start(server.url("/high.jpg"), kImageHighPriority),
        start(server.url("/normal2.jpg")),
    };
    EXPECT_EQ(downloader.runningDownloadCount(), 0u) << "waits for the disk look-ups first";
    ASSERT_TRUE(pumpUntil([&] { return downloader.currentDownloadCount() == loads.size(); }));
    othersWaiting.release();
    ASSERT_TRUE(pumpUntil([&] {
        for (auto& l : loads)
            if (l->calls == 0) return false;
        return true;
    }));
    std::vector<std::string> order;
    for (auto& request : server.requests()) order.push_back(request.path);
    EXPECT_EQ(order, (std::vector<std::string>{"/first.jpg", "/high.jpg", "/normal1.jpg", "/normal2.jpg", "/low.jpg"}));
}

TEST_F(ImageLoadingTest, MemoryOnlyAndRefreshOptions) {
    server.on("GET", "/p.jpg", picture(smallJpeg()));
    const std::string url = server.url("/p.jpg");
    auto memoryOnly = load(url, kImageCacheMemoryOnly);
    ASSERT_TRUE(memoryOnly->image);
    cache.waitForDiskWork();
    EXPECT_FALSE(cache.diskImageExists(url));
    EXPECT_TRUE(cache.imageFromMemoryCache(url));

    auto refreshed = load(url, kImageRefreshCached);
    EXPECT_EQ(refreshed->cacheType, ImageCacheType::None);
    EXPECT_EQ(server.requestCount(), 2u);
    cache.waitForDiskWork();
    EXPECT_TRUE(cache.diskImageExists(url));
}

TEST_F(ImageLoadingTest, DownloaderAloneReportsBytesAndProgressOnTheMainThread) {
    std::string bytes = smallJpeg(64, 48);
    server.on("GET", "/@2x/p@2x.jpg", picture(bytes));
    bool done = false;
    double lastProgress = -1;
    ImagePtr image;
    std::string data;
    bool finished = false;
    auto token = downloader.downloadImage(
        server.url("/@2x/p@2x.jpg"), kImageContinueInBackground,
        [&](ImagePtr i, const std::shared_ptr<const std::string>& d, const std::optional<HttpError>& error, bool f) {
            EXPECT_TRUE(RunLoop::main().isLoopThread());
            EXPECT_FALSE(error);
            image = std::move(i);
            data = d ? *d : std::string();
            finished = f;
            done = true;
        },
        [&](double fraction) { lastProgress = fraction; });
    ASSERT_TRUE(pumpUntilSet(done));
    EXPECT_TRUE(finished);
    EXPECT_EQ(data, bytes);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(image->size(), (Size{32, 24}));
    EXPECT_DOUBLE_EQ(lastProgress, 1.0);
    token->cancel();  // after the end: nothing happens
    EXPECT_FALSE(token->isCancelled());
}

}  // namespace
}  // namespace qvs::test
