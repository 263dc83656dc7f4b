// The camera stand-in: pictures from the queue, then the folder, then the made-up one, each
// with its orientation; the shutter's delivery from the run loop; device and flash settings.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Bitmap.h"
#include "platform/media/Camera.h"
#include "tests/support/TempSandbox.h"
#include "tests/support/TestData.h"

namespace qvs::test {
namespace {

namespace fs = std::filesystem;

// Drives Camera against a CameraPictureSource and checks what comes out of the shutter. A picture
// travels from the source through takePicture to a callback that runs when the main run loop is
// pumped, so the tests press, pump with runUntilIdle and then compare. The source has an order of
// preference: pushed pictures first, then the files of its folder by name and round again, and
// with neither a generated portrait. The fixture gives each test a fresh sandbox and source.
class CameraTest : public ::testing::Test {
protected:
    // Follows one press to its delivery. The empty result and isCapturing before the loop runs
    // show that the delivery is deferred. The callback writes to a local by reference, so the loop
    // has to be drained before returning.
    std::optional<CapturedPicture> shoot(Camera& camera) {
        std::optional<CapturedPicture> taken;
        EXPECT_TRUE(camera.takePicture([&](const CapturedPicture& picture) {
            EXPECT_TRUE(RunLoop::main().isLoopThread());
            taken = picture;
        }));
        EXPECT_FALSE(taken) << "delivered from the run loop";
        EXPECT_TRUE(camera.isCapturing());
        RunLoop::main().runUntilIdle();
        EXPECT_FALSE(camera.isCapturing());
        return taken;
    }

    TempSandbox sandbox;
    CameraPictureSource source;
};

TEST_F(CameraTest, QueueDeliversPicturesWithTheirOrientation) {
    fs::path folder = sandbox.root() / "shots";
    fs::create_directories(folder);
    fs::copy_file(testDataPath("exif-orientation/Portrait_5.jpg"), folder / "b.jpg");
    fs::copy_file(testDataPath("exif-orientation/Landscape_3.jpg"), folder / "a.jpg");
    fs::copy_file(testDataPath("exif-orientation/README.md"), folder / "c.txt");
    std::ofstream(folder / "d.jpg") << "broken";

    // Tagged Up but pushed as Right: the first expected row is Right, so the orientation given
    // with the push wins over the image's own.
    ImagePtr handed = Image::make(Bitmap::create(4, 3, PixelFormat::RGB), 1, ImageOrientation::Up);
    source.push(handed, ImageOrientation::Right);
    ASSERT_TRUE(source.pushFile(testDataPath("exif-orientation/Landscape_6.jpg")));
    // An undecodable file is refused at the push and takes no place in the queue, so the count
    // stays at two.
    EXPECT_FALSE(source.pushFile(folder / "d.jpg"));
    EXPECT_EQ(source.pendingCount(), 2u);
    source.setFolder(folder);

    struct Expected {
        ImageOrientation orientation;
        Size stored;
    };
    const Expected expected[] = {
        {ImageOrientation::Right, {4, 3}},            // handed in, orientation given
        {ImageOrientation::Right, {1200, 1800}},      // handed-in file: EXIF 6
        {ImageOrientation::Down, {1800, 1200}},       // folder, by name: a.jpg (EXIF 3)
        {ImageOrientation::LeftMirrored, {1800, 1200}},  // b.jpg (EXIF 5); the broken d.jpg is passed over
        {ImageOrientation::Down, {1800, 1200}},       // and round again
    };
    Camera camera(source);
    // Five shots: two empty the queue, then the folder gives a.jpg, b.jpg and a.jpg again. c.txt
    // is left out for its type.
    for (const auto& e : expected) {
        auto taken = shoot(camera);
        ASSERT_TRUE(taken && taken->image);
        EXPECT_EQ(taken->image->orientation(), e.orientation);
        EXPECT_EQ((Size{double(taken->image->pixelWidth()), double(taken->image->pixelHeight())}), e.stored);
    }
    EXPECT_EQ(source.pendingCount(), 0u);
}

TEST_F(CameraTest, WithNothingQueuedAMadeUpPortraitIsTaken) {
    Camera camera(source);
    auto taken = shoot(camera);
    ASSERT_TRUE(taken && taken->image);
    EXPECT_EQ(taken->image->orientation(), ImageOrientation::Right);
    EXPECT_EQ(taken->image->size(), (Size{480, 640}));
    // A folder that does not exist counts as an empty one, so the made-up portrait comes again
    // instead of a failure.
    source.setFolder(sandbox.root() / "no such folder");
    taken = shoot(camera);
    ASSERT_TRUE(taken && taken->image);
    EXPECT_EQ(taken->image->size(), (Size{480, 640}));
}

TEST_F(CameraTest, PicturesCarryTheChosenCameraAndFlashAndTheShutterWaitsForDelivery) {
    Camera camera(source);
    EXPECT_EQ(camera.device(), CameraDevice::Rear);
    EXPECT_EQ(camera.flashMode(), CameraFlashMode::Auto);
    camera.setDevice(CameraDevice::Front);
    camera.setFlashMode(CameraFlashMode::Off);
    EXPECT_TRUE(Camera::isFlashAvailable(CameraDevice::Rear));
    EXPECT_FALSE(Camera::isFlashAvailable(CameraDevice::Front));

    int deliveries = 0;
    CapturedPicture last;
    auto keep = [&](const CapturedPicture& picture) {
        ++deliveries;
        last = picture;
    };
    EXPECT_TRUE(camera.takePicture(keep));
    // The refused press must also leave no delivery behind, hence the count of one after the loop
    // has run.
    EXPECT_FALSE(camera.takePicture(keep)) << "a second press while the first is on its way";
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(deliveries, 1);
    EXPECT_EQ(last.device, CameraDevice::Front);
    EXPECT_EQ(last.flashMode, CameraFlashMode::Off);

    {
        // Destroyed with its delivery still pending; the count and the lambda outlive it, so a
        // stray call would show as a second delivery.
        Camera gone(source);
        gone.takePicture(keep);
    }
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(deliveries, 1) << "a camera destroyed before the delivery delivers nothing";
}

}  // namespace
}  // namespace qvs::test
