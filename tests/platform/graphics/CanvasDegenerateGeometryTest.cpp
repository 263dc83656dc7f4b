// No rectangle or transform, however empty, tiny, huge or broken, leaves a canvas or the surface
// it draws into in an error state: Cairo keeps such an error on the surface, and a window's
// backing store in error never draws again.

#include <cairo.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/ui/view/BezierPath.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/view/Renderer.h"

using namespace qvs;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A photo-sized picture with detail in it (a flat one lets Cairo take a shortcut).
ImagePtr photo() {
    // At scale 2 these pixels make a picture of 300 x 200 points. The casts keep the low eight
    // bits, so x * 7 wraps at x = 37, where 259 becomes 3, and neighbouring pixels differ
    // everywhere.
    auto bmp = Bitmap::create(600, 400, PixelFormat::RGBA);
    for (int y = 0; y < bmp->height(); ++y)
        for (int x = 0; x < bmp->width(); ++x)
            bmp->setPixel(x, y, {std::uint8_t(x * 7), std::uint8_t(y * 13), std::uint8_t((x ^ y) * 3), 255});
    bmp->markDirty();
    return Image::make(bmp, 2);
}

// One way of drawing, held as data so that it can be combined with each transform and rectangle.
// Several of the functions also use the rectangle's numbers as radius, blur, line width or font
// size, which carries the broken values into those parameters.
struct DrawKind {
    const char* name;
    std::function<void(Canvas&, const Rect&)> draw;
};

// The lambdas capture the image pointers and withShadow by value, because they are called after
// this function has returned and its locals are gone.
std::vector<DrawKind> drawKinds() {
    auto picture = photo();
    // Many of the rectangles are narrower than two caps of 20 points, which leaves no room for the
    // middle piece.
    auto patch = picture->withCapInsets(EdgeInsets{20, 20, 20, 20}, ImageResizingMode::Stretch);
    auto tiled = picture->withCapInsets(EdgeInsets{20, 20, 20, 20}, ImageResizingMode::Tile);
    auto withShadow = [](Canvas& c, double blur) {
        c.setShadow(Size{2, 3}, blur, Color::rgba(0, 0, 0, 0.5));
    };
    return {
        {"fill", [](Canvas& c, const Rect& r) { c.fillRect(r); }},
        {"stroke", [](Canvas& c, const Rect& r) { c.strokeRect(r); }},
        {"rounded", [](Canvas& c, const Rect& r) { c.fillRoundedRect(r, r.width() / 3); }},
        {"ellipse", [](Canvas& c, const Rect& r) { c.strokeEllipse(r); }},
        {"arc", [](Canvas& c, const Rect& r) {
             // Width serves as the radius and height as the end angle, so an infinite width gives
             // an infinite radius and a NaN height a NaN angle.
             c.beginPath();
             c.addArc(r.origin, r.width(), 0, r.height(), true);
             c.strokePath();
         }},
        {"clear", [](Canvas& c, const Rect& r) { c.clearRect(r); }},
        {"clip", [](Canvas& c, const Rect& r) {
             // Only the clip is degenerate here; the square filled through it is an ordinary one.
             c.clipToRect(r);
             c.fillRect(Rect{0, 0, 50, 50});
         }},
        {"picture", [picture](Canvas& c, const Rect& r) { c.drawImage(*picture, r); }},
        {"picture at half", [picture](Canvas& c, const Rect& r) { c.drawImage(*picture, r, 0.5); }},
        {"nine-patch", [patch](Canvas& c, const Rect& r) { c.drawImage(*patch, r); }},
        {"tiled nine-patch", [tiled](Canvas& c, const Rect& r) { c.drawImage(*tiled, r); }},
        {"masked", [picture](Canvas& c, const Rect& r) { c.drawImageMasked(*picture, *picture, r); }},
        {"pattern", [picture](Canvas& c, const Rect& r) {
             c.setFillColor(Color::pattern(picture));
             c.fillRect(r);
         }},
        {"shadowed picture", [picture, withShadow](Canvas& c, const Rect& r) {
             // The blur radius is the rectangle's width, so it too can be zero, negative, huge or
             // NaN.
             withShadow(c, r.width());
             c.drawImage(*picture, r);
         }},
        {"shadowed fill", [withShadow](Canvas& c, const Rect& r) {
             withShadow(c, r.height());
             c.setAlpha(0.5);
             c.fillRect(r);
         }},
        {"text", [](Canvas& c, const Rect& r) {
             c.drawText("变美记 diary", r, Font::systemFont(14), Color::blackColor());
         }},
        {"sized text", [](Canvas& c, const Rect& r) {
             // The font size is the rectangle's height, which tries sizes such as 0, 0.001, -20,
             // 1e15 and NaN.
             c.drawText("选项目", r, Font::systemFont(r.height()), Color::blackColor());
         }},
        {"wide line", [](Canvas& c, const Rect& r) {
             // Here the square is sound and the pen is not: line width, dash lengths and dash
             // offset come from r. Cairo treats a negative dash length, or a pattern of nothing
             // but zeros, as an error on its context, and the rectangles with negative or zero
             // sides produce both.
             c.setLineWidth(r.width());
             c.setLineDash({r.width(), r.height()}, r.x());
             c.strokeRect(Rect{5, 5, 20, 20});
         }},
    };
}

