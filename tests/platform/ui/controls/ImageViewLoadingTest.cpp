// Loading an address into an image view: placeholder first, then the picture; a reused view
// shows only its latest picture; failures keep the placeholder; a view gone meanwhile is left
// alone.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/net/ImageCache.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/ImageViewLoading.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TempSandbox.h"

namespace qvs::test {
namespace {

FixtureReply jpeg(int width, int height) {
    FixtureReply reply;
    reply.body = *ImageCodec::encodeJPEG(*Image::make(Bitmap::create(width, height, PixelFormat::RGB)), 0.8);
    reply.contentType = "image/jpeg";
    return reply;
}

struct Done {
    int calls = 0;
    ImagePtr image;
    std::optional<HttpError> error;
    ImageCacheType cacheType = ImageCacheType::None;
};

class ImageViewLoadingTest : public ::testing::Test {
protected:
    ImageManager::Completion record(const std::shared_ptr<Done>& done) {
        return [done](ImagePtr image, const std::optional<HttpError>& error, ImageCacheType type, const std::string&) {
            ++done->calls;
            done->image = std::move(image);
            done->error = error;
            done->cacheType = type;
        };
    }

    TempSandbox sandbox;  // the shared cache starts empty in it
    FixtureServer server;
    ImagePtr placeholder = Image::make(Bitmap::create(5, 5, PixelFormat::RGB));
};

TEST_F(ImageViewLoadingTest, PlaceholderShowsUntilThePictureArrivesThenMemoryAnswersAtOnce) {
    server.on("GET", "/a.jpg", jpeg(30, 20));
    auto view = std::make_shared<ImageView>(Rect{0, 0, 82, 82});
    auto done = std::make_shared<Done>();
    setImageWithURL(*view, server.url("/a.jpg"), placeholder, kImageHighPriority, record(done));
    EXPECT_EQ(view->image(), placeholder);
    EXPECT_TRUE(isLoadingImage(*view));
    ASSERT_TRUE(pumpUntil([&] { return done->calls > 0; }));
    ASSERT_TRUE(done->image);
    EXPECT_EQ(view->image(), done->image);
    EXPECT_EQ(view->image()->size(), (Size{30, 20}));
    EXPECT_EQ(done->cacheType, ImageCacheType::None);
    EXPECT_FALSE(isLoadingImage(*view));

    auto other = std::make_shared<ImageView>(Rect{0, 0, 82, 82});
    auto again = std::make_shared<Done>();
    setImageWithURL(*other, server.url("/a.jpg"), placeholder, 0, record(again));
    EXPECT_EQ(again->calls, 1);
    EXPECT_EQ(again->cacheType, ImageCacheType::Memory);
    EXPECT_EQ(other->image(), done->image);
    EXPECT_FALSE(isLoadingImage(*other));
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(ImageViewLoadingTest, AReusedViewShowsOnlyItsLatestPicture) {
    ReplyLatch latestShown;
    server.on("GET", "/slow.jpg", jpeg(40, 40).heldBy(latestShown));
    server.on("GET", "/fast.jpg", jpeg(10, 30));
    auto view = std::make_shared<ImageView>(Rect{0, 0, 50, 50});
    auto first = std::make_shared<Done>(), second = std::make_shared<Done>();
    setImageWithURL(*view, server.url("/slow.jpg"), placeholder, 0, record(first));
    setImageWithURL(*view, server.url("/fast.jpg"), nullptr, 0, record(second));
    EXPECT_FALSE(view->image());
    ASSERT_TRUE(pumpUntil([&] { return second->calls > 0; }));
    // The earlier picture comes after the latest one now.
    latestShown.release();
    ASSERT_TRUE(pumpUntil([] { return !ImageManager::shared().isRunning(); }));
    EXPECT_EQ(first->calls, 0);
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->size(), (Size{10, 30}));
}

TEST_F(ImageViewLoadingTest, FailuresKeepThePlaceholder) {
    server.on("GET", "/missing.jpg", FixtureReply::withStatus(404));
    for (std::string url : {server.url("/missing.jpg"), std::string(), std::string("not an address")}) {
        auto view = std::make_shared<ImageView>(Rect{0, 0, 50, 50});
        auto done = std::make_shared<Done>();
        setImageWithURL(*view, url, placeholder, 0, record(done));
        ASSERT_TRUE(pumpUntil([&] { return done->calls > 0; })) << url;
        EXPECT_TRUE(done->error) << url;
        EXPECT_FALSE(done->image);
        EXPECT_EQ(view->image(), placeholder) << url;
    }
}

TEST_F(ImageViewLoadingTest, AViewGoneBeforeThePictureArrivesIsLeftAlone) {
    server.on("GET", "/late.jpg", jpeg(12, 12).after(0.2));
    auto done = std::make_shared<Done>();
    {
        auto view = std::make_shared<ImageView>(Rect{0, 0, 50, 50});
        setImageWithURL(*view, server.url("/late.jpg"), placeholder, 0, record(done));
    }
    ASSERT_TRUE(pumpUntil([&] { return server.requestCount() == 1; }));
    ASSERT_TRUE(pumpUntil([] { return !ImageManager::shared().isRunning(); }));
    EXPECT_EQ(done->calls, 0);
    EXPECT_TRUE(ImageCache::shared().imageFromMemoryCache(server.url("/late.jpg"))) << "still cached for next time";
}

}  // namespace
}  // namespace qvs::test
