#pragma once
// The spinning wheel: twelve spokes, one brighter than the rest, stepping round once a second
// on the run loop's clock while animating. Hidden while stopped unless hidesWhenStopped is
// turned off. Large white is 37 points square, the others 20.

#include <optional>

#include "platform/ui/view/View.h"

namespace qvs {

// The phone's numbers.
enum class ActivityIndicatorViewStyle { WhiteLarge = 0, White = 1, Gray = 2 };

class ActivityIndicatorView : public View {
public:
    static constexpr int kSpokes = 12;
    static constexpr double kStepInterval = 1.0 / kSpokes;

    explicit ActivityIndicatorView(ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White);
    // White, at the style's size, centred in `frame` (the indicator keeps its own size).
    explicit ActivityIndicatorView(const Rect& frame);
    ~ActivityIndicatorView() override;

    ActivityIndicatorViewStyle style() const { return style_; }
    // Also resizes to the style's size around the centre.
    void setStyle(ActivityIndicatorViewStyle style);
    // The style's colour unless set.
    Color color() const;
    void setColor(std::optional<Color> color);
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    // The brightest spoke, 0 at the top, counting clockwise.
    int currentStep() const { return step_; }

    static Size sizeForStyle(ActivityIndicatorViewStyle style);
    Size sizeThatFits(Size size) const override { return sizeForStyle(style_); }
    void draw(Canvas& canvas, const Rect& rect) override;

private:
    ActivityIndicatorViewStyle style_;
    std::optional<Color> color_;
    bool hidesWhenStopped_ = true;
    bool animating_ = false;
    int step_ = 0;
    unsigned long long timer_ = 0;
};

}  // namespace qvs
