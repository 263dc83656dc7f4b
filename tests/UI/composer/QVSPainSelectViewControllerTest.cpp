// The pain chooser on the headless host: five fixed rows with their drops, a tapped row handed
// to the receiver and the chooser gone, a receiver without the selector, and a list that
// neither scrolls nor refreshes.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/composer/QVSPainSelectCell.h"
#include "UI/composer/QVSPainSelectViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"
#include "tests/UI/ScreenTestFixture.h"

namespace qvs::test {
namespace {

// Pushes a pain chooser over a plain root screen, taps rows by position and looks at what the
// receiver was given and whether the chooser left the stack. PainReceiver stands for the screen
// that wants the answer: it is first asked whether it knows the selector and then performs it with
// the row as JSON. The receiver and the selector's name are set before the push. A test can switch
// off the answer or drop the receiver, and the chooser has to close all the same.
class PainReceiver : public QVSPainSelectReceiver {
public:
    bool respondsToPainSelector(std::string_view selector) const override {
        return answers && selector == "painDidSelectCallBack:";
    }
    void performPainSelector(std::string_view, const nlohmann::json& row) override { rows.push_back(row); }
    // Turned off by a test to play a receiver that lacks the selector, without needing a second
    // class.
    bool answers = true;
    std::vector<nlohmann::json> rows;
};

class PainSelectTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        nav = std::make_shared<QVSNavigationController>(screen("composer"));
        host->setRootViewController(nav);
        host->settle();
        receiver = std::make_shared<PainReceiver>();
        chooser = std::make_shared<QVSPainSelectViewController>();
        chooser->recevier = receiver;
        chooser->didSelectPain = "painDidSelectCallBack:";
        nav->pushViewController(chooser, false);
        host->settle();
    }
    void TearDown() override {
        chooser.reset();
        nav.reset();
        ScreenTest::TearDown();
    }
    // Null when the row has no cell or one of another class, so callers assert on it before
    // reading.
    QVSPainSelectCell* cellAt(long row) {
        return dynamic_cast<QVSPainSelectCell*>(chooser->tableView()->cellForRowAtIndexPath({0, row}));
    }
    void tapRow(long row) {
        auto table = chooser->tableView();
        Rect r = table->rectForRowAtIndexPath({0, row});
        // The null target asks for window coordinates, which is what the driver taps in. Going
        // through the window means that the row must really be reachable there.
        Point inWindow = table->convertPointToView({r.midX(), r.midY()}, nullptr);
        driver->tap(inWindow);
        host->settle();
        // Lets the pop that follows a choice run out, so the stack can be counted straight away.
        advance(1);
    }

    std::shared_ptr<QVSNavigationController> nav;
    std::shared_ptr<PainReceiver> receiver;
    std::shared_ptr<QVSPainSelectViewController> chooser;
};

TEST_F(PainSelectTest, FiveLevelsWithTheirDropsUnderTheBar) {
    EXPECT_EQ(chooser->navigationBar->naviTitle(), "疼痛感");
    auto table = chooser->tableView();
    // The height is exactly five rows of 48, 240 in all, so there is nothing to scroll.
    EXPECT_EQ(table->frame(), (Rect{0, 66 + 11, 320, 240}));
    EXPECT_FALSE(table->isScrollEnabled());
    EXPECT_EQ(table->contentInset().top, 0) << "the bar's inset is taken away on appearing";
    ASSERT_EQ(table->numberOfRowsInSection(0), 5);
    const char* titles[] = {"基本不疼", "有一点疼", "感到疼痛", "明显疼痛", "真的好疼"};
    for (long row = 0; row < 5; ++row) {
        EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({0, row}).height(), 48);
        auto* cell = cellAt(row);
        ASSERT_TRUE(cell) << row;
        EXPECT_EQ(cell->painLabel()->text(), titles[row]);
        // Row n shows n + 1 filled drops: in row 2 the icons 0 to 2 are "pain_c.png" and 3 and 4
        // are "pain.png".
        for (long i = 0; i < 5; ++i)
            EXPECT_EQ(cell->painIcons()[static_cast<std::size_t>(i)]->image(),
                      Image::named(i <= row ? "pain_c.png" : "pain.png"))
                << row << "/" << i;
        // The drops stand side by side without a gap: the third starts two widths of 17 after the
        // first, at 12.5 + 34 = 46.5.
        EXPECT_EQ(cell->painIcons()[2]->frame(), (Rect{12.5 + 34, 15, 17, 17}));
    }
    // A pull does nothing: the list cannot scroll.
    driver->drag({160, 120}, {160, 400}, 0.3, 8);
    advance(1);
    EXPECT_EQ(table->contentOffset().y, 0);
    EXPECT_FALSE(chooser->isRefreshing());
}

TEST_F(PainSelectTest, ChosenRowGoesToTheReceiverAndTheChooserCloses) {
    tapRow(3);
    ASSERT_EQ(receiver->rows.size(), 1u);
    // The level counts from 1 while rows count from 0, so row 3 is level 4. The key has to be
    // written exactly as it is here, swapped letters included.
    EXPECT_EQ(receiver->rows[0]["_kQVSPianSelectCellLevelNum_"], 4);
    EXPECT_EQ(receiver->rows[0]["_kQVSPainSelectCellTitle_"], "明显疼痛");
    // One controller left means that only the root screen remains.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(PainSelectTest, ReceiverWithoutTheSelectorGetsNothingAndTheChooserStillCloses) {
    receiver->answers = false;
    tapRow(0);
    EXPECT_TRUE(receiver->rows.empty());
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(PainSelectTest, ReceiverGoneTheChooserStillCloses) {
    // Lets go of the fixture's own reference before the tap; the choice must then neither fail nor
    // keep the chooser open.
    receiver.reset();
    tapRow(4);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

}  // namespace
}  // namespace qvs::test
