// The list's home button in the running app: it takes the navigation back to its root.

#include <gtest/gtest.h>

#include "UI/frame/QVSAppDelegate.h"
#include "UI/frame/QVSNavigationController.h"
#include "platform/host/InputDriver.h"
#include "platform/ui/controls/Button.h"
#include "tests/UI/basicUI/ListTestScreens.h"
#include "tests/UI/frame/AppFrameFixture.h"

namespace qvs::test {
namespace {

using ListHomeButtonTest = AppFrameTest;

// Two lists are pushed so that going to the root differs from going back: a single step back would
// leave rootCount + 1 controllers.
TEST_F(ListHomeButtonTest, HomeButtonPopsToTheRoot) {
    launch(true);
    passSplash();
    auto& nav = *app().rootViewController;
    const auto rootCount = nav.viewControllers().size();
    auto first = std::make_shared<AutoFitTestList>();
    auto second = std::make_shared<AutoFitTestList>();
    // Chosen before the push, so the type is in place when the screen loads its view.
    second->setTopButtons(QVSTableViewController::TopAndHomeButtonsRaised);
    nav.pushViewController(first, false);
    host().advance(1);
    nav.pushViewController(second, false);
    host().advance(1);
    ASSERT_EQ(nav.viewControllers().size(), rootCount + 2);
    ASSERT_NE(second->topButtons(), nullptr);
    // In the 320 x 568 window this puts the buttons at (264, 395).
    EXPECT_EQ(second->topButtons()->frame(), (Rect{320 - 56, 568 - 173, 40, 94}));

    // Shown by hand, so the tap does not depend on whether the list is showing its buttons at this
    // moment.
    second->topButtons()->setHidden(false);
    ASSERT_TRUE(input().tap(*second->topButtons()->homeButton()));
    host().advance(1);
    EXPECT_EQ(nav.viewControllers().size(), rootCount);
}

}  // namespace
}  // namespace qvs::test
