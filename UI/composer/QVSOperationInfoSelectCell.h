#pragma once
// A suggestion row of the one-field chooser: the hospital's or doctor's name, a "已认证" badge
// for approved records and a hairline (full width under the last row, indented otherwise).

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/lists/TableViewCell.h"

namespace qvs {
class Label;
}

class QVSOperationInfoSelectCell : public qvs::TableViewCell {
public:
    static constexpr char kReuseIdentifier[] = "selectitemcell";
    static constexpr double kHeight = 47;

    QVSOperationInfoSelectCell(qvs::TableViewCellStyle style, std::string reuseIdentifier, long type);

    // The row's name and approval mark; `maxcount` rows in all.
    void refreshCell(const std::string& name, bool approve, long row, long maxcount);
    static double calculateHeight(long row) { (void)row; return kHeight; }

    long type() const { return type_; }
    const std::shared_ptr<qvs::Label>& titleLabel() const { return title_; }
    const std::shared_ptr<qvs::Label>& badgeLabel() const { return badge_; }
    const std::shared_ptr<qvs::View>& hairline() const { return line_; }

private:
    long type_;
    std::shared_ptr<qvs::Label> title_;
    std::shared_ptr<qvs::Label> badge_;
    std::shared_ptr<qvs::View> line_;
};
