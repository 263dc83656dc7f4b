/*
 * Builds the header with the send button and, below it, a thin line and a caption for further
 * content. The constructor stacks the parts from top to bottom, each placed from the frame of the
 * one before. setNeedMore() then shows or hides the lower two and switches the height to match,
 * while fullHeight() gives the taller height without an instance.
 */
#include "UI/diary/QVSiveSendEnterHeader.h"

#include "UI/basicUI/QVSBasicViewController.h"
#include "UI/diary/QVSHairline.h"
#include "basicframework/ColorExtension.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Layer.h"

using qvs::Rect;

namespace {

qvs::Color enterHeaderHex(const char* hex) {
    return ColorExtension::colorWithHexString(hex).value_or(qvs::Color::blackColor());
}

}  // namespace

// The given frame is kept because setNeedMore(false) returns to it. Until setNeedMore() is called,
// the line and caption are visible and the frame stays as given.
QVSiveSendEnterHeader::QVSiveSendEnterHeader(const Rect& frame) : qvs::View(frame), originFrame_(frame) {
    setBackgroundColor(qvs::Color::pattern(qvs::Image::named(QVSBasicViewController::kBackgroundPicture)));

    sendButton_ = std::make_shared<qvs::Button>(qvs::ButtonType::Custom,
                                                Rect{kButtonX, kButtonY, frame.width() - 2 * kButtonX, kButtonHeight});
    sendButton_->setBackgroundImage(qvs::Image::named(kButtonPicture), qvs::ControlState::Normal);
    addSubview(sendButton_);

    sendLabel_ = std::make_shared<qvs::Label>(Rect{148, 113.5, 100, 14});
    sendLabel_->setBackgroundColor(qvs::Color::whiteColor());
    sendLabel_->setText(kSendTitle);
    sendLabel_->setTextColor(enterHeaderHex("#585858"));
    sendLabel_->setFont(qvs::Font::systemFont(13.5));
    // The label is a child of the button, so its fixed frame counts from the button's corner, not
    // the header's.
    sendButton_->addSubview(sendLabel_);

    const Rect button = sendButton_->frame();
    line_ = std::make_shared<qvs::Layer>();
    line_->setAnchorPoint({0, 0});
    line_->setFrame({button.x(), button.maxY() + kLineGap, button.width(), QVSHairline::thickness()});
    line_->setBackgroundColor(enterHeaderHex("#a0a0a0"));
    layer().addSublayer(line_);

    moreLabel_ = std::make_shared<qvs::Label>(Rect{15, line_->frame().maxY() + kLabelGap, button.width(), kLabelHeight});
    moreLabel_->setText(kMoreTitle);
    moreLabel_->setFont(qvs::Font::systemFont(16));
    addSubview(moreLabel_);
}

// Adds up the same steps the constructor lays out, so it equals the height set by
// setNeedMore(true). A change to either must be made in both.
double QVSiveSendEnterHeader::fullHeight() {
    return kButtonY + kButtonHeight + kLineGap + QVSHairline::thickness() + kLabelGap + kLabelHeight + kBottomGap;
}

QVSiveSendEnterHeader::~QVSiveSendEnterHeader() = default;

void QVSiveSendEnterHeader::setNeedMore(bool needMore) {
    line_->setHidden(!needMore);
    moreLabel_->setHidden(!needMore);
    if (needMore) {
        // Only the height changes here, so a header moved since its creation stays in place; the
        // other branch restores the original position as well.
        const Rect now = frame();
        setFrame({now.x(), now.y(), now.width(), moreLabel_->frame().maxY() + kBottomGap});
    } else {
        setFrame(originFrame_);
    }
}
