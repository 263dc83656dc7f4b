// Loading 50 cached thumbnails (150 x 150 JPEGs, as a grid of list pictures shows them): from
// the memory cache, from the disk cache through the asynchronous look-up (read and decoded on
// the cache's I/O thread, handed back to the main loop), and by the synchronous disk look-up.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/net/ImageCache.h"
#include "platform/net/ImageDownloader.h"
#include "platform/net/ImageManager.h"
#include "tests/support/TempSandbox.h"

namespace {

constexpr int kThumbnails = 50;
constexpr int kSide = 150;

std::string thumbnailBytes(int seed) {
    auto bitmap = qvs::Bitmap::create(kSide, kSide, qvs::PixelFormat::RGB);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            bitmap->setPixel(x, y, qvs::Rgba8{std::uint8_t(x + seed), std::uint8_t(y * 2), std::uint8_t(seed * 5), 255});
    return *qvs::ImageCodec::encodeJPEG(*qvs::Image::make(std::move(bitmap)), 0.8);
}

// 50 thumbnails stored on disk (and in memory) of a fresh sandbox.
struct CachedThumbnails {
    qvs::test::TempSandbox sandbox;
    qvs::ImageCache cache;
    qvs::ImageDownloader downloader;
    qvs::ImageManager manager{cache, downloader};
    std::vector<std::string> urls;

    CachedThumbnails() {
        for (int i = 0; i < kThumbnails; ++i) {
            std::string url = "http://pic.example.com/thumb/" + std::to_string(i) + ".jpg";
            std::string bytes = thumbnailBytes(i);
            cache.storeImage(qvs::ImageCodec::decode(bytes).image, bytes, url);
            urls.push_back(std::move(url));
        }
        cache.waitForDiskWork();
    }

    // Loads all 50 through the manager and runs the loop until every one has answered.
    int loadAll() {
        int answered = 0, images = 0;
        for (const auto& url : urls) {
            manager.loadImage(url, 0, [&](qvs::ImagePtr image, const auto&, qvs::ImageCacheType, const std::string&) {
                ++answered;
                if (image) ++images;
            });
        }
        qvs::RunLoop::main().runUntil([&] { return answered == kThumbnails; });
        return images;
    }
};

void BM_ThumbnailsFromMemory(benchmark::State& state) {
    CachedThumbnails fixture;
    for (auto _ : state) {
        if (fixture.loadAll() != kThumbnails) state.SkipWithError("a thumbnail is missing");
    }
    state.SetItemsProcessed(state.iterations() * kThumbnails);
}
BENCHMARK(BM_ThumbnailsFromMemory)->UseRealTime();

void BM_ThumbnailsFromDisk(benchmark::State& state) {
    CachedThumbnails fixture;
    for (auto _ : state) {
        fixture.cache.clearMemory();
        if (fixture.loadAll() != kThumbnails) state.SkipWithError("a thumbnail is missing");
    }
    state.SetItemsProcessed(state.iterations() * kThumbnails);
}
BENCHMARK(BM_ThumbnailsFromDisk)->UseRealTime();

void BM_ThumbnailsFromDiskSynchronously(benchmark::State& state) {
    CachedThumbnails fixture;
    for (auto _ : state) {
        fixture.cache.clearMemory();
        for (const auto& url : fixture.urls) benchmark::DoNotOptimize(fixture.cache.imageFromDiskCache(url));
    }
    state.SetItemsProcessed(state.iterations() * kThumbnails);
}
BENCHMARK(BM_ThumbnailsFromDiskSynchronously)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
