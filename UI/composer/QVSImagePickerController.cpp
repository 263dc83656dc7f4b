/*
 * Runs the camera in one of two styles, fixed at construction, and turns a shot into a picked
 * image. viewDidLoad sets up the platform picker, and viewWillAppear embeds its view here instead
 * of presenting it. The picker then answers through the delegate methods. In the standard style a
 * shot goes through the photo library and is posted once this screen is dismissed; in the other
 * style it goes to the crop screen. Closing the camera without a photo calls cancelled before the
 * dismissal.
 */
#include "UI/composer/QVSImagePickerController.h"

#include "UI/basicUI/QVSServerErrorView.h"
#include "UI/composer/QVSImagePickerInfo.h"
#include "UI/frame/QVSAppDelegate.h"
#include "basicframework/DateExtension.h"
#include "basicframework/ImageExtension.h"
#include "business/diary/QVSPickerImageBean.h"
#include "platform/foundation/Date.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/media/AssetsLibrary.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/Window.h"

using qvs::Rect;

namespace {

// Scaled to the upload width and passed through JPEG 0.3, as every shot is handed on.
qvs::ImagePtr cameraShotForUpload(const qvs::ImagePtr& image) {
    // Gives null only when scaling gives no image. If the JPEG step fails to encode or decode, the
    // scaled image is used as it is, so a failed compression does not lose the shot.
    qvs::ImagePtr scaled = ImageExtension::imageWithServerSize(image, ImageExtension::kServerSize);
    if (!scaled) return nullptr;
    if (auto jpeg = qvs::ImageCodec::encodeJPEG(*scaled, QVSImagePickerController::kShotQuality))
        if (qvs::ImagePtr decoded = qvs::Image::fromData(*jpeg)) return decoded;
    return scaled;
}

std::shared_ptr<qvs::Button> cameraBarButton(const char* title, double x, std::function<void()> action,
                                             const void* target) {
    auto button = std::make_shared<qvs::Button>(Rect{x, QVSImagePickerController::kButtonTop,
                                                     QVSImagePickerController::kButtonWidth,
                                                     QVSImagePickerController::kButtonHeight});
    button->setBackgroundColor(qvs::Color::clearColor());
    button->setTitle(std::string(title), qvs::ControlState::Normal);
    button->addTarget(target, [action = std::move(action)](qvs::Control&) { action(); },
                      qvs::ControlEvent::TouchUpInside);
    return button;
}

}  // namespace

std::shared_ptr<QVSImagePickerController> QVSImagePickerController::initOrignalStyle() {
    return std::make_shared<QVSImagePickerController>(true);
}

QVSImagePickerController::QVSImagePickerController() : QVSImagePickerController(false) {}

QVSImagePickerController::QVSImagePickerController(bool useOriginalStyle) : isUseOriganlStyle_(useOriginalStyle) {}

QVSImagePickerController::~QVSImagePickerController() {
    *alive_ = false;
    // The picker is shared and can outlive this screen while holding it as delegate, so the link
    // is cut here. It is null if viewDidLoad never ran.
    if (imagePicker_) imagePicker_->setDelegate(nullptr);
}

void QVSImagePickerController::loadView() {
    auto view = std::make_shared<qvs::View>(qvs::Screen::main().bounds());
    view->setBackgroundColor(qvs::Color::whiteColor());
    setView(view);
}

void QVSImagePickerController::viewDidLoad() {
    ViewController::viewDidLoad();
    imagePicker_ = std::make_shared<qvs::ImagePickerController>();
    imagePicker_->setSourceType(qvs::ImagePickerSourceType::Camera);
    imagePicker_->setCameraFlashMode(qvs::CameraFlashMode::Auto);
    imagePicker_->setShowsCameraControls(isUseOriganlStyle_);
    imagePicker_->setCameraDevice(isUseOriganlStyle_ ? qvs::CameraDevice::Rear : qvs::CameraDevice::Front);
    imagePicker_->setDelegate(this);
    // The standard style keeps the platform's own controls, so overlay_ stays null for it.
    if (isUseOriganlStyle_) return;

    imagePicker_->setCameraViewTransform(qvs::AffineTransform::makeScale(kPreviewScale, kPreviewScale));
    Rect screen = view()->bounds();
    // The bar sits on the bottom edge: on a 375 by 667 screen it starts at y 592. The middle
    // button then starts at (375 - 50) / 2 = 162.5 and the right one at 305, which leaves 20
    // points at its right, the same as at the left.
    overlay_ = std::make_shared<qvs::View>(Rect{0, screen.height() - kBarHeight, screen.width(), kBarHeight});
    overlay_->setBackgroundColor(qvs::Color::blackColor());
    double width = screen.width();
    overlay_->addSubview(cameraBarButton("切换", 20, [this] { switchCamera(); }, this));
    overlay_->addSubview(cameraBarButton("拍照", (width - kButtonWidth) / 2, [this] { savePhoto(); }, this));
    overlay_->addSubview(cameraBarButton("取消", width - 70, [this] { cancelCamera(); }, this));
    imagePicker_->setCameraOverlayView(overlay_);
}

