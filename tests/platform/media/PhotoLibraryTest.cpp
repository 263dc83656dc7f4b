// The photo library stand-in over a folder of albums: groups, enumeration on the main loop,
// album order, dates, orientations, pictures, saving into Saved Photos and reading back by
// address, access and forced failures.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/media/Asset.h"
#include "platform/media/AssetsLibrary.h"
#include "tests/support/BusyWorkers.h"
#include "tests/support/CameraPicture.h"
#include "tests/support/GreyRowsPng.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/ResidentPeak.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TempSandbox.h"
#include "tests/support/TestData.h"
#include "tests/support/WholeDecodeFit.h"

namespace qvs::test {
namespace {

namespace fs = std::filesystem;

// Exercises AssetsLibrary and the groups, assets and representations it leads to, over real files
// in a temporary library folder. Library calls answer through callbacks on the main run loop, so
// the fixture's helpers start a call, pump the loop and hand back the result as a plain value; a
// few tests build an AssetsGroup straight on a folder instead, whose assets() answers at once.
// Authorization, forced failures and the clock are static state shared by the whole process, so
// they are reset around each test. Work done on background workers needs the workers to finish
// first and the loop to run after that.
class PhotoLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { AssetsLibrary::resetForTesting(); }
    // The clock override is separate from the library's state and has to be cleared too, or the
    // fixed date would leak into tests that run later in the same process.
    void TearDown() override {
        AssetsLibrary::resetForTesting();
        WallClock::setNowForTesting(std::nullopt);
    }

    // The folder's name is the album's name. Calling it again for an existing album is harmless,
    // as create_directories accepts a folder that is already there.
    fs::path album(const std::string& name) {
        fs::path folder = AssetsLibrary::libraryFolder() / name;
        fs::create_directories(folder);
        return folder;
    }
    // copy_file throws if the target exists, so a picture can be copied into the same album only
    // once per test.
    void copyPicture(const fs::path& folder, const std::string& name) {
        fs::copy_file(testDataPath("exif-orientation/" + name), folder / name);
    }

    // Collects the groups in the order they are delivered. An error fails the test, so this serves
    // only tests in which access is granted and no enumeration failure is forced.
    std::vector<AssetsGroupPtr> groups(AssetsGroupTypes types = kAssetsGroupAll) {
        std::vector<AssetsGroupPtr> found;
        bool finished = false;
        library.enumerateGroups(
            types, [&](const AssetsGroupPtr& group, bool&) { found.push_back(group); }, [&] { finished = true; },
            [&](const AssetsLibraryError& error) { ADD_FAILURE() << error.description; });
        RunLoop::main().runUntilIdle();
        EXPECT_TRUE(finished);
        return found;
    }

    // Lists a group through its callback form, under whatever filter the group has at the moment.
    // The result must still be empty right after the call, which proves that nothing is delivered
    // before the loop runs.
    std::vector<AssetPtr> enumerate(const AssetsGroup& group) {
        std::vector<AssetPtr> found;
        bool finished = false;
        group.enumerateAssets(
            [&](const AssetPtr& asset, std::size_t index, bool&) {
                // Checked before the push, so the index has to count 0, 1, 2 without gaps, also
                // when a filter leaves files out.
                EXPECT_EQ(index, found.size());
                EXPECT_TRUE(RunLoop::main().isLoopThread());
                found.push_back(asset);
            },
            [&] { finished = true; });
        EXPECT_TRUE(found.empty()) << "delivered from the run loop, not at once";
        RunLoop::main().runUntilIdle();
        EXPECT_TRUE(finished);
        return found;
    }

    // Returns null when the address leads nowhere. That is still a success: the result callback
    // must be called with a null asset, and the error callback fails the test.
    AssetPtr lookUp(const std::string& url) {
        AssetPtr found;
        bool answered = false;
        library.assetForURL(
            url,
            [&](const AssetPtr& asset) {
                found = asset;
                answered = true;
            },
            [&](const AssetsLibraryError& error) { ADD_FAILURE() << error.description; });
        RunLoop::main().runUntilIdle();
        EXPECT_TRUE(answered);
        return found;
    }

