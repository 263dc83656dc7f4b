// The post row: the marks and the title's room, the five-line summary, one large picture or the
// strip (and neither), the author and age line, the counters, the like toggle during the heart
// beat, the section header of personal pages and the taps passed on.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "UI/basicUI/QVSTableViewCellHeader.h"
#include "UI/basicUI/VexRichLabel.h"
#include "UI/community/QVSDiscussCell.h"
#include "business/community/QVSDiscussBean.h"
#include "platform/foundation/Date.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/ui/animation/Animation.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Layer.h"
#include "tests/UI/diary/DiaryWidgetsTestSupport.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TempSandbox.h"

namespace qvs::test {
namespace {

using json = nlohmann::json;

// The present for these tests. postObject dates its post 7200 seconds earlier, which the row shows
// as 2小时前.
constexpr double kPostRowNow = 1700000000;

// Writes the delegate calls as strings into one list, so a test can check their order across
// different callbacks as well as their arguments.
class PostRowCalls : public QVSDiscussCellDelegate {
public:
    void QVSDiscussCellPicClick(const QVSUrlList& bigurls, const QVSUrlList& smallurls, const QVSImageViews& views,
                                int index) override {
        calls.push_back("pic " + std::to_string(index));
        // The url lists are copied so they can be compared with the bean's own lists after the
        // call has returned.
        big = bigurls;
        small = smallurls;
        viewCount = views.size();
    }
    void QVSDiscussCellButtonClick(QVSDiscussCell&, long button) override {
        calls.push_back("button " + std::to_string(button));
    }
    void QVSDiscussCellClick(QVSDiscussCell&, long type, const std::optional<std::string>& link) override {
        // A missing link is written as "-" and an empty one as nothing, which keeps the two apart:
        // "click -1 -" against "click -1 " with a trailing space.
        calls.push_back("click " + std::to_string(type) + " " + link.value_or("-"));
    }
    void QVSDiscussCellUserHeaderClick(QVSDiscussCell&) override { calls.push_back("user"); }
    void QVSDiscussCellLike(QVSDiscussCell&, long status) override { calls.push_back("like " + std::to_string(status)); }

    std::vector<std::string> calls;
    QVSUrlList big, small;
    std::size_t viewCount = 0;
};

// A post as the server sends it, with `pictures` photos of 1600 by 1200.
json postObject(int pictures, bool special, std::string summary = "鼻子第三天，消肿了") {
    // With pictures at 0 this stays an empty array, so the photoes key is present even for a post
    // without photos.
    json photoes = json::array();
    for (int i = 0; i < pictures; ++i)
        photoes.push_back({{"url", "/p/" + std::to_string(i) + ".jpg"}, {"w", 1600}, {"h", 1200}});
    return {{"aid", 31},
            {"title", "隆鼻一周记录"},
            {"summery", std::move(summary)},
            {"createTime", static_cast<long>(kPostRowNow) - 7200},
            {"articleNum", {{"commentNum", 12}, {"dingNum", 3}, {"viewNum", 12345}}},
            {"extend", {{"isSpesial", special ? 1 : 0}}},
            {"photoes", photoes},
            {"user", {{"userid", 9}, {"nickname", "小美"}}}};
}

std::shared_ptr<QVSDiscussBean> postBean(const json& object) { return std::make_shared<QVSDiscussBean>(&object); }

// Fixture for a single row: it pins the clock for the age line, serves pictures locally and
// collects the delegate calls of the rows it shows in calls.
class PostRowTest : public DiaryWidgetTest {
protected:
    void SetUp() override {
        DiaryWidgetTest::SetUp();
        WallClock::setNowForTesting(dateFromSeconds(kPostRowNow));
    }
    void TearDown() override {
        // The pinned time is global, so leaving it set would carry over into tests of other
        // fixtures.
        WallClock::setNowForTesting(std::nullopt);
        DiaryWidgetTest::TearDown();
    }
    // Makes a new cell on each call and fills it before it is shown. Two calls with one bean
    // therefore share the post but no view state, which the cache and height comparisons rely on.
    std::shared_ptr<QVSDiscussCell> shownRow(const std::shared_ptr<QVSDiscussBean>& bean, long type = 0,
                                             long row = 0) {
        auto cell = std::make_shared<QVSDiscussCell>(TableViewCellStyle::Default, "QVSDiscussCell1", type);
        cell->delegate = &calls;
        cell->refreshCell(bean, row);
        show(cell);
        return cell;
    }
    // Pictures served by the fixture server: a small JPEG at every path.
    json servedPost(int pictures, bool special) {
        json object = postObject(pictures, special);
        // The bean needs full addresses, so the relative paths are rewritten to point at the
        // fixture server. This must happen before the object is turned into a bean.
        for (auto& photo : object["photoes"]) photo["url"] = server.url(photo["url"].get<std::string>());
        FixtureReply reply;
        // One 20 by 20 image answers all paths, while the JSON still declares 1600 by 1200.
        reply.body = *ImageCodec::encodeJPEG(*Image::make(Bitmap::create(20, 20, PixelFormat::RGB)), 0.8);
        reply.contentType = "image/jpeg";
        server.onPrefix("GET", "/", reply);
        return object;
    }

