// The tag chips, the tab strip, the progress strip and the section header.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "UI/basicUI/QVSProcessView.h"
#include "UI/basicUI/QVSTableViewCellHeader.h"
#include "UI/basicUI/QVSTagView.h"
#include "UI/basicUI/QVSTopBarSelectView.h"
#include "basicframework/QVSSelectorTable.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/ScrollView.h"
#include "tests/UI/ScreenTestFixture.h"

namespace qvs::test {
namespace {

class SmallSharedViewsTest : public ScreenTest {};

// ---- Tag chips ----

std::vector<Rect> chipFrames(const View& view) {
    std::vector<Rect> frames;
    // A chip is a bare layer with no view behind it. The labels' layers sit in the same list but
    // belong to views, so they are passed over.
    for (const auto& layer : view.layer().sublayers())
        if (!layer->view()) frames.push_back(layer->frame());
    return frames;
}

// The loop lays the chips out again from the measured label sizes, so the test does not depend on
// font widths. A chip adds 17 points on each side of its label and 6.5 above and below. Chips
// stand 9.5 apart, and lines are 30.5 apart.
TEST_F(SmallSharedViewsTest, TagChipsRunLineByLineAndSizeTheView) {
    auto tags = std::make_shared<QVSTagView>(Rect{10, 20, 200, 0});
    tags->setUpTags({"双眼皮", "", "隆鼻", "开眼角", "瘦脸针"});
    auto chips = chipFrames(*tags);
    ASSERT_EQ(chips.size(), 4u) << "empty strings are skipped";
    std::vector<Label*> labels;
    for (const auto& sub : tags->subviews()) labels.push_back(dynamic_cast<Label*>(sub.get()));
    ASSERT_EQ(labels.size(), 4u);
    double x = 0;
    long line = 0;
    for (std::size_t i = 0; i < chips.size(); ++i) {
        SCOPED_TRACE(i);
        Rect label = labels[i]->frame();
        EXPECT_DOUBLE_EQ(chips[i].width(), label.width() + 34);
        EXPECT_DOUBLE_EQ(chips[i].height(), label.height() + 13);
        // The gap after a chip is not counted, so one ending exactly at 200 stays on its line.
        // With chips 73 wide, for example, the second ends at 82.5 + 73 = 155.5, and the third
        // would end at 165 + 73 = 238 and moves down.
        if (x + chips[i].width() > 200) {
            ++line;
            x = 0;
        }
        EXPECT_EQ(chips[i].origin, (Point{x, line * 30.5}));
        EXPECT_EQ(label.origin, (Point{x + 17, line * 30.5 + 6.5}));
        x += chips[i].width() + 9.5;
    }
    EXPECT_GE(line, 1) << "four chips do not fit on one 200-point line";
    EXPECT_EQ(tags->frame(), (Rect{10, 20, 200, (line + 1) * 30.5}));
    // Four chip layers and four label layers.
    EXPECT_EQ(tags->layer().sublayers().size(), 8u);
}

TEST_F(SmallSharedViewsTest, OverWideTagStartsANewLineAndEmptyListIsOneLine) {
    auto tags = std::make_shared<QVSTagView>(Rect{0, 0, 40, 0});
    tags->setUpTags({"一个很长很长的标签"});
    ASSERT_EQ(chipFrames(*tags).size(), 1u);
    EXPECT_EQ(chipFrames(*tags)[0].origin, (Point{0, 30.5})) << "line 0 stays empty";
    EXPECT_EQ(tags->frame().height(), 61);

    auto empty = std::make_shared<QVSTagView>(Rect{0, 0, 200, 0});
    empty->setUpTags({"", ""});
    EXPECT_TRUE(chipFrames(*empty).empty());
    // Height is (last line + 1) * 30.5, so even a list with nothing to show keeps one line.
    EXPECT_EQ(empty->frame().height(), 30.5);
}

// ---- Tab strip ----

class StripDelegate : public QVSTopBarSelectViewBtnClickDelegate {
public:
    void btnClick(long index) override { clicks.push_back(index); }
    std::vector<long> clicks;
};

// A tap and a selection are separate steps: the tap only tells the delegate the index, and the
// owner must call `selectBottonWithIndex` to mark the button and move the underline.
TEST_F(SmallSharedViewsTest, TabStripReportsTapsAndMovesItsUnderline) {
    std::vector<std::shared_ptr<Button>> buttons;
    for (int i = 0; i < 4; ++i) buttons.push_back(std::make_shared<Button>(Rect{i * 80.0, 0, 80, 38}));
    auto strip = std::make_shared<QVSTopBarSelectView>(Rect{0, 66, 320, 38}, buttons);
    StripDelegate delegate;
    strip->delegate = &delegate;
    host->window()->addSubview(strip);
    host->settle();
    EXPECT_EQ(strip->scroller()->contentSize(), (Size{320, 38}));
    EXPECT_EQ(strip->underLineView()->frame(), (Rect{0, 36, 80, 2}));
    // The buttons were made without tags, so the strip numbers them itself.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(buttons[i]->tag(), i);

    ASSERT_TRUE(driver->tap(*buttons[2]));
    EXPECT_EQ(delegate.clicks, std::vector<long>{2});
    EXPECT_FALSE(buttons[2]->isSelected()) << "the tap only reports";

    strip->selectBottonWithIndex(2);
    EXPECT_TRUE(buttons[2]->isSelected());
    advance(0.2);
    // The middle of slot 2: 2 * 80 + 40 = 200.
    EXPECT_EQ(strip->underLineView()->center().x, 200);
    // An index past the last button is accepted. It clears button 2, selects nothing, and still
    // sends the underline to slot 7, outside the strip.
    strip->selectBottonWithIndex(7);
    for (const auto& b : buttons) EXPECT_FALSE(b->isSelected());
    advance(0.2);
    EXPECT_EQ(strip->underLineView()->center().x, 80 * 7 + 40) << "moves to the slot anyway";
    // Takes the underline's left edge, not an index: 100 plus half its width of 80 gives 140. The
    // new place is read with no time advanced.
    strip->changeUnderlinePosition(100);
    EXPECT_EQ(strip->underLineView()->center().x, 140);
}

// ---- Progress strip ----

TEST_F(SmallSharedViewsTest, ProgressStepsGrowOverOneSecondAndTheLastEndsHiddenAndReset) {
    auto bar = std::make_shared<QVSProcessView>(Rect{0, 66, 320, 2});
    host->window()->addSubview(bar);
    int done = 0;
    bar->showProcessAnimationFromValue(0, 0.5, [&] { ++done; });
    // The presentation state is what shows on screen, and it starts at zero. The frame takes its
    // final width at once, as the second step below shows by reading 320 before any time passes.
    EXPECT_EQ(bar->layer().presentationState().bounds.width(), 0);
    // 0.99 and then 0.02 more bracket the one-second mark, so the callback can come neither early
    // nor late.
    advance(0.99);
    EXPECT_EQ(done, 0);
    advance(0.02);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->frame().width(), 160);
    EXPECT_EQ(bar->startValue, 0);
    EXPECT_EQ(bar->endValue, 0.5);

