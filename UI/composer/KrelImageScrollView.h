#pragma once
// The crop screen's zooming view: the photo fills the hole's square at first, zooms between
// that and the scale at which its longer side fits, stays centred while smaller than the
// bounds, and keeps the point under the centre and the zoom when its frame changes size.

#include <memory>

#include "platform/graphics/Image.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/lists/ScrollViewDelegate.h"

namespace qvs {
class ImageView;
}

class KrelImageScrollView : public qvs::ScrollView, public qvs::ScrollViewDelegate {
public:
    explicit KrelImageScrollView(const qvs::Rect& frame);
    ~KrelImageScrollView() override;

    const std::shared_ptr<qvs::ImageView>& zoomView() const { return zoomView_; }
    qvs::Size imageSize() const { return imageSize_; }

    void displayImage(const qvs::ImagePtr& image);
    void configureForImageSize(qvs::Size size);
    void setMaxMinZoomScalesForCurrentBounds();
    void setInitialZoomScale();
    void setInitialContentOffset();
    void prepareToResize();
    void recoverFromResizing();

    // The frame change keeps the centred point and the zoom.
    void setFrame(const qvs::Rect& frame);
    void layoutSubviews() override;
    qvs::View* viewForZoomingInScrollView(qvs::ScrollView&) override;

private:
    std::shared_ptr<qvs::ImageView> zoomView_;
    qvs::Size imageSize_;
    qvs::Point pointToCenterAfterResize_;
    double scaleToRestoreAfterResize_ = 0;
};
