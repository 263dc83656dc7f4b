// The album picker over an album folder of real photos: its three styles, the limit alert,
// the entry animation, the preparation of the picks handed back on the main thread, and what
// "取消" leaves in the caller's array.

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <limits>
#include <map>
#include <thread>

#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/composer/QVSAssetsBottomView.h"
#include "UI/composer/QVSAssetsGroupViewController.h"
#include "UI/composer/QVSAssetsPickerImageView.h"
#include "UI/composer/QVSAssetsPickerViewController.h"
#include "business/diary/QVSPickerImageBean.h"
#include "platform/graphics/Image.h"
#include "platform/media/Asset.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/AlertView.h"
#include "platform/ui/view/Layer.h"
#include "platform/graphics/ImageCodec.h"
#include "tests/UI/composer/PhotoPickingFixture.h"
#include "tests/support/BusyWorkers.h"
#include "tests/support/CameraPicture.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/WholeDecodeFit.h"

namespace qvs::test {
namespace {

using Grid = QVSAssetsPickerViewController;

// Stands in for the screen that opened the album and keeps what the last hand-back looked like, so
// tests can wait on calls and then check the rest. The array arrives as a shared pointer, so
// handed shows later changes to it, while count keeps the size it had at the moment of the call.
class FinishRecord : public QVSAssetsPickerViewControllerDelegate {
public:
    void finishSelectedImages(const QVSPickerImages& images) override {
        ++calls;
        // Asked inside the callback, because only there does the answer describe the thread that
        // the picker called on; a test reading it afterwards would learn about its own thread.
        onMainThread = RunLoop::main().isLoopThread();
        handed = images;
        count = images->size();
    }
    int calls = 0;
    bool onMainThread = false;
    QVSPickerImages handed;
    std::size_t count = 0;
};

// Puts the picker on screen over an album made by makeAlbum and drives it by taps. The usual order
// is makeAlbum, open, settleGrid, tapTile, then finishPicking. Anything that open must find, such
// as files, earlier picks or the authorization answer, has to be in place before open is called.
class AlbumPickerTest : public PhotoPickingTest {
protected:
    // The calling contract: list, container, grid pushed without animation, presented.
    void open(long selectMax, long type) {
        list = std::make_shared<QVSAssetsGroupViewController>();
        list->selectedImages = picks;
        list->delegate = &record;
        list->selectMax = selectMax;
        list->type = type;
        container = std::make_shared<QVSNavigationController>(list);
        grid = std::make_shared<Grid>();
        // List, grid and fixture share one array through this pointer, so a tap in the grid shows
        // up in picks without any hand-back.
        grid->selectedImages = list->selectedImages;
        grid->delegate = list->delegate;
        grid->selectMax = selectMax;
        grid->type = type;
        // Pushed before the container is presented, so the grid is on top from the start and the
        // album list lies beneath it, where the back button finds it.
        container->pushViewController(grid, false);
        nav->presentViewController(container, true);
        advance(0.2);  // albums and photos arrive on the main loop
        runUntilIdle();
    }
    // Past the entry animation.
    void settleGrid() {
        // Well beyond the entry animation, during which the cover view still lies in the grid.
        advance(3);
        host->settle();
    }
    // The shown tiles, top to bottom, left to right.
    std::vector<QVSAssetsPickerImageView*> tiles() {
        // Only cells on screen are collected, so an index into the result counts visible tiles. It
        // equals the photo's index only while the grid shows its first row. The sort by y makes
        // the order independent of how the table keeps its cells.
        auto cells = grid->assetTable()->visibleCells();
        std::sort(cells.begin(), cells.end(), [](auto* a, auto* b) { return a->frame().y() < b->frame().y(); });
        std::vector<QVSAssetsPickerImageView*> shown;
        for (auto* base : cells)
            if (auto* cell = dynamic_cast<QVSAssetsPickerCell*>(base))
                for (const auto& tile : cell->picview())
                    if (!tile->isHidden()) shown.push_back(tile.get());
        return shown;
    }
    // The tiles are gathered again on every tap, so i refers to what is shown now. The helper
    // returns void because fatal assertions need that, and a failed one leaves only this helper,
    // not the calling test.
    void tapTile(std::size_t i) {
        auto shown = tiles();
        ASSERT_LT(i, shown.size());
        ASSERT_TRUE(driver->tap(*shown[i]));
        runUntilIdle();
    }
    // Puts a tile's mark into one string: "-" when its button is hidden (not picked), "v" when the
    // button shows without a title (check mark styles), otherwise the number it carries.
    static std::string badge(const QVSAssetsPickerImageView& tile) {
        if (tile.selectBtn()->isHidden()) return "-";
        return tile.selectBtn()->currentTitle().empty() ? "v" : tile.selectBtn()->currentTitle();
    }
    std::vector<std::string> badges() {
        std::vector<std::string> marks;
        for (auto* tile : tiles()) marks.push_back(badge(*tile));
        return marks;
    }
    // Gives the title of the last visible panel, or an empty string when none is up, so a missing
    // alert fails the comparison instead of crashing.
    static std::string alertTitle() {
        auto panels = AlertPanel::visiblePanels();
        return panels.empty() ? "" : panels.back()->title();
    }
    // Works only in styles with a bottom bar and while record is the grid's delegate. The picks
    // are prepared asynchronously, so the loop is pumped until the hand-back has come.
    void finishPicking() {
        ASSERT_TRUE(grid->bottomView());
        ASSERT_TRUE(driver->tap(*grid->bottomView()->okBtn()));
        ASSERT_TRUE(pumpUntil([&] { return record.calls > 0; }));
    }

