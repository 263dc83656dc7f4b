#pragma once
// The thin upload-progress strip of the detail pages: each step grows it from one fraction of
// its full width to another in one second; a step to the full width ends hidden and reset.

#include <functional>

#include "platform/ui/view/View.h"

class QVSProcessView : public qvs::View {
public:
    static constexpr double kStepDuration = 1.0;
    static constexpr char kColor[] = "#4fd8ff";

    using Completion = std::function<void()>;

    // The frame width is the full width.
    explicit QVSProcessView(const qvs::Rect& frame);
    ~QVSProcessView() override;

    // From and to are fractions of the full width; the completion runs when the step ends.
    void showProcessAnimationFromValue(double from, double to, Completion completion);
    // Width 0, both remembered fractions 0.
    void resetProcess();
    // Only keeps the block.
    void showProcessAnimation(Completion completion) { callBack = std::move(completion); }

    // The fractions of the last completed step.
    double startValue = 0;
    double endValue = 0;
    Completion callBack;

    double orignalWidth() const { return orignalWidth_; }
    bool isFinished() const { return isFinished_; }

private:
    void setWidth(double width);

    double orignalWidth_;
    double layerWidth_ = 0;
    bool isFinished_ = false;
};
