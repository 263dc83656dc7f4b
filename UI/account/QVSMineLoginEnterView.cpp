#include "UI/account/QVSMineLoginEnterView.h"

#include "basicframework/ColorExtension.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Layer.h"

using qvs::Rect;

namespace {
constexpr double kLoginEnterButtonWidth = 173;
constexpr double kLoginEnterButtonHeight = 38;
constexpr std::uint32_t kLoginEnterBorderColor = 0xf6c7ad;

// White centred text on clear, in a system font as high as the label.
std::shared_ptr<qvs::Label> loginEnterLabel(const Rect& frame, const char* text) {
    auto label = std::make_shared<qvs::Label>(frame);
    label->setBackgroundColor(qvs::Color::clearColor());
    label->setTextColor(qvs::Color::whiteColor());
    label->setTextAlignment(qvs::TextAlignment::Center);
    label->setFont(qvs::Font::systemFont(frame.height()));
    label->setText(text);
    return label;
}
}  // namespace

QVSMineLoginEnterView::QVSMineLoginEnterView(const Rect& frame) : View(frame) {
    const double width = frame.width();
    auto background = std::make_shared<qvs::ImageView>(Rect{0, 0, width, frame.height()});
    background->setImage(qvs::Image::named(kBackgroundPicture));
    addSubview(background);

    auto title = loginEnterLabel({0, 35, width, 18}, kTitle);
    addSubview(title);
    auto notSignedIn = loginEnterLabel({0, title->frame().maxY() + 35, width, 18}, kNotSignedIn);
    addSubview(notSignedIn);
    auto funny = std::make_shared<qvs::ImageView>(Rect{width - 98, notSignedIn->frame().maxY() + 14, 29, 29});
    funny->setImage(qvs::Image::named(kFunnyPicture));
    addSubview(funny);
    auto invitation = loginEnterLabel({0, notSignedIn->frame().maxY() + 22, width, 13}, kInvitation);
    addSubview(invitation);

    loginButton = std::make_shared<qvs::Button>(Rect{(width - kLoginEnterButtonWidth) / 2,
                                                     invitation->frame().maxY() + 36, kLoginEnterButtonWidth,
                                                     kLoginEnterButtonHeight});
    loginButton->setBackgroundColor(qvs::Color::clearColor());
    loginButton->layer().setCornerRadius(5);
    loginButton->layer().setBorderWidth(1);
    loginButton->layer().setBorderColor(ColorExtension::fromHexValue(kLoginEnterBorderColor));
    auto buttonText = loginEnterLabel({5, 12, kLoginEnterButtonWidth - 5, 16}, kLoginText);
    buttonText->setUserInteractionEnabled(false);
    loginButton->addSubview(buttonText);
    addSubview(loginButton);
}

QVSMineLoginEnterView::~QVSMineLoginEnterView() = default;
