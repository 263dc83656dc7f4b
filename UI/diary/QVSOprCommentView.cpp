/*
 * Shows a doctor's details above a comment that can be folded, and passes taps on to a receiver by
 * call name. The constructor stacks the parts, each placed from the frame of the one before.
 * refreshData fills them, measures the comment and moves everything below it, ending with the
 * box's own height. Folding is not decided here: isExpand is only read, so a tap on the arrow
 * changes nothing until the owner sets the flag and refreshes.
 */
#include "UI/diary/QVSOprCommentView.h"

#include <nlohmann/json.hpp>

#include "UI/basicUI/ButtonClickFrameChange.h"
#include "UI/basicUI/VexRichLabel.h"
#include "UI/diary/QVSHairline.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/ObjectExtension.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/ImageViewLoading.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"

using qvs::Rect;

namespace {

std::shared_ptr<qvs::Label> commentBoxLabel(const Rect& frame, double fontSize, const char* color, bool shrinks) {
    auto label = std::make_shared<qvs::Label>(frame);
    label->setFont(qvs::Font::systemFont(fontSize));
    label->setTextColor(*ColorExtension::colorWithHexString(color));
    label->setAdjustsFontSizeToFitWidth(shrinks);
    return label;
}

// Treats JSON null like a missing key. The result points into info, so it must not be used after
// info changes or goes away.
const nlohmann::json* commentBoxValue(const nlohmann::json& info, const char* key) {
    if (!info.is_object()) return nullptr;
    auto it = info.find(key);
    return it == info.end() || it->is_null() ? nullptr : &*it;
}

}  // namespace

QVSOprCommentView::QVSOprCommentView(const Rect& frame) : qvs::View(frame) {
    setClipsToBounds(true);
    setBackgroundColor(qvs::Color::whiteColor());
    double width = frame.width();

    auto title = std::make_shared<qvs::Label>(Rect{16, 16, 61, 14});
    title->setFont(qvs::Font::systemFont(14));
    title->setText(kTitle);
    addSubview(title);

    lineLayer_ = std::make_shared<qvs::Layer>();
    lineLayer_->setFrame({16, title->frame().maxY() + 12, width - 32, QVSHairline::thickness()});
    lineLayer_->setBackgroundColor(ColorExtension::colorWithHexString("#e6e6e6"));
    layer().addSublayer(lineLayer_);

    headerImgView_ = std::make_shared<qvs::ImageView>(Rect{10, lineLayer_->frame().maxY() + 10, 40, 40});
    headerImgView_->setClipsToBounds(true);
    // Half of the 40-point side, which together with the clipping makes the avatar round.
    headerImgView_->layer().setCornerRadius(20);
    addSubview(headerImgView_);

    Rect avatar = headerImgView_->frame();
    nameLabel_ = commentBoxLabel({avatar.maxX() + 5, avatar.y() + 4, 45, 15}, 15, "#585858", true);
    addSubview(nameLabel_);

    Rect name = nameLabel_->frame();
    typeLabel_ = commentBoxLabel({name.maxX() + 5, name.y(), 53, 15}, 11, "#ffffff", false);
    typeLabel_->setTextAlignment(qvs::TextAlignment::Center);
    typeLabel_->setBackgroundColor(ColorExtension::colorWithHexString("#77b2f4"));
    typeLabel_->setClipsToBounds(true);
    typeLabel_->layer().setCornerRadius(2);
    addSubview(typeLabel_);

    descrptionLabel_ = commentBoxLabel({name.x(), name.maxY() + 7, 236, 12}, 12, "#a0a0a0", true);
    addSubview(descrptionLabel_);

    commentLabel_ = std::make_shared<VexRichLabel>(Rect{55, descrptionLabel_->frame().maxY() + 13, 63, 14});
    commentLabel_->setTextColor(*ColorExtension::colorWithHexString("#585858"));
    commentLabel_->setFont(qvs::Font::systemFont(14));
    commentLabel_->setNumberOfLine(kCollapsedLines);
    commentLabel_->setTextAlignment(static_cast<int>(qvs::TextAlignment::Left));
    commentLabel_->setLineBreakMode(static_cast<int>(qvs::LineBreakMode::TruncateTail));
    commentLabel_->delegate = this;
    addSubview(commentLabel_);

    Rect comment = commentLabel_->frame();
    expandLabel_ = commentBoxLabel({comment.x(), comment.maxY() + 12, 31, 14}, 14, "#fb7c6b", false);
    expandLabel_->setText(kExpandedText);
    addSubview(expandLabel_);

    Rect expand = expandLabel_->frame();
    expandButton_ = qvs::Button::buttonWithType(qvs::ButtonType::Custom);
    expandButton_->setFrame({expand.maxX() + 5, expand.y() + 2, 10, 10});
    expandButton_->setBackgroundColor(qvs::Color::clearColor());
    expandButton_->setBackgroundImage(qvs::Image::named(kExpandedPicture), qvs::ControlState::Normal);
    // The call name is read when the tap happens, not now, so the owner can set it after
    // construction.
    expandButton_->addTarget(this, [this](qvs::Control&) { send(expandButtonDidClick, expandButton_.get()); },
                             qvs::ControlEvent::TouchUpInside);
    // Reaches left to 10 points from the box's edge.
    ClickFrameChange::setEnlargeEdgeWithTop(*expandButton_, 30, 30, 20, expandButton_->frame().x() - 10);
    addSubview(expandButton_);

    tap_ = std::make_shared<qvs::TapGestureRecognizer>([this](qvs::GestureRecognizer&) { send(doctorViewDidTap, nullptr); });
    tap_->setDelegate(this);
    addGestureRecognizer(tap_);
}

