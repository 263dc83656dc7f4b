#pragma once
// What the photo-picking screen tests share: a sandbox whose photo library holds an album of
// the repository's test photos (every EXIF orientation), the camera stand-in reset, and a
// root screen in a navigation container to present from.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "UI/frame/QVSNavigationController.h"
#include "business/diary/QVSPickerImageBean.h"
#include "platform/graphics/Image.h"
#include "platform/media/AssetsLibrary.h"
#include "platform/media/CameraPictureSource.h"
#include "tests/UI/ScreenTestFixture.h"
#include "tests/support/TempSandbox.h"
#include "tests/support/TestData.h"

namespace qvs::test {

// A prepared pick of a test photo ("Landscape_1"...): the photo as thumbnail and full-screen image.
inline std::shared_ptr<QVSPickerImageBean> preparedPick(const std::string& name) {
    auto bean = std::make_shared<QVSPickerImageBean>();
    ImagePtr picture = Image::fromFile(testDataPath("exif-orientation/" + name + ".jpg"));
    bean->thumbnail = picture;
    bean->fullScreenImage = picture;
    return bean;
}

class PhotoPickingTest : public ScreenTest {
protected:
    static constexpr char kAlbumName[] = "测试相册";

    void SetUp() override {
        ScreenTest::SetUp();
        AssetsLibrary::resetForTesting();
        AssetsLibrary::setLibraryFolder(sandbox.root() / "PhotoLibrary");
        CameraPictureSource::shared().reset();
        root = screen("root");
        nav = std::make_shared<QVSNavigationController>(root);
        host->setRootViewController(nav);
        host->settle();
    }
    void TearDown() override {
        WorkQueue::global().waitIdle();
        runUntilIdle();
        advance(5);
        nav.reset();
        root.reset();
        ScreenTest::TearDown();
        CameraPictureSource::shared().reset();
        AssetsLibrary::resetForTesting();
    }

    // The album folder, with `count` test photos (Landscape_1.. then Portrait_1..), named in order.
    std::filesystem::path makeAlbum(std::size_t count, const std::string& name = kAlbumName) {
        std::filesystem::path folder = AssetsLibrary::libraryFolder() / name;
        std::filesystem::create_directories(folder);
        for (std::size_t i = 0; i < count; ++i) {
            std::string source = (i < 8 ? "Landscape_" : "Portrait_") + std::to_string(i % 8 + 1) + ".jpg";
            char file[32];
            std::snprintf(file, sizeof file, "IMG_%04zu.JPG", i + 1);
            std::filesystem::copy_file(testDataPath("exif-orientation/" + source), folder / file,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        return folder;
    }

    // Pumps the main loop until `done` (workers that wait for it keep going); the manual clock
    // steps on while nothing else is due, so dismissals after a worker's result can end.
    static bool pumpUntil(const std::function<bool()>& done) { return RunLoop::main().runUntil(done, 30); }

    TempSandbox sandbox;
    std::shared_ptr<LoggingScreen> root;
    std::shared_ptr<QVSNavigationController> nav;
};

}  // namespace qvs::test
