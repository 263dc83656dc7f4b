// The camera screen over the camera stand-in: the standard style saves the shot to Saved
// Photos with its own orientation, reads it back and notifies after its dismissal; the own
// style shoots with the front camera into the crop screen and back.

#include <gtest/gtest.h>

#include "UI/composer/KrelImageCropViewController.h"
#include "UI/composer/QVSImagePickerController.h"
#include "UI/composer/QVSImagePickerInfo.h"
#include "UI/composer/QVSImagePickerObserver.h"
#include "business/diary/QVSPickerImageBean.h"
#include "platform/graphics/Image.h"
#include "platform/host/ViewQuery.h"
#include "platform/media/AlbumFolder.h"
#include "platform/ui/controls/Button.h"
#include "tests/UI/composer/PhotoPickingFixture.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/WholeDecodeFit.h"

namespace qvs::test {
namespace {

// Drives the camera screen by taps, with each test pushing the picture it needs into
// CameraPictureSource before the shutter fires. The style passed to presentCamera decides the
// route: a standard shot goes through the photo library and is posted by the camera side, while an
// own-style shot goes to a crop screen that posts the cut picture. Results arrive as a
// QVSImagePickerInfo, caught by an observer that the test holds in a local variable and may attach
// to the camera, so that the wait ends with it. Saving, reading back and cropping finish later, so
// the tests pump until a condition holds and only then check.
class CameraScreenTest : public PhotoPickingTest {
protected:
    // The presentation is animated, so the clock moves on a second before the camera is handed
    // back. Taps and checks on nav's presented controller then meet a settled screen.
    std::shared_ptr<QVSImagePickerController> presentCamera(bool standard) {
        auto camera = standard ? QVSImagePickerController::initOrignalStyle()
                               : std::make_shared<QVSImagePickerController>();
        nav->presentViewController(camera, true);
        advance(1);
        return camera;
    }
    // Finds a control by the title it shows, which ties these tests to the bar's wording.
    Button& barButton(QVSImagePickerController& camera, const char* title) {
        View* found = findViewWithText(*camera.overlayBar(), title);
        EXPECT_NE(found, nullptr) << title;
        return *static_cast<Button*>(found);
    }
    static ImagePtr photo(const std::string& name) {
        return Image::fromFile(testDataPath("exif-orientation/" + name + ".jpg"));
    }
};

TEST_F(CameraScreenTest, StandardShotIsSavedReadBackAndNotifiedAfterTheDismissal) {
    ImagePtr shot = photo("Portrait_6");  // a phone held upright: orientation right
    // Guards the premise: with a picture that loaded as already upright, the orientation checks
    // further down would prove nothing.
    ASSERT_EQ(shot->orientation(), ImageOrientation::Right);
    CameraPictureSource::shared().push(shot);
    std::optional<QVSImagePickerInfo> got;
    // Sampled inside the callback, because only the state at the moment of posting shows the
    // order. After the pump the camera could be gone either way.
    bool cameraGoneAtPost = false;
    auto observer = QVSImagePickerObserver::observe([&](const QVSImagePickerInfo& info, const void* sender) {
        got = info;
        cameraGoneAtPost = nav->presentedViewController() == nullptr;
        // The standard style posts without a sender, whereas a cropped shot names its crop screen
        // as the sender.
        EXPECT_EQ(sender, nullptr);
    });
    auto camera = presentCamera(true);
    ASSERT_EQ(camera->imagePicker()->cameraDevice(), CameraDevice::Rear);
    ASSERT_TRUE(camera->imagePicker()->showsCameraControls());
    ASSERT_TRUE(camera->imagePicker()->shutterButton());
    ASSERT_TRUE(driver->tap(*camera->imagePicker()->shutterButton()));
    ASSERT_TRUE(pumpUntil([&] { return got.has_value(); }));

    EXPECT_TRUE(cameraGoneAtPost);
    // The info carries the pushed picture itself. The version read back from the library travels
    // separately in the bean's fullScreenImage.
    EXPECT_EQ(got->image, shot) << "the photo as taken";
    ASSERT_TRUE(got->pickerImgBean);
    const auto& bean = *got->pickerImgBean;
    // The bean holds no asset; the saved photo is reached through its url, as the look-up below
    // does.
    EXPECT_EQ(bean.asset, nullptr);
    EXPECT_EQ(bean.selectedIndex, 0);
    EXPECT_TRUE(bean.thumbnail);
    EXPECT_TRUE(bean.createDate);
    ASSERT_TRUE(bean.fullScreenImage);
    EXPECT_LE(bean.fullScreenImage->size().width, 800);
    EXPECT_EQ(bean.fullScreenImage->size(), fittedInsideScreen(shot->size())) << "as the whole shot fitted";
    ASSERT_TRUE(bean.url);
    AssetPtr saved = AssetsLibrary::assetAt(*bean.url);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->albumName(), AssetsLibrary::kSavedPhotosName);
    EXPECT_EQ(saved->orientation(), ImageOrientation::Right) << "saved with its own orientation";
    // A tolerance instead of equality, since the picture read back is fitted to a size and need
    // not match the shot pixel for pixel.
    EXPECT_LT(pictureDifference(*bean.fullScreenImage, *shot), 8) << "reads back upright, as shot";
}

TEST_F(CameraScreenTest, ASavedShotThatCannotBeFoundClosesTheCameraAndEndsTheWait) {
    // Only the look-up by URL is made to fail, so the shot is still taken and the trouble starts
    // at the reading back.
    AssetsLibrary::setFailure(AssetsLibraryOperation::AssetForURL,
                              AssetsLibraryError{kAssetsLibraryDataUnavailableError, "gone"});
    CameraPictureSource::shared().push(photo("Landscape_1"));
    bool notified = false;
    auto observer = QVSImagePickerObserver::observe([&](const QVSImagePickerInfo&, const void*) { notified = true; });
    auto camera = presentCamera(true);
    // Attaching ties the wait to this camera. That is what lets isObserving turn false below
    // although no photo was ever posted.
    observer->attach(*camera);
    ASSERT_TRUE(camera->imagePicker()->takePicture());
    // No notification comes on this path, so the dismissal itself is the condition to wait for.
    ASSERT_TRUE(pumpUntil([&] { return nav->presentedViewController() == nullptr; }));
    EXPECT_FALSE(observer->isObserving());
    EXPECT_FALSE(notified);
}

TEST_F(CameraScreenTest, CancellingTheCameraPostsNothingAndAttachedWaitsEnd) {
    // The callback fails the test on any call, which covers the cancel as well as the photo posted
    // by hand at the end.
    auto observer = QVSImagePickerObserver::observe([](const QVSImagePickerInfo&, const void*) {
        ADD_FAILURE() << "nothing may arrive";
    });
    auto camera = presentCamera(true);
    observer->attach(*camera);
    ASSERT_TRUE(camera->imagePicker()->cancelButton());
    ASSERT_TRUE(driver->tap(*camera->imagePicker()->cancelButton()));
    advance(1);
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_FALSE(observer->isObserving());
    // A later photo from elsewhere no longer reaches this wait.
    QVSImagePickerInfo{photo("Landscape_1"), nullptr}.post(nullptr);
}

TEST_F(CameraScreenTest, OwnStyleShootsWithTheFrontCameraIntoTheCropScreen) {
    auto camera = presentCamera(false);
    auto& picker = *camera->imagePicker();
    EXPECT_EQ(picker.cameraDevice(), CameraDevice::Front);
    EXPECT_FALSE(picker.showsCameraControls());
    EXPECT_EQ(picker.cameraViewTransform().a, 1.5);
    ASSERT_TRUE(camera->overlayBar());
    // The bar is 75 high at the bottom of a 568-point screen, so its top lies at 493.
    EXPECT_EQ(camera->overlayBar()->frame(), (Rect{0, 568 - 75, 320, 75}));
    // The 50-point shutter button is centred in the 320-point bar: (320 - 50) / 2 = 135.
    EXPECT_EQ(barButton(*camera, "拍照").frame(), (Rect{135, 20, 50, 30}));
    EXPECT_EQ(barButton(*camera, "取消").frame().x(), 250);

    // One button toggles between the two cameras. The second tap brings the front one back, so the
    // shot below is taken with it.
    ASSERT_TRUE(driver->tap(barButton(*camera, "切换")));
    EXPECT_EQ(picker.cameraDevice(), CameraDevice::Rear);
    ASSERT_TRUE(driver->tap(barButton(*camera, "切换")));
    EXPECT_EQ(picker.cameraDevice(), CameraDevice::Front);

    CameraPictureSource::shared().push(photo("Portrait_6"));
    ASSERT_TRUE(driver->tap(barButton(*camera, "拍照")));
    // The crop screen is presented by the camera, not by nav, so it is looked for on the camera.
    ASSERT_TRUE(pumpUntil([&] { return camera->presentedViewController() != nullptr; }));
    auto crop = std::dynamic_pointer_cast<KrelImageCropViewController>(camera->presentedViewController());
    ASSERT_TRUE(crop);
    EXPECT_EQ(crop->cropMode, KrelImageCropViewController::Circle);
    EXPECT_LE(crop->originalImage()->size().width, 800);
    EXPECT_EQ(picker.view()->superview(), nullptr) << "the live camera leaves while cropping";

    ASSERT_TRUE(driver->tap(*crop->cancelButton()));
    advance(1);
    EXPECT_EQ(camera->presentedViewController(), nullptr);
    EXPECT_EQ(picker.view()->superview(), camera->view().get()) << "live again after the crop is cancelled";

    // A second shot, cropped: the observer closes the camera as the contract says.
    CameraPictureSource::shared().push(photo("Portrait_1"));
    const void* sender = nullptr;
    ImagePtr cut;
    // In this style the receiver closes the camera. Dismissing from nav takes the camera away
    // together with the crop screen standing on it.
    auto observer = QVSImagePickerObserver::observe([&](const QVSImagePickerInfo& info, const void* from) {
        sender = from;
        cut = info.image;
        nav->dismissViewController(true);
    });
    observer->attach(*camera);
    ASSERT_TRUE(driver->tap(barButton(*camera, "拍照")));
    ASSERT_TRUE(pumpUntil([&] { return camera->presentedViewController() != nullptr; }));
    auto second = std::dynamic_pointer_cast<KrelImageCropViewController>(camera->presentedViewController());
    ASSERT_TRUE(second);
    ASSERT_TRUE(driver->tap(*second->chooseButton()));
    // The cut picture starts as null and is set only by the callback, so it doubles as the sign
    // that the notification came.
    ASSERT_TRUE(pumpUntil([&] { return cut != nullptr; }));
    // The local shared pointer keeps the second crop screen alive, so its address can still be
    // compared after the dismissal has begun.
    EXPECT_EQ(sender, second.get());
    advance(1);
    EXPECT_EQ(nav->presentedViewController(), nullptr);
}

}  // namespace
}  // namespace qvs::test
