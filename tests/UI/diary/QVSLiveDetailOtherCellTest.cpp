// The floor cell and its reply rows: geometry for text, pictures and replies, what each touch
// reports, the like toggle, the author's delete button and the reply menu.

#include <gtest/gtest.h>

#include "UI/basicUI/ButtonHeartAnimation.h"
#include "UI/basicUI/VexRichLabel.h"
#include "UI/diary/QVSBottomButtonView.h"
#include "UI/diary/QVSLiveDetailOtherCell.h"
#include "UI/diary/QVSLiveDetailReplyCell.h"
#include "UI/diary/QVSUserInfoView.h"
#include "basicframework/QVSTypeConverter.h"
#include "business/community/QVSReplyCommentBean.h"
#include "platform/graphics/Framesetter.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/Pasteboard.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/ActionSheet.h"
#include "platform/ui/panels/MenuController.h"
#include "platform/ui/view/Window.h"
#include "tests/UI/diary/FloorTestSupport.h"
#include "tests/UI/frame/AppFrameFixture.h"

namespace qvs::test {
namespace {

// Drives a floor cell on the app's window with taps and long presses and compares its frames and
// the calls it makes. A test builds a floor as JSON, show() turns it into a bean and gives it to a
// new cell, and the cell's delegate calls land in the log as short strings in the order they come.
// The fixture and the cell share the bean, so a test can change it and refresh, or read what a tap
// wrote into it. What a reply or delete touch does also depends on who is signed in.
class FloorLog : public QVSLiveDetailOtherCellDelegate {
public:
    void deleteComment(QVSLiveDetailOtherCell&, long index) override { calls.push_back("delete " + std::to_string(index)); }
    void clickMoreComment(QVSLiveDetailOtherCell&) override { calls.push_back("more"); }
    void replyComment(QVSLiveDetailOtherCell&, long index) override { calls.push_back("reply " + std::to_string(index)); }
    void picClick(const std::vector<std::shared_ptr<const Image>>& images, long index) override {
        calls.push_back("pic " + std::to_string(index) + "/" + std::to_string(images.size()));
    }
    void deleteReplyComment(QVSLiveDetailOtherCell&) override { calls.push_back("deleteFloor"); }
    void userHeaderClick(QVSLiveDetailOtherCell&) override { calls.push_back("header"); }
    void cellLabelClick(QVSLiveDetailOtherCell&, long type, const std::optional<std::string>& link, long index) override {
        calls.push_back("label " + std::to_string(type) + " " + link.value_or("-") + " " + std::to_string(index));
    }
    void senderClick(QVSLiveDetailOtherCell&, long index) override { calls.push_back("sender " + std::to_string(index)); }
    void likeComment(QVSLiveDetailOtherCell&, bool status) override { calls.push_back(status ? "like 1" : "like 0"); }
    std::vector<std::string> calls;
};

class FloorCellTest : public AppFrameTest {
protected:
    void SetUp() override {
        AppFrameTest::SetUp();
        launch(true);
        passSplash();
    }
    void TearDown() override {
        // The menu controller is one shared object, so a menu left open here would still be there
        // for the next test.
        MenuController::sharedMenuController().resetForTesting();
        if (cell) cell->removeFromSuperview();
        cell.reset();
        AppFrameTest::TearDown();
    }
    // Shows the floor in a cell on the window, as a host would.
    void show(const nlohmann::json& dic) {
        // A test may show several floors; the earlier cell leaves the window first, or it would
        // stay there and could take touches meant for the new one.
        if (cell) cell->removeFromSuperview();
        bean = floorBean(dic);
        cell = QVSLiveDetailOtherCell::make();
        cell->delegate = &log;
        cell->refreshCell(std::any(bean), 0);
        // The height is the one refreshCell has given the cell, so only the position and the width
        // of 320 are imposed; the height checks in the tests rely on this.
        cell->setFrame({0, 0, 320, cell->frame().height()});
        host().window()->addSubview(cell);
        host().settle();
    }
    QVSLiveDetailReplyCell* replyRow(long index) {
        auto* row = cell->getReplyTable()->cellForRowAtIndexPath(IndexPath::forRow(index, 0));
        return dynamic_cast<QVSLiveDetailReplyCell*>(row);
    }

