/*
 * Keeps a path in the layer's model and paint settings in its own members, and draws fill first,
 * stroke over it. The setters call changed() after storing.
 */
#include "platform/ui/view/ShapeLayer.h"

#include "platform/graphics/Canvas.h"

namespace qvs {

const BezierPath& ShapeLayer::path() const {
    // A shared empty path, so that the returned reference stays valid when the model has none.
    static const BezierPath none;
    return model().path ? *model().path : none;
}

void ShapeLayer::setPath(BezierPath path) {
    mutableModel().path = std::move(path);
    changed();
}

void ShapeLayer::setFillColor(std::optional<Color> color) { fillColor_ = std::move(color); changed(); }
void ShapeLayer::setFillRule(FillRule rule) { fillRule_ = rule; changed(); }
void ShapeLayer::setStrokeColor(std::optional<Color> color) { strokeColor_ = std::move(color); changed(); }
void ShapeLayer::setLineWidth(double width) { lineWidth_ = width; changed(); }
void ShapeLayer::setLineCap(LineCap cap) { lineCap_ = cap; changed(); }
void ShapeLayer::setLineJoin(LineJoin join) { lineJoin_ = join; changed(); }
void ShapeLayer::setLineDashPattern(std::vector<double> dash) { lineDash_ = std::move(dash); changed(); }

// The path as shown now: a "path" animation moves it.
void ShapeLayer::drawContent(Canvas& canvas, const LayerState& state) const {
    if (!state.path || state.path->isEmpty()) return;
    // The path comes from the passed state, while colours and line settings are read from the
    // members as they stand.
    const BezierPath& shown = *state.path;
    if (fillColor_) {
        canvas.setFillColor(*fillColor_);
        canvas.beginPath();
        shown.addTo(canvas);
        bool evenOdd = fillRule_ == FillRule::EvenOdd;
        canvas.fillPath(evenOdd ? qvs::FillRule::EvenOdd : qvs::FillRule::NonZero);
    }
    if (strokeColor_ && lineWidth_ > 0) {
        // Keeps width, cap, join and dash from reaching later drawing.
        canvas.save();
        canvas.setStrokeColor(*strokeColor_);
        canvas.setLineWidth(lineWidth_);
        // The casts rely on both enums listing their values in the same order.
        canvas.setLineCap(static_cast<qvs::LineCap>(lineCap_));
        canvas.setLineJoin(static_cast<qvs::LineJoin>(lineJoin_));
        if (!lineDash_.empty()) canvas.setLineDash(lineDash_);
        // The path is built afresh for the stroke.
        canvas.beginPath();
        shown.addTo(canvas);
        canvas.strokePath();
        canvas.restore();
    }
}

}  // namespace qvs
