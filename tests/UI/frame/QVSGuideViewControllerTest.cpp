// The first-run guide driven by drags and taps: four pages, the enter button on the last, the
// end by tap or by a drag of more than 20 points past the last page; the picture dots.

#include <gtest/gtest.h>

#include <memory>

#include "UI/frame/CustomPageControl.h"
#include "UI/frame/QVSGuideViewController.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/InputDriver.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/view/Window.h"
#include "tests/platform/ui/UiTestEnvironment.h"

namespace qvs::test {
namespace {

// Keeps a count and not a flag, because a tap must end the guide exactly once, while a drag past
// the limit may report the end at several offsets.
struct Recorder : QVSGuideViewControllerDelegate {
    int finished = 0;
    void guideFinish() override { ++finished; }
};

class GuideTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        guide = std::make_shared<QVSGuideViewController>();
        guide->delegate = &recorder;
        host = std::make_unique<HeadlessHost>();
        host->setRootViewController(guide);
        input = std::make_unique<InputDriver>(host->window());
        // Lets the first layout finish, so the frames are in place before a test reads or touches
        // them.
        host->settle();
    }
    // A positive distance moves the finger to the left, which brings the next page. The second
    // afterwards lets the paging come to rest, so the offset can be compared exactly.
    void swipe(double distance) {
        input->drag({300, 300}, {300 - distance, 300}, 0.3, 12);
        host->advance(1);
    }
    // Members are destroyed in reverse order, so the recorder, declared first, outlives the guide
    // that holds its address, and the input driver goes before the host whose window it uses.
    Recorder recorder;
    std::shared_ptr<QVSGuideViewController> guide;
    std::unique_ptr<HeadlessHost> host;
    std::unique_ptr<InputDriver> input;
};

TEST_F(GuideTest, FourPicturePagesWithTheEnterButtonOnTheLast) {
    auto& scroller = *guide->scrollerView;
    // Four pages of 320 points make 1280, and the height equals the window's, so the guide scrolls
    // sideways only.
    EXPECT_EQ(scroller.contentSize(), (Size{1280, 568}));
    EXPECT_TRUE(scroller.isPagingEnabled());
    ASSERT_EQ(scroller.subviews().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto* page = dynamic_cast<ImageView*>(scroller.subviews()[i].get());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->frame(), (Rect{320.0 * i, 0, 320, 568}));
        EXPECT_TRUE(page->image()) << "guide_" << i + 1 << ".png";
        // Matters most on the last page, where the enter button is a child of the picture and gets
        // its touches through it.
        EXPECT_TRUE(page->isUserInteractionEnabled());
    }
    auto& button = *guide->enterButton;
    EXPECT_EQ(button.superview(), scroller.subviews()[3].get());
    // Centred on the page: 54.5 + 211 + 54.5 = 320. The corner radius of 20 checked below is half
    // of the height of 40, which gives round ends.
    EXPECT_EQ(button.frame(), (Rect{54.5, 468, 211, 40}));
    EXPECT_EQ(button.titleForState(ControlState::Normal), "进入Quvessa");
    EXPECT_EQ(button.layer().cornerRadius(), 20);
    EXPECT_EQ(button.layer().borderWidth(), 1);
}

TEST_F(GuideTest, SwipingThroughThePagesDoesNotEndIt) {
    for (int page = 1; page < 4; ++page) {
        swipe(200);
        // 200 points is more than half a page, and each swipe moves on by exactly one. The third
        // stops at 960, the last page itself, which is not yet past it.
        EXPECT_EQ(guide->scrollerView->contentOffset().x, 320.0 * page);
    }
    EXPECT_EQ(recorder.finished, 0);
}

TEST_F(GuideTest, DraggingTheLastPageMoreThanTwentyPointsEndsIt) {
    struct Case {
        double offsetPast;
        bool ends;
    };
    // Where the offset stands past the last page; the scroll view reports every offset.
    const Case cases[] = {{0, false}, {20, false}, {20.5, true}, {21, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offsetPast);
        recorder.finished = 0;
        guide->scrollerView->setContentOffset({960 + c.offsetPast, 0});
        EXPECT_EQ(recorder.finished > 0, c.ends);
    }
    // And by a finger: on the last page, a drag far to the left ends it.
    recorder.finished = 0;
    guide->scrollerView->setContentOffset({960, 0});
    // No time passes after the drag, so the end has to be reported while the finger moves and not
    // once the pages have come to rest.
    input->drag({300, 300}, {100, 300}, 0.3, 12);
    EXPECT_GT(recorder.finished, 0);
}

TEST_F(GuideTest, TappingEnterEndsItWithTheButtonBackAtFullAlpha) {
    guide->scrollerView->setContentOffset({960, 0});
    host->settle();
    input->touchDown(InputDriver::centerInWindow(*guide->enterButton));
    // The pages scroll: the button hears of a resting finger only after the scroll view's delay.
    input->advance(ScrollView::kContentTouchDelay);
    // The button dims to 0.6 only while it is held, and the release must bring back full alpha as
    // well as end the guide.
    EXPECT_DOUBLE_EQ(guide->enterButton->alpha(), 0.6);
    input->touchUp(InputDriver::centerInWindow(*guide->enterButton));
    EXPECT_DOUBLE_EQ(guide->enterButton->alpha(), 1);
    // The offset stands at exactly 960, so the scroll rule adds no report of its own and the tap
    // gives just one.
    EXPECT_EQ(recorder.finished, 1);
}

TEST_F(GuideTest, WithoutADelegateItNeverEnds) {
    guide->delegate = nullptr;
    guide->scrollerView->setContentOffset({960, 0});
    host->settle();
    EXPECT_TRUE(input->tap(*guide->enterButton));
    // 1000 is 40 points past the last page, well over the limit, so both ways of ending the guide
    // are tried without a delegate.
    guide->scrollerView->setContentOffset({1000, 0});
    EXPECT_EQ(recorder.finished, 0);
}

TEST_F(GuideTest, PictureDotsShowTheCurrentPage) {
    CustomPageControl control({132, 545, 56, 8});
    control.setCurrentPage(2);  // no pages yet: no dot changes
    EXPECT_TRUE(control.subviews().empty());
    control.setNumberOfPages(4);
    control.setCurrentPage(2);
    ASSERT_EQ(control.subviews().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const auto& dot = control.subviews()[i];
        ASSERT_EQ(dot->subviews().size(), 1u);
        auto* picture = dynamic_cast<ImageView*>(dot->subviews()[0].get());
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->frame().size, (Size{8, 8}));
        // Compares with the control's own two pictures. The last check of the test keeps this
        // meaningful: if both were the same picture, each dot would pass whichever page was
        // current.
        EXPECT_EQ(picture->image(), i == 2 ? control.activeImage : control.inactiveImage);
    }
    EXPECT_TRUE(control.activeImage);
    EXPECT_TRUE(control.inactiveImage);
    EXPECT_NE(control.activeImage, control.inactiveImage);
}

}  // namespace
}  // namespace qvs::test
