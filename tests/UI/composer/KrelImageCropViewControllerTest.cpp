// The crop screen on the headless window: the holes, the zoom limits, the double tap, and the
// cut of the visible rectangle from photos stored in every EXIF orientation, handed out by the
// picked-image notification after the screen has gone.

#include <gtest/gtest.h>

#include "UI/composer/KrelImageCropViewController.h"
#include "UI/composer/KrelImageScrollView.h"
#include "UI/composer/KrelTouchView.h"
#include "UI/composer/QVSImagePickerInfo.h"
#include "UI/composer/QVSImagePickerObserver.h"
#include "basicframework/ImageExtension.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Device.h"
#include "platform/ui/view/Application.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/view/ShapeLayer.h"
#include "tests/UI/composer/PhotoPickingFixture.h"
#include "tests/support/PictureCompare.h"

namespace qvs::test {
namespace {

using Crop = KrelImageCropViewController;

// Counts the cancel calls, so a test can tell a cancel reported to the delegate from one handled
// inside the picker.
class CropCancelRecord : public KrelImageCropViewControllerDelegate {
public:
    void imageCropViewControllerDidCancelCrop(KrelImageCropViewController&) override { ++calls; }
    int calls = 0;
};

class CropScreenTest : public PhotoPickingTest {
protected:
    static ImagePtr photo(const std::string& name) {
        return Image::fromFile(testDataPath("exif-orientation/" + name + ".jpg"));
    }
    // Shows the crop screen without animation and settles, so the hole and the zoom can be read as
    // soon as this returns. Every screen made here reports its cancel to the fixture's own record.
    std::shared_ptr<Crop> present(ImagePtr image, unsigned long mode = Crop::Circle) {
        auto crop = std::make_shared<Crop>(std::move(image), mode);
        crop->delegate = &cancels;
        nav->presentViewController(crop, false);
        host->settle();
        return crop;
    }

