// The diary card: layout for records with and without photos, the five-line summary, the like
// toggle with its login gate and heart beat, the three card types and the taps passed on.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "UI/basicUI/ButtonHeartAnimation.h"
#include "UI/basicUI/QVSTableViewCellHeader.h"
#include "UI/basicUI/VexRichLabel.h"
#include "UI/diary/QVSLiveCell.h"
#include "business/diary/QVSLiveBean.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/controls/Label.h"
#include "tests/UI/diary/DiaryWidgetsTestSupport.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TempSandbox.h"

namespace qvs::test {
namespace {

using json = nlohmann::json;

// Writes each delegate call down as a short text in one list. Comparing the whole list then checks
// which calls came, in what order, and that no others came with them. For a photo tap it also
// keeps the address lists and the number of views.
class CardCalls : public QVSLiveCellDelegate {
public:
    void QVSLiveCellPicClick(const QVSUrlList& bigurls, const QVSUrlList& smallurls, const QVSImageViews& views,
                             int index) override {
        calls.push_back("pic " + std::to_string(index));
        // The lists are shared pointers, so comparing them later checks that the cell passed on
        // the record's own list and not a copy with equal contents.
        big = bigurls;
        small = smallurls;
        viewCount = views.size();
    }
    void QVSLiveCellButtonOnClick(QVSLiveCell&, long button) override {
        calls.push_back("button " + std::to_string(button));
    }
    void QVSLiveCellUserHeaderClick(QVSLiveCell&) override { calls.push_back("header"); }
    void QVSLiveCellClick(QVSLiveCell&, long type, const std::optional<std::string>& link) override {
        // A missing link is written as a dash, so a tap on plain text can be told from a tap on a
        // link.
        calls.push_back("click " + std::to_string(type) + " " + link.value_or("-"));
    }
    void QVSLiveCellLike(QVSLiveCell&, bool status) override { calls.push_back(status ? "like 1" : "like 0"); }
    void QVSLiveCellTopItemClick(QVSLiveCell&) override { calls.push_back("item"); }

    std::vector<std::string> calls;
    QVSUrlList big, small;
    std::size_t viewCount = 0;
};

QVSUrlList cardUrls(std::vector<std::string> urls) {
    return std::make_shared<std::vector<std::string>>(std::move(urls));
}

// A record with small numbers that each test can follow: one like, so a toggle gives 2 or 0, and
// 12345 visits, enough to show the shortened count. For a strip that is not wanted the address
// lists are left unset, not set to empty lists.
std::shared_ptr<QVSLiveBean> cardBean(bool after, bool before, std::string summary = "今天消肿了不少") {
    auto bean = std::make_shared<QVSLiveBean>();
    bean->title = "双眼皮日记";
    bean->pageCount = 3;
    bean->summery = std::move(summary);
    bean->like = 1;
    bean->comment = 12;
    bean->visit = 12345;
    bean->bodypostion = 0;
    bean->userInfo = std::make_shared<QVSUserInfoBean>();
    bean->userInfo->nickname = "小美";
    if (after) {
        bean->operationAfterUrls = cardUrls({"/s1.jpg", "/s2.jpg"});
        bean->operationAfterBigUrls = cardUrls({"/b1.jpg", "/b2.jpg"});
    }
    if (before) {
        bean->operationBeforeUrls = cardUrls({"/p1.jpg"});
        bean->operationBeforeBigUrls = cardUrls({"/pb1.jpg"});
    }
    return bean;
}

class LiveCellTest : public DiaryWidgetTest {
protected:
    std::shared_ptr<QVSLiveCell> shownCell(const std::shared_ptr<QVSLiveBean>& bean, long type = 0) {
        auto cell = std::make_shared<QVSLiveCell>(TableViewCellStyle::Default, "cell", type);
        // The delegate is set before the record is shown, so calls are recorded from the first tap
        // on.
        cell->delegate = &calls;
        cell->refreshCell(bean, 0);
        show(cell);
        return cell;
    }
    // The strips' addresses made absolute on the fixture server, which serves a small photo.
    void servePhotos(QVSLiveBean& bean) {
        // The addresses are changed in place inside the record's lists, so this has to happen
        // before the cell is shown and starts loading. The lists of big pictures stay as they are;
        // the tests compare those and do not load them.
        for (QVSUrlList* list : {&bean.operationAfterUrls, &bean.operationBeforeUrls})
            if (*list)
                for (auto& url : **list) url = server.url(url);
        FixtureReply reply;
        // One JPEG of 20 by 20 answers any GET under the root, so no route per photo is needed.
        reply.body = *ImageCodec::encodeJPEG(*Image::make(Bitmap::create(20, 20, PixelFormat::RGB)), 0.8);
        reply.contentType = "image/jpeg";
        server.onPrefix("GET", "/", reply);
    }

