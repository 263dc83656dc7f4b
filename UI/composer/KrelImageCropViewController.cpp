/*
 * Lets a photo be moved and zoomed under a masked hole and cuts out what the hole's bounds show.
 * Each layout derives the hole from the view's size and the mode, and the scroll view's frame and
 * the mask follow from it; the first layout with an image also displays it, zoomed and centred.
 * From then on the scroll view's zoom and offset are the record of the user's choice: cropRect
 * turns them back into image points, a worker queue cuts the pixels, and the main loop dismisses
 * the screen and posts the result.
 */
#include "UI/composer/KrelImageCropViewController.h"

#include <algorithm>
#include <cmath>

#include "UI/basicUI/ButtonClickFrameChange.h"
#include "UI/composer/KrelImageScrollView.h"
#include "UI/composer/KrelTouchView.h"
#include "UI/composer/QVSImagePickerInfo.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/ImageExtension.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/animation/AnimationTransaction.h"
#include "platform/ui/animation/BasicAnimation.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/view/Application.h"
#include "platform/ui/view/ShapeLayer.h"
#include "platform/ui/view/View.h"

using qvs::Rect;

namespace {

constexpr double kCropButtonWidth = 55;
constexpr double kCropButtonHeight = 16;
constexpr double kCropButtonMargin = 16;
constexpr double kCropButtonBottom = 36;
constexpr double kCropTouchEnlarge = 20;

std::shared_ptr<qvs::Button> cropButton(const char* title) {
    auto button = std::make_shared<qvs::Button>(Rect{});
    button->setTitle(std::string(title), qvs::ControlState::Normal);
    button->titleLabel()->setFont(qvs::Font::systemFont(18));
    return button;
}

}  // namespace

KrelImageCropViewController::KrelImageCropViewController(qvs::ImagePtr image, unsigned long mode)
    : cropMode(mode), originalImage_(std::move(image)) {}

KrelImageCropViewController::~KrelImageCropViewController() { *alive_ = false; }

void KrelImageCropViewController::setOriginalImage(qvs::ImagePtr image) {
    // Setting the same image again keeps the user's zoom and position.
    if (image == originalImage_) return;
    originalImage_ = std::move(image);
    // Before the view is loaded there is no scroll view to fill; the first layout displays the
    // image then.
    if (isViewLoaded()) displayImage();
}

void KrelImageCropViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    view()->setBackgroundColor(qvs::Color::blackColor());
    view()->setClipsToBounds(true);

    imageScrollView_ = std::make_shared<KrelImageScrollView>(Rect{});
    imageScrollView_->setClipsToBounds(false);  // the photo shows around the hole under the mask
    view()->addSubview(imageScrollView_);

    overlayView_ = std::make_shared<KrelTouchView>(Rect{});
    // A raw pointer, to a scroll view this controller owns. The overlay is added after it and so
    // lies above it.
    overlayView_->receiver = imageScrollView_.get();
    maskLayer_ = std::make_shared<qvs::ShapeLayer>();
    // The mask path is the overlay's rectangle plus the hole. Under the even-odd rule a point in
    // the hole is enclosed twice and stays unfilled, so the photo shows through.
    maskLayer_->setFillRule(qvs::ShapeLayer::FillRule::EvenOdd);
    maskLayer_->setFillColor(maskLayerColor);
    overlayView_->layer().addSublayer(maskLayer_);
    view()->addSubview(overlayView_);

    moveAndScaleLabel_ = std::make_shared<qvs::Label>(Rect{});
    moveAndScaleLabel_->setText("移动和缩放");
    moveAndScaleLabel_->setTextColor(qvs::Color::whiteColor());
    moveAndScaleLabel_->setFont(qvs::Font::systemFont(18));
    moveAndScaleLabel_->setBackgroundColor(qvs::Color::clearColor());
    moveAndScaleLabel_->setTextAlignment(qvs::TextAlignment::Center);
    view()->addSubview(moveAndScaleLabel_);

    cancelButton_ = cropButton("取消");
    cancelButton_->addTarget(this, [this](qvs::Control&) { cancelCrop(); }, qvs::ControlEvent::TouchUpInside);
    view()->addSubview(cancelButton_);
    chooseButton_ = cropButton("选取");
    chooseButton_->addTarget(this, [this](qvs::Control&) { cropImage(); }, qvs::ControlEvent::TouchUpInside);
    view()->addSubview(chooseButton_);

    doubleTapGestureRecognizer_ = std::make_shared<qvs::TapGestureRecognizer>([this](qvs::GestureRecognizer&) {
        resetZoomScale(true);
    });
    doubleTapGestureRecognizer_->setNumberOfTapsRequired(2);
    doubleTapGestureRecognizer_->setDelaysTouchesEnded(false);
    view()->addGestureRecognizer(doubleTapGestureRecognizer_);
}

void KrelImageCropViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    auto& app = qvs::Application::shared();
    // Remembered before the bar is hidden, so that viewWillDisappear can put back whatever state
    // the previous screen had.
    originalStatusBarHidden_ = app.isStatusBarHidden();
    app.setStatusBarHidden(true);
    double w = view()->frame().width();
    double h = view()->frame().height();
    moveAndScaleLabel_->setFrame({0, 35, w, 18});
    // In a 320 by 480 view this puts the button at x 249 and y 444, leaving 16 points to the right
    // and 20 below.
    chooseButton_->setFrame({w - kCropButtonMargin - kCropButtonWidth, h - kCropButtonBottom, kCropButtonWidth,
                             kCropButtonHeight});
    cancelButton_->setFrame({kCropButtonMargin, h - kCropButtonBottom, kCropButtonWidth, kCropButtonHeight});
    for (auto* button : {chooseButton_.get(), cancelButton_.get()})
        ClickFrameChange::setEnlargeEdgeWithTop(*button, kCropTouchEnlarge, kCropTouchEnlarge, kCropTouchEnlarge,
                                                     kCropTouchEnlarge);
}

void KrelImageCropViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    qvs::Application::shared().setStatusBarHidden(originalStatusBarHidden_);
}

void KrelImageCropViewController::viewWillLayoutSubviews() {
    // The order matters: the scroll view's frame and the mask path both come from the hole, and
    // the path also takes in the overlay's frame, so it is built last.
    updateMaskRect();
    layoutImageScrollView();
    layoutOverlayView();
    updateMaskPath();
    // Made here and not in viewDidLoad because the outline needs the hole, which is first known
    // after updateMaskRect.
    if (!cropLayer_) {
        cropLayer_ = std::make_shared<qvs::Layer>();
        cropLayer_->setBorderWidth(1);
        cropLayer_->setBorderColor(qvs::Color::white(1, 0.6));
        cropLayer_->setFrame(maskRect_);
        cropLayer_->setCornerRadius(maskRect_.height() / 2);
        view()->layer().addSublayer(cropLayer_);
    }
    holdImageOverTheHole();
}

void KrelImageCropViewController::holdImageOverTheHole() {
    qvs::Size image = originalImage_ ? originalImage_->size() : qvs::Size{};
    if (!cropLayer_ || image.width <= 0 || image.height <= 0) return;
    Rect hole = cropLayer_->frame();
    // The larger ratio wins, so neither side falls short. For a 200 point hole and a 1000 by 800
    // image the ratios are 0.25 and 0.2; at 0.2 the image would be only 160 high and leave a gap.
    imageScrollView_->setMinimumZoomScale(std::max(hole.height() / image.height, hole.width() / image.width));
}

void KrelImageCropViewController::viewDidLayoutSubviews() {
    // A zoom view means an image is already displayed, so later layouts don't throw away the
    // user's zoom and position.
    if (imageScrollView_->zoomView()) return;
    displayImage();
    // Showing the image worked out the scroll view's own limits; the hole's minimum holds.
    holdImageOverTheHole();
}