    TempSandbox sandbox;
    AssetsLibrary library;
};

TEST_F(PhotoLibraryTest, EnumeratesAnAlbumFolderInManifestThenNameOrder) {
    fs::path trip = album("旅行");
    album("Beach");
    for (const char* name : {"Landscape_1.jpg", "Landscape_3.jpg", "Landscape_6.jpg", "Portrait_8.jpg"})
        copyPicture(trip, name);
    // The bytes are no video, yet the file is counted as one below: the type comes from the name,
    // not from the content.
    std::ofstream(trip / "clip.mp4") << "not really a video";
    std::ofstream(trip / "notes.txt") << "not an asset";
    std::ofstream(trip / ".hidden.jpg") << "skipped";
    // Portrait_8 says "left" in its EXIF; the manifest's "up" wins.
    std::ofstream(trip / "manifest.json") << R"({"assets": [
        {"file": "Portrait_8.jpg", "date": 1400000000, "orientation": 0},
        {"file": "Landscape_3.jpg", "date": 1300000000.5},
        {"file": "gone.jpg", "date": 1},
        {"file": "../../escape.jpg", "date": 1},
        {"file": "Landscape_6.jpg", "orientation": 99}
    ]})";

    // Saved Photos comes first although it was never created here and is empty; the albums follow
    // by name, so Beach precedes the one made before it.
    auto all = groups();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->name(), "Saved Photos");
    EXPECT_EQ(all[0]->type(), kAssetsGroupSavedPhotos);
    EXPECT_EQ(all[1]->name(), "Beach");
    EXPECT_EQ(all[2]->name(), "旅行");
    EXPECT_EQ(all[2]->type(), kAssetsGroupAlbum);
    EXPECT_EQ(all[0]->numberOfAssets(), 0u);
    EXPECT_FALSE(all[1]->posterImage());
    // The type mask leaves out Saved Photos, which takes the count from three to two.
    EXPECT_EQ(groups(kAssetsGroupAlbum).size(), 2u);

    AssetsGroup& group = *all[2];
    // Four pictures and the clip. The text file, the hidden one and the manifest itself do not
    // count, nor do the manifest's entries for files that are not in the folder.
    EXPECT_EQ(group.numberOfAssets(), 5u) << "the video counts until the filter is set";
    group.setAssetsFilter(AssetsFilter::AllPhotos);
    EXPECT_EQ(group.numberOfAssets(), 4u);
    auto assets = enumerate(group);

    struct Expected {
        const char* file;
        ImageOrientation orientation;
        std::optional<double> date;  // nothing: the file's modification time
    };
    // Files listed in the manifest come first, in its order, then the rest by name; that is why
    // Landscape_6 precedes Landscape_1. An orientation of 99 is out of range and is dropped, so
    // Landscape_6 keeps the Right of its EXIF, and without a date it falls back to the file's own
    // time.
    const Expected expected[] = {
        {"Portrait_8.jpg", ImageOrientation::Up, 1400000000},
        {"Landscape_3.jpg", ImageOrientation::Down, 1300000000.5},
        {"Landscape_6.jpg", ImageOrientation::Right, std::nullopt},
        {"Landscape_1.jpg", ImageOrientation::Up, std::nullopt},
    };
    ASSERT_EQ(assets.size(), std::size(expected));
    for (std::size_t i = 0; i < assets.size(); ++i) {
        const Asset& asset = *assets[i];
        const Expected& e = expected[i];
        AssetRepresentation representation = asset.defaultRepresentation();
        EXPECT_EQ(representation.filename(), e.file);
        EXPECT_EQ(asset.type(), AssetType::Photo);
        EXPECT_EQ(asset.albumName(), "旅行");
        EXPECT_EQ(asset.orientation(), e.orientation) << e.file;
        // The asset and its representation must agree, since callers may ask either one.
        EXPECT_EQ(representation.orientation(), e.orientation) << e.file;
        EXPECT_EQ(representation.size(), fs::file_size(trip / e.file));
        EXPECT_EQ(representation.url(), asset.url());
        if (e.date) {
            EXPECT_DOUBLE_EQ(asset.date(), *e.date) << e.file;
        } else {
            // File times may count from another epoch than the system clock, so they are converted
            // before comparing. The millisecond of tolerance absorbs rounding in the conversion to
            // a double.
            double modified = std::chrono::duration<double>(
                                  std::chrono::file_clock::to_sys(fs::last_write_time(trip / e.file)).time_since_epoch())
                                  .count();
            EXPECT_NEAR(asset.date(), modified, 1e-3) << e.file;
        }
    }

    // Addresses are stable and lead back to the same file; the video stays out of photos.
    auto again = enumerate(group);
    // The second enumeration must give the same order as the first, as the addresses are compared
    // index by index.
    for (std::size_t i = 0; i < assets.size(); ++i) {
        EXPECT_EQ(again[i]->url(), assets[i]->url());
        AssetPtr found = lookUp(assets[i]->url());
        ASSERT_TRUE(found);
        EXPECT_EQ(found->defaultRepresentation().filename(), assets[i]->defaultRepresentation().filename());
    }
    // Changing the filter on the same group object takes effect at the next enumeration; nothing
    // from the photo listing is carried over.
    group.setAssetsFilter(AssetsFilter::AllVideos);
    auto videos = enumerate(group);
    ASSERT_EQ(videos.size(), 1u);
    EXPECT_EQ(videos[0]->type(), AssetType::Video);
    // A video yields a null thumbnail, so whoever draws one must be ready for it.
    EXPECT_FALSE(videos[0]->thumbnail());
}

