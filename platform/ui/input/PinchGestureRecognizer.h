#pragma once
// Two fingers moving apart or together: begins once the distance between them has changed by
// more than kHysteresis points, changes with every move and ends when either lifts (cancelled
// when the touches are). The scale is the distance now over the distance when the second
// finger came down (setScale rebases it); the velocity is the scale's change per second over
// the moves of the last kVelocityWindow seconds; the location is the middle of the fingers.
// Fingers beyond the first two are not followed.

#include <deque>

#include "platform/ui/input/GestureRecognizer.h"

namespace qvs {

class PinchGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double kHysteresis = 8;
    static constexpr double kVelocityWindow = 0.1;

    using GestureRecognizer::GestureRecognizer;

    double scale() const { return scale_; }
    // Makes the scale read `scale` from now on (the distance now becomes the base).
    void setScale(double scale);
    double velocity() const;
    // The middle of the two fingers when the second came down, in `view`'s coordinates (the
    // window's for null).
    Point startLocationInView(const View* view) const;

protected:
    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;
    void reset() override;

private:
    struct Sample {
        double time;
        double scale;
    };
    // The distance between the first two fingers followed; 0 with fewer.
    double span() const;
    void record(double time);

    double baseSpan_ = 0;   // distance that reads as scale 1 (over the base scale)
    double baseScale_ = 1;
    double startSpan_ = 0;  // distance when the second finger came down
    double scale_ = 1;
    Point startLocation_;   // window coordinates
    std::deque<Sample> samples_;
};

}  // namespace qvs
