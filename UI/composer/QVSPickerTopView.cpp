/*
 * Lays two text buttons over a grey band, with an optional hint below, and passes each tap to the
 * delegate. The bar hands itself over as the argument, so one delegate can serve several bars and
 * tell them apart. All parts are built in the constructor, which sets the final height last.
 */
#include "UI/composer/QVSPickerTopView.h"

#include "UI/basicUI/ButtonClickFrameChange.h"
#include "basicframework/ColorExtension.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Layer.h"

using qvs::Rect;

QVSPickerTopView::QVSPickerTopView(const Rect& frame, std::optional<std::string> tips,
                                   QVSPickerTopViewDelegate* owner)
    : qvs::View(frame), delegate(owner) {
    const double width = frame.width();
    setBackgroundColor(qvs::Color::whiteColor());

    // The band and its hairline go in before the buttons, so they lie beneath them. The hairline
    // takes the band's last half point, from 43.5 to 44.
    topBackgroundView_ = std::make_shared<qvs::Layer>();
    topBackgroundView_->setFrame({0, 0, width, kBandHeight});
    topBackgroundView_->setBackgroundColor(ColorExtension::fromHexValue(0xf5f5f5));
    layer().addSublayer(topBackgroundView_);
    line_ = std::make_shared<qvs::Layer>();
    line_->setFrame({0, kBandHeight - 0.5, width, 0.5});
    line_->setBackgroundColor(ColorExtension::fromHexValue(0xc8c8c8));
    layer().addSublayer(line_);

    cancelBtn_ = makeButton("取消", 0x787878, kButtonInset);
    // The delegate is read at the moment of the tap, so replacing or clearing it later takes
    // effect at once. With none set, a tap does nothing.
    cancelBtn_->addTarget(
        this, [this](qvs::Control&) { if (delegate) delegate->QVSPickerTopViewCancel(*this); },
        qvs::ControlEvent::TouchUpInside);
    okBtn_ = makeButton("确定", 0xfb7c6b, width - kButtonInset - kButtonWidth);
    okBtn_->addTarget(
        this, [this](qvs::Control&) { if (delegate) delegate->QVSPickerTopViewOk(*this); },
        qvs::ControlEvent::TouchUpInside);

    double height = kBandHeight;
    // The test is for presence, not content: an empty string still makes the label and the taller
    // bar. The height is then 61 + 14 + 17 = 92, against 44 without a hint.
    if (tips) {
        tipsLabel_ = std::make_shared<qvs::Label>(Rect{0, 61, width, 14});
        tipsLabel_->setBackgroundColor(qvs::Color::whiteColor());
        tipsLabel_->setTextAlignment(qvs::TextAlignment::Center);
        tipsLabel_->setTextColor(ColorExtension::fromHexValue(0xa0a0a0));
        tipsLabel_->setFont(qvs::Font::systemFont(14));
        tipsLabel_->setText(*tips);
        addSubview(tipsLabel_);
        height = tipsLabel_->frame().maxY() + 17;
    }
    setFrame({frame.x(), frame.y(), width, height});
}

QVSPickerTopView::~QVSPickerTopView() = default;

// Also adds the button to the bar, so the caller only has to attach the action and keep the
// pointer.
std::shared_ptr<qvs::Button> QVSPickerTopView::makeButton(const std::string& title, std::uint32_t color, double x) {
    auto button = std::make_shared<qvs::Button>(Rect{x, kButtonTop, kButtonWidth, kButtonHeight});
    button->setBackgroundColor(qvs::Color::clearColor());
    button->setTitle(title, qvs::ControlState::Normal);
    button->setTitleColor(ColorExtension::fromHexValue(color), qvs::ControlState::Normal);
    button->titleLabel()->setFont(qvs::Font::systemFont(16));
    ClickFrameChange::setEnlargeEdgeWithTop(*button, kTouchMargin, kTouchMargin, kTouchMargin, kTouchMargin);
    addSubview(button);
    return button;
}
