#pragma once
// The "取消"/"确定" bar above every picker wheel that a screen slides up from the bottom, with an
// optional one-line hint under the buttons. It only reports its two buttons; the owner decides
// what they do and places and slides the bar itself.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/view/View.h"

namespace qvs {
class Button;
class Label;
class Layer;
}  // namespace qvs

class QVSPickerTopView;

class QVSPickerTopViewDelegate {
public:
    virtual ~QVSPickerTopViewDelegate() = default;
    virtual void QVSPickerTopViewCancel(QVSPickerTopView& bar) = 0;
    virtual void QVSPickerTopViewOk(QVSPickerTopView& bar) = 0;
};

class QVSPickerTopView : public qvs::View {
public:
    static constexpr double kBandHeight = 44;
    static constexpr double kHintHeight = 92;
    static constexpr double kButtonWidth = 35;
    static constexpr double kButtonHeight = 16;
    static constexpr double kButtonInset = 16;
    static constexpr double kButtonTop = 14;
    static constexpr double kTouchMargin = 20;

    // The frame's origin and width are kept; the height follows from the hint.
    QVSPickerTopView(const qvs::Rect& frame, std::optional<std::string> tips, QVSPickerTopViewDelegate* delegate);
    ~QVSPickerTopView() override;

    // Not owned: the owner clears it when it goes.
    QVSPickerTopViewDelegate* delegate = nullptr;

    const std::shared_ptr<qvs::Layer>& topBackgroundView() const { return topBackgroundView_; }
    const std::shared_ptr<qvs::Layer>& line() const { return line_; }
    const std::shared_ptr<qvs::Button>& cancelBtn() const { return cancelBtn_; }
    const std::shared_ptr<qvs::Button>& okBtn() const { return okBtn_; }
    // Only with a hint.
    const std::shared_ptr<qvs::Label>& tipsLabel() const { return tipsLabel_; }

private:
    std::shared_ptr<qvs::Button> makeButton(const std::string& title, std::uint32_t color, double x);

    std::shared_ptr<qvs::Layer> topBackgroundView_;
    std::shared_ptr<qvs::Layer> line_;
    std::shared_ptr<qvs::Button> cancelBtn_;
    std::shared_ptr<qvs::Button> okBtn_;
    std::shared_ptr<qvs::Label> tipsLabel_;
};
