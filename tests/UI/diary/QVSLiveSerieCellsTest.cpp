// The series head and the day-record cells: titles, the head's height with and without photos
// and with a long title, the timeline pieces of first, middle and last records, the end tip, the
// like shown at once while the record keeps its count, and taps passed on.

#include <gtest/gtest.h>

#include <ctime>

#include <nlohmann/json.hpp>

#include "UI/basicUI/ButtonHeartAnimation.h"
#include "UI/basicUI/VexRichLabel.h"
#include "UI/diary/QVSLiveSerieHeadCell.h"
#include "UI/diary/QVSLiveSerieTableCell.h"
#include "UI/diary/QVSOperationInfoView.h"
#include "business/diary/QVSLiveSerieBean.h"
#include "business/diary/QVSLiveSerieHeadBean.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/view/Screen.h"
#include "tests/UI/diary/DiaryWidgetsTestSupport.h"

namespace qvs::test {
namespace {

// Checks the two cell types without a page or a table. Most tests build a bean with the helpers
// below, pass it to refreshCell() or calculateCellHeight(), and read the frames and texts that
// result; the tap tests also put the cell in a window. This class stands in for the page there: it
// is the delegate of both cell types and turns a callback into a short string, so one vector shows
// which calls came, with what values and in what order. The cells get a plain pointer to it, and
// the tests declare it ahead of the cell so that it outlives their use of it.
class SerieCellCalls : public QVSLiveSerieHeadCellDelegate, public QVSLiveSerieTableCellDelegate {
public:
    void QVSLiveSerieHeadCellOnTapImgVies(const QVSImageViews& views, int index) override {
        calls.push_back("head pic " + std::to_string(index) + "/" + std::to_string(views.size()));
    }
    void QVSLiveSerieHeadCellUserInfoOnTap() override { calls.push_back("user"); }
    void QVSLiveSerieHeadCellOprTitleOnTap(long kind) override { calls.push_back("opr " + std::to_string(kind)); }
    void QVSLiveSerieHeadCellTopItemClick() override { calls.push_back("item"); }
    void QVSLiveSeriTableCellOnTap(QVSLiveSerieTableCell&, const QVSImageViews& views, int index) override {
        calls.push_back("pic " + std::to_string(index) + "/" + std::to_string(views.size()));
    }
    void QVSLiveSeritableCellButtonOnClick(QVSLiveSerieTableCell&, long type) override {
        calls.push_back("button " + std::to_string(type));
    }
    void QVSLiveSeritableCellDidSelectLink(QVSLiveSerieTableCell&, const std::string& link, long type) override {
        calls.push_back("link " + std::to_string(type) + " " + link);
    }
    void QVSLiveSeriTableCellLike(QVSLiveSerieTableCell&, bool status) override {
        calls.push_back(status ? "like 1" : "like 0");
    }
    std::vector<std::string> calls;
};

QVSUrlList serieUrls(std::vector<std::string> urls) {
    return std::make_shared<std::vector<std::string>>(std::move(urls));
}

// Without photos the two URL lists are not assigned, which is the case that hides the photo strip.
// The operation time is not filled in either; the date test sets its own.
std::shared_ptr<QVSLiveSerieHeadBean> serieHead(std::string title, bool photos) {
    auto head = std::make_shared<QVSLiveSerieHeadBean>();
    head->gid = 7;
    head->title = std::move(title);
    head->hospitalName = "美丽医院";
    head->doctorName = "王医生";
    head->price = 8000;
    head->userInfo = std::make_shared<QVSUserInfoBean>();
    head->userInfo->nickname = "小美";
    if (photos) {
        head->operationBeforeUrls = serieUrls({"/b1.jpg", "/b2.jpg"});
        head->operationBeforeBigUrls = serieUrls({"/B1.jpg", "/B2.jpg"});
    }
    return head;
}

// The day is optional because a record without one has its own text, see the day text test. The
// four counts differ, so a label fed from the wrong field shows a wrong number.
std::shared_ptr<QVSLiveSerieBean> serieRecord(std::optional<long> day, std::string summary = "消肿了不少") {
    auto record = std::make_shared<QVSLiveSerieBean>();
    record->aid = 100;
    record->day = day;
    record->summery = std::move(summary);
    record->like = 4;
    record->comment = 2;
    record->visit = 30;
    record->gold = 5;
    record->operationAfterUrls = serieUrls({"/a1.jpg", "/a2.jpg", "/a3.jpg"});
    return record;
}

using SerieCellsTest = DiaryWidgetTest;

TEST_F(SerieCellsTest, HeadTitleDropsTheDayAndPlainsTheCommas) {
    // A closing day mark is cut off and full-width commas become plain ones. A title that is
    // nothing but the day mark ends up empty.
    const std::pair<const char*, const char*> cases[] = {
        {"双眼皮，隆鼻第3天", "双眼皮,隆鼻"}, {"双眼皮，隆鼻", "双眼皮,隆鼻"}, {"第1天", ""}, {"", ""}};
    for (const auto& [title, shown] : cases) EXPECT_EQ(QVSLiveSerieHeadCell::titleText(title), shown) << title;
}

TEST_F(SerieCellsTest, HeadHeightFollowsPhotosAndGrowsWithALongTitle) {
    QVSLiveSerieHeadCell cell("head");
    EXPECT_DOUBLE_EQ(cell.calculateCellHeight(std::shared_ptr<QVSLiveSerieHeadBean>(), 0), 0);

    // calculateCellHeight() also lays the cell out, so the frames can be read right after it
    // without a refreshCell().
    const double plain = cell.calculateCellHeight(serieHead("双眼皮", false), 0);
    EXPECT_TRUE(cell.beforeLabel()->isHidden());
    EXPECT_DOUBLE_EQ(cell.photoView()->frame().height(), 0);
    const Rect title = cell.titleLabel()->frame();
    EXPECT_DOUBLE_EQ(title.y(), cell.userInfoView()->frame().maxY() + 10.5);
    // The 72.5 points under the title stay when there are no photos; just the strip's own 65 are
    // missing. With photos the same title gives 72.5 + 65 + 21 below it, so the two heights differ
    // by 65.
    EXPECT_DOUBLE_EQ(plain, title.maxY() + 72.5 + 21) << "a one-line title: the strip's place, empty";
    EXPECT_DOUBLE_EQ(title.width(), 289.5);
    EXPECT_DOUBLE_EQ(cell.operationInfoView()->frame().y(), title.maxY() + 13);
    EXPECT_GT(cell.operationInfoView()->frame().height(), 0) << "hospital, doctor and price";

    const double withPhotos = cell.calculateCellHeight(serieHead("双眼皮", true), 0);
    EXPECT_FALSE(cell.beforeLabel()->isHidden());
    EXPECT_EQ(cell.beforeLabel()->text(), "术前");
    const Rect strip = cell.photoView()->frame();
    // Compared with the title frame copied from the first layout, which still fits because the
    // title text is the same.
    EXPECT_EQ(strip, (Rect{37, title.maxY() + 72.5, 274, 65}));
    EXPECT_DOUBLE_EQ(withPhotos, strip.maxY() + 21);

    std::string longTitle;
    // Seven characters twelve times make 84, far more than one line of 289.5 points can hold.
    for (int i = 0; i < 12; ++i) longTitle += "双眼皮，隆鼻，";
    const double tall = cell.calculateCellHeight(serieHead(longTitle, false), 0);
    const Rect longFrame = cell.titleLabel()->frame();
    EXPECT_GT(longFrame.height(), 40) << "several lines";
    EXPECT_GE(cell.operationInfoView()->frame().y(), longFrame.maxY());
    EXPECT_DOUBLE_EQ(tall, longFrame.maxY() + 72.5 + 21) << "nothing runs past the row";
    // The same cell has been laid out three times by now, so views added without removing the old
    // ones would push this count up.
    EXPECT_EQ(cell.contentView().subviews().size(), 5u) << "the old card was replaced, not stacked";
}

TEST_F(SerieCellsTest, HeadOperationDateIsTheLocalDayOfTheSeconds) {
    std::tm midnight{};
    // A tm counts years from 1900 and months from 0, so 5 is June. With tm_isdst at -1, mktime
    // works out daylight saving itself and reads the fields as local time, so the test holds in
    // any time zone. Midnight on the first is a sharp case: east of Greenwich, formatting in UTC
    // would give 2015-05-31.
    midnight.tm_year = 2015 - 1900;
    midnight.tm_mon = 5;
    midnight.tm_mday = 1;
    midnight.tm_isdst = -1;
    auto head = serieHead("双眼皮", false);
    head->operationTime = static_cast<long>(std::mktime(&midnight));
    const auto info = QVSLiveSerieHeadCell::operationDictionary(*head);
    EXPECT_EQ(info.at(QVSOperationInfoViewTime), "2015-06-01");
    EXPECT_EQ(info.at(QVSOperationInfoViewPrice), "8000");
    head->price = 99.5;
    EXPECT_EQ(QVSLiveSerieHeadCell::operationDictionary(*head).at(QVSOperationInfoViewPrice), "99.5");
}

TEST_F(SerieCellsTest, HeadTapsReachThePage) {
    SerieCellCalls calls;
    auto cell = std::make_shared<QVSLiveSerieHeadCell>("head");
    cell->delegate = &calls;
    cell->refreshCell(serieHead("双眼皮", true), 0);
    show(cell);
    driver->tap(*cell->userInfoView());
    // The photo callback is called directly, as the strip would do it. Null views are enough
    // because the recorder reads just the index and the number of views, giving "1/2".
    cell->QVSPhotoViewOnTapFromImgViews(*cell->photoView(), {nullptr, nullptr}, 1);
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"user", "head pic 1/2"}));
}

