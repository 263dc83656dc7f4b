// The photo strip and the picture block: slot geometry and placeholders, downloads that fade in
// while cached pictures do not, taps handing views and index to the delegate, the stacked
// block's layout with descriptions and links, and sizes from outside data that would break it.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "UI/basicUI/QVSPhotoView.h"
#include "UI/basicUI/VexRichLabel.h"
#include "business/community/QVSPicBean.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/net/ImageCache.h"
#include "platform/net/ImageManager.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/ImageViewLoading.h"
#include "tests/UI/ScreenTestFixture.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TempSandbox.h"

namespace qvs::test {
namespace {

// Exercises QVSPhotoView on two paths: strips of square slots filled through setUpImages, and
// stacked blocks filled from beans, in-memory pictures or JSON dictionaries. The helpers make
// pictures in which just the size matters, served as JPEG or passed directly, so results are
// judged by frames, image sizes and view identity. A local server answers the addresses, and a
// test must register a reply before handing its address to a view. TapRecord stands in as delegate
// and keeps what the views report, so later checks can compare it with the view's own lists.
FixtureReply photoJpeg(int width, int height) {
    FixtureReply reply;
    reply.body = *ImageCodec::encodeJPEG(*Image::make(Bitmap::create(width, height, PixelFormat::RGB)), 0.8);
    reply.contentType = "image/jpeg";
    return reply;
}

// Unlike photoJpeg, this skips encoding and the server, so the picture is there at once. A size of
// 0 by 0 is also passed, to test layout without a usable width.
ImagePtr photoPicture(int width, int height) { return Image::make(Bitmap::create(width, height, PixelFormat::RGB)); }

// An omitted desc stays empty, and the block then keeps that picture's label hidden. Width and
// height are the claimed size the layout uses; the served picture may differ from it.
std::shared_ptr<QVSPicBean> photoBean(float width, float height, std::string url, std::string desc = {}) {
    auto bean = std::make_shared<QVSPicBean>();
    bean->picurl = std::move(url);
    bean->width = width;
    bean->height = height;
    bean->desc = std::move(desc);
    return bean;
}

struct TapRecord : QVSPhotoViewDelegate {
    void QVSPhotoViewOnTapFromImgViews(QVSPhotoView&, const QVSImageViews& views, int index) override {
        ++taps;
        // Copied out of the const reference, so tests can still compare the list after the
        // callback has returned.
        lastViews = views;
        lastIndex = index;
    }
    void QVSPhotoViewRichTextClick(const std::string& link, int type) override {
        links.push_back(link);
        linkType = type;
    }
    int taps = 0;
    QVSImageViews lastViews;
    // Starts at -1, so a reported index of 0 proves that a tap arrived. linkType starts at -9 for
    // the same reason, as 0 is a type the tests expect.
    int lastIndex = -1;
    std::vector<std::string> links;
    int linkType = -9;
};

class QVSPhotoViewTest : public ScreenTest {
protected:
    // Sets the delegate before any tap can happen and puts the view in the window, where the
    // driver's touches land. Tests that check just geometry can skip it.
    std::shared_ptr<QVSPhotoView> inWindow(std::shared_ptr<QVSPhotoView> view) {
        view->delegate = &taps;
        host->window()->addSubview(view);
        return view;
    }
    // Waits for the end of loading, not for success: a 404 ends it too. Callers therefore check
    // afterwards which image the slot shows.
    bool loaded(const ImageView& slot) {
        return pumpUntil([&] { return !isLoadingImage(slot); });
    }
    // Looks for the fade by its key among the layer's running animations, so it turns false again
    // once the fade has ended. Call it before advancing time past kFadeDuration to catch a fade.
    static bool fades(const ImageView& view) {
        for (const auto& key : view.layer().animationKeys())
            if (key == QVSPhotoView::kFadeKey) return true;
        return false;
    }

