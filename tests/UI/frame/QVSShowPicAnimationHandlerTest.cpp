// The photo flights: from a thumbnail to the middle of the window and into the viewer, and back
// to the thumbnail of the page closed on, each 0.4 s with the window's touches off meanwhile;
// cached and uncached big pictures, pictures in memory, and pages beyond the thumbnails.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/frame/QVSShowPicAnimationHandler.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/net/ImageCache.h"
#include "platform/net/ImageManager.h"
#include "platform/ui/animation/AnimationGroup.h"
#include "platform/ui/animation/BasicAnimation.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/view/Window.h"
#include "tests/UI/ScreenTestFixture.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TempSandbox.h"

namespace qvs::test {
namespace {

// Follows a photo from its thumbnail into the viewer and back, with real JPEG replies from a local
// server and the shared image cache. The fixture lays three thumbnails into a scrolled list; a
// test opens the handler on one of them, reads the temporary layer's animation for its key paths
// and target, then advances the clock and looks at the viewer's page. What the handler already
// holds decides the flight: a big picture at hand animates bounds as well as position, otherwise
// the thumbnail moves unscaled and its page loads later.
ImagePtr flightPicture(int width, int height) { return Image::make(Bitmap::create(width, height, PixelFormat::RGB)); }

FixtureReply photoReply(int width, int height) {
    FixtureReply reply;
    // A real encoded JPEG, so the loading code decodes it as it would a downloaded photo.
    reply.body = *ImageCodec::encodeJPEG(*flightPicture(width, height), 0.8);
    reply.contentType = "image/jpeg";
    return reply;
}

class QVSShowPicAnimationHandlerTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The handler is handed no window, and the tests expect its layers and its viewer in this
        // one.
        host->window()->makeKeyWindow();
        // Three 98-point thumbnails in a card at (10, 200) inside a list scrolled by 50.
        list = std::make_shared<ScrollView>(Rect{0, 0, 320, 568});
        list->setContentSize(Size{320, 2000});
        host->window()->addSubview(list);
        auto card = std::make_shared<View>(Rect{10, 250, 300, 98});
        list->addSubview(card);
        for (int i = 0; i < 3; ++i) {
            // Steps of 101 leave 3 points between thumbnails. With the card at x 10 their centres
            // lie at 59, 160 and 261, and at y 250 + 49 - 50 = 249 once the list is scrolled. The
            // flight tests use these numbers.
            auto thumb = std::make_shared<ImageView>(Rect{i * 101.0, 0, 98, 98});
            thumb->setImage(flightPicture(98, 98));
            card->addSubview(thumb);
            thumbs.push_back(thumb);
        }
        list->setContentOffset(Point{0, 50});
    }
    // Addresses alone: a picture exists behind one only if the test has told the server to answer
    // for it.
    std::vector<std::string> bigUrls(int count) {
        std::vector<std::string> urls;
        for (int i = 0; i < count; ++i) urls.push_back(server.url("/big" + std::to_string(i) + ".jpg"));
        return urls;
    }
    Window& window() { return *host->window(); }
    // The key paths a flight animates.
    static std::vector<std::string> paths(const std::shared_ptr<Animation>& animation) {
        std::vector<std::string> out;
        if (auto group = std::dynamic_pointer_cast<AnimationGroup>(animation)) {
            for (const auto& child : group->animations) out.push_back(std::dynamic_pointer_cast<BasicAnimation>(child)->keyPath);
        } else if (auto basic = std::dynamic_pointer_cast<BasicAnimation>(animation)) {
            out.push_back(basic->keyPath);
        }
        return out;
    }
    static Point toPosition(const std::shared_ptr<Animation>& animation) {
        auto group = std::dynamic_pointer_cast<AnimationGroup>(animation);
        // In a group the move has to be the first animation, so the order "position", "bounds"
        // matters here.
        auto move = std::dynamic_pointer_cast<BasicAnimation>(group ? group->animations[0] : animation);
        return std::get<Point>(*move->toValue);
    }
    // Checks on both sides of the 0.4 s end: at 0.35 s the window still refuses touches, at 0.45 s
    // it takes them again and the viewer is up.
    void flyIn() {
        advance(QVSShowPicAnimationHandler::kFlightDuration - 0.05);
        EXPECT_FALSE(window().isUserInteractionEnabled());
        advance(0.1);
        EXPECT_TRUE(window().isUserInteractionEnabled());
    }

