/*
 * Reads and rewrites a view's geometry, decorates its layer and draws it into images. The
 * single-part setters go through changeFrame or changeCenter, which copy the current value, let a
 * lambda edit it and write the whole back, so successive calls build on each other. Nothing is
 * cached between calls. Order therefore matters: setRight and setBottom place the edge using the
 * size at that moment, so a size change belongs before them. The decoration helpers share the
 * layer's clipping flag, and the last one called decides it.
 */
#include "basicframework/ViewExtension.h"

#include "platform/graphics/Canvas.h"
#include "platform/ui/view/Renderer.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/View.h"

using qvs::Point;
using qvs::Rect;
using qvs::Size;
using qvs::View;

namespace ViewExtension {

namespace {

// The frame with one part changed.
template <class Change>
void changeFrame(View& view, Change change) {
    // The lambda edits a local copy; the view sees nothing until setFrame, which it gets once per
    // change.
    Rect frame = view.frame();
    change(frame);
    view.setFrame(frame);
}

template <class Change>
void changeCenter(View& view, Change change) {
    Point center = view.center();
    change(center);
    view.setCenter(center);
}

// The sum of the frame origins of the superviews above the view.
Point superviewsOffset(const View& view) {
    // Starts at the superview, so the view's own origin is left out and a view with no superview
    // yields the default point. A parent at (10, 20) inside a top view at (0, 64) gives (10, 84).
    Point sum;
    for (const View* up = view.superview(); up; up = up->superview()) {
        sum.x += up->frame().x();
        sum.y += up->frame().y();
    }
    return sum;
}

}  // namespace

double x(const View& view) { return view.frame().x(); }
double left(const View& view) { return x(view); }
void setX(View& view, double x) { changeFrame(view, [x](Rect& f) { f.origin.x = x; }); }
void setLeft(View& view, double x) { setX(view, x); }

double y(const View& view) { return view.frame().y(); }
double top(const View& view) { return y(view); }
void setY(View& view, double y) { changeFrame(view, [y](Rect& f) { f.origin.y = y; }); }
void setTop(View& view, double y) { setY(view, y); }

double width(const View& view) { return view.frame().width(); }
double w(const View& view) { return width(view); }
// The origin stays, so the right edge and the middle move: x 10 with width 100 ends at 110, and
// after setWidth 60 it ends at 70.
void setWidth(View& view, double width) { changeFrame(view, [width](Rect& f) { f.size.width = width; }); }
void setW(View& view, double width) { setWidth(view, width); }

double height(const View& view) { return view.frame().height(); }
double h(const View& view) { return height(view); }
void setHeight(View& view, double height) { changeFrame(view, [height](Rect& f) { f.size.height = height; }); }
void setH(View& view, double height) { setHeight(view, height); }

double right(const View& view) { return view.frame().maxX(); }
// Moves without resizing: a view 100 wide with right set to 300 gets x 200.
void setRight(View& view, double right) { changeFrame(view, [right](Rect& f) { f.origin.x = right - f.width(); }); }
double bottom(const View& view) { return view.frame().maxY(); }
void setBottom(View& view, double bottom) {
    changeFrame(view, [bottom](Rect& f) { f.origin.y = bottom - f.height(); });
}

Point position(const View& view) { return view.frame().origin; }
Point origin(const View& view) { return position(view); }
void setPosition(View& view, Point position) { changeFrame(view, [position](Rect& f) { f.origin = position; }); }
void setOrigin(View& view, Point origin) { setPosition(view, origin); }

Size size(const View& view) { return view.frame().size; }
void setSize(View& view, Size size) { changeFrame(view, [size](Rect& f) { f.size = size; }); }

double centerX(const View& view) { return view.center().x; }
void setCenterX(View& view, double centerX) { changeCenter(view, [centerX](Point& c) { c.x = centerX; }); }
double centerY(const View& view) { return view.center().y; }
void setCenterY(View& view, double centerY) { changeCenter(view, [centerY](Point& c) { c.y = centerY; }); }

Point offset(const View& view) {
    Point above = superviewsOffset(view);
    Point own = view.frame().origin;
    return {own.x + above.x, own.y + above.y};
}

void setOffset(View& view, Point offset) {
    Point above = superviewsOffset(view);
    // The inverse of offset(): with superviews summing to (10, 84), a wanted (50, 100) becomes the
    // origin (40, 16). The view must already sit in its final superview, since the sum is taken
    // now and is not updated later.
    setOrigin(view, {offset.x - above.x, offset.y - above.y});
}

Point boundsCenter(const View& view) { return view.bounds().center(); }

void setFrame(View& view, const Rect& rect, Point alignPoint) {
    // The rectangle's origin is where the align point lands, not the corner. For (100, 100) sized
    // 40 by 20 and align point (0.5, 0.5), the frame starts at (80, 90).
    view.setFrame({rect.x() - rect.width() * alignPoint.x, rect.y() - rect.height() * alignPoint.y, rect.width(),
                   rect.height()});
}

void makeRoundedCornersWithRadius(View& view, double radius) {
    view.layer().setCornerRadius(radius);
    view.layer().setMasksToBounds(true);
}

void makeRoundedCorners(const View&, View* target) {
    if (target) makeRoundedCornersWithRadius(*target, kRoundedCornerRadius);
}

void makeBorderFrame(View& view, double borderWidth) {
    view.layer().setBorderColor(qvs::Color::lightGrayColor());
    view.layer().setBorderWidth(borderWidth);
}

void frameAndShadow(const View& view, View* target) {
    if (!target) return;
    qvs::Layer& layer = target->layer();
    layer.setBorderColor(qvs::Color::whiteColor());
    layer.setBorderWidth(kFrameBorderWidth);
    layer.setShadowColor(qvs::Color::blackColor());
    layer.setShadowOpacity(kFrameShadowOpacity);
    layer.setShadowOffset(kFrameShadowOffset);
    layer.setShadowRadius(kFrameShadowRadius);
    // The outline is fixed from the receiver's bounds at this call, so after a resize the helper
    // has to be called again for the shadow to fit.
    layer.setShadowPath(qvs::BezierPath::rect(view.bounds()));
    // The shadow falls outside the bounds, and clipping would cut it off. Rounding the same target
    // afterwards turns clipping back on.
    layer.setMasksToBounds(false);
}

std::shared_ptr<const qvs::Image> makeImageFromCurrentView(const View& view) {
    double scale = qvs::Screen::systemVersionNumber() < 7.0 ? 1.0 : qvs::Screen::main().scale();
    Rect frame = view.frame();
    qvs::Canvas canvas(frame.size, scale);
    // No drawing surface means no picture, so callers must be ready for null here and from
    // imageFromCurrentView.
    if (!canvas.isValid()) return nullptr;
    // The view's center is where its anchor point sits. It is taken relative to the frame, so
    // that a view away from its superview's origin still fills the picture.
    Point center = view.center();
    Point anchor = view.layer().anchorPoint();
    Rect bounds = view.bounds();
    // The order of the three steps matters: go to the anchor's place in the picture, transform
    // there, then step back to the content's corner. With bounds 100 by 50, a doubling transform
    // and a middle anchor, the frame is 200 by 100; the first step moves (100, 50), the last moves
    // (-50, -25) doubled, and the corner lands on (0, 0).
    canvas.translate(center.x - frame.x(), center.y - frame.y());
    canvas.concat(view.transform());
    canvas.translate(-bounds.width() * anchor.x, -bounds.height() * anchor.y);
    qvs::renderView(view, canvas);
    return canvas.makeImage();
}

std::shared_ptr<const qvs::Image> imageFromCurrentView(const View& view) {
    // Sized by the bounds rather than the frame because no transform is applied to the canvas
    // here.
    qvs::Canvas canvas(view.bounds().size, 1.0);
    if (!canvas.isValid()) return nullptr;
    qvs::renderLayerContents(view.layer(), canvas);
    return canvas.makeImage();
}

}  // namespace ViewExtension
