/*
 * Dresses a table cell with a pattern background and one header strip that setCellHeader can swap;
 * data given to refreshCell changes nothing.
 */
#include "UI/account/QVSDoctorListCell.h"

#include "UI/basicUI/QVSTableViewCellHeader.h"
#include "platform/graphics/Image.h"

QVSDoctorListCell::QVSDoctorListCell(qvs::TableViewCellStyle style, std::string reuseIdentifier)
    : QVSAutoFitTableViewCell(style, std::move(reuseIdentifier)) {
    // Keeps the 54-point strip from drawing over neighbouring rows when the cell is lower than
    // that.
    setClipsToBounds(true);
    if (qvs::ImagePtr pattern = qvs::Image::named("index_background.png"))
        setBackgroundColor(qvs::Color::pattern(pattern));
    setCellHeader(std::make_shared<QVSTableViewCellHeader>(
        qvs::Rect{0, 0, frame().width(), kHeaderHeight}, QVSTableViewCellHeader::ResidentDoctors));
}

QVSDoctorListCell::~QVSDoctorListCell() = default;

void QVSDoctorListCell::refreshCell(const std::any&, long) {}

void QVSDoctorListCell::checkAllButtonOnClick(long) {}

void QVSDoctorListCell::setCellHeader(std::shared_ptr<QVSTableViewCellHeader> header) {
    // The old strip must leave the view tree before its pointer is dropped, or it would stay
    // visible. Passing null just removes it.
    if (cellHeader_) cellHeader_->removeFromSuperview();
    cellHeader_ = std::move(header);
    if (cellHeader_) contentView().addSubview(cellHeader_);
}
