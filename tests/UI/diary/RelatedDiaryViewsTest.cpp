// The related-diary views: the card, the list-cell box, the footer box and the stand-alone card
// cell; filling, heights, titles, likes and the reports to the delegates.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "UI/basicUI/ButtonHeartAnimation.h"
#include "UI/diary/QVSBottomOtherCell.h"
#include "UI/diary/QVSBottomOtherView.h"
#include "UI/diary/QVSLiveReleateView.h"
#include "UI/diary/QVSLiveSerieOtherView.h"
#include "business/diary/QVSLiveBean.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/controls/Label.h"
#include "tests/UI/diary/DiaryWidgetsTestSupport.h"

namespace qvs::test {
namespace {

using json = nlohmann::json;

// Writes the reports of both delegate interfaces into one list, so a test can compare their order
// as well as their number. A report from a card of the box is noted as type@index.
class BoxCalls : public QVSLiveSerieOtherViewDelegate, public QVSBottomOtherCellDelegate {
public:
    void QVSLiveSerieOtherViewTitleOnTap() override { calls.push_back("title"); }
    void QVSLiveSerieOtherViewButtonOnTap(long type, long index) override {
        calls.push_back(std::to_string(type) + "@" + std::to_string(index));
    }
    void QVSBottomOtherCellLikeOnClick(QVSBottomOtherCell&) override { calls.push_back("cell like"); }
    void QVSBottomOtherCellCommentOnClick(QVSBottomOtherCell&) override { calls.push_back("cell comment"); }
    void QVSBottomOtherCellBrowseOnClick(QVSBottomOtherCell&) override { calls.push_back("cell browse"); }
    std::vector<std::string> calls;
};

// No photo is set, which is what gives the empty picture address in the card test. The counts
// differ from each other, so a swapped one would be noticed.
std::shared_ptr<QVSLiveBean> relatedBean(std::optional<std::string> summary, std::optional<std::string> title,
                                         int like = 5) {
    auto bean = std::make_shared<QVSLiveBean>();
    bean->summery = std::move(summary);
    bean->title = std::move(title);
    bean->like = like;
    bean->comment = 2;
    bean->visit = 30;
    return bean;
}

// The summaries carry their index, so the text on a card tells which diary it shows.
QVSLiveBeans relatedBeans(int count) {
    QVSLiveBeans beans;
    for (int i = 0; i < count; ++i) beans.push_back(relatedBean("第" + std::to_string(i) + "篇的摘要", "标题"));
    return beans;
}

// Just gives the suite its name; show, signIn and the alert helpers come from the base class.
class RelatedDiaryViewsTest : public DiaryWidgetTest {};

TEST_F(RelatedDiaryViewsTest, CardShowsTextByPreferenceAndKeepsLikeCountsAboveZero) {
    struct Case {
        std::optional<std::string> summary, title;
        std::string shown;
    };
    // The summary wins over the title. Blank text, including spaces and line breaks, counts as
    // missing, and with neither left the card gets an empty text, not null.
    const Case cases[] = {
        {"今天拆线了", "双眼皮", "今天拆线了"},
        {"  \n ", "双眼皮", "双眼皮"},
        {std::nullopt, "  ", ""},
        {std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        json dic = QVSRelatedDiaryBox::cardDictionary(*relatedBean(c.summary, c.title));
        EXPECT_EQ(dic[kQVSBottomOtherContent], c.shown);
        EXPECT_EQ(dic[kQVSBottomOtherImgURL], "") << "no photo: the empty address";
    }

    auto card = std::make_shared<QVSBottomOtherView>(Rect{5, 50, 310, 86});
    EXPECT_EQ(card->bottomView()->likeLabel()->text(), "0");
    EXPECT_EQ(card->bottomView()->frame(), (Rect{88, 48, 219, 37}));
    // A negative count is raised to 0 in the stored number as well as in the label, so a later
    // like starts from 0.
    card->refreshDataWithDic({{kQVSBottomButtonInt_LikeNum, -3}, {kQVSBottomOtherContent, "文字"}});
    EXPECT_EQ(card->bottomLikeNum, 0);
    EXPECT_EQ(card->bottomView()->likeLabel()->text(), "0");
    EXPECT_EQ(card->contentLabel()->text(), "文字");
    EXPECT_EQ(card->imgView()->image(), Image::named("pic_s.png"));
    // An empty address shows the same placeholder as a missing one.
    card->refreshDataWithDic({{kQVSBottomOtherImgURL, ""}});
    EXPECT_EQ(card->imgView()->image(), Image::named("pic_s.png"));
    // Neither the dictionary without a text just before nor this null clears the card: "文字" from
    // the first refresh is still there.
    card->refreshDataWithDic(nullptr);
    EXPECT_EQ(card->contentLabel()->text(), "文字");
}

TEST_F(RelatedDiaryViewsTest, BoxesShowUpToThreeCardsAndSizeThemselves) {
    auto cellBox = std::make_shared<QVSLiveSerieOtherView>(TableViewCellStyle::Default, "other");
    auto footer = std::make_shared<QVSLiveReleateView>(Rect{0, 600, 320, 10});
    const double titleBottom = 23 + 16.5;
    // The same two boxes go through these counts, so they have to shrink, empty and fill again
    // without traces of the previous list.
    for (int count : {2, 5, 0, 1}) {
        SCOPED_TRACE(count);
        const QVSLiveBeans beans = relatedBeans(count);
        const long shown = std::min(count, 3);
        // Three cards at most, each 86 high with a gap of 9. Two diaries give 39.5 + 9.5 + 190 +
        // 68.5 = 307.5, five give 402.5 and none 117.5.
        const double full = titleBottom + 9.5 + 95 * shown + 68.5;
        // Asking for the height also fills the box: the checks below read its cards and no
        // refreshCell comes first. An empty list gives the cell a height of 0, while the footer
        // keeps its 117.5.
        EXPECT_DOUBLE_EQ(cellBox->calculateCellHeight(std::any(beans), 0), shown ? full : 0);
        footer->refreshCell(&beans, 0);
        EXPECT_EQ(footer->frame(), (Rect{0, 600, 320, full}));
        for (const auto* box : {&cellBox->box(), &footer->box()}) {
            for (int i = 0; i < 3; ++i) {
                // Unused cards are made transparent but keep their places, so the frames are the
                // same for each count.
                EXPECT_EQ(box->othersubViews()[i]->alpha(), i < shown ? 1 : 0);
                EXPECT_EQ(box->othersubViews()[i]->frame(), (Rect{5, titleBottom + 9.5 + 95 * i, 310, 86}));
            }
            if (shown > 0) {
                EXPECT_EQ(box->othersubViews()[0]->contentLabel()->text(), "第0篇的摘要");
            }
            Rect button = box->otherButton()->frame();
            // The button sits 13 below the last shown card's slot and moves up when there are
            // fewer. The 68.5 under the cards is made of this 13, the button's 40 and 15.5 below
            // it.
            EXPECT_DOUBLE_EQ(button.y(), titleBottom + 9.5 + 95 * shown + 13);
        }
        // With no diaries the cell folds its button away, but the footer keeps it.
        EXPECT_DOUBLE_EQ(cellBox->box().otherButton()->frame().height(), shown ? 40 : 0);
        EXPECT_DOUBLE_EQ(footer->box().otherButton()->frame().height(), 40);
    }
    EXPECT_EQ(cellBox->calculateCellHeight(std::any(), 0), 0);
    EXPECT_EQ(footer->calculateCellHeight(nullptr, 0), 0);
    // The cell takes its list as std::any and has to cope with a value of another type, here by
    // ignoring it.
    cellBox->refreshCell(std::any(std::string("不是列表")), 0);
    footer->refreshCell(nullptr, 0);
    // This is 212.5, the height left by the last count in the loop, 1.
    EXPECT_DOUBLE_EQ(footer->frame().height(), titleBottom + 9.5 + 95 + 68.5) << "nothing changed";
}

TEST_F(RelatedDiaryViewsTest, TitleIsCutBeforeTheDay) {
    auto footer = std::make_shared<QVSLiveReleateView>(Rect{0, 0, 320, 0});
    // The part from the day on is dropped and the suffix added, so "第一天" leaves the suffix alone
    // with its leading space. No title at all gives an empty text without the suffix, and as the
    // last case it also has to clear the title before it.
    for (const auto& [given, shown] : std::vector<std::pair<std::optional<std::string>, std::string>>{
             {"双眼皮第5天", "双眼皮 其他变美记"},
             {"隆鼻日记", "隆鼻日记 其他变美记"},
             {"第一天", " 其他变美记"},
             {std::nullopt, ""}}) {
        footer->setHeaderTitle(given);
        EXPECT_EQ(footer->getHeaderTitle(), shown);
    }
}

TEST_F(RelatedDiaryViewsTest, CardReportsReachTheBoxDelegateWithTheirIndex) {
    auto cellBox = std::make_shared<QVSLiveSerieOtherView>(TableViewCellStyle::Default, "other");
    BoxCalls calls;
    cellBox->delegate = &calls;
    const QVSLiveBeans beans = relatedBeans(3);
    // For three cards this makes the cell 402.5 high, so the cards and the button lie within it
    // and can be tapped. The same call fills the cards.
    cellBox->setFrame({0, 0, 320, cellBox->calculateCellHeight(std::any(beans), 0)});
    show(cellBox);
    const auto& cards = cellBox->box().othersubViews();

    driver->tap(*cards[1]->bottomView()->likeButton());
    EXPECT_EQ(shownAlertMessage(), "登录后，才能喜欢哦^_^");
    // Signed out, a like ends at the alert and isn't reported.
    EXPECT_TRUE(calls.calls.empty());
    dismissAlerts();

    signIn(3);
    // The like is a switch: the first tap takes 5 to 6, the next one takes it back to 5.
    driver->tap(*cards[1]->bottomView()->likeButton());
    EXPECT_EQ(cards[1]->bottomLikeNum, 6);
    EXPECT_EQ(cards[1]->bottomView()->likeLabel()->text(), "6");
    EXPECT_TRUE(QVSHeartAnimation::isLiked(*cards[1]->bottomView()->likeButton()));
    driver->advance(1);
    driver->tap(*cards[1]->bottomView()->likeButton());
    EXPECT_EQ(cards[1]->bottomLikeNum, 5);
    driver->advance(1);
    driver->tap(*cards[2]->bottomView()->commentButton());
    driver->tap(*cards[0]->bottomView()->browseButton());
    driver->tap(*cards[2]->imgView());
    driver->advance(1);
    driver->tap(*cellBox->box().titleLabel());
    driver->advance(1);
    driver->tap(*cellBox->box().otherButton());
    // Type 1 is like, 2 comment, 3 browse and 0 the picture, followed by the card's index. Taking
    // a like back is reported just like giving it. The title and the button at the bottom make the
    // same report.
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"1@1", "1@1", "2@2", "3@0", "0@2", "title", "title"}));
}