TEST_F(PhotoLibraryTest, ThumbnailsAndFullScreenPicturesAreUpright) {
    fs::path folder = album("Orientations");
    for (const char* name : {"Landscape_1.jpg", "Landscape_6.jpg", "Portrait_1.jpg", "Portrait_5.jpg"})
        copyPicture(folder, name);
    // Built on the folder directly, without asking the library, so no access check or run loop is
    // involved. The assets come by name: Landscape 1 and 6, then Portrait 1 and 5.
    AssetsGroup group("Orientations", kAssetsGroupAlbum, folder);
    auto assets = group.assets();
    ASSERT_EQ(assets.size(), 4u);

    struct Expected {
        Size fullScreen;  // within 640 x 1136 pixels, aspect kept
    };
    // The width is the limit in each case. An upright 1800 x 1200 picture scales by 640/1800 to
    // 640 x 426.7, rounded to 427; an upright 1200 x 1800 one scales by 640/1200 to 640 x 960,
    // well under 1136.
    const Expected expected[] = {{{640, 427}}, {{640, 427}}, {{640, 960}}, {{640, 960}}};
    for (std::size_t i = 0; i < assets.size(); ++i) {
        ImagePtr thumbnail = assets[i]->thumbnail();
        ASSERT_TRUE(thumbnail);
        EXPECT_EQ(thumbnail->size(), (Size{150, 150}));
        EXPECT_EQ(thumbnail->orientation(), ImageOrientation::Up);
        // Compares pointers, not pixels: a second request must return the very same image object.
        EXPECT_EQ(assets[i]->thumbnail(), thumbnail) << "made once";
        ImagePtr full = assets[i]->defaultRepresentation().fullScreenImage();
        ASSERT_TRUE(full);
        EXPECT_EQ(full->orientation(), ImageOrientation::Up);
        EXPECT_EQ(full->size(), expected[i].fullScreen) << i;
    }
    // Turned upright, each pair shows the same scene.
    EXPECT_LT(pictureDifference(*assets[0]->thumbnail(), *assets[1]->thumbnail()), 8);
    // The pairs are separate JPEG files and were turned differently, so a small difference is
    // allowed where an exact match would fail.
    EXPECT_LT(pictureDifference(*assets[2]->thumbnail(), *assets[3]->thumbnail()), 8);
    EXPECT_LT(pictureDifference(*assets[0]->defaultRepresentation().fullScreenImage(),
                                *assets[1]->defaultRepresentation().fullScreenImage()),
              8);
    // The full-resolution picture is the stored pixels.
    ImagePtr stored = assets[1]->defaultRepresentation().fullResolutionImage();
    ASSERT_TRUE(stored);
    // The turn is not applied and not recorded on this image: Landscape_6 comes out 1200 x 1800
    // and marked Up. Whoever shows it upright has to take the orientation from the asset.
    EXPECT_EQ(stored->orientation(), ImageOrientation::Up);
    EXPECT_EQ(stored->size(), (Size{1200, 1800}));
    // The poster is a thumbnail of the same square size; an album without pictures has none, as
    // the enumeration test shows for Beach.
    ASSERT_TRUE(group.posterImage());
    EXPECT_EQ(group.posterImage()->size(), (Size{150, 150}));
}

