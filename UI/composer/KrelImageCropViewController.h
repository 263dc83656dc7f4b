#pragma once
// The crop screen: the photo moves and zooms under a fixed hole (circle, square or the data
// source's own) in a dark mask; "选取" cuts out the visible part under the hole's square,
// upright, off the main thread, then dismisses the screen and posts the picked-image
// notification with the cut image. "取消" pops back to the album grid (crop type 1) or tells
// the delegate.

#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/BackgroundTask.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/ui/view/BezierPath.h"
#include "platform/ui/view/ViewController.h"

namespace qvs {
class Button;
class Label;
class Layer;
class ShapeLayer;
class TapGestureRecognizer;
}  // namespace qvs

class KrelImageCropViewController;
class KrelImageScrollView;
class KrelTouchView;
class QVSNavigationController;

class KrelImageCropViewControllerDelegate {
public:
    virtual ~KrelImageCropViewControllerDelegate() = default;
    virtual void imageCropViewControllerDidCancelCrop(KrelImageCropViewController& controller) = 0;
};

class KrelImageCropViewControllerDataSource {
public:
    virtual ~KrelImageCropViewControllerDataSource() = default;
    // Nothing: the hole is empty (and has no outline).
    virtual std::optional<qvs::Rect> imageCropViewControllerCustomMaskRect(KrelImageCropViewController&) {
        return std::nullopt;
    }
    virtual std::optional<qvs::BezierPath> imageCropViewControllerCustomMaskPath(KrelImageCropViewController&) {
        return std::nullopt;
    }
};

class KrelImageCropViewController : public qvs::ViewController {
public:
    enum CropMode : unsigned long { Circle = 0, Square = 1, Custom = 2 };
    static constexpr double kCircleInset = 60;

    explicit KrelImageCropViewController(qvs::ImagePtr image, unsigned long cropMode = Circle);
    ~KrelImageCropViewController() override;

    const qvs::ImagePtr& originalImage() const { return originalImage_; }
    void setOriginalImage(qvs::ImagePtr image);
    unsigned long cropMode = Circle;
    long cropType = 0;
    // The album picker's container (crop type 1). Held weakly: that container holds this screen.
    std::weak_ptr<QVSNavigationController> qvsnavigationController;
    KrelImageCropViewControllerDelegate* delegate = nullptr;
    KrelImageCropViewControllerDataSource* dataSource = nullptr;
    qvs::Color maskLayerColor = qvs::Color::white(0, 0.7);
    // Hears "取消" (observers waiting for the cut use it to stop waiting).
    std::function<void()> cancelled;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void viewDidLayoutSubviews() override;
    bool prefersStatusBarHidden() const override { return true; }

    void updateMaskRect();
    void updateMaskPath();
    void layoutImageScrollView();
    void layoutOverlayView();
    void displayImage();
    void resetZoomScale(bool animated);
    void resetContentOffset(bool animated);
    // The visible part of the image, in image points.
    qvs::Rect cropRect() const;
    // The part of `image` inside `rect` (image points, as displayed), upright, scale 1.
    static qvs::ImagePtr croppedImage(const qvs::ImagePtr& image, qvs::Rect rect);
    void cropImage();
    void cancelCrop();
    void sendNotification(qvs::ImagePtr image);

    // ---- Parts ----
    const qvs::Rect& maskRect() const { return maskRect_; }
    const qvs::BezierPath& maskPath() const { return maskPath_; }
    const std::shared_ptr<KrelImageScrollView>& imageScrollView() const { return imageScrollView_; }
    const std::shared_ptr<KrelTouchView>& overlayView() const { return overlayView_; }
    const std::shared_ptr<qvs::ShapeLayer>& maskLayer() const { return maskLayer_; }
    const std::shared_ptr<qvs::Layer>& cropLayer() const { return cropLayer_; }
    const std::shared_ptr<qvs::Label>& moveAndScaleLabel() const { return moveAndScaleLabel_; }
    const std::shared_ptr<qvs::Button>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<qvs::Button>& chooseButton() const { return chooseButton_; }

private:
    // The smallest zoom at which the image still covers the hole's square.
    void holdImageOverTheHole();

    qvs::ImagePtr originalImage_;
    qvs::Rect maskRect_;
    qvs::BezierPath maskPath_;
    std::shared_ptr<KrelImageScrollView> imageScrollView_;
    std::shared_ptr<KrelTouchView> overlayView_;
    std::shared_ptr<qvs::ShapeLayer> maskLayer_;
    std::shared_ptr<qvs::Layer> cropLayer_;
    std::shared_ptr<qvs::Label> moveAndScaleLabel_;
    std::shared_ptr<qvs::Button> cancelButton_;
    std::shared_ptr<qvs::Button> chooseButton_;
    std::shared_ptr<qvs::TapGestureRecognizer> doubleTapGestureRecognizer_;
    bool originalStatusBarHidden_ = false;
    // The picture she chose, under way from 选取 until it is handed on (an avatar is uploaded from
    // there), so that an ending meanwhile still sends it.
    qvs::BackgroundTask cropping_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