void KrelImageCropViewController::updateMaskRect() {
    double w = view()->frame().width();
    double h = view()->frame().height();
    switch (cropMode) {
    case Circle: {
        // A 320 by 480 view gives a side of 200 and a hole at (60, 140).
        double side = w - 2 * kCircleInset;
        maskRect_ = {kCircleInset, (h - side) / 2, side, side};
        break;
    }
    case Square: {
        auto orientation = qvs::Application::shared().statusBarOrientation();
        bool portrait = orientation == qvs::InterfaceOrientation::Portrait ||
                        orientation == qvs::InterfaceOrientation::PortraitUpsideDown;
        // The margins are totals for both sides: 320 by 480 in portrait gives a side of 280 at
        // (20, 100), and 480 by 320 in landscape gives 230 at (125, 45).
        double side = std::min(w, h) - (portrait ? 40 : 90);
        maskRect_ = {(w - side) / 2, (h - side) / 2, side, side};
        break;
    }
    default: {
        // Every mode value other than Circle and Square lands here, not just Custom.
        std::optional<Rect> custom = dataSource ? dataSource->imageCropViewControllerCustomMaskRect(*this) : std::nullopt;
        maskRect_ = custom.value_or(Rect{});
        break;
    }
    }
}

void KrelImageCropViewController::updateMaskPath() {
    qvs::BezierPath path;
    switch (cropMode) {
    case Circle: path = qvs::BezierPath::ovalIn(maskRect_); break;
    case Square: path = qvs::BezierPath::rect(maskRect_); break;
    default:
        if (dataSource) path = dataSource->imageCropViewControllerCustomMaskPath(*this).value_or(qvs::BezierPath{});
        break;
    }
    // An unchanged hole would otherwise start the path animation again on each layout. The first
    // pass always goes on, since the mask has no path yet.
    if (path == maskPath_ && !maskLayer_->path().isEmpty()) return;
    maskPath_ = path;
    qvs::BezierPath shape = qvs::BezierPath::rect(overlayView_->frame());
    shape.append(maskPath_);
    if (!maskLayer_->path().isEmpty()) {
        auto move = qvs::BasicAnimation::make("path");
        move->duration = qvs::AnimationTransaction::animationDuration();
        move->timingFunction = qvs::AnimationTransaction::animationTimingFunction();
        // Read before setPath below replaces it; afterwards the old shape to start from would be
        // gone.
        move->fromValue = maskLayer_->path();
        move->toValue = shape;
        maskLayer_->addAnimation(move, "path");
    }
    maskLayer_->setPath(shape);
}

void KrelImageCropViewController::layoutImageScrollView() { imageScrollView_->setFrame(maskRect_); }

void KrelImageCropViewController::layoutOverlayView() {
    // The origin stays at the view's own, so the hole's view coordinates also hold inside the
    // mask. At 320 by 480 the overlay is 640 by 960, which still covers the view if its sides
    // swap.
    overlayView_->setFrame({0, 0, 2 * view()->frame().width(), 2 * view()->frame().height()});
}

void KrelImageCropViewController::displayImage() {
    if (!originalImage_) return;
    // The image goes in first, then the zoom, then the offset, because centring is worked out from
    // the image's size and the zoom in force.
    imageScrollView_->displayImage(originalImage_);
    resetZoomScale(false);
    resetContentOffset(false);
}

void KrelImageCropViewController::resetZoomScale(bool animated) {
    if (!originalImage_) return;
    double w = view()->frame().width();
    double h = view()->frame().height();
    qvs::Size image = originalImage_->size();
    if (image.width <= 0 || image.height <= 0) return;
    // Fits the image to the view's shorter side, not to the hole: 1000 by 800 in a 320 by 480 view
    // gives 0.32, shown as 320 by 256.
    double scale = w > h ? h / image.height : w / image.width;
    if (!animated) {
        imageScrollView_->setZoomScale(scale);
        return;
    }
    // Animated, the zoom and the centring are one motion (a separate offset animation would
    // stop the zoom half way): the image's middle, at the starting scale, fills the bounds.
    qvs::Size b = imageScrollView_->bounds().size;
    // With bounds of 200 and a scale of 0.32 this is a 625 point square at (187.5, 87.5) in a 1000
    // by 800 image.
    imageScrollView_->zoomToRect({(image.width - b.width / scale) / 2, (image.height - b.height / scale) / 2,
                                  b.width / scale, b.height / scale},
                                 true);
}

