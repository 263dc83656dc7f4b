/*
 * Renders small view trees into pictures and checks single pixels, or the rows that hold ink,
 * against the expected colours. The fixture's draw paints a white ground and renders the root at
 * scale 1, so a point in the root is the same number in the picture and untouched spots read
 * white. A test builds views under the shared root, draws, and often changes one setting and draws
 * again to show what that setting does. Text is checked by where its ink falls, so the tests don't
 * depend on exact glyph shapes.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/graphics/AttributedString.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/AttributedLabel.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/view/Renderer.h"
#include "platform/ui/view/ShapeLayer.h"
#include "platform/ui/view/View.h"
#include "tests/platform/ui/UiTestEnvironment.h"

namespace qvs {
namespace {

class RendererTest : public test::UiTest {
protected:
    // The view drawn at scale 1 on white.
    ImagePtr draw(const View& root) {
        // The canvas takes its size from the root's bounds, so a test that needs a larger picture
        // has to resize the root before drawing.
        Canvas canvas(root.bounds().size, 1);
        canvas.setFillColor(Color::whiteColor());
        canvas.fillRect(root.bounds());
        renderView(root, canvas);
        return canvas.makeImage();
    }
    std::shared_ptr<View> root = std::make_shared<View>(Rect{0, 0, 100, 100});
};

::testing::AssertionResult pixelIs(const ImagePtr& image, int x, int y, int r, int g, int b) {
    // A difference of up to 6 per channel passes, which leaves room for blending and rounding: an
    // expected 128 accepts 122 to 134. On failure the colour that was found is printed.
    Rgba8 p = image->uprightPixel(x, y);
    if (std::abs(p.r - r) <= 6 && std::abs(p.g - g) <= 6 && std::abs(p.b - b) <= 6)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << x << ", " << y << "): " << int(p.r) << "," << int(p.g) << ","
                                         << int(p.b);
}
// A macro and not a function, so a failure is reported at the line of the test that used it.
#define EXPECT_PIXEL(image, x, y, r, g, b) EXPECT_TRUE(pixelIs(image, x, y, r, g, b))

TEST_F(RendererTest, BackgroundsInSubviewOrderWithTransformsAndOpacity) {
    auto red = std::make_shared<View>(Rect{10, 10, 40, 40});
    red->setBackgroundColor(Color::redColor());
    auto blue = std::make_shared<View>(Rect{30, 30, 40, 40});
    blue->setBackgroundColor(Color::blueColor());
    auto faded = std::make_shared<View>(Rect{0, 80, 20, 20});
    faded->setBackgroundColor(Color::blackColor());
    // Black at half opacity over white comes out near 128, the grey checked below.
    faded->setAlpha(0.5);
    auto moved = std::make_shared<View>(Rect{0, 0, 10, 10});
    moved->setBackgroundColor(Color::greenColor());
    // The view covers 0 to 10 before the transform and 85 to 95 after it, so its green is looked
    // for at (90, 90).
    moved->setTransform(AffineTransform::makeTranslation(85, 85));
    auto hidden = std::make_shared<View>(Rect{50, 0, 50, 20});
    hidden->setBackgroundColor(Color::blackColor());
    // It would paint (75, 10) black if hidden views were drawn.
    hidden->setHidden(true);
    for (auto& v : {red, blue, faded, moved, hidden}) root->addSubview(v);

    auto image = draw(*root);
    EXPECT_PIXEL(image, 15, 15, 255, 0, 0);
    EXPECT_PIXEL(image, 40, 40, 0, 0, 255);  // blue above red
    EXPECT_PIXEL(image, 5, 90, 128, 128, 128);
    EXPECT_PIXEL(image, 90, 90, 0, 255, 0);
    EXPECT_PIXEL(image, 75, 10, 255, 255, 255);

    // The two squares overlap from 30 to 50. With blue moved to the back, the same pixel (40, 40)
    // turns red.
    root->sendSubviewToBack(blue.get());
    image = draw(*root);
    EXPECT_PIXEL(image, 40, 40, 255, 0, 0);
}

TEST_F(RendererTest, CornerRadiusClippingAndBorder) {
    auto rounded = std::make_shared<View>(Rect{0, 0, 60, 60});
    rounded->setBackgroundColor(Color::redColor());
    // The corner's circle is centred on (20, 20) with radius 20; the pixel at (2, 2) is about 25
    // away, so it falls outside the rounded shape.
    rounded->layer().setCornerRadius(20);
    rounded->setClipsToBounds(true);
    auto inside = std::make_shared<View>(Rect{0, 0, 60, 60});
    inside->setBackgroundColor(Color::blueColor());
    rounded->addSubview(inside);
    auto bordered = std::make_shared<View>(Rect{70, 70, 30, 30});
    // The border lies inside the bounds, from x 70 to 74, so x 71 is green. The view has no
    // background, so its middle stays white.
    bordered->layer().setBorderWidth(4);
    bordered->layer().setBorderColor(Color::greenColor());
    root->addSubview(rounded);
    root->addSubview(bordered);

    auto image = draw(*root);
    EXPECT_PIXEL(image, 2, 2, 255, 255, 255);  // cut corner
    EXPECT_PIXEL(image, 30, 30, 0, 0, 255);    // subview inside
    EXPECT_PIXEL(image, 71, 85, 0, 255, 0);    // border
    EXPECT_PIXEL(image, 85, 85, 255, 255, 255);

    // The radius by itself rounds the view's own background; it takes the clipping to cut the
    // subview as well.
    rounded->setClipsToBounds(false);
    image = draw(*root);
    EXPECT_PIXEL(image, 2, 2, 0, 0, 255);  // the subview spills over the corner
}

TEST_F(RendererTest, ShadowFallsByItsOffset) {
    auto card = std::make_shared<View>(Rect{20, 20, 40, 40});
    card->setBackgroundColor(Color::whiteColor());
    card->layer().setShadowColor(Color::blackColor());
    card->layer().setShadowOpacity(1);
    // The card covers 20 to 60 and its shadow 30 to 70, so (65, 65) shows the shadow alone and
    // (15, 15) shows neither. Radius 0 keeps the edge sharp, so the pixel is full black.
    card->layer().setShadowOffset({10, 10});
    card->layer().setShadowRadius(0);
    root->addSubview(card);
    auto image = draw(*root);
    EXPECT_PIXEL(image, 65, 65, 0, 0, 0);
    EXPECT_PIXEL(image, 15, 15, 255, 255, 255);
    EXPECT_PIXEL(image, 40, 40, 255, 255, 255);

    // The path replaces the card's outline as the shadow's shape. In the root it covers 30 to 40
    // after the offset, wholly behind the card, so no shadow is seen.
    card->layer().setShadowPath(BezierPath::rect({0, 0, 10, 10}));
    image = draw(*root);
    EXPECT_PIXEL(image, 65, 65, 255, 255, 255);
    EXPECT_PIXEL(image, 35, 35, 255, 255, 255);  // under the card itself
}

TEST_F(RendererTest, CustomDrawPatternAndShapeLayer) {
    struct Cross : View {
        using View::View;
        // Fills rows 15 to 20 of the view and nothing else, so y 17 is red and y 5 keeps the white
        // ground.
        void draw(Canvas& canvas, const Rect&) override {
            canvas.setFillColor(Color::redColor());
            canvas.fillRect({0, 15, 30, 5});
        }
    };
    auto cross = std::make_shared<Cross>(Rect{0, 0, 30, 30});
    root->addSubview(cross);

    // The tile's left column is blue and its right one green. Repeated over the view it gives
    // stripes one pixel wide, so x 40 and x 41 differ.
    auto tile = Canvas(Size{2, 2}, 1);
    tile.setFillColor(Color::blueColor());
    tile.fillRect({0, 0, 1, 2});
    tile.setFillColor(Color::greenColor());
    tile.fillRect({1, 0, 1, 2});
    auto patterned = std::make_shared<View>(Rect{40, 0, 20, 20});
    patterned->setBackgroundColor(Color::pattern(tile.makeImage()));
    root->addSubview(patterned);

    auto ring = std::make_shared<ShapeLayer>();
    BezierPath path = BezierPath::rect({0, 0, 30, 30});
    // Under the even-odd rule a point inside both rectangles counts as outside. From position 70
    // the hole covers 80 to 90, so (85, 85) is white while (72, 72), inside the outer rectangle
    // alone, is black.
    path.append(BezierPath::rect({10, 10, 10, 10}));
    ring->setPath(path);
    ring->setFillRule(ShapeLayer::FillRule::EvenOdd);
    ring->setFillColor(Color::blackColor());
    ring->setPosition({70, 70});
    // Added straight to the root's layer, so this also covers layers that belong to no view.
    root->layer().addSublayer(ring);

    auto image = draw(*root);
    EXPECT_PIXEL(image, 10, 17, 255, 0, 0);
    EXPECT_PIXEL(image, 10, 5, 255, 255, 255);
    EXPECT_PIXEL(image, 40, 5, 0, 0, 255);
    EXPECT_PIXEL(image, 41, 5, 0, 255, 0);
    EXPECT_PIXEL(image, 72, 72, 0, 0, 0);
    EXPECT_PIXEL(image, 85, 85, 255, 255, 255);  // the even-odd hole
}

TEST_F(RendererTest, DrawsPresentationValuesWhileAnimating) {
    auto box = std::make_shared<View>(Rect{0, 0, 20, 20});
    box->setBackgroundColor(Color::blackColor());
    root->addSubview(box);
    View::animate(1, 0, AnimationOption::CurveLinear, [&] { box->setFrame({80, 0, 20, 20}); }, {});
    // Halfway along a linear move from 0 to 80 the box covers x 40 to 60. Drawing must use this
    // position and not the frame's final value, which would paint (90, 10) already.
    advance(0.5);
    auto image = draw(*root);
    EXPECT_PIXEL(image, 50, 10, 0, 0, 0);
    EXPECT_PIXEL(image, 90, 10, 255, 255, 255);
    advance(0.5);
    image = draw(*root);
    EXPECT_PIXEL(image, 90, 10, 0, 0, 0);
}

TEST_F(RendererTest, SnapshotHasTheViewsSizeAndScale) {
    root->setBackgroundColor(Color::redColor());
    auto image = snapshotView(*root, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 200);
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(image->size(), (Size{100, 100}));
    // Pixels are addressed here, not points: at scale 2 the last one of 100 points is 199.
    EXPECT_PIXEL(image, 199, 199, 255, 0, 0);
    // A view built without a frame has nothing to draw, so there is no picture.
    EXPECT_EQ(snapshotView(View(), 2), nullptr);
}

// Rows of the picture holding a pixel darker than `limit` in any channel, within [x0, x1).
std::vector<int> inkedRows(const ImagePtr& image, int x0, int x1, int limit = 160) {
    std::vector<int> rows;
    // Takes a row of points for a row of pixels, which holds for pictures at scale 1 such as those
    // from draw.
    for (int y = 0; y < int(image->size().height); ++y)
        for (int x = x0; x < x1; ++x) {
            Rgba8 p = image->uprightPixel(x, y);
            if (p.r < limit || p.g < limit || p.b < limit) {
                rows.push_back(y);
                // One dark pixel is enough, so a row is listed once and the list rises: front is
                // the topmost inked row and back the lowest.
                break;
            }
        }
    return rows;
}

// A label shorter than its font's line draws the whole glyphs of its line, centred on the
// frame, as the phone does: the tails of "QQ" under an 11-point caption of font 11.
TEST_F(RendererTest, ALabelShorterThanItsLineDrawsItsWholeGlyphs) {
    auto caption = std::make_shared<Label>(Rect{10, 40, 65, 11});
    caption->setText("QQ");
    caption->setFont(Font::systemFont(11));
    caption->setTextAlignment(TextAlignment::Center);
    caption->setTextColor(Color::blackColor());
    root->addSubview(caption);
    // Makes sure the line really is taller than the 11-point frame; if it fitted, the checks below
    // would prove nothing.
    ASSERT_GT(caption->font().lineHeight(), 11);
    std::vector<int> rows = inkedRows(draw(*root), 10, 75);
    ASSERT_FALSE(rows.empty());
    // The frame covers rows 40 to 50, so ink on row 51 or lower has left it.
    EXPECT_GE(rows.back(), 51) << "the Q's tails stand out under the frame; ink from " << rows.front() << ", line "
                               << caption->layoutForDrawing()->size().height;
    EXPECT_GE(rows.front(), 38) << "centred on the frame";
    // The width stays the frame's.
    caption->setText("QQQQQQQQQQQQQQQQQQQQQQ");
    // Clipping keeps the overlong text running to the frame's edge at x 75. Column 80 must stay
    // white over the rows around the label, so the glyphs may leave the frame downwards but not
    // sideways.
    caption->setLineBreakMode(LineBreakMode::Clip);
    auto image = draw(*root);
    for (int y = 30; y < 60; ++y) EXPECT_PIXEL(image, 80, y, 255, 255, 255);
}

// Two lines of font 12 with 6 points between them in a frame 35 points high: our face's lines
// are taller than the phone's, yet the hint shows both lines, centred on the frame.
TEST_F(RendererTest, ATwoLineStyledHintShowsBothLinesInItsFrame) {
    root->setFrame({0, 0, 200, 100});
    ParagraphStyle paragraph;
    paragraph.alignment = TextAlignment::Center;
    paragraph.lineSpacing = 6;
    TextAttributes plain;
    plain.font = Font::systemFont(12);
    plain.foregroundColor = Color::blackColor();
    plain.paragraphStyle = paragraph;
    // Copied from plain, so the two runs share font and paragraph style and differ in colour
    // alone.
    TextAttributes reward = plain;
    reward.foregroundColor = Color::redColor();
    AttributedString text("填好医院、医生、价格信息可奖励", plain);
    text.append(" 5个美分", reward);
    auto hint = std::make_shared<AttributedLabel>(Rect{27, 30, 146, 35});
    hint->setNumberOfLines(2);
    hint->setAttributedText(std::move(text));
    root->addSubview(hint);
    // Stops here if the text didn't break into two lines, and prints the line's position and the
    // height used.
    ASSERT_EQ(hint->textFrame()->lines().size(), 2u)
        << hint->textFrame()->lineTop(0) << " " << hint->textFrame()->lineBottom(0) << " used "
        << hint->textFrame()->usedSize().height;
    auto image = draw(*root);
    int red = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            Rgba8 p = image->uprightPixel(x, y);
            // Strict limits count strongly red pixels and pass over the pale, smoothed edges of
            // the glyphs.
            red += p.r > 200 && p.g < 80 && p.b < 80;
        }
    EXPECT_GT(red, 20) << "the reward's red words are drawn";
    // Red words count as ink too, since their green and blue are low. The frame covers rows 30 to
    // 64; the limits of 27 and 68 allow a few rows beyond it on both sides, but not a block of
    // text pushed off centre.
    std::vector<int> rows = inkedRows(image, 0, 200);
    ASSERT_FALSE(rows.empty());
    EXPECT_GE(rows.front(), 27);
    EXPECT_LE(rows.back(), 68);
    // Too short for half of a second line, one line shows, cut with "…".
    hint->setFrame({27, 30, 146, 20});
    // The layout follows the new frame at once, with no drawing in between.
    EXPECT_EQ(hint->textFrame()->lines().size(), 1u);
}

// The clear button is a grey disc with a white cross over it.
TEST_F(RendererTest, TheClearButtonDrawsItsCross) {
    auto field = std::make_shared<TextField>(Rect{0, 20, 100, 40});
    field->setText("abc");
    // Always shows the button although the field isn't being edited.
    field->setClearButtonMode(TextFieldViewMode::Always);
    root->addSubview(field);
    Rect button = field->clearButtonRectForBounds(field->bounds());
    // The rectangle is in the field's own coordinates, and the field starts at y 20, so the centre
    // is converted before it is used to address the picture.
    Point middle = field->convertPointToView(button.center(), nullptr);
    // The cross is sampled at its centre and 3 points along its four arms. The limit of 235 is far
    // above the disc's 179, so a disc without a cross fails.
    auto image = draw(*root);
    // The arms (a point and a half wide, smoothed at their edges) cross in the middle.
    for (Point arm : {Point{0, 0}, Point{3, 3}, Point{-3, 3}, Point{3, -3}, Point{-3, -3}})
        EXPECT_GT(image->uprightPixel(int(middle.x + arm.x), int(middle.y + arm.y)).r, 235) << arm.x << "," << arm.y;
    // At 6 points straight down, the lower arms have moved about as far to the left and right, so
    // the grey shows.
    EXPECT_PIXEL(image, int(middle.x), int(middle.y) + 6, 179, 179, 179);  // the disc between the arms
}

}  // namespace
}  // namespace qvs
