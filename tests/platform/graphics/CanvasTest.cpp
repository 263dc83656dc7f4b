/*
 * Draws small scenes on a Canvas, takes the result as an Image and compares single pixels with the
 * colours expected there. Coordinates are in points from the top left, with y pointing down, and
 * the image's scale turns them into pixels. Where colours blend, a range is tested instead of an
 * exact value. The transforms are checked first by plain arithmetic, and the last test covers
 * cropping and redrawing of turned images.
 */
#include "platform/graphics/Canvas.h"

#include <cmath>

#include <gtest/gtest.h>

#include "platform/graphics/ImageCodec.h"

using namespace qvs;

namespace {

const Rgba8 kRed{255, 0, 0, 255};
const Rgba8 kBlue{0, 0, 255, 255};
const Rgba8 kClear{0, 0, 0, 0};

// The pixel under the point (in points) of an image made at `scale`.
Rgba8 at(const ImagePtr& image, double x, double y) {
    // int() cuts the fraction off, which finds the pixel that holds the point: x = 17.5 at scale 2
    // is pixel 35. The caller has to keep the point inside the image.
    return image->bitmap().pixel(int(x * image->scale()), int(y * image->scale()));
}

// A 2 x 2 picture, one colour per quarter: red, green / blue, white.
ImagePtr quarters(ImageOrientation orientation = ImageOrientation::Up) {
    // The stored pixels are the same for each orientation; only the value handed to Image::make()
    // differs.
    auto bmp = Bitmap::create(2, 2, PixelFormat::RGB);
    bmp->setPixel(0, 0, kRed);
    bmp->setPixel(1, 0, {0, 255, 0, 255});
    bmp->setPixel(0, 1, kBlue);
    bmp->setPixel(1, 1, {255, 255, 255, 255});
    bmp->markDirty();
    return Image::make(bmp, 1, orientation);
}

}  // namespace

TEST(Geometry, TransformsComposeLikeThePhone) {
    // scaled() applies the scale first, then the translation already there.
    AffineTransform t = AffineTransform::makeTranslation(10, 20).scaled(2, 3);
    // (1, 1) is scaled to (2, 3) and then moved to (12, 23). Moving first would give (22, 63).
    EXPECT_EQ(t.apply(Point{1, 1}), (Point{12, 23}));
    AffineTransform r = AffineTransform::makeRotation(M_PI / 2);
    Point p = r.apply(Point{1, 0});
    // The cosine of M_PI / 2 is not exactly 0 in floating point, hence the tolerance.
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, 1, 1e-12);
    Point back = t.inverted().apply(t.apply(Point{5, -7}));
    EXPECT_NEAR(back.x, 5, 1e-12);
    EXPECT_NEAR(back.y, -7, 1e-12);
    EXPECT_EQ(Rect(0, 0, 10, 10).intersection(Rect(5, 5, 10, 10)), Rect(5, 5, 5, 5));
    EXPECT_TRUE(Rect(0, 0, 10, 10).intersection(Rect(20, 0, 5, 5)).isEmpty());
    // The rectangle grows outwards to whole numbers: 0.5 to 1.5 becomes 0 to 2, and so does 0.2 to
    // 1.2.
    EXPECT_EQ(Rect(0.5, 0.2, 1, 1).integral(), Rect(0, 0, 2, 2));
    EXPECT_EQ(AffineTransform::makeScale(2, 2).apply(Rect(1, 1, 2, 3)), Rect(2, 2, 4, 6));
}

TEST(Canvas, FillsStrokesAndClips) {
    Canvas c(Size{20, 20}, 2);
    ASSERT_TRUE(c.isValid());
    EXPECT_EQ(c.target()->width(), 40);
    c.setFillColor(Color::redColor());
    c.fillRect(Rect{0, 0, 10, 10});
    c.save();
    // Limits the blue fill to 5 x 5 points although it asks for the whole canvas. restore() lifts
    // the clip again, or the stroke below would not show.
    c.clipToRect(Rect{10, 10, 5, 5});
    c.setFillColor(Color::blueColor());
    c.fillRect(Rect{0, 0, 20, 20});
    c.restore();
    c.setStrokeColor(Color::white(0, 1));
    c.setLineWidth(2);
    c.strokeRect(Rect{16, 1, 3, 3});
    auto img = c.makeImage();
    EXPECT_EQ(img->scale(), 2);
    EXPECT_EQ(at(img, 5, 5), kRed);
    EXPECT_EQ(at(img, 12, 12), kBlue);
    EXPECT_EQ(at(img, 17, 12), kClear);  // outside the clip
    EXPECT_EQ(at(img, 16, 1).a, 255);     // on the stroke
    EXPECT_EQ(at(img, 17.5, 2.5), kClear);  // inside the stroked square
}

