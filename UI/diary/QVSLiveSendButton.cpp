/*
 * Draws a tappable button from a coin with its points, a rounded outline, a word and an icon. The
 * constructor builds each piece once, and refreshFromType then only moves, recolours, shows or
 * hides them, so it has to run before the button has a proper look. Taps go to buttonDidOnClick.
 */
#include "UI/diary/QVSLiveSendButton.h"

#include "basicframework/ColorExtension.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/view/Screen.h"

using qvs::Rect;

namespace {

qvs::Color sendButtonHex(const char* hex) {
    // A colour string that cannot be parsed falls back to black.
    return ColorExtension::colorWithHexString(hex).value_or(qvs::Color::blackColor());
}

std::shared_ptr<qvs::Layer> sendButtonPictureLayer(const char* picture, const Rect& frame) {
    auto layer = std::make_shared<qvs::Layer>();
    // With the anchor at the top left corner, the layer's position and its frame's origin are the
    // same point.
    layer->setAnchorPoint({0, 0});
    layer->setFrame(frame);
    layer->setContents(qvs::Image::named(picture));
    return layer;
}

}  // namespace

QVSLiveSendButton::QVSLiveSendButton(const Rect& frame) : View(frame) {
    goldLayer_ = sendButtonPictureLayer("gold_Quvessa.png", {kCoinX, kCoinY, kCoinSize, kCoinSize});
    layer().addSublayer(goldLayer_);

    // The number sits 3.75 to the right of the coin, and half the height difference centres its 14
    // point line on it.
    goldNumLabel_ = std::make_shared<qvs::Label>(
        Rect{kCoinX + kCoinSize + 3.75, kCoinY + (kCoinSize - 14) / 2, 30, 14});
    goldNumLabel_->setFont(qvs::Font::systemFont(14));
    goldNumLabel_->setTextColor(sendButtonHex("#d4aa00"));
    addSubview(goldNumLabel_);

    roundLayer_ = std::make_shared<qvs::Layer>();
    roundLayer_->setAnchorPoint({0, 0});
    // The outline has no width until a look gives it one.
    roundLayer_->setFrame({0, kCoinY, 0, kOutlineHeight});
    // Half the height as radius turns the short ends into half circles.
    roundLayer_->setCornerRadius(kOutlineHeight / 2);
    // Half a point is one device pixel at scale 2; at scale 1 a full point is used.
    roundLayer_->setBorderWidth(qvs::Screen::main().scale() == 1 ? 1.0 : 0.5);
    roundLayer_->setBorderColor(sendButtonHex("#fc7c6b"));
    layer().addSublayer(roundLayer_);

    addLayer_ = sendButtonPictureLayer("add.png", {0, 0, kIconSize, kIconSize});
    editLayer_ = sendButtonPictureLayer("edit_icon.png", {0, 0, kIconSize, kIconSize});
    layer().addSublayer(addLayer_);
    layer().addSublayer(editLayer_);

    label_ = std::make_shared<qvs::Label>(Rect{0, 0, 0, kWordHeight});
    label_->setFont(qvs::Font::systemFont(14));
    label_->setTextColor(sendButtonHex("#b0b0b0"));
    addSubview(label_);

    auto tap = std::make_shared<qvs::TapGestureRecognizer>();
    tap->setNumberOfTapsRequired(1);
    tap->setNumberOfTouchesRequired(1);
    tap->addTarget(this, [this](qvs::GestureRecognizer&) {
        // The callback is looked up at tap time, so it can be set after construction or left
        // empty.
        if (buttonDidOnClick) buttonDidOnClick(*this);
    });
    addGestureRecognizer(tap);
}

QVSLiveSendButton::~QVSLiveSendButton() = default;

// Sets visibility, texts, colours and frames again for the pieces it shows, so it works whichever
// look came before. Offsets count from the outline's left edge: the word starts at 9, so a word 56
// wide ends at 65, which is where the plus for that look is placed.
void QVSLiveSendButton::showRewardLook(const char* points, double outlineWidth, const char* word, double wordWidth,
                                       double plusOffset) {
    goldLayer_->setOpacity(1);
    goldNumLabel_->setHidden(false);
    goldNumLabel_->setText(points);
    const double outlineX = kCoinX + kCoinSize + 31;
    roundLayer_->setHidden(false);
    roundLayer_->setFrame({outlineX, kCoinY, outlineWidth, kOutlineHeight});
    roundLayer_->setBorderColor(sendButtonHex("#ff5a5a"));
    label_->setHidden(false);
    label_->setText(word);
    label_->setTextColor(sendButtonHex("#fb7c6b"));
    label_->setFrame({outlineX + 9, kCoinY + (kOutlineHeight - kWordHeight) / 2, wordWidth, kWordHeight});
    addLayer_->setHidden(false);
    addLayer_->setFrame({outlineX + plusOffset, kCoinY + (kOutlineHeight - kIconSize) / 2, kIconSize, kIconSize});
    editLayer_->setHidden(true);
}

void QVSLiveSendButton::refreshFromType(long type) {
    switch (type) {
        case NewRecord:
            showRewardLook("10", 73, "新记录", 45, 52.5);
            break;
        case OperationInfo:
            showRewardLook("10", 87, "手术信息", 56, 65);
            break;
        case OperationInfoHalf:
            showRewardLook("5", 87, "手术信息", 56, 65);
            break;
        // Without coin and points the outline starts at a fixed 26. The word runs from 35 to 119,
        // the pencil begins at 121 and the outline ends at 142.
        case EditOperationInfo: {
            goldLayer_->setOpacity(0);
            goldNumLabel_->setHidden(true);
            roundLayer_->setHidden(false);
            roundLayer_->setFrame({26, kCoinY, 116, kOutlineHeight});
            roundLayer_->setBorderColor(sendButtonHex("#b0b0b0"));
            label_->setHidden(false);
            label_->setText("修改手术信息");
            label_->setTextColor(sendButtonHex("#a0a0a0"));
            const Rect word{26 + 9, kCoinY + (kOutlineHeight - kWordHeight) / 2, 84, kWordHeight};
            label_->setFrame(word);
            addLayer_->setHidden(true);
            editLayer_->setHidden(false);
            editLayer_->setFrame(
                {word.maxX() + 2, kCoinY + (kOutlineHeight - kIconSize) / 2, kIconSize, kIconSize});
            break;
        }
        case Empty:
            // The coin is hidden through its opacity, the other pieces through their hidden flag;
            // showRewardLook has to undo both.
            goldLayer_->setOpacity(0);
            goldNumLabel_->setHidden(true);
            roundLayer_->setHidden(true);
            label_->setHidden(true);
            addLayer_->setHidden(true);
            editLayer_->setHidden(true);
            break;
        // An unknown type leaves the previous look untouched.
        default:
            break;
    }
}
