/*
 * Draws one row in either of two forms and keeps its tick in step with the model it shows. dequeue
 * hands a row's data to refreshCell, which casts it to the model of the cell's type, fills the
 * title, works out height and tick, and lets placeParts lay out the parts from the stored row,
 * height and row count. For an item row the height comes from calculateCellHeight, which also
 * fills the subtitle, so it must run before the layout. setselect flips the shown model, so it has
 * an effect only after refreshCell has stored one.
 */
#include "UI/basicUI/QVSSelectItemCell.h"

#include <algorithm>

#include "basicframework/ColorExtension.h"
#include "business/reference/QVSSelectItemBean.h"
#include "business/reference/QVSSelectSubItemBean.h"
#include "platform/foundation/Utf16.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/view/Layer.h"

using qvs::Rect;

namespace {

constexpr double kSelectCellHairline = 0.5;
constexpr double kSelectCellInset = 15;
constexpr double kSelectCellCardInset = 24;

qvs::Color selectCellHex(const char* hex) {
    return ColorExtension::colorWithHexString(hex).value_or(qvs::Color::blackColor());
}

std::shared_ptr<qvs::Layer> selectCellHairline() {
    auto line = std::make_shared<qvs::Layer>();
    line->setBackgroundColor(selectCellHex("#a0a0a0"));
    return line;
}

// The any must hold exactly a shared_ptr to T; another type or an empty any gives null, which
// refreshCell shows as a blank title with the tick off.
template <class T> std::shared_ptr<T> selectCellModel(const std::any& data) {
    const auto* model = std::any_cast<std::shared_ptr<T>>(&data);
    return model ? *model : nullptr;
}

}  // namespace

QVSSelectItemCell::QVSSelectItemCell(qvs::TableViewCellStyle style, std::string reuseIdentifier, int type,
                                     long maxCount)
    : QVSAutoFitTableViewCell(style, std::move(reuseIdentifier)), type(type), maxCount(maxCount) {
    titleLabel = std::make_shared<qvs::Label>();
    titleLabel->setBackgroundColor(qvs::Color::whiteColor());
    titleLabel->setTextAlignment(qvs::TextAlignment::Left);
    titleLabel->setTextColor(qvs::Color::blackColor());
    titleLabel->setFont(qvs::Font::systemFont(16));
    contentView().addSubview(titleLabel);

    selectLayer = std::make_shared<qvs::Layer>();
    contentView().layer().addSublayer(selectLayer);
    underline = selectCellHairline();
    contentView().layer().addSublayer(underline);

    // Only an item row has these two parts; on a sub-item row they stay null, so code that touches
    // them must look at type first.
    if (type == ItemRow) {
        subtitleLabel = std::make_shared<qvs::Label>(Rect{128, 17, 144, 0});
        subtitleLabel->setBackgroundColor(qvs::Color::whiteColor());
        subtitleLabel->setTextAlignment(qvs::TextAlignment::Right);
        subtitleLabel->setTextColor(selectCellHex("#787878"));
        subtitleLabel->setFont(qvs::Font::systemFont(13));
        subtitleLabel->setNumberOfLines(0);
        contentView().addSubview(subtitleLabel);
        headerline = selectCellHairline();
        contentView().layer().addSublayer(headerline);
    }
}

// The type counts only when the pool has no cell to give: a reused cell keeps the type it was
// built with, so one table must hold rows of one type. maxCount is set before refreshCell, whose
// layout uses it to find the last row.
std::shared_ptr<QVSSelectItemCell> QVSSelectItemCell::dequeue(qvs::TableView& table, int type, long rows,
                                                              const std::any& data, long row) {
    auto cell = std::dynamic_pointer_cast<QVSSelectItemCell>(table.dequeueReusableCell(kReuseIdentifier));
    if (!cell) cell = std::make_shared<QVSSelectItemCell>(qvs::TableViewCellStyle::Default, kReuseIdentifier, type, rows);
    cell->maxCount = rows;
    cell->setSelectionStyle(qvs::TableViewCellSelectionStyle::None);
    cell->refreshCell(data, row);
    return cell;
}

