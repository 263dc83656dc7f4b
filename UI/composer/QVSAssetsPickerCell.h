#pragma once
// A row of the album grid: three tiles at x 6, 110 and 214. One tap on a shown tile asks the
// delegate to pick the photo (not picked yet) or to drop it (picked). A tile shows the library's
// thumbnail of its photo as soon as the library has it made: the row shows at once and its
// tiles fill as the thumbnails come.

#include <any>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "UI/basicUI/QVSAutoFitTableViewCell.h"

class QVSAssetsPickerCell;
class QVSAssetsPickerImageView;
class QVSPickerImageBean;

class QVSAssetsPickerCellDelegate {
public:
    virtual ~QVSAssetsPickerCellDelegate() = default;
    // `isSelected`: true asks to pick the tapped photo, false to drop it.
    virtual void QVSAssetsPickerCellPicClick(QVSAssetsPickerCell& cell, long index,
                                             const std::shared_ptr<QVSPickerImageBean>& imageBean, bool isSelected) = 0;
};

class QVSAssetsPickerCell : public QVSAutoFitTableViewCell {
public:
    using Beans = std::vector<std::shared_ptr<QVSPickerImageBean>>;
    static constexpr char kReuseIdentifier[] = "assetCell";
    static constexpr double kHeight = 105;
    static constexpr std::array<double, 3> kTileX{6, 110, 214};
    static constexpr double kTileY = 6;

    explicit QVSAssetsPickerCell(std::string reuseIdentifier = kReuseIdentifier);

    long type = 0;
    QVSAssetsPickerCellDelegate* delegate = nullptr;

    // Shows the row's beans: thumbnails, marks, hidden tiles past the row's end.
    void refreshCell(const Beans& images, long row);
    void setSelectedIndex(long index, long number);
    // Re-marks every tile from its bean.
    void refreshSelectedIndexes(const Beans& images);
    double calculateCellHeight(const std::any& data, long row) override;

    const std::array<std::shared_ptr<QVSAssetsPickerImageView>, 3>& picview() const { return picViews_; }
    const Beans& images() const { return images_; }

private:
    void tapped(qvs::Point point);

    std::array<std::shared_ptr<QVSAssetsPickerImageView>, 3> picViews_;
    // Each tile's wait for its thumbnail; replaced when the row shows other photos.
    std::array<std::shared_ptr<const void>, 3> thumbnailRequests_;
    Beans images_;
};