    TempSandbox sandbox;
    FixtureServer server;
    std::shared_ptr<ScrollView> list;
    QVSImageViews thumbs;
    QVSShowPicAnimationHandler handler;
};

TEST_F(QVSShowPicAnimationHandlerTest, UncachedPictureFliesUnscaledThenItsPageLoadsAndGrows) {
    server.on("GET", "/big1.jpg", photoReply(640, 480));
    handler.showPicWithAnimation(thumbs, 1, bigUrls(3), {});
    EXPECT_FALSE(window().isUserInteractionEnabled());
    ASSERT_TRUE(handler.temPic());
    // x walks the frames (10 + 101 + 49), y follows the scrolled list (250 + 49 - 50).
    EXPECT_EQ(handler.temPic()->position(), (Point{160, 249}));
    EXPECT_EQ(handler.temPic()->bounds().size, (Size{98, 98}));
    EXPECT_EQ(handler.temPic()->contents(), thumbs[1]->image());
    auto start = handler.temPic()->animationForKey("startAnimation");
    ASSERT_TRUE(start);
    EXPECT_EQ(paths(start), (std::vector<std::string>{"position"}));
    // The middle of the 320 x 568 window.
    EXPECT_EQ(toPosition(start), (Point{160, 284}));
    EXPECT_EQ(handler.backgroundView()->superlayer(), &window().layer());

    flyIn();
    EXPECT_FALSE(handler.temPic());
    EXPECT_FALSE(handler.backgroundView()->superlayer());
    auto viewer = handler.scrollView();
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->superview(), &window());
    // Page index 1 is shown counting from one.
    EXPECT_EQ(viewer->counterText(), "2/3");
    auto* page = dynamic_cast<ImageView*>(viewer->zoomViews()[1]->subviews()[0]->subviews()[0].get());
    ASSERT_TRUE(page);
    // (320 - 98) / 2 = 111 and (568 - 98) / 2 = 235: the page shows the thumbnail exactly where
    // the flight ended, so the change from layer to viewer cannot be seen.
    EXPECT_EQ(page->frame(), (Rect{111, 235, 98, 98}));
    EXPECT_EQ(page->image(), thumbs[1]->image());
    ASSERT_EQ(page->subviews().size(), 1u);
    EXPECT_TRUE(dynamic_cast<ActivityIndicatorView*>(page->subviews()[0].get()));

    // The spinner is the page's one subview and goes when the picture has arrived, so an empty
    // list means loaded.
    ASSERT_TRUE(pumpUntil([&] { return page->subviews().empty(); }));
    EXPECT_EQ(page->image()->size(), (Size{640, 480}));
    advance(QVSShowPicAnimationHandler::kFlightDuration);
    // 640 x 480 fitted to the width is 320 x 240, and (568 - 240) / 2 = 164 centres it.
    EXPECT_EQ(page->frame(), (Rect{0, 164, 320, 240}));
}

