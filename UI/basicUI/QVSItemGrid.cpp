/*
 * Makes an item's button and its caption in two steps, button first, because the caption is placed
 * from the button's frame. Both should get the same style, or the touch area and the caption no
 * longer match. Pressing changes no colour by itself: that is left to the actions passed in.
 */
#include "UI/basicUI/QVSItemGrid.h"

#include "UI/basicUI/ButtonClickFrameChange.h"
#include "basicframework/ColorExtension.h"
#include "platform/graphics/Font.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"

namespace QVSItemGrid {

void paintNormal(qvs::View& button) { button.setBackgroundColor(ColorExtension::colorWithHexString("#ffac96")); }

void paintPressed(qvs::View& button) { button.setBackgroundColor(ColorExtension::colorWithHexString("#fdcabd")); }

std::shared_ptr<qvs::Button> itemButton(const qvs::Rect& frame, const qvs::ImagePtr& picture, const ButtonStyle& style,
                                        long tag, const void* target, Action click, Action down, Action cancel) {
    auto button = std::make_shared<qvs::Button>(frame);
    button->setImage(picture, qvs::ControlState::Normal);
    paintNormal(*button);
    button->layer().setCornerRadius(style.cornerRadius);
    // With a gap of 4 and a caption height of 12, touches count up to 16 points below the button.
    ClickFrameChange::setEnlargeEdgeWithTop(*button, 0, 0, style.captionGap + style.captionHeight, 0);
    button->setTag(tag);
    button->addTarget(target, std::move(click), qvs::ControlEvent::TouchUpInside);
    button->addTarget(target, std::move(down), qvs::ControlEvent::TouchDown);
    button->addTarget(target, std::move(cancel), qvs::ControlEvent::TouchCancel);
    return button;
}

std::shared_ptr<qvs::Label> itemCaption(const qvs::Button& button, const std::string& text, const ButtonStyle& style) {
    qvs::Rect b = button.frame();
    auto caption =
        std::make_shared<qvs::Label>(qvs::Rect{b.x(), b.maxY() + style.captionGap, b.width() + 10, style.captionHeight});
    // The extra 10 points were all added on the right. For a button from 20 to 80, this moves the
    // caption from 20–90 to 15–85.
    caption->setCenter({button.center().x, caption->center().y});
    caption->setText(text);
    caption->setTextAlignment(qvs::TextAlignment::Center);
    // Black is used if the colour text yields no colour.
    caption->setTextColor(ColorExtension::colorWithHexString("#787878").value_or(qvs::Color::blackColor()));
    caption->setFont(qvs::Font::systemFont(style.captionHeight));
    caption->setAdjustsFontSizeToFitWidth(true);
    caption->setBackgroundColor(style.whiteCaption ? qvs::Color::whiteColor() : qvs::Color::clearColor());
    return caption;
}

}  // namespace QVSItemGrid