    FloorLog log;
    // The cell is given this same object: the any wraps the shared pointer and not a copy of the
    // bean, so a like shows up here.
    std::shared_ptr<QVSReplyBean> bean;
    std::shared_ptr<QVSLiveDetailOtherCell> cell;
};

TEST_F(FloorCellTest, AFloorWithoutPicturesOrRepliesKeepsTheTimeLineTheBarAndTheStripBelowTheText) {
    show(floorJson(1, 3, 42, "一楼的内容"));
    double textBottom = cell->contentLabel()->frame().maxY();
    EXPECT_DOUBLE_EQ(cell->timeLabel()->frame().y(), textBottom + 20);
    EXPECT_DOUBLE_EQ(cell->bottomView()->frame().y(), textBottom + 14);
    for (const auto& pic : cell->pics()) EXPECT_TRUE(pic->isHidden());
    const auto& list = *cell->getReplyTable();
    EXPECT_DOUBLE_EQ(list.frame().y(), cell->timeLabel()->frame().maxY() + 12);
    EXPECT_DOUBLE_EQ(list.frame().height(), 0);
    EXPECT_DOUBLE_EQ(cell->frame().height(), list.frame().maxY() + 35);
    EXPECT_DOUBLE_EQ(cell->cellLayer()->frame().y(), cell->frame().height() - 10);
    // The sizing prototype measures the same height as the shown cell.
    auto sizing = QVSLiveDetailOtherCell::make(QVSLiveDetailOtherCell::kSizingIdentifier);
    EXPECT_DOUBLE_EQ(sizing->calculateCellHeight(std::any(bean), 0), cell->frame().height());
    EXPECT_FALSE(QVSLiveDetailOtherCell::make("x", 2)) << "only kinds 0 and 1 exist";
}

TEST_F(FloorCellTest, AnotherUsersNicknameStaysInsideTheAuthorLine) {
    std::string megabyte, controls, tags, joined = "\U0001F469";
    for (int i = 0; i < 10000; ++i) tags += "<b>";
    while (megabyte.size() < (1u << 20)) megabyte += "很长很长的昵称";
    // U+0085, the vertical tab and the form feed count as line breaks in Unicode, so a label that
    // obeyed them would grow by thousands of lines.
    for (int i = 0; i < 2000; ++i) controls += "\x01\x1b\x7f\xc2\x85\x0b\x0c名";
    // The 301 emoji tied by 300 zero-width joiners form a single grapheme cluster, which leaves no
    // place between characters to break or shorten the name.
    for (int i = 0; i < 300; ++i) joined += "\u200d\U0001F469";
    show(floorJson(1, 3, 42, "一楼的内容"));
    const double lineHeight = cell->userInfoView()->frame().height();
    const Rect text = cell->contentLabel()->frame();
    for (const std::string& nickname : {megabyte, controls, tags, joined}) {
        SCOPED_TRACE(nickname.substr(0, 12));
        auto dic = floorJson(1, 3, 42, "一楼的内容");
        dic["user"]["nickname"] = nickname;
        show(dic);
        const QVSUserInfoView& line = *cell->userInfoView();
        EXPECT_DOUBLE_EQ(line.frame().height(), lineHeight) << "the author line keeps its box";
        const Rect name = line.userNameLabel()->convertRectToView(line.userNameLabel()->bounds(), &line);
        EXPECT_GT(name.height(), 0);
        EXPECT_LE(name.maxY(), line.bounds().maxY()) << "the name stays inside it";
        EXPECT_LE(line.levelLabel()->frame().y(), line.bounds().maxY() + 9) << "the level line follows one name";
        EXPECT_EQ(cell->contentLabel()->frame(), text) << "the floor's text stays where it was";
    }
}

// The pictures come out 254 wide, which is 508 pixels at scale two, and as high as their aspect
// asks: 1000 by 500 gives 254 * 500 / 1000 = 127. A width of 0 has no aspect to divide by and
// gives height 0.
TEST_F(FloorCellTest, PicturesTakeTheirAspectAtHalfWidthOnAScaleTwoScreenAndStopAtNine) {
    std::vector<std::pair<int, int>> pictures{{1000, 500}, {0, 300}};
    for (int i = 0; i < 10; ++i) pictures.push_back({508, 508});
    show(floorJson(1, 1, 42, "十二张图", pictures));
    const auto& pics = cell->pics();
    ASSERT_EQ(pics.size(), 9u);
    // The first picture starts 12 below the text and a gap of 5 follows each one, so the next tops
    // are 127 + 5 = 132 and 132 + 0 + 5 = 137 further down.
    double top = cell->contentLabel()->frame().maxY() + 12;
    EXPECT_EQ(pics[0]->frame(), (Rect{55, top, 254, 127}));
    EXPECT_EQ(pics[1]->frame(), (Rect{55, top + 132, 254, 0})) << "no width: no height, the gap stays";
    EXPECT_EQ(pics[2]->frame(), (Rect{55, top + 137, 254, 254}));
    for (const auto& pic : pics) EXPECT_FALSE(pic->isHidden());
    // With pictures, the bottom of the last one plus its gap of 5 replaces the text's bottom as
    // the line from which the time and the bar are placed.
    double afterLast = pics[8]->frame().maxY() + 5;
    EXPECT_DOUBLE_EQ(cell->timeLabel()->frame().y(), afterLast + 20);
    EXPECT_DOUBLE_EQ(cell->bottomView()->frame().y(), afterLast + 14);

    // A reused cell showing a floor without pictures hides them all again.
    cell->refreshCell(std::any(floorBean(floorJson(2, 2, 42, "无图"))), 1);
    for (const auto& pic : pics) EXPECT_TRUE(pic->isHidden());

    // A tap on a picture reports its index with the shown pictures.
    cell->refreshCell(std::any(bean), 0);
    cell->setFrame({0, 0, 320, cell->frame().height()});
    host().settle();
    ASSERT_TRUE(input().tap(*pics[2]));
    EXPECT_EQ(log.calls.back(), "pic 2/9");
}

TEST_F(FloorCellTest, MoreThanFiveCommentsAddTheMoreRowAndItsHeight) {
    // Both floors carry five replies and differ in the comment count they state, 5 and then 6, so
    // the sixth row and its 47 points come from the count.
    show(floorJson(1, 1, 42, "五条回复", {}, 5, 5));
    EXPECT_EQ(cell->getReplyTable()->numberOfRowsInSection(0), 5);
    double fiveRows = cell->getReplyTable()->frame().height();
    EXPECT_GT(fiveRows, 0);

    show(floorJson(2, 1, 42, "五条回复", {}, 5, 6));
    EXPECT_EQ(cell->getReplyTable()->numberOfRowsInSection(0), 6);
    EXPECT_DOUBLE_EQ(cell->getReplyTable()->frame().height(), fiveRows + 47);
    auto* more = replyRow(5);
    ASSERT_TRUE(more);
    cell->setFrame(cell->frame().offsetBy(0, -300));
    EXPECT_EQ(more->moreLabel()->text(), "查看更多6评论");
    ASSERT_TRUE(input().tap(*more));
    EXPECT_EQ(log.calls.back(), "more");
}

// A floor handed thousands of replies (more than any page of floors carries) lists and measures
// the ones it shows: its height is that of a floor of just those, and the more row still counts
// from the floor's own number.
TEST_F(FloorCellTest, AFloorOfThousandsOfRepliesListsAndMeasuresOnlyTheOnesItShows) {
    const long listed = QVSLiveDetailOtherCell::kMaxRepliesListed;
    // The reference floor carries exactly as many replies as are listed and states a larger count,
    // so it already has the more row. Its heights are what the floor of 4000 has to match.
    show(floorJson(1, 1, 42, "回复很多", {}, static_cast<int>(listed), 3800));
    const double listHeight = cell->getReplyTable()->frame().height();
    const double floorHeight = cell->frame().height();
    ASSERT_GT(listHeight, QVSLiveDetailReplyCell::kMoreRowHeight);

    show(floorJson(2, 1, 42, "回复很多", {}, 4000, 3800));
    EXPECT_EQ(cell->getReplyTable()->numberOfRowsInSection(0), listed + 1);
    EXPECT_DOUBLE_EQ(cell->getReplyTable()->frame().height(), listHeight);
    EXPECT_DOUBLE_EQ(cell->frame().height(), floorHeight);
    auto* more = replyRow(listed);
    ASSERT_TRUE(more && more->moreLabel()) << "the row after the listed ones is the more row";
    EXPECT_EQ(more->moreLabel()->text(), "查看更多3800评论");

    // A floor whose count says fewer than it carries still leads to the rest.
    show(floorJson(3, 1, 42, "回复很多", {}, 4000, 3));
    // The more row does not hang on the count alone: 3 is below the 4000 carried, and carrying
    // more replies than are listed is enough.
    EXPECT_EQ(cell->getReplyTable()->numberOfRowsInSection(0), listed + 1);
}

// A shown floor lays each reply out once to measure the floor and once in the reply's row: the
// list takes its rows' heights from the floor's measure (a list laid out anew measured every
// reply a third time, on every screen of floors).
TEST_F(FloorCellTest, EachReplyIsLaidOutOnceForTheFloorsHeightAndOnceInItsRow) {
    // Shows one floor from an empty cache and adds the hits to the paragraphs shaped, which counts
    // each layout asked for. Without the hits, a layout repeated from the cache would go unseen.
    auto paragraphLayouts = [&](long cid, int replies) {
        Framesetter::clearCache();
        show(floorJson(cid, 1, 42, "楼层的内容", {}, replies));
        const auto stats = Framesetter::cacheStats();
        return stats.paragraphsShaped + stats.hits;
    };
    const std::size_t bare = paragraphLayouts(1, 0);
    constexpr int kReplies = 5;
    const std::size_t listed = paragraphLayouts(2, kReplies);
    ASSERT_EQ(cell->getReplyTable()->numberOfRowsInSection(0), kReplies);
    // Each reply shows two one-paragraph labels, its sender's name and its text.
    EXPECT_LE(listed - bare, std::size_t(2 * 2 * kReplies));
}

TEST_F(FloorCellTest, TheLikeTogglesOnceEvenWhenTappedDuringTheBeat) {
    // The bar asks for a login before a like.
    ASSERT_TRUE(signInReader(7));
    show(floorJson(1, 1, 42, "点赞"));
    auto& heart = *cell->bottomView()->likeButton();
    ASSERT_TRUE(input().tap(heart));
    // During the beat the heart takes no touch: the second tap lands on the bar.
    input().tap(heart);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"like 1"}));
    EXPECT_TRUE(bean->isLike);
    EXPECT_EQ(bean->ding_num.value_or(-1), 1);
    EXPECT_EQ(cell->bottomView()->likeLabel()->text(), "1");
    host().advance(0.5);
    ASSERT_TRUE(input().tap(heart));
    EXPECT_EQ(log.calls.back(), "like 0");
    EXPECT_EQ(bean->ding_num.value_or(-1), 0);
    EXPECT_EQ(cell->bottomView()->likeLabel()->text(), "0");
}

