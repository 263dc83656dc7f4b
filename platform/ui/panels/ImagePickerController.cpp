/*
 * Puts a camera behind a full-screen view with a preview, an optional overlay and its own
 * controls. The camera object holds the device and flash mode, and the setters also update the
 * matching views if these exist; settings made earlier are picked up when loadView() builds the
 * screen. A picture travels from takePicture() through the camera's callback to delivered(), which
 * shows it in the preview and passes it to the delegate.
 */
#include "platform/ui/panels/ImagePickerController.h"

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Screen.h"

namespace qvs {

namespace {

const char* flashTitle(CameraFlashMode mode) {
    switch (mode) {
        case CameraFlashMode::Off: return "关闭";
        case CameraFlashMode::Auto: return "自动";
        case CameraFlashMode::On: return "打开";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

std::shared_ptr<Button> controlButton(const char* title) {
    auto button = std::make_shared<Button>(ButtonType::Custom);
    // The shutter passes null and stays without a title.
    if (title) button->setTitle(std::string(title), ControlState::Normal);
    button->setTitleColor(Color::whiteColor(), ControlState::Normal);
    return button;
}

}  // namespace

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType type) {
    // Only the camera is asked about; the two library sources always count as available.
    return type != ImagePickerSourceType::Camera || Camera::isAvailable();
}

ImagePickerController::ImagePickerController(CameraPictureSource& source)
    : camera_(std::make_unique<Camera>(source)) {}

ImagePickerController::~ImagePickerController() = default;

void ImagePickerController::setCameraDevice(CameraDevice device) {
    camera_->setDevice(device);
    // The front camera has no flash.
    if (flash_) flash_->setHidden(!Camera::isFlashAvailable(device));
}

void ImagePickerController::setCameraFlashMode(CameraFlashMode mode) {
    camera_->setFlashMode(mode);
    if (flash_) flash_->setTitle(std::string(flashTitle(mode)), ControlState::Normal);
}

void ImagePickerController::setShowsCameraControls(bool shows) {
    showsControls_ = shows;
    if (controls_) controls_->setHidden(!shows);
}

void ImagePickerController::setCameraOverlayView(std::shared_ptr<View> view) {
    // The old overlay must leave the view tree before its pointer is replaced. A null view just
    // clears the overlay, as placeOverlay() then returns at once.
    if (overlay_) overlay_->removeFromSuperview();
    overlay_ = std::move(view);
    placeOverlay();
}

void ImagePickerController::setCameraViewTransform(const AffineTransform& transform) {
    previewTransform_ = transform;
    if (preview_) preview_->setTransform(transform);
}

void ImagePickerController::placeOverlay() {
    // An overlay set before the view loads waits here; loadView() calls again once the root is in
    // place.
    if (!overlay_ || !isViewLoaded()) return;
    // Over the preview, under the platform's controls.
    if (controls_) view()->insertSubviewBelow(overlay_, controls_.get());
    else view()->addSubview(overlay_);
}

void ImagePickerController::loadView() {
    Rect screen = Screen::main().bounds();
    auto root = std::make_shared<View>(screen);
    root->setBackgroundColor(Color::blackColor());
    // The preview stops where the control bar starts: on a 320 by 568 screen it is 472 high.
    preview_ = std::make_shared<ImageView>(Rect{0, 0, screen.size.width, screen.size.height - kControlsHeight});
    preview_->setContentMode(ContentMode::ScaleAspectFill);
    preview_->setClipsToBounds(true);
    preview_->setTransform(previewTransform_);
    root->addSubview(preview_);

    // Covers the whole screen, not just the bar, because the flash and device buttons sit at the
    // top. Hiding this one view therefore hides all the controls.
    controls_ = std::make_shared<View>(Rect{0, 0, screen.size.width, screen.size.height});
    controls_->setHidden(!showsControls_);
    auto bar = std::make_shared<View>(
        Rect{0, screen.size.height - kControlsHeight, screen.size.width, kControlsHeight});
    bar->setBackgroundColor(Color::white(0, 0.8));
    controls_->addSubview(bar);
    cancel_ = controlButton("取消");
    cancel_->setFrame({10, (kControlsHeight - 44) / 2, 60, 44});
    shutter_ = controlButton(nullptr);
    shutter_->setBackgroundColor(Color::whiteColor());
    shutter_->setFrame({(screen.size.width - 66) / 2, (kControlsHeight - 66) / 2, 66, 66});
    // Half of the 66 point side, which makes the shutter round.
    shutter_->layer().setCornerRadius(33);
    bar->addSubview(cancel_);
    bar->addSubview(shutter_);
    flash_ = controlButton(flashTitle(camera_->flashMode()));
    flash_->setFrame({10, 10, 60, 30});
    flash_->setHidden(!Camera::isFlashAvailable(camera_->device()));
    switchCamera_ = controlButton("切换");
    switchCamera_->setFrame({screen.size.width - 70, 10, 60, 30});
    controls_->addSubview(flash_);
    controls_->addSubview(switchCamera_);
    root->addSubview(controls_);

    cancel_->addTarget(this, [this](Control&) { cancel(); }, ControlEvent::TouchUpInside);
    shutter_->addTarget(this, [this](Control&) { takePicture(); }, ControlEvent::TouchUpInside);
    flash_->addTarget(
        this,
        [this](Control&) {
            // Steps from Auto to On, from On to Off, and from Off back to Auto.
            CameraFlashMode next = cameraFlashMode() == CameraFlashMode::Auto ? CameraFlashMode::On
                                   : cameraFlashMode() == CameraFlashMode::On ? CameraFlashMode::Off
                                                                              : CameraFlashMode::Auto;
            setCameraFlashMode(next);
        },
        ControlEvent::TouchUpInside);
    switchCamera_->addTarget(
        this,
        [this](Control&) {
            setCameraDevice(cameraDevice() == CameraDevice::Rear ? CameraDevice::Front : CameraDevice::Rear);
        },
        ControlEvent::TouchUpInside);
    // Must come before placeOverlay(), which does nothing until the view is loaded.
    setView(root);
    placeOverlay();
}

bool ImagePickerController::takePicture() {
    // The source type starts as the photo library, so a caller must choose the camera first or the
    // shutter does nothing.
    if (sourceType_ != ImagePickerSourceType::Camera) return false;
    // The picker owns the camera that is given this callback, so the callback holds it weakly; a
    // picture that arrives after the picker is gone is dropped.
    std::weak_ptr<ImagePickerController> weak = sharedAs<ImagePickerController>();
    return camera_->takePicture([weak](const CapturedPicture& picture) {
        if (auto self = weak.lock()) self->delivered(picture);
    });
}

void ImagePickerController::delivered(const CapturedPicture& picture) {
    // Keeps the picker alive to the end of the call, as the delegate may let go of it while
    // answering.
    auto self = sharedAs<ImagePickerController>();
    if (preview_) preview_->setImage(picture.image);
    ImagePickerMediaInfo info;
    info.originalImage = picture.image;
    if (allowsEditing_) info.editedImage = picture.image;
    // Device and flash mode come from the picture itself, since the camera's settings may have
    // changed while it was on its way.
    info.device = picture.device;
    info.flashMode = picture.flashMode;
    if (delegate_) delegate_->imagePickerDidFinishPickingMedia(*this, info);
}

void ImagePickerController::cancel() {
    auto self = sharedAs<ImagePickerController>();
    // With a delegate, the picker does not dismiss itself; closing it is left to the delegate.
    if (delegate_) delegate_->imagePickerControllerDidCancel(*this);
    else dismissViewController(true);
}

}  // namespace qvs
