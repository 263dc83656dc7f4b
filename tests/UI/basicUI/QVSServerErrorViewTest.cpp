// The toast on the headless window: size from its text, centring, the 0.3 / 0.5 / 0.3 second
// life and the end notification.

#include <gtest/gtest.h>

#include "UI/basicUI/QVSServerErrorView.h"
#include "business/frame/QVSBasicBiz.h"
#include "platform/ui/controls/Control.h"
#include "platform/ui/controls/Label.h"
#include "tests/UI/ScreenTestFixture.h"

namespace qvs::test {
namespace {

class QVSServerErrorViewTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Stores the payload of each end notification, so the tests can check both how many came
        // and that they carry nothing.
        watch(QVSServerErrorNotification, [this](const Notification& n) { ends.push_back(n.object); });
    }
    // The frame has no height yet but is already centred on the point (160, 284), the middle of
    // the 320 by 568 window.
    std::shared_ptr<QVSServerErrorView> toast = std::make_shared<QVSServerErrorView>(Rect{80, 284, 160, 0});
    std::vector<nlohmann::json> ends;
};

TEST_F(QVSServerErrorViewTest, StartsInvisibleWithItsBubbleAndLabel) {
    // The toast itself is at alpha 0, while its bubble keeps 0.6 of its own; fading the toast
    // therefore never has to touch the bubble's value.
    EXPECT_EQ(toast->alpha(), 0);
    EXPECT_EQ(toast->backgroudView()->frame(), (Rect{0, 0, 160, 0}));
    EXPECT_DOUBLE_EQ(toast->backgroudView()->alpha(), 0.6);
    EXPECT_EQ(toast->backgroudView()->layer().cornerRadius(), 10);
    EXPECT_EQ(toast->titlsLable()->frame().width(), 140);
    EXPECT_EQ(toast->titlsLable()->numberOfLines(), 0);
}

TEST_F(QVSServerErrorViewTest, OneLineIsCentredInTheSuperviewAndLivesOnePointOneSeconds) {
    View& window = *host->window();
    toast->showTips("请求失败咯", window);
    EXPECT_EQ(toast->superview(), &window);
    // The height depends on the font, so it is read back and just bounded. The frames below follow
    // from it: a line of 17 points would give a toast 57 high with the label centred at y 28.5.
    double line = toast->titlsLable()->frame().height();
    EXPECT_GT(line, 10);
    EXPECT_LT(line, 25);
    EXPECT_EQ(toast->titlsLable()->frame().width(), 140);
    EXPECT_EQ(toast->frame().size, (Size{160, line + 40}));
    EXPECT_EQ(toast->backgroudView()->frame(), (Rect{0, 0, 160, line + 40}));
    EXPECT_EQ(toast->center(), (Point{160, 284}));
    EXPECT_EQ(toast->titlsLable()->center(), (Point{80, (line + 40) / 2}));

    advance(0.3);
    EXPECT_EQ(toast->layer().presentationState().opacity, 1);
    // The clock now stands at 0.8 s, where the fade-out begins; the toast is still attached at
    // 1.09 s and gone at 1.11 s.
    advance(0.5);
    EXPECT_EQ(toast->superview(), &window) << "still showing at 0.8 s";
    advance(0.29);
    EXPECT_EQ(toast->superview(), &window);
    EXPECT_TRUE(ends.empty());
    advance(0.02);
    EXPECT_FALSE(toast->superview());
    EXPECT_EQ(toast->alpha(), 0);
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_TRUE(ends[0].is_null()) << "the end notification carries no message";
    // A long wait afterwards shows that the end is posted once and not again.
    advance(5);
    EXPECT_EQ(ends.size(), 1u);
}

TEST_F(QVSServerErrorViewTest, LongTextWrapsAndTheBubbleGrowsCentred) {
    View& window = *host->window();
    toast->showTips("一", window);
    double oneLine = toast->frame().height();
    toast->showTips("登录后，才能喜欢哦^_^登录后，才能发记录哦^_^登录后，才能发帖哦^_^", window);
    // One line is its height plus 40, so twice that less 40 is the height of a two-line bubble:
    // with 17-point lines, 57 * 2 - 40 = 74. The text must take more than two lines.
    EXPECT_GT(toast->frame().height(), oneLine * 2 - 40);
    EXPECT_EQ(toast->frame().width(), 160);
    EXPECT_EQ(toast->center(), (Point{160, 284}));
}

TEST_F(QVSServerErrorViewTest, EmptyTextShowsAnEmptyBubbleFortyHigh) {
    toast->showTips("", *host->window());
    EXPECT_EQ(toast->frame().height(), 40);
}

// The second show does not withdraw the first dismissal, so two ends are posted although the toast
// is one object. Its centre is computed for the new superview: (100, 50) in a 200 by 100 view.
TEST_F(QVSServerErrorViewTest, SecondShowMovesTheToastAndEachDismissPostsItsOwnEnd) {
    auto other = std::make_shared<View>(Rect{0, 0, 200, 100});
    host->window()->addSubview(other);
    toast->showTips("first", *host->window());
    advance(0.5);
    toast->showTips("second", *other);
    EXPECT_EQ(toast->superview(), other.get());
    EXPECT_EQ(toast->center(), (Point{100, 50}));
    advance(5);
    EXPECT_FALSE(toast->superview());
    EXPECT_EQ(ends.size(), 2u);
}

TEST_F(QVSServerErrorViewTest, ATapOnTheBubbleReachesWhatItCovers) {
    auto button = std::make_shared<Control>(Rect{60, 264, 200, 40});
    int taps = 0;
    button->addTarget(this, [&](Control&) { ++taps; }, ControlEvent::TouchUpInside);
    host->window()->addSubview(button);
    toast->showTips("请求失败咯", *host->window());
    // The fade-in has to be over, or the tap might reach the button merely because the toast is
    // still invisible.
    advance(0.3);
    // Makes sure that the tapped point, (160, 284), really lies under the toast; otherwise the
    // test would prove nothing.
    ASSERT_TRUE(toast->frame().contains(InputDriver::centerInWindow(*button)));
    EXPECT_TRUE(driver->tap(*button));
    EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace qvs::test
