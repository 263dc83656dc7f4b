#pragma once
// The app in a real window over an in-process sample server of its own folder, the first sample
// user signed in: what a person does by pointer and keyboard, checked on screen and in what
// the server stored.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

#include "UI/composer/QVSAssetsBottomView.h"
#include "UI/composer/QVSAssetsPickerCell.h"
#include "UI/composer/QVSAssetsPickerImageView.h"
#include "UI/composer/QVSAssetsPickerViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "business/photo/QVSPhotoBiz.h"
#include "platform/media/AssetsLibrary.h"
#include "platform/media/CameraPictureSource.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/AlertPanel.h"
#include "tests/app/AppWindowTest.h"
#include "tests/app/SampleServerSupport.h"
#include "tests/support/ApiIdle.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TestData.h"
#include "tools/sample-server/SampleDataGenerator.h"
#include "tools/sample-server/SampleDatabase.h"
#include "tools/sample-server/SampleServer.h"
#include "tools/sample-server/SampleStatement.h"

namespace qvs::test {

class SampleServerWindowTest : public AppWindowTest {
protected:
    explicit SampleServerWindowTest(std::string name) : name_(std::move(name)) {}

    void SetUp() override {
        AppWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        folder_ = std::filesystem::temp_directory_path() / ("qvs-" + name_ + "-" + std::to_string(::getpid()));
        server = startSampleServer(folder_, 5);
        resetAppForSampleServer();
        // The phone's album holds one landscape photo, taken now.
        AssetsLibrary::resetForTesting();
        AssetsLibrary::setLibraryFolder(sandbox.root() / "PhotoLibrary");
        std::filesystem::create_directories(AssetsLibrary::libraryFolder() / "相册");
        std::filesystem::copy_file(testDataPath("exif-orientation/Landscape_1.jpg"),
                                   AssetsLibrary::libraryFolder() / "相册" / "Landscape_1.JPG");
        // A sample user who keeps a diary.
        std::string phone;
        {
            auto lock = server->database().lock();
            sample::SampleStatement diarist(server->database(),
                                            "SELECT u.loginCode FROM users u JOIN series s ON s.userid = u.userid "
                                            "WHERE u.type = 1 ORDER BY u.userid LIMIT 1");
            if (diarist.step()) phone = diarist.text(0);
        }
        ASSERT_FALSE(phone.empty()) << "no sample user keeps a diary";
        userid = signInAndKeep(phone);
        ASSERT_GT(userid, 0) << "the sample user signs in";
        launchPastSplashInWindow();
    }
    void TearDown() override {
        for (auto& panel : AlertPanel::visiblePanels()) panel->dismissWithClickedButtonIndex(-1, false);
        AppWindowTest::TearDown();
        resetSampleUsers();
        QVSPhotoBiz::shareInstance().resetForTesting();
        CameraPictureSource::shared().reset();
        Keyboard::shared().resetForTesting();
        AssetsLibrary::resetForTesting();
        if (server) stopSampleServer(server, folder_);
    }