// The floor's author is user 42. Whether the button shows is decided when the cell is refreshed,
// so a change of reader or of the bean is followed by refreshCell before the check.
TEST_F(FloorCellTest, TheAuthorAloneSeesDeleteAndNotWhileTheFloorIsSending) {
    show(floorJson(1, 1, 42, "作者的楼"));
    EXPECT_TRUE(cell->deleteBtn()->isHidden()) << "nobody signed in";

    ASSERT_TRUE(signInReader(7));
    cell->refreshCell(std::any(bean), 0);
    EXPECT_TRUE(cell->deleteBtn()->isHidden()) << "another reader";

    ASSERT_TRUE(signInReader(42));
    bean->_isSending = true;
    cell->refreshCell(std::any(bean), 0);
    EXPECT_TRUE(cell->deleteBtn()->isHidden()) << "while sending";
    // Enabling the bar brings the button back without a refresh, although the bean still says that
    // it is sending.
    cell->setBottomViewEnable(true);
    EXPECT_FALSE(cell->deleteBtn()->isHidden());
    bean->_isSending = false;
    cell->refreshCell(std::any(bean), 0);
    host().settle();
    ASSERT_FALSE(cell->deleteBtn()->isHidden());
    ASSERT_TRUE(input().tap(*cell->deleteBtn()));
    EXPECT_EQ(log.calls.back(), "deleteFloor");
}