void QVSImagePickerController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Embedded, not presented: the live camera comes back each time this screen shows.
    if (imagePicker_->view()->superview() != view().get()) view()->addSubview(imagePicker_->view());
}

void QVSImagePickerController::switchCamera() {
    imagePicker_->setCameraDevice(imagePicker_->cameraDevice() == qvs::CameraDevice::Rear ? qvs::CameraDevice::Front
                                                                                            : qvs::CameraDevice::Rear);
}

void QVSImagePickerController::savePhoto() { imagePicker_->takePicture(); }

void QVSImagePickerController::cancelCamera() { cropImageDidFinish(nullptr); }

void QVSImagePickerController::cropImageDidFinish(const qvs::ImagePtr& image) {
    // A null image means nothing was chosen, and only then is cancelled called; with an image the
    // screen just closes.
    if (!image && cancelled) cancelled();
    dismissViewController(true);
}

void QVSImagePickerController::presentCropControllerWithImage(const qvs::ImagePtr& image) {
    auto crop = std::make_shared<KrelImageCropViewController>(image, KrelImageCropViewController::Circle);
    crop->delegate = this;
    presentViewController(crop, false);
}

// Leaves the crop screen for the camera, so cancelled is not called: the user can still take
// another shot. viewWillAppear puts the preview back.
void QVSImagePickerController::imageCropViewControllerDidCancelCrop(KrelImageCropViewController&) {
    dismissViewController(true);
}

void QVSImagePickerController::imagePickerControllerDidCancel(qvs::ImagePickerController&) {
    if (cancelled) cancelled();
    dismissViewController(true);
}

void QVSImagePickerController::imagePickerDidFinishPickingMedia(qvs::ImagePickerController&,
                                                                const qvs::ImagePickerMediaInfo& info) {
    qvs::ImagePtr shot = info.originalImage;
    if (!shot) return;
    if (!isUseOriganlStyle_) {
        // The preview is taken out before the crop screen covers this one; viewWillAppear adds it
        // again when its superview is no longer this view.
        imagePicker_->view()->removeFromSuperview();
        presentCropControllerWithImage(cameraShotForUpload(shot));
        return;
    }
    // The controller holds the only lasting reference to alive_, so an expired pointer means it
    // has been destroyed. Each library callback must check this before it touches a member, since
    // the answer may come after the screen is gone.
    std::weak_ptr<bool> alive = alive_;
    auto library = std::make_shared<qvs::AssetsLibrary>();
    // Saved with the shot's own orientation, so that it reads back the way it was taken.
    library->writeImageToSavedPhotosAlbum(
        shot, shot->orientation(),
        [this, alive, library, shot](const std::string& url, const std::optional<qvs::AssetsLibraryError>&) {
            // The callback also captures the library, which has no other owner once this method
            // returns.
            if (alive.expired()) return;
            library->assetForURL(
                url,
                [this, alive, shot](const qvs::AssetPtr& asset) {
                    if (alive.expired()) return;
                    if (!asset) {
                        savedPhotoMissing();
                        return;
                    }
                    auto bean = std::make_shared<QVSPickerImageBean>();
                    bean->url = asset->url();
                    // The bean carries the reduced picture, while the posted info carries the full
                    // shot beside it.
                    bean->fullScreenImage = cameraShotForUpload(asset->defaultRepresentation().fullScreenImage());
                    bean->thumbnail = asset->thumbnail();
                    // The day comes from the clock at this moment, not from the asset, as text
                    // such as "2020-03-05 14:07:09".
                    bean->createDate = DateExtension::stringWithDateFormat(qvs::WallClock::now(), "yyyy-MM-dd HH:mm:ss");
                    QVSImagePickerInfo picked{shot, bean};
                    // The info is captured by value, so the post after the dismissal does not need
                    // this controller to be alive.
                    dismissViewController(true, [picked] { picked.post(nullptr); });
                },
                [this, alive](const qvs::AssetsLibraryError&) {
                    if (!alive.expired()) savedPhotoMissing();
                });
        });
}

// Ends the standard style when the saved shot can't be read back. It counts as a cancel, so
// whoever waits for a photo stops waiting. The tip is shown on the app's window because this
// screen is about to go; without an app delegate, error view or window it is skipped and the
// screen still closes.
void QVSImagePickerController::savedPhotoMissing() {
    if (cancelled) cancelled();
    if (QVSAppDelegate* app = QVSAppDelegate::shared(); app && app->errorView && app->window)
        app->errorView->showTips(kSavedPhotoMissing, *app->window);
    dismissViewController(true);
}
