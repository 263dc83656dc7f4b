#pragma once
// A row of the new-operation screen: icon, title, the chosen value (the operation day, or the
// chosen items joined by "，", wrapping), an arrow and the row's hairlines.

#include <any>
#include <memory>
#include <string>

#include "platform/ui/lists/TableViewCell.h"

namespace qvs {
class ImageView;
class Label;
}  // namespace qvs

class QVSPostSelectOneCell : public qvs::TableViewCell {
public:
    static constexpr char kReuseIdentifier[] = "selectitemcell";
    static constexpr char kMeasureIdentifier[] = "calCell";
    static constexpr double kRowHeight = 47;
    static constexpr double kValueTop = 14;
    static constexpr double kValueWidth = 140;
    static constexpr double kValueBottomGap = 14;

    QVSPostSelectOneCell(qvs::TableViewCellStyle style, std::string reuseIdentifier);
    ~QVSPostSelectOneCell() override;

    // `content`: row 0 the day text (std::string), row 1 the chosen sub-items.
    void refreshCell(const std::any& content, long row);
    // Lays out the value label and answers the row's height.
    double calculateHeight(const std::any& content, long row);
    void layoutSubviews() override;

    // Row 1's value: the chosen sub-items' names joined by "，".
    static std::string chosenNames(const std::any& content);

    const std::shared_ptr<qvs::ImageView>& imageLayer() const { return imageLayer_; }
    const std::shared_ptr<qvs::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<qvs::Label>& selectLabel() const { return selectLabel_; }
    const std::shared_ptr<qvs::ImageView>& indicatorLayer() const { return indicatorLayer_; }
    const std::shared_ptr<qvs::View>& headerLine() const { return headerLine_; }
    const std::shared_ptr<qvs::View>& underLine() const { return underLine_; }

private:
    long row_ = 0;
    double height_ = kRowHeight;
    std::shared_ptr<qvs::ImageView> imageLayer_;
    std::shared_ptr<qvs::Label> titleLabel_;
    std::shared_ptr<qvs::Label> selectLabel_;
    std::shared_ptr<qvs::ImageView> indicatorLayer_;
    std::shared_ptr<qvs::View> headerLine_;
    std::shared_ptr<qvs::View> underLine_;
};
