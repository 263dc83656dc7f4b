#pragma once
// A row of the operation-information form: icon, title, the value (grey "请填写" while empty,
// wrapped over as many lines as it needs) and an arrow, with the form's hairlines.

#include <memory>
#include <string>

#include "platform/ui/lists/TableViewCell.h"

namespace qvs {
class ImageView;
class Label;
class View;
}  // namespace qvs

class QVSOperationInfoCell : public qvs::TableViewCell {
public:
    static constexpr char kReuseIdentifier[] = "selectitemcell";
    static constexpr char kEmptyValue[] = "请填写";
    static constexpr double kValueWidth = 140;
    static constexpr double kValueTop = 14;

    QVSOperationInfoCell(qvs::TableViewCellStyle style, std::string reuseIdentifier);

    // Row 0 hospital, 1 doctor, 2 price.
    void refreshCell(const std::string& value, long row);
    // 14 + the value wrapped at 140 points + 14.
    double calculateHeight(const std::string& value, long row);

    static const char* titleForRow(long row);
    static const char* iconForRow(long row);

    const std::shared_ptr<qvs::Label>& titleLabel() const { return title_; }
    const std::shared_ptr<qvs::Label>& valueLabel() const { return value_; }
    const std::shared_ptr<qvs::ImageView>& iconView() const { return icon_; }
    const std::shared_ptr<qvs::View>& topLine() const { return topLine_; }
    const std::shared_ptr<qvs::View>& bottomLine() const { return bottomLine_; }

private:
    double valueHeight(const std::string& value);

    std::shared_ptr<qvs::ImageView> icon_;
    std::shared_ptr<qvs::Label> title_;
    std::shared_ptr<qvs::Label> value_;
    std::shared_ptr<qvs::ImageView> arrow_;
    std::shared_ptr<qvs::View> topLine_;
    std::shared_ptr<qvs::View> bottomLine_;
};