// A full-screen picture is decoded only as large as its fitted size needs, yet it comes at the
// size the whole decode fitted gave, upright by every EXIF turn, its pixels apart only by
// resampling; the stored size is the header's. A camera-sized PNG is averaged in blocks instead.
TEST_F(PhotoLibraryTest, FullScreenPicturesMatchTheWholeDecodeFitted) {
    fs::path folder = album("Turns");
    // Nine turns, 0 to 8, in two shapes make 18 files, and the PNG below is the nineteenth asset.
    for (int turn = 0; turn <= 8; ++turn)
        for (const char* kind : {"Landscape_", "Portrait_"}) copyPicture(folder, kind + std::to_string(turn) + ".jpg");
    auto png = ImageCodec::encodePNG(*Image::make(cameraBitmap(1800, 1350)));
    ASSERT_TRUE(png);
    std::ofstream(folder / "Screenshot.png", std::ios::binary) << *png;
    AssetsGroup group("Turns", kAssetsGroupAlbum, folder);
    auto assets = group.assets();
    ASSERT_EQ(assets.size(), 19u);
    for (const AssetPtr& asset : assets) {
        AssetRepresentation representation = asset->defaultRepresentation();
        SCOPED_TRACE(representation.filename());
        ImagePtr whole = Image::fromFile(folder / representation.filename());
        ASSERT_TRUE(whole);
        // The yardstick: the picture decoded at full size and then fitted. The library's shortcut
        // has to land on exactly these dimensions, so a rounding that differs by one pixel fails
        // here.
        ImagePtr expected = wholeDecodeFitted(*whole);
        ImagePtr full = representation.fullScreenImage();
        ASSERT_TRUE(full);
        EXPECT_EQ(full->size(), expected->size());
        EXPECT_EQ(full->orientation(), ImageOrientation::Up);
        // The two ways resample differently, so pixels are compared by signal-to-noise ratio in
        // decibels. A wrong turn or a mirrored picture would fall far below 30.
        EXPECT_GT(picturePSNR(*full, *expected), 30) << "the same picture, resampled";
        // These are stored pixels, before any turn, so for a quarter-turned picture width and
        // height are swapped against the upright size.
        EXPECT_EQ(representation.dimensions(), (Size{double(whole->pixelWidth()), double(whole->pixelHeight())}));
    }
}

