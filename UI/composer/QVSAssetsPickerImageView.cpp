/*
 * Builds an image tile with a veil and a badge on top, both hidden until the photo is picked.
 * setSelectedIndex() shows the pair and dresses the badge for the style, and selectBtnHidden()
 * switches the pair, so the two stay in step.
 */
#include "UI/composer/QVSAssetsPickerImageView.h"

#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"

QVSAssetsPickerImageView::QVSAssetsPickerImageView(const qvs::Rect& frame) : ImageView(frame) {
    setUserInteractionEnabled(true);
    setClipsToBounds(true);
    bgView_ = std::make_shared<qvs::View>(qvs::Rect{0, 0, frame.width(), frame.height()});
    bgView_->setBackgroundColor(qvs::Color::white(1, 0.3));
    bgView_->setHidden(true);
    bgView_->setUserInteractionEnabled(false);
    addSubview(bgView_);

    // In a tile of side 99 this leaves 4 points at the right and 5 below.
    selectBtn_ = std::make_shared<qvs::Button>(qvs::Rect{71, 70, 24, 24});
    selectBtn_->setBackgroundImage(qvs::Image::named(kNumberBadge), qvs::ControlState::Normal);
    selectBtn_->titleLabel()->setFont(qvs::Font::systemFont(14));
    selectBtn_->setHidden(true);
    selectBtn_->setUserInteractionEnabled(false);  // the cell's tap decides
    addSubview(selectBtn_);
}

void QVSAssetsPickerImageView::selectBtnHidden(bool hidden) {
    selectBtn_->setHidden(hidden);
    bgView_->setHidden(hidden);
}

void QVSAssetsPickerImageView::setSelectedIndex(long number, long type) {
    selectBtnHidden(false);
    // Both branches set image and title, so a tile that changes style keeps nothing of the former
    // one. The number is written as given; callers have already added 1.
    if (type == 0) {
        selectBtn_->setBackgroundImage(qvs::Image::named(kNumberBadge), qvs::ControlState::Normal);
        selectBtn_->setTitle(std::to_string(number), qvs::ControlState::Normal);
    } else {
        selectBtn_->setBackgroundImage(qvs::Image::named(kCheckBadge), qvs::ControlState::Normal);
        selectBtn_->setTitle(std::string(), qvs::ControlState::Normal);
    }
}