    // The next step starts from the stored `endValue`, 0.5, to carry on where the last one
    // stopped. Ending at 1 hides the bar and sets its width and both values to zero, after which
    // `endValue` no longer holds the progress reached.
    bar->showProcessAnimationFromValue(bar->endValue, 1, [&] { ++done; });
    EXPECT_EQ(bar->frame().width(), 320);
    advance(1.01);
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(bar->frame().width(), 0);
    EXPECT_EQ(bar->startValue, 0);
    EXPECT_EQ(bar->endValue, 0);
}

// ---- Section header ----

TEST_F(SmallSharedViewsTest, HeaderTitlesByType) {
    // Only type 2 takes its title from a count, so it is blank until `updateDoctorNum` is called.
    // The same call on type 0 changes nothing.
    QVSTableViewCellHeader cases(Rect{0, 0, 320, 54}, 0), posts(Rect{0, 0, 320, 54}, 1),
        doctors(Rect{0, 0, 320, 54}, 2);
    EXPECT_EQ(cases.titleLabel()->text(), "最新案例");
    EXPECT_EQ(posts.titleLabel()->text(), "最新帖子");
    EXPECT_EQ(doctors.titleLabel()->text(), "");
    doctors.updateDoctorNum(12);
    EXPECT_EQ(doctors.titleLabel()->text(), "入驻医生(12)");
    cases.updateDoctorNum(12);
    EXPECT_EQ(cases.titleLabel()->text(), "最新案例");
    EXPECT_EQ(cases.checkAllButton()->frame(), (Rect{291, 25, 17, 17}));
    EXPECT_TRUE(cases.clipsToBounds());
}

// The same point is tapped with no receiver, with a receiver lacking the named call, and with one
// that offers it. Only the last gets through, so both `receiver` and a matching `buttonDidOnClick`
// must be set.
TEST_F(SmallSharedViewsTest, TappingTheWordsCallsTheReceiverWithTheType) {
    auto header = std::make_shared<QVSTableViewCellHeader>(Rect{0, 100, 320, 54}, 1);
    host->window()->addSubview(header);
    host->settle();
    auto receiver = std::make_shared<QVSSelectorTable>();
    std::vector<nlohmann::json> calls;
    receiver->add("checkAllButtonHandler:", [&](const std::vector<nlohmann::json>& args) { calls.push_back(args[0]); });

    View* label = host->findViewWithText("查看全部");
    ASSERT_TRUE(label);
    Point words = InputDriver::centerInWindow(*label);
    driver->tap(words);  // nothing set: ignored
    EXPECT_TRUE(calls.empty());

    header->receiver = receiver;
    header->buttonDidOnClick = "somethingElse:";
    driver->tap(words);
    EXPECT_TRUE(calls.empty()) << "a receiver that does not offer the call ignores taps";

    header->buttonDidOnClick = "checkAllButtonHandler:";
    driver->tap(words);
    ASSERT_TRUE(driver->tap(*header->checkAllButton()));
    // One call came from the words and one from the button, each with the header's type, 1, as
    // first argument.
    EXPECT_EQ(calls, (std::vector<nlohmann::json>{1u, 1u}));
    // The header spans y = 100 to 154, so this point is inside it but away from the words and the
    // button.
    driver->tap(Point{20, 130});
    EXPECT_EQ(calls.size(), 2u) << "the title does not answer";
}

}  // namespace
}  // namespace qvs::test
