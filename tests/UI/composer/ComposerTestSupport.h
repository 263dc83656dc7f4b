#pragma once
// What the diary composer tests share: the diary list test state (API host at a fixture server,
// Shanghai time), a photo library of the repository's test photos, the camera stand-in, the
// wall clock pinned to a known moment, and readers for toasts and alerts.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "UI/basicUI/QVSServerErrorView.h"
#include "UI/composer/QVSAssetsPickerCell.h"
#include "UI/composer/QVSAssetsPickerImageView.h"
#include "UI/composer/QVSAssetsPickerViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/DateExtension.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AssetsLibrary.h"
#include "platform/media/CameraPictureSource.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/ActionSheet.h"
#include "platform/ui/panels/AlertView.h"
#include "tests/UI/diary/DiaryListTestSupport.h"
#include "tests/support/TestData.h"

namespace qvs::test {

class ComposerTest : public DiaryListTest {
protected:
    void SetUp() override {
        DiaryListTest::SetUp();
        AssetsLibrary::resetForTesting();
        AssetsLibrary::setLibraryFolder(sandbox.root() / "PhotoLibrary");
        CameraPictureSource::shared().reset();
        pinNow("2026-03-10 10:00:00");
    }
    void TearDown() override {
        WorkQueue::global().waitIdle();
        runUntilIdle();
        advance(5);
        DiaryListTest::TearDown();
        WallClock::setNowForTesting(std::nullopt);
        CameraPictureSource::shared().reset();
        AssetsLibrary::resetForTesting();
    }

    // Local "yyyy-MM-dd HH:mm:ss".
    static void pinNow(const std::string& local) { WallClock::setNowForTesting(DateExtension::stringToDate(local)); }
    static Date at(const std::string& local) { return *DateExtension::stringToDate(local); }

    // Every toast text shown over the window since the test began, oldest first.
    std::vector<std::string> toasts() const {
        std::vector<std::string> texts;
        for (const auto& sub : host->window()->subviews())
            if (auto* toast = dynamic_cast<QVSServerErrorView*>(sub.get()); toast && toast->titlsLable())
                texts.push_back(toast->titlsLable()->text());
        return texts;
    }
    std::string lastToast() const {
        auto texts = toasts();
        return texts.empty() ? std::string() : texts.back();
    }
    // The alert on top, or null.
    static AlertView* topAlert() {
        auto panels = AlertPanel::visiblePanels();
        return panels.empty() ? nullptr : dynamic_cast<AlertView*>(panels.back().get());
    }
    static void dismissPanels() {
        for (auto& panel : AlertPanel::visiblePanels()) panel->dismissWithClickedButtonIndex(-1, false);
    }
    // Taps the button of the action sheet on top that reads `title`.
    static bool tapSheetButton(const std::string& title) {
        auto panels = AlertPanel::visiblePanels();
        auto* sheet = panels.empty() ? nullptr : dynamic_cast<ActionSheet*>(panels.back().get());
        if (!sheet) return false;
        for (long i = 0; i < 3; ++i)
            if (sheet->buttonTitleAtIndex(i) == title) {
                sheet->tapButtonAtIndex(i);
                return true;
            }
        return false;
    }
    // Taps `add` and "相册": the album grid presented over the screen, or null.
    std::shared_ptr<QVSAssetsPickerViewController> openAlbumGrid(Button& add) {
        if (!driver->tap(add) || !tapSheetButton("相册")) return nullptr;
        advance(0.2);
        runUntilIdle();
        auto container = std::dynamic_pointer_cast<QVSNavigationController>(nav->presentedViewController());
        return container ? std::dynamic_pointer_cast<QVSAssetsPickerViewController>(container->topViewController())
                         : nullptr;
    }
    // The photo tiles the album grid shows, in grid order.
    static std::vector<QVSAssetsPickerImageView*> shownTiles(QVSAssetsPickerViewController& grid) {
        std::vector<QVSAssetsPickerImageView*> tiles;
        for (auto* base : grid.assetTable()->visibleCells())
            if (auto* cell = dynamic_cast<QVSAssetsPickerCell*>(base))
                for (const auto& tile : cell->picview())
                    if (!tile->isHidden()) tiles.push_back(tile.get());
        return tiles;
    }
    // A library album of `count` test photos.
    std::filesystem::path makeAlbum(std::size_t count) {
        std::filesystem::path folder = AssetsLibrary::libraryFolder() / "测试相册";
        std::filesystem::create_directories(folder);
        for (std::size_t i = 0; i < count; ++i) {
            char file[32];
            std::snprintf(file, sizeof file, "IMG_%04zu.JPG", i + 1);
            std::filesystem::copy_file(testDataPath("exif-orientation/Landscape_" + std::to_string(i % 8 + 1) + ".jpg"),
                                       folder / file, std::filesystem::copy_options::overwrite_existing);
        }
        return folder;
    }
};

}  // namespace qvs::test
