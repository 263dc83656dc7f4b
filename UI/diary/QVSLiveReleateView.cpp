/*
 * Wraps the related-diary box in a view that sizes itself to its cards. Measuring and filling are
 * one step, so asking for the height also changes what is shown.
 */
#include "UI/diary/QVSLiveReleateView.h"

#include "UI/basicUI/QVSBasicViewController.h"
#include "platform/graphics/Image.h"

QVSLiveReleateView::QVSLiveReleateView(const qvs::Rect& frame)
    : View(frame), box_(*this, frame.width(), delegate) {
    if (auto background = qvs::Image::named(QVSBasicViewController::kBackgroundPicture))
        setBackgroundColor(qvs::Color::pattern(background));
}

QVSLiveReleateView::~QVSLiveReleateView() = default;

double QVSLiveReleateView::calculateCellHeight(const QVSLiveBeans* beans, long) {
    if (!beans) return 0;
    return box_.heightFor(box_.fillCards(*beans));
}

void QVSLiveReleateView::refreshCell(const QVSLiveBeans* beans, long row) {
    if (!beans) return;
    // This call is also what fills the cards; only the height of the frame changes.
    const double height = calculateCellHeight(beans, row);
    const qvs::Rect f = frame();
    setFrame({f.x(), f.y(), f.width(), height});
}
