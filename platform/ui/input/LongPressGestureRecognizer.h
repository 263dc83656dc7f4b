#pragma once
// A press held still: `numberOfTouchesRequired` fingers down for `minimumPressDuration`
// seconds (0.5) without moving more than `allowableMovement` points (10) begins the gesture;
// moves then change it and lift-off ends it. Lifting or wandering earlier fails it.

#include "platform/ui/input/GestureRecognizer.h"

namespace qvs {

class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;

    double minimumPressDuration() const { return minimumPressDuration_; }
    void setMinimumPressDuration(double seconds) { minimumPressDuration_ = seconds; }
    double allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(double points) { allowableMovement_ = points; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches < 1 ? 1 : touches; }

protected:
    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;
    void reset() override;

private:
    double minimumPressDuration_ = 0.5;
    double allowableMovement_ = 10;
    int touchesRequired_ = 1;
    std::vector<std::pair<const Touch*, Point>> starts_;
};

}  // namespace qvs