    TempSandbox sandbox;
    FixtureServer server;
    PostRowCalls calls;
};

TEST_F(PostRowTest, MarksTakeRoomFromTheTitle) {
    struct Case {
        long istop, hightlight;
        double titleWidth;
    };
    // Without marks the title has 300, the 320 wide row less 10 on each side. One mark takes as
    // much as two: the width is 226 in all three marked cases, so the title ends at 236, clear of
    // the left mark at 253.
    for (const auto& c : {Case{0, 0, 300}, Case{1, 0, 226}, Case{0, 1, 226}, Case{1, 1, 226}}) {
        SCOPED_TRACE(std::to_string(c.istop) + std::to_string(c.hightlight));
        json object = postObject(0, false);
        object["istop"] = c.istop;
        object["hightlight"] = c.hightlight;
        auto cell = shownRow(postBean(object));
        EXPECT_EQ(cell->topLayer()->isHidden(), c.istop == 0);
        EXPECT_EQ(cell->goodLayer()->isHidden(), c.hightlight == 0);
        // Both frames are checked in all four cases because they are fixed: the left mark does not
        // move over when the right one is hidden.
        EXPECT_EQ(cell->topLayer()->frame(), (Rect{285, 15, 25, 25}));
        EXPECT_EQ(cell->goodLayer()->frame(), (Rect{253, 15, 25, 25}));
        EXPECT_TRUE(cell->topLayer()->contents()) << "top_icon.png is packaged";
        EXPECT_TRUE(cell->goodLayer()->contents()) << "best_icon.png is packaged";
        EXPECT_DOUBLE_EQ(cell->titleLabel()->frame().x(), 10);
        EXPECT_DOUBLE_EQ(cell->titleLabel()->frame().y(), 20);
        EXPECT_DOUBLE_EQ(cell->titleLabel()->frame().width(), c.titleWidth);
        EXPECT_EQ(cell->titleLabel()->text(), "隆鼻一周记录");
    }
}

TEST_F(PostRowTest, PicturesAreOneLargePictureOrAStripOrNothing) {
    struct Case {
        const char* name;
        int pictures;
        bool special;
        bool big, strip;
        double picturesHeight;
    };
    // The special flag chooses the large picture over the strip, even with two photos, but only if
    // there is a photo to show. A special post without any gets neither view, and the author line
    // moves up to the summary.
    for (const auto& c : {Case{"special", 2, true, true, false, 240}, Case{"strip", 3, false, false, true, 98},
                          Case{"special without pictures", 0, true, false, false, 0},
                          Case{"plain without pictures", 0, false, false, false, 0}}) {
        SCOPED_TRACE(c.name);
        auto bean = postBean(postObject(c.pictures, c.special));
        // The height is measured on one cell and compared with another that is really displayed,
        // since a table reserves the height before the row is shown. A difference would leave a
        // gap or cut the row off.
        auto sizing = std::make_shared<QVSDiscussCell>(TableViewCellStyle::Default, "QVSDiscussCell", 0);
        const double sized = sizing->calculateCellHeight(std::any(bean), 0);
        auto cell = shownRow(bean);

        EXPECT_EQ(cell->bigImageView()->isHidden(), !c.big);
        EXPECT_EQ(cell->photoView()->isHidden(), !c.strip);
        const Rect title = cell->titleLabel()->frame();
        const Rect summary = cell->contentLabel()->frame();
        EXPECT_DOUBLE_EQ(summary.y(), title.maxY() + 19);
        EXPECT_DOUBLE_EQ(summary.width(), 300);
        // Bottom edge of the last visible content: the summary, or the picture view when there is
        // one. The author line hangs from it, so a hidden picture view must not take up room.
        double below = summary.maxY();
        if (c.big) {
            EXPECT_EQ(cell->bigImageView()->frame(), (Rect{10, summary.maxY() + 18, 300, c.picturesHeight}));
            below = cell->bigImageView()->frame().maxY();
        }
        if (c.strip) {
            EXPECT_EQ(cell->photoView()->frame(), (Rect{10, summary.maxY() + 18, 300, 98}));
            below = cell->photoView()->frame().maxY();
        }
        // From here the offsets are constant. With the content ending at b, the author picture
        // starts at b + 16, the time label ends at b + 31.5, the bar runs from b + 42.5 to b +
        // 89.5, and the cell ends at b + 99.5.
        const Rect person = cell->personLayer()->frame();
        EXPECT_EQ(person, (Rect{10, below + 16, 17, 17}));
        EXPECT_EQ(cell->userLabel()->frame(), (Rect{30, person.y() + 3, 100, 13}));
        EXPECT_EQ(cell->timeLabel()->frame(), (Rect{260, person.y() + 3.5, 50, 12}));
        const Rect bar = cell->bottom()->frame();
        EXPECT_EQ(bar, (Rect{14, cell->timeLabel()->frame().maxY() + 11, 292, 47}));
        EXPECT_DOUBLE_EQ(cell->frame().height(), bar.maxY() + 10);
        EXPECT_DOUBLE_EQ(sized, cell->frame().height()) << "sizing and display agree";
        // The last 10 of the cell, across its full width, form the band that separates it from the
        // next row.
        EXPECT_EQ(cell->backgroundLayer()->frame(), (Rect{0, bar.maxY(), 320, 10}));

        EXPECT_EQ(cell->userLabel()->text(), "小美");
        EXPECT_EQ(cell->timeLabel()->text(), "2小时前");
        EXPECT_EQ(cell->bottom()->likeLabel()->text(), "3");
        EXPECT_EQ(cell->bottom()->commentLabel()->text(), "12");
        // Small counts appear in full, but 12345 is shortened to whole units of ten thousand with
        // a plus sign.
        EXPECT_EQ(cell->bottom()->browseLabel()->text(), "1万+");
    }
}

TEST_F(PostRowTest, LargePictureHeightFollowsItsSize) {
    struct Case {
        double w, h, expected;
    };
    // A picture wider than 320 is scaled down to that width: 1200 * 320 / 1600 = 240, even though
    // the view itself is only 300 wide. Narrower ones keep their own height, so 200 by 150 stays
    // 150 and is not enlarged. A zero or negative side gives the fallback of 98.
    for (const auto& c : {Case{1600, 1200, 240}, Case{200, 150, 150}, Case{320, 100, 100}, Case{0, 500, 98},
                          Case{640, -1, 98}}) {
        json object = postObject(1, true);
        object["photoes"][0]["w"] = c.w;
        object["photoes"][0]["h"] = c.h;
        EXPECT_DOUBLE_EQ(QVSDiscussCell::bigPictureHeight(*postBean(object), 320), c.expected) << c.w << "x" << c.h;
    }
}

TEST_F(PostRowTest, DownloadedLargePictureFadesInAndCachedOneDoesNot) {
    auto bean = postBean(servedPost(1, true));
    auto cell = shownRow(bean);
    auto& big = *cell->bigImageView();
    // Waiting for the load to end matters twice: the fade is only added with the downloaded image,
    // and the second row below needs that image to be in the cache already.
    ASSERT_TRUE(pumpUntil([&] { return !isLoadingImage(big); }));
    EXPECT_TRUE(big.image());
    auto fade = big.layer().animationForKey(QVSPhotoView::kFadeKey);
    ASSERT_TRUE(fade) << "a download fades in";
    EXPECT_DOUBLE_EQ(fade->duration, 1.0);

    auto again = shownRow(bean);
    ASSERT_TRUE(pumpUntil([&] { return !isLoadingImage(*again->bigImageView()); }));
    EXPECT_FALSE(again->bigImageView()->layer().animationForKey(QVSPhotoView::kFadeKey)) << "from the cache at once";
}

TEST_F(PostRowTest, SummaryStopsAtFiveLines) {
    std::string longer;
    // Ten numbered sentences, long enough to pass five lines at a width of 300; the totalLines
    // check confirms it, so the later checks are not met by a short text.
    for (int i = 0; i < 10; ++i) longer += "第" + std::to_string(i) + "行，恢复得很好，每天都在变化，朋友都说自然。";
    auto cell = shownRow(postBean(postObject(0, false, longer)));
    EXPECT_GT(cell->contentLabel()->totalLines(), 5);
    const std::string visible = cell->contentLabel()->visibleText();
    EXPECT_LT(visible.size(), longer.size());
    auto one = shownRow(postBean(postObject(0, false, "一行")));
    // More than four times the height of a one-line summary means the long text is not cut before
    // its fifth line. The doubled text below, which gets the same height, shows that the limit
    // holds however long the summary is.
    EXPECT_LT(one->contentLabel()->frame().height() * 4, cell->contentLabel()->frame().height());
    auto twice = shownRow(postBean(postObject(0, false, longer + longer)));
    EXPECT_DOUBLE_EQ(twice->contentLabel()->frame().height(), cell->contentLabel()->frame().height());
}

TEST_F(PostRowTest, LikeTogglesOnceDuringTheBeatAndNeedsALogin) {
    auto bean = postBean(postObject(0, false));
    auto cell = shownRow(bean);
    auto& heart = *cell->bottom()->likeButton();

    // Signed out, the tap ends at the alert: the delegate hears nothing, and the count later goes
    // from 3 to 4, so this tap was not added to it.
    driver->tap(heart);
    EXPECT_EQ(shownAlertMessage(), "登录后，才能喜欢哦^_^");
    EXPECT_TRUE(calls.calls.empty());
    dismissAlerts();

    signIn(9);
    driver->tap(heart);
    EXPECT_TRUE(bean->_isLike);
    EXPECT_EQ(bean->ding_num, 4);
    EXPECT_EQ(cell->bottom()->likeLabel()->text(), "4");
    // The like is reported first with the new status, then the general button call follows. By
    // then the bean and the label already hold the new count.
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"like 1", "button 0"}));
    // Calls the handler directly instead of tapping, so it is the handler itself that must ignore
    // the press while the heart is beating, whatever the button view lets through.
    cell->QVSBottomButtonViewOnClickFromButtonType(0);
    EXPECT_EQ(bean->ding_num, 4) << "a tap during the beat changes nothing";
    EXPECT_EQ(calls.calls.size(), 2u);

    // Half a second is enough for the beat to end, after which the same button takes the like back
    // and the count returns to 3.
    driver->advance(0.5);
    driver->tap(heart);
    EXPECT_FALSE(bean->_isLike);
    EXPECT_EQ(bean->ding_num, 3);
    EXPECT_EQ(calls.calls.back(), "button 0");
    // Index 2 directly follows the two calls of the first like, so the press ignored during the
    // beat left no entry in between.
    EXPECT_EQ(calls.calls[2], "like 0");
}