// A thumbnail's picture is decoded for the thumbnail (98 points, 196 pixels); the viewer opened on
// the same address does not take it, nor decode the kept bytes on the main thread: the flight
// takes the thumbnail, and the page, spinning meanwhile, gets the bytes decoded again for the
// screen zoomed in on the cache's decoding thread, with no second download.
TEST_F(QVSShowPicAnimationHandlerTest, TheViewerDecodesAThumbnailsPictureAgainLargerOffTheMainThread) {
    server.on("GET", "/big1.jpg", photoReply(1600, 1200));
    auto urls = bigUrls(3);
    bool thumbnailShown = false;
    // Loads through the thumbnail first, which leaves a small decoded picture in memory and the
    // full bytes on disk under the same address.
    setImageWithURL(*thumbs[1], urls[1], nullptr, 0,
                    [&](ImagePtr, const std::optional<HttpError>&, ImageCacheType, const std::string&) {
                        thumbnailShown = true;
                    });
    ASSERT_TRUE(pumpUntilSet(thumbnailShown));
    const ImagePtr small = thumbs[1]->image();
    ASSERT_TRUE(small);
    EXPECT_GE(small->pixelHeight(), 196) << "covers the thumbnail";
    // At 4 to 3 a height of 196 needs a width of about 261, so less than 300 shows that the 1600
    // pixels were not decoded in full.
    EXPECT_LT(small->pixelWidth(), 300);
    // The viewer is to find the bytes on disk; opened before they are written it might download
    // them again.
    ImageCache::shared().waitForDiskWork();

    handler.showPicWithAnimation(thumbs, 1, urls, {});
    EXPECT_EQ(handler.temPic()->contents(), small);
    EXPECT_EQ(paths(handler.temPic()->animationForKey("startAnimation")), (std::vector<std::string>{"position"}));
    flyIn();
    auto* page = dynamic_cast<ImageView*>(handler.scrollView()->zoomViews()[1]->subviews()[0]->subviews()[0].get());
    ASSERT_TRUE(page);
    ASSERT_TRUE(pumpUntil([&] { return page->subviews().empty(); }));
    // Half of 1600 x 1200 in pixels, while size still reports the full measure. Layout works from
    // size and so does not depend on how large the picture was decoded.
    EXPECT_EQ(page->image()->pixelWidth(), 800);
    EXPECT_EQ(page->image()->pixelHeight(), 600);
    EXPECT_EQ(page->image()->size(), (Size{1600, 1200}));
    EXPECT_EQ(server.requestsTo("/big1.jpg").size(), 1u);
    // Kept in memory now, the larger one serves the thumbnail too.
    EXPECT_EQ(ImageCache::shared().imageFromMemoryCache(urls[1], imageBoxForView(*thumbs[1])), page->image());
}

TEST_F(QVSShowPicAnimationHandlerTest, CachedPictureGrowsToTheWindowAndFliesBackToItsThumbnail) {
    auto urls = bigUrls(3);
    // Putting the big picture in the cache before opening is what adds "bounds" to the flight.
    ImageManager::shared().saveImageToCache(flightPicture(400, 1200), urls[2]);
    handler.showPicWithAnimation(thumbs, 2, urls, {});
    auto start = handler.temPic()->animationForKey("startAnimation");
    EXPECT_EQ(paths(start), (std::vector<std::string>{"position", "bounds"}));
    flyIn();

    // Taller than the window: W x H, cut by aspect fill.
    auto* page = dynamic_cast<ImageView*>(handler.scrollView()->zoomViews()[2]->subviews()[0]->subviews()[0].get());
    ASSERT_TRUE(page);
    // 400 x 1200 at a width of 320 would be 960 high, more than the window's 568, so the page
    // takes the whole window instead of a fitted frame.
    EXPECT_EQ(page->frame(), (Rect{0, 0, 320, 568}));

    driver->tap(Point{160, 284});
    advance(0.5);  // the double tap has failed: the single tap closes
    ASSERT_TRUE(handler.temPic());
    EXPECT_FALSE(window().isUserInteractionEnabled());
    // The viewer is gone as soon as the flight back starts; from here the temporary layer alone
    // shows the picture.
    EXPECT_FALSE(handler.scrollView());
    auto end = handler.temPic()->animationForKey("endAnimation");
    EXPECT_EQ(paths(end), (std::vector<std::string>{"position", "bounds"}));
    // Thumbnail 2 is centred at 10 + 202 + 49 = 261.
    EXPECT_EQ(toPosition(end), (Point{261, 249}));
    // The flight began somewhere within the 0.5 s above, so one whole duration more is sure to end
    // it.
    advance(QVSShowPicAnimationHandler::kFlightDuration);
    EXPECT_FALSE(handler.temPic());
    EXPECT_TRUE(window().isUserInteractionEnabled());
}

