/*
 * Checks the arithmetic linking a view's frame, bounds, centre and transform, and the conversion
 * of points and rectangles between views. The centre and the bounds size act as the fixed
 * quantities, with the frame following from them and the transform. Fitting to content and the
 * inherited tint colour are covered at the end.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/view/View.h"
#include "platform/ui/view/Window.h"
#include "tests/platform/ui/UiTestEnvironment.h"

namespace qvs {
namespace {

class GeometryTest : public test::UiTest {};

// Compares within 1e-9, for rectangles whose values pass through scaling and may pick up rounding
// errors.
void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

TEST_F(GeometryTest, FrameBoundsAndCenterStayConsistent) {
    View v({10, 20, 100, 40});
    EXPECT_EQ(v.bounds(), (Rect{0, 0, 100, 40}));
    // 10 + 100 / 2 = 60 and 20 + 40 / 2 = 40.
    EXPECT_EQ(v.center(), (Point{60, 40}));

    v.setCenter({160, 240});
    EXPECT_EQ(v.frame(), (Rect{110, 220, 100, 40}));

    // Bounds size grows about the centre; the bounds origin only scrolls the content.
    v.setBounds({5, 7, 200, 60});
    // The centre stays at (160, 240), so x = 160 - 200 / 2 = 60 and y = 240 - 60 / 2 = 210. The
    // bounds origin (5, 7) plays no part.
    EXPECT_EQ(v.frame(), (Rect{60, 210, 200, 60}));
    EXPECT_EQ(v.center(), (Point{160, 240}));
}

TEST_F(GeometryTest, TransformScalesAboutTheCenter) {
    View v({0, 0, 100, 100});
    v.setTransform(AffineTransform::makeScale(0.5, 0.5));
    expectRect(v.frame(), {25, 25, 50, 50});
    EXPECT_EQ(v.bounds(), (Rect{0, 0, 100, 100}));

    // Setting the frame under a transform keeps the transform and sizes the bounds for it.
    v.setFrame({0, 0, 60, 60});
    expectRect(v.frame(), {0, 0, 60, 60});
    // At a scale of 0.5, a frame 60 wide needs bounds of 60 / 0.5 = 120.
    expectRect(v.bounds(), {0, 0, 120, 120});

    v.setTransform(AffineTransform::identity());
    // The centre is (30, 30) from the frame set above; at full scale the 120 wide view starts at
    // 30 - 60 = -30.
    expectRect(v.frame(), {-30, -30, 120, 120});
}

TEST_F(GeometryTest, ConversionFollowsOriginsBoundsAndTransforms) {
    auto window = std::make_shared<Window>();
    auto outer = std::make_shared<View>(Rect{0, 64, 320, 400});
    auto inner = std::make_shared<View>(Rect{10, 20, 100, 100});
    auto scrolled = std::make_shared<View>(Rect{200, 0, 100, 300});
    window->addSubview(outer);
    outer->addSubview(inner);
    outer->addSubview(scrolled);
    // The size is unchanged, so the frame stays put and the content shifts up by 50.
    scrolled->setBounds({0, 50, 100, 300});

    // Frame origins add up on the way out: 5 + 10 + 0 = 15 and 5 + 20 + 64 = 89. A null view
    // stands for the window, as the next line confirms.
    EXPECT_EQ(inner->convertPointToView({5, 5}, nullptr), (Point{15, 89}));
    EXPECT_EQ(inner->convertPointToView({5, 5}, window.get()), (Point{15, 89}));
    EXPECT_EQ(inner->convertPointFromView({15, 89}, nullptr), (Point{5, 5}));
    // Goes up to outer, giving (10, 20), then down into scrolled: 10 - 200 = -190, and 20 - 0 + 50
    // = 70 with the bounds origin added.
    EXPECT_EQ(inner->convertPointToView({0, 0}, scrolled.get()), (Point{-190, 70}));
    EXPECT_EQ(scrolled->convertPointToView({0, 50}, outer.get()), (Point{200, 0}));
    expectRect(inner->convertRectToView({0, 0, 10, 10}, nullptr), {10, 84, 10, 10});
    expectRect(outer->convertRectFromView({0, 0, 10, 10}, inner.get()), {10, 20, 10, 10});

    inner->setTransform(AffineTransform::makeScale(2, 2));
    // The centre (60, 70) stays; (0, 0) of the bounds goes out to (-40, -30).
    EXPECT_EQ(inner->convertPointToView({0, 0}, outer.get()), (Point{-40, -30}));
    // The way back halves the distance from the centre: -40 lies 100 left of 60, which becomes 50
    // and lands on 0.
    EXPECT_EQ(inner->convertPointFromView({-40, -30}, outer.get()), (Point{0, 0}));
}

TEST_F(GeometryTest, SizeToFitUsesSizeThatFits) {
    struct Fitting : View {
        using View::View;
        Size sizeThatFits(Size) const override { return {42, 17}; }
    };
    Fitting v(Rect{5, 6, 100, 100});
    v.sizeToFit();
    // Only the size changes; the origin stays at (5, 6), so the centre moves.
    EXPECT_EQ(v.frame(), (Rect{5, 6, 42, 17}));
    View plain({1, 2, 30, 40});
    plain.sizeToFit();
    // A view that does not override sizeThatFits() keeps its current size.
    EXPECT_EQ(plain.frame(), (Rect{1, 2, 30, 40}));
}

TEST_F(GeometryTest, TintColorIsInherited) {
    auto parent = std::make_shared<View>();
    auto child = std::make_shared<View>();
    parent->addSubview(child);
    EXPECT_EQ(child->tintColor(), Color::rgba(0, 122.0 / 255, 1));
    parent->setTintColor(Color::redColor());
    // The parent's colour is set after the child was added and its tint already read, so the child
    // must not hold on to the earlier value.
    EXPECT_EQ(child->tintColor(), Color::redColor());
}

}  // namespace
}  // namespace qvs
