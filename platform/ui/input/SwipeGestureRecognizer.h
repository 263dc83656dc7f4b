#pragma once
// A quick stroke in one of the allowed directions: recognized once the fingers have gone
// kMinimumDistance points that way within kMaximumDuration seconds, keeping within
// kMaximumAngle of the direction. Discrete.

#include "platform/ui/input/GestureRecognizer.h"

namespace qvs {

// The phone's bits.
enum SwipeDirection : unsigned {
    SwipeDirectionRight = 1 << 0,
    SwipeDirectionLeft = 1 << 1,
    SwipeDirectionUp = 1 << 2,
    SwipeDirectionDown = 1 << 3,
};

class SwipeGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double kMinimumDistance = 50;
    static constexpr double kMaximumDuration = 0.5;
    static constexpr double kMaximumAngleDegrees = 30;

    using GestureRecognizer::GestureRecognizer;

    // Right unless set; several bits allow several directions.
    unsigned direction() const { return direction_; }
    void setDirection(unsigned direction) { direction_ = direction; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches < 1 ? 1 : touches; }

protected:
    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;
    void reset() override;

private:
    void check(const Event& event);

    unsigned direction_ = SwipeDirectionRight;
    int touchesRequired_ = 1;
    double startTime_ = 0;
    Point start_;
    bool started_ = false;
};

}  // namespace qvs