    TempSandbox sandbox;
    FixtureServer server;
    TapRecord taps;
};

// Slots are squares as high as the strip, 3 points apart: at height 98 the second starts at 98 + 3
// = 101 and the third at 202. Type 0 gives three slots, type 1 four. The strip's width does not
// limit them: at 97.5 the fourth starts at 301.5 in a strip 300 wide.
TEST_F(QVSPhotoViewTest, StripSlotsFollowTheHeightAndTheType) {
    struct Case {
        int type;
        double height;
        std::vector<double> xs;
        const char* placeholder;
    };
    const Case cases[] = {
        {0, 98, {0, 101, 202}, "pic_m.png"},
        {1, 65, {0, 68, 136, 204}, "pic_s.png"},
        {1, 97.5, {0, 100.5, 201, 301.5}, "pic_s.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        // The origin of 10, 20 is deliberately not zero: slot frames must still start at 0, as
        // they are relative to the strip.
        auto strip = QVSPhotoView::initWithFrameWithType(Rect{10, 20, 300, c.height}, c.type);
        ASSERT_TRUE(strip);
        EXPECT_EQ(strip->viewType, c.type);
        EXPECT_EQ(strip->placeHolderURL(), c.placeholder);
        ASSERT_EQ(strip->imgViews().size(), c.xs.size());
        for (std::size_t i = 0; i < c.xs.size(); ++i) {
            EXPECT_EQ(strip->imgViews()[i]->frame(), (Rect{c.xs[i], 0, c.height, c.height}));
            EXPECT_EQ(strip->subviews()[i], strip->imgViews()[i]);
            EXPECT_EQ(strip->imgViews()[i]->layer().cornerRadius(), 4);
        }
    }
    // An unknown type or a height of zero yields a null pointer, so callers must test the result
    // before using it.
    EXPECT_FALSE(QVSPhotoView::initWithFrameWithType(Rect{0, 0, 300, 98}, 3));
    EXPECT_FALSE(QVSPhotoView::initWithFrameWithTypeNum(Rect{0, 0, 300, 0}, 0, 4));
    EXPECT_EQ(QVSPhotoView::initWithFrame(Rect{0, 0, 300, 98})->imgViews().size(), 3u);
    // This initializer stores the picture number but builds no views.
    auto empty = QVSPhotoView::initWithPostStyleFramePicNum(Rect{0, 0, 300, 98}, 5);
    EXPECT_EQ(empty->imageNum(), 5);
    EXPECT_TRUE(empty->subviews().empty());
}

TEST_F(QVSPhotoViewTest, DownloadsShowThePlaceholderThenFadeInWhileCachedPicturesShowAtOnce) {
    server.on("GET", "/a.jpg", photoJpeg(40, 30));
    server.on("GET", "/b.jpg", photoJpeg(30, 40));
    auto strip = inWindow(QVSPhotoView::initWithFrameWithType(Rect{0, 100, 300, 98}, 0));
    strip->setUpImages({server.url("/a.jpg"), server.url("/b.jpg")});
    const auto& slots = strip->imgViews();
    // Two addresses for three slots: the unused third is hidden, not left showing a placeholder.
    EXPECT_FALSE(slots[0]->isHidden());
    EXPECT_FALSE(slots[1]->isHidden());
    EXPECT_TRUE(slots[2]->isHidden());
    // Read before loaded() pumps the run loop, while the download is still pending.
    EXPECT_EQ(slots[0]->image(), Image::named("pic_m.png"));
    ASSERT_TRUE(loaded(*slots[0]) && loaded(*slots[1]));
    EXPECT_EQ(slots[0]->image()->size(), (Size{40, 30}));
    EXPECT_TRUE(fades(*slots[0]));
    EXPECT_TRUE(fades(*slots[1]));
    advance(QVSPhotoView::kFadeDuration + 0.1);
    EXPECT_FALSE(fades(*slots[0]));

    // The same addresses again come from memory: no fade.
    auto again = inWindow(QVSPhotoView::initWithFrameWithType(Rect{0, 300, 300, 98}, 0));
    again->setUpImages({server.url("/a.jpg")});
    EXPECT_EQ(again->imgViews()[0]->image()->size(), (Size{40, 30}));
    EXPECT_FALSE(fades(*again->imgViews()[0]));
    // The count covers the whole test so far: one request for each distinct address, and none for
    // the repeated one.
    EXPECT_EQ(server.requestCount(), 2u);

    // A failed download keeps the placeholder and does not fade.
    server.on("GET", "/gone.jpg", FixtureReply::withStatus(404));
    // The slot still shows the earlier picture here, so this also proves that a new address puts
    // the placeholder back.
    again->setUpImages({server.url("/gone.jpg")});
    ASSERT_TRUE(loaded(*again->imgViews()[0]));
    EXPECT_EQ(again->imgViews()[0]->image(), Image::named("pic_m.png"));
    EXPECT_FALSE(fades(*again->imgViews()[0]));
}

TEST_F(QVSPhotoViewTest, TapsHandTheDelegateTheViewsThatMatchWhatIsShown) {
    server.on("GET", "/a.jpg", photoJpeg(20, 20));
    auto strip = inWindow(QVSPhotoView::initWithFrameWithType(Rect{0, 100, 300, 98}, 0));
    // The same address twice fills two slots, so the reported index has to come from the slot
    // tapped and not from a search for its address.
    strip->setUpImages({server.url("/a.jpg"), server.url("/a.jpg")});
    ASSERT_TRUE(driver->tap(*strip->imgViews()[1]));
    EXPECT_EQ(taps.taps, 1);
    EXPECT_EQ(taps.lastIndex, 1);
    EXPECT_EQ(taps.lastViews, strip->imgViews());  // every slot, the hidden third too

    // In-memory pictures: only the views showing them.
    strip->setUpImages({photoPicture(10, 10), photoPicture(20, 10)});
    ASSERT_TRUE(driver->tap(*strip->imgViews()[0]));
    EXPECT_EQ(taps.taps, 2);
    EXPECT_EQ(taps.lastIndex, 0);
    // The list shrinks to the two filled slots here, yet the index must still point at the tapped
    // view within it.
    ASSERT_EQ(taps.lastViews.size(), 2u);
    EXPECT_EQ(taps.lastViews[1], strip->imgViews()[1]);

    // Addresses shorter than 3 characters are ignored; empty ones leave their slot hidden.
    strip->setUpImages({std::string("ab"), std::string(), photoPicture(5, 5)});
    EXPECT_FALSE(strip->imgViews()[0]->isHidden());
    EXPECT_TRUE(strip->imgViews()[1]->isHidden());
    // The slot is visible but its entry was ignored, so the tap count stays at 2.
    driver->tap(*strip->imgViews()[0]);
    EXPECT_EQ(taps.taps, 2);

    // More entries than slots: the slots show the first ones; an empty list changes nothing.
    std::vector<QVSPhotoEntry> five(5, QVSPhotoEntry{photoPicture(5, 5)});
    strip->setUpImages(five);
    // callBackImgs is cut to the three slots, while loadImages keeps all five entries, even after
    // the empty list.
    EXPECT_EQ(strip->callBackImgs().size(), 3u);
    strip->setUpImages({});
    EXPECT_EQ(strip->loadImages().size(), 5u);
}

TEST_F(QVSPhotoViewTest, BlockStacksPicturesWithDescriptionsAndTakesTheirHeight) {
    // The height of 10 is a mere starting value; the block replaces it once the pictures are laid
    // out.
    auto block = inWindow(QVSPhotoView::initWithFrameWithType(Rect{0, 0, 300, 10}, 2));
    ASSERT_EQ(block->picArray().size(), 9u);
    ASSERT_EQ(block->titleLabelArray().size(), 9u);
    block->setUpPostImageDics({photoBean(600, 400, server.url("/1.jpg"), "<b>术后第一天</b> 有点肿"),
                               photoBean(300, 600, server.url("/2.jpg"))});
    const auto& pics = block->picArray();
    const auto& desc = *block->titleLabelArray()[0];
    // Pictures are scaled to the block's width: 600 by 400 at width 300 gives a height of 400 *
    // 300 / 600 = 200. The description follows after a gap of 20, at 220.
    EXPECT_EQ(pics[0]->frame(), (Rect{0, 0, 300, 200}));
    EXPECT_FALSE(desc.isHidden());
    EXPECT_EQ(desc.frame().origin.y, 220);
    EXPECT_GT(desc.frame().size.height, 10);
    EXPECT_EQ(pics[1]->frame(), (Rect{0, desc.frame().maxY() + 20, 300, 600}));
    EXPECT_TRUE(block->titleLabelArray()[1]->isHidden());
    // The gap of 20 also follows the last item, so the block ends below its last picture.
    EXPECT_EQ(block->frame().size.height, pics[1]->frame().maxY() + 20);
    EXPECT_EQ(block->imgViews().size(), 2u);
    EXPECT_EQ(block->loadImages().size(), 2u);

    // A shorter list hides what the longer one showed; width 0 gives a square, not a crash.
    block->setUpPostImageDics({photoBean(0, 500, server.url("/3.jpg"))});
    EXPECT_EQ(pics[0]->frame(), (Rect{0, 0, 300, 300}));
    EXPECT_TRUE(pics[1]->isHidden());
    EXPECT_TRUE(desc.isHidden());
    // The square's 300 plus one gap of 20; the hidden picture and label take no room.
    EXPECT_EQ(block->frame().size.height, 320);

    // A block made for two shows the first two of three.
    auto two = inWindow(QVSPhotoView::initWithFrameWithTypeNum(Rect{0, 0, 300, 10}, 2, 2));
    two->setUpPostImageDics({photoBean(300, 100, "u1"), photoBean(300, 100, "u2"), photoBean(300, 100, "u3")});
    EXPECT_EQ(two->imgViews().size(), 2u);
    // Two pictures of 100 with a gap of 20 after each: 2 * 120 = 240.
    EXPECT_EQ(two->frame().size.height, 240);
}

TEST_F(QVSPhotoViewTest, LinksInDescriptionsAreTappableAndReportTheirAddress) {
    auto block = inWindow(QVSPhotoView::initWithFrameWithType(Rect{0, 0, 300, 10}, 2));
    block->setUpPostImageDics({photoBean(300, 100, "u1", "看 <a href=\"https://example.com/x\">这里</a> 吧")});
    // The link views are read after the screen has settled.
    host->settle();
    const auto& label = *block->titleLabelArray()[0];
    ASSERT_EQ(label.linkViews().size(), 1u);
    // The text draws the link in red; the view over it only takes the tap.
    const View& link = *label.linkViews()[0];
    EXPECT_EQ(link.visibleText(), "");
    ASSERT_EQ(label.links().size(), 1u);
    EXPECT_NE(label.attributedText().text(label.links()[0].range).find("这里"), std::string::npos);
    // The end of the range lies one past the link's last character, hence the minus one.
    EXPECT_EQ(label.attributedText().attributesAt(label.links()[0].range.end() - 1).foregroundColor, Color::redColor());
    ASSERT_TRUE(driver->tap(link));
    ASSERT_EQ(taps.links.size(), 1u);
    EXPECT_EQ(taps.links[0], "https://example.com/x");
    EXPECT_EQ(taps.linkType, 0);

    VexRichLabel richLabel;
    // Called directly with a label that is not in the block: link and type must reach the delegate
    // unchanged, whatever label sent them.
    block->vexEmojiLabelDidSelectLink(richLabel, "userid:7", 5);
    EXPECT_EQ(taps.links.back(), "userid:7");
    EXPECT_EQ(taps.linkType, 5);
}

TEST_F(QVSPhotoViewTest, InMemoryBlockReusesItsViewsAndHandsThemOnTap) {
    // A count of 0 does not stop the in-memory path, which makes its views when the pictures
    // arrive.
    auto block = inWindow(QVSPhotoView::initWithFrameWithTypeNum(Rect{0, 0, 300, 10}, 2, 0));
    block->setUpPostImageDicsJustNow({photoPicture(600, 300), photoPicture(100, 200), photoPicture(0, 0)});
    const std::size_t subviews = block->subviews().size();
    // This path puts its gap of 10.5 above each picture, not below. The first is 300 * 300 / 600 =
    // 150 high, so the second starts at 10.5 + 150 + 10.5 = 171.
    EXPECT_EQ(block->imgViews()[0]->frame(), (Rect{0, 10.5, 300, 150}));
    EXPECT_EQ(block->imgViews()[1]->frame(), (Rect{0, 171, 300, 600}));
    EXPECT_EQ(block->imgViews()[2]->frame().size.height, 300);  // no width: a square
    EXPECT_EQ(block->frame().size.height, 10.5 * 3 + 150 + 600 + 300);

    block->setUpPostImageDicsJustNow({photoPicture(300, 30)});
    // Surplus views are hidden and kept for reuse, so the number of subviews holds while imgViews
    // shrinks to those in use.
    EXPECT_EQ(block->subviews().size(), subviews);
    EXPECT_EQ(block->frame().size.height, 40.5);
    ASSERT_EQ(block->imgViews().size(), 1u);
    EXPECT_TRUE(block->subviews()[1]->isHidden());
    ASSERT_TRUE(driver->tap(*block->imgViews()[0]));
    EXPECT_EQ(taps.lastIndex, 0);
    EXPECT_EQ(taps.lastViews, block->callBackImgs());

    // URL dictionaries lay out the same way, loose values included.
    block->setUpPostImageDicsOld(nlohmann::json::parse(R"([
        {"_kQVSLiveDetailInfoPicDicURL_": "u1", "_kQVSLiveDetailInfoPicDicWidth_": 600,
         "_kQVSLiveDetailInfoPicDicHeight_": "200"},
        {"_kQVSLiveDetailInfoPicDicWidth_": "x"}, 7])"));
    ASSERT_EQ(block->imgViews().size(), 3u);
    EXPECT_EQ(block->imgViews()[0]->frame().size.height, 100);
    EXPECT_EQ(block->imgViews()[1]->frame().size.height, 300);
    // The views handed over for the earlier in-memory pictures must not linger once addresses are
    // shown.
    EXPECT_TRUE(block->callBackImgs().empty());
}

// A block handed thousands of pictures (a list that no record holds) makes the views of the nine
// it shows, and the pictures of one size share one placeholder: nothing is made per picture sent.
TEST_F(QVSPhotoViewTest, ThousandsOfPicturesMakeTheViewsOfNineAndShareOnePlaceholder) {
    constexpr int kSent = 5000;
    const std::size_t shown = QVSPhotoView::kBlockDefaultCount;
    std::vector<std::shared_ptr<QVSPicBean>> beans;
    std::vector<ImagePtr> pictures;
    nlohmann::json dics = nlohmann::json::array();
    for (int i = 0; i < kSent; ++i) {
        // Addresses the server does not answer: each keeps its placeholder.
        beans.push_back(photoBean(1000, 800, server.url("/none/" + std::to_string(i) + ".jpg")));
        if (i < 1000) pictures.push_back(photoPicture(100, 80));
        dics.push_back({{QVSPhotoView::kPicDicURL, server.url("/none/d" + std::to_string(i) + ".jpg")},
                        {QVSPhotoView::kPicDicWidth, 1000},
                        {QVSPhotoView::kPicDicHeight, 800}});
    }
    // Asks for 5000 views; the block caps the count at kBlockDefaultCount.
    auto block = inWindow(QVSPhotoView::initWithFrameWithTypeNum(Rect{0, 0, 300, 10}, QVSPhotoView::kBlockType, kSent));
    ASSERT_TRUE(block);
    EXPECT_EQ(block->picArray().size(), shown);
    EXPECT_EQ(block->titleLabelArray().size(), shown);
    block->setUpPostImageDics(beans);
    // One image view and one label for each picture shown.
    EXPECT_EQ(block->subviews().size(), 2 * shown);
    ASSERT_EQ(block->imgViews().size(), shown);
    // 1000 by 800 at width 300 is 240 high, plus the gap of 20.
    EXPECT_EQ(block->frame().size.height, shown * (240 + 20));
    // Collects pointers, not contents, so equal but separate placeholders would count as several.
    std::set<const Image*> placeholders;
    for (const auto& view : block->imgViews())
        if (view->image()) placeholders.insert(view->image().get());
    ASSERT_EQ(placeholders.size(), 1u) << "one picture for the nine views of one size";
    const Image& placeholder = **placeholders.begin();
    // Twice the view's 300 by 240 points.
    EXPECT_EQ(placeholder.pixelWidth(), 600);
    EXPECT_EQ(placeholder.pixelHeight(), 480);

    // The in-memory block and the one from address dictionaries likewise.
    block->setUpPostImageDicsJustNow(pictures);
    EXPECT_EQ(block->imgViews().size(), shown);
    EXPECT_EQ(block->loadImages().size(), shown);
    // Switching paths may add up to nine views to the eighteen, but never one per picture sent.
    EXPECT_LE(block->subviews().size(), 3 * shown);
    block->setUpPostImageDicsOld(dics);
    EXPECT_EQ(block->imgViews().size(), shown);
    EXPECT_LE(block->subviews().size(), 3 * shown);

    // A picture far taller than the screen gets a placeholder of no more pixels than the screen.
    block->setUpPostImageDics({photoBean(10, 100000, server.url("/none/tall.jpg"))});
    ASSERT_EQ(block->imgViews().size(), 1u);
    // The layout height is not capped: 100000 * 300 / 10 = 3,000,000. Just the placeholder's
    // pixels are limited, and having no placeholder at all is accepted too.
    EXPECT_EQ(block->imgViews()[0]->frame().size.height, 3'000'000);
    if (const auto& tall = block->imgViews()[0]->image())
        EXPECT_LE(static_cast<double>(tall->pixelWidth()) * tall->pixelHeight(), 640.0 * 1136.0);
}

}  // namespace
}  // namespace qvs::test
