// A landscape photo in the viewer, in the app's real window: zoomed by a double click (a
// person's double tap) and dragged down, it comes back to its place once let go: centred along
// the height, where the zoomed photo is still shorter than the screen, with no black band
// growing above it.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "UI/basicUI/QVSCycleScrollView.h"
#include "UI/frame/QVSShowPicAnimationHandler.h"
#include "platform/graphics/Image.h"
#include "platform/ui/lists/ScrollView.h"
#include "tests/app/SampleServerWindowTest.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TestData.h"

namespace qvs::test {
namespace {

class PhotoViewerZoomInWindowTest : public SampleServerWindowTest {
protected:
    PhotoViewerZoomInWindowTest() : SampleServerWindowTest("photozoom") {}
};

TEST_F(PhotoViewerZoomInWindowTest, APhotoZoomedByDoubleTapAndDraggedDownGoesBackToItsPlace) {
    QVSShowPicAnimationHandler viewer;
    viewer.showBigPicWithAnimation({Image::fromFile(testDataPath("exif-orientation/Landscape_1.jpg"))}, 0);
    ASSERT_TRUE(pumpUntil([&] {
        return viewer.scrollView() && !viewer.isFlying() && !viewer.scrollView()->zoomViews().empty() &&
               reachable(*viewer.scrollView()->zoomViews()[0]);
    }, kHangGuardSeconds)) << "the viewer did not open";
    // Kept here: a double click taken as a single tap closes the viewer, and the test should then
    // fail on the zoom, not read a view already gone.
    const std::shared_ptr<ScrollView> zoomView = viewer.scrollView()->zoomViews()[0];
    ScrollView& zoom = *zoomView;
    View& photo = *zoom.subviews().front()->subviews().front();
    const Point middle{160, 284};
    const double screenHeight = app->window->bounds().height();

    // The drag comes once the zoom has ended, or while it still runs.
    for (const bool waits : {true, false}) {
        SCOPED_TRACE(waits ? "after the zoom" : "during the zoom");
        doubleClick(middle);
        ASSERT_TRUE(pumpUntil([&] { return zoom.zoomScale() > 1; }, kHangGuardSeconds)) << "no zoom";
        if (waits) ASSERT_TRUE(pumpUntil([&] { return zoom.zoomScale() == 2; }, kHangGuardSeconds)) << "no zoom: " << zoom.zoomScale();
        drag({160, 60}, {160, 560}, 20);
        // The photo moves back on its own after the drag: wait until it rests where it belongs.
        Rect shown;
        const bool rests = pumpUntil([&] {
            shown = photo.convertRectToView(photo.bounds(), nullptr);
            return !zoom.isTracking() && !zoom.isDecelerating() && !zoom.isZooming() &&
                   std::abs(shown.y() - (screenHeight - shown.height()) / 2) <= 1;
        }, kHangGuardSeconds);
        ASSERT_LT(shown.height(), screenHeight) << "a landscape photo, shorter than the screen";
        EXPECT_TRUE(rests) << "its top rests at " << shown.y() << ", not where it belongs, "
                           << (screenHeight - shown.height()) / 2;
        // On screen: the photo just under its top, black just above it.
        const int top = int(std::lround(shown.y()));
        EXPECT_TRUE(pumpUntil([&] {
            const Rgb under = x->pixel(host.nativeWindowId(), 160, top + 15), over = x->pixel(host.nativeWindowId(), 160, top - 15);
            return under.r + under.g + under.b > 60 && over.r + over.g + over.b < 30;
        }, kHangGuardSeconds)) << "the photo is not drawn at " << top;

        // A double click back to 1x for the next road.
        doubleClick(middle);
        ASSERT_TRUE(pumpUntil([&] { return zoom.zoomScale() == 1; }, kHangGuardSeconds));
    }
}

}  // namespace
}  // namespace qvs::test