TEST_F(SerieCellsTest, TimelinePiecesOfFirstMiddleAndLastRecords) {
    struct Case {
        QVSLiveSerieTableCell::Place place;
        bool only;
        bool topBar, tip;
        double bubbleY, cardY, cardWidth;
    };
    using P = QVSLiveSerieTableCell::Place;
    // A first record has no bar above it, and its bubble and card sit 3.5 points higher than in
    // the other places. In all rows the card starts 26 points below the bubble. The end tip
    // belongs to the last record, and to the first when it is the only one.
    const Case cases[] = {{P::First, true, false, true, 21.5, 47.5, 307.5},
                          {P::First, false, false, false, 21.5, 47.5, 307.5},
                          {P::Middle, false, true, false, 25, 51, 311},
                          {P::Last, false, true, true, 25, 51, 311}};
    for (const auto& c : cases) {
        // Labels a failure with the place's value times ten, plus one for an only record, since
        // two cases share the same place.
        SCOPED_TRACE(static_cast<int>(c.place) * 10 + c.only);
        QVSLiveSerieTableCell cell("cell", c.place);
        cell.setIsFirst8Last(c.only);
        cell.refreshCell(serieRecord(12), 1);
        EXPECT_EQ(cell.topRedBar()->superlayer() != nullptr, c.topBar);
        EXPECT_DOUBLE_EQ(cell.dateBgLayer()->frame().y(), c.bubbleY);
        EXPECT_DOUBLE_EQ(cell.bottomRedBar()->frame().y(), c.bubbleY + 13);
        EXPECT_DOUBLE_EQ(cell.bottomRedBar()->frame().height(), 13);
        const Rect card = cell.serieContentView()->frame();
        EXPECT_DOUBLE_EQ(card.y(), c.cardY);
        EXPECT_DOUBLE_EQ(card.width(), c.cardWidth);
        const double h = cell.calculateCellHeight(serieRecord(12), 1);
        // The label's frame is relative to the card, so the card's y is added to get a position in
        // the cell.
        const double cardBottom = card.y() + cell.contentLabel()->frame().maxY() + 47.5;
        EXPECT_DOUBLE_EQ(card.maxY(), cardBottom);
        EXPECT_DOUBLE_EQ(h, cardBottom + (c.tip ? 24 : 0));
        // With the tip, the row reports 24 points more than the card's bottom, while the
        // background goes on for 48. The tip label starts at the reported height, so it is drawn
        // in the 24 points beyond the row's end. Changing one of these numbers means checking the
        // other two.
        EXPECT_DOUBLE_EQ(cell.backgroundLayer()->frame().height(), cardBottom + (c.tip ? 48 : 0));
        // The label may never have been made, or may exist but be detached, so both are tested. It
        // hangs on the cell itself, not on its content view.
        const bool tipShown = cell.lastTipLabel() && cell.lastTipLabel()->superview() == &cell;
        EXPECT_EQ(tipShown, c.tip);
        if (c.tip) {
            EXPECT_EQ(cell.lastTipLabel()->text(), "已到达第一篇 :)");
            EXPECT_DOUBLE_EQ(cell.lastTipLabel()->frame().y(), cardBottom + 24);
            EXPECT_DOUBLE_EQ(cell.lineLayer()->frame().y(), cardBottom + 24 + 5.5);
            // This is 213.5, which puts the 64-point line's right end 42.5 points from the edge of
            // a 320-point cell.
            EXPECT_DOUBLE_EQ(cell.lineLayer2()->frame().x(), 320 - 42.5 - 64);
        }
        EXPECT_EQ(cell.dateLabel()->text(), "术后第12天");
        EXPECT_EQ(cell.goldLabel()->text(), "5");
    }
}

