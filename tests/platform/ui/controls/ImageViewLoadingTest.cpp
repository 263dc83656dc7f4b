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
#include "platform/ui/view/ContentMode.h"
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

// A picture is decoded no larger than it takes to cover its view at the screen's scale (2): a
// thumbnail of 75 points gets 150 pixels of a 1600 x 1200 photo, not 1280; a view that shows the
// picture at its own size, or has none yet, gets it as large as the screen shows it zoomed in.
TEST_F(ImageViewLoadingTest, APictureIsDecodedForTheViewItIsShownIn) {
    auto png = [](int width, int height) {
        FixtureReply reply;
        reply.body = *ImageCodec::encodePNG(*Image::make(Bitmap::create(width, height, PixelFormat::RGB)));
        reply.contentType = "image/png";
        return reply;
    };
    struct Case {
        const char* name;
        FixtureReply reply;
        double pointsWidth;  // the picture's own
        Size viewSize;
        ContentMode mode;
        int pixelWidth, pixelHeight;
    };
    const Case cases[] = {
        // An eighth as the JPEG is decoded, blocks of 8 x 8 as the PNG's rows are read.
        {"thumb.jpg", jpeg(1600, 1200), 1600, {75, 75}, ContentMode::ScaleAspectFill, 200, 150},
        {"thumb.png", png(1600, 1200), 1600, {75, 75}, ContentMode::ScaleAspectFill, 200, 150},
        // Halved, then resampled to the view's 640 x 480 pixels.
        {"card.jpg", jpeg(1600, 1200), 1600, {320, 240}, ContentMode::ScaleToFill, 640, 480},
        {"card.png", png(1600, 1200), 1600, {320, 240}, ContentMode::ScaleAspectFit, 640, 480},
        // Covers a tall view by its height: cut at the sides by aspect fill.
        {"tall.png", png(1600, 1200), 1600, {50, 225}, ContentMode::ScaleAspectFill, 600, 450},
        // A panorama in a square thumbnail shows a sliver: twice the thumbnail's side, no more.
        {"panorama.png", png(6000, 800), 6000, {75, 75}, ContentMode::ScaleAspectFill, 300, 40},
        // Shown at its own size, or in a view not yet laid out: within the screen zoomed in (the
        // JPEG halved, the least reduction that brings it within).
        {"centred.jpg", jpeg(1600, 1200), 1600, {75, 75}, ContentMode::Center, 800, 600},
        {"unsized.png", png(1600, 1200), 1600, {0, 0}, ContentMode::ScaleAspectFill, 1280, 960},
        // A smaller picture than its view is left as it is.
        {"small.jpg", jpeg(120, 90), 120, {75, 75}, ContentMode::ScaleAspectFill, 120, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.on("GET", std::string("/") + c.name, c.reply);
        auto view = std::make_shared<ImageView>(Rect{Point{0, 0}, c.viewSize});
        view->setContentMode(c.mode);
        auto done = std::make_shared<Done>();
        setImageWithURL(*view, server.url(std::string("/") + c.name), placeholder, 0, record(done));
        ASSERT_TRUE(pumpUntil([&] { return done->calls > 0; }));
        ASSERT_TRUE(done->image) << (done->error ? done->error->description : "");
        EXPECT_EQ(done->image->pixelWidth(), c.pixelWidth);
        EXPECT_EQ(done->image->pixelHeight(), c.pixelHeight);
        // Its size in points is the picture's whole size still.
        EXPECT_NEAR(done->image->size().width, c.pointsWidth, 1 / done->image->scale());
    }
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
