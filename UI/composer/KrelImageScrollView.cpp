/*
 * Shows one image in a zooming scroll view that acts as its own delegate. displayImage() replaces
 * the image view and hands its size to configureForImageSize(), which sets the content size, zoom
 * limits, starting zoom and offset in that order. A change of frame size runs between
 * prepareToResize() and recoverFromResizing(), which share the saved point and scale.
 * layoutSubviews() handles only the centring of a picture smaller than the bounds.
 */
#include "UI/composer/KrelImageScrollView.h"

#include <algorithm>
#include <cfloat>

#include "platform/ui/controls/ImageView.h"

KrelImageScrollView::KrelImageScrollView(const qvs::Rect& frame) : ScrollView(frame) {
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setBouncesZoom(true);
    setScrollsToTop(false);
    setDecelerationRate(kDecelerationRateFast);
    setDelegate(this);
}

// The delegate base is destroyed before the ScrollView base, so the pointer set in the constructor
// must be cleared while both still exist.
KrelImageScrollView::~KrelImageScrollView() { setDelegate(nullptr); }

qvs::View* KrelImageScrollView::viewForZoomingInScrollView(qvs::ScrollView&) { return zoomView_.get(); }

void KrelImageScrollView::layoutSubviews() {
    ScrollView::layoutSubviews();
    if (!zoomView_) return;
    // Centred while smaller than the bounds.
    qvs::Size bounds = this->bounds().size;
    qvs::Rect frame = zoomView_->frame();
    // An axis that overflows the bounds gets origin 0 and is left to scrolling. A picture 200 wide
    // in bounds 320 wide gets x = (320 - 200) / 2 = 60.
    double x = frame.width() < bounds.width ? (bounds.width - frame.width()) / 2 : 0;
    double y = frame.height() < bounds.height ? (bounds.height - frame.height()) / 2 : 0;
    if (x != frame.x() || y != frame.y()) zoomView_->setFrame({x, y, frame.width(), frame.height()});
}

void KrelImageScrollView::setFrame(const qvs::Rect& frame) {
    bool sizeChanging = frame.size.width != this->frame().width() || frame.size.height != this->frame().height();
    // This must run before the base class takes the new frame, since it reads the old bounds,
    // scale and minimum. A pure move skips both steps.
    if (sizeChanging && zoomView_) prepareToResize();
    ScrollView::setFrame(frame);
    if (sizeChanging && zoomView_) recoverFromResizing();
}

void KrelImageScrollView::displayImage(const qvs::ImagePtr& image) {
    if (zoomView_) zoomView_->removeFromSuperview();
    zoomView_.reset();
    // The old zoom is dropped while no image view is attached, so the new picture's size is
    // measured at scale 1.
    setZoomScale(1);
    zoomView_ = std::make_shared<qvs::ImageView>(image);
    addSubview(zoomView_);
    configureForImageSize(image ? image->size() : qvs::Size{});
}

void KrelImageScrollView::configureForImageSize(qvs::Size size) {
    imageSize_ = size;
    // The order matters: the limits must exist before a scale is chosen, and the offset is
    // computed from the frame which that scale produces.
    setContentSize(size);
    setMaxMinZoomScalesForCurrentBounds();
    setInitialZoomScale();
    setInitialContentOffset();
}

void KrelImageScrollView::setMaxMinZoomScalesForCurrentBounds() {
    qvs::Size b = bounds().size;
    if (imageSize_.width <= 0 || imageSize_.height <= 0 || b.width <= 0) return;
    double xs = b.width / imageSize_.width;
    double ys = b.height / imageSize_.height;
    // For a 640x960 image in 320x320 bounds the axis scales are 0.5 and 0.333. The terms below are
    // then 1, 1.5 and 0.333, so the limits become 0.333 and 1.5. One of the first two terms is at
    // least 1, hence the maximum is too.
    double maxScale = std::max(xs, ys);
    double minScale = std::min(xs, ys);
    double imageScale =
        std::max({maxScale * imageSize_.width / b.width, maxScale * imageSize_.height / b.width, minScale});
    maxScale = std::max(maxScale, imageScale);
    setMaximumZoomScale(maxScale);
    setMinimumZoomScale(std::min(minScale, maxScale));
}

void KrelImageScrollView::setInitialZoomScale() {
    qvs::Size b = bounds().size;
    if (imageSize_.width <= 0 || imageSize_.height <= 0) return;
    // The larger ratio fills both axes: 640x960 in 320x320 starts at 0.5 and is shown as 320x480.
    setZoomScale(std::max(b.width / imageSize_.width, b.height / imageSize_.height));
}

void KrelImageScrollView::setInitialContentOffset() {
    if (!zoomView_) return;
    qvs::Size b = bounds().size;
    qvs::Rect z = zoomView_->frame();
    // Shows the middle of the overflow: a 320x480 picture in 320x320 bounds starts at offset (0,
    // 80).
    setContentOffset({z.width() > b.width ? (z.width() - b.width) / 2 : 0,
                      z.height() > b.height ? (z.height() - b.height) / 2 : 0});
}

void KrelImageScrollView::prepareToResize() {
    qvs::Rect b = bounds();
    // Kept in the image view's own coordinates, so the point still names the same spot after the
    // zoom scale changes.
    pointToCenterAfterResize_ = convertPointToView({b.midX(), b.midY()}, zoomView_.get());
    scaleToRestoreAfterResize_ = zoomScale();
    // Zero marks "was at the minimum". The clamp in recoverFromResizing() turns it into the new
    // minimum, so a picture zoomed fully out stays so.
    if (scaleToRestoreAfterResize_ <= minimumZoomScale() + FLT_EPSILON) scaleToRestoreAfterResize_ = 0;
}

void KrelImageScrollView::recoverFromResizing() {
    setMaxMinZoomScalesForCurrentBounds();
    setZoomScale(std::min(maximumZoomScale(), std::max(minimumZoomScale(), scaleToRestoreAfterResize_)));
    qvs::Point center = zoomView_->convertPointToView(pointToCenterAfterResize_, this);
    qvs::Size b = bounds().size;
    qvs::Size content = contentSize();
    // Puts the saved point back in the middle without scrolling past the content. With content 480
    // and bounds 320 the offset stays within 0 and 160. The inner max keeps the upper limit from
    // going below the lower one, which std::clamp requires.
    double x = std::clamp(center.x - b.width / 2, 0.0, std::max(0.0, content.width - b.width));
    double y = std::clamp(center.y - b.height / 2, 0.0, std::max(0.0, content.height - b.height));
    setContentOffset({x, y});
}
