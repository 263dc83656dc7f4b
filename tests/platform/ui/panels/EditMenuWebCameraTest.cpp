/*
 * Puts the shared edit menu and the camera picker through whole uses on a headless host, with taps
 * sent by an input driver built on the host's window. The menu tests set items and a target, show
 * the menu, then read its frame, the pasteboard and the log of notifications. The camera tests
 * queue pictures in a source, present the picker, and read what its delegate recorded once the run
 * loop has gone idle. Menu, pasteboard and notification center are shared objects that outlive a
 * test, so the fixture resets the first two before it and clears the menu and its observers
 * afterwards.
 */
#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Bitmap.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/InputDriver.h"
#include "platform/media/CameraPictureSource.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/panels/ImagePickerController.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/panels/MenuController.h"
#include "platform/ui/input/Pasteboard.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/view/Window.h"
#include "tests/platform/ui/UiTestEnvironment.h"

namespace qvs {
namespace {

class EditMenuWebCameraTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        host = std::make_unique<HeadlessHost>();
        // The driver is built from the host's window, so the host has to exist first; TearDown
        // releases them in the opposite order.
        driver = std::make_unique<InputDriver>(host->window());
        Pasteboard::generalPasteboard().resetForTesting();
        MenuController::sharedMenuController().resetForTesting();
    }
    void TearDown() override {
        MenuController::sharedMenuController().resetForTesting();
        // The observers hold references into the test, so they must be gone before it is
        // destroyed. They were added with `this` as their key, and that one key removes the lot.
        NotificationCenter::defaultCenter().removeObserver(this);
        driver.reset();
        host.reset();
        UiTest::TearDown();
    }
    std::unique_ptr<HeadlessHost> host;
    std::unique_ptr<InputDriver> driver;
};

TEST_F(EditMenuWebCameraTest, MenuShownAtTheRowCopiesToThePasteboardOnTap) {
    auto table = std::make_shared<View>(Rect{0, 100, 320, 400});
    host->window()->addSubview(table);
    // One log takes the four names, so the check further down covers their order as well as their
    // presence.
    for (const char* name : {kMenuControllerWillShowMenuNotification, kMenuControllerDidShowMenuNotification,
                             kMenuControllerWillHideMenuNotification, kMenuControllerDidHideMenuNotification})
        NotificationCenter::defaultCenter().addObserver(name, [&](const Notification& n) { log.emplace_back(n.name); },
                                                        this);
    auto& menu = MenuController::sharedMenuController();
    bool deleted = false;
    menu.setMenuItems({{"复制", this, [] { Pasteboard::generalPasteboard().setString("回复 @小美: 好看"); }},
                       {"删除", this, [&] { deleted = true; }}});
    menu.setTargetRect({0, 200, 320, 60}, *table);
    // The target is given in the table's coordinates and read back in the window's: the table
    // starts at y 100, so 200 becomes 300.
    EXPECT_EQ(menu.targetRect(), (Rect{0, 300, 320, 60}));
    menu.setMenuVisible(true, true);
    ASSERT_TRUE(menu.isMenuVisible());
    Rect bar = menu.menuView()->frame();
    // With room above, the bar sits over the target and leaves just the arrow's height between its
    // lower edge and y 300. Across, it is centred on the target: 0 + 320 / 2 = 160.
    EXPECT_DOUBLE_EQ(bar.maxY(), 300 - MenuController::kArrowHeight);
    EXPECT_NEAR(bar.origin.x + bar.size.width / 2, 160, 0.5);

    View* copy = host->findViewWithText("复制");
    ASSERT_TRUE(copy);
    // Taken before the tap, so the check is on the difference and not on whatever count the
    // pasteboard starts from.
    long before = Pasteboard::generalPasteboard().changeCount();
    EXPECT_TRUE(driver->tap(*copy));
    EXPECT_FALSE(menu.isMenuVisible());
    EXPECT_FALSE(deleted);
    EXPECT_EQ(Pasteboard::generalPasteboard().string(), "回复 @小美: 好看");
    EXPECT_EQ(Pasteboard::generalPasteboard().changeCount(), before + 1);
    EXPECT_EQ(log, (std::vector<std::string>{kMenuControllerWillShowMenuNotification,
                                             kMenuControllerDidShowMenuNotification,
                                             kMenuControllerWillHideMenuNotification,
                                             kMenuControllerDidHideMenuNotification}));
    EXPECT_FALSE(host->findViewWithText("复制"));

    // Near the top the menu goes under the target; hiding by code runs nothing.
    menu.setTargetRect({0, -80, 320, 44}, *table);
    menu.setMenuVisible(true, false);
    // The target's top is now 100 - 80 = 20 in the window, too little room for the bar above it.
    // The bar starts below the target's end instead, at 20 + 44 plus the arrow.
    EXPECT_DOUBLE_EQ(menu.menuView()->frame().origin.y, 20 + 44 + MenuController::kArrowHeight);
    menu.setMenuVisible(false, true);
    EXPECT_FALSE(deleted);
    // Index 1 is a real item, but the menu is hidden, so the call is refused and the item's action
    // doesn't run.
    EXPECT_FALSE(menu.performItemAtIndex(1));
}

