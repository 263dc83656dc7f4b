/*
 * Chooses which picture a view shows and hands it to the layer. Changes of picture, highlight or
 * animation frame end in refresh(), which asks displayedImage() for the current choice. An
 * animation is a chain of single delayed calls on the main run loop: showFrame() advances,
 * refreshes and schedules the next, until stopAnimating() cancels the pending one.
 */
#include "platform/ui/controls/ImageView.h"

#include "platform/foundation/RunLoop.h"

namespace qvs {

static const char* const kFrameAction = "ImageView.nextFrame";

ImageView::ImageView() : ImageView(Rect{}) {}

ImageView::ImageView(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
    setOpaque(false);
}

ImageView::ImageView(ImagePtr image, ImagePtr highlightedImage) : ImageView(Rect{}) {
    // The size is read before the picture is moved away on the next line.
    if (image) setFrame(Rect{Point{}, image->size()});
    image_ = std::move(image);
    highlightedImage_ = std::move(highlightedImage);
    refresh();
}

// The delayed call holds a bare `this`, so it must not outlive the view.
ImageView::~ImageView() { RunLoop::main().cancelPrevious(this, kFrameAction); }

void ImageView::setImage(ImagePtr image) {
    if (image_ == image) return;
    image_ = std::move(image);
    refresh();
}

void ImageView::setHighlightedImage(ImagePtr image) {
    highlightedImage_ = std::move(image);
    refresh();
}

void ImageView::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    refresh();
}

void ImageView::setAnimationImages(std::vector<ImagePtr> images) {
    stopAnimating();
    animationImages_ = std::move(images);
}

void ImageView::setHighlightedAnimationImages(std::vector<ImagePtr> images) {
    stopAnimating();
    highlightedAnimationImages_ = std::move(images);
}

const std::vector<ImagePtr>& ImageView::currentSequence() const {
    return highlighted_ && !highlightedAnimationImages_.empty() ? highlightedAnimationImages_ : animationImages_;
}

double ImageView::frameDuration() const {
    double count = double(currentSequence().size());
    // Eight frames over 0.8 s last 0.1 s each. The callers check for an empty sequence first, so
    // count is not zero here.
    return animationDuration_ > 0 ? animationDuration_ / count : 1.0 / 30;
}

ImagePtr ImageView::displayedImage() const {
    if (animating_) {
        const auto& frames = currentSequence();
        // Changing the highlight may switch to a shorter sequence in mid-run; an index past its
        // end shows the still picture until showFrame() wraps.
        if (frame_ >= 0 && std::size_t(frame_) < frames.size()) return frames[std::size_t(frame_)];
    }
    return highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
}

void ImageView::refresh() {
    layer().setContents(displayedImage());
    layer().setContentsGravity(contentMode());
    setNeedsDisplay();
}

void ImageView::startAnimating() {
    if (animating_ || currentSequence().empty()) return;
    animating_ = true;
    frame_ = 0;
    cyclesDone_ = 0;
    refresh();
    scheduleNextFrame();
}

void ImageView::stopAnimating() {
    RunLoop::main().cancelPrevious(this, kFrameAction);
    if (!animating_) return;
    animating_ = false;
    // With animating_ already off, this brings the still picture back.
    refresh();
}

void ImageView::scheduleNextFrame() {
    RunLoop::main().postDelayed(frameDuration(), [this] { showFrame(); }, this, kFrameAction);
}

void ImageView::showFrame() {
    const long count = long(currentSequence().size());
    if (count == 0) {
        stopAnimating();
        return;
    }
    if (++frame_ >= count) {
        frame_ = 0;
        // With three frames and a repeat count of 2, the first wrap makes cyclesDone_ 1 and goes
        // on, the second makes it 2 and stops. A count of 0 never gets as far as counting.
        if (animationRepeatCount_ > 0 && ++cyclesDone_ >= animationRepeatCount_) {
            stopAnimating();
            return;
        }
    }
    refresh();
    scheduleNextFrame();
}

Size ImageView::sizeThatFits(Size) const {
    ImagePtr shown = displayedImage();
    return shown ? shown->size() : Size{};
}

}  // namespace qvs
