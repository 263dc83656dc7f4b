// The entry card of the user's own diaries and its reward buttons: the five looks, what a
// display record shows, and taps through the event path reaching the list's delegate.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UI/diary/QVSLiveSendButton.h"
#include "UI/diary/QVSLiveSendEnterCell.h"
#include "basicframework/ColorExtension.h"
#include "business/diary/QVSLiveSendBean.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/view/Layer.h"
#include "tests/UI/ScreenTestFixture.h"

namespace qvs::test {
namespace {

// Checks the diary entry card and its reward button by feeding them values and reading back
// labels, layers and frames. The button is driven straight through its type numbers, while the
// card gets whole records and picks the button's look from them. The fixture puts one card on a
// root screen and gives it a delegate that writes down taps, so touches travel the real event path
// before they are counted. Colours are compared through the small hex helper, which dereferences
// its result and so needs a readable colour string.
Color entryHex(const char* hex) { return *ColorExtension::colorWithHexString(hex); }

// Keeps taps in the order they arrive, each with its side and the card that sent it. The card
// pointer serves only to compare identity and owns nothing.
class EntryTaps : public QVSLiveSendEnterCellDelegate {
public:
    bool respondsToLeftButtonOnClick() const override { return answersLeft; }
    void QVSLiveSendEnterCellLeftButtonOnClick(QVSLiveSendEnterCell& cell) override { taps.push_back({"left", &cell}); }
    void QVSLiveSendEnterCellRightButtonOnClick(QVSLiveSendEnterCell& cell) override {
        taps.push_back({"right", &cell});
    }
    // Read afresh on each query, so a test can switch the left answer off while the delegate stays
    // attached.
    bool answersLeft = true;
    std::vector<std::pair<std::string, QVSLiveSendEnterCell*>> taps;
};

class DiaryEntryCardTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        holder = screen("holder");
        host->setRootViewController(holder);
        host->settle();
        cell = std::make_shared<QVSLiveSendEnterCell>(TableViewCellStyle::Default, "CELL_ID");
        // Places the card at its own constant height on a 320 point wide strip, so the tap points
        // and the title strip's width come from a fixed layout.
        cell->setFrame({0, 80, 320, QVSLiveSendEnterCell::kCellHeight});
        holder->view()->addSubview(cell);
        cell->delegate = &taps;
    }
    // The default is a diary with three records and a non-zero aid. Passing 0 stands for a diary
    // without a record, which empties the right button.
    static std::shared_ptr<QVSLiveSendBean> entry(long aid = 7) {
        auto bean = std::make_shared<QVSLiveSendBean>();
        bean->aid = aid;
        bean->title = "双眼皮";
        bean->dateString = "2016-03-08";
        bean->liveNum = 3;
        return bean;
    }

    std::shared_ptr<LoggingScreen> holder;
    std::shared_ptr<QVSLiveSendEnterCell> cell;
    EntryTaps taps;
};

// One row per look. A null text or a negative x means that the part must be hidden, and the fields
// that depend on it are then not compared.
struct LookCase {
    long type;
    double coinOpacity;
    const char* points;  // nullptr: hidden
    double outlineX;     // < 0: hidden
    double outlineWidth;
    const char* border;
    const char* word;  // nullptr: hidden
    const char* wordColor;
    double wordWidth;
    double plusX;  // < 0: hidden
    bool pencil;
};