// A screenshot far larger than its square in the grid (8000 pixels a side, 256 MB whole) makes
// its thumbnail from blocks averaged as its rows come, an interlaced one pass by pass: never
// from the whole picture.
TEST_F(PhotoLibraryTest, ALargePngsThumbnailIsMadeWithoutTheWholePicture) {
    fs::path folder = album("Screenshots");
    // The two files differ only in the interlacing flag. Interlaced rows arrive in several passes
    // over the whole picture, so the blocks have to be filled piecemeal rather than finished row
    // by row.
    std::ofstream(folder / "Plain.png", std::ios::binary) << halvesPng(8000, false);
    std::ofstream(folder / "Interlaced.png", std::ios::binary) << halvesPng(8000, true);
    AssetsGroup group("Screenshots", kAssetsGroupAlbum, folder);
    auto assets = group.assets();
    ASSERT_EQ(assets.size(), 2u);
    for (const AssetPtr& asset : assets) {
        const std::string name = asset->defaultRepresentation().filename();
        SCOPED_TRACE(name);
        ImagePtr thumbnail;
        // Only the making of the thumbnail is inside the measured call; reading the file name
        // beforehand and the checks afterwards do not count.
        const double riseMb = peakRiseMb([&] { thumbnail = asset->thumbnail(); });
        ASSERT_TRUE(thumbnail);
        EXPECT_EQ(thumbnail->size(), (Size{150, 150}));
        // The picture is black on the left and white on the right, which puts the border at column
        // 75 of 150. Columns 10 and 140 lie well away from it, so averaging leaves their colours
        // exact.
        EXPECT_EQ(thumbnail->bitmap().pixel(10, 75), (Rgba8{0, 0, 0, 255}));
        EXPECT_EQ(thumbnail->bitmap().pixel(140, 75), (Rgba8{255, 255, 255, 255}));
        // A whole decode takes 8000 x 8000 x 4 bytes, 256 MB, so staying under 100 rules it out
        // while leaving room for unrelated allocations.
        EXPECT_LT(riseMb, 100);
        // What the decode itself held, counted as it ran: the blocks, not the picture.
        auto bytes = asset->defaultRepresentation().bytes();
        ASSERT_TRUE(bytes);
        // The thumbnail does not tell what its decode held, so the same bytes are decoded again
        // with the thumbnail's box to read the figure.
        auto decoded = ImageCodec::decodeCoveringBox(*bytes, Asset::kThumbnailPixels, Asset::kThumbnailPixels);
        ASSERT_TRUE(decoded) << decoded.error;
        // 4 MiB, about a sixtieth of the whole picture. This bound is much tighter than the one on
        // the process, because it counts only what the decoder held.
        EXPECT_LT(decoded.heldBytes, std::size_t(4) << 20);
    }
}

// The grid makes new asset objects each time it opens: the library keeps the thumbnails, not the
// objects, and a screen gets them from a worker unless they are kept.
TEST_F(PhotoLibraryTest, ThumbnailsAreKeptByTheLibraryAndMadeOnWorkers) {
    fs::path folder = album("Kept");
    copyPicture(folder, "Landscape_1.jpg");
    copyPicture(folder, "Portrait_5.jpg");
    AssetsGroup group("Kept", kAssetsGroupAlbum, folder);
    AssetPtr first = group.assets()[0];
    // keptThumbnail only looks and never starts the work, so a screen can ask it first without
    // cost.
    EXPECT_FALSE(first->keptThumbnail()) << "nothing made yet";

    ImagePtr handed;
    bool onMain = false;
    // The returned hold must stay alive until the thumbnail arrives; dropping it cancels the
    // request, as the last part of this test shows.
    auto hold = first->requestThumbnail([&](const ImagePtr& thumbnail) {
        handed = thumbnail;
        onMain = RunLoop::main().isLoopThread();
    });
    EXPECT_FALSE(handed) << "made on a worker, handed over from the run loop";
    // The order matters: the worker has to finish before its hand-over is waiting in the loop.
    // Draining the loop first could find it empty and leave the picture undelivered.
    WorkQueue::global().waitIdle();
    RunLoop::main().runUntilIdle();
    ASSERT_TRUE(handed);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(handed->size(), (Size{150, 150}));
    // Each call to assets() makes new objects, so getting the same image pointer proves that it is
    // kept by photo and not by object.
    EXPECT_EQ(group.assets()[0]->thumbnail(), handed) << "a new object of the same photo finds it kept";
    EXPECT_EQ(group.assets()[0]->keptThumbnail(), handed);

    // Kept: handed over at once.
    ImagePtr again;
    // No pumping before the check: a kept thumbnail arrives inside the call itself, so a caller
    // must be ready for its callback to run before it has the hold.
    auto keptHold = group.assets()[0]->requestThumbnail([&](const ImagePtr& thumbnail) { again = thumbnail; });
    EXPECT_EQ(again, handed);

    // A released hold gets nothing, and its photo is not decoded for nobody (the workers are
    // held busy so that none takes the request before it is released).
    AssetPtr second = group.assets()[1];
    bool called = false;
    {
        // Its scope closes before waitIdle below. The workers have to be free again by then, or
        // the wait could not end.
        BusyWorkers busy;
        // The hold is reset at once, while the request is still queued behind the busy workers.
        second->requestThumbnail([&](const ImagePtr&) { called = true; }).reset();
    }
    WorkQueue::global().waitIdle();
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(called);
    // Proves that the work itself was skipped, not just the callback: a finished decode would have
    // left a kept thumbnail.
    EXPECT_FALSE(second->keptThumbnail());
}

