/*
 * Draws paths, pictures and text into a bitmap through a Cairo context, in points scaled to
 * pixels. Cairo keeps the transform, clip, path and line style, while states_ keeps colours,
 * alpha, shadow and the collapsed flag; save() and restore() move both stacks together. Fills,
 * strokes, pictures and text go through withShadow, which runs the drawing step once for the
 * shadow's mask and once for the canvas. Coordinates pass the cairobounds checks first, since an
 * error in Cairo would stick. Without a context the drawing calls do nothing, and takeImage() ends
 * drawing by giving that context up.
 */
#include "platform/graphics/Canvas.h"

#include <cmath>
#include <cstring>

#include <cairo.h>

#include "platform/foundation/BoundedNumber.h"
#include "platform/graphics/CairoBounds.h"
#include "platform/graphics/ImageFilters.h"

namespace qvs {

namespace {

int pixelsFor(double points, double scale) {
    double px = points * scale;
    if (!(px > 0) || !std::isfinite(px)) return 0;
    // Rounds up so that a partly covered last pixel still exists: 100.4 gives 101. The small
    // subtraction keeps floating-point noise from adding a pixel, so 100.0000000001 stays 100.
    return static_cast<int>(std::ceil(px - 1e-6));
}

cairo_matrix_t toCairo(const AffineTransform& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

void roundedRectPath(cairo_t* cr, Rect r, double radius) {
    if (!cairobounds::fitRect(cr, r)) return;
    // The radius is held to half the shorter side so that neighbouring corners cannot overlap: a
    // 100 by 20 rectangle asked for 50 gets 10. A rectangle with a negative side ends up with 0
    // and is added as a plain rectangle, which keeps its direction.
    double rad = std::fmax(0, std::fmin(radius, std::fmin(r.width(), r.height()) / 2));
    if (rad <= 0) {
        cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
        return;
    }
    cairo_new_sub_path(cr);
    // The straight edges come from cairo_arc itself, which joins the current point to the start of
    // its arc with a line. The corners must therefore follow each other round the shape.
    cairo_arc(cr, r.maxX() - rad, r.minY() + rad, rad, -M_PI / 2, 0);
    cairo_arc(cr, r.maxX() - rad, r.maxY() - rad, rad, 0, M_PI / 2);
    cairo_arc(cr, r.minX() + rad, r.maxY() - rad, rad, M_PI / 2, M_PI);
    cairo_arc(cr, r.minX() + rad, r.minY() + rad, rad, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, Rect r) {
    if (!cairobounds::fitRect(cr, r)) return;
    // The unit circle stretched over the rectangle: a flat or vast one would be a transform Cairo
    // refuses.
    AffineTransform unit = AffineTransform::makeTranslation(r.midX(), r.midY()).scaled(r.width() / 2, r.height() / 2);
    if (!cairobounds::isUsableOn(cr, unit)) {
        cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
        return;
    }
    // Cairo stores path points already transformed, so the ellipse keeps its shape after the
    // restore. A later stroke then uses the ordinary transform, and its line is not stretched
    // along with the circle.
    cairo_save(cr);
    cairo_matrix_t m = toCairo(unit);
    cairo_transform(cr, &m);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

// A pattern of the surface mapped by `userToPixels`, edges padded, smoothly filtered.
cairo_pattern_t* stretchedPattern(cairo_surface_t* surface, const AffineTransform& userToPixels) {
    // The caller owns the returned pattern and must destroy it after setting it as a source or
    // mask.
    cairo_pattern_t* p = cairo_pattern_create_for_surface(surface);
    cairo_matrix_t cm = toCairo(userToPixels);
    cairo_pattern_set_matrix(p, &cm);
    // Padding repeats the edge pixels, so smoothing at the border does not mix in transparent ones
    // from outside the picture.
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(p, CAIRO_FILTER_GOOD);
    return p;
}

cairo_fill_rule_t toCairo(FillRule rule) {
    return rule == FillRule::EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING;
}

}  // namespace

// A scale that is zero, negative or not finite becomes 1. size_ keeps the size asked for, although
// the bitmap's sides are rounded up to whole pixels. When the bitmap cannot be made, init() leaves
// the canvas without a context.
Canvas::Canvas(Size size, double scale, PixelFormat format) : size_(size), scale_(scale > 0 && std::isfinite(scale) ? scale : 1) {
    target_ = Bitmap::create(pixelsFor(size.width, scale_), pixelsFor(size.height, scale_), format);
    init();
}

Canvas::Canvas(std::shared_ptr<Bitmap> target, double scale) : target_(std::move(target)), scale_(scale > 0 && std::isfinite(scale) ? scale : 1) {
    // Here the size follows from the pixels: 300 pixels at scale 3 are 100 points.
    if (target_) size_ = Size{target_->width() / scale_, target_->height() / scale_};
    init();
}

void Canvas::init() {
    if (!target_) return;
    cr_ = cairo_create(target_->surface());
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
        // cairo_create returns an object even on failure, so it has to be destroyed here. The null
        // cr_ is what the other methods test.
        cairo_destroy(cr_);
        cr_ = nullptr;
        return;
    }
    cairo_set_line_width(cr_, 1);
    // The base state must exist before the scale is applied, because applyTransform may mark
    // states_.back() as collapsed.
    states_.push_back(State{});
    // Pixels per point are a transform like any other (a scale Cairo cannot take draws nothing).
    applyTransform(AffineTransform::makeScale(scale_, scale_));
}

Canvas::~Canvas() {
    if (cr_) cairo_destroy(cr_);
}

const char* Canvas::failure() const {
    // The surface is asked first, as its error outlives any one context and is the one that spoils
    // the bitmap.
    if (target_ && cairo_surface_status(target_->surface()) != CAIRO_STATUS_SUCCESS)
        return cairo_status_to_string(cairo_surface_status(target_->surface()));
    if (!cr_) return target_ ? "no drawing context" : nullptr;
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) return cairo_status_to_string(cairo_status(cr_));
    return nullptr;
}

ImagePtr Canvas::makeImage() const {
    if (!cr_) return nullptr;
    // Cairo may still hold drawing back, so it is flushed before the pixels are read directly.
    target_->flush();
    PixelFormat format = target_->format();
    std::shared_ptr<Bitmap> copy;
    // Colours may have been drawn into the 32-bit surface since it was created, so a grey copy
    // goes through the conversion, which brings the pixels back to luminance. The other layouts
    // are copied as they are.
    if (format == PixelFormat::Gray) {
        copy = target_->converted(PixelFormat::Gray);
    } else {
        copy = Bitmap::create(target_->width(), target_->height(), format);
        if (copy) {
            for (int y = 0; y < target_->height(); ++y)
                std::memcpy(copy->row(y), target_->row(y), std::size_t(target_->width()) * 4);
            copy->markDirty();
        }
    }
    return Image::make(std::move(copy), scale_);
}

ImagePtr Canvas::takeImage() {
    if (!cr_) return nullptr;
    // The pixels can be handed over without a copy just when this canvas is their sole owner;
    // another holder could go on writing to them beneath the image. Grey also takes the copying
    // path, for its conversion.
    if (target_.use_count() != 1 || target_->format() == PixelFormat::Gray) {
        ImagePtr copy = makeImage();
        cairo_destroy(cr_);
        cr_ = nullptr;
        return copy;
    }
    // The context goes before the bitmap is given away, so nothing can draw into pixels that the
    // image now shares.
    cairo_destroy(cr_);
    cr_ = nullptr;
    states_.clear();
    target_->flush();
    return Image::make(std::move(target_), scale_);
}

void Canvas::save() {
    if (!cr_) return;
    cairo_save(cr_);
    // The new entry starts as a copy of the current one, including its collapsed flag, so drawing
    // nested inside a collapsed state stays suppressed.
    states_.push_back(states_.back());
}

void Canvas::restore() {
    // The base state is kept, so surplus calls are ignored. Passing them on would put the context
    // in error, since Cairo treats an unmatched restore as one, and would leave states_.back()
    // without an entry.
    if (!cr_ || states_.size() <= 1) return;
    cairo_restore(cr_);
    states_.pop_back();
}

void Canvas::translate(double x, double y) { applyTransform(AffineTransform::makeTranslation(x, y)); }
void Canvas::scaleBy(double sx, double sy) { applyTransform(AffineTransform::makeScale(sx, sy)); }
void Canvas::rotate(double radians) { applyTransform(AffineTransform::makeRotation(radians)); }
void Canvas::concat(const AffineTransform& t) { applyTransform(t); }

void Canvas::applyTransform(const AffineTransform& t) {
    // Once a state has collapsed, further transforms are dropped, so scaling up again does not
    // revive it. It ends when restore() pops that state.
    if (drawsNothing()) return;
    if (!cairobounds::isUsableOn(cr_, t)) {
        // A layer growing from nothing passes through such transforms: what it draws is too small
        // (or too far) to see, and Cairo would fail on it.
        states_.back().collapsed = true;
        return;
    }
    cairo_matrix_t m = toCairo(t);
    cairo_transform(cr_, &m);
}

// On a canvas at scale 2, translate(10, 0) gives Cairo xx = 2 and x0 = 20; taking the scale out
// returns 1 and 10.
AffineTransform Canvas::transform() const {
    if (!cr_) return {};
    cairo_matrix_t m;
    cairo_get_matrix(cr_, &m);
    // In points of the canvas: take the pixel scale back out.
    return AffineTransform::makeScale(1 / scale_, 1 / scale_).concat(AffineTransform{m.xx, m.yx, m.xy, m.yy, m.x0, m.y0});
}

void Canvas::setFillColor(const Color& color) { if (cr_) states_.back().fill = color; }
void Canvas::setStrokeColor(const Color& color) { if (cr_) states_.back().stroke = color; }
void Canvas::setLineWidth(double width) {
    // A negative or NaN width fails the comparison and leaves the previous width in force.
    if (cr_ && width >= 0) cairo_set_line_width(cr_, boundedNumber(width, 0, cairobounds::kMaxLength));
}

void Canvas::setLineCap(LineCap cap) {
    if (!cr_) return;
    cairo_set_line_cap(cr_, cap == LineCap::Round ? CAIRO_LINE_CAP_ROUND
                            : cap == LineCap::Square ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_BUTT);
}

void Canvas::setLineJoin(LineJoin join) {
    if (!cr_) return;
    cairo_set_line_join(cr_, join == LineJoin::Round ? CAIRO_LINE_JOIN_ROUND
                             : join == LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL : CAIRO_LINE_JOIN_MITER);
}

void Canvas::setLineDash(const std::vector<double>& lengths, double phase) {
    if (!cr_) return;
    // Cairo refuses negative or all-zero dashes, and a dash much finer than a device pixel cuts a
    // line into more pieces than there are pixels: such a dash draws the line whole.
    double total = 0;
    // One negative or NaN length turns the whole total into NaN, and the negated comparison below
    // then chooses the solid line.
    for (double l : lengths) total += l >= 0 ? l : NAN;
    double across = total, none = 0;
    cairo_user_to_device_distance(cr_, &across, &none);
    if (lengths.empty() || !(std::hypot(across, none) >= 1) || !(total <= cairobounds::kMaxLength)) {
        cairo_set_dash(cr_, nullptr, 0, 0);
        return;
    }
    cairo_set_dash(cr_, lengths.data(), int(lengths.size()), std::isfinite(phase) ? std::fmod(phase, total) : 0);
}

void Canvas::setAlpha(double alpha) { if (cr_) states_.back().alpha = boundedFraction(alpha); }
void Canvas::setAntialias(bool on) {
    if (cr_) cairo_set_antialias(cr_, on ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void Canvas::setShadow(Size offset, double blur, std::optional<Color> color) {
    if (!cr_) return;
    State& s = states_.back();
    s.shadowOffset = Size{boundedNumber(offset.width, -cairobounds::kMaxLength, cairobounds::kMaxLength),
                          boundedNumber(offset.height, -cairobounds::kMaxLength, cairobounds::kMaxLength)};
    s.shadowBlur = boundedNumber(blur, 0, cairobounds::kMaxBlur);
    s.shadowColor = color;
}

void Canvas::beginPath() { if (cr_) cairo_new_path(cr_); }
void Canvas::moveTo(Point p) {
    if (!drawsNothing() && cairobounds::fitPoint(cr_, p)) cairo_move_to(cr_, p.x, p.y);
}
void Canvas::lineTo(Point p) {
    if (!drawsNothing() && cairobounds::fitPoint(cr_, p)) cairo_line_to(cr_, p.x, p.y);
}
void Canvas::curveTo(Point c1, Point c2, Point p) {
    // All three points are checked before anything is appended, so a bad one drops the whole curve
    // and leaves the path as it was.
    if (drawsNothing() || !cairobounds::fitPoint(cr_, c1) || !cairobounds::fitPoint(cr_, c2) ||
        !cairobounds::fitPoint(cr_, p))
        return;
    cairo_curve_to(cr_, c1.x, c1.y, c2.x, c2.y, p.x, p.y);
}

void Canvas::quadCurveTo(Point c, Point p) {
    if (drawsNothing() || !cairobounds::fitPoint(cr_, c) || !cairobounds::fitPoint(cr_, p)) return;
    double x0, y0;
    // With no current point the curve starts at its own control point.
    if (!cairo_has_current_point(cr_)) cairo_move_to(cr_, c.x, c.y);
    cairo_get_current_point(cr_, &x0, &y0);
    // Cairo has cubic curves alone, and a quadratic becomes the same curve as a cubic when each
    // control point lies two thirds of the way from an end to c. Along one axis, start 0, c 30 and
    // end 60 give 20 and 40.
    cairo_curve_to(cr_, x0 + 2.0 / 3 * (c.x - x0), y0 + 2.0 / 3 * (c.y - y0), p.x + 2.0 / 3 * (c.x - p.x),
                   p.y + 2.0 / 3 * (c.y - p.y), p.x, p.y);
}

void Canvas::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    if (drawsNothing() || !(radius >= 0) || !std::isfinite(startAngle) || !std::isfinite(endAngle)) return;
    // A circle wider than the canvas can reach is never drawn (Cairo would cut it into pieces
    // without end); a turn of more than once round is once round (Cairo counts the turns one by one).
    Rect box{center.x - radius, center.y - radius, 2 * radius, 2 * radius};
    if (Rect fitted = box; !cairobounds::fitRect(cr_, fitted) || fitted != box) return;
    double turn = clockwise ? endAngle - startAngle : startAngle - endAngle;
    // A negative turn is wrapped into the direction asked for: clockwise from 3π/2 to π/2 is -π,
    // which becomes π. A turn of exactly -2π becomes a full circle, not an empty arc.
    if (turn < 0) turn = std::fmod(turn, 2 * M_PI) + 2 * M_PI;
    turn = std::fmin(turn, 2 * M_PI);
    // With y growing downwards, growing angles turn clockwise on screen.
    if (clockwise) cairo_arc(cr_, center.x, center.y, radius, startAngle, startAngle + turn);
    else cairo_arc_negative(cr_, center.x, center.y, radius, startAngle, startAngle - turn);
}

void Canvas::closePath() { if (cr_) cairo_close_path(cr_); }
void Canvas::addRect(const Rect& r) {
    // fitRect works on a copy, and drawsNothing() is asked first because fitRect needs a live
    // context.
    if (Rect fitted = r; !drawsNothing() && cairobounds::fitRect(cr_, fitted))
        cairo_rectangle(cr_, fitted.x(), fitted.y(), fitted.width(), fitted.height());
}
void Canvas::addRoundedRect(const Rect& r, double radius) { if (!drawsNothing()) roundedRectPath(cr_, r, radius); }
void Canvas::addEllipse(const Rect& r) { if (!drawsNothing()) ellipsePath(cr_, r); }

bool Canvas::isPathEmpty() const {
    if (!cr_) return true;
    cairo_path_t* p = cairo_copy_path(cr_);
    // A context in error counts as empty too, since Cairo then returns a path with no data.
    bool empty = p->num_data == 0;
    cairo_path_destroy(p);
    return empty;
}

void Canvas::applySourceTo(cairo_t* cr, const Color& color) {
    if (color.model() == Color::Model::Pattern && color.patternImage()) {
        const Image& img = *color.patternImage();
        auto upright = img.uprightBitmap();
        if (upright && cairobounds::isUsablePictureScale(img.scale())) {
            cairo_pattern_t* p = cairo_pattern_create_for_surface(upright->surface());
            cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
            cairo_matrix_t m;
            // A pattern's matrix runs from user space to pixels, so it multiplies: at scale 2, the
            // point 10 reads pixel 20.
            cairo_matrix_init_scale(&m, img.scale(), img.scale());
            cairo_pattern_set_matrix(p, &m);
            cairo_set_source(cr, p);
            // The context took its own reference in cairo_set_source, so this drops just the local
            // one.
            cairo_pattern_destroy(p);
            // The pattern holds the surface; keep the bitmap alive with it.
            static const cairo_user_data_key_t kKeep{};
            auto* keep = new std::shared_ptr<const Bitmap>(upright);
            cairo_pattern_t* src = cairo_get_source(cr);
            cairo_pattern_set_user_data(src, &kKeep, keep,
                                        [](void* d) { delete static_cast<std::shared_ptr<const Bitmap>*>(d); });
            return;
        }
        // Opaque black stands in when the pattern picture has no upright bitmap or its scale is
        // out of bounds.
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        return;
    }
    cairo_set_source_rgba(cr, color.red(), color.green(), color.blue(), color.alpha());
}

template <class Op>
void Canvas::withShadow(Op op) {
    if (drawsNothing()) return;
    const State& s = states_.back();
    // With alpha below 1, shadow and drawing are first composed at full strength in a group and
    // then faded as one. Fading them separately would let the shadow show through the drawing.
    bool grouped = s.alpha < 1;
    if (grouped) cairo_push_group(cr_);
    if (s.shadowColor && s.shadowColor->alpha() > 0) {
        int w = target_->width(), h = target_->height();
        // The mask has one byte per pixel and the size of the whole canvas, so its pixels line up
        // with the target's before the offset is added.
        cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
        cairo_t* m = cairo_create(mask);
        if (cairo_status(m) == CAIRO_STATUS_SUCCESS) {
            cairo_matrix_t mat;
            cairo_get_matrix(cr_, &mat);
            // The transform is copied before the path, because cairo_copy_path returns points in
            // user space and they must land on the same pixels in the mask.
            cairo_set_matrix(m, &mat);
            cairo_path_t* path = cairo_copy_path(cr_);
            cairo_append_path(m, path);
            cairo_path_destroy(path);
            // A new context starts with default line settings, so a stroke's width, caps, joins
            // and dashes have to be carried over for its shadow to match.
            cairo_set_line_width(m, cairo_get_line_width(cr_));
            cairo_set_line_cap(m, cairo_get_line_cap(cr_));
            cairo_set_line_join(m, cairo_get_line_join(cr_));
            int dashes = cairo_get_dash_count(cr_);
            if (dashes > 0) {
                std::vector<double> d(static_cast<std::size_t>(dashes));
                double phase = 0;
                cairo_get_dash(cr_, d.data(), &phase);
                cairo_set_dash(m, d.data(), dashes, phase);
            }
            op(m);
            cairo_destroy(m);
            // Pending drawing must reach the mask's memory before the blur edits the bytes
            // directly; cairo_surface_mark_dirty afterwards tells Cairo that they changed.
            cairo_surface_flush(mask);
            // Blur radius in points is about two standard deviations.
            int box = ImageFilters::boxForGaussian(s.shadowBlur / 2 * scale_);
            // A blur of 6 points at scale 2 asks for a deviation of 6 pixels. A box of one pixel
            // or less would change nothing, so the mask stays sharp. Three box passes in a row
            // come close to a Gaussian.
            if (box > 1) {
                for (int i = 0; i < 3; ++i)
                    ImageFilters::boxBlurPlane(cairo_image_surface_get_data(mask), w, h,
                                               cairo_image_surface_get_stride(mask), 1, box);
                cairo_surface_mark_dirty(mask);
            }
            cairo_save(cr_);
            // The mask is already in device pixels, so the current transform must not be applied a
            // second time. The offset is multiplied by the canvas scale alone, so a shadow falls
            // the same way however the drawing is rotated.
            cairo_identity_matrix(cr_);
            applySourceTo(cr_, *s.shadowColor);
            cairo_mask_surface(cr_, mask, s.shadowOffset.width * scale_, s.shadowOffset.height * scale_);
            cairo_restore(cr_);
        } else {
            cairo_destroy(m);
        }
        cairo_surface_destroy(mask);
    }
    // The real drawing comes last, so it lies over its shadow. It also has to follow the path copy
    // above, because a fill or stroke uses up the context's path.
    op(cr_);
    if (grouped) {
        cairo_pop_group_to_source(cr_);
        cairo_paint_with_alpha(cr_, s.alpha);
    }
}

void Canvas::fillPath(FillRule rule) {
    if (!cr_) return;
    // The path is dropped even when nothing is drawn, as after a real fill, so old segments cannot
    // leak into the next path.
    if (drawsNothing()) return cairo_new_path(cr_);
    Color fill = states_.back().fill;
    // The step runs on two contexts, so it sets the source and fill rule on the one it is given
    // and must not assume cr_.
    withShadow([&](cairo_t* c) {
        applySourceTo(c, fill);
        cairo_set_fill_rule(c, toCairo(rule));
        cairo_fill(c);
    });
    cairo_new_path(cr_);
}

void Canvas::strokePath() {
    if (!cr_) return;
    if (drawsNothing()) return cairo_new_path(cr_);
    Color stroke = states_.back().stroke;
    // Line style is not set here: cr_ already has it, and withShadow copies it to the mask's
    // context.
    withShadow([&](cairo_t* c) {
        applySourceTo(c, stroke);
        cairo_stroke(c);
    });
    cairo_new_path(cr_);
}

void Canvas::clipToPath(FillRule rule) {
    if (drawsNothing()) return;
    // The new clip is intersected with the current one and uses up the path. It can only shrink,
    // so callers that need the old clip back must put save() and restore() around this.
    cairo_set_fill_rule(cr_, toCairo(rule));
    cairo_clip(cr_);
}

// This and the shape helpers below begin a new path, so a path the caller was still building is
// lost.
void Canvas::fillRect(const Rect& r) { beginPath(); addRect(r); fillPath(); }
void Canvas::strokeRect(const Rect& r) { beginPath(); addRect(r); strokePath(); }
void Canvas::fillRoundedRect(const Rect& r, double radius) { beginPath(); addRoundedRect(r, radius); fillPath(); }
void Canvas::strokeRoundedRect(const Rect& r, double radius) { beginPath(); addRoundedRect(r, radius); strokePath(); }
void Canvas::fillEllipse(const Rect& r) { beginPath(); addEllipse(r); fillPath(); }
void Canvas::strokeEllipse(const Rect& r) { beginPath(); addEllipse(r); strokePath(); }

void Canvas::clearRect(const Rect& r) {
    if (drawsNothing()) return;
    cairo_save(cr_);
    // The clear operator erases whatever the fill colour is. Going straight to Cairo also keeps
    // the state's alpha and shadow out of it, and the restore below brings the normal operator
    // back.
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_new_path(cr_);
    addRect(r);
    cairo_fill(cr_);
    cairo_restore(cr_);
}

void Canvas::clipToRect(const Rect& r) {
    if (drawsNothing()) return;
    // A rectangle with no area (or none that can be drawn) leaves nothing to draw in: the clip
    // of an empty path.
    cairo_new_path(cr_);
    addRect(r);
    cairo_clip(cr_);
}

void Canvas::drawImage(const Image& image, const Rect& rect, double alpha) {
    if (drawsNothing() || !cairobounds::coversDevicePixel(cr_, rect)) return;
    alpha = boundedFraction(alpha);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, rect.x(), rect.y(), rect.width(), rect.height());
    // The shadow takes the picture's own outline, because the same painting step fills the mask
    // and transparent pixels leave it empty. The alpha given here multiplies with the state's
    // alpha.
    withShadow([&](cairo_t* c) {
        if (image.capInsets().isZero()) paintImageTo(c, image, rect, alpha);
        else paintNinePatchTo(c, image, rect, alpha);
    });
    cairo_new_path(cr_);
}

void Canvas::drawImageMasked(const Image& image, const Image& mask, const Rect& rect) {
    if (drawsNothing() || !cairobounds::coversDevicePixel(cr_, rect)) return;
    auto upright = mask.uprightBitmap();
    if (!upright) return;
    int w = upright->width(), h = upright->height();
    cairo_surface_t* alpha = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    if (cairo_surface_status(alpha) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(alpha);
        return;
    }
    unsigned char* data = cairo_image_surface_get_data(alpha);
    int stride = cairo_image_surface_get_stride(alpha);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* src = upright->row(y);
        for (int x = 0; x < w; ++x) {
            std::uint32_t px = src[x];
            std::uint32_t r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
            // A mask with alpha supplies that alpha; one without supplies its brightness. The
            // weights add up to 256, so white gives 255 and pure red gives (255 * 77 + 128) >> 8 =
            // 77.
            data[y * stride + x] = static_cast<unsigned char>(
                upright->hasAlpha() ? px >> 24 : (r * 77 + g * 150 + b * 29 + 128) >> 8);
        }
    }
    cairo_surface_mark_dirty(alpha);
    // The picture is painted into a group first, so that the finished result can serve as the
    // source that the mask is applied to.
    cairo_push_group(cr_);
    paintImageTo(cr_, image, rect, 1.0);
    cairo_pop_group_to_source(cr_);
    // The translation acts first, then the scale. For a mask 20 pixels wide over a rectangle at x
    // = 10 and 40 wide, the point 30 reads pixel 10.
    cairo_pattern_t* m = stretchedPattern(alpha, AffineTransform::makeScale(w / rect.width(), h / rect.height())
                                                     .concat(AffineTransform::makeTranslation(-rect.x(), -rect.y())));
    cairo_mask(cr_, m);
    cairo_pattern_destroy(m);
    cairo_surface_destroy(alpha);
}

void Canvas::paintImageTo(cairo_t* c, const Image& image, const Rect& rect, double alpha) {
    // The picture's scale comes from the rectangle: one under a device pixel could be scaled past
    // what pixman holds, and Cairo would fail on the target surface.
    if (!cairobounds::coversDevicePixel(c, rect)) return;
    Size up = image.size();
    // The size in pixels of the upright picture. The matrix below does the turning as well, so the
    // stored bitmap is used directly and no upright copy is needed.
    double pw = up.width * image.scale(), ph = up.height * image.scale();
    // User space -> upright pixels -> stored pixels.
    AffineTransform m = image.uprightToBitmap()
                            .concat(AffineTransform::makeScale(pw / rect.width(), ph / rect.height()))
                            .concat(AffineTransform::makeTranslation(-rect.x(), -rect.y()));
    cairo_pattern_t* p = stretchedPattern(image.bitmap().surface(), m);
    cairo_save(c);
    cairo_new_path(c);
    cairo_rectangle(c, rect.x(), rect.y(), rect.width(), rect.height());
    // The paint below covers the whole clip, and the padded pattern has no end, so without this
    // clip the picture's edge pixels would smear across the canvas.
    cairo_clip(c);
    cairo_set_source(c, p);
    cairo_paint_with_alpha(c, alpha);
    cairo_restore(c);
    cairo_pattern_destroy(p);
}

void Canvas::paintNinePatchTo(cairo_t* c, const Image& image, const Rect& rect, double alpha) {
    auto upright = image.uprightBitmap();
    if (!upright) return;
    double s = image.scale();
    Size sz = image.size();
    EdgeInsets caps = image.capInsets();
    // Caps larger than the picture or the target shrink to fit.
    double l = std::fmax(0, caps.left), r = std::fmax(0, caps.right), t = std::fmax(0, caps.top), b = std::fmax(0, caps.bottom);
    // Opposite caps shrink by one factor and keep their proportion: 30 and 30 in a picture 40 wide
    // become 20 and 20. If the target is 20 wide, the drawn caps shrink again to 10 and 10, while
    // the part read from the picture stays at 20.
    if (l + r > sz.width) { double k = sz.width / (l + r); l *= k; r *= k; }
    if (t + b > sz.height) { double k = sz.height / (t + b); t *= k; b *= k; }
    double dl = l, dr = r, dt = t, db = b;
    if (dl + dr > rect.width()) { double k = rect.width() / (dl + dr); dl *= k; dr *= k; }
    if (dt + db > rect.height()) { double k = rect.height() / (dt + db); dt *= k; db *= k; }

    // Four grid lines each way cut source and target into three by three cells: sx and sy in
    // points of the picture, dx and dy in user space. Cell (i, j) of one is painted into cell (i,
    // j) of the other.
    double sx[4] = {0, l, sz.width - r, sz.width};
    double sy[4] = {0, t, sz.height - b, sz.height};
    double dx[4] = {rect.x(), rect.x() + dl, rect.maxX() - dr, rect.maxX()};
    double dy[4] = {rect.y(), rect.y() + dt, rect.maxY() - db, rect.maxY()};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            double sw = sx[i + 1] - sx[i], sh = sy[j + 1] - sy[j];
            double dw = dx[i + 1] - dx[i], dh = dy[j + 1] - dy[j];
            // Skips cells with no source, such as a missing cap, or too small on the target.
            // Skipping also keeps dw and dh from being zero in the divisions below.
            if (sw <= 0 || sh <= 0 || !cairobounds::coversDevicePixel(c, Rect{dx[i], dy[j], dw, dh})) continue;
            int px = int(std::lround(sx[i] * s)), py = int(std::lround(sy[j] * s));
            // Cells are read in whole pixels, at least one, so a thin middle survives rounding:
            // 0.2 points at scale 2 is 0.4 pixels, which would round to 0. The next lines cut the
            // piece to the bitmap's edges.
            int pw = std::max(1, int(std::lround(sw * s))), ph = std::max(1, int(std::lround(sh * s)));
            pw = std::min(pw, upright->width() - px);
            ph = std::min(ph, upright->height() - py);
            if (pw <= 0 || ph <= 0) continue;
            // A surface of its own for the piece makes padding and repeating stop at the cell's
            // edges, so neighbouring cells do not bleed into it.
            cairo_surface_t* sub = cairo_surface_create_for_rectangle(upright->surface(), px, py, pw, ph);
            cairo_pattern_t* p = cairo_pattern_create_for_surface(sub);
            // Corners have neither index at 1 and so are not tiled. A picture whose scale is out
            // of bounds is stretched instead.
            bool tile = image.resizingMode() == ImageResizingMode::Tile && (i == 1 || j == 1) &&
                        cairobounds::isUsablePictureScale(s);
            cairo_matrix_t m;
            if (tile) {
                // Tiles keep the picture's natural size of s pixels per point, and the first one
                // starts at the cell's top left corner.
                cairo_matrix_init_scale(&m, s, s);
                cairo_matrix_translate(&m, -dx[i], -dy[j]);
                cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
            } else {
                // Stretching spreads pw pixels over dw points, with dx[i] landing on pixel 0: 10
                // pixels over 40 points read a quarter pixel per point.
                cairo_matrix_init_scale(&m, pw / dw, ph / dh);
                cairo_matrix_translate(&m, -dx[i], -dy[j]);
                cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
            }
            cairo_pattern_set_matrix(p, &m);
            cairo_save(c);
            cairo_new_path(c);
            cairo_rectangle(c, dx[i], dy[j], dw, dh);
            cairo_clip(c);
            cairo_set_source(c, p);
            cairo_paint_with_alpha(c, alpha);
            cairo_restore(c);
            cairo_pattern_destroy(p);
            // The pattern held its own reference to the piece, so both are released once painting
            // is done; upright stays alive until the function returns.
            cairo_surface_destroy(sub);
        }
    }
}

void Canvas::drawText(std::string_view text, const Rect& rect, const Font& font, const Color& color,
                      const TextOptions& options) {
    if (drawsNothing() || text.empty() || !cairobounds::coversDevicePixel(cr_, rect)) return;
    auto layout = TextLayout::get(text, font, rect.width(), options);
    // The clip for the text needs this pair, as it would otherwise limit later drawing. The state
    // is restored even if drawTextLayout returns early.
    save();
    clipToRect(rect);
    drawTextLayout(*layout, rect.origin, color);
    restore();
}

void Canvas::drawTextLayout(const TextLayout& layout, Point origin, const Color& color) {
    Rect box{origin, layout.size()};
    // A layout whose size is zero or under a device pixel either way is skipped here.
    if (drawsNothing() || !cairobounds::coversDevicePixel(cr_, box)) return;
    cairo_new_path(cr_);
    cairo_rectangle(cr_, box.x(), box.y(), box.width(), box.height());
    // The layout is drawn once on each context withShadow passes in, so the shadow comes from the
    // text itself and not from its box.
    withShadow([&](cairo_t* c) { layout.draw(c, origin, color); });
    cairo_new_path(cr_);
}

}  // namespace qvs