TEST(Canvas, TakingTheImageKeepsItsOwnBitmapAndCopiesASharedOne) {
    Canvas own(Size{10, 10}, 2);
    own.setFillColor(Color::redColor());
    own.fillRect(Rect{0, 0, 5, 10});
    auto taken = own.takeImage();
    ASSERT_TRUE(taken);
    // The canvas has handed its bitmap over, so there is nothing left to draw on and a second
    // takeImage() gives null.
    EXPECT_FALSE(own.isValid());
    EXPECT_EQ(taken->scale(), 2);
    EXPECT_EQ(at(taken, 2, 5), kRed);
    EXPECT_EQ(at(taken, 7, 5), kClear);
    EXPECT_FALSE(own.takeImage());

    // A window's backing store goes on being drawn: the image must not change with it.
    auto store = Bitmap::create(10, 10, PixelFormat::RGBA);
    Canvas shared(store, 1);
    shared.setFillColor(Color::blueColor());
    shared.fillRect(Rect{0, 0, 10, 10});
    auto frame = shared.takeImage();
    Canvas later(store, 1);
    later.setFillColor(Color::redColor());
    later.fillRect(Rect{0, 0, 10, 10});
    // Cairo may hold drawing back until a flush. Without this the check could pass merely because
    // the red had not reached the shared pixels yet.
    later.target()->flush();
    EXPECT_EQ(at(frame, 5, 5), kBlue);
}

TEST(Canvas, EvenOddLeavesTheHole) {
    for (FillRule rule : {FillRule::NonZero, FillRule::EvenOdd}) {
        Canvas c(Size{20, 20});
        c.setFillColor(Color::redColor());
        c.beginPath();
        c.addRect(Rect{0, 0, 20, 20});
        c.addRect(Rect{5, 5, 10, 10});
        // Both rectangles run the same way round, so the winding count inside the inner one is 2.
        // That is not zero, so NonZero fills it, but it is even, so EvenOdd leaves it out.
        c.fillPath(rule);
        auto img = c.makeImage();
        EXPECT_EQ(at(img, 1, 1), kRed);
        EXPECT_EQ(at(img, 10, 10), rule == FillRule::EvenOdd ? kClear : kRed);
    }
}

TEST(Canvas, RoundedRectsEllipsesAndArcs) {
    Canvas c(Size{40, 40});
    c.setFillColor(Color::redColor());
    c.fillRoundedRect(Rect{0, 0, 40, 40}, 10);
    auto img = c.makeImage();
    // The centre of this pixel is about 13.4 from the corner circle's centre at (10, 10), beyond
    // the radius of 10. Pixel (5, 5) is about 6.4 away and so is painted.
    EXPECT_EQ(at(img, 0, 0), kClear);
    EXPECT_EQ(at(img, 39, 39), kClear);
    EXPECT_EQ(at(img, 20, 0.5), kRed);
    EXPECT_EQ(at(img, 5, 5), kRed);

    Canvas e(Size{40, 20});
    e.setFillColor(Color::blueColor());
    e.fillEllipse(Rect{0, 0, 40, 20});
    auto ellipse = e.makeImage();
    EXPECT_EQ(at(ellipse, 20, 10), kBlue);
    EXPECT_EQ(at(ellipse, 2, 2), kClear);

    // A clockwise quarter from 0 to pi/2 sweeps the lower right on screen.
    Canvas a(Size{40, 40});
    a.setFillColor(Color::redColor());
    a.beginPath();
    a.moveTo(Point{20, 20});
    a.addArc(Point{20, 20}, 15, 0, M_PI / 2, true);
    a.closePath();
    a.fillPath();
    auto arc = a.makeImage();
    // Angles grow from the x axis towards the y axis, which points down. This pixel is about 12
    // from the centre, within the radius of 15, and (28, 12) is its mirror image above the wedge.
    EXPECT_EQ(at(arc, 28, 28), kRed);
    EXPECT_EQ(at(arc, 28, 12), kClear);
}

TEST(Canvas, TransformsAndAlpha) {
    Canvas c(Size{40, 40}, 2);
    c.translate(20, 0);
    // The scale applies to what is drawn and not to the shift made before it: x = 1 lands on 20 +
    // 2 * 1 = 22.
    c.scaleBy(2, 1);
    AffineTransform t = c.transform();
    EXPECT_EQ(t.apply(Point{1, 1}), (Point{22, 1}));
    c.setFillColor(Color::redColor());
    c.setAlpha(0.5);
    c.fillRect(Rect{0, 0, 5, 5});  // lands on x 20..30
    auto img = c.makeImage();
    EXPECT_EQ(at(img, 10, 2).a, 0);
    EXPECT_NEAR(at(img, 25, 2).a, 128, 2);
    // Cairo stores colours multiplied by their alpha, which would be about 128 here. Reading 255
    // shows that pixel() divides the alpha out again.
    EXPECT_EQ(at(img, 25, 2).r, 255);
}

