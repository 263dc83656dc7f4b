/*
 * Checks what a button shows in a given state and where its picture and title go. The tests work
 * on buttons directly, without a window or touches: they set titles, colours and images for single
 * states, switch the state flags, and read back the current values, the label and the image view.
 * Layout is checked through the content, image and title rectangles and through sizeToFit, with
 * expected values worked out from the measured title size.
 */
#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

namespace qvs {
namespace {

// Builds an opaque or translucent block of one colour. The size is given in pixels, and the scale
// divides it into points, so 40 pixels at scale 2 take up 20 points.
ImagePtr solid(int w, int h, Rgba8 colour, double scale = 1) {
    auto bitmap = Bitmap::create(w, h, PixelFormat::RGBA);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bitmap->setPixel(x, y, colour);
    bitmap->markDirty();
    return Image::make(bitmap, scale);
}

using S = ControlStates;

TEST(ButtonTest, StatesWithoutTheirOwnValueShowTheNormalOne) {
    Button button({0, 0, 100, 40});
    button.setTitle("进入Quvessa", ControlState::Normal);
    button.setTitle("按下", ControlState::Highlighted);
    button.setTitleColor(Color::redColor(), ControlState::Selected);
    struct Case {
        bool highlighted, selected, enabled;
        const char* title;
        Color colour;
    };
    // Values are looked up for the exact combination of flags. Highlighted and selected together
    // therefore give the normal title and white, not the highlighted title or the selected red,
    // and a disabled button falls back in the same way.
    const std::vector<Case> cases = {
        {false, false, true, "进入Quvessa", Color::whiteColor()},
        {true, false, true, "按下", Color::whiteColor()},
        {false, true, true, "进入Quvessa", Color::redColor()},
        {true, true, true, "进入Quvessa", Color::whiteColor()},  // highlighted|selected has no value of its own
        {false, false, false, "进入Quvessa", Color::whiteColor()},
    };
    for (const auto& c : cases) {
        button.setHighlighted(c.highlighted);
        button.setSelected(c.selected);
        button.setEnabled(c.enabled);
        SCOPED_TRACE(button.state());
        EXPECT_EQ(button.currentTitle(), c.title);
        EXPECT_EQ(button.currentTitleColor(), c.colour);
        button.layoutSubviews();
        EXPECT_EQ(button.titleLabel()->text(), c.title);
        EXPECT_EQ(button.visibleText(), c.title);
    }
    // Passing nullopt takes the state's title away, so the normal one shows again. With no normal
    // title either, the lookup gives nullopt, not an empty string.
    button.setTitle(std::nullopt, ControlState::Highlighted);
    EXPECT_EQ(button.titleForState(ControlState::Highlighted), "进入Quvessa");
    EXPECT_EQ(Button().titleForState(ControlState::Normal), std::nullopt);
}

TEST(ButtonTest, PartsAreSubviewsBehindTheScreensOwn) {
    Button button({0, 0, 100, 40});
    auto extra = std::make_shared<View>(Rect{0, 0, 5, 5});
    button.addSubview(extra);
    // The button's own parts are not there until they have something to show, so the added view is
    // the single subview at first. It was added before them and must still end up last, in front
    // of background, image and title.
    EXPECT_EQ(button.subviews().size(), 1u);
    button.setBackgroundImage(solid(10, 10, {200, 0, 0, 255}), ControlState::Normal);
    button.setImage(solid(20, 20, {0, 0, 200, 255}), ControlState::Normal);
    button.setTitle("完成", ControlState::Normal);
    button.layoutIfNeeded();
    ASSERT_EQ(button.subviews().size(), 4u);
    EXPECT_TRUE(dynamic_cast<ImageView*>(button.subviews()[0].get()));
    EXPECT_EQ(button.subviews()[1], button.imageView());
    EXPECT_EQ(button.subviews()[2], button.titleLabel());
    EXPECT_EQ(button.subviews()[3], extra);
    EXPECT_EQ(button.subviews()[0]->frame(), button.bounds());
}

TEST(ButtonTest, ImageAndTitleFollowAlignmentAndInsets) {
    Button button({0, 0, 200, 60});
    button.setImage(solid(20, 20, {0, 0, 0, 255}), ControlState::Normal);
    button.setTitle("Title", ControlState::Normal);
    // The title's size depends on the font, so it is measured here and the expected positions are
    // derived from it.
    Size title = button.titleLabel()->sizeThatFits({});
    Rect content = button.contentRectForBounds(button.bounds());

    Rect image = button.imageRectForContentRect(content);
    Rect text = button.titleRectForContentRect(content);
    // Picture and title are centred as one group. A title 40 wide would give (200 - 20 - 40) / 2 =
    // 70, with the text starting at 90. Vertically each is centred by its own height, (60 - 20) /
    // 2 = 20 for the picture.
    double left = (200 - 20 - title.width) / 2;
    EXPECT_EQ(image, (Rect{left, 20, 20, 20}));
    EXPECT_EQ(text, (Rect{left + 20, (60 - title.height) / 2, title.width, title.height}));

    button.setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
    // The second inset is the left one: the picture starts at 9 and the title right after it, at 9
    // + 20 = 29.
    button.setContentEdgeInsets({0, 9, 0, 0});
    content = button.contentRectForBounds(button.bounds());
    EXPECT_EQ(button.imageRectForContentRect(content).x(), 9);
    EXPECT_EQ(button.titleRectForContentRect(content).x(), 29);

    // Centred parts move by half their insets; parts aligned to a side by all of it.
    button.setContentHorizontalAlignment(ContentHorizontalAlignment::Center);
    button.setContentEdgeInsets({});
    // The picture moves right by 24/2 = 12 and up by 10/2 = 5, from 20 to 15. The title's bottom
    // inset of -30 moves it down by 15.
    button.setImageEdgeInsets({-10, 24, 0, 0});
    button.setTitleEdgeInsets({0, 0, -30, 0});
    content = button.contentRectForBounds(button.bounds());
    EXPECT_EQ(button.imageRectForContentRect(content), (Rect{left + 12, 15, 20, 20}));
    EXPECT_EQ(button.titleRectForContentRect(content).y(), (60 - title.height) / 2 + 15);

    button.setContentHorizontalAlignment(ContentHorizontalAlignment::Right);
    button.setImageEdgeInsets({});
    button.setTitleEdgeInsets({});
    EXPECT_EQ(button.titleRectForContentRect(content).maxX(), 200);
}

TEST(ButtonTest, SizeToFitTakesPictureTitleAndInsets) {
    Button empty;
    empty.sizeToFit();
    // With neither picture nor title the button still fits to a size of its own, not to zero.
    EXPECT_EQ(empty.frame().size, (Size{30, 34}));

    Button button;
    button.setImage(solid(40, 40, {0, 0, 0, 255}, 2), ControlState::Normal);
    button.setTitle("查看全部", ControlState::Normal);
    button.setContentEdgeInsets({2, 3, 4, 5});
    Size title = button.titleLabel()->sizeThatFits({});
    button.sizeToFit();
    // The picture counts as 20 points wide. Left and right insets add 3 + 5 = 8, top and bottom 2
    // + 4 = 6, and the taller of picture and title sets the height.
    EXPECT_EQ(button.frame().size, (Size{20 + title.width + 8, std::max(20.0, title.height) + 6}));
}

TEST(ButtonTest, HighlightDarkensAPictureWithoutAHighlightedOne) {
    ImagePtr normal = solid(4, 4, {200, 100, 50, 255});
    Button button({0, 0, 40, 40});
    button.setImage(normal, ControlState::Normal);
    EXPECT_EQ(button.imageView()->image(), normal);
    button.setHighlighted(true);
    ImagePtr shown = button.imageView()->image();
    ASSERT_TRUE(shown);
    EXPECT_NE(shown, normal);
    // Each colour channel is scaled by 0.6, so 200, 100, 50 become 120, 60, 30, while alpha stays
    // at 255. The result is a separate image, and the one that was set is shown again once
    // darkening is turned off.
    EXPECT_EQ(shown->bitmap().pixel(1, 1), (Rgba8{120, 60, 30, 255}));

    button.setAdjustsImageWhenHighlighted(false);
    EXPECT_EQ(button.imageView()->image(), normal);

    ImagePtr pressed = solid(4, 4, {0, 0, 0, 255});
    button.setAdjustsImageWhenHighlighted(true);
    // An image set for the highlighted state is shown as it is, the same object, even with
    // darkening switched on.
    button.setImage(pressed, ControlState::Highlighted);
    EXPECT_EQ(button.imageView()->image(), pressed);
}

}  // namespace
}  // namespace qvs
