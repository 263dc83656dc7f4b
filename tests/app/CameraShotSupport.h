#pragma once
// A photo taken with the app's camera screen, as the avatar and profile tests take one: the
// landscape test picture is shot and the camera's crop screen is waited for.
#include <memory>

#include <gtest/gtest.h>

#include "UI/composer/KrelImageCropViewController.h"
#include "UI/composer/QVSImagePickerController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/media/CameraPictureSource.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TestData.h"

namespace qvs::test {

// The crop screen that follows a shot with the camera `presenter` shows; null (with a test
// failure) when the camera is not shown or the crop screen does not come.
inline std::shared_ptr<KrelImageCropViewController> shootIntoCrop(ViewController& presenter) {
    auto camera = std::dynamic_pointer_cast<QVSImagePickerController>(presenter.presentedViewController());
    EXPECT_TRUE(camera) << "no camera screen";
    if (!camera) return nullptr;
    CameraPictureSource::shared().push(Image::fromFile(testDataPath("exif-orientation/Landscape_1.jpg")));
    camera->savePhoto();
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return camera->presentedViewController() != nullptr; }, kHangGuardSeconds));
    auto crop = std::dynamic_pointer_cast<KrelImageCropViewController>(camera->presentedViewController());
    EXPECT_TRUE(crop) << "no crop screen after the shot";
    return crop;
}

}  // namespace qvs::test