TEST(Canvas, ShadowFallsOffsetAndSoft) {
    Canvas c(Size{60, 60});
    c.setShadow(Size{10, 10}, 4, Color::blackColor());
    c.setFillColor(Color::redColor());
    // The square covers 10 to 30 and its shadow 20 to 40. So (35, 35) shows the shadow alone, (20,
    // 20) has the square on top, and (55, 55) is beyond the blur.
    c.fillRect(Rect{10, 10, 20, 20});
    auto img = c.makeImage();
    EXPECT_EQ(at(img, 20, 20), kRed);
    Rgba8 shadow = at(img, 35, 35);
    EXPECT_GT(shadow.a, 200);
    EXPECT_EQ(shadow.r, 0);
    EXPECT_EQ(at(img, 55, 55).a, 0);
    // Blurred: the edge of the shadow is partly transparent.
    Rgba8 edge = at(img, 40, 30);
    // x = 40 is the shadow's right edge, where the blur is part of the way between full and
    // nothing.
    EXPECT_GT(edge.a, 20);
    EXPECT_LT(edge.a, 235);
    // Shadows stop when turned off.
    Canvas d(Size{60, 60});
    d.setShadow(Size{10, 10}, 0, std::nullopt);
    d.fillRect(Rect{10, 10, 20, 20});
    EXPECT_EQ(at(d.makeImage(), 35, 35).a, 0);
}

TEST(Canvas, ImagesAreDrawnUprightInTheirRectangle) {
    const struct {
        ImageOrientation orientation;
        // The colour that reaches the top left once the image is upright. The stored rows are red,
        // green and blue, white: Down turns them half round and brings the white corner there,
        // while Right turns them clockwise and brings up the blue one.
        Rgba8 topLeft;
    } cases[] = {
        {ImageOrientation::Up, kRed},
        {ImageOrientation::Down, {255, 255, 255, 255}},
        {ImageOrientation::UpMirrored, {0, 255, 0, 255}},
        {ImageOrientation::DownMirrored, kBlue},
        {ImageOrientation::Right, kBlue},  // stored turned left, shown turned right
        {ImageOrientation::Left, {0, 255, 0, 255}},
        {ImageOrientation::LeftMirrored, kRed},
        {ImageOrientation::RightMirrored, {255, 255, 255, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.orientation));
        auto image = quarters(c.orientation);
        Canvas canvas(Size{40, 40});
        canvas.drawImage(*image, Rect{0, 0, 40, 40});
        auto out = canvas.makeImage();
        EXPECT_EQ(at(out, 5, 5), c.topLeft);
        // The lookup without drawing must agree with what the canvas painted.
        EXPECT_EQ(image->uprightPixel(0, 0), c.topLeft);
    }
    // Only the rectangle is painted.
    Canvas canvas(Size{40, 40});
    canvas.drawImage(*quarters(), Rect{10, 10, 20, 20}, 1.0);
    auto out = canvas.makeImage();
    EXPECT_EQ(at(out, 5, 5), kClear);
    EXPECT_EQ(at(out, 35, 35), kClear);
    EXPECT_EQ(at(out, 12, 12), kRed);
}

TEST(Canvas, CapInsetsKeepTheCorners) {
    // 10 x 10 points at scale 1: a red frame 3 wide around a blue middle.
    auto bmp = Bitmap::create(10, 10, PixelFormat::RGBA);
    // Rows and columns 0 to 2 and 7 to 9 form the frame. The insets of 3 match it exactly and
    // leave a 4 x 4 middle to stretch or repeat.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) bmp->setPixel(x, y, (x < 3 || y < 3 || x > 6 || y > 6) ? kRed : kBlue);
    bmp->markDirty();
    for (ImageResizingMode mode : {ImageResizingMode::Stretch, ImageResizingMode::Tile}) {
        auto image = Image::make(bmp)->withCapInsets(EdgeInsets{3, 3, 3, 3}, mode);
        Canvas canvas(Size{100, 40});
        canvas.drawImage(*image, Rect{0, 0, 100, 40});
        auto out = canvas.makeImage();
        EXPECT_EQ(at(out, 1, 1), kRed);
        EXPECT_EQ(at(out, 98, 38), kRed);
        EXPECT_EQ(at(out, 50, 1), kRed);    // top edge stays 3 high
        EXPECT_EQ(at(out, 50, 20), kBlue);  // middle
        // Stretched as a whole, the picture would have a left frame of 3 * 100 / 10 = 30 points,
        // and this pixel would be red.
        EXPECT_EQ(at(out, 4, 20), kBlue);   // frame not widened
    }
}