TEST_F(PhotoLibraryTest, SavedPhotosKeepsAWrittenPictureWithItsOrientation) {
    // The saved asset takes its date from this clock, which makes the date check below exact.
    WallClock::setNowForTesting(dateFromSeconds(1500000000));
    // 60 x 40 stored pixels: red on the left, blue on the right.
    auto bitmap = Bitmap::create(60, 40, PixelFormat::RGB);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) bitmap->setPixel(x, y, x < 30 ? Rgba8{220, 0, 0, 255} : Rgba8{0, 0, 220, 255});
    // The image's own orientation does not count: the one given to the write does.
    ImagePtr photo = Image::make(std::move(bitmap), 1, ImageOrientation::Down);

    std::vector<std::string> urls;
    // The same picture is written twice at the same fixed time, so neither content nor date can
    // tell the two apart; the second must still get its own name and address.
    for (int i = 0; i < 2; ++i) {
        std::optional<std::string> url;
        library.writeImageToSavedPhotosAlbum(photo, ImageOrientation::Right,
                                             [&](const std::string& u, const std::optional<AssetsLibraryError>& error) {
                                                 EXPECT_FALSE(error);
                                                 EXPECT_TRUE(RunLoop::main().isLoopThread());
                                                 url = u;
                                             });
        // The write does not finish within the call, so the loop is pumped until the address
        // arrives. Waiting here also keeps the order certain: the first write is IMG_0001 and the
        // second IMG_0002.
        ASSERT_TRUE(pumpUntil([&] { return url.has_value(); }));
        urls.push_back(*url);
    }
    EXPECT_NE(urls[0], urls[1]);

    AssetPtr asset = lookUp(urls[0]);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->url(), urls[0]);
    EXPECT_EQ(asset->albumName(), "Saved Photos");
    EXPECT_EQ(asset->orientation(), ImageOrientation::Right);
    EXPECT_DOUBLE_EQ(asset->date(), 1500000000);
    AssetRepresentation representation = asset->defaultRepresentation();
    EXPECT_EQ(representation.filename(), "IMG_0001.JPG");
    EXPECT_EQ(representation.size(), fs::file_size(AssetsLibrary::libraryFolder() / "Saved Photos" / "IMG_0001.JPG"));
    // Still the stored 60 x 40: the write records the turn as an orientation and leaves the pixels
    // as they lie. Only the full-screen picture below swaps to 40 x 60.
    EXPECT_EQ(representation.dimensions(), (Size{60, 40}));
    // Upright, turned right: red at the top, blue at the bottom.
    ImagePtr full = representation.fullScreenImage();
    ASSERT_TRUE(full);
    EXPECT_EQ(full->size(), (Size{40, 60}));
    // A clockwise quarter turn takes the left edge to the top. The colours meet at row 30, so rows
    // 5 and 55 are clear of the blur there, and the wide limits allow for JPEG loss.
    Rgba8 top = full->uprightPixel(20, 5), bottom = full->uprightPixel(20, 55);
    EXPECT_GT(top.r, 150);
    EXPECT_LT(top.b, 80);
    EXPECT_GT(bottom.b, 150);
    EXPECT_LT(bottom.r, 80);

    auto saved = groups(kAssetsGroupSavedPhotos);
    ASSERT_EQ(saved.size(), 1u);
    auto assets = enumerate(*saved[0]);
    ASSERT_EQ(assets.size(), 2u);
    EXPECT_EQ(assets[0]->url(), urls[0]);
    EXPECT_EQ(assets[1]->url(), urls[1]);
    EXPECT_EQ(assets[1]->defaultRepresentation().filename(), "IMG_0002.JPG");
}