    TempSandbox sandbox;
    FixtureServer server;
    CardCalls calls;
};

TEST_F(LiveCellTest, LayoutFollowsThePhotosOfTheRecord) {
    struct Case {
        bool after, before;
    };
    for (const auto& c : {Case{true, true}, Case{false, false}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(std::to_string(c.after) + std::to_string(c.before));
        auto bean = cardBean(c.after, c.before);
        // A separate cell that is never put on screen does the sizing. Its result must match the
        // height of the displayed cell, or rows would overlap or leave gaps.
        auto sizing = std::make_shared<QVSLiveCell>(TableViewCellStyle::Default, "calCell", 0);
        const double sized = sizing->calculateCellHeight(std::any(bean), 0);
        auto cell = shownCell(bean);

        const Rect title = cell->titleLabel()->frame();
        EXPECT_EQ(title, (Rect{10, 87 + 13, 250, 16})) << "13 under the 87-point author line";
        // The page count sits two points below the top of the title, at 102 when the title is at
        // 100.
        EXPECT_DOUBLE_EQ(cell->pageLable()->frame().y() + 6, title.y() + 8);
        EXPECT_EQ(cell->titleLabel()->text(), "双眼皮日记");
        EXPECT_EQ(cell->pageLable()->text(), "共3篇");
        EXPECT_EQ(cell->operationAfterView()->isHidden(), !c.after);
        EXPECT_EQ(cell->operationBeforeView()->isHidden(), !c.before);
        EXPECT_EQ(cell->operationBeforeLabel()->isHidden(), !c.before);

        const Rect summary = cell->contentLabel()->frame();
        // The title ends at 116. With a strip of after photos the summary starts at 116 + 7 + 98 +
        // 11 = 232; without one the strip leaves no gap and the summary starts at 134.
        EXPECT_DOUBLE_EQ(summary.y(), title.maxY() + (c.after ? 7 + 98 + 11 : 18));
        EXPECT_DOUBLE_EQ(summary.width(), 300);
        EXPECT_GT(summary.height(), 0);
        EXPECT_DOUBLE_EQ(cell->operationBeforeView()->frame().y(), summary.maxY() + 17);
        EXPECT_DOUBLE_EQ(cell->operationBeforeLabel()->frame().y(), summary.maxY() + 17);
        const Rect bar = cell->bottomView()->frame();
        // The bar follows 96 points under the summary when there are before photos, 17 + 65 + 14,
        // and 31 points under it when there are none.
        EXPECT_DOUBLE_EQ(bar.y(), summary.maxY() + (c.before ? 17 + 65 + 14 : 31));
        EXPECT_EQ(bar.size, (Size{292, 47}));
        EXPECT_DOUBLE_EQ(cell->frame().height(), bar.maxY() + 8);
        EXPECT_DOUBLE_EQ(sized, cell->frame().height()) << "sizing and display agree";
        // The last 8 points of the cell are a full-width strip below the bar, which separates the
        // card from the next one and is part of the row height.
        EXPECT_EQ(cell->cellLayer()->frame(), (Rect{0, bar.maxY(), 320, 8}));
        EXPECT_EQ(cell->bottomView()->likeLabel()->text(), "1");
        EXPECT_EQ(cell->bottomView()->commentLabel()->text(), "12");
        // From the 12345 visits only the full ten-thousands are shown, with a plus for the rest,
        // while the 12 comments are written out.
        EXPECT_EQ(cell->bottomView()->browseLabel()->text(), "1万+");
    }
}

TEST_F(LiveCellTest, BeforeLabelReadsDownwardsAndSummaryStopsAtFiveLines) {
    std::string longer;
    for (int i = 0; i < 40; ++i) longer += "恢复得很好，每天都在变化。";
    auto cell = shownCell(cardBean(false, true, longer));
    EXPECT_EQ(cell->operationBeforeLabel()->text(), "术前");
    EXPECT_EQ(cell->operationBeforeLabel()->frame().x(), 8);
    EXPECT_GT(cell->operationBeforeLabel()->frame().height(), cell->operationBeforeLabel()->frame().width())
        << "one character a line";
    const double fiveLines = cell->contentLabel()->frame().height();
    EXPECT_GT(cell->contentLabel()->totalLines(), 5);
    // The visible text must be shorter than the whole and be its beginning. Searching backwards
    // from position 0 can match at position 0 alone, so a result of 0 means that the text starts
    // with it.
    std::string visible = cell->contentLabel()->visibleText();
    EXPECT_LT(visible.size(), longer.size());
    EXPECT_EQ(longer.rfind(visible, 0), 0u) << "the text's start shows, its tail is cut";

    // Twice the text gives the same height, which shows that the line limit sets it and not the
    // length.
    auto shorter = shownCell(cardBean(false, true, longer + longer));
    EXPECT_DOUBLE_EQ(shorter->contentLabel()->frame().height(), fiveLines);
    auto one = shownCell(cardBean(false, true, "一行"));
    // Four times the height of one line is still less than the limited summary, so the long text
    // does take up more than four lines.
    EXPECT_LT(one->contentLabel()->frame().height() * 4, fiveLines);
}

TEST_F(LiveCellTest, LikeNeedsALoginThenTogglesAndBeats) {
    auto bean = cardBean(false, false);
    auto cell = shownCell(bean);
    auto& heart = *cell->bottomView()->likeButton();

    // Signed out, the tap ends at the alert: no call to the delegate and no change to the record.
    // The alert has to be closed before the next tap, as it would be in the way.
    driver->tap(heart);
    EXPECT_EQ(shownAlertMessage(), "登录后，才能喜欢哦^_^");
    EXPECT_TRUE(calls.calls.empty());
    EXPECT_FALSE(bean->isLike);
    dismissAlerts();

    signIn(9);
    driver->tap(heart);
    EXPECT_TRUE(bean->isLike);
    EXPECT_EQ(bean->like, 2);
    EXPECT_EQ(cell->bottomView()->likeLabel()->text(), "2");
    // The like is reported first and the general button call follows, both from the one tap.
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"like 1", "button 0"}));
    EXPECT_FALSE(heart.isUserInteractionEnabled()) << "beating";
    // The heart takes no touches while it beats, so the handler is called directly here. It must
    // drop the call by itself, or one beat could count twice.
    cell->QVSBottomButtonViewOnClickFromButtonType(0);
    EXPECT_EQ(calls.calls.size(), 2u) << "a tap during the beat is dropped";

