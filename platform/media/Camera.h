#pragma once
// The camera stand-in under the camera picker: which camera and flash are chosen, and the
// shutter. takePicture() delivers the next picture of its source (see CameraPictureSource.h)
// from the main run loop, as the phone hands over a photo a moment after the shutter; while
// one is on its way, another press is ignored.

#include <functional>
#include <memory>

#include "platform/graphics/Image.h"
#include "platform/media/CameraPictureSource.h"

namespace qvs {

enum class CameraDevice { Rear = 0, Front = 1 };
enum class CameraFlashMode { Off = -1, Auto = 0, On = 1 };

struct CapturedPicture {
    ImagePtr image;  // with its orientation
    CameraDevice device = CameraDevice::Rear;
    CameraFlashMode flashMode = CameraFlashMode::Auto;
};

class Camera {
public:
    using Delivery = std::function<void(const CapturedPicture& picture)>;

    // Both cameras exist; only the rear one has a flash.
    static bool isAvailable() { return true; }
    static bool isDeviceAvailable(CameraDevice) { return true; }
    static bool isFlashAvailable(CameraDevice device) { return device == CameraDevice::Rear; }

    // The source must outlive the camera.
    explicit Camera(CameraPictureSource& source = CameraPictureSource::shared());
    ~Camera();
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    CameraDevice device() const { return device_; }
    void setDevice(CameraDevice device) { device_ = device; }
    CameraFlashMode flashMode() const { return flashMode_; }
    void setFlashMode(CameraFlashMode mode) { flashMode_ = mode; }

    // False (and nothing happens) while a picture is on its way. A camera destroyed before
    // the delivery delivers nothing.
    bool takePicture(Delivery delivered);
    bool isCapturing() const { return *capturing_; }

private:
    CameraPictureSource& source_;
    CameraDevice device_ = CameraDevice::Rear;
    CameraFlashMode flashMode_ = CameraFlashMode::Auto;
    std::shared_ptr<bool> capturing_ = std::make_shared<bool>(false);
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace qvs