TEST_F(SerieCellsTest, EndTipLeavesWhenTheOnlyRecordGetsCompany) {
    QVSLiveSerieTableCell cell("first", QVSLiveSerieTableCell::Place::First);
    cell.setIsFirst8Last(true);
    cell.refreshCell(serieRecord(1), 1);
    ASSERT_TRUE(cell.lastTipLabel());
    cell.setIsFirst8Last(false);
    cell.refreshCell(serieRecord(1), 1);
    // The label is taken out of the cell but not destroyed, so it can still be asked for its
    // superview. A reused cell that skipped this step would show the end tip in the middle of the
    // timeline.
    EXPECT_EQ(cell.lastTipLabel()->superview(), nullptr);
    EXPECT_EQ(cell.lineLayer()->superlayer(), nullptr);
    EXPECT_EQ(cell.lineLayer2()->superlayer(), nullptr);
}

TEST_F(SerieCellsTest, DayTextLockAndJoinBar) {
    // A missing day and day 0 share the text for the day of the operation; numbering appears from
    // a later day such as 12.
    const std::pair<std::optional<long>, const char*> days[] = {
        {std::nullopt, "术后当天"}, {0, "术后当天"}, {12, "术后第12天"}};
    for (const auto& [day, text] : days) EXPECT_EQ(QVSLiveSerieTableCell::dayText(*serieRecord(day)), text);

    QVSLiveSerieTableCell cell("cell");
    auto record = serieRecord(3);
    record->isPrivate = 1;
    cell.refreshCell(record, 2);
    EXPECT_FALSE(cell.secretLayer()->isHidden());
    EXPECT_DOUBLE_EQ(cell.secretLayer()->frame().x(), 106);
    // The same cell is refreshed again with the lock off, since a reused cell must also undo what
    // the earlier record switched on.
    record->isPrivate = 0;
    cell.refreshCell(record, 2);
    EXPECT_TRUE(cell.secretLayer()->isHidden());

    const Size phone = Screen::main().bounds().size;
    Screen::main().setSize({414, 736});
    QVSLiveSerieTableCell tallPhone("cell");
    // The join bar's height is picked while the cell is constructed: it is still 14 after the
    // screen is back to its old size. The screen is shared by the whole process, so the size is
    // restored right away and later tests keep their expected widths.
    Screen::main().setSize(phone);
    EXPECT_DOUBLE_EQ(tallPhone.bottomRedBar()->frame().height(), 14);
}