TEST_F(DiaryEntryCardTest, RewardButtonShowsEachOfItsFiveLooks) {
    const double coinRight = QVSLiveSendButton::kCoinX + QVSLiveSendButton::kCoinSize;
    // The plus is placed from the outline's left edge. In type 0 the word ends at 9 + 45 = 54 and
    // the plus starts at 52.5, slightly over it; in types 1 and 2 it starts exactly at the word's
    // end, 9 + 56 = 65.
    const std::vector<LookCase> cases = {
        {0, 1, "10", coinRight + 31, 73, "#ff5a5a", "新记录", "#fb7c6b", 45, coinRight + 31 + 52.5, false},
        {1, 1, "10", coinRight + 31, 87, "#ff5a5a", "手术信息", "#fb7c6b", 56, coinRight + 31 + 65, false},
        {2, 1, "5", coinRight + 31, 87, "#ff5a5a", "手术信息", "#fb7c6b", 56, coinRight + 31 + 65, false},
        {3, 0, nullptr, 26, 116, "#b0b0b0", "修改手术信息", "#a0a0a0", 84, -1, true},
        {4, 0, nullptr, -1, 0, "", nullptr, "", 0, -1, false},
    };
    // One button goes through all the rows, so each look must also undo the one before: type 3 has
    // to hide the points of type 2, and type 4 the pencil of type 3.
    QVSLiveSendButton button({0, 0, 142, 46});
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        button.refreshFromType(c.type);
        // The coin disappears by opacity, unlike the other parts, which are checked through their
        // hidden flag.
        EXPECT_EQ(button.goldLayer()->opacity(), c.coinOpacity);
        EXPECT_EQ(button.goldNumLabel()->isHidden(), c.points == nullptr);
        if (c.points) {
            EXPECT_EQ(button.goldNumLabel()->text(), c.points);
        }
        EXPECT_EQ(button.roundLayer()->isHidden(), c.outlineX < 0);
        if (c.outlineX >= 0) {
            const Rect outline = button.roundLayer()->frame();
            EXPECT_EQ(outline, (Rect{c.outlineX, 10, c.outlineWidth, 24}));
            EXPECT_EQ(button.roundLayer()->borderColor(), entryHex(c.border));
        }
        EXPECT_EQ(button.label()->isHidden(), c.word == nullptr);
        if (c.word) {
            EXPECT_EQ(button.label()->text(), c.word);
            EXPECT_EQ(button.label()->textColor(), entryHex(c.wordColor));
            // The word is centred in the 24 point high outline: 10 + (24 - 14.5) / 2 = 14.75.
            EXPECT_EQ(button.label()->frame(), (Rect{c.outlineX + 9, 10 + (24 - 14.5) / 2, c.wordWidth, 14.5}));
        }
        EXPECT_EQ(button.addLayer()->isHidden(), c.plusX < 0);
        if (c.plusX >= 0) {
            EXPECT_EQ(button.addLayer()->frame(), (Rect{c.plusX, 15, 14, 14}));
        }
        EXPECT_EQ(button.editLayer()->isHidden(), !c.pencil);
        if (c.pencil) {
            // For type 3 this is 26 + 9 + 84 + 2 = 121.
            EXPECT_EQ(button.editLayer()->frame().x(), button.label()->frame().maxX() + 2);
        }
    }
    // Any other value keeps the look it has.
    button.refreshFromType(0);
    // The button was just put back to type 0, because the loop ends on the empty look, where an
    // unchanged button could not be told from a cleared one.
    button.refreshFromType(5);
    button.refreshFromType(-1);
    EXPECT_EQ(button.label()->text(), "新记录");
    EXPECT_FALSE(button.roundLayer()->isHidden());
}

TEST_F(DiaryEntryCardTest, RecordShowsDateCountsAndTheRightButtonForItsOperationInfo) {
    auto bean = entry();
    bean->isPrivate = 1;
    // A private diary with records shows its private count even when that count is zero.
    bean->privateNum = 0;
    cell->refreshCell(bean, 0);
    EXPECT_EQ(cell->titleLabel()->text(), "双眼皮");
    EXPECT_EQ(cell->dateLabel()->text(), "手术日期:2016-03-08");
    EXPECT_EQ(cell->liveNumLabel()->text(), "已有3篇记录");
    EXPECT_EQ(cell->secretNumLabel()->text(), "(0篇私密)");
    EXPECT_EQ(cell->leftButton()->label()->text(), "新记录");
    EXPECT_EQ(cell->rightButton()->label()->text(), "手术信息");
    EXPECT_EQ(cell->rightButton()->goldNumLabel()->text(), "10");

    struct RightCase {
        bool has, half;
        long aid;
        const char* word;  // nullptr: the empty look
        const char* points;
    };
    // The rows fix the order of the decision. An aid of 0 gives the empty look whatever the flags
    // say, then existing operation info gives the edit look even when half is set, and half alone
    // lowers the reward from 10 to 5.
    for (const RightCase& c : std::vector<RightCase>{{false, true, 7, "手术信息", "5"},
                                                     {true, true, 7, "修改手术信息", nullptr},
                                                     {true, false, 0, nullptr, nullptr},
                                                     {false, false, 0, nullptr, nullptr}}) {
        auto b = entry(c.aid);
        b->isHasOperationInfo = c.has;
        b->isOperationInfoHalf = c.half;
        b->isHasRecord = true;  // plays no part
        cell->refreshCell(b, 0);
        const auto& right = *cell->rightButton();
        // On failure the three inputs are printed run together, so the first row reads 017.
        EXPECT_EQ(right.label()->isHidden(), c.word == nullptr) << c.has << c.half << c.aid;
        if (c.word) {
            EXPECT_EQ(right.label()->text(), c.word);
        }
        EXPECT_EQ(right.goldNumLabel()->isHidden(), c.points == nullptr);
        if (c.points) {
            EXPECT_EQ(right.goldNumLabel()->text(), c.points);
        }
    }

    // No records: both counts empty, even for a private diary; public: no private count.
    auto none = entry();
    none->liveNum = 0;
    none->isPrivate = 1;
    cell->refreshCell(none, 0);
    EXPECT_EQ(cell->liveNumLabel()->text(), "");
    EXPECT_EQ(cell->secretNumLabel()->text(), "");
    auto open = entry();
    // Set explicitly, so that the missing private count comes from the diary being public and not
    // from a lack of records.
    open->isPrivate = 0;
    cell->refreshCell(open, 0);
    EXPECT_EQ(cell->liveNumLabel()->text(), "已有3篇记录");
    EXPECT_EQ(cell->secretNumLabel()->text(), "");

    // Nothing to show: nothing changes.
    cell->refreshCell(nullptr, 0);
    EXPECT_EQ(cell->titleLabel()->text(), "双眼皮");
    // The height ignores its arguments: an empty value and a real record give the same 163.
    EXPECT_EQ(cell->calculateCellHeight(std::any(), 3), 163);
    EXPECT_EQ(cell->calculateCellHeight(std::any(open), 0), 163);
}

