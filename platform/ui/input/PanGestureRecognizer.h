#pragma once
// A drag: begins once the fingers (between the minimum and maximum number) have moved more
// than kHysteresis points, changes with every move and ends at lift-off (cancelled when the
// touches are). Translation is measured from where the fingers came down; velocity, in points
// per second, from the moves of the last kVelocityWindow seconds.

#include <deque>
#include <limits>

#include "platform/ui/input/GestureRecognizer.h"

namespace qvs {

class PanGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double kHysteresis = 10;
    static constexpr double kVelocityWindow = 0.1;

    using GestureRecognizer::GestureRecognizer;

    int minimumNumberOfTouches() const { return minimumTouches_; }
    void setMinimumNumberOfTouches(int touches) { minimumTouches_ = touches < 1 ? 1 : touches; }
    int maximumNumberOfTouches() const { return maximumTouches_; }
    void setMaximumNumberOfTouches(int touches) { maximumTouches_ = touches; }

    // In the coordinates of `view` (the window's for null), as a distance.
    Point translationInView(const View* view) const;
    // Makes the translation read `translation` from now on.
    void setTranslation(Point translation, const View* view);
    Point velocityInView(const View* view) const;

protected:
    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;
    void reset() override;

private:
    struct Sample {
        double time;
        Point point;
    };
    void record(double time);
    // The distance between two window points in `view`'s coordinates.
    Point windowToView(Point from, Point to, const View* view) const;

    int minimumTouches_ = 1;
    int maximumTouches_ = std::numeric_limits<int>::max();
    Point origin_;          // window point the translation is measured from
    Point current_;         // centroid of the fingers, window coordinates
    std::deque<Sample> samples_;
};

}  // namespace qvs
