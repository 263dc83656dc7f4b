// The photo-picking screens: the album picker (flying in, then with picks), the camera screen
// in both styles, the crop screen, and the one-field chooser with hospital suggestions.

#include <filesystem>
#include <system_error>

#include "UI/composer/KrelImageCropViewController.h"
#include "UI/composer/QVSAssetsGroupViewController.h"
#include "UI/composer/QVSAssetsPickerImageView.h"
#include "UI/composer/QVSAssetsPickerViewController.h"
#include "UI/composer/QVSImagePickerController.h"
#include "UI/composer/QVSOperationInfoSelectViewController.h"
#include "UI/frame/QVSAppDelegate.h"
#include "UI/frame/QVSNavigationController.h"
#include "app/HeadlessTour.h"
#include "business/diary/QVSPickerImageBean.h"
#include "business/diary/QVSLivePostBean.h"
#include "platform/foundation/RunLoop.h"
#include "platform/host/InputDriver.h"
#include "platform/media/AssetsLibrary.h"
#include "platform/media/CameraPictureSource.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/view/View.h"

namespace {

// The sample photos a fresh library is filled with, so the picker has real photos to show.
std::filesystem::path tourSamplePhotos() {
#ifdef QVS_SAMPLE_PHOTOS_DIR
    // The folder is fixed at build time by a macro. A build without it gets the empty path, which
    // seedTourAlbum takes as nothing to copy.
    return QVS_SAMPLE_PHOTOS_DIR;
#else
    return {};
#endif
}

// Fills the album once: an existing album folder ends the call, so its contents are left alone on
// later runs. The calls that take the error code report a failure there instead of throwing, and a
// source folder that cannot be opened gives an empty loop. The extension is compared exactly, so
// "a.jpg" is copied and "a.JPG" is not.
void seedTourAlbum() {
    std::filesystem::path source = tourSamplePhotos();
    std::filesystem::path album = qvs::AssetsLibrary::libraryFolder() / "示例相册";
    std::error_code error;
    if (source.empty() || std::filesystem::exists(album, error)) return;
    std::filesystem::create_directories(album, error);
    for (const auto& entry : std::filesystem::directory_iterator(source, error))
        if (entry.path().extension() == ".jpg")
            std::filesystem::copy_file(entry.path(), album / entry.path().filename(), error);
    // The camera is pointed at the source folder itself, not at the album copied from it.
    qvs::CameraPictureSource::shared().setFolder(source);
}

// The screen that both the picker and the cameras are presented from. The app delegate and its
// root controller must already exist, as neither is checked.
qvs::ViewController& tourPresenter() { return *QVSAppDelegate::shared()->rootViewController; }

void tourAlbumPicker(HeadlessTour& tour) {
    auto picks = std::make_shared<std::vector<std::shared_ptr<QVSPickerImageBean>>>();
    QVSAssetsGroupViewController::presentPicker(tourPresenter(), picks, nullptr);
    // The container is read straight after presenting, without moving the clock. Its first screen
    // is the album list and its top one the photo grid, so the picker opens with the grid already
    // over the list.
    auto container = std::dynamic_pointer_cast<QVSNavigationController>(tourPresenter().presentedViewController());
    auto list = std::dynamic_pointer_cast<QVSAssetsGroupViewController>(container->viewControllers().front());
    auto grid = std::dynamic_pointer_cast<QVSAssetsPickerViewController>(container->topViewController());
    // The photos arrive on the main loop, then their thumbnails from workers, in real time:
    // wait for them so that the entry flies the same tiles on every run.
    tour.advance(0.1);
    qvs::WorkQueue::global().waitIdle();
    tour.advance(0.4);
    tour.shoot("album-picker-entry");
    tour.advance(HeadlessTour::kSettle);
    int tapped = 0;
    // Taps at most three tiles. The count is tested for rows and again for tiles, because one row
    // holds several. Hidden tiles are passed over, and so are rows starting within 66 points of
    // the visible top: with the table scrolled to 100, a row at 166 is skipped and one at 167 is
    // used.
    for (auto* cell : grid->assetTable()->visibleCells()) {
        if (auto* row = dynamic_cast<QVSAssetsPickerCell*>(cell); row && tapped < 3) {
            for (const auto& tile : row->picview())
                if (!tile->isHidden() && tapped < 3 && cell->frame().y() > grid->assetTable()->contentOffset().y + 66) {
                    tour.tap(*tile, "album tile");
                    ++tapped;
                }
        }
    }
    tour.advance(0.2);
    tour.shoot("album-picker");
    // Going back from the grid uncovers the album list in the same container, so the picker is
    // still up for the next shot.
    if (grid->backBtn) tour.tap(*grid->backBtn, "去相册");
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("album-list");
    // Cancelling from the list closes the picker, and the settle lets it leave before tourCamera
    // presents from the same controller.
    list->cancelClick();
    tour.advance(HeadlessTour::kSettle);
}

void tourCamera(HeadlessTour& tour) {
    auto standard = QVSImagePickerController::initOrignalStyle();
    tourPresenter().presentViewController(standard, true);
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("camera");
    // The first camera must be gone before the second is presented, since both use the same
    // presenter.
    standard->dismissViewController(true);
    tour.advance(HeadlessTour::kSettle);

    auto own = std::make_shared<QVSImagePickerController>();
    tourPresenter().presentViewController(own, true);
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("camera-own");
    // Called directly instead of tapping a shutter. The crop screen is then expected on top of
    // this camera, presented by it.
    own->savePhoto();
    tour.advance(HeadlessTour::kSettle);
    // The cast gives null both when nothing was presented and when it is some other screen, so
    // either case counts as a failure.
    if (auto crop = std::dynamic_pointer_cast<KrelImageCropViewController>(own->presentedViewController())) {
        tour.shoot("crop");
        tour.tap(*crop->cancelButton(), "crop 取消");
        tour.advance(HeadlessTour::kSettle);
    } else {
        tour.fail("the own-style camera shows no crop screen");
    }
    // Runs whether or not the crop screen came up, and after it was cancelled, so the screens
    // close from the top down and no camera covers the chooser.
    own->cancelCamera();
    tour.advance(HeadlessTour::kSettle);
}

// Here the chooser is pushed by itself instead of sliding up from a form, so the type, isPop and a
// bean of its own are set by hand before the push.
void tourChooser(HeadlessTour& tour) {
    auto chooser = std::make_shared<QVSOperationInfoSelectViewController>();
    chooser->type = QVSOperationInfoSelectViewController::Hospital;
    chooser->isPop = true;
    chooser->postBean = std::make_shared<QVSLivePostBean>();
    tour.push(chooser);
    tour.advance(HeadlessTour::kSettle);
    tour.input().type("北京");
    // Work started by the typing is finished first, then a short advance lets the suggestions
    // appear for the shot.
    qvs::WorkQueue::global().waitIdle();
    tour.advance(0.3);
    tour.shoot("chooser-suggestions");
    chooser->dismiss();
    tour.advance(HeadlessTour::kSettle);
}

}  // namespace

// Seeding comes first so that the picker finds photos in the library. Each later step closes its
// own screens, which the next one relies on.
void photoPickingTour(HeadlessTour& tour) {
    seedTourAlbum();
    tourAlbumPicker(tour);
    tourCamera(tour);
    tourChooser(tour);
}
