/*
 * Puts a page control and a switch in a test window and works them with simulated taps and drags,
 * while the activity indicator runs without a window on the main loop's clock. Listeners for the
 * value-changed event record what each gesture reports, so a change made by the user can be told
 * from one made in code. Time moves only when a test advances it.
 */
#include <gtest/gtest.h>

#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/controls/Switch.h"
#include "tests/platform/ui/TouchTestWindow.h"

namespace qvs {
namespace {

// Draws its own dots the way a screen's page control does: after the inherited change.
class MarkedPageControl : public PageControl {
public:
    using PageControl::PageControl;
    std::vector<long> shown;
    void setCurrentPage(long page) override {
        PageControl::setCurrentPage(page);
        // Read back after the inherited setter, so the list holds the page after clamping, not the
        // one asked for.
        shown.push_back(currentPage());
    }
};

class SmallControlsTest : public test::TouchTestWindow {};

TEST_F(SmallControlsTest, PageControlKeepsOneDotSubviewPerPage) {
    auto pages = add<MarkedPageControl>({132, 500, 56, 8});
    pages->setNumberOfPages(4);
    ASSERT_EQ(pages->subviews().size(), 4u);
    pages->setCurrentPage(2);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(pages->subviews()[i]->backgroundColor(),
                  i == 2 ? pages->currentPageIndicatorTintColor() : pages->pageIndicatorTintColor());

    struct Case {
        long asked, expected;
    };
    // With four pages the range is 0 to 3: -3 is raised to 0 and 9 lowered to 3.
    for (Case c : std::vector<Case>{{-3, 0}, {3, 3}, {9, 3}}) {
        pages->setCurrentPage(c.asked);
        EXPECT_EQ(pages->currentPage(), c.expected);
    }
    // The current page is 3 here; with two pages left it has to drop to 1, the last one.
    pages->setNumberOfPages(2);
    EXPECT_EQ(pages->currentPage(), 1);
    EXPECT_EQ(pages->subviews().size(), 2u);
    pages->setNumberOfPages(0);
    EXPECT_EQ(pages->currentPage(), 0);
    EXPECT_TRUE(pages->subviews().empty());
    // Four dots of 7 and the three gaps of 9 between them are 55 wide. The answer follows the
    // argument, as the control itself has no pages at this point.
    EXPECT_EQ(pages->sizeForNumberOfPages(4), (Size{4 * 7 + 3 * 9, 37}));

    pages->setHidesForSinglePage(true);
    pages->setNumberOfPages(1);
    EXPECT_TRUE(pages->isHidden());
}

TEST_F(SmallControlsTest, PageControlTapsStepOnePageTowardsTheTappedSide) {
    auto pages = add<MarkedPageControl>({60, 500, 200, 37});
    pages->setNumberOfPages(3);
    int changes = 0;
    pages->addTarget(this, [&](Control&) { ++changes; }, ControlEvent::ValueChanged);
    // Drops whatever the set-up recorded, so only taps count below.
    pages->shown.clear();
    // The control spans x from 60 to 260: 250 is on its right side and steps forward, 70 on its
    // left and steps back. The third tap, on the last page, neither calls the setter nor sends an
    // event, hence three changes from four taps.
    driver.tap({250, 518});
    driver.advance(1);
    driver.tap({250, 518});
    driver.advance(1);
    driver.tap({250, 518});  // already on the last page
    driver.advance(1);
    driver.tap({70, 518});
    EXPECT_EQ(pages->shown, (std::vector<long>{1, 2, 1}));
    EXPECT_EQ(changes, 3);

    // While display is deferred a tap moves the current page at once, but the displayed page waits
    // for the explicit update.
    pages->setDefersCurrentPageDisplay(true);
    driver.advance(1);
    driver.tap({70, 518});
    EXPECT_EQ(pages->currentPage(), 0);
    EXPECT_EQ(pages->displayedPage(), 1);
    pages->updateCurrentPageDisplay();
    EXPECT_EQ(pages->displayedPage(), 0);
}

TEST_F(SmallControlsTest, SwitchFlipsOnTapAndTellsOnlyThen) {
    auto toggle = add<Switch>({10, 10, 200, 200});
    EXPECT_EQ(toggle->frame(), (Rect{10, 10, 51, 31}));
    std::vector<bool> changes;
    toggle->addTarget(this, [&](Control& c) { changes.push_back(static_cast<Switch&>(c).isOn()); },
                      ControlEvent::ValueChanged);
    // Set in code, the switch tells nobody. It is now on, so the first tap reports false and the
    // second true.
    toggle->setOn(true);
    EXPECT_TRUE(changes.empty());
    driver.tap(*toggle);
    driver.advance(1);
    driver.tap(*toggle);
    driver.advance(1);
    driver.drag({30, 25}, {300, 25}, 0.1, 2);  // lifted far outside: no change
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    EXPECT_TRUE(toggle->isOn());
}

TEST_F(SmallControlsTest, ActivityIndicatorShowsOnlyWhileSpinning) {
    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::WhiteLarge);
    EXPECT_EQ(spinner->bounds().size, (Size{37, 37}));
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    // The extra millisecond keeps rounding from leaving the fifth step still to come.
    RunLoop::main().advance(ActivityIndicatorView::kStepInterval * 5 + 0.001);
    EXPECT_EQ(spinner->currentStep(), 5);
    RunLoop::main().advance(1);
    EXPECT_EQ(spinner->currentStep(), 5);  // a whole turn later
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    RunLoop::main().advance(1);
    EXPECT_EQ(spinner->currentStep(), 5);

    spinner->setHidesWhenStopped(false);
    // Already stopped, the indicator reappears as soon as the setting changes.
    EXPECT_FALSE(spinner->isHidden());
    spinner->setStyle(ActivityIndicatorViewStyle::Gray);
    EXPECT_EQ(spinner->bounds().size, (Size{20, 20}));
    EXPECT_EQ(spinner->color(), Color::grayColor());
}

}  // namespace
}  // namespace qvs
