/*
 * Paints layers into a Canvas, partly through its methods and partly with direct cairo calls on
 * the same context. renderTree places a layer in its superlayer and hands it to drawLayer, which
 * adds shadow and opacity around drawBodyOrTransition; that leads to drawBody, which calls
 * renderTree again for the sublayers. One time value, read at the entry point, goes down the whole
 * recursion, so a frame's layers are sampled at the same moment. Saves and restores, like group
 * pushes and pops, have to pair up, since callers go on drawing with the same context.
 */
#include "platform/ui/view/Renderer.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "platform/foundation/BoundedNumber.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/CairoBounds.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageFilters.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/animation/RunningAnimation.h"
#include "platform/ui/animation/Transition.h"
#include "platform/ui/view/View.h"

namespace qvs {

namespace {

// Declared early because drawBody and renderTree call each other: sublayers are drawn in the
// middle of their superlayer's body.
void renderTree(const Layer& layer, Canvas& canvas, double now);

// A shadow path's points, each within reach (CairoBounds.h); an element with a point that is not
// finite is left out.
void addPath(cairo_t* cr, const BezierPath& path) {
    for (const auto& e : path.elements()) {
        // Copies, so that fitting works on p and leaves the const path as it is.
        Point p[3] = {e.points[0], e.points[1], e.points[2]};
        auto fit = [&](int count) {
            for (int i = 0; i < count; ++i)
                if (!cairobounds::fitPoint(cr, p[i])) return false;
            return true;
        };
        switch (e.type) {
        case BezierPath::ElementType::MoveTo: if (fit(1)) cairo_move_to(cr, p[0].x, p[0].y); break;
        case BezierPath::ElementType::LineTo: if (fit(1)) cairo_line_to(cr, p[0].x, p[0].y); break;
        case BezierPath::ElementType::QuadCurveTo: {
            if (!fit(2)) break;
            // Cairo has no quadratic curve, so it is raised to a cubic: each control point lies
            // two thirds of the way from an end point to the quadratic control point. From (0,0)
            // with control (3,3) to (6,0), the cubic's control points are (2,2) and (4,2).
            double x0 = 0, y0 = 0;
            if (cairo_has_current_point(cr)) cairo_get_current_point(cr, &x0, &y0);
            Point c = p[0], q = p[1];
            cairo_curve_to(cr, x0 + 2.0 / 3 * (c.x - x0), y0 + 2.0 / 3 * (c.y - y0), q.x + 2.0 / 3 * (c.x - q.x),
                           q.y + 2.0 / 3 * (c.y - q.y), q.x, q.y);
            break;
        }
        case BezierPath::ElementType::CurveTo:
            if (fit(3)) cairo_curve_to(cr, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
            break;
        case BezierPath::ElementType::Close: cairo_close_path(cr); break;
        }
    }
}

// The clip stays in force until the canvas is restored, so the caller has to save first.
void clipToShape(Canvas& canvas, const Rect& bounds, double cornerRadius) {
    canvas.beginPath();
    if (cornerRadius > 0) canvas.addRoundedRect(bounds, cornerRadius);
    else canvas.addRect(bounds);
    canvas.clipToPath();
}

// Background, contents, own drawing, sublayers and border, in bounds coordinates.
void drawBody(const Layer& layer, const LayerState& s, Canvas& canvas, double now) {
    const Rect& b = s.bounds;
    // At most half the shorter side, so that opposite corners cannot overlap: 30 on a 100 x 20
    // layer becomes 10. A negative or NaN radius counts as 0, and the inner max keeps clamp's
    // upper limit from falling below its lower one.
    const double radius = std::clamp(s.cornerRadius >= 0 ? s.cornerRadius : 0.0, 0.0,
                                     std::max(0.0, std::min(b.width(), b.height()) / 2));
    // A pattern colour is let through without asking for its alpha; a plain colour that is fully
    // transparent is skipped.
    if (s.backgroundColor && (s.backgroundColor->model() == Color::Model::Pattern || s.backgroundColor->alpha() > 0)) {
        canvas.setFillColor(*s.backgroundColor);
        if (radius > 0) canvas.fillRoundedRect(b, radius);
        else canvas.fillRect(b);
    }
    // This save holds the masking clip for contents, own drawing and sublayers. The matching
    // restore comes before the border, which is therefore drawn over the sublayers and outside the
    // clip.
    canvas.save();
    if (layer.masksToBounds()) clipToShape(canvas, b, radius);
    if (const ImagePtr& contents = layer.contents())
        canvas.drawImage(*contents, contentRectFor(layer.contentsGravity(), contents->size(), b));
    if (layer.view()) {
        // A view draws into a backing store of its bounds (a label's text may stand out).
        canvas.save();
        // Separate from masksToBounds: this clip covers the view's own drawing and is dropped
        // again before the sublayers are drawn.
        if (layer.view()->clipsDrawingToBounds()) canvas.clipToRect(b);
        layer.drawContent(canvas, s);
        canvas.restore();
    } else {
        layer.drawContent(canvas, s);
    }
    const auto& subs = layer.sublayers();
    // With every zPosition at 0 the sublayer order is already the drawing order, and no sorted
    // copy is needed.
    bool ordered = std::all_of(subs.begin(), subs.end(), [](const auto& l) { return l->zPosition() == 0; });
    if (ordered) {
        for (const auto& sub : subs) renderTree(*sub, canvas, now);
    } else {
        std::vector<const Layer*> sorted;
        for (const auto& sub : subs) sorted.push_back(sub.get());
        // The sort must be stable so that equal zPositions keep their sublayer order: z values 1,
        // 0, 1 draw as second, first, third.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const Layer* a, const Layer* c) { return a->zPosition() < c->zPosition(); });
        for (const Layer* sub : sorted) renderTree(*sub, canvas, now);
    }
    canvas.restore();
    if (s.borderWidth > 0 && s.borderColor.alpha() > 0) {
        canvas.save();
        canvas.setStrokeColor(s.borderColor);
        canvas.setLineWidth(s.borderWidth);
        // A stroke lies half on each side of its path, so the path moves in by half the width to
        // keep the border inside the bounds. With width 2 on 100 x 40 the path is 98 x 38, and a
        // corner radius of 10 becomes 9.
        Rect inner = b.insetBy(s.borderWidth / 2, s.borderWidth / 2);
        double r = std::max(0.0, radius - s.borderWidth / 2);
        if (r > 0) canvas.strokeRoundedRect(inner, r);
        else canvas.strokeRect(inner);
        canvas.restore();
    }
}

// The body, or a running transition between the old picture and the body.
void drawBodyOrTransition(const Layer& layer, const LayerState& s, Canvas& canvas, double now) {
    const RunningAnimation* running = nullptr;
    // If several modifiers carry a transition, the last one in iteration order is used.
    for (const auto& [key, m] : layer.modifiers()) {
        auto* r = dynamic_cast<const RunningAnimation*>(m.get());
        if (r && r->transition()) running = r;
    }
    std::optional<TransitionFrame> frame;
    if (running) frame = running->transitionFrame(now, s.bounds.size);
    if (!frame) {
        drawBody(layer, s, canvas, now);
        return;
    }
    cairo_t* cr = canvas.native();
    if (canvas.drawsNothing()) return;
    // The body goes into a group so that it can be moved, squeezed and faded as one picture. The
    // popped pattern belongs to this function and is released at the end.
    cairo_push_group(cr);
    drawBody(layer, s, canvas, now);
    cairo_pattern_t* current = cairo_pop_group(cr);
    const Rect& b = s.bounds;
    // Scales about the middle of the bounds, then shifts by the offset. For bounds 0 to 100 with
    // scaleX 0.5 and no offset, the edges land on 25 and 75. The floor of 0.001 keeps the matrix
    // invertible; cairo goes into a lasting error on a scale of 0.
    auto place = [&](Point offset, double scaleX) {
        canvas.translate(offset.x + b.midX(), offset.y + b.midY());
        canvas.scaleBy(scaleX > 0.001 ? scaleX : 0.001, 1);
        canvas.translate(-b.midX(), -b.midY());
    };
    auto drawOld = [&] {
        const auto& before = running->transition()->before;
        if (!before || frame->oldAlpha <= 0) return;
        canvas.save();
        place(frame->oldOffset, frame->oldScaleX);
        canvas.drawImage(*before, b, frame->oldAlpha);
        canvas.restore();
    };
    auto drawNew = [&] {
        if (frame->newAlpha <= 0) return;
        canvas.save();
        place(frame->newOffset, frame->newScaleX);
        if (canvas.drawsNothing()) return canvas.restore();
        // Cairo ties a source to the user space in force when it is set, so place() has to come
        // first for the picture to move with it.
        cairo_set_source(cr, current);
        cairo_paint_with_alpha(cr, frame->newAlpha);
        canvas.restore();
    };
    // What is drawn second covers the other, so oldOnTop decides the order.
    if (frame->oldOnTop) {
        drawNew();
        drawOld();
    } else {
        drawOld();
        drawNew();
    }
    cairo_pattern_destroy(current);
}

// The shadow of `shape` (already in the mask's user space) blurred under what follows.
void paintShadow(Canvas& canvas, const LayerState& s, const std::function<void(cairo_t*)>& shape) {
    // Builds an alpha mask as large as the target, blurs it and paints the shadow colour through
    // it. Without a target there is no size to work with, and no shadow is drawn.
    cairo_t* cr = canvas.native();
    const auto& target = canvas.target();
    if (!target) return;
    int w = target->width(), h = target->height();
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* m = cairo_create(mask);
    // A surface that could not be created shows up as an error on the context made from it, so one
    // check covers both.
    if (cairo_status(m) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(m);
        cairo_surface_destroy(mask);
        return;
    }
    cairo_matrix_t matrix;
    // With the same matrix, the shape falls on the same pixels of the mask as it would on the
    // canvas.
    cairo_get_matrix(cr, &matrix);
    cairo_set_matrix(m, &matrix);
    shape(m);
    cairo_destroy(m);
    // Pending drawing must reach the pixels before the blur touches them directly; the mark_dirty
    // afterwards tells cairo that they changed.
    cairo_surface_flush(mask);
    // Half the bounded radius, turned into pixels, sets the box size: radius 4 at scale 2 passes
    // 4.
    int box = ImageFilters::boxForGaussian(boundedNumber(s.shadowRadius, -cairobounds::kMaxBlur, cairobounds::kMaxBlur) / 2 *
                                           canvas.scale());
    if (box > 1) {
        // Three box blurs in a row come close to a Gaussian.
        for (int i = 0; i < 3; ++i)
            ImageFilters::boxBlurPlane(cairo_image_surface_get_data(mask), w, h, cairo_image_surface_get_stride(mask), 1,
                                       box);
        cairo_surface_mark_dirty(mask);
    }
    cairo_save(cr);
    // The mask is already in pixels, so it is painted without the layer's matrix. The offset is
    // therefore multiplied by the scale here, and a rotated layer does not turn the direction of
    // its shadow.
    cairo_identity_matrix(cr);
    const Color& c = s.shadowColor;
    cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha() * boundedFraction(s.shadowOpacity));
    cairo_mask_surface(cr, mask, boundedNumber(s.shadowOffset.width, -cairobounds::kMaxLength, cairobounds::kMaxLength) * canvas.scale(),
                       boundedNumber(s.shadowOffset.height, -cairobounds::kMaxLength, cairobounds::kMaxLength) * canvas.scale());
    cairo_restore(cr);
    cairo_surface_destroy(mask);
}

// Shadow, then the body at the layer's opacity, in bounds coordinates.
void drawLayer(const Layer& layer, const LayerState& s, Canvas& canvas, double now) {
    cairo_t* cr = canvas.native();
    if (canvas.drawsNothing()) return;
    const bool shadow = s.shadowOpacity > 0 && s.shadowColor.alpha() > 0;
    const double opacity = boundedFraction(s.opacity);
    // The common case draws straight to the canvas and saves the cost of a group.
    if (!shadow && opacity >= 1) {
        drawBodyOrTransition(layer, s, canvas, now);
        return;
    }
    // Opacity has to act on the finished picture: faded one by one, overlapping sublayers would
    // show through each other.
    cairo_push_group(cr);
    drawBodyOrTransition(layer, s, canvas, now);
    cairo_pattern_t* body = cairo_pop_group(cr);
    if (shadow) {
        // An explicit path gives the shadow's shape without regard to what the layer shows.
        if (const auto& path = layer.shadowPath()) {
            paintShadow(canvas, s, [&](cairo_t* m) {
                addPath(m, *path);
                cairo_set_fill_rule(m, path->usesEvenOddFillRule() ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
                cairo_fill(m);
            });
        } else {
            // The shadow of everything the layer shows.
            paintShadow(canvas, s, [&](cairo_t* m) {
                // The mask holds alpha alone, so the body's colours drop out and its coverage
                // becomes the shape.
                cairo_set_source(m, body);
                cairo_paint(m);
            });
        }
    }
    // Painted after the shadow, so the body lies on top of it.
    cairo_set_source(cr, body);
    cairo_paint_with_alpha(cr, opacity);
    cairo_pattern_destroy(body);
}

// Whether the pass under way on this thread has found the layer whose drawing put its canvas in
// error. Cairo's error stays for good, so every layer the failure happened under ends in error
// too: the first to see it, the deepest, is the one that failed. A view may draw another tree
// into a picture of its own meanwhile, a pass of its own.
thread_local bool failingLayerFound = false;

// Clears the flag for one pass and puts the outer pass's value back on destruction, so a picture
// taken inside a view's draw does not change which layer the outer pass blames. A copy would
// restore the value a second time, hence no copying.
class Pass {
public:
    Pass() : outer_(failingLayerFound) { failingLayerFound = false; }
    ~Pass() { failingLayerFound = outer_; }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

private:
    bool outer_;
};

// Reports the outcome to the layer, success included. Once a failure has been reported in this
// pass, the enclosing layers return early and are not blamed for it.
void noteDrawing(const Layer& layer, const Canvas& canvas) {
    const char* failure = canvas.failure();
    if (failure && failingLayerFound) return;
    failingLayerFound = failure != nullptr;
    if (!layer.noteDrawing(failure != nullptr)) return;
    // exchange lets one caller through, so the message appears once per process even when several
    // threads draw.
    static std::atomic<bool> told{false};
    if (!told.exchange(true))
        std::fprintf(stderr, "quvessa: a view's drawing failed twice in a row (%s); it is left out from now on\n",
                     failure);
}

void renderTree(const Layer& layer, Canvas& canvas, double now) {
    // A failed canvas draws nothing more: the rest of the frame is not worth its time.
    if (layer.isLeftOutOfDrawing() || canvas.failure()) return;
    LayerState s = layer.presentationState(now);
    // Written as a negation so that a NaN opacity is skipped as well.
    if (s.hidden || !(s.opacity > 0)) return;
    canvas.save();
    canvas.concat(s.toSuperlayer());
    drawLayer(layer, s, canvas, now);
    canvas.restore();
    // Called after the sublayers have returned, which is what makes the deepest failing layer the
    // first to report.
    noteDrawing(layer, canvas);
}

}  // namespace

void renderLayerContents(const Layer& layer, Canvas& canvas) {
    Pass pass;
    double now = RunLoop::main().now();
    LayerState s = layer.presentationState(now);
    canvas.save();
    // Brings the bounds' origin to the canvas origin: with bounds starting at (0, 50), content at
    // y 50 appears at the top. The top layer does not pass through renderTree here, so its hidden
    // flag is not consulted.
    canvas.translate(-s.bounds.minX(), -s.bounds.minY());
    drawLayer(layer, s, canvas, now);
    canvas.restore();
}

void renderLayer(const Layer& layer, Canvas& canvas) {
    Pass pass;
    renderTree(layer, canvas, RunLoop::main().now());
}

void renderView(const View& view, Canvas& canvas) { renderLayerContents(view.layer(), canvas); }

// Returns null for an empty size or a canvas that could not be set up, so callers have to check
// the result.
ImagePtr snapshotView(const View& view, double scale) {
    Size size = view.bounds().size;
    if (size.isEmpty()) return nullptr;
    Canvas canvas(size, scale);
    if (!canvas.isValid()) return nullptr;
    renderView(view, canvas);
    return canvas.makeImage();
}

}  // namespace qvs