// The recognizer and the comment label are shared and may outlive the box, so both lose their
// pointer back to it.
QVSOprCommentView::~QVSOprCommentView() {
    if (tap_) tap_->setDelegate(nullptr);
    if (commentLabel_) commentLabel_->delegate = nullptr;
}

// Does nothing without a receiver, with an empty name, or when the receiver does not offer the
// call, so the owner may leave either name unset.
void QVSOprCommentView::send(const std::string& selector, qvs::Button* sender) {
    if (receiver && !selector.empty() && receiver->respondsToSelector(selector)) receiver->performSelector(selector, sender);
}

// Lets the doctor tap begin only between the separator line and the top of the comment, at any x.
// Touches on the heading, the comment or the arrow therefore never count as a tap on the doctor.
bool QVSOprCommentView::gestureRecognizerShouldBegin(qvs::GestureRecognizer& recognizer) {
    if (&recognizer != tap_.get()) return true;
    double y = recognizer.locationInView(this).y;
    return y > lineLayer_->frame().y() && y < commentLabel_->frame().y();
}

void QVSOprCommentView::refreshData(const nlohmann::json& info) {
    const nlohmann::json* comment = commentBoxValue(info, _kQVSOpriCommentInfoComment_);
    const nlohmann::json* name = commentBoxValue(info, _kQVSOpriCommentInfoName_);
    std::string nameText = name ? ObjectExtension::asNSString(*name).value_or("") : "";
    Rect own = frame();
    // A comment that is present but empty still keeps the box open; only a null or missing one
    // counts as none. The contents stay in place, hidden by the clipping.
    if (!comment && nameText.empty()) {
        setFrame({own.x(), own.y(), own.width(), 0});
        return;
    }
    // Here and below, a missing key leaves the label or picture as it was.
    if (name) nameLabel_->setText(nameText);
    if (const nlohmann::json* type = commentBoxValue(info, _kQVSOpriCommentInfoType_))
        typeLabel_->setText(ObjectExtension::asNSString(*type).value_or(""));
    if (const nlohmann::json* description = commentBoxValue(info, _kQVSOpriCommentInfoDescpription_))
        descrptionLabel_->setText(ObjectExtension::asNSString(*description).value_or(""));
    if (const nlohmann::json* url = commentBoxValue(info, _kQVSOpriCommentInfoImgUrl_))
        qvs::setImageWithURL(*headerImgView_, ObjectExtension::asNSString(*url).value_or(""));

    if (comment) {
        std::string markup = ObjectExtension::asNSString(*comment).value_or("");
        // An empty comment becomes four spaces, so the label still gets some text to measure.
        if (markup.empty()) markup = "    ";
        double top = descrptionLabel_->frame().maxY() + 13;
        commentLabel_->setFrame({55, top, 238, 0});
        // Zero means no line limit. It has to be set before sizeToFit, which measures with it.
        commentLabel_->setNumberOfLine(isExpand ? 0 : kCollapsedLines);
        commentLabel_->setComponentsAndPlainText(VexRichLabel::extractTextStyle(markup));
        commentLabel_->sizeToFit();
        // Only the measured height is kept; the width goes back to 238 because sizeToFit may have
        // changed it.
        commentLabel_->setFrame({55, top, 238, commentLabel_->frame().height()});
    }

    // Runs without a comment too, using the comment label's current frame. If the comment ends at
    // 150, the fold text sits at 162 to 176, the arrow at 164, and the box becomes 176 + 25 = 201
    // high.
    Rect commentFrame = commentLabel_->frame();
    Rect expand = expandLabel_->frame();
    expandLabel_->setFrame({commentFrame.x(), commentFrame.maxY() + 12, expand.width(), expand.height()});
    // Read again because the copy above still holds the old position, and both the arrow and the
    // box's height depend on the new one.
    expand = expandLabel_->frame();
    Rect arrow = expandButton_->frame();
    expandButton_->setFrame({expand.maxX() + 5, expand.y() + 2, arrow.width(), arrow.height()});
    setFrame({own.x(), own.y(), own.width(), expand.maxY() + 25});

    // Text and arrow name what the next tap will do, so the expanded state shows "收起".
    expandLabel_->setText(isExpand ? kExpandedText : kCollapsedText);
    expandButton_->setBackgroundImage(qvs::Image::named(isExpand ? kExpandedPicture : kCollapsedPicture),
                                      qvs::ControlState::Normal);
}
