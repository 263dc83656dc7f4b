/*
 * Checks helpers that read and change a view's geometry, style its layer and draw it into an
 * image. Geometry tests build small views with known frames, call one helper and compare the
 * resulting rectangle, so an unintended change to another part of the frame shows up too.
 * Decoration tests check which of two views was styled, since some helpers act on their argument
 * and not on the receiver. Snapshot tests share a fixture that builds a two-coloured view, samples
 * pixels to prove orientation and scale, and resets the simulated device after each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <numbers>

#include "basicframework/ViewExtension.h"
#include "platform/foundation/Device.h"
#include "platform/graphics/Image.h"
#include "platform/ui/view/View.h"

using qvs::Point;
using qvs::Rect;
using qvs::Size;
using qvs::View;
namespace vx = ViewExtension;

namespace {

// Views are created under shared ownership because addSubview is handed a shared pointer.
std::shared_ptr<View> viewAt(const Rect& frame) { return std::make_shared<View>(frame); }

TEST(ViewExtensionTest, SettersChangeOnlyTheNamedPartOfTheFrame) {
    // Setters that place an edge or centre move the view and keep its size. For the start frame,
    // right 320 less width 100 gives x 220, bottom 480 less 44 gives y 436, and centre x 160 less
    // 50 gives 110. With an align pair, the point given is shifted back by that share of the size:
    // 50 - 0.5 * 20 = 40 and 60 - 0.5 * 10 = 55.
    struct Case {
        const char* what;
        std::function<void(View&)> set;
        Rect expected;
    } cases[] = {
        {"setX", [](View& v) { vx::setX(v, 7); }, {7, 20, 100, 44}},
        {"setLeft", [](View& v) { vx::setLeft(v, 7); }, {7, 20, 100, 44}},
        {"setY", [](View& v) { vx::setY(v, 9); }, {10, 9, 100, 44}},
        {"setTop", [](View& v) { vx::setTop(v, 9); }, {10, 9, 100, 44}},
        {"setWidth", [](View& v) { vx::setWidth(v, 50); }, {10, 20, 50, 44}},
        {"setW", [](View& v) { vx::setW(v, 50); }, {10, 20, 50, 44}},
        {"setHeight", [](View& v) { vx::setHeight(v, 30); }, {10, 20, 100, 30}},
        {"setH", [](View& v) { vx::setH(v, 30); }, {10, 20, 100, 30}},
        {"setRight 320", [](View& v) { vx::setRight(v, 320); }, {220, 20, 100, 44}},
        {"setBottom 480", [](View& v) { vx::setBottom(v, 480); }, {10, 436, 100, 44}},
        {"setPosition", [](View& v) { vx::setPosition(v, {1, 2}); }, {1, 2, 100, 44}},
        {"setOrigin", [](View& v) { vx::setOrigin(v, {1, 2}); }, {1, 2, 100, 44}},
        {"setSize", [](View& v) { vx::setSize(v, {3, 4}); }, {10, 20, 3, 4}},
        {"setCenterX", [](View& v) { vx::setCenterX(v, 160); }, {110, 20, 100, 44}},
        {"setCenterY", [](View& v) { vx::setCenterY(v, 100); }, {10, 78, 100, 44}},
        {"align (0, 0) is a plain frame", [](View& v) { vx::setFrame(v, {5, 6, 7, 8}, {0, 0}); }, {5, 6, 7, 8}},
        {"align (0.5, 0.5) centres", [](View& v) { vx::setFrame(v, {50, 60, 20, 10}, {0.5, 0.5}); }, {40, 55, 20, 10}},
        {"align (1, 1) puts the bottom right there",
         [](View& v) { vx::setFrame(v, {50, 60, 20, 10}, {1, 1}); }, {30, 50, 20, 10}},
    };
    for (const Case& c : cases) {
        // Each row gets a fresh view, so one setter's result cannot leak into the next.
        auto v = viewAt({10, 20, 100, 44});
        c.set(*v);
        EXPECT_EQ(v->frame(), c.expected) << c.what;
    }
}

TEST(ViewExtensionTest, ReadersReadTheFrameCenterAndBounds) {
    auto v = viewAt({10, 20, 100, 44});
    // Moving the bounds origin separates the two coordinate systems. The centre in the superview
    // stays 10 + 50 = 60 and 20 + 22 = 42, while the centre of the bounds becomes 5 + 50 = 55 and
    // 5 + 22 = 27.
    v->setBounds({5, 5, 100, 44});
    EXPECT_EQ(vx::x(*v), 10);
    EXPECT_EQ(vx::left(*v), 10);
    EXPECT_EQ(vx::y(*v), 20);
    EXPECT_EQ(vx::top(*v), 20);
    EXPECT_EQ(vx::width(*v), 100);
    EXPECT_EQ(vx::w(*v), 100);
    EXPECT_EQ(vx::height(*v), 44);
    EXPECT_EQ(vx::h(*v), 44);
    EXPECT_EQ(vx::right(*v), 110);
    EXPECT_EQ(vx::bottom(*v), 64);
    EXPECT_EQ(vx::position(*v), (Point{10, 20}));
    EXPECT_EQ(vx::origin(*v), (Point{10, 20}));
    EXPECT_EQ(vx::size(*v), (Size{100, 44}));
    EXPECT_EQ(vx::centerX(*v), 60);
    EXPECT_EQ(vx::centerY(*v), 42);
    EXPECT_EQ(vx::boundsCenter(*v), (Point{55, 27}));
}

TEST(ViewExtensionTest, OffsetSumsTheOriginsUpToTheTop) {
    auto lone = viewAt({3, 4, 10, 10});
    EXPECT_EQ(vx::offset(*lone), (Point{3, 4}));
    vx::setOffset(*lone, {30, 40});
    EXPECT_EQ(lone->frame(), (Rect{30, 40, 10, 10})) << "alone, setOffset is setOrigin";

    auto top = viewAt({0, 64, 320, 504});
    auto middle = viewAt({10, 20, 200, 200});
    auto v = viewAt({1, 1, 50, 30});
    top->addSubview(middle);
    middle->addSubview(v);
    // The wanted offset is met by subtracting the ancestors' origins: x is 100 - 10 - 0 = 90 and y
    // is 100 - 20 - 64 = 16. The topmost view's own origin counts as well.
    vx::setOffset(*v, {100, 100});
    EXPECT_EQ(v->frame(), (Rect{90, 16, 50, 30}));
    EXPECT_EQ(vx::offset(*v), (Point{100, 100}));

    middle->setBounds({0, 50, 200, 200});  // scrolled: not counted
    EXPECT_EQ(vx::offset(*v), (Point{100, 100}));
}

TEST(ViewExtensionTest, DecorationGoesToTheRightView) {
    auto receiver = viewAt({0, 0, 80, 60});
    auto other = viewAt({0, 0, 10, 10});

    vx::makeRoundedCornersWithRadius(*receiver, 9);
    EXPECT_EQ(receiver->layer().cornerRadius(), 9);
    EXPECT_TRUE(receiver->layer().masksToBounds());

    auto plain = viewAt({0, 0, 80, 60});
    // The second view is the one rounded, with a radius of 5 when none is given.
    vx::makeRoundedCorners(*plain, other.get());
    EXPECT_EQ(other->layer().cornerRadius(), 5);
    EXPECT_TRUE(other->layer().masksToBounds());
    EXPECT_EQ(plain->layer().cornerRadius(), 0) << "the argument, not the receiver";
    // Null is an accepted argument. There is nothing to compare; the call just has to return.
    vx::makeRoundedCorners(*plain, nullptr);

    vx::makeBorderFrame(*receiver, 0.5);
    EXPECT_EQ(receiver->layer().borderWidth(), 0.5);
    EXPECT_EQ(receiver->layer().borderColor(), qvs::Color::lightGrayColor());

    // Clipping is switched on first so that the later check proves frameAndShadow turns it off. A
    // layer that masks to its bounds would cut away the shadow drawn outside them.
    other->layer().setMasksToBounds(true);
    vx::frameAndShadow(*receiver, other.get());
    const qvs::Layer& l = other->layer();
    EXPECT_EQ(l.borderColor(), qvs::Color::whiteColor());
    EXPECT_EQ(l.borderWidth(), 5);
    EXPECT_EQ(l.shadowColor(), qvs::Color::blackColor());
    EXPECT_EQ(l.shadowOpacity(), 0.8);
    EXPECT_EQ(l.shadowOffset(), (Size{1, 3}));
    EXPECT_EQ(l.shadowRadius(), 5);
    // The receiver is 80 by 60 and the styled view 10 by 10, so this tells whose bounds were used.
    EXPECT_EQ(l.shadowPath(), qvs::BezierPath::rect({0, 0, 80, 60})) << "outlined by the receiver's bounds";
    EXPECT_FALSE(l.masksToBounds());
    EXPECT_EQ(receiver->layer().shadowOpacity(), 0);
}

// Holds what the snapshot tests share: the sample view, the pixel reader and the clean-up of the
// device settings.
class ViewSnapshotTest : public ::testing::Test {
protected:
    // A test may lower the system version, which would change the image scale in later tests.
    // TearDown also runs when an ASSERT ends the body early.
    void TearDown() override { qvs::Device::current().resetForTesting(); }

    // A red 40 x 20 view with a blue 10 x 10 square at its top left, away from its
    // superview's origin.
    std::shared_ptr<View> sample() {
        auto holder = viewAt({0, 0, 320, 480});
        auto v = viewAt({30, 50, 40, 20});
        v->setBackgroundColor(qvs::Color::redColor());
        auto square = viewAt({0, 0, 10, 10});
        square->setBackgroundColor(qvs::Color::blueColor());
        v->addSubview(square);
        // The view returned is the child, so the holder is stored in the fixture to keep the
        // superview alive for the rest of the test.
        holder->addSubview(v);
        holders.push_back(holder);
        return v;
    }
    // Takes a position in points and converts it to pixels, so the same coordinates work at either
    // scale: (30, 15) reads pixel (60, 30) at scale 2.
    static qvs::Rgba8 at(const qvs::Image& image, double x, double y) {
        return image.uprightPixel(int(x * image.scale()), int(y * image.scale()));
    }
    std::vector<std::shared_ptr<View>> holders;
};

TEST_F(ViewSnapshotTest, MakeImageShowsTheViewAtTheScreensScaleFromSystemSeven) {
    auto v = sample();
    auto image = vx::makeImageFromCurrentView(*v);
    // An ASSERT, because the lines below dereference the image.
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), (Size{40, 20}));
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(at(*image, 5, 5).b, 255);
    EXPECT_EQ(at(*image, 30, 15).r, 255);
    EXPECT_EQ(at(*image, 30, 15).a, 255);

    // Below system 7 the same view is drawn at scale 1, so 40 points give 40 pixels.
    qvs::Device::current().setSystemVersion("6.1.3");
    image = vx::makeImageFromCurrentView(*v);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->scale(), 1);
    EXPECT_EQ(image->pixelWidth(), 40);
}

TEST_F(ViewSnapshotTest, MakeImageTurnsWithTheTransform) {
    auto v = sample();
    v->setTransform(qvs::AffineTransform::makeRotation(std::numbers::pi / 2));
    auto image = vx::makeImageFromCurrentView(*v);
    ASSERT_NE(image, nullptr);
    // A quarter turn swaps width and height. The sizes are compared with a tolerance because the
    // sine and cosine of an approximated angle are not exactly 1 and 0.
    EXPECT_NEAR(image->size().width, 20, 1e-6);
    EXPECT_NEAR(image->size().height, 40, 1e-6);
    // A quarter turn clockwise on screen puts the top-left square at the top right.
    EXPECT_EQ(at(*image, 15, 5).b, 255);
    // The square now covers x from 10 to 20, so the corner it used to occupy shows the red
    // background.
    EXPECT_EQ(at(*image, 5, 5).r, 255);
}

TEST_F(ViewSnapshotTest, ImageFromCurrentViewIsTheBoundsAtScaleOne) {
    auto v = sample();
    auto image = vx::imageFromCurrentView(*v);
    ASSERT_NE(image, nullptr);
    // Scale 1 applies here without lowering the system version, unlike the function tested above.
    EXPECT_EQ(image->scale(), 1);
    EXPECT_EQ(image->pixelWidth(), 40);
    EXPECT_EQ(image->pixelHeight(), 20);
    EXPECT_EQ(at(*image, 2, 2).b, 255);
    EXPECT_EQ(at(*image, 20, 15).r, 255);

    EXPECT_EQ(vx::imageFromCurrentView(*viewAt({0, 0, 0, 0})), nullptr) << "an empty view has no picture";
}

}  // namespace
