#pragma once
// The cell a hospital's personal page keeps for its doctors section: the pattern background and
// the "入驻医生" strip at its top. The section has no rows, so it draws nothing of a doctor.

#include <any>
#include <memory>

#include "UI/basicUI/QVSAutoFitTableViewCell.h"

class QVSTableViewCellHeader;

class QVSDoctorListCell : public QVSAutoFitTableViewCell {
public:
    static constexpr double kHeaderHeight = 54;

    QVSDoctorListCell(qvs::TableViewCellStyle style, std::string reuseIdentifier);
    ~QVSDoctorListCell() override;

    void refreshCell(const std::any& data, long row);
    // The strip's own call; it does nothing.
    void checkAllButtonOnClick(long type);

    const std::shared_ptr<QVSTableViewCellHeader>& cellHeader() const { return cellHeader_; }
    void setCellHeader(std::shared_ptr<QVSTableViewCellHeader> header);

private:
    std::shared_ptr<QVSTableViewCellHeader> cellHeader_;
};
