/*
 * Shows one of two kinds of row, picked by the row number: row 0 takes a day text, any other row a
 * list of sub-items. refreshCell sets icon and title, has calculateHeight fill and measure the
 * value label, and keeps the result in height_. layoutSubviews later places everything else around
 * that height. calculateHeight can also be called alone to measure, but it still overwrites the
 * value label and leaves height_ unchanged.
 */
#include "UI/composer/QVSPostSelectOneCell.h"

#include <vector>

#include "basicframework/ColorExtension.h"
#include "business/reference/QVSSelectSubItemBean.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Screen.h"

using qvs::Rect;

namespace {
constexpr double kSelectOneIconLeft = 15;
constexpr double kSelectOneIconSize = 25;
constexpr double kSelectOneTitleLeft = 57;
constexpr double kSelectOneTitleWidth = 68;
constexpr double kSelectOneTitleHeight = 17;
constexpr double kSelectOneValueGap = 17;
constexpr double kSelectOneArrowSize = 17;
constexpr double kSelectOneArrowRight = 13;
constexpr double kSelectOneLine = 0.5;
constexpr std::uint32_t kSelectOneLineColor = 0xa0a0a0;
// Titles and icons are read with the same index, so the two arrays must stay in step.
constexpr const char* kSelectOneTitles[2] = {"手术日期", "所做项目"};
constexpr const char* kSelectOneIcons[2] = {"time2.png", "project2.png"};

using SubItems = std::shared_ptr<std::vector<std::shared_ptr<QVSSelectSubItemBean>>>;

// The line has no frame yet; layoutSubviews gives it one, since its place depends on the row and
// its height.
std::shared_ptr<qvs::View> selectOneLine() {
    auto line = std::make_shared<qvs::View>();
    line->setBackgroundColor(ColorExtension::fromHexValue(kSelectOneLineColor));
    return line;
}
}  // namespace

QVSPostSelectOneCell::QVSPostSelectOneCell(qvs::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    setSelectionStyle(qvs::TableViewCellSelectionStyle::None);
    contentView().setBackgroundColor(qvs::Color::whiteColor());
    imageLayer_ = std::make_shared<qvs::ImageView>();
    contentView().addSubview(imageLayer_);
    titleLabel_ = std::make_shared<qvs::Label>();
    titleLabel_->setFont(qvs::Font::systemFont(17));
    titleLabel_->setTextColor(qvs::Color::blackColor());
    contentView().addSubview(titleLabel_);
    selectLabel_ = std::make_shared<qvs::Label>();
    // Zero means no line limit, which lets the value wrap and the row grow with it.
    selectLabel_->setNumberOfLines(0);
    selectLabel_->setTextAlignment(qvs::TextAlignment::Right);
    selectLabel_->setFont(qvs::Font::systemFont(14));
    selectLabel_->setTextColor(qvs::Color::blackColor());
    contentView().addSubview(selectLabel_);
    indicatorLayer_ = std::make_shared<qvs::ImageView>(qvs::Image::named("arrows.png"));
    contentView().addSubview(indicatorLayer_);
    headerLine_ = selectOneLine();
    underLine_ = selectOneLine();
    contentView().addSubview(headerLine_);
    contentView().addSubview(underLine_);
}

QVSPostSelectOneCell::~QVSPostSelectOneCell() = default;

// Null entries and unselected items are skipped, and content of another type or a null list gives
// an empty string. The separator goes in only once there is text before it, so A and B give "A，B"
// and A alone gives "A".
std::string QVSPostSelectOneCell::chosenNames(const std::any& content) {
    std::string joined;
    const auto* items = std::any_cast<SubItems>(&content);
    if (!items || !*items) return joined;
    for (const auto& item : **items) {
        if (!item || !item->isSelect) continue;
        if (!joined.empty()) joined += "，";
        joined += item->titile.value_or("");
    }
    return joined;
}

double QVSPostSelectOneCell::calculateHeight(const std::any& content, long row) {
    // The value starts at 57 + 68 + 17 = 142 and ends at 282, which on a 320 point screen leaves 8
    // points before the arrow at 290.
    const double valueLeft = kSelectOneTitleLeft + kSelectOneTitleWidth + kSelectOneValueGap;
    if (row == 0) {
        const auto* day = std::any_cast<std::string>(&content);
        // Content that is not a string clears the label, so a reused cell does not keep an old
        // day.
        selectLabel_->setText(day ? *day : std::string());
        selectLabel_->setFrame({valueLeft, kValueTop, kValueWidth, kSelectOneTitleHeight});
        return kRowHeight;
    }
    const std::string names = chosenNames(content);
    selectLabel_->setText(names);
    // With nothing chosen the row keeps its standard height instead of depending on how an empty
    // text measures; a measured height of 0 would give only 14 + 0 + 14 = 28.
    if (names.empty()) {
        selectLabel_->setFrame({valueLeft, kValueTop, kValueWidth, kSelectOneTitleHeight});
        return kRowHeight;
    }
    // The width is fixed and the height practically unlimited, so the text wraps as far as it
    // needs. A measured height of 34 makes the row 14 + 34 + 14 = 62 points.
    const double height = selectLabel_->sizeThatFits({kValueWidth, 1e6}).height;
    selectLabel_->setFrame({valueLeft, kValueTop, kValueWidth, height});
    return selectLabel_->frame().maxY() + kValueBottomGap;
}

// row_ and height_ must both be set before the layout pass, because layoutSubviews reads them and
// not the content.
void QVSPostSelectOneCell::refreshCell(const std::any& content, long row) {
    row_ = row;
    const std::size_t at = row == 0 ? 0 : 1;
    imageLayer_->setImage(qvs::Image::named(kSelectOneIcons[at]));
    titleLabel_->setText(kSelectOneTitles[at]);
    height_ = calculateHeight(content, row);
    setNeedsLayout();
}

void QVSPostSelectOneCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    // A cell that has no width yet is laid out to the screen width.
    const double width = frame().width() > 0 ? frame().width() : qvs::Screen::width();
    const double height = height_;
    // Icon, title and arrow are centred in the measured height: in a 47 point row the icon's top
    // is (47 - 25) / 2 = 11. The value label is left out here because calculateHeight has already
    // framed it.
    imageLayer_->setFrame({kSelectOneIconLeft, (height - kSelectOneIconSize) / 2, kSelectOneIconSize, kSelectOneIconSize});
    titleLabel_->setFrame({kSelectOneTitleLeft, (height - kSelectOneTitleHeight) / 2, kSelectOneTitleWidth,
                           kSelectOneTitleHeight});
    indicatorLayer_->setFrame({width - kSelectOneArrowRight - kSelectOneArrowSize, (height - kSelectOneArrowSize) / 2,
                               kSelectOneArrowSize, kSelectOneArrowSize});
    // Row 0 draws the top line and indents its lower line to the title at 57; other rows have only
    // a full-width lower line. Both branches set the hidden flag, since a reused cell may come
    // from the other kind of row.
    if (row_ == 0) {
        headerLine_->setHidden(false);
        headerLine_->setFrame({0, 0, width, kSelectOneLine});
        underLine_->setFrame({kSelectOneTitleLeft, height - kSelectOneLine, width - kSelectOneTitleLeft, kSelectOneLine});
    } else {
        headerLine_->setHidden(true);
        underLine_->setFrame({0, height - kSelectOneLine, width, kSelectOneLine});
    }
}