    driver->advance(0.5);
    EXPECT_TRUE(heart.isUserInteractionEnabled());
    // Three taps, each after the previous beat has ended, unlike, like and unlike again, so the
    // count goes 2, 1, 2, 1 and ends where it started.
    driver->tap(heart);
    driver->advance(0.5);
    driver->tap(heart);
    driver->advance(0.5);
    driver->tap(heart);
    EXPECT_FALSE(bean->isLike);
    EXPECT_EQ(bean->like, 1);
    // The record is changed behind the cell's back to a liked one with a count of 1. The next tap
    // reads the record and not a state of the cell, and takes the count down to 0.
    bean->like = 1;
    bean->isLike = true;
    driver->advance(0.5);
    driver->tap(heart);
    EXPECT_EQ(cell->bottomView()->likeLabel()->text(), "0") << "unliking a count of 1";
    EXPECT_FALSE(QVSHeartAnimation::isLiked(heart));
}

TEST_F(LiveCellTest, TapsArePassedOnToTheDelegate) {
    auto bean = cardBean(true, true, "看看<a href='http://example.com/a'>这里</a>的介绍，写了很多很多很多内容");
    // The photos are served from the loopback server and have to be in place before the cell asks
    // for them.
    servePhotos(*bean);
    auto cell = shownCell(bean);
    ASSERT_TRUE(pumpUntil([&] { return !isLoadingImage(*cell->operationAfterView()->imgViews()[0]); }));

    driver->tap(*cell->operationAfterView()->imgViews()[1]);
    ASSERT_EQ(calls.calls, std::vector<std::string>{"pic 1"});
    // The delegate gets the big and the small list of the strip that was tapped, together with all
    // views of that strip, so a viewer can start at the given index.
    EXPECT_EQ(calls.big, bean->operationAfterBigUrls);
    EXPECT_EQ(calls.small, bean->operationAfterUrls);
    EXPECT_EQ(calls.viewCount, cell->operationAfterView()->imgViews().size());
    calls.calls.clear();
    // The before strip counts from 0 on its own; its first photo is not numbered after the two
    // after photos.
    driver->tap(*cell->operationBeforeView()->imgViews()[0]);
    EXPECT_EQ(calls.calls, std::vector<std::string>{"pic 0"});
    EXPECT_EQ(calls.big, bean->operationBeforeBigUrls);

    calls.calls.clear();
    driver->tap(*cell->userInfoView()->userHeaderView());
    driver->advance(1);
    driver->tap(*cell->userInfoView()->positionView());
    driver->advance(1);
    driver->tap(*cell->bottomView()->commentButton());
    driver->tap(*cell->bottomView()->browseButton());
    // The author's picture and the line for the position have calls of their own, while the
    // buttons of the bar share one call and differ by number: 1 for comments, 2 for visits, next
    // to 0 for the like above.
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"header", "item", "button 1", "button 2"}));

    calls.calls.clear();
    const auto& label = *cell->contentLabel();
    ASSERT_EQ(label.componentsAndPlainText()->linkComponents.size(), 1u);
    // The link is handed over with the quotes it has in the text, and the card passes it on
    // unchanged with type 0.
    cell->vexEmojiLabelDidSelectLink(*cell->contentLabel(), "'http://example.com/a'", 0);
    // A point 5 points inside the lower right corner of the summary is off the link. It is
    // converted to window coordinates, which the driver expects, and comes through as type -1
    // without a link.
    driver->tap(label.convertPointToView({label.frame().width() - 5, label.frame().height() - 5}, nullptr));
    driver->advance(1);
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"click 0 'http://example.com/a'", "click -1 -"}));
}

