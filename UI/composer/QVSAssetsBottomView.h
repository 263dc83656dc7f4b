#pragma once
// The album grid's bottom bar: the "picked/limit" text across it and the "完成" button.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/view/View.h"

namespace qvs {
class Button;
class Label;
}  // namespace qvs

class QVSAssetsBottomView : public qvs::View {
public:
    static constexpr double kHeight = 40;

    explicit QVSAssetsBottomView(const qvs::Rect& frame);

    void setNum(const std::string& text);
    // Wires the button's tap.
    void addTarget(const void* target, std::function<void()> method);

    const std::shared_ptr<qvs::Label>& tips() const { return tips_; }
    const std::shared_ptr<qvs::Button>& okBtn() const { return okBtn_; }

private:
    std::shared_ptr<qvs::Label> tips_;
    std::shared_ptr<qvs::Button> okBtn_;
};
