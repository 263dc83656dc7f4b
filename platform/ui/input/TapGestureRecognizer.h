#pragma once
// Taps: `numberOfTapsRequired` taps of `numberOfTouchesRequired` fingers, each finger lifted
// without wandering more than kAllowableMovement points from where it came down (a finger that
// wanders further is a drag: the tap fails at once and leaves the touch to the views and
// recognizers below), and each further tap starting within kMaximumTapInterval seconds of the
// previous lift-off and kMultiTapDistance points of the first. Discrete: recognized at the
// last lift-off.

#include "platform/ui/input/GestureRecognizer.h"

namespace qvs {

class TapGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double kAllowableMovement = 10;
    static constexpr double kMultiTapDistance = 45;
    static constexpr double kMaximumTapInterval = 0.35;

    using GestureRecognizer::GestureRecognizer;

    int numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(int taps) { tapsRequired_ = taps < 1 ? 1 : taps; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches < 1 ? 1 : touches; }

    bool isSingleTap() const override { return tapsRequired_ == 1 && touchesRequired_ == 1; }

protected:
    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;
    void reset() override;

private:
    int tapsRequired_ = 1;
    int touchesRequired_ = 1;
    int tapsDone_ = 0;
    int fingersThisTap_ = 0;   // fingers that came down during the current tap
    std::vector<std::pair<const Touch*, Point>> starts_;
    Point firstTap_;  // later taps must come down near it
};

}  // namespace qvs
