#pragma once
// A layer that draws a path: filled (non-zero or even-odd) and stroked. The path is part of
// the layer's model (LayerState::path), so layer animations can move it.

#include <optional>
#include <vector>

#include "platform/ui/view/Layer.h"

namespace qvs {

class ShapeLayer : public Layer {
public:
    enum class FillRule { NonZero, EvenOdd };
    enum class LineCap { Butt, Round, Square };
    enum class LineJoin { Miter, Round, Bevel };

    // Animatable under the key path "path".
    const BezierPath& path() const;
    void setPath(BezierPath path);
    // Black by default; nothing for no fill.
    const std::optional<Color>& fillColor() const { return fillColor_; }
    void setFillColor(std::optional<Color> color);
    FillRule fillRule() const { return fillRule_; }
    void setFillRule(FillRule rule);
    // Nothing by default.
    const std::optional<Color>& strokeColor() const { return strokeColor_; }
    void setStrokeColor(std::optional<Color> color);
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double width);
    LineCap lineCap() const { return lineCap_; }
    void setLineCap(LineCap cap);
    LineJoin lineJoin() const { return lineJoin_; }
    void setLineJoin(LineJoin join);
    const std::vector<double>& lineDashPattern() const { return lineDash_; }
    void setLineDashPattern(std::vector<double> dash);

    void drawContent(Canvas& canvas, const LayerState& state) const override;

private:
    std::optional<Color> fillColor_ = Color::blackColor();
    FillRule fillRule_ = FillRule::NonZero;
    std::optional<Color> strokeColor_;
    double lineWidth_ = 1;
    LineCap lineCap_ = LineCap::Butt;
    LineJoin lineJoin_ = LineJoin::Miter;
    std::vector<double> lineDash_;
};

}  // namespace qvs
