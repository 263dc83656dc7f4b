/*
 * Draws one suggestion row: a name, an optional badge directly after it and a hairline at the
 * bottom. The constructor fixes fonts and colours, including the badge colour that depends on the
 * type; refreshCell() supplies what differs per row and must run again whenever a cell is reused.
 */
#include "UI/composer/QVSOperationInfoSelectCell.h"

#include "basicframework/ColorExtension.h"
#include "platform/ui/controls/Label.h"

using qvs::Color;
using qvs::Rect;

namespace {

constexpr double kNameLeft = 15;
constexpr double kNameTop = 17;
constexpr double kNameHeight = 14;
constexpr double kBadgeGap = 9;
constexpr double kBadgeWidth = 42;
constexpr double kBadgeHeight = 16;
// 46.5 + 0.5 = 47, so the line ends exactly at kHeight; change the two together.
constexpr double kLineTop = 46.5;
constexpr double kLineThickness = 0.5;

// Text that does not parse as a colour gives black.
Color selectCellHex(const char* hex) { return ColorExtension::colorWithHexString(hex).value_or(Color::blackColor()); }

}  // namespace

QVSOperationInfoSelectCell::QVSOperationInfoSelectCell(qvs::TableViewCellStyle style, std::string reuseIdentifier,
                                                       long type)
    : TableViewCell(style, std::move(reuseIdentifier)), type_(type) {
    setSelectionStyle(qvs::TableViewCellSelectionStyle::None);
    contentView().setBackgroundColor(Color::whiteColor());

    title_ = std::make_shared<qvs::Label>(Rect{kNameLeft, kNameTop, 0, kNameHeight});
    title_->setNumberOfLines(1);
    title_->setTextColor(selectCellHex("#585858"));
    title_->setFont(qvs::Font::systemFont(14));
    contentView().addSubview(title_);

    badge_ = std::make_shared<qvs::Label>(Rect{0, kNameTop - 1, kBadgeWidth, kBadgeHeight});
    badge_->setText("已认证");
    badge_->setTextColor(Color::whiteColor());
    badge_->setFont(qvs::Font::systemFont(11));
    badge_->setTextAlignment(qvs::TextAlignment::Center);
    badge_->layer().setCornerRadius(2);
    badge_->setClipsToBounds(true);
    // Set only here, so a reused cell keeps the colour of the type it was built with.
    badge_->setBackgroundColor(selectCellHex(type == 0 ? "#ff494b" : "#ff9829"));
    badge_->setHidden(true);
    contentView().addSubview(badge_);

    line_ = std::make_shared<qvs::View>();
    line_->setBackgroundColor(selectCellHex("#a0a0a0"));
    contentView().addSubview(line_);
}

void QVSOperationInfoSelectCell::refreshCell(const std::string& name, bool approve, long row, long maxcount) {
    title_->setText(name);
    // The huge width keeps the name from being cut while measuring. A name 60 points wide puts the
    // badge at 15 + 60 + 9 = 84.
    qvs::Size fitted = title_->sizeThatFits({1e6, kNameHeight});
    title_->setFrame({kNameLeft, kNameTop, fitted.width, kNameHeight});
    badge_->setFrame({title_->frame().maxX() + kBadgeGap, kNameTop - 1, kBadgeWidth, kBadgeHeight});
    badge_->setHidden(!approve);
    // A cell that has no width yet is laid out as 320 points wide.
    double width = frame().width() > 0 ? frame().width() : 320;
    double left = row == maxcount - 1 ? 0 : kNameLeft;
    line_->setFrame({left, kLineTop, width - left, kLineThickness});
}
