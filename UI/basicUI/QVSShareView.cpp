/*
 * Builds a sheet placed at the bottom of the screen together with its dark mask, and turns a
 * button press into a platform number for the delegate. The buttons and their captions are laid
 * out from one table, whose index also serves as the button's tag. The mask and the sheet become
 * siblings in the host view, so closing has to remove both; the mask gestures, the cancel button
 * and a chosen target all end in cancelShareView.
 */
#include "UI/basicUI/QVSShareView.h"

#include "UI/basicUI/ButtonClickFrameChange.h"
#include "basicframework/ColorExtension.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/PanGestureRecognizer.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/view/Screen.h"

using qvs::Rect;

namespace {

struct ShareSheetTarget {
    int platType;
    const char* label;
    const char* icon;
};

// In the order of the sheet; the button's tag is the index.
constexpr ShareSheetTarget kShareSheetTargets[QVSShareView::kTargetCount] = {
    {22, "微信好友", "share_weixin.png"}, {23, "微信朋友圈", "share_friends.png"}, {1, "新浪微博", "share_weibo.png"},
    {24, "QQ好友", "share_qq.png"},       {6, "QQ空间", "share_qzone.png"},
};

constexpr double kShareSheetMaskOpacity = 0.4;

}  // namespace

QVSShareView::QVSShareView() = default;

// Creation takes two steps because build() calls sharedView(), which needs a shared_ptr that
// already owns the object; the constructor is too early for that.
std::shared_ptr<QVSShareView> QVSShareView::make() {
    auto sheet = std::make_shared<QVSShareView>();
    sheet->build();
    return sheet;
}

int QVSShareView::platTypeForTag(long tag) {
    // Tag 3 gives 24 here. Tag 4 fails the test and gets 6 from the last entry below, as do -1 and
    // 5, so the index stays inside the table.
    if (tag >= 0 && tag < kTargetCount - 1) return kShareSheetTargets[tag].platType;
    return kShareSheetTargets[kTargetCount - 1].platType;
}

void QVSShareView::build() {
    Rect screen = qvs::Screen::main().bounds();
    setFrame({0, screen.height() - kSheetHeight, screen.width(), kSheetHeight});
    setBackgroundColor(qvs::Color::rgba(235 / 255.0, 235 / 255.0, 235 / 255.0, 0.9));

    maskView_ = std::make_shared<qvs::View>(screen);
    maskView_->setBackgroundColor(qvs::Color::blackColor());
    maskView_->setAlpha(kShareSheetMaskOpacity);
    // Weak: the mask is the sheet's, and a sheet that is gone closes nothing.
    std::weak_ptr<QVSShareView> weak = std::static_pointer_cast<QVSShareView>(sharedView());
    auto close = [weak](qvs::GestureRecognizer&) {
        if (auto sheet = weak.lock()) sheet->cancelShareView();
    };
    auto tap = std::make_shared<qvs::TapGestureRecognizer>();
    tap->setNumberOfTapsRequired(1);
    tap->setNumberOfTouchesRequired(1);
    tap->addTarget(this, close);
    maskView_->addGestureRecognizer(tap);
    auto pan = std::make_shared<qvs::PanGestureRecognizer>();
    pan->addTarget(this, close);
    maskView_->addGestureRecognizer(pan);

    double width = frame().width();
    auto title = std::make_shared<qvs::Label>(Rect{0, 9, width, 14});
    title->setFont(qvs::Font::systemFont(14));
    title->setTextColor(ColorExtension::colorWithHexString("#646464").value_or(qvs::Color::blackColor()));
    title->setTextAlignment(qvs::TextAlignment::Center);
    title->setText("分享到");
    addSubview(title);

    for (int i = 0; i < kTargetCount; ++i) {
        // The columns start at x 22, 129 and 236. Index 4 lands in the second column of the second
        // row, at 129 and 133.5.
        double x = 22 + 107 * (i % 3);
        double y = i < 3 ? 39.5 : 133.5;
        auto button = std::make_shared<qvs::Button>(Rect{x, y, kTargetSize, kTargetSize});
        button->setBackgroundImage(qvs::Image::named(kShareSheetTargets[i].icon), qvs::ControlState::Normal);
        button->setTag(i);
        button->addTarget(this, [this](qvs::Control& sender) { shareButtonOnClick(sender); },
                          qvs::ControlEvent::TouchUpInside);
        addSubview(button);
        // Captions of the first row run from y 110.5 to 121.5, which leaves 12 points before the
        // second row of buttons.
        auto label = std::make_shared<qvs::Label>(Rect{x, y + kTargetSize + 8, kTargetSize, 11});
        label->setFont(qvs::Font::systemFont(10.5));
        label->setTextAlignment(qvs::TextAlignment::Center);
        label->setText(kShareSheetTargets[i].label);
        addSubview(label);
    }

    auto cancel = std::make_shared<qvs::Button>(
        Rect{(width - kCancelSize) / 2, kSheetHeight - 39.5, kCancelSize, kCancelSize});
    cancel->setBackgroundImage(qvs::Image::named("share_cancel@2x.png"), qvs::ControlState::Normal);
    // The button spans y 237.5 to 267.5. With 20 points added, its touch area starts at 217.5,
    // just under the lower captions, which end at 215.5.
    ClickFrameChange::setEnlargeEdgeWithTop(*cancel, 20, 20, 20, 20);
    cancel->addTarget(this, [this](qvs::Control&) { cancelShareView(); }, qvs::ControlEvent::TouchUpInside);
    addSubview(cancel);
}

void QVSShareView::showInView(qvs::View& view, const std::shared_ptr<QVSShareContent>&) {
    // The mask goes in first so that the sheet lies above it and is not dimmed.
    view.addSubview(maskView_);
    view.addSubview(sharedView());
}

void QVSShareView::cancelShareView() {
    // Keep the sheet alive while it leaves the view that owns it.
    auto self = sharedView();
    removeFromSuperview();
    maskView_->removeFromSuperview();
}

void QVSShareView::shareButtonOnClick(qvs::View& sender) {
    // Without a delegate a press does nothing and the sheet stays open.
    if (!delegate) return;
    int platType = platTypeForTag(sender.tag());
    // The delegate may drop the last other reference to the sheet during its call, and
    // cancelShareView still has to run on it afterwards.
    auto self = sharedView();
    delegate->QVSShareViewContentWithType(platType);
    cancelShareView();
}