    QVSNavigationController& nav() { return *app->rootViewController; }
    template <class Screen> std::shared_ptr<Screen> top() {
        return std::dynamic_pointer_cast<Screen>(nav().topViewController());
    }
    // Waits for `Screen` on top of the navigation container with nothing moving and every reply
    // in (one on its way would reload what is under the pointer); null after the hang guard.
    template <class Screen> std::shared_ptr<Screen> waitForTop(double seconds = kHangGuardSeconds) {
        pumpUntil([&] {
            return top<Screen>() && !nav().isMoving() && !top<Screen>()->view()->isAnimatingWithoutInteraction() &&
                   apiIdle();
        }, seconds);
        return top<Screen>();
    }
    // Every reply in and the navigation container still.
    bool settled() { return pumpUntil([&] { return apiIdle() && !nav().isMoving(); }, kHangGuardSeconds); }
    // Clicks the button of the sheet on top that carries `title`, once the sheet is up.
    void clickSheetButton(const std::string& title) {
        std::shared_ptr<AlertPanel> sheet;
        ASSERT_TRUE(pumpUntil([&] {
            auto panels = AlertPanel::visiblePanels();
            sheet = panels.empty() ? nullptr : panels.back();
            return sheet && !sheet->isAnimatingWithoutInteraction();
        }, kHangGuardSeconds)) << "no sheet";
        for (long i = 0; i < sheet->numberOfButtons(); ++i)
            if (sheet->buttonTitleAtIndex(i) == title) return click(*sheet->buttonAtIndex(i));
        FAIL() << "no button " << title;
    }
    // In the album picker just presented: a click on the first photo, then on "完成".
    void pickFirstAlbumPhoto() {
        std::shared_ptr<QVSAssetsPickerViewController> grid;
        QVSAssetsPickerImageView* tile = nullptr;
        ASSERT_TRUE(pumpUntil([&] {
            auto container = std::dynamic_pointer_cast<QVSNavigationController>(nav().presentedViewController());
            grid = container ? std::dynamic_pointer_cast<QVSAssetsPickerViewController>(container->topViewController())
                             : nullptr;
            if (!grid || grid->view()->isAnimatingWithoutInteraction() || !grid->assetTable()) return false;
            for (auto* cell : grid->assetTable()->visibleCells())
                if (auto* row = dynamic_cast<QVSAssetsPickerCell*>(cell); row && !row->picview()[0]->isHidden())
                    tile = row->picview()[0].get();
            return tile != nullptr;
        }, kHangGuardSeconds)) << "the album's photos did not show";
        click(*tile);
        ASSERT_TRUE(pumpUntil([&] { return grid->selectedImages && grid->selectedImages->size() == 1; }, kHangGuardSeconds));
        click(*grid->bottomView()->okBtn());
    }
    // A composer's "+", "相册" and the album's first photo, until `arrived` says the composer has it.
    void addFirstAlbumPhoto(const View& plus, const std::function<bool()>& arrived) {
        click(plus);
        clickSheetButton("相册");
        pickFirstAlbumPhoto();
        ASSERT_TRUE(pumpUntil([&] { return !nav().presentedViewController() && arrived(); }, kHangGuardSeconds))
            << "the photo did not reach the composer";
        ASSERT_TRUE(settled());
    }
    // The first table in `view`'s tree.
    static TableView* firstTable(View& view) {
        if (auto* table = dynamic_cast<TableView*>(&view)) return table;
        for (const auto& child : view.subviews())
            if (auto* table = firstTable(*child)) return table;
        return nullptr;
    }
    // Clicks the row of the first table in `screen`, scrolled into view first.
    void clickRow(View& screen, IndexPath path) {
        TableView* table = firstTable(screen);
        ASSERT_TRUE(table);
        table->scrollToRowAtIndexPath(path, TableViewScrollPosition::Middle, false);
        ASSERT_TRUE(pumpUntil([&] { return atRest(*table) && table->cellForRowAtIndexPath(path); }, kHangGuardSeconds))
            << "row " << path.section << "." << path.row << " not shown";
        TableViewCell* cell = table->cellForRowAtIndexPath(path);
        ASSERT_TRUE(cell) << "row " << path.section << "." << path.row;
        click(*cell);
    }
    // The first number the server's database answers, read while its handlers wait; -1 for no row.
    template <class... Values> long long stored(const std::string& sql, const Values&... values) {
        auto lock = server->database().lock();
        sample::SampleStatement statement(server->database(), sql);
        statement.with(values...);
        return statement.step() ? statement.integer(0) : -1;
    }

    std::unique_ptr<sample::SampleServer> server;
    long userid = 0;

private:
    std::string name_;
    std::filesystem::path folder_;
};

}  // namespace qvs::test