TEST_F(LiveCellTest, PersonalCardShowsTheHeaderOnRowZeroOnly) {
    // The personal card has no author line; a heading takes its place.
    auto cell = std::make_shared<QVSLiveCell>(TableViewCellStyle::Default, "person", QVSLiveCell::PersonCard);
    EXPECT_FALSE(cell->userInfoView());
    ASSERT_TRUE(cell->cellHeader);
    EXPECT_EQ(cell->cellHeader->titleLabel()->text(), "最新案例");
    auto bean = cardBean(false, false);
    // The same cell is used for all four rows, as a table reuses its cells. The heading must come
    // back on the second row 0 after it was hidden for row 3, and go away again for row 1.
    for (long row : {0L, 3L, 0L, 1L}) {
        SCOPED_TRACE(row);
        cell->refreshCell(bean, row);
        EXPECT_EQ(cell->cellHeader->isHidden(), row != 0);
        // The heading takes 54 points: the title is at 77 below it and at 23 without it.
        EXPECT_DOUBLE_EQ(cell->titleLabel()->frame().y(), row == 0 ? 77 : 23);
        EXPECT_DOUBLE_EQ(cell->contentLabel()->frame().y(), cell->titleLabel()->frame().maxY() + 18);
    }
    // The plain card has no heading at all, so row 0 is laid out like any other row, with the
    // title at 23.
    auto plain = std::make_shared<QVSLiveCell>(TableViewCellStyle::Default, "plain", QVSLiveCell::PlainCard);
    EXPECT_FALSE(plain->cellHeader);
    plain->refreshCell(bean, 0);
    EXPECT_DOUBLE_EQ(plain->titleLabel()->frame().y(), 23);
    // The height is asked with an untyped value. One that does not hold a diary record gives the
    // default of 50 instead of a failed cast.
    EXPECT_DOUBLE_EQ(plain->calculateCellHeight(std::any(json::object()), 0), 50) << "not a diary: the default";
}

}  // namespace
}  // namespace qvs::test