TEST_F(EditMenuWebCameraTest, MenuNeedsItemsAndAWindow) {
    auto& menu = MenuController::sharedMenuController();
    auto loose = std::make_shared<View>(Rect{0, 0, 100, 100});
    menu.setMenuItems({{"复制", nullptr, {}}});
    menu.setTargetRect({0, 0, 10, 10}, *loose);
    // There are items here, but the target view is in no window, so showing is refused without an
    // error.
    menu.setMenuVisible(true, true);
    EXPECT_FALSE(menu.isMenuVisible());
    host->window()->addSubview(loose);
    menu.setMenuItems({});
    // The other half: the view now has a window, but the item list is empty.
    menu.setMenuVisible(true, true);
    EXPECT_FALSE(menu.isMenuVisible());
}

class CameraRecorder : public ImagePickerControllerDelegate {
public:
    std::vector<ImagePickerMediaInfo> picked;
    int cancelled = 0;
    void imagePickerDidFinishPickingMedia(ImagePickerController&, const ImagePickerMediaInfo& info) override {
        // Stores a copy, so the tests can look at the result after the callback has returned.
        picked.push_back(info);
    }
    void imagePickerControllerDidCancel(ImagePickerController&) override { ++cancelled; }
};

TEST_F(EditMenuWebCameraTest, CameraPickerDeliversQueuedPicturesWithOrientationAndSettings) {
    CameraPictureSource source;
    // Both bitmaps are Up themselves, so the Right and Left checked later can only come from the
    // orientation given to push. Two different values also show that the pictures leave the queue
    // in the order they went in.
    source.push(Image::make(Bitmap::create(4, 3, PixelFormat::RGB), 1, ImageOrientation::Up), ImageOrientation::Right);
    source.push(Image::make(Bitmap::create(6, 2, PixelFormat::RGB), 1, ImageOrientation::Up), ImageOrientation::Left);
    auto root = std::make_shared<ViewController>();
    host->setRootViewController(root);
    auto picker = std::make_shared<ImagePickerController>(source);
    CameraRecorder recorder;
    picker->setDelegate(&recorder);
    picker->setSourceType(ImagePickerSourceType::Camera);
    picker->setCameraFlashMode(CameraFlashMode::Off);
    auto overlay = std::make_shared<View>(Rect{0, 0, 320, 100});
    picker->setCameraOverlayView(overlay);
    picker->setCameraViewTransform(AffineTransform::makeScale(1.2, 1.2));
    root->presentViewController(picker, false);
    host->settle();
    ASSERT_TRUE(picker->shutterButton());
    EXPECT_EQ(overlay->window(), host->window().get());
    EXPECT_EQ(picker->previewView()->transform().a, 1.2);

    // The shutter, through the platform's control.
    EXPECT_TRUE(driver->tap(*picker->shutterButton()));
    // A picture arrives later than the shutter tap, so the loop has to run before the delegate's
    // record is read.
    runUntilIdle();
    ASSERT_EQ(recorder.picked.size(), 1u);
    EXPECT_EQ(recorder.picked[0].originalImage->orientation(), ImageOrientation::Right);
    EXPECT_EQ(recorder.picked[0].flashMode, CameraFlashMode::Off);
    EXPECT_EQ(recorder.picked[0].mediaType, kImagePickerMediaTypeImage);

    // Front camera, controls hidden (the app's own overlay takes pictures by code).
    picker->setCameraDevice(CameraDevice::Front);
    picker->setShowsCameraControls(false);
    // The hidden shutter takes no tap. Had it fired, the picture queued as Left would have gone to
    // this tap and not to the call below.
    EXPECT_FALSE(driver->tap(*picker->shutterButton()));
    EXPECT_TRUE(picker->takePicture());
    // Refused while the first picture is still on its way, which is why the record grows to 2 and
    // not to 3.
    EXPECT_FALSE(picker->takePicture());  // one on its way
    runUntilIdle();
    ASSERT_EQ(recorder.picked.size(), 2u);
    EXPECT_EQ(recorder.picked[1].originalImage->orientation(), ImageOrientation::Left);
    EXPECT_EQ(recorder.picked[1].device, CameraDevice::Front);
    // The preview holds the very image that was delivered; the pointers are compared, not the
    // pixels.
    EXPECT_EQ(picker->previewView()->image(), recorder.picked[1].originalImage);

    // The cancel button is looked up by its text, so the controls are shown again and laid out
    // before the search.
    picker->setShowsCameraControls(true);
    host->settle();
    View* cancel = host->findViewWithText("取消");
    ASSERT_TRUE(cancel);
    driver->tap(*cancel);
    EXPECT_EQ(recorder.cancelled, 1);
}

TEST_F(EditMenuWebCameraTest, CameraPickerWithoutDelegateDismissesOnCancelAndOnlyCameraShoots) {
    auto root = std::make_shared<ViewController>();
    host->setRootViewController(root);
    auto picker = std::make_shared<ImagePickerController>();
    EXPECT_FALSE(picker->takePicture());  // the photo library source has no shutter
    picker->setSourceType(ImagePickerSourceType::Camera);
    root->presentViewController(picker, false);
    host->settle();
    // With no delegate to tell, the picker has to dismiss itself. The clock is then moved on
    // before the presenting controller is checked.
    picker->cancel();
    advance(1);
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_TRUE(ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::Camera));
    EXPECT_FALSE(ImagePickerController::isFlashAvailableForCameraDevice(CameraDevice::Front));
}

}  // namespace
}  // namespace qvs
