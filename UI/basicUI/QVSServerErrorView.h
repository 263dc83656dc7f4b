#pragma once
// The toast: a dark rounded bubble with white text that fades in over the middle of a view in
// 0.3 seconds, stays 0.5 seconds and fades out in 0.3 seconds, then leaves its superview and
// posts QVSServerErrorNotification without a message, the signal for the next waiting text.
// It queues nothing itself: a second showTips while one shows moves it and restarts the fade-in,
// and the first call's pending dismiss still runs.

#include <memory>
#include <string>

#include "platform/ui/view/View.h"

namespace qvs {
class Label;
}

class QVSServerErrorView : public qvs::View {
public:
    static constexpr double kFadeDuration = 0.3;
    static constexpr double kStayDuration = 0.5;
    static constexpr double kLabelInset = 20;   // label narrower than the toast by this
    static constexpr double kBubblePadding = 40;  // bubble higher than the label by this
    static constexpr double kFontSize = 14;
    static constexpr double kBubbleAlpha = 0.6;
    static constexpr double kCornerRadius = 10;

    explicit QVSServerErrorView(const qvs::Rect& frame);
    ~QVSServerErrorView() override;

    // Shows the text centred in `superView`, then dismisses itself.
    void showTips(const std::string& text, qvs::View& superView);
    void dismiss();

    const std::shared_ptr<qvs::View>& backgroudView() const { return backgroudView_; }
    const std::shared_ptr<qvs::Label>& titlsLable() const { return titlsLable_; }

private:
    std::shared_ptr<qvs::View> backgroudView_;
    std::shared_ptr<qvs::Label> titlsLable_;
};