TEST_F(SerieCellsTest, NoRecordChangesNothing) {
    QVSLiveSerieTableCell cell("cell");
    cell.refreshCell(serieRecord(2), 1);
    const Rect card = cell.serieContentView()->frame();
    EXPECT_DOUBLE_EQ(cell.calculateCellHeight(std::shared_ptr<QVSLiveSerieBean>(), 1), 0);
    // A null record gives height 0 but does not clear the cell: the card's frame and the old day
    // text stay as they were.
    cell.refreshCell(nullptr, 1);
    EXPECT_EQ(cell.serieContentView()->frame(), card);
    EXPECT_EQ(cell.dateLabel()->text(), "术后第2天");
}

TEST_F(SerieCellsTest, LikeCountsAtOnceAndTheRecordKeepsItsCount) {
    SerieCellCalls calls;
    auto record = serieRecord(2);
    auto cell = std::make_shared<QVSLiveSerieTableCell>("cell");
    cell->delegate = &calls;
    cell->refreshCell(record, 1);
    // No table sizes the cell here, so it gets its calculated height by hand; a tap on the bottom
    // buttons needs them inside the cell's frame.
    cell->setFrame({0, 0, 320, cell->calculateCellHeight(record, 1)});
    show(cell);
    auto& heart = *cell->bottomButtonView()->likeButton();

    // Nobody is signed in yet, so the tap ends in the alert and the delegate hears nothing. The
    // alert is dismissed before the heart is tapped again.
    driver->tap(heart);
    EXPECT_EQ(shownAlertMessage(), "登录后，才能喜欢哦^_^");
    EXPECT_TRUE(calls.calls.empty());
    dismissAlerts();

    signIn(9);
    driver->tap(heart);
    EXPECT_EQ(cell->likeNum(), 5);
    EXPECT_EQ(cell->bottomButtonView()->likeLabel()->text(), "5");
    EXPECT_TRUE(QVSHeartAnimation::isLiked(heart));
    EXPECT_EQ(record->like, 4);
    EXPECT_FALSE(record->isLike);
    // One tap makes two calls in this order, first the like with its new state and then the
    // general button call with type 0. The cell's own count went from 4 to 5, while the bean still
    // says 4 and not liked; a delegate that wants the bean changed has to do it itself.
    EXPECT_EQ(calls.calls, (std::vector<std::string>{"like 1", "button 0"}));

    driver->advance(0.5);
    driver->tap(heart);
    // The second tap takes the cell's count from 5 back to 4 and again sends two calls, so four
    // are recorded before the last two are indexed.
    EXPECT_EQ(cell->bottomButtonView()->likeLabel()->text(), "4");
    ASSERT_EQ(calls.calls.size(), 4u);
    EXPECT_EQ(calls.calls[2], "like 0");
    EXPECT_EQ(calls.calls[3], "button 0");

    // Unlike the heart, the comment button adds a single call, with type 1.
    driver->tap(*cell->bottomButtonView()->commentButton());
    ASSERT_EQ(calls.calls.size(), 5u);
    EXPECT_EQ(calls.calls.back(), "button 1");
    // The label's link callback is called directly, so no link has to be found in the text; the
    // cell passes on the type and the address unchanged.
    cell->vexEmojiLabelDidSelectLink(*cell->contentLabel(), "http://a.b/", 0);
    EXPECT_EQ(calls.calls.back(), "link 0 http://a.b/");
}

}  // namespace
}  // namespace qvs::test
