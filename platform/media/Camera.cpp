/*
 * The picture, device and flash mode are fixed at the press, before the delivery is posted, so
 * later changes to the camera's settings don't touch a picture on its way.
 */
#include "platform/media/Camera.h"

#include "platform/foundation/RunLoop.h"

namespace qvs {

Camera::Camera(CameraPictureSource& source) : source_(source) {}

Camera::~Camera() { *alive_ = false; }

bool Camera::takePicture(Delivery delivered) {
    if (*capturing_) return false;
    *capturing_ = true;
    CapturedPicture picture{source_.nextPicture(), device_, flashMode_};
    RunLoop::main().post([alive = alive_, capturing = capturing_, picture, delivered = std::move(delivered)] {
        // The block owns both flags jointly with the camera, since it may run after the camera is
        // gone.
        if (!*alive) return;
        *capturing = false;
        if (delivered) delivered(picture);
    });
    return true;
}

}  // namespace qvs