TEST_F(FloorCellTest, ReplyTapsAskForLoginReplyOrDeleteByWhoseReplyItIs) {
    auto dic = floorJson(1, 1, 42, "有回复", {}, 2);
    // The second reply becomes one by user 7, so once 7 is signed in, row 0 is somebody else's
    // reply and row 1 the reader's own.
    dic["subComments"][1] = floorReplyJson(301, 7, "我自己", "我的回复");
    show(dic);
    ASSERT_TRUE(replyRow(0) && replyRow(1));

    // Nobody signed in: the login prompt for replies, nothing to the host.
    ASSERT_TRUE(input().tap(*replyRow(0)));
    EXPECT_TRUE(host().findViewWithText("登录后，才能回复哦^_^"));
    EXPECT_TRUE(log.calls.empty());
    for (auto& panel : AlertPanel::visiblePanels()) panel->dismissWithClickedButtonIndex(0, false);

    ASSERT_TRUE(signInReader(7));
    ASSERT_TRUE(input().tap(*replyRow(0)));
    EXPECT_EQ(log.calls.back(), "reply 0") << ::testing::PrintToString(log.calls);

    // The reader's own reply asks "删除评论" first.
    ASSERT_TRUE(input().tap(*replyRow(1)));
    auto panels = AlertPanel::visiblePanels();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(panels[0]->title(), "删除评论");
    ASSERT_TRUE(panels[0]->tapButtonAtIndex(0));
    EXPECT_EQ(log.calls.back(), "delete 1");

    // The sender's name opens a person.
    ASSERT_TRUE(input().tap(*replyRow(0)->senderLabel()));
    EXPECT_EQ(log.calls.back(), "sender 0");
}

