#pragma once
// The reward button of a diary entry card: a coin with the points an action earns beside an
// outline with rounded ends holding a word and an icon. It is a plain view: one tap anywhere
// on it is reported to its receiver through buttonDidOnClick (nothing when that is empty).

#include <functional>
#include <memory>

#include "platform/ui/view/View.h"

namespace qvs {
class Label;
class Layer;
}  // namespace qvs

class QVSLiveSendButton : public qvs::View {
public:
    // The looks: 0 new record (10 points), 1 operation information (10), 2 operation
    // information partly filled (5), 3 change the operation information (no points), 4 empty.
    enum Look { NewRecord = 0, OperationInfo = 1, OperationInfoHalf = 2, EditOperationInfo = 3, Empty = 4 };

    static constexpr double kCoinX = 5;
    static constexpr double kCoinY = 10;
    static constexpr double kCoinSize = 25;
    static constexpr double kOutlineHeight = 24;
    static constexpr double kIconSize = 14;
    static constexpr double kWordHeight = 14.5;

    explicit QVSLiveSendButton(const qvs::Rect& frame);
    ~QVSLiveSendButton() override;

    // Shows one of the five looks; any other value changes nothing.
    void refreshFromType(long type);

    // Performed with the button on each tap; its owner sets it and does not outlive the button.
    std::function<void(QVSLiveSendButton&)> buttonDidOnClick;

    const std::shared_ptr<qvs::Layer>& goldLayer() const { return goldLayer_; }
    const std::shared_ptr<qvs::Label>& goldNumLabel() const { return goldNumLabel_; }
    const std::shared_ptr<qvs::Layer>& roundLayer() const { return roundLayer_; }
    const std::shared_ptr<qvs::Layer>& addLayer() const { return addLayer_; }
    const std::shared_ptr<qvs::Layer>& editLayer() const { return editLayer_; }
    const std::shared_ptr<qvs::Label>& label() const { return label_; }

private:
    void showRewardLook(const char* points, double outlineWidth, const char* word, double wordWidth,
                        double plusOffset);

    std::shared_ptr<qvs::Layer> goldLayer_;
    std::shared_ptr<qvs::Label> goldNumLabel_;
    std::shared_ptr<qvs::Layer> roundLayer_;
    std::shared_ptr<qvs::Layer> addLayer_;
    std::shared_ptr<qvs::Layer> editLayer_;
    std::shared_ptr<qvs::Label> label_;
};