void KrelImageCropViewController::resetContentOffset(bool animated) {
    auto zoom = imageScrollView_->zoomView();
    if (!zoom) return;
    qvs::Size b = imageScrollView_->bounds().size;
    // The zoomed size, also while a zoom animation is still on its way to it.
    qvs::Size z{imageScrollView_->imageSize().width * imageScrollView_->zoomScale(),
                imageScrollView_->imageSize().height * imageScrollView_->zoomScale()};
    // Half the overhang on each axis: 320 by 256 in bounds of 200 gives (60, 28). An axis that
    // doesn't overhang stays at 0.
    imageScrollView_->setContentOffset({z.width > b.width ? (z.width - b.width) / 2 : 0,
                                        z.height > b.height ? (z.height - b.height) / 2 : 0},
                                       animated);
}

Rect KrelImageCropViewController::cropRect() const {
    double z = imageScrollView_->zoomScale();
    if (z <= 0) return {};
    qvs::Point o = imageScrollView_->contentOffset();
    qvs::Size b = imageScrollView_->bounds().size;
    // Dividing by the zoom undoes it: offset (60, 28) and bounds of 200 at 0.32 give (187.5, 87.5)
    // and a 625 point square. The bounds equal the hole's rectangle, so a circular hole still
    // yields a square cut.
    return {o.x / z, o.y / z, b.width / z, b.height / z};
}

qvs::ImagePtr KrelImageCropViewController::croppedImage(const qvs::ImagePtr& image, Rect rect) {
    if (!image) return nullptr;
    // Image points as shown -> pixels of the stored bitmap, for all eight orientations
    // (mirrored ones included, which a plain turn would cut on the wrong side).
    double scale = image->scale();
    Rect upright{rect.x() * scale, rect.y() * scale, rect.width() * scale, rect.height() * scale};
    Rect stored = image->uprightToBitmap().apply(upright);
    // Cuts on whole pixels, with origin and size rounded separately: at scale 1 and upright,
    // (187.5, 87.5) becomes (188, 88) and the size stays 625.
    stored = {std::round(stored.x()), std::round(stored.y()), std::round(stored.width()), std::round(stored.height())};
    qvs::ImagePtr piece = image->cropped(stored);
    if (!piece) return nullptr;
    // The piece still lies as the bitmap was stored, so it takes over the source's orientation
    // before being turned upright. At scale 1 its size in points equals its pixels.
    return ImageExtension::fixOrientation(qvs::Image::make(piece->bitmapPtr(), 1, image->orientation()));
}

void KrelImageCropViewController::cropImage() {
    // The task ends only after the result is posted, so a second tap before that does nothing.
    if (cropping_.isRunning() || !originalImage_) return;
    cropping_ = qvs::BackgroundTask::begin();
    // Rectangle and image are taken now, on the calling thread; the worker then needs neither the
    // scroll view nor any member, and later movement can't change the cut.
    Rect rect = cropRect();
    qvs::ImagePtr image = originalImage_;
    std::weak_ptr<bool> alive = alive_;
    qvs::WorkQueue::global().async([this, alive, image, rect] {
        qvs::ImagePtr cut = croppedImage(image, rect);
        qvs::RunLoop::main().post([this, alive, cut] {
            // The controller holds the one strong reference to the flag, so the weak one expires
            // with it, and this is used only after that check.
            if (!alive.expired()) sendNotification(cut);
        });
    });
}

void KrelImageCropViewController::sendNotification(qvs::ImagePtr image) {
    // Keeps itself until its dismissal has run, since the dismissal may release it.
    auto self = sharedAs<KrelImageCropViewController>();
    dismissViewController(true, [self, image] {
        QVSImagePickerInfo info;
        // A cut that failed arrives as null and is posted all the same, so listeners must expect
        // an empty image.
        info.image = image;
        info.post(self.get());
        self->cropping_.end();
    });
}

void KrelImageCropViewController::cancelCrop() {
    // Runs before either way out, so a waiting observer has been told by the time the screen is
    // popped or the delegate acts.
    if (cancelled) cancelled();
    if (cropType == 1) {
        // The container is held weakly; if it is already gone there is nothing to pop, and the
        // delegate isn't asked instead.
        if (auto container = qvsnavigationController.lock()) container->popViewControllerAnimated(true);
        return;
    }
    if (delegate) delegate->imageCropViewControllerDidCancelCrop(*this);
}
