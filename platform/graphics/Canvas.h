#pragma once
// Drawing over Cairo in points, y growing downwards, like the phone's image contexts: fills
// and strokes of rectangles, rounded rectangles, ellipses and paths (non-zero or even-odd),
// clipping, transforms, shadows, images in rectangles (orientation and cap insets honoured)
// and text. A canvas draws into its own bitmap (an image context) or into one it is given
// (a window's backing store).

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"

typedef struct _cairo cairo_t;

namespace qvs {

enum class FillRule { NonZero, EvenOdd };
enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

class Canvas {
public:
    // An image context of `size` points at `scale` pixels per point. RGBA starts transparent;
    // RGB and grey start black.
    Canvas(Size size, double scale = 1, PixelFormat format = PixelFormat::RGBA);
    // Draws into `target`, whose pixels are `scale` per point.
    Canvas(std::shared_ptr<Bitmap> target, double scale);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // False when the bitmap could not be made (empty or oversized).
    bool isValid() const { return cr_ != nullptr; }
    // Why Cairo failed on this canvas or the surface it draws into (an error there stays for good,
    // and nothing drawn since shows); null when it did not. Hosts check each frame with it.
    const char* failure() const;
    Size size() const { return size_; }
    double scale() const { return scale_; }
    const std::shared_ptr<Bitmap>& target() const { return target_; }
    // A copy of what is drawn so far, at the canvas scale, orientation up.
    ImagePtr makeImage() const;
    // Ends drawing and hands the canvas's own bitmap to the image without copying it (a frame
    // is megabytes); a canvas drawing into a bitmap shared with others copies as makeImage does.
    // The canvas is invalid afterwards.
    ImagePtr takeImage();

    // State: colours, line, alpha, shadow, transform and clip are saved and restored together.
    void save();
    void restore();

    void translate(double x, double y);
    void scaleBy(double sx, double sy);
    void rotate(double radians);
    void concat(const AffineTransform& t);
    // The current transform from user space to points of the canvas.
    AffineTransform transform() const;
    // A transform that squeezed space past a device pixel, blew it up past reason or was not
    // finite is in force: it was not applied and nothing is drawn until the restore() of its save().
    bool drawsNothing() const { return !cr_ || states_.back().collapsed; }

    void setFillColor(const Color& color);
    void setStrokeColor(const Color& color);
    void setLineWidth(double width);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setLineDash(const std::vector<double>& lengths, double phase = 0);
    // Global alpha applied to everything drawn.
    void setAlpha(double alpha);
    void setAntialias(bool on);
    // A shadow under everything drawn afterwards: offset in points of the canvas (not turned
    // by the transform), blur radius in points; nothing to turn it off.
    void setShadow(Size offset, double blur, std::optional<Color> color);

    // The current path, in user space.
    void beginPath();
    void moveTo(Point p);
    void lineTo(Point p);
    void curveTo(Point c1, Point c2, Point p);
    void quadCurveTo(Point c, Point p);
    // An arc around `center`; angles in radians, 0 pointing right; clockwise as seen on screen.
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void closePath();
    void addRect(const Rect& r);
    void addRoundedRect(const Rect& r, double radius);
    void addEllipse(const Rect& r);
    bool isPathEmpty() const;

    // These use up the current path.
    void fillPath(FillRule rule = FillRule::NonZero);
    void strokePath();
    void clipToPath(FillRule rule = FillRule::NonZero);

    void fillRect(const Rect& r);
    void strokeRect(const Rect& r);
    void fillRoundedRect(const Rect& r, double radius);
    void strokeRoundedRect(const Rect& r, double radius);
    void fillEllipse(const Rect& r);
    void strokeEllipse(const Rect& r);
    // Makes the rectangle transparent.
    void clearRect(const Rect& r);
    void clipToRect(const Rect& r);

    // The picture upright in the rectangle; an image with cap insets keeps its caps and fills
    // the middle by its resizing mode.
    void drawImage(const Image& image, const Rect& rect, double alpha = 1.0);
    // The picture shown only where the mask, stretched over the same rectangle, lets it through:
    // by the mask's alpha, or by its brightness when the mask has no alpha.
    void drawImageMasked(const Image& image, const Image& mask, const Rect& rect);
    // The text laid out at the rectangle's width and drawn from its top, cut at its bottom.
    void drawText(std::string_view text, const Rect& rect, const Font& font, const Color& color,
                  const TextOptions& options = {});
    void drawTextLayout(const TextLayout& layout, Point origin, const Color& color);

    cairo_t* native() const { return cr_; }

private:
    struct State {
        Color fill = Color::blackColor();
        Color stroke = Color::blackColor();
        double alpha = 1;
        std::optional<Color> shadowColor;
        Size shadowOffset;
        double shadowBlur = 0;
        bool collapsed = false;
    };

    void init();
    // Every transform goes through here (CairoBounds.h).
    void applyTransform(const AffineTransform& t);
    static void applySourceTo(cairo_t* cr, const Color& color);
    // Runs `op` with the shadow first when one is set. `op` draws with the current path,
    // which it must not use up before the shadow pass has copied it.
    template <class Op> void withShadow(Op op);
    static void paintImageTo(cairo_t* cr, const Image& image, const Rect& rect, double alpha);
    static void paintNinePatchTo(cairo_t* cr, const Image& image, const Rect& rect, double alpha);

    std::shared_ptr<Bitmap> target_;
    cairo_t* cr_ = nullptr;
    Size size_;
    double scale_ = 1;
    std::vector<State> states_;
};

}  // namespace qvs
