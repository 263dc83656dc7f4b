#pragma once
// One level of the pain chooser: as many filled drops as the level out of five, the level's
// title and an arrow that only decorates.

#include <any>
#include <array>
#include <memory>

#include "UI/basicUI/QVSAutoFitTableViewCell.h"

namespace qvs {
class Button;
class ImageView;
class Label;
}  // namespace qvs

class QVSPainSelectCell : public QVSAutoFitTableViewCell {
public:
    static constexpr char kReuseIdentifier[] = "cell";
    static constexpr double kHeight = 48;
    static constexpr int kIconCount = 5;
    static constexpr double kIconLeft = 12.5;
    static constexpr double kIconStep = 17;
    static constexpr double kIconSize = 17;
    static constexpr double kTop = 15;
    static constexpr char kFilledPicture[] = "pain_c.png";
    static constexpr char kEmptyPicture[] = "pain.png";

    QVSPainSelectCell(qvs::TableViewCellStyle style, std::string reuseIdentifier);
    ~QVSPainSelectCell() override;

    // `data`: the row's dictionary (a std::shared_ptr<const nlohmann::json>).
    void refreshCell(const std::any& data, long row);
    double calculateCellHeight(const std::any& data, long row) override;

    const std::array<std::shared_ptr<qvs::ImageView>, kIconCount>& painIcons() const { return painIcons_; }
    const std::shared_ptr<qvs::Label>& painLabel() const { return painLabel_; }

    // Fills the first `level` of `icons` and empties the rest.
    static void showLevel(const std::array<std::shared_ptr<qvs::ImageView>, kIconCount>& icons, long level);

private:
    std::array<std::shared_ptr<qvs::ImageView>, kIconCount> painIcons_;
    std::shared_ptr<qvs::Label> painLabel_;
    std::shared_ptr<qvs::Button> arrow_;
};