// Rectangles in points, tried under each transform.
const Rect kRects[] = {
    {10, 10, 0, 0},
    {10, 10, 0.001, 0.001},
    {10.4995, 10.4995, 0.001, 0.001},
    {10.3, 10.7, 0.003, 0.001},
    {10, 10, 30, 0.0004},
    {10, 10, 1e-9, 30},
    {10, 10, -5, 20},
    {30, 30, -20, -20},
    {kNaN, 10, 20, 20},
    {10, 10, kNaN, 20},
    {10, 10, kInf, 20},
    {-kInf, 10, 20, 20},
    {-1e12, -1e12, 2e12, 2e12},
    {10, 10, 1e15, 1e15},
    {1e9, 1e9, 10, 10},
};

// A change of coordinates made before drawing, with a name for the failure message.
struct Transform {
    const char* name;
    std::function<void(Canvas&)> apply;
};

// Cairo puts a context in error when it is given a matrix it cannot invert, and several entries
// come to that. "flat" has a scale of 0 in one direction, and in "skewed tiny" the two axes are
// parallel: 0.002 * 0.0005 - 0.001 * 0.001 = 0. "identity" tries the rectangles on their own.
const Transform kTransforms[] = {
    {"identity", [](Canvas&) {}},
    {"tiny", [](Canvas& c) { c.concat(AffineTransform::makeScale(0.003, 0.001)); }},
    {"vanishing", [](Canvas& c) { c.concat(AffineTransform::makeScale(1e-12, 1e-12)); }},
    {"flat", [](Canvas& c) { c.concat(AffineTransform::makeScale(1, 0)); }},
    {"huge", [](Canvas& c) { c.concat(AffineTransform::makeScale(1e9, 1e9)); }},
    {"far", [](Canvas& c) { c.translate(1e13, -1e13); }},
    {"nan", [](Canvas& c) { c.concat(AffineTransform{kNaN, 0, 0, 1, 0, 0}); }},
    {"nan move", [](Canvas& c) { c.translate(kNaN, 3); }},
    {"inf move", [](Canvas& c) { c.concat(AffineTransform::makeTranslation(kInf, 0)); }},
    {"scale by tiny", [](Canvas& c) { c.scaleBy(1e-9, 0.001); }},
    {"scale by nan", [](Canvas& c) { c.scaleBy(kNaN, 1); }},
    {"turn by inf", [](Canvas& c) { c.rotate(kInf); }},
    {"skewed tiny", [](Canvas& c) { c.concat(AffineTransform{0.002, 0.001, 0.001, 0.0005, 10, 10}); }},
};

// Cairo keeps separate states for a context and for the surface it draws into, so a good answer
// from one says nothing about the other.
bool inError(const Canvas& c) {
    return cairo_status(c.native()) != CAIRO_STATUS_SUCCESS ||
           cairo_surface_status(c.target()->surface()) != CAIRO_STATUS_SUCCESS;
}

// Gives both states as text, the context's first, to show which of the two failed.
std::string statusText(const Canvas& c) {
    return std::string(cairo_status_to_string(cairo_status(c.native()))) + " / " +
           cairo_status_to_string(cairo_surface_status(c.target()->surface()));
}

}  // namespace

TEST(CanvasDegenerateGeometry, NoRectOrTransformPutsTheCanvasInError) {
    const Rgba8 red{255, 0, 0, 255};
    for (const DrawKind& kind : drawKinds()) {
        for (const Transform& t : kTransforms) {
            // One canvas serves all the rectangles of a transform, as a window's store would serve
            // many draws. The next transform gets a new one, so a failure belongs to a single pair
            // of drawing and transform.
            Canvas canvas(Size{60, 60}, 2);
            ASSERT_TRUE(canvas.isValid());
            for (const Rect& r : kRects) {
                // Keeps one rectangle's transform, clip, shadow, alpha and line settings from the
                // next, and from the plain draw after the loop.
                canvas.save();
                t.apply(canvas);
                kind.draw(canvas, r);
                canvas.restore();
                // Cairo's errors outlast restore(), so checking here still catches one raised in
                // between. The test stops at the first, since the same canvas would go on
                // reporting it.
                ASSERT_FALSE(inError(canvas)) << kind.name << " under " << t.name << " in " << r.x() << "," << r.y()
                                              << " " << r.width() << "x" << r.height() << ": " << statusText(canvas);
            }
            // A plain draw afterwards still shows.
            canvas.setFillColor(Color::redColor());
            canvas.fillRect(Rect{50, 50, 8, 8});
            ImagePtr out = canvas.makeImage();
            ASSERT_TRUE(out);
            // At 2 pixels per point the square covers pixels 100 to 115 in both directions, and
            // 108 is near its middle. Red there also shows that no clip or transform was left
            // behind.
            EXPECT_EQ(out->bitmap().pixel(108, 108), red) << kind.name << " under " << t.name;
        }
    }
}

