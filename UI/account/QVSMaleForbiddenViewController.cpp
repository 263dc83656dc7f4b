/*
 * Lays out a static notice from top to bottom and wires one action, the back button, which pops
 * the screen. Each text line is placed from the bottom edge of an earlier block, so a change of
 * height higher up moves what follows.
 */
#include "UI/account/QVSMaleForbiddenViewController.h"

#include "UI/account/QVSAccountForm.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/ColorExtension.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/View.h"

using qvs::Rect;

namespace {

// A centred line across the full width, whose height is also its font size.
std::shared_ptr<qvs::Label> noticeLine(double top, double width, double height, const std::string& text,
                                       std::uint32_t color) {
    auto label = std::make_shared<qvs::Label>(Rect{0, top, width, height});
    label->setText(text);
    label->setFont(qvs::Font::systemFont(height));
    label->setTextColor(ColorExtension::fromHexValue(color));
    label->setTextAlignment(qvs::TextAlignment::Center);
    return label;
}

}  // namespace

void QVSMaleForbiddenViewController::viewDidLoad() {
    naviTitle = "温馨提示";
    auto back = QVSAccountForm::makeBackButton();
    back->addTarget(this, [this](qvs::Control&) { goBack(); }, qvs::ControlEvent::TouchUpInside);
    backBtn = back;
    QVSBasicViewController::viewDidLoad();
    QVSAccountForm::setPatternBackground(*view());

    const double width = view()->bounds().width();
    auto picture = std::make_shared<qvs::ImageView>(
        Rect{(width - kPictureWidth) / 2, navigationBarHeight() + 55, kPictureWidth, kPictureHeight});
    picture->setImage(qvs::Image::named("error_manstop.png"));
    view()->addSubview(picture);
    auto heading = noticeLine(picture->frame().maxY() + 56, width, 16, "男士勿入", 0x585858);
    view()->addSubview(heading);
    auto first = noticeLine(heading->frame().maxY() + 16, width, 14, "Quvessa是纯粹的女性社区，", 0x787878);
    view()->addSubview(first);
    // The last two lines are both measured from the first. The second ends 3 + 14 = 17 below it,
    // so the third, at 34, stands 17 clear of the second instead of 3.
    view()->addSubview(noticeLine(first->frame().maxY() + 3, width, 14, "姑娘们需要放松舒适的交流氛围，", 0x787878));
    view()->addSubview(noticeLine(first->frame().maxY() + 34, width, 14, "请男士不要闯入", 0x787878));
    addNavigationBar();
}

void QVSMaleForbiddenViewController::goBack() {
    // Without a root navigation the tap has no effect.
    if (auto* nav = QVSAccountForm::rootNavigation(*this)) nav->popViewControllerAnimated(true);
}