TEST_F(PostRowTest, TapsArePassedOnToTheDelegate) {
    json object = servedPost(3, false);
    object["summery"] = "看看<a href='http://example.com/a'>这里</a>的介绍，写了很多很多很多内容";
    auto bean = postBean(object);
    auto cell = shownRow(bean);
    ASSERT_TRUE(pumpUntil([&] { return !isLoadingImage(*cell->photoView()->imgViews()[0]); }));

    driver->tap(*cell->photoView()->imgViews()[2]);
    // Stops the test here on failure, because the url lists compared next are only filled by this
    // callback.
    ASSERT_EQ(calls.calls, std::vector<std::string>{"pic 2"});
    EXPECT_EQ(calls.big, bean->_bigUrls);
    EXPECT_EQ(calls.small, bean->_picUrls);

    calls.calls.clear();
    driver->tap(*cell->userLabel());
    driver->tap(*cell->bottom()->commentButton());
    driver->tap(*cell->bottom()->browseButton());
    // The link is passed to the label callback with its quotes, and the delegate is expected to
    // get it unchanged.
    cell->vexEmojiLabelDidSelectLink(*cell->contentLabel(), "'http://example.com/a'", 0);
    const auto& label = *cell->contentLabel();
    // The point is 5 in from the bottom right corner of the summary, away from the link near its
    // start. A tap on plain text is reported with type -1 and no link.
    driver->tap(label.convertPointToView({label.frame().width() - 5, label.frame().height() - 5}, nullptr));
    // Lets time pass before the list is compared, so a call that arrives late is still counted and
    // its place in the order checked.
    driver->advance(1);
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"user", "button 1", "button 2", "click 0 'http://example.com/a'",
                                                     "click -1 -"}));

    calls.calls.clear();
    auto special = shownRow(postBean(servedPost(1, true)));
    driver->tap(*special->bigImageView());
    EXPECT_EQ(calls.calls, std::vector<std::string>{"click -1 "}) << "the large picture: an empty link";
}