TEST_F(DiaryEntryCardTest, LongTitleSwipesSidewaysAndARefreshBringsItBack) {
    auto bean = entry();
    bean->title = "双眼皮开眼角隆鼻下巴假体玻尿酸填充苹果肌瘦脸针全套记录";
    cell->refreshCell(bean, 0);
    ScrollView& strip = *cell->titleScrollView();
    // Stops the test if the title fits the strip, since there would then be nothing to swipe and
    // the checks below would prove little.
    ASSERT_GT(cell->titleLabel()->frame().width(), strip.frame().width());
    EXPECT_EQ(strip.contentSize().width, cell->titleLabel()->frame().width());
    EXPECT_EQ(strip.contentSize().height, 0) << "the strip's content keeps its height";
    strip.setContentOffset({60, 0});
    // The same record is passed again, so the return to the start cannot depend on the title
    // having changed.
    cell->refreshCell(bean, 0);
    EXPECT_EQ(strip.contentOffset().x, 0);
}

TEST_F(DiaryEntryCardTest, CoverWithoutAddressShowsThePlaceholderWithoutLoading) {
    for (std::optional<std::string> url : {std::optional<std::string>(), std::optional<std::string>("")}) {
        auto bean = entry();
        bean->imgURL = url;
        cell->refreshCell(bean, 0);
        // Asked straight after the refresh, before the clock runs, so a load that had been started
        // could not have finished unnoticed.
        EXPECT_FALSE(isLoadingImage(*cell->coverView()));
        EXPECT_EQ(cell->coverView()->image(), Image::named("pic_s.png"));
        EXPECT_EQ(cell->coverView()->contentMode(), ContentMode::ScaleAspectFill);
    }
}

TEST_F(DiaryEntryCardTest, TapsReachTheDelegateAsLeftOrRightEvenOnAnEmptyRightHalf) {
    cell->refreshCell(entry(0), 0);  // no record: the right half shows nothing
    host->settle();
    // Makes sure the right half really is empty, otherwise the next tap would only test an
    // ordinary button.
    ASSERT_TRUE(cell->rightButton()->label()->isHidden());
    ASSERT_TRUE(driver->tap(*cell->rightButton()));
    ASSERT_TRUE(driver->tap(*cell->leftButton()));
    host->advance(0.5);
    // Must stop the test on a wrong count, because the lines below index into the list.
    ASSERT_EQ(taps.taps.size(), 2u);
    EXPECT_EQ(taps.taps[0].first, "right");
    EXPECT_EQ(taps.taps[1].first, "left");
    EXPECT_EQ(taps.taps[0].second, cell.get());

    // A delegate that does not answer, and no delegate: nothing.
    taps.answersLeft = false;
    // The tap itself must still land; only the call to the delegate is to stay away.
    ASSERT_TRUE(driver->tap(*cell->leftButton()));
    cell->delegate = nullptr;
    ASSERT_TRUE(driver->tap(*cell->rightButton()));
    host->advance(0.5);
    // The list was not cleared, so the count of 2 from the first half covers both silent taps at
    // once.
    EXPECT_EQ(taps.taps.size(), 2u);
}

}  // namespace
}  // namespace qvs::test