TEST_F(QVSShowPicAnimationHandlerTest, PagesBeyondTheThumbnailsFlyBackToTheSecondOrTheOnlyOne) {
    struct Case {
        std::size_t thumbnails;
        int closedOn;
        Point to;
    };
    // The offset (30, 0) of a sideways pager shifts x only.
    const Case cases[] = {{3, 5, Point{130, 249}}, {1, 2, Point{29, 249}}, {3, 0, Point{29, 249}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.closedOn);
        QVSShowPicAnimationHandler own;
        own.showPicWithAnimation(QVSImageViews(thumbs.begin(), thumbs.begin() + static_cast<long>(c.thumbnails)), 0,
                                 bigUrls(9), {}, Point{30, 0});
        flyIn();
        // Reports the click for the wanted page directly, so the viewer need not be scrolled there
        // first.
        own.scrollViewClick(*own.scrollView()->scroller(), c.closedOn);
        auto end = own.temPic()->animationForKey("endAnimation");
        ASSERT_TRUE(end);
        EXPECT_EQ(paths(end), (std::vector<std::string>{"position"}));
        EXPECT_EQ(toPosition(end), c.to);
        advance(QVSShowPicAnimationHandler::kFlightDuration + 0.01);
        EXPECT_TRUE(window().isUserInteractionEnabled());
        // Lets work still waiting on the loop run while this case's handler exists.
        runUntilIdle();
    }
}

TEST_F(QVSShowPicAnimationHandlerTest, PicturesInMemoryGrowInPlaceAndCloseWithoutAFlight) {
    handler.showBigPicWithAnimation({flightPicture(100, 50), flightPicture(50, 100)}, 0);
    ASSERT_TRUE(handler.temPic());
    // 160 is half the window's width, and the height keeps the picture's proportion: 160 x 50 /
    // 100 = 80.
    EXPECT_EQ(handler.temPic()->bounds().size, (Size{160, 80}));
    EXPECT_EQ(handler.temPic()->position(), (Point{160, 284}));
    EXPECT_EQ(paths(handler.temPic()->animationForKey("startAnimation")), (std::vector<std::string>{"bounds"}));
    flyIn();
    auto* page = handler.scrollView()->zoomViews()[1]->subviews()[0]->subviews()[0].get();
    // 50 x 100 at a width of 320 would be 640 high, taller than the window, so this page fills it.
    EXPECT_EQ(page->frame(), (Rect{0, 0, 320, 568}));

    handler.scrollViewClick(*handler.scrollView()->scroller(), 1);
    // Checked without advancing the clock: there is no thumbnail to return to, so closing is
    // finished when the call returns.
    EXPECT_FALSE(handler.scrollView());
    EXPECT_FALSE(handler.temPic());
    EXPECT_TRUE(window().isUserInteractionEnabled());
}

TEST_F(QVSShowPicAnimationHandlerTest, PostPicturesWithoutAPictureGiveAnEmptyPageAndStillFlyBack) {
    thumbs[2]->setImage(nullptr);
    handler.showPostPicWithAnimation(thumbs, 0, Point{0, 0});
    // The post's pictures are in memory already, so the flight grows as it moves even though no
    // address was given.
    EXPECT_EQ(paths(handler.temPic()->animationForKey("startAnimation")),
              (std::vector<std::string>{"position", "bounds"}));
    flyIn();
    // The page itself stays, so the page numbers still match the thumbnails, but it holds no image
    // view.
    EXPECT_TRUE(handler.scrollView()->zoomViews()[2]->subviews()[0]->subviews().empty());
    // The square thumbnail becomes 320 x 320, and (568 - 320) / 2 = 124 centres it.
    EXPECT_EQ(handler.scrollView()->zoomViews()[0]->subviews()[0]->subviews()[0]->frame(), (Rect{0, 124, 320, 320}));

    // A second opening while one runs is ignored; touches stay off until the flight back ends.
    handler.scrollViewClick(*handler.scrollView()->scroller(), 2);
    // Without a picture on the page there is no size to shrink from, so the flight back only
    // moves.
    EXPECT_EQ(paths(handler.temPic()->animationForKey("endAnimation")), (std::vector<std::string>{"position"}));
    handler.showPostPicWithAnimation(thumbs, 1, Point{0, 0});
    // The layer is still the one flying back. A second opening that got through would have given
    // it, or a replacement, a start animation.
    EXPECT_FALSE(handler.temPic()->animationForKey("startAnimation"));
    advance(QVSShowPicAnimationHandler::kFlightDuration + 0.01);
    EXPECT_TRUE(window().isUserInteractionEnabled());
    EXPECT_FALSE(handler.isFlying());
}

}  // namespace
}  // namespace qvs::test
