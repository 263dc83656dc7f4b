#pragma once
// The base of most list cells. Lists that size their rows keep one cell of the row's class for
// measuring and ask it for calculateCellHeight(bean, row); a cell class answers the height of
// its content for that bean.

#include <any>
#include <string>

#include "platform/ui/lists/TableViewCell.h"

class QVSAutoFitTableViewCell : public qvs::TableViewCell {
public:
    static constexpr double kDefaultHeight = 50;

    explicit QVSAutoFitTableViewCell(qvs::TableViewCellStyle style = qvs::TableViewCellStyle::Default,
                                     std::string reuseIdentifier = {});
    ~QVSAutoFitTableViewCell() override;

    // `data` is the row's bean (a std::shared_ptr of its class).
    virtual double calculateCellHeight(const std::any& data, long row);
};