double QVSSelectItemCell::calculateCellHeight(const std::any& data, long row) {
    if (type != ItemRow) return 0;
    auto item = selectCellModel<QVSSelectItemBean>(data);
    std::string joined;
    if (item && item->subTitle)
        for (const auto& sub : *item->subTitle)
            if (sub && sub->isSelect) joined += sub->titile.value_or("") + "，";
    // The separator after the last name goes.
    if (!joined.empty()) {
        // The full-width comma is three bytes in UTF-8 but one unit in UTF-16, so one pop_back
        // removes it whole: "A，B，" becomes "A，B".
        std::u16string units = qvs::utf16::fromUtf8(joined);
        units.pop_back();
        joined = qvs::utf16::toUtf8(units);
    }
    if (joined.empty()) {
        subtitleLabel->setText("");
        return kItemRowHeight;
    }
    // sizeToFit wraps to the width it finds, so 144 is set first; it may also narrow the label, so
    // 144 is put back and the right-aligned text keeps its edge at 272. A fitted height of 32
    // gives a row of 17 + 32 + 17 = 66.
    subtitleLabel->setFrame({128, 17, 144, subtitleLabel->frame().height()});
    subtitleLabel->setText(joined);
    subtitleLabel->sizeToFit();
    Rect fitted = subtitleLabel->frame();
    subtitleLabel->setFrame({fitted.x(), fitted.y(), 144, fitted.height()});
    return subtitleLabel->frame().maxY() + 17;
}

void QVSSelectItemCell::refreshCell(const std::any& data, long row) {
    row_ = row;
    if (type == ItemRow) {
        bean = selectCellModel<QVSSelectItemBean>(data);
        titleLabel->setText(bean ? bean->title.value_or("") : "");
        rowHeight_ = calculateCellHeight(data, row);
        showTick(bean && bean->isSelect);
    } else {
        sbean = selectCellModel<QVSSelectSubItemBean>(data);
        titleLabel->setText(sbean ? sbean->titile.value_or("") : "");
        rowHeight_ = subItemRowHeight(row);
        showTick(sbean && sbean->isSelect);
    }
    Rect f = frame();
    setFrame({f.x(), f.y(), type == ItemRow ? f.width() : kCardWidth, rowHeight_});
    placeParts();
}

void QVSSelectItemCell::setselect(std::vector<std::shared_ptr<QVSSelectSubItemBean>>& selectArray) {
    if (type == ItemRow) {
        if (!bean) return;
        showTick(!bean->isSelect);
        bean->isSelect = !bean->isSelect;
        return;
    }
    if (!sbean) return;
    if (!sbean->isSelect) {
        showTick(true);
        selectArray.push_back(sbean);
    } else {
        showTick(false);
        // Matched by object, not by name. A sub-item that was ticked without going into this array
        // is not found, and nothing is erased.
        selectArray.erase(std::remove(selectArray.begin(), selectArray.end(), sbean), selectArray.end());
    }
    sbean->isSelect = !sbean->isSelect;
}

void QVSSelectItemCell::showTick(bool chosen) { selectLayer->setContents(qvs::Image::named(chosen ? kTickOn : kTickOff)); }

void QVSSelectItemCell::layoutSubviews() {
    QVSAutoFitTableViewCell::layoutSubviews();
    placeParts();
}

void QVSSelectItemCell::placeParts() {
    double width = type == ItemRow ? bounds().width() : kCardWidth;
    double h = rowHeight_;
    bool last = row_ + 1 == maxCount;
    if (type == ItemRow) {
        titleLabel->setFrame({kSelectCellInset, (h - 16) / 2, 98, 16});
        selectLayer->setFrame({width - kSelectCellInset - kTickSize, (h - kTickSize) / 2, kTickSize, kTickSize});
        underline->setFrame({kSelectCellInset, h - kSelectCellHairline, width - kSelectCellInset, kSelectCellHairline});
        // A reused cell may come from another row, so each branch sets the visibility of both
        // lines. A lone row counts as first, not last: it has the top line and the inset
        // underline. With more rows, the last one moves headerline to its bottom edge, full width,
        // in place of the underline.
        if (row_ == 0) {
            headerline->setFrame({0, 0, width, kSelectCellHairline});
            headerline->setHidden(false);
            underline->setHidden(false);
        } else if (last) {
            headerline->setFrame({0, h - kSelectCellHairline, width, kSelectCellHairline});
            headerline->setHidden(false);
            underline->setHidden(true);
        } else {
            headerline->setHidden(true);
            underline->setHidden(false);
        }
        return;
    }
    titleLabel->setFrame({kSelectCellCardInset, (h - 16) / 2, 200, 16});
    // On the 290-point card the tick starts at 290 - 24 - 22 = 244, and in the 55-point first row
    // its top is at (55 - 22) / 2 = 16.5.
    selectLayer->setFrame({width - kSelectCellCardInset - kTickSize, (h - kTickSize) / 2, kTickSize, kTickSize});
    if (last)
        underline->setFrame({0, h - kSelectCellHairline, width, kSelectCellHairline});
    else
        underline->setFrame(
            {kSelectCellCardInset, h - kSelectCellHairline, width - 2 * kSelectCellCardInset, kSelectCellHairline});
}