TEST_F(PhotoLibraryTest, AddressesOutsideTheLibraryFindNothing) {
    fs::path folder = album("A");
    copyPicture(folder, "Landscape_1.jpg");
    std::ofstream(sandbox.root() / "secret.jpg") << "outside";
    // Names with no file behind them, paths that climb out of the album or the library, addresses
    // lacking the album or the file, and foreign ones. Each must come back as null, not as an
    // error.
    const std::string addresses[] = {
        Asset::urlFor("A", "missing.jpg"),
        Asset::urlFor("..", "secret.jpg"),
        Asset::urlFor("A", "../../secret.jpg"),
        Asset::urlFor("A", "manifest.json"),
        "photo-library://asset?album=A",
        "photo-library://asset?file=Landscape_1.jpg",
        "photo-library://group?album=A",
        "http://example.com/a.jpg",
        "",
    };
    for (const auto& address : addresses) EXPECT_FALSE(lookUp(address)) << address;
    // The counterpart: with a proper address the same album does answer, so the nulls above are
    // not due to an empty library.
    EXPECT_TRUE(lookUp(Asset::urlFor("A", "Landscape_1.jpg")));
}

TEST_F(PhotoLibraryTest, BrokenManifestIsIgnored) {
    fs::path folder = album("B");
    copyPicture(folder, "Landscape_3.jpg");
    copyPicture(folder, "Landscape_1.jpg");
    // One fault each: text that does not parse, a top level that is no object, assets that are no
    // list, and entries of the wrong type. None may lose the pictures in the folder.
    for (const char* manifest : {"{not json", "[1,2]", R"({"assets": "x"})", R"({"assets": [3, {"file": 7}]})"}) {
        std::ofstream(folder / "manifest.json") << manifest;
        // A new group for each manifest, so that nothing read from the previous one can be reused.
        auto assets = AssetsGroup("B", kAssetsGroupAlbum, folder).assets();
        ASSERT_EQ(assets.size(), 2u) << manifest;
        // Back to plain name order, although Landscape_3 was copied in first.
        EXPECT_EQ(assets[0]->defaultRepresentation().filename(), "Landscape_1.jpg");
        EXPECT_EQ(assets[1]->orientation(), ImageOrientation::Down) << "from the EXIF";
    }
}

