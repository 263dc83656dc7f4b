#pragma once
// The platform's picker screen with the camera source: a preview (with the camera view
// transform), the overlay view on top, and, when shown, the platform's controls: a cancel
// button ("取消"), the shutter, flash and camera switches. takePicture() (the shutter) takes
// the next picture of the camera stand-in's source and hands it, with its orientation, to the
// delegate's did-finish-picking; cancel does what the platform's cancel control does: tells
// the delegate, or dismisses the picker when there is none. The delegate is not owned.

#include <memory>
#include <string>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/media/Camera.h"
#include "platform/ui/view/ViewController.h"

namespace qvs {

class Button;
class ImagePickerController;
class ImageView;

enum class ImagePickerSourceType { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };

inline constexpr char kImagePickerMediaTypeImage[] = "public.image";

struct ImagePickerMediaInfo {
    std::string mediaType = kImagePickerMediaTypeImage;
    ImagePtr originalImage;  // with its orientation
    ImagePtr editedImage;    // when editing is allowed: the same picture (no editor here)
    CameraDevice device = CameraDevice::Rear;
    CameraFlashMode flashMode = CameraFlashMode::Auto;
};

class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    virtual void imagePickerDidFinishPickingMedia(ImagePickerController& picker, const ImagePickerMediaInfo& info) {}
    virtual void imagePickerControllerDidCancel(ImagePickerController& picker) = 0;
};

class ImagePickerController : public ViewController {
public:
    static constexpr double kControlsHeight = 96;

    static bool isSourceTypeAvailable(ImagePickerSourceType type);
    static bool isCameraDeviceAvailable(CameraDevice device) { return Camera::isDeviceAvailable(device); }
    static bool isFlashAvailableForCameraDevice(CameraDevice device) { return Camera::isFlashAvailable(device); }

    // The source must outlive the picker.
    explicit ImagePickerController(CameraPictureSource& source = CameraPictureSource::shared());
    ~ImagePickerController() override;

    ImagePickerSourceType sourceType() const { return sourceType_; }
    void setSourceType(ImagePickerSourceType type) { sourceType_ = type; }
    CameraDevice cameraDevice() const { return camera_->device(); }
    void setCameraDevice(CameraDevice device);
    CameraFlashMode cameraFlashMode() const { return camera_->flashMode(); }
    void setCameraFlashMode(CameraFlashMode mode);
    bool showsCameraControls() const { return showsControls_; }
    void setShowsCameraControls(bool shows);
    const std::shared_ptr<View>& cameraOverlayView() const { return overlay_; }
    void setCameraOverlayView(std::shared_ptr<View> view);
    const AffineTransform& cameraViewTransform() const { return previewTransform_; }
    void setCameraViewTransform(const AffineTransform& transform);
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool allows) { allowsEditing_ = allows; }

    ImagePickerControllerDelegate* delegate() const { return delegate_; }
    void setDelegate(ImagePickerControllerDelegate* delegate) { delegate_ = delegate; }

    // The shutter (camera source only): false while a picture is on its way.
    bool takePicture();
    bool isCapturing() const { return camera_->isCapturing(); }
    void cancel();

    // Parts of the screen, for drivers and tests (null before the view loads or when hidden).
    ImageView* previewView() const { return preview_.get(); }
    View* controlsView() const { return controls_.get(); }
    Button* shutterButton() const { return shutter_.get(); }
    Button* cancelButton() const { return cancel_.get(); }

    void loadView() override;

private:
    void delivered(const CapturedPicture& picture);
    void placeOverlay();

    std::unique_ptr<Camera> camera_;
    ImagePickerSourceType sourceType_ = ImagePickerSourceType::PhotoLibrary;
    bool showsControls_ = true;
    bool allowsEditing_ = false;
    std::shared_ptr<View> overlay_;
    AffineTransform previewTransform_;
    ImagePickerControllerDelegate* delegate_ = nullptr;
    std::shared_ptr<ImageView> preview_;
    std::shared_ptr<View> controls_;
    std::shared_ptr<Button> shutter_;
    std::shared_ptr<Button> cancel_;
    std::shared_ptr<Button> flash_;
    std::shared_ptr<Button> switchCamera_;
};

}  // namespace qvs
