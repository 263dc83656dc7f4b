/*
 * Gives every bean and row a height of 50 unless a derived cell class overrides
 * calculateCellHeight.
 */
#include "UI/basicUI/QVSAutoFitTableViewCell.h"

QVSAutoFitTableViewCell::QVSAutoFitTableViewCell(qvs::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {}

QVSAutoFitTableViewCell::~QVSAutoFitTableViewCell() = default;

double QVSAutoFitTableViewCell::calculateCellHeight(const std::any&, long) { return kDefaultHeight; }
