// The mouse wheel in the app's real window, as a person turns it over a list: on "社区" (the
// community list) and on a post's page, one notch alone moves what is under the pointer by a
// step, notches with the wheel at rest in between each move it, and a quick burst moves it a step
// per notch and stops there.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "UI/community/QVSDiscussDetailViewController.h"
#include "UI/community/QVSDiscussViewController.h"
#include "UI/frame/QVSTabbarController.h"
#include "platform/host/WindowHost.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/view/Application.h"
#include "platform/ui/view/Window.h"
#include "tests/app/SampleServerWindowTest.h"
#include "tests/support/ApiIdle.h"
#include "tests/support/RunLoopPump.h"

namespace qvs::test {
namespace {

// Where the pointer turns the wheel, in window points: the middle of the lists.
constexpr Point kPointer{160, 300};

class WheelInWindowTest : public SampleServerWindowTest {
protected:
    WheelInWindowTest() : SampleServerWindowTest("wheel") {}

    // The scroll view a notch at the pointer moves: the innermost one there that scrolls up and
    // down.
    ScrollView* listUnderPointer() {
        app->window->layoutTree();
        for (View* v = app->window->hitTest(kPointer, nullptr); v; v = v->superview())
            if (auto* list = dynamic_cast<ScrollView*>(v); list && list->takesWheel({0, 1})) return list;
        return nullptr;
    }
    // `count` notches down, sent at once.
    void notches(int count) {
        const int x = int(kPointer.x * host.zoom()), y = int(kPointer.y * host.zoom());
        for (int i = 0; i < count; ++i) {
            this->x->button(host.nativeWindowId(), x, y, true, 5);
            this->x->button(host.nativeWindowId(), x, y, false, 5);
        }
    }
    bool atRest(const ScrollView& list) {
        return !list.isWheeling() && !list.isDragging() && !list.isDecelerating() && !list.isAnimatingScroll();
    }
    // One notch, notches with the wheel at rest in between, and a burst of three: each notch a
    // step, and nothing moves once the wheel rests.
    void turnTheWheelOver(ScrollView& list) {
        // As a person waits for a list to settle: its replies in, nothing moving.
        ASSERT_TRUE(pumpUntil([&] {
            return apiIdle() && atRest(list) && !Application::shared().isIgnoringInteractionEvents() &&
                   listUnderPointer() == &list;
        }, kHangGuardSeconds));
        const double step = WindowHost::kWheelStep;
        ASSERT_GT(list.maximumContentOffset().y - list.contentOffset().y, 6 * step) << "too short a list to turn over";
        const double start = list.contentOffset().y;
        int turned = 0;
        for (int count : {1, 1, 1, 3}) {
            notches(count);
            turned += count;
            ASSERT_TRUE(pumpUntil([&] { return list.contentOffset().y == start + turned * step; }, kHangGuardSeconds))
                << "after " << turned << " notches the list is at " << list.contentOffset().y - start;
            ASSERT_TRUE(pumpUntil([&] { return atRest(list); }, kHangGuardSeconds));
            EXPECT_EQ(list.contentOffset().y, start + turned * step) << "the list moved on after the wheel rested";
        }
    }
};

TEST_F(WheelInWindowTest, EveryNotchMovesTheCommunityListAndAPostsPage) {
    click({200, 543});  // "社区"
    ASSERT_TRUE(pumpUntil([&] { return app->mainController->selectedIndex() == 2; }, kHangGuardSeconds));
    auto community = std::dynamic_pointer_cast<QVSDiscussViewController>(app->mainController->controllers[2]);
    ASSERT_TRUE(community);
    ScrollView* list = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        list = listUnderPointer();
        auto* table = dynamic_cast<TableView*>(list);
        return table && list->maximumContentOffset().y - list->contentOffset().y > 6 * WindowHost::kWheelStep;
    }, kHangGuardSeconds)) << "the community list did not show its posts: under the pointer "
                           << (list ? typeid(*list).name() : "no list");
    {
        SCOPED_TRACE("社区");
        turnTheWheelOver(*list);
    }
    if (HasFatalFailure()) return;

    // A post's page: a tap on the post under the pointer.
    click(kPointer);
    auto page = waitForTop<QVSDiscussDetailViewController>();
    ASSERT_TRUE(page) << "no post page";
    ASSERT_TRUE(pumpUntil([&] {
        list = listUnderPointer();
        return list && list->maximumContentOffset().y - list->contentOffset().y > 6 * WindowHost::kWheelStep;
    }, kHangGuardSeconds)) << "the post's page did not fill";
    SCOPED_TRACE("the post's page");
    turnTheWheelOver(*list);
}

}  // namespace
}  // namespace qvs::test
