/*
 * Lays out a centred text label and a button over it, once, from the frame given at construction.
 * The owner supplies the text through setNum() and the tap handler through addTarget().
 */
#include "UI/composer/QVSAssetsBottomView.h"

#include "basicframework/ColorExtension.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"

QVSAssetsBottomView::QVSAssetsBottomView(const qvs::Rect& frame) : View(frame) {
    setBackgroundColor(qvs::Color::rgba(239 / 255.0, 239 / 255.0, 239 / 255.0, 0.96));
    // The label spans the whole bar, so its text is centred on the bar and not on the space left
    // of the button.
    tips_ = std::make_shared<qvs::Label>(qvs::Rect{0, 0, frame.width(), frame.height()});
    tips_->setBackgroundColor(qvs::Color::clearColor());
    tips_->setTextAlignment(qvs::TextAlignment::Center);
    tips_->setTextColor(ColorExtension::colorWithHexString("#585858").value_or(qvs::Color::darkGrayColor()));
    tips_->setFont(qvs::Font::systemFont(14));
    addSubview(tips_);

    // Keeps 9 points free at the right: in a bar 320 wide the button starts at x = 265.
    okBtn_ = std::make_shared<qvs::Button>(qvs::Rect{frame.width() - 9 - 46, 5, 46, 28});
    okBtn_->setBackgroundColor(ColorExtension::colorWithHexString("#fb7c6b"));
    okBtn_->layer().setCornerRadius(4);
    okBtn_->setTitle(std::string("完成"), qvs::ControlState::Normal);
    okBtn_->titleLabel()->setFont(qvs::Font::systemFont(14));
    addSubview(okBtn_);
}

void QVSAssetsBottomView::setNum(const std::string& text) { tips_->setText(text); }

void QVSAssetsBottomView::addTarget(const void* target, std::function<void()> method) {
    // The handler is moved into the button's closure, so whatever it captures must stay valid as
    // long as the button can fire.
    okBtn_->addTarget(target, [method = std::move(method)](qvs::Control&) { method(); },
                      qvs::ControlEvent::TouchUpInside);
}