    // Exists before open, so a test can put earlier picks into it first.
    QVSPickerImages picks = std::make_shared<std::vector<std::shared_ptr<QVSPickerImageBean>>>();
    // Declared before the screens, so the fixture lets go of its references to them before the
    // record they point to is destroyed.
    FinishRecord record;
    std::shared_ptr<QVSAssetsGroupViewController> list;
    std::shared_ptr<QVSNavigationController> container;
    std::shared_ptr<Grid> grid;
};

// A limit of 0 means none was asked for and becomes 9 with style 0, even if style 2 was asked for.
// A given limit is kept, and style 0 then turns into style 1: {4, 0} settles to {4, 1}, while {3,
// 2} stays as it is.
TEST_F(AlbumPickerTest, StylesSettleFromTheLimitAndTheAskedStyle) {
    struct Case {
        long max, type, settledMax, settledType;
    };
    for (Case c : {Case{0, 0, 9, 0}, Case{0, 2, 9, 0}, Case{4, 0, 4, 1}, Case{1, 2, 1, 2}, Case{3, 2, 3, 2}}) {
        long max = c.max, type = c.type;
        // Both arguments are changed in place, hence the local copies. The style comes first here,
        // the limit first in Case.
        Grid::settleStyle(type, max);
        EXPECT_EQ(max, c.settledMax);
        EXPECT_EQ(type, c.settledType);
    }
}

// With no limit given, the grid numbers its picks and allows nine. The second, smaller album is
// there to show that the grid opens on the larger one.
TEST_F(AlbumPickerTest, NumberedStyleCountsToNineThenAlerts) {
    makeAlbum(12);
    makeAlbum(2, "小相册");
    open(0, 0);
    EXPECT_EQ(grid->images().size(), 12u) << "the album with the most photos";
    EXPECT_EQ(grid->navigationBar->titleView()->text(), kAlbumName);
    // Three tiles to a row, so 12 photos make 4 rows.
    EXPECT_EQ(grid->assetTable()->numberOfRowsInSection(0), 4);
    settleGrid();
    EXPECT_EQ(grid->bottomView()->tips()->text(), "0/9");
    for (std::size_t i = 0; i < 9; ++i) tapTile(i);
    EXPECT_EQ(grid->bottomView()->tips()->text(), "9/9");
    EXPECT_EQ(badges()[0], "1");
    EXPECT_EQ(badges()[8], "9");
    // The tenth tap must change nothing but raise the alert: the array still holds nine.
    tapTile(9);
    EXPECT_EQ(alertTitle(), "最多只能选择9张照片");
    EXPECT_EQ(picks->size(), 9u);
    // The alert is taken down without animation, so that the next tap reaches the grid again.
    for (auto& panel : AlertPanel::visiblePanels()) panel->dismissWithClickedButtonIndex(0, false);

    tapTile(1);  // dropping the second renumbers the rest at once
    EXPECT_EQ(picks->size(), 8u);
    EXPECT_EQ(badges()[1], "-");
    // This tile carried "3"; with the second pick gone it moves up to "2".
    EXPECT_EQ(badges()[2], "2");
    EXPECT_EQ(grid->bottomView()->tips()->text(), "8/9");
}

// Style 0 with a limit of 4 settles to style 1, so picked tiles show a mark without a number, and
// the limit appears in both the tips and the alert.
TEST_F(AlbumPickerTest, CheckMarksToTheCallersLimit) {
    makeAlbum(7);
    open(4, 0);
    EXPECT_EQ(grid->assetTable()->numberOfRowsInSection(0), 3) << "7 photos: the last row holds one";
    settleGrid();
    EXPECT_EQ(grid->bottomView()->tips()->text(), "0/4");
    for (std::size_t i = 0; i < 4; ++i) tapTile(i);
    // Seven entries, not nine: the two spare tiles of the last row are hidden.
    EXPECT_EQ(badges(), (std::vector<std::string>{"v", "v", "v", "v", "-", "-", "-"}));
    EXPECT_EQ(tiles()[0]->selectBtn()->currentBackgroundImage(), Image::named("pic_pick.png"));
    tapTile(4);
    EXPECT_EQ(alertTitle(), "最多只能选择4张照片");
    EXPECT_EQ(picks->size(), 4u);
}

TEST_F(AlbumPickerTest, EntryAnimationFliesTheTilesInThenUncoversTheGrid) {
    makeAlbum(5);
    open(0, 0);
    ASSERT_TRUE(grid->coverView());
    EXPECT_EQ(grid->coverView()->superview(), grid->view().get());
    // Just past the end of the last tile's flight (0.2 + 0.1 s): all five layers are still counted
    // and the cover has not yet been removed.
    advance(0.31);
    EXPECT_EQ(grid->animatingLayerCount(), 5u);
    EXPECT_TRUE(grid->coverView());
    advance(0.5);  // the last starts at 0.2 s and lasts 0.1 s
    EXPECT_EQ(grid->coverView(), nullptr);
    EXPECT_EQ(grid->animatingLayerCount(), 0u);
}


// Photos are decoded for their thumbnails on workers: the grid shows its rows at once with
// empty tiles, each tile fills when its photo's thumbnail comes, and a row shown again for other
// photos (the entry scrolls to the end) ends with their thumbnails, none of the earlier ones.
TEST_F(AlbumPickerTest, TilesFillWithThumbnailsMadeOffTheMainThread) {
    // Sixteen photos make six rows, enough for the entry to scroll and so for rows to be shown
    // again with other photos.
    makeAlbum(16);
    // Has to stand before open: with the workers occupied, no thumbnail can be ready when the
    // tiles are first looked at, which makes the check for empty tiles independent of timing.
    BusyWorkers busy;
    open(0, 0);
    ASSERT_FALSE(tiles().empty());
    for (auto* tile : tiles()) EXPECT_FALSE(tile->image()) << "no photo decoded on the main thread";
    settleGrid();
    EXPECT_GT(grid->assetTable()->contentOffset().y, 0);
    // The order matters: the workers are freed, their queue runs empty, and only then does the
    // main loop deliver the finished thumbnails to the tiles.
    busy.release();
    WorkQueue::global().waitIdle();
    runUntilIdle();
    std::size_t filled = 0;
    for (auto* base : grid->assetTable()->visibleCells()) {
        auto* cell = dynamic_cast<QVSAssetsPickerCell*>(base);
        ASSERT_TRUE(cell);
        // Runs over the cell's photos and not its tiles, since the last row has one photo and two
        // unused tiles.
        for (std::size_t i = 0; i < cell->images().size(); ++i) {
            const auto& tile = cell->picview()[i];
            ASSERT_TRUE(tile->image());
            // Compares the image objects themselves, so a thumbnail left over from the row's
            // earlier photos would fail even if it looked alike.
            EXPECT_EQ(tile->image(), cell->images()[i]->asset->keptThumbnail());
            ++filled;
        }
    }
    // Keeps the loop from passing on only a few cells.
    EXPECT_GE(filled, 12u);
}

// The album does hold three photos, so the empty grid and list come from the refusal alone. The
// answer is set before open, which is when the library is read.
TEST_F(AlbumPickerTest, RefusedAccessLeavesBothScreensEmptyTitledAlbum) {
    makeAlbum(3);
    AssetsLibrary::setAuthorizationAnswer(false);
    open(0, 0);
    settleGrid();
    EXPECT_TRUE(grid->images().empty());
    EXPECT_EQ(grid->navigationBar->titleView()->text(), "相册");
    EXPECT_TRUE(list->groupData().empty());
    EXPECT_EQ(record.calls, 0);
}

// Without photos there is nothing to fly in, and no cover may be left lying over the grid.
TEST_F(AlbumPickerTest, AnEmptyAlbumShowsTheEmptyGridWithoutACover) {
    makeAlbum(0);
    open(0, 0);
    settleGrid();
    EXPECT_TRUE(grid->images().empty());
    EXPECT_EQ(grid->coverView(), nullptr);
}

TEST_F(AlbumPickerTest, FinishPreparesThePicksAndHandsThemBackOnTheMainThread) {
    makeAlbum(3);
    open(0, 0);
    settleGrid();
    tapTile(0);
    // The photo between the two stays unpicked, so exactly two beans must come back.
    tapTile(2);
    finishPicking();
    EXPECT_TRUE(record.onMainThread);
    EXPECT_EQ(record.handed, picks) << "the caller's own array";
    ASSERT_EQ(picks->size(), 2u);
    for (const auto& bean : *picks) {
        ASSERT_TRUE(bean->fullScreenImage);
        EXPECT_LE(bean->fullScreenImage->size().width, 800);
        EXPECT_TRUE(bean->thumbnail);
        ASSERT_TRUE(bean->url);
        EXPECT_EQ(*bean->url, bean->asset->url());
        EXPECT_TRUE(bean->createDate);
    }
    EXPECT_EQ(grid->preparationOverlay()->superview(), nullptr);
    // Gives the dismissal time to run before the presenting screen is checked.
    advance(1);
    EXPECT_EQ(nav->presentedViewController(), nullptr) << "styles 0 and 1 close after preparing";
}

// A pick comes at the size the whole photo, decoded and fitted to the screen, gave: the reduced
// decode changes no size, photos turned a quarter by their EXIF among them.
TEST_F(AlbumPickerTest, PicksComeAtTheSizeOfTheWholePhotoFittedToTheScreen) {
    // The folder is kept so that the test can decode the original files itself and compare them
    // with the picks.
    std::filesystem::path folder = makeAlbum(6);  // EXIF orientations 1 to 6
    open(0, 0);
    settleGrid();
    for (std::size_t i = 0; i < 6; ++i) tapTile(i);
    finishPicking();
    ASSERT_EQ(picks->size(), 6u);
    int turned = 0;
    for (const auto& bean : *picks) {
        ASSERT_TRUE(bean->asset);
        // The original is found by the pick's own file name, so the comparison does not depend on
        // the order of the picks.
        const std::string file = bean->asset->defaultRepresentation().filename();
        SCOPED_TRACE(file);
        ImagePtr whole = Image::fromFile(folder / file);
        ASSERT_TRUE(whole);
        turned += Image::swapsSides(whole->orientation());
        ImagePtr expected = wholeDecodeFitted(*whole);
        ASSERT_TRUE(bean->fullScreenImage);
        EXPECT_EQ(bean->fullScreenImage->size(), expected->size());
        // A small difference is allowed, because the reduced decode need not give the very same
        // pixels as a whole decode that is scaled afterwards.
        EXPECT_LT(pictureDifference(*bean->fullScreenImage, *expected), 3) << "the same picture, upright";
    }
    // Of the EXIF orientations 1 to 6 only 5 and 6 swap width and height. The count proves that
    // the album really contained turned photos.
    EXPECT_EQ(turned, 2);
}

TEST_F(AlbumPickerTest, PhotosPreparedAfterTheOpenerWentGoToNoOne) {
    // A swipe back can take the screen that opened the album away while its photos are prepared.
    makeAlbum(2);
    open(0, 0);
    // A delegate of its own on the heap, because the fixture's record cannot be destroyed in the
    // middle of a test.
    auto opener = std::make_unique<FinishRecord>();
    grid->delegate = opener.get();
    settleGrid();
    tapTile(0);
    ASSERT_TRUE(driver->tap(*grid->bottomView()->okBtn()));
    // Destroyed after the tap on the button and before the loop is pumped for the result, so the
    // preparation ends with no one to hand the photos to.
    opener.reset();
    // No hand-back will come, so the end of the preparation is recognised by its overlay leaving
    // the view. The list's delegate is still record, so the zero calls checked next also show that
    // the photos do not go there instead.
    ASSERT_TRUE(pumpUntil([&] { return !grid->preparationOverlay()->superview(); }));
    EXPECT_EQ(record.calls, 0);
    advance(1);
    EXPECT_EQ(nav->presentedViewController(), nullptr) << "the album still closes";
}

TEST_F(AlbumPickerTest, OnlyFilesAboveThreeHundredKilobytesAreReencoded) {
    // Two PNG photos narrower than 800 points: only the large file's picture passes through JPEG.
    std::filesystem::path folder = makeAlbum(0);
    struct Sample {
        const char* file;
        int width, height;
    };
    std::map<std::string, ImagePtr> stored;
    // The sizes are chosen so that the encoded files fall on either side of kReencodeAbove, which
    // the assertions below confirm before the picker is opened.
    for (Sample s : {Sample{"IMG_0001.PNG", 160, 120}, Sample{"IMG_0002.PNG", 600, 450}}) {
        ImagePtr picture = Image::make(cameraBitmap(s.width, s.height));
        auto png = ImageCodec::encodePNG(*picture);
        ASSERT_TRUE(png);
        // The temporary stream closes at the end of this statement, so the file is complete when
        // its size is read and when the album is opened.
        std::ofstream(folder / s.file, std::ios::binary) << *png;
        stored[s.file] = picture;
    }
    ASSERT_LT(std::filesystem::file_size(folder / "IMG_0001.PNG"), Grid::kReencodeAbove);
    ASSERT_GT(std::filesystem::file_size(folder / "IMG_0002.PNG"), Grid::kReencodeAbove);
    open(0, 0);
    settleGrid();
    tapTile(0);
    tapTile(1);
    finishPicking();
    ASSERT_EQ(picks->size(), 2u);
    // Infinite PSNR means that every pixel is equal.
    EXPECT_EQ(picturePSNR(*picks->at(0)->fullScreenImage, *stored["IMG_0001.PNG"]),
              std::numeric_limits<double>::infinity())
        << "a small file keeps its picture";
    // A finite value shows that the picture went through a lossy step, and the lower bound that it
    // is still the same photo.
    double psnr = picturePSNR(*picks->at(1)->fullScreenImage, *stored["IMG_0002.PNG"]);
    EXPECT_LT(psnr, 60) << "re-encoded as JPEG";
    EXPECT_GT(psnr, 25) << "at quality 0.9";
}

// Style 2 has no bottom bar: each tap prepares and hands back at once, so this test waits on the
// call count and does not use finishPicking.
TEST_F(AlbumPickerTest, SinglePickReplacesTheEarlierOneAndStaysOpen) {
    makeAlbum(4);
    open(1, 2);
    EXPECT_EQ(grid->bottomView(), nullptr);
    settleGrid();
    tapTile(1);
    ASSERT_TRUE(pumpUntil([&] { return record.calls == 1; }));
    ASSERT_EQ(picks->size(), 1u);
    auto first = picks->at(0);
    tapTile(3);
    ASSERT_TRUE(pumpUntil([&] { return record.calls == 2; }));
    ASSERT_EQ(picks->size(), 1u);
    EXPECT_NE(picks->at(0), first);
    // The replaced bean must lose its index as well as its place in the array, or it would still
    // count as picked.
    EXPECT_EQ(first->selectedIndex, -1);
    EXPECT_EQ(badges(), (std::vector<std::string>{"-", "-", "-", "v"}));
    tapTile(3);  // the picked photo again: dropped
    ASSERT_TRUE(pumpUntil([&] { return record.calls == 3; }));
    // Dropping the only pick is reported too, with an empty array. The count taken during the call
    // proves it was empty at that moment.
    EXPECT_EQ(record.count, 0u);
    advance(1);
    EXPECT_EQ(nav->presentedViewController(), container) << "style 2 stays open";
}

TEST_F(AlbumPickerTest, EarlierPicksOpenMarkedAndCancelPutsTheArrayBack) {
    makeAlbum(6);
    // An earlier pick is known here by its url only, without an asset; the grid has to find the
    // matching third photo by it. The index counts from 0, so the badge reads "1".
    auto earlier = std::make_shared<QVSPickerImageBean>();
    earlier->url = Asset::urlFor(kAlbumName, "IMG_0003.JPG");
    earlier->selectedIndex = 0;
    picks->push_back(earlier);
    open(0, 0);
    settleGrid();
    EXPECT_EQ(badges()[2], "1");
    EXPECT_EQ(grid->bottomView()->tips()->text(), "1/9");
    // Drops the earlier pick and takes two others, so cancelling has to undo both a removal and
    // additions.
    tapTile(2);
    tapTile(0);
    tapTile(5);
    EXPECT_EQ(picks->size(), 2u);
    ASSERT_TRUE(driver->tap(*grid->rightView));
    advance(1);
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    ASSERT_EQ(picks->size(), 1u);
    // The same bean object returns to the same array with its old index, and the delegate hears
    // nothing.
    EXPECT_EQ(picks->at(0), earlier);
    EXPECT_EQ(earlier->selectedIndex, 0);
    EXPECT_EQ(record.calls, 0);
}

TEST_F(AlbumPickerTest, APickNoPhotoMatchesIsDroppedOnFinish) {
    makeAlbum(2);
    // Its url names an album that does not exist, so no photo in the library can match it.
    auto stray = std::make_shared<QVSPickerImageBean>();
    stray->url = "photo-library://asset?album=gone&file=x.jpg";
    stray->selectedIndex = 0;
    picks->push_back(stray);
    open(0, 0);
    settleGrid();
    tapTile(1);
    finishPicking();
    ASSERT_EQ(picks->size(), 1u);
    // The remaining pick was chosen after the stray one, yet ends at index 0: the indices close up
    // once the stray has gone.
    EXPECT_EQ(picks->at(0)->selectedIndex, 0);
    EXPECT_TRUE(picks->at(0)->fullScreenImage);
}

TEST_F(AlbumPickerTest, TheAlbumListShowsEveryAlbumAndOpensOne) {
    makeAlbum(3);
    makeAlbum(2, "小相册");
    open(0, 0);
    settleGrid();
    ASSERT_TRUE(driver->tap(*grid->backBtn));  // "去相册"
    advance(1);
    // Back has popped the grid, and the list pushed beneath it at the start is all that remains.
    ASSERT_EQ(container->viewControllers().size(), 1u);
    auto& table = *list->groupTable();
    // Lays the table out first, so that its cells exist when they are asked for by row.
    table.layoutIfNeeded();
    std::vector<std::string> rows;
    for (long r = 0; r < table.numberOfRowsInSection(0); ++r)
        rows.push_back(table.cellForRowAtIndexPath({0, r})->textLabel().text());
    // Every row is the album's name with its photo count, empty albums included. The order is not
    // that of creation: the album of three was made first and comes last.
    EXPECT_EQ(rows, (std::vector<std::string>{"Saved Photos(0)", "小相册(2)", "测试相册(3)"}));
    // Row 1 is the album with two photos, which the count in the newly pushed grid confirms.
    ASSERT_TRUE(driver->tap(*table.cellForRowAtIndexPath({0, 1})));
    advance(1);
    ASSERT_EQ(container->viewControllers().size(), 2u);
    auto opened = std::dynamic_pointer_cast<Grid>(container->viewControllers().back());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->images().size(), 2u);
    EXPECT_EQ(opened->type, 0);
}

}  // namespace
}  // namespace qvs::test
