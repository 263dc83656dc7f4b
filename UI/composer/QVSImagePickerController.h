#pragma once
// The app's camera screen, wrapping the platform's camera picker in two styles:
//
// - standard (initOrignalStyle): the platform's controls and the rear camera. The shot is saved
//   to Saved Photos with its own orientation, read back, and after this screen's dismissal
//   the picked-image notification carries the shot and a prepared bean.
// - own (the default): the front camera enlarged 1.5 times under a black bar with "切换",
//   "拍照" and "取消"; the shot goes to the crop screen, which posts the notification.
//
// Neither style calls back a delegate. `cancelled` hears the user close the camera without a
// photo (observers use it to stop waiting).

#include <functional>
#include <memory>

#include "UI/composer/KrelImageCropViewController.h"
#include "platform/ui/panels/ImagePickerController.h"
#include "platform/ui/view/ViewController.h"

namespace qvs {
class Button;
class View;
}  // namespace qvs

class QVSImagePickerController : public qvs::ViewController,
                                 public qvs::ImagePickerControllerDelegate,
                                 public KrelImageCropViewControllerDelegate {
public:
    static constexpr double kBarHeight = 75;
    static constexpr double kButtonWidth = 50;
    static constexpr double kButtonHeight = 30;
    static constexpr double kButtonTop = 20;
    static constexpr double kPreviewScale = 1.5;
    static constexpr double kShotQuality = 0.3;
    // Said when the saved shot cannot be read back.
    static constexpr char kSavedPhotoMissing[] = "照片读取失败";

    // The standard style.
    static std::shared_ptr<QVSImagePickerController> initOrignalStyle();
    // The own style.
    QVSImagePickerController();
    explicit QVSImagePickerController(bool useOriginalStyle);
    ~QVSImagePickerController() override;

    bool isUseOriganlStyle() const { return isUseOriganlStyle_; }
    const std::shared_ptr<qvs::ImagePickerController>& imagePicker() const { return imagePicker_; }
    // Own style: the bar and its buttons.
    const std::shared_ptr<qvs::View>& overlayBar() const { return overlay_; }
    std::function<void()> cancelled;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void switchCamera();
    void savePhoto();
    void cancelCamera();
    // Dismisses the camera screen (nil: nothing was chosen).
    void cropImageDidFinish(const qvs::ImagePtr& image);
    void presentCropControllerWithImage(const qvs::ImagePtr& image);

    void imageCropViewControllerDidCancelCrop(KrelImageCropViewController& controller) override;
    void imagePickerDidFinishPickingMedia(qvs::ImagePickerController& picker,
                                          const qvs::ImagePickerMediaInfo& info) override;
    void imagePickerControllerDidCancel(qvs::ImagePickerController& picker) override;

private:
    void savedPhotoMissing();

    bool isUseOriganlStyle_ = false;
    std::shared_ptr<qvs::ImagePickerController> imagePicker_;
    std::shared_ptr<qvs::View> overlay_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