TEST_F(RelatedDiaryViewsTest, StandAloneCardShowsThePackageSampleAndCountsItsLikes) {
    auto cell = std::make_shared<QVSBottomOtherCell>(TableViewCellStyle::Default, "sample");
    EXPECT_EQ(cell->bottomView()->likeLabel()->text(), "9999");
    // The height depends neither on the data, which is empty here, nor on the row.
    EXPECT_EQ(cell->calculateCellHeight(std::any(), 4), 94);
    cell->refreshCell(std::any(), 0);
    EXPECT_TRUE(cell->imgView()->image());
    // The sample picture is there at once and no load is running, so the test needs no network.
    EXPECT_FALSE(qvs::isLoadingImage(*cell->imgView())) << "no outside host";
    EXPECT_EQ(cell->contentLabel()->text().rfind("术后第5天：", 0), 0u);
    cell->setFrame({0, 100, 320, 94});
    show(cell);

    driver->tap(*cell->bottomView()->commentButton());  // no delegate: nothing
    BoxCalls calls;
    cell->delegate = &calls;
    signIn(5);
    driver->tap(*cell->bottomView()->likeButton());
    // One like takes 9999 to 10000, which the label shortens to "1万" while num keeps the exact
    // value. Taking it back has to work from num to reach 9999 again.
    EXPECT_EQ(cell->num, 10000);
    EXPECT_EQ(cell->bottomView()->likeLabel()->text(), "1万");
    driver->advance(1);
    driver->tap(*cell->bottomView()->likeButton());
    EXPECT_EQ(cell->bottomView()->likeLabel()->text(), "9999");
    driver->tap(*cell->bottomView()->commentButton());
    driver->tap(*cell->bottomView()->browseButton());
    // This cell hands itself to its delegate instead of an index. As in the box, both like taps
    // are reported.
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"cell like", "cell like", "cell comment", "cell browse"}));
}

}  // namespace
}  // namespace qvs::test
