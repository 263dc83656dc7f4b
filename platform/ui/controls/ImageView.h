#pragma once
// A view that shows a picture through its layer's contents, placed by the content mode
// (stretchable pictures keep their caps), or the highlighted picture while highlighted, or a
// frame sequence: startAnimating() shows animationImages one after another, each for
// animationDuration / count seconds (1/30 s each when no duration is set), animationRepeatCount
// times (0: for ever), then the picture again. Frames follow the run loop's clock. Image views
// take no touches unless switched on.

#include <memory>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/ui/view/View.h"

namespace qvs {

class ImageView : public View {
public:
    ImageView();
    explicit ImageView(const Rect& frame);
    // Sized to the picture.
    explicit ImageView(ImagePtr image, ImagePtr highlightedImage = nullptr);
    ~ImageView() override;

    const ImagePtr& image() const { return image_; }
    void setImage(ImagePtr image);
    const ImagePtr& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(ImagePtr image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    const std::vector<ImagePtr>& animationImages() const { return animationImages_; }
    // A new sequence stops a running one.
    void setAnimationImages(std::vector<ImagePtr> images);
    const std::vector<ImagePtr>& highlightedAnimationImages() const { return highlightedAnimationImages_; }
    void setHighlightedAnimationImages(std::vector<ImagePtr> images);
    double animationDuration() const { return animationDuration_; }
    void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
    long animationRepeatCount() const { return animationRepeatCount_; }
    void setAnimationRepeatCount(long count) { animationRepeatCount_ = count; }
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    // The picture on screen now: a frame of the sequence while it runs.
    ImagePtr displayedImage() const;
    // Index of the frame shown while animating, else -1.
    long currentFrame() const { return animating_ ? frame_ : -1; }

    // The picture's size; zero without one.
    Size sizeThatFits(Size size) const override;

private:
    const std::vector<ImagePtr>& currentSequence() const;
    double frameDuration() const;
    void showFrame();
    void scheduleNextFrame();
    void refresh();

    ImagePtr image_;
    ImagePtr highlightedImage_;
    bool highlighted_ = false;
    std::vector<ImagePtr> animationImages_;
    std::vector<ImagePtr> highlightedAnimationImages_;
    double animationDuration_ = 0;
    long animationRepeatCount_ = 0;
    bool animating_ = false;
    long frame_ = 0;
    long cyclesDone_ = 0;
};

}  // namespace qvs