TEST_F(PhotoLibraryTest, AccessAndForcedFailuresReachEveryOperation) {
    // One row sets the access state and at most one forced failure, then gives the code expected
    // from each of the three operations. The answer is what the user replies when asked, so it
    // counts only for NotDetermined: the denied row has a granting answer and stays denied.
    struct Case {
        const char* name;
        AuthorizationStatus status;
        bool answer;
        std::optional<AssetsLibraryOperation> forced;
        long enumerateCode, writeCode, lookUpCode;  // 0: works
        AuthorizationStatus statusAfter;
    };
    const long denied = kAssetsLibraryAccessUserDeniedError, restricted = kAssetsLibraryAccessGloballyDeniedError;
    const Case cases[] = {
        {"asked and granted", AuthorizationStatus::NotDetermined, true, {}, 0, 0, 0, AuthorizationStatus::Authorized},
        {"asked and refused", AuthorizationStatus::NotDetermined, false, {}, denied, denied, denied,
         AuthorizationStatus::Denied},
        {"denied", AuthorizationStatus::Denied, true, {}, denied, denied, denied, AuthorizationStatus::Denied},
        {"restricted", AuthorizationStatus::Restricted, true, {}, restricted, restricted, restricted,
         AuthorizationStatus::Restricted},
        {"enumeration fails", AuthorizationStatus::Authorized, true, AssetsLibraryOperation::EnumerateGroups, -1, 0, 0,
         AuthorizationStatus::Authorized},
        {"write fails", AuthorizationStatus::Authorized, true, AssetsLibraryOperation::WriteImage, 0, -1, 0,
         AuthorizationStatus::Authorized},
        {"look-up fails", AuthorizationStatus::Authorized, true, AssetsLibraryOperation::AssetForURL, 0, 0, -1,
         AuthorizationStatus::Authorized},
    };
    ImagePtr photo = Image::make(Bitmap::create(8, 8, PixelFormat::RGB));
    for (const auto& c : cases) {
        // Without this, a forced failure or a status from the previous row would carry over into
        // the next one.
        AssetsLibrary::resetForTesting();
        AssetsLibrary::setAuthorizationStatus(c.status);
        AssetsLibrary::setAuthorizationAnswer(c.answer);
        if (c.forced) AssetsLibrary::setFailure(*c.forced, AssetsLibraryError{-1, "forced"});

        long enumerateCode = 0, writeCode = 0, lookUpCode = 0;
        bool groupsFinished = false, written = false, lookedUp = false;
        // All three calls are made before the loop runs, so the first has to settle an undecided
        // access for the others as well. The callbacks write to locals of this pass, so they must
        // all have run before it ends.
        library.enumerateGroups(
            kAssetsGroupAll, [](const AssetsGroupPtr&, bool&) {}, [&] { groupsFinished = true; },
            [&](const AssetsLibraryError& error) { enumerateCode = error.code; });
        library.writeImageToSavedPhotosAlbum(photo, ImageOrientation::Up,
                                             [&](const std::string& url, const std::optional<AssetsLibraryError>& error) {
                                                 if (error) writeCode = error->code;
                                                 // Exactly one of the two is given: an address on
                                                 // success or an error on failure.
                                                 EXPECT_EQ(url.empty(), error.has_value());
                                                 written = true;
                                             });
        library.assetForURL(
            Asset::urlFor("Saved Photos", "IMG_0001.JPG"), [&](const AssetPtr&) { lookedUp = true; },
            [&](const AssetsLibraryError& error) { lookUpCode = error.code; });
        // The write may finish later than the other two, so it is awaited first; runUntilIdle then
        // delivers whatever is left.
        ASSERT_TRUE(pumpUntilSet(written)) << c.name;
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(enumerateCode, c.enumerateCode) << c.name;
        EXPECT_EQ(groupsFinished, c.enumerateCode == 0) << c.name;
        EXPECT_EQ(writeCode, c.writeCode) << c.name;
        EXPECT_EQ(lookUpCode, c.lookUpCode) << c.name;
        EXPECT_EQ(lookedUp, c.lookUpCode == 0) << c.name;
        // Being asked settles the status for good: NotDetermined becomes Authorized or Denied,
        // while the other states stay as they were.
        EXPECT_EQ(AssetsLibrary::authorizationStatus(), c.statusAfter) << c.name;
    }
}

}  // namespace
}  // namespace qvs::test
