/*
 * Drives an image view on a clock moved by hand, with no window and no waiting. Each advance of
 * the main run loop fires the timers that step a frame sequence. The layer's contents then show
 * whether the still picture, a frame or nothing is on display. Leftover work is run out after each
 * test, as the main loop is shared.
 */
#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/controls/ImageView.h"

namespace qvs {
namespace {

ImagePtr picture(int w, int h, double scale = 1) {
    return Image::make(Bitmap::create(w, h, PixelFormat::RGBA), scale);
}

class ImageViewTest : public ::testing::Test {
protected:
    void SetUp() override { RunLoop::main().useManualClock(0); }
    void TearDown() override { RunLoop::main().runUntilIdle(); }
};

TEST_F(ImageViewTest, MadeWithAPictureTakesItsSizeAndNoTouches) {
    auto view = std::make_shared<ImageView>(picture(80, 60, 2));
    // 80 x 60 pixels at scale 2 make 40 x 30 points.
    EXPECT_EQ(view->frame(), (Rect{0, 0, 40, 30}));
    EXPECT_FALSE(view->isUserInteractionEnabled());
    EXPECT_EQ(view->layer().contents(), view->image());
    view->setContentMode(ContentMode::ScaleAspectFill);
    EXPECT_EQ(view->layer().contentsGravity(), ContentMode::ScaleAspectFill);
    view->setImage(picture(10, 10));
    EXPECT_EQ(view->layer().contents(), view->image());
    EXPECT_EQ(view->sizeThatFits({}), (Size{10, 10}));

    ImagePtr lit = picture(4, 4);
    view->setHighlightedImage(lit);
    view->setHighlighted(true);
    EXPECT_EQ(view->displayedImage(), lit);
}

TEST_F(ImageViewTest, FrameSequenceRunsItsRepeatsOnTheClock) {
    auto view = std::make_shared<ImageView>(picture(8, 8));
    std::vector<ImagePtr> frames = {picture(1, 1), picture(2, 2), picture(3, 3), picture(4, 4)};
    view->setAnimationImages(frames);
    view->setAnimationDuration(0.4);
    view->setAnimationRepeatCount(2);
    view->startAnimating();
    struct Step {
        double at;
        long frame;
    };
    // Four frames in 0.4 s last 0.1 s each, so 0.45 is frame 0 of the second round. 0.85 lies past
    // the end at 0.8, where the index is -1 and the view's own picture returns. Samples fall
    // mid-frame, clear of rounding.
    const std::vector<Step> steps = {{0.05, 0}, {0.15, 1}, {0.25, 2}, {0.35, 3}, {0.45, 0}, {0.75, 3}, {0.85, -1}};
    double now = 0;
    for (const auto& s : steps) {
        RunLoop::main().advance(s.at - now);
        now = s.at;
        SCOPED_TRACE(s.at);
        EXPECT_EQ(view->currentFrame(), s.frame);
        EXPECT_EQ(view->layer().contents(), s.frame < 0 ? view->image() : frames[std::size_t(s.frame)]);
    }
    EXPECT_FALSE(view->isAnimating());
}

TEST_F(ImageViewTest, EndlessSequenceStopsOnlyWhenAsked) {
    auto view = std::make_shared<ImageView>();
    std::size_t timersBefore = RunLoop::main().pendingTimerCount();
    view->setAnimationImages({picture(1, 1), picture(2, 2)});
    view->startAnimating();  // 1/30 s a frame without a duration
    // 10.01 s is 300.3 frames at 1/30 s, and 300 steps over two pictures end on frame 0 again.
    RunLoop::main().advance(10.01);
    EXPECT_TRUE(view->isAnimating());
    EXPECT_EQ(view->currentFrame(), 0);
    view->stopAnimating();
    EXPECT_FALSE(view->isAnimating());
    EXPECT_EQ(view->layer().contents(), nullptr);
    // Stopping has to give the timer back, not merely ignore its ticks.
    EXPECT_EQ(RunLoop::main().pendingTimerCount(), timersBefore);

    view->startAnimating();
    view.reset();  // no frame may outlive the view
    RunLoop::main().advance(1);
}

}  // namespace
}  // namespace qvs
