/*
 * Draws one row of the form and works out how tall that row must be. The constructor creates the
 * subviews once with provisional frames; refreshCell() then measures the value, centres icon,
 * title and arrow on the resulting height and places the hairlines. Measuring goes through the
 * value label itself, so calculateHeight() and refreshCell() share that label's font, line count
 * and text.
 */
#include "UI/composer/QVSOperationInfoCell.h"

#include "basicframework/ColorExtension.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Screen.h"

using qvs::Color;
using qvs::Rect;

namespace {

constexpr double kOprCellIconLeft = 15;
constexpr double kOprCellIconSize = 25;
constexpr double kOprCellTitleLeft = 57;
constexpr double kOprCellTitleWidth = 68;
constexpr double kOprCellTitleHeight = 17;
constexpr double kOprCellValueGap = 17;
constexpr double kOprCellArrowSize = 17;
constexpr double kOprCellArrowRight = 13;
constexpr double kOprCellLine = 0.5;

Color oprCellLineColor() { return ColorExtension::fromHexValue(0xc8c7cc); }

}  // namespace

QVSOperationInfoCell::QVSOperationInfoCell(qvs::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    setSelectionStyle(qvs::TableViewCellSelectionStyle::None);
    setBackgroundColor(Color::whiteColor());
    contentView().setBackgroundColor(Color::whiteColor());

    icon_ = std::make_shared<qvs::ImageView>(Rect{kOprCellIconLeft, 0, kOprCellIconSize, kOprCellIconSize});
    contentView().addSubview(icon_);
    title_ = std::make_shared<qvs::Label>(Rect{kOprCellTitleLeft, 0, kOprCellTitleWidth, kOprCellTitleHeight});
    title_->setFont(qvs::Font::systemFont(17));
    title_->setTextColor(Color::blackColor());
    contentView().addSubview(title_);
    // Left edge is 57 + 68 + 17 = 142. The height stays 0 until refreshCell() has measured a
    // value.
    value_ = std::make_shared<qvs::Label>(
        Rect{kOprCellTitleLeft + kOprCellTitleWidth + kOprCellValueGap, kValueTop, kValueWidth, 0});
    value_->setFont(qvs::Font::systemFont(14));
    // Zero lines means no limit, which lets a long value wrap and the row grow with it.
    value_->setNumberOfLines(0);
    value_->setTextAlignment(qvs::TextAlignment::Right);
    contentView().addSubview(value_);
    arrow_ = std::make_shared<qvs::ImageView>(Rect{0, 0, kOprCellArrowSize, kOprCellArrowSize});
    arrow_->setImage(qvs::Image::named("arrows.png"));
    contentView().addSubview(arrow_);
    topLine_ = std::make_shared<qvs::View>();
    topLine_->setBackgroundColor(oprCellLineColor());
    contentView().addSubview(topLine_);
    bottomLine_ = std::make_shared<qvs::View>();
    bottomLine_->setBackgroundColor(oprCellLineColor());
    contentView().addSubview(bottomLine_);
}

// Any row other than 0 and 1 gets the price title, and iconForRow() falls back in the same way, so
// the two stay paired.
const char* QVSOperationInfoCell::titleForRow(long row) {
    switch (row) {
    case 0: return "医院";
    case 1: return "医生";
    default: return "价格";
    }
}

const char* QVSOperationInfoCell::iconForRow(long row) {
    switch (row) {
    case 0: return "hospital2.png";
    case 1: return "doctor2.png";
    default: return "money2.png";
    }
}

// Replaces the label's text in order to measure it. A height query on a cell already on screen
// therefore also changes what it shows.
double QVSOperationInfoCell::valueHeight(const std::string& value) {
    value_->setText(value);
    return value_->sizeThatFits({kValueWidth, 0}).height;
}

// A value measuring 17 points gives 14 + 17 + 14 = 45. The row number has no influence.
double QVSOperationInfoCell::calculateHeight(const std::string& value, long row) {
    (void)row;
    return kValueTop + valueHeight(value) + kValueTop;
}

void QVSOperationInfoCell::refreshCell(const std::string& value, long row) {
    const double width = qvs::Screen::width();
    // Comes first because every vertical position below derives from it. At a height of 45 the
    // middle is 22.5, so the 25-point icon starts at 10.
    const double height = calculateHeight(value, row);
    const double middle = height / 2;
    icon_->setImage(qvs::Image::named(iconForRow(row)));
    icon_->setFrame({kOprCellIconLeft, middle - kOprCellIconSize / 2, kOprCellIconSize, kOprCellIconSize});
    title_->setText(titleForRow(row));
    title_->setFrame({kOprCellTitleLeft, middle - kOprCellTitleHeight / 2, kOprCellTitleWidth, kOprCellTitleHeight});
    value_->setText(value);
    // Grey is chosen by comparing the text with the placeholder. The caller has to pass that
    // placeholder for an unset field; an empty string is not replaced by it.
    value_->setTextColor(value == kEmptyValue ? ColorExtension::fromHexValue(0xc8c8c8) : Color::blackColor());
    value_->setFrame({title_->frame().maxX() + kOprCellValueGap, kValueTop, kValueWidth, height - 2 * kValueTop});
    // On a 320-point screen the arrow starts at 320 - 13 - 17 = 290, clear of the value's right
    // edge at 142 + 140 = 282.
    arrow_->setFrame({width - kOprCellArrowRight - kOprCellArrowSize, middle - kOprCellArrowSize / 2,
                      kOprCellArrowSize, kOprCellArrowSize});
    // Row 0 is closed above; the rows between are indented to the title, the last spans the width.
    topLine_->setHidden(row != 0);
    topLine_->setFrame({0, 0, width, kOprCellLine});
    const double left = row == 2 ? 0 : kOprCellTitleLeft;
    bottomLine_->setFrame({left, height - kOprCellLine, width - left, kOprCellLine});
}