TEST_F(PostRowTest, PersonalRowHasTheHeaderOnRowZeroAndNoAuthorTap) {
    auto bean = postBean(postObject(0, false));
    // The row kind is fixed when the cell is made; a cell of this kind owns a section header,
    // which the row number then shows or hides.
    auto cell = std::make_shared<QVSDiscussCell>(TableViewCellStyle::Default, "person", QVSDiscussCell::PersonRow);
    cell->delegate = &calls;
    ASSERT_TRUE(cell->cellHeader);
    EXPECT_EQ(cell->cellHeader->frame(), (Rect{0, 0, 320, 54}));
    EXPECT_EQ(cell->cellHeader->titleLabel()->text(), "最新帖子");
    double plainHeight = 0;
    // The order matters. Row 1 goes first to supply the plain height that row 0 is compared with,
    // and row 2 comes after row 0 to show that the same cell, when reused, hides its header again
    // and moves its content back up.
    for (long row : {1L, 0L, 2L}) {
        SCOPED_TRACE(row);
        const double h = cell->calculateCellHeight(bean, row);
        EXPECT_EQ(cell->cellHeader->isHidden(), row != 0);
        // The header's 54 is added to the plain positions: 20 + 54 = 74 for the title and 15 + 54
        // = 69 for the mark.
        EXPECT_DOUBLE_EQ(cell->titleLabel()->frame().y(), row == 0 ? 74 : 20);
        EXPECT_DOUBLE_EQ(cell->topLayer()->frame().y(), row == 0 ? 69 : 15);
        if (row == 1) plainHeight = h;
        if (row == 0) {
            EXPECT_DOUBLE_EQ(h, plainHeight + 54);
        }
    }
    cell->refreshCell(bean, 1);
    show(cell);
    driver->tap(*cell->userLabel());
    EXPECT_TRUE(calls.calls.empty()) << "the author is not tappable on a personal page";
    // The height is asked for through std::any, so a value of another type can reach the cell. It
    // must then return a plain default instead of reading the value as a post.
    EXPECT_DOUBLE_EQ(cell->calculateCellHeight(std::any(json::object()), 0), 50) << "not a post: the default";
}

}  // namespace
}  // namespace qvs::test