TEST_F(FloorCellTest, TheReplyMenuCopiesTheTypedTextAndOffersDeleteOnlyForOwnReplies) {
    auto dic = floorJson(1, 1, 42, "菜单", {}, 2);
    // A reply addressed to someone shows reply-to markup beside what was typed; the copied text
    // must hold only the typed part.
    dic["subComments"][0]["touser"] = floorUser(55, "被回复的人");
    dic["subComments"][1] = floorReplyJson(301, 7, "我自己", "我的回复");
    show(dic);
    ASSERT_TRUE(signInReader(7));
    auto& menu = MenuController::sharedMenuController();

    ASSERT_TRUE(input().longPress(*replyRow(0)->replyContentLabel()));
    ASSERT_TRUE(menu.isMenuVisible());
    ASSERT_EQ(menu.menuItems().size(), 1u);
    EXPECT_EQ(menu.menuItems()[0].title, "复制");
    ASSERT_TRUE(menu.performItemAtIndex(0));
    EXPECT_EQ(Pasteboard::generalPasteboard().string(), "第0条回复") << "without the reply-to markup";

    ASSERT_TRUE(input().longPress(*replyRow(1)->replyContentLabel()));
    ASSERT_EQ(menu.menuItems().size(), 2u);
    EXPECT_EQ(menu.menuItems()[1].title, "删除");
    ASSERT_TRUE(menu.performItemAtIndex(1));
    // The menu item reports the deletion at once, whereas a tap on one's own reply asks first.
    EXPECT_EQ(log.calls.back(), "delete 1");
}

TEST_F(FloorCellTest, FloorTextReportsLinksAndPlainTapsAndTypedMarkupStaysText) {
    // checkStringHasURL turns the typed tags into text that the label shows literally, so what
    // looks like an anchor answers as plain text.
    auto dic = floorJson(1, 1, 42, QVSTypeConverter::checkStringHasURL("<a href='userid:9'>假链接</a>"));
    show(dic);
    EXPECT_EQ(cell->contentLabel()->componentsAndPlainText()->plainTextData, "<a href='userid:9'>假链接</a>");
    ASSERT_TRUE(input().tap(*cell->contentLabel()));
    EXPECT_EQ(log.calls.back(), "label -1 - -1") << "typed tags are no link";

    show(floorJson(2, 1, 42, "看<a href='userid:9'>小美</a>的"));
    ASSERT_TRUE(input().tap(*cell->userInfoView()));
    EXPECT_EQ(log.calls.back(), "header");
}

}  // namespace
}  // namespace qvs::test