TEST(Canvas, PatternColourTilesTheImage) {
    auto tile = quarters();  // 2 x 2 points
    Canvas canvas(Size{8, 8});
    canvas.setFillColor(Color::pattern(tile));
    canvas.fillRect(Rect{0, 0, 8, 8});
    auto out = canvas.makeImage();
    EXPECT_EQ(at(out, 0, 0), kRed);
    EXPECT_EQ(at(out, 4, 0), kRed);
    // An even x and an odd y fall on the tile's lower left pixel, which is blue.
    EXPECT_EQ(at(out, 6, 7), kBlue);
    EXPECT_EQ(at(out, 7, 7), (Rgba8{255, 255, 255, 255}));
}

TEST(Canvas, MaskedDrawingFollowsTheMask) {
    auto mask = Bitmap::create(2, 1, PixelFormat::Gray);
    // The mask has no alpha channel, so its brightness decides: white lets the picture through and
    // black holds it back.
    mask->setPixel(0, 0, {255, 255, 255, 255});
    mask->setPixel(1, 0, {0, 0, 0, 255});
    mask->markDirty();
    auto red = Bitmap::create(1, 1, PixelFormat::RGB);
    red->setPixel(0, 0, kRed);
    Canvas canvas(Size{20, 10});
    // Both images are stretched over the rectangle, which puts the mask's border at x = 10, well
    // away from the two points read.
    canvas.drawImageMasked(*Image::make(red), *Image::make(mask), Rect{0, 0, 20, 10});
    auto out = canvas.makeImage();
    EXPECT_EQ(at(out, 2, 5), kRed);
    EXPECT_EQ(at(out, 18, 5).a, 0);
}

TEST(Canvas, EmptyOrHugeCanvasIsInvalidNotACrash) {
    Canvas empty(Size{0, 10});
    EXPECT_FALSE(empty.isValid());
    // Drawing on an invalid canvas has to be harmless, so callers need not check before each call.
    empty.fillRect(Rect{0, 0, 1, 1});
    empty.drawText("x", Rect{0, 0, 10, 10}, Font::systemFont(10), Color::blackColor());
    EXPECT_FALSE(empty.makeImage());
    Canvas huge(Size{1e6, 1e6});
    EXPECT_FALSE(huge.isValid());
    // NaN fails every ordered comparison, so a test such as width <= 0 would not catch it.
    Canvas nan(Size{NAN, 10});
    EXPECT_FALSE(nan.isValid());
}

TEST(Image, ScaleCropAndSizes) {
    auto bmp = Bitmap::create(200, 100, PixelFormat::RGB);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) bmp->setPixel(x, y, x < 100 ? kRed : kBlue);
    bmp->markDirty();
    auto image = Image::make(bmp, 2, ImageOrientation::Right);
    // A quarter turn makes 100 x 200 of the 200 x 100 pixels, and 2 pixels per point halve that to
    // 50 x 100 points.
    EXPECT_EQ(image->size(), (Size{50, 100}));

    // The rectangle is in stored pixels, before the turn: x from 90 to 109 spans the colour border
    // at 100, so the piece starts red and ends blue.
    auto piece = image->cropped(Rect{90, 0, 20, 10});
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->pixelWidth(), 20);
    EXPECT_EQ(piece->pixelHeight(), 10);
    EXPECT_EQ(piece->orientation(), ImageOrientation::Right);
    EXPECT_EQ(piece->bitmap().pixel(0, 0), kRed);
    EXPECT_EQ(piece->bitmap().pixel(19, 0), kBlue);
    EXPECT_FALSE(image->cropped(Rect{300, 0, 10, 10}));
    EXPECT_EQ(image->cropped(Rect{190, 90, 50, 50})->pixelWidth(), 10);  // cut to the bitmap

    // The turn is now carried out in the pixels themselves, so the result is marked Up; keeping
    // Right would turn it a second time when drawn.
    auto drawn = image->drawnUpright(Size{25, 50}, 1);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->pixelWidth(), 25);
    EXPECT_EQ(drawn->pixelHeight(), 50);
    EXPECT_EQ(drawn->orientation(), ImageOrientation::Up);
    EXPECT_EQ(drawn->bitmap().format(), PixelFormat::RGB);
    // Turned right: the stored left half (red) is on top.
    EXPECT_EQ(drawn->bitmap().pixel(12, 5), kRed);
    EXPECT_EQ(drawn->bitmap().pixel(12, 45), kBlue);
    EXPECT_FALSE(image->drawnUpright(Size{0, 5}, 1));
}
