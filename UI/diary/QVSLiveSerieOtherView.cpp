/*
 * Fills a related-diary box with cards and reports the height it needs; refreshing and measuring
 * both go through fill(), so asking for the height also changes what the cell shows.
 */
#include "UI/diary/QVSLiveSerieOtherView.h"

#include "UI/basicUI/QVSBasicViewController.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"

QVSLiveSerieOtherView::QVSLiveSerieOtherView(qvs::TableViewCellStyle style, std::string reuseIdentifier)
    : QVSAutoFitTableViewCell(style, std::move(reuseIdentifier)), box_(contentView(), frame().width(), delegate) {
    // With clipping on, cards or a button past the reported height are cut off instead of drawn
    // over the next row.
    setClipsToBounds(true);
    setSelectionStyle(qvs::TableViewCellSelectionStyle::None);
    if (auto background = qvs::Image::named(QVSBasicViewController::kBackgroundPicture))
        contentView().setBackgroundColor(qvs::Color::pattern(background));
}

QVSLiveSerieOtherView::~QVSLiveSerieOtherView() = default;

long QVSLiveSerieOtherView::fill(const QVSLiveBeans& beans) {
    const long shown = box_.fillCards(beans);
    if (shown == 0) {
        // Nothing to show: the button folds away with the box.
        const qvs::Rect f = box_.otherButton()->frame();
        box_.otherButton()->setFrame({f.x(), f.y(), f.width(), 0});
    }
    return shown;
}

void QVSLiveSerieOtherView::refreshCell(const std::any& data, long row) {
    // The pointer form of any_cast gives null for another type instead of throwing, so a wrong
    // value leaves the cell as it was.
    if (const auto* beans = std::any_cast<QVSLiveBeans>(&data)) refreshCell(beans, row);
}

void QVSLiveSerieOtherView::refreshCell(const QVSLiveBeans* beans, long) {
    if (beans) fill(*beans);
}

double QVSLiveSerieOtherView::calculateCellHeight(const std::any& data, long row) {
    return calculateCellHeight(std::any_cast<QVSLiveBeans>(&data), row);
}

double QVSLiveSerieOtherView::calculateCellHeight(const QVSLiveBeans* beans, long) {
    if (!beans) return 0;
    const long shown = fill(*beans);
    // The count decides the height: no cards gives 0, so the row vanishes.
    return shown == 0 ? 0 : box_.heightFor(shown);
}
