/*
 * Shows up to three photos of the grid in fixed tiles and reports taps on them. refreshCell()
 * binds a row's beans to the tiles, and tapped() later uses those same beans to tell which photo
 * was hit. The cell never changes a pick itself: the delegate does, and then calls
 * setSelectedIndex() or refreshSelectedIndexes() to update the marks. The type field must be set
 * before any of these, as it chooses the badge.
 */
#include "UI/composer/QVSAssetsPickerCell.h"

#include "UI/basicUI/QVSBasicViewController.h"
#include "UI/composer/QVSAssetsPickerImageView.h"
#include "business/diary/QVSPickerImageBean.h"
#include "platform/graphics/Image.h"
#include "platform/media/Asset.h"
#include "platform/ui/input/TapGestureRecognizer.h"

QVSAssetsPickerCell::QVSAssetsPickerCell(std::string reuseIdentifier)
    : QVSAutoFitTableViewCell(qvs::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
    setSelectionStyle(qvs::TableViewCellSelectionStyle::None);
    if (qvs::ImagePtr pattern = qvs::Image::named(QVSBasicViewController::kBackgroundPicture))
        setBackgroundColor(qvs::Color::pattern(pattern));
    for (std::size_t i = 0; i < picViews_.size(); ++i) {
        picViews_[i] = std::make_shared<QVSAssetsPickerImageView>(
            qvs::Rect{kTileX[i], kTileY, QVSAssetsPickerImageView::kSide, QVSAssetsPickerImageView::kSide});
        contentView().addSubview(picViews_[i]);
    }
    // One recognizer serves the whole cell, and the point is taken in contentView's coordinates,
    // the same ones the tile frames use.
    auto tap = std::make_shared<qvs::TapGestureRecognizer>(
        [this](qvs::GestureRecognizer& recognizer) { tapped(recognizer.locationInView(&contentView())); });
    tap->setNumberOfTapsRequired(1);
    tap->setNumberOfTouchesRequired(1);
    addGestureRecognizer(tap);
}

void QVSAssetsPickerCell::refreshCell(const Beans& images, long) {
    images_ = images;
    for (std::size_t i = 0; i < picViews_.size(); ++i) {
        auto& tile = *picViews_[i];
        if (i >= images.size()) {
            // A reused cell may still hold a request from a fuller row.
            thumbnailRequests_[i].reset();
            tile.setHidden(true);
            continue;
        }
        tile.setHidden(false);
        const auto& bean = images[i];
        thumbnailRequests_[i].reset();
        if (bean->asset) {
            tile.setImage(nullptr);
            // The callback refers to the tile directly. picViews_ is declared before
            // thumbnailRequests_, so on destruction the requests are released before the tiles.
            thumbnailRequests_[i] =
                bean->asset->requestThumbnail([&tile](const qvs::ImagePtr& thumbnail) { tile.setImage(thumbnail); });
        } else {
            tile.setImage(bean->thumbnail);
        }
        // selectedIndex counts from 0 and the badge from 1, so index 0 shows "1". A negative index
        // means not picked, and the mark left by an earlier photo must be hidden.
        long index = bean->selectedIndex;
        if (index >= 0)
            tile.setSelectedIndex(index + 1, type);
        else
            tile.selectBtnHidden(true);
    }
}

void QVSAssetsPickerCell::setSelectedIndex(long index, long number) {
    if (index >= 0 && index < static_cast<long>(picViews_.size())) picViews_[index]->setSelectedIndex(number, type);
}

void QVSAssetsPickerCell::refreshSelectedIndexes(const Beans& images) {
    // Touches only the marks, so a changed pick does not request the thumbnails again.
    for (std::size_t i = 0; i < picViews_.size() && i < images.size(); ++i) {
        long index = images[i]->selectedIndex;
        if (index >= 0)
            picViews_[i]->setSelectedIndex(index + 1, type);
        else
            picViews_[i]->selectBtnHidden(true);
    }
}

double QVSAssetsPickerCell::calculateCellHeight(const std::any&, long) { return kHeight; }

void QVSAssetsPickerCell::tapped(qvs::Point point) {
    // Taps between tiles hit nothing: the first ends at 6 + 99 = 105 and the second starts at 110.
    for (std::size_t i = 0; i < picViews_.size() && i < images_.size(); ++i) {
        const auto& tile = *picViews_[i];
        if (tile.isHidden() || !tile.frame().contains(point)) continue;
        const auto& bean = images_[i];
        if (delegate) delegate->QVSAssetsPickerCellPicClick(*this, static_cast<long>(i), bean, bean->selectedIndex < 0);
        return;
    }
}
