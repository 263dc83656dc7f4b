#pragma once
// The head of the "发记录" list: a big button over "add_new.png" to record a new operation and
// under it a hairline with "为已有手术添加新记录". The head keeps the frame it was made with, to go
// back to when that second part is hidden.

#include <memory>

#include "platform/ui/view/View.h"

namespace qvs {
class Button;
class Label;
class Layer;
}  // namespace qvs

class QVSiveSendEnterHeader : public qvs::View {
public:
    static constexpr char kButtonPicture[] = "add_new.png";
    static constexpr char kSendTitle[] = "记录新手术";
    static constexpr char kMoreTitle[] = "为已有手术添加新记录";
    static constexpr double kButtonX = 4.5;
    static constexpr double kButtonY = 25;
    static constexpr double kButtonHeight = 150;
    static constexpr double kLineGap = 34;    // from the button's bottom to the hairline
    static constexpr double kLabelGap = 27.5; // from the hairline to the label
    static constexpr double kLabelHeight = 16;
    static constexpr double kBottomGap = 10;  // under the label while it shows

    explicit QVSiveSendEnterHeader(const qvs::Rect& frame);
    // From the top to 10 points under the label: the height that shows both parts.
    static double fullHeight();
    ~QVSiveSendEnterHeader() override;

    // Shows the hairline and the label, the head ending under the label; NO hides both and
    // gives the head its first frame back.
    void setNeedMore(bool needMore);

    const std::shared_ptr<qvs::Button>& sendButton() const { return sendButton_; }
    const std::shared_ptr<qvs::Label>& sendLabel() const { return sendLabel_; }
    const std::shared_ptr<qvs::Layer>& line() const { return line_; }
    const std::shared_ptr<qvs::Label>& moreLabel() const { return moreLabel_; }

private:
    qvs::Rect originFrame_;
    std::shared_ptr<qvs::Button> sendButton_;
    std::shared_ptr<qvs::Label> sendLabel_;
    std::shared_ptr<qvs::Layer> line_;
    std::shared_ptr<qvs::Label> moreLabel_;
};
