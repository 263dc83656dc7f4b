/*
 * Lays out a top bar from a title label made at construction and from title, back and right views
 * handed in later. The label and the title view share one place at the bottom of the subview
 * order, so showing one takes the other off the bar first. The back and right views go through one
 * shared replacement routine and are added on top. The contents are shifted by the same
 * version-dependent offset, which keeps them below the status bar.
 */
#include "UI/basicUI/QVSNavigationBar.h"

#include "platform/graphics/Font.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Screen.h"

using qvs::Rect;
using qvs::View;

double QVSNavigationBar::barHeight() {
    return static_cast<int>(qvs::Screen::systemVersionNumber()) < 7 ? kHeightBefore7 : kHeight;
}

double QVSNavigationBar::delta() {
    return static_cast<int>(qvs::Screen::systemVersionNumber()) < 7 ? 0 : kStatusBarShift;
}

QVSNavigationBar::QVSNavigationBar(const Rect& frame) : View(frame) {
    setTintColor(qvs::Color::clearColor());
    double d = delta();
    // In a bar 66 high with an offset of 20, the label starts at 20 and is 46 high, the full
    // height of the bar before system 7.
    titleView_ = std::make_shared<qvs::Label>(Rect{0, d, frame.width(), frame.height() - d});
    titleView_->setBackgroundColor(tintColor());
    titleView_->setTextAlignment(qvs::TextAlignment::Center);
    titleView_->setFont(qvs::Font::systemFont(kTitleFontSize));
    titleView_->setTextColor(qvs::Color::whiteColor());
    addSubview(titleView_);
}

QVSNavigationBar::~QVSNavigationBar() = default;

void QVSNavigationBar::setNaviTitle(const std::string& title) {
    naviTitle_ = title;
    titleView_->setText(title);
    if (naviTitleView_ && naviTitleView_->superview() == this) naviTitleView_->removeFromSuperview();
    if (titleView_->superview() != this) insertSubview(titleView_, 0);
}

void QVSNavigationBar::setNaviTitleView(std::shared_ptr<View> view) {
    if (titleView_->superview() == this) titleView_->removeFromSuperview();
    if (naviTitleView_ && naviTitleView_->superview() == this) naviTitleView_->removeFromSuperview();
    naviTitleView_ = std::move(view);
    // A null view leaves the bar without a title until setNaviTitle puts the label back.
    if (!naviTitleView_) return;
    Rect f = naviTitleView_->frame();
    naviTitleView_->setFrame({f.x(), f.y() + delta(), f.width(), f.height()});
    // Only the horizontal centre changes here; the vertical one keeps the shift just applied.
    naviTitleView_->setCenter({frame().width() / 2, naviTitleView_->center().y});
    insertSubview(naviTitleView_, 0);
}

void QVSNavigationBar::setBackBtn(std::shared_ptr<View> view) { replaceSideView(backBtn_, std::move(view)); }

void QVSNavigationBar::setRightView(std::shared_ptr<View> view) { replaceSideView(rightView_, std::move(view)); }

void QVSNavigationBar::replaceSideView(std::shared_ptr<View>& slot, std::shared_ptr<View> view) {
    if (slot && slot->superview() == this) slot->removeFromSuperview();
    slot = std::move(view);
    if (!slot) return;
    double d = delta();
    Rect f = slot->frame();
    slot->setFrame({f.x(), f.y() + d, f.width(), f.height() - d});
    addSubview(slot);
}