TEST(CanvasDegenerateGeometry, AScaleCairoCannotTakeDrawsNothingAndNoError) {
    for (double scale : {1e-300, 1e300, kInf, kNaN, -2.0}) {
        // The bitmap is passed in ready-made, so its 40 x 40 pixels do not depend on the scale.
        // That is why the canvas still counts as valid while its scale is unusable.
        Canvas canvas(Bitmap::create(40, 40, PixelFormat::RGBA), scale);
        ASSERT_TRUE(canvas.isValid());
        canvas.setFillColor(Color::redColor());
        canvas.fillRect(Rect{0, 0, 10, 10});
        canvas.drawText("变美记", Rect{0, 0, 10, 10}, Font::systemFont(12), Color::blackColor());
        EXPECT_FALSE(inError(canvas)) << "at " << scale << " pixels per point: " << statusText(canvas);
    }
}

// What the window showed when a list's first cells grew from nothing inside an animation: layers
// of a few thousandths of a point, or scaled to them, with pictures, clips, shadows and borders.
TEST(CanvasDegenerateGeometry, LayersGrowingFromNothingDrawNothingAndNoError) {
    auto picture = photo();
    // A cell can vanish through its own size or through its transform, so both vary here, along
    // with NaN, huge and negative sizes.
    const struct {
        Size size;
        AffineTransform transform;
    } cases[] = {
        {{0.003, 0.001}, {}},
        {{0.001, 0.001}, AffineTransform::makeScale(0.5, 0.5)},
        {{300, 200}, AffineTransform::makeScale(0.001, 0.003)},
        {{300, 200}, AffineTransform::makeScale(1e-9, 1)},
        {{300, 200}, AffineTransform{0, 0, 0, 0, 0, 0}},
        {{300, 200}, AffineTransform::makeScale(kNaN, 1)},
        {{kNaN, 200}, {}},
        {{1e14, 1e14}, {}},
        {{-20, 30}, {}},
    };
    for (const auto& c : cases) {
        const std::string what = std::to_string(c.size.width) + "x" + std::to_string(c.size.height);
        auto root = std::make_shared<Layer>();
        root->setBounds(Rect{0, 0, 60, 60});
        auto cell = std::make_shared<Layer>();
        cell->setBounds(Rect{Point{}, c.size});
        // Off the pixel grid on purpose: at 2 pixels per point 20.37 becomes 40.74, so a tiny
        // layer does not start on a pixel's edge.
        cell->setPosition(Point{20.37, 20.61});
        cell->setTransform(c.transform);
        // Mask, rounded corners, border, opacity and shadow are set together, so one vanishing
        // layer asks the renderer for all of them at once.
        cell->setMasksToBounds(true);
        cell->setCornerRadius(4);
        cell->setBorderWidth(1);
        cell->setBorderColor(Color::blackColor());
        cell->setOpacity(0.7);
        cell->setShadowColor(Color::blackColor());
        cell->setShadowOpacity(0.4);
        cell->setShadowRadius(3);
        auto photoLayer = std::make_shared<Layer>();
        // The picture's layer takes the cell's size, and so does the oval of its shadow path, so a
        // broken size reaches contents and path as well as the cell.
        photoLayer->setFrame(Rect{Point{}, c.size});
        photoLayer->setContents(picture);
        photoLayer->setShadowPath(BezierPath::ovalIn(Rect{Point{}, c.size}));
        photoLayer->setShadowOpacity(0.5);
        photoLayer->setShadowColor(Color::blackColor());
        cell->addSublayer(photoLayer);
        root->addSublayer(cell);

        Canvas canvas(Size{60, 60}, 2);
        renderLayer(*root, canvas);
        // The renderer has to leave the canvas usable for whatever is drawn next, which the red
        // square then tries out in plain coordinates.
        ASSERT_FALSE(inError(canvas)) << what << ": " << statusText(canvas);
        canvas.setFillColor(Color::redColor());
        canvas.fillRect(Rect{50, 50, 8, 8});
        EXPECT_EQ(canvas.makeImage()->bitmap().pixel(108, 108), (Rgba8{255, 0, 0, 255})) << what;
    }
}