    // Handed to the screens by address, so it has to stay alive as long as they may call it.
    CropCancelRecord cancels;
};

TEST_F(CropScreenTest, HolesOfTheCircleAndTheSquare) {
    // The size is set before the window is made again, and the driver and the root are then tied
    // to the new window; the old driver would tap on the old one.
    Device::current().setScreenSize({320, 480});
    host = std::make_unique<HeadlessHost>();
    driver = std::make_unique<InputDriver>(host->window());
    host->setRootViewController(nav);
    host->settle();
    auto circle = present(photo("Landscape_1"));
    // A circle's hole is 200 wide and centred: (320 - 200) / 2 = 60 and (480 - 200) / 2 = 140. The
    // square's is 280, which gives 20 and 100.
    EXPECT_EQ(circle->maskRect(), (Rect{60, 140, 200, 200}));
    EXPECT_EQ(circle->imageScrollView()->frame(), circle->maskRect());
    EXPECT_EQ(circle->overlayView()->frame(), (Rect{0, 0, 640, 960}));
    EXPECT_EQ(circle->cropLayer()->cornerRadius(), 100);
    // With the even-odd rule an area enclosed by two paths is left unfilled, which is how a hole
    // can be cut in the dark layer.
    EXPECT_EQ(circle->maskLayer()->fillRule(), ShapeLayer::FillRule::EvenOdd);
    EXPECT_TRUE(Application::shared().isStatusBarHidden());
    circle->dismissViewController(false);
    host->settle();
    EXPECT_FALSE(Application::shared().isStatusBarHidden()) << "put back as it was";

    auto square = present(photo("Landscape_1"), Crop::Square);
    EXPECT_EQ(square->maskRect(), (Rect{20, 100, 280, 280}));
}

TEST_F(CropScreenTest, ZoomLimitsAndTheDoubleTapReset) {
    auto crop = present(photo("Landscape_1"));  // 1800 x 1200 points
    auto& scroll = *crop->imageScrollView();
    EXPECT_DOUBLE_EQ(scroll.minimumZoomScale(), 200.0 / 1200) << "the image just covers the hole";
    // The screen starts with the photo as wide as the window, about 0.178, a little above the
    // smallest zoom of about 0.167. At that scale the photo is some 213 high and still covers the
    // hole of 200.
    double start = 320.0 / 1800;
    EXPECT_DOUBLE_EQ(scroll.zoomScale(), start);
    // Moved to the largest zoom and into a corner, so that the double tap has both the scale and
    // the position to put back.
    scroll.setZoomScale(scroll.maximumZoomScale());
    scroll.setContentOffset({0, 0});
    ASSERT_GT(scroll.zoomScale(), start);
    driver->tap(InputDriver::centerInWindow(*crop->view()), 2);
    advance(1);
    EXPECT_NEAR(scroll.zoomScale(), start, 1e-9);
    double zoomedWidth = 1800 * start;
    // At the start scale the photo is 320 wide, so centring it over the hole of 200 gives an
    // offset of 60.
    EXPECT_NEAR(scroll.contentOffset().x, (zoomedWidth - 200) / 2, 0.5) << "centred again";
}

// Each stored orientation is cut at the same place and compared with the same cut from the first
// photo, so a rotation that is missed or applied twice shows up as a different picture.
TEST_F(CropScreenTest, ChooseCutsTheVisiblePartUprightInEveryOrientation) {
    ImagePtr reference = photo("Landscape_1");
    for (int orientation = 1; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        auto crop = present(photo("Landscape_" + std::to_string(orientation)));
        auto& scroll = *crop->imageScrollView();
        // The zoom is set before the offset, because the offset is measured in zoomed points.
        scroll.setZoomScale(0.5);
        scroll.setContentOffset({300, 150});
        Rect visible = crop->cropRect();
        // Dividing by the zoom of 0.5 leads back to the photo's own points: 300 and 150 become 600
        // and 300, and the hole of 200 becomes 400.
        EXPECT_EQ(visible, (Rect{600, 300, 400, 400}));

        std::vector<ImagePtr> cuts;
        const void* sender = nullptr;
        auto observer = QVSImagePickerObserver::observe([&](const QVSImagePickerInfo& info, const void* from) {
            cuts.push_back(info.image);
            sender = from;
            EXPECT_EQ(nav->presentedViewController(), nullptr) << "posted after the dismissal";
        });
        ASSERT_TRUE(driver->tap(*crop->chooseButton()));
        // The tap only starts the work. The cut and the dismissal end later, so the loop is pumped
        // until the notification has come.
        ASSERT_TRUE(pumpUntil([&] { return !cuts.empty(); }));
        EXPECT_EQ(sender, crop.get());
        ASSERT_TRUE(cuts[0]);
        EXPECT_EQ(cuts[0]->orientation(), ImageOrientation::Up);
        EXPECT_EQ(cuts[0]->size(), (Size{400, 400}));
        ImagePtr expected = ImageExtension::fixOrientation(reference)->cropped({600, 300, 400, 400});
        ASSERT_TRUE(expected);
        // A small difference is allowed because the photos are JPEG files, whose compression is
        // lossy.
        EXPECT_LT(pictureDifference(*cuts[0], *expected), 6);
        EXPECT_FALSE(observer->isObserving()) << "one photo, then the wait is over";
    }
}

// The picture she chose is under way from 选取 (cut off the main thread, then the screen slides
// away) until it is handed on, where an avatar's upload starts.
TEST_F(CropScreenTest, TheChosenPictureIsUnderWayUntilItIsHandedOn) {
    // Other work may already be counted, so the test compares with this number and not with zero.
    const std::size_t before = BackgroundTask::running();
    auto crop = present(photo("Landscape_1"));
    std::size_t whenHandedOn = 0;
    bool handedOn = false;
    auto observer = QVSImagePickerObserver::observe([&](const QVSImagePickerInfo&, const void*) {
        // Read inside the callback, because the count is back to its old value by the time the
        // pump returns.
        whenHandedOn = BackgroundTask::running();
        handedOn = true;
    });
    ASSERT_TRUE(driver->tap(*crop->chooseButton()));
    // Checked right after the tap, before the loop runs, so the task must begin with the tap
    // itself and leave no gap before the cut.
    EXPECT_EQ(BackgroundTask::running(), before + 1);
    ASSERT_TRUE(pumpUntil([&] { return handedOn; }));
    EXPECT_EQ(whenHandedOn, before + 1) << "under way while it is handed on";
    EXPECT_EQ(BackgroundTask::running(), before);
}

// Covers the three ways out: a cancel on a screen of its own, which goes to the delegate; a cancel
// inside the album picker, which goes back one step; and a choice inside the picker, which closes
// all of it.
TEST_F(CropScreenTest, CancelTellsTheDelegateOrPopsTheAlbumContainer) {
    auto observer = QVSImagePickerObserver::observe([](const QVSImagePickerInfo&, const void*) {});
    auto crop = present(photo("Portrait_1"));
    // Ties the wait for a photo to this screen, so that its cancel also ends the wait.
    observer->attach(*crop);
    ASSERT_TRUE(driver->tap(*crop->cancelButton()));
    EXPECT_EQ(cancels.calls, 1);
    EXPECT_FALSE(observer->isObserving()) << "a cancelled crop sends nothing more";
    // The recording delegate only counts, so the test takes the screen away itself.
    crop->dismissViewController(false);
    host->settle();

    auto grid = screen("grid");
    auto container = std::make_shared<QVSNavigationController>(grid);
    nav->presentViewController(container, false);
    host->settle();
    auto inPicker = std::make_shared<Crop>(photo("Portrait_1"));
    // With crop type 1 and the container set, a cancel pops the crop screen and leaves the grid.
    // The delegate is set here only to show that it is not told: the count stays at 1.
    inPicker->cropType = 1;
    inPicker->qvsnavigationController = container;
    inPicker->delegate = &cancels;
    container->pushViewController(inPicker, false);
    host->settle();
    ASSERT_TRUE(driver->tap(*inPicker->cancelButton()));
    // Gives the pop time to finish before the stack is counted.
    advance(1);
    EXPECT_EQ(container->viewControllers().size(), 1u);
    EXPECT_EQ(cancels.calls, 1);

    auto chosen = std::make_shared<Crop>(photo("Portrait_1"));
    chosen->cropType = 1;
    chosen->qvsnavigationController = container;
    container->pushViewController(chosen, false);
    host->settle();
    bool notified = false;
    auto waiting = QVSImagePickerObserver::observe([&](const QVSImagePickerInfo&, const void*) {
        notified = true;
        // The notification comes after the container has been dismissed from `nav`, so whoever
        // receives it can present a screen of its own at once.
        EXPECT_EQ(nav->presentedViewController(), nullptr) << "the whole picker has gone";
    });
    ASSERT_TRUE(driver->tap(*chosen->chooseButton()));
    ASSERT_TRUE(pumpUntil([&] { return notified; }));
}

}  // namespace
}  // namespace qvs::test
