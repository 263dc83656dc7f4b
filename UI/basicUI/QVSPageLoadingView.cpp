/*
 * Stacks a half-transparent rounded backdrop, an animated picture and a caption, laid out once
 * from the frame given at construction. Showing and dismissing only toggle visibility and the
 * animation together, so the same box can be reused.
 */
#include "UI/basicUI/QVSPageLoadingView.h"

#include "UI/basicUI/FrameAnimation.h"
#include "platform/graphics/Font.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"

using qvs::Rect;

QVSPageLoadingView::QVSPageLoadingView(const Rect& frame) : View(frame) {
    setBackgroundColor(qvs::Color::clearColor());
    const double w = frame.width(), h = frame.height();
    auto shade = std::make_shared<qvs::View>(Rect{0, 0, w, h});
    shade->setBackgroundColor(qvs::Color::blackColor());
    // Alpha applies to a view and its subviews, so the backdrop is a sibling of the picture and
    // text, which stay fully opaque.
    shade->setAlpha(0.5);
    shade->layer().setCornerRadius(6);
    addSubview(shade);

    // In a box of 178 by 135 the picture sits at 34.5, 30 and ends at 105; the caption then runs
    // from 115 to 129.
    loadingView = std::make_shared<qvs::ImageView>(
        Rect{(w - kImageWidth) / 2, (h - kImageHeight) / 2, kImageWidth, kImageHeight});
    FrameAnimation::setUp(*loadingView, FrameAnimation::namedFrames(kFramePattern, 1, 13), kCycle);
    addSubview(loadingView);

    titleLabel = std::make_shared<qvs::Label>();
    titleLabel->setFrame({0, loadingView->frame().maxY() + 10, w, 14});
    titleLabel->setTextAlignment(qvs::TextAlignment::Center);
    titleLabel->setTextColor(qvs::Color::whiteColor());
    titleLabel->setFont(qvs::Font::systemFont(14));
    titleLabel->setBackgroundColor(qvs::Color::clearColor());
    titleLabel->setText(kTitle);
    addSubview(titleLabel);
}

QVSPageLoadingView::~QVSPageLoadingView() = default;

void QVSPageLoadingView::showLoadingView() {
    setHidden(false);
    loadingView->startAnimating();
}

void QVSPageLoadingView::dismissLoadingView() {
    loadingView->stopAnimating();
    setHidden(true);
}
