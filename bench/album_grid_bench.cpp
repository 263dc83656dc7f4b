// The album grid opening over an album of 60 camera photos (1800 x 1200 JPEGs) on the headless
// host: the main thread's longest step from the presentation until the grid shows its rows (the
// thumbnails are made on workers meanwhile), and the real time until every shown tile has its
// thumbnail. A fresh library each round (its folder is new), so that no thumbnail is kept from
// the round before; a round also copies the album and builds the screens.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "UI/composer/QVSAssetsGroupViewController.h"
#include "UI/composer/QVSAssetsPickerImageView.h"
#include "UI/composer/QVSAssetsPickerViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "business/diary/QVSPickerImageBean.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StepWatch.h"
#include "platform/host/HeadlessHost.h"
#include "platform/media/AssetsLibrary.h"
#include "platform/ui/lists/TableView.h"
#include "tests/support/TempSandbox.h"
#include "tests/support/TestData.h"

namespace {

using namespace qvs;

constexpr int kPhotos = 60;

void fillAlbum(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    for (int i = 0; i < kPhotos; ++i) {
        std::string source = (i % 2 ? "Landscape_" : "Portrait_") + std::to_string(i % 8 + 1) + ".jpg";
        std::filesystem::copy_file(test::testDataPath("exif-orientation/" + source),
                                   folder / ("IMG_" + std::to_string(1000 + i) + ".JPG"));
    }
}

bool everyShownTileFilled(QVSAssetsPickerViewController& grid) {
    auto cells = grid.assetTable()->visibleCells();
    if (cells.empty()) return false;
    for (auto* base : cells)
        if (auto* cell = dynamic_cast<QVSAssetsPickerCell*>(base))
            for (std::size_t i = 0; i < cell->images().size(); ++i)
                if (!cell->picview()[i]->image()) return false;
    return true;
}

struct Round {
    double longestStepMs = 0;
    double longestStepWallMs = 0;
    double filledMs = 0;
    bool filled = false;
};

Round openGrid() {
    test::TempSandbox sandbox;
    AssetsLibrary::resetForTesting();
    AssetsLibrary::setAuthorizationStatus(AuthorizationStatus::Authorized);
    AssetsLibrary::setLibraryFolder(sandbox.root() / "PhotoLibrary");
    fillAlbum(AssetsLibrary::libraryFolder() / "相册");
    HeadlessHost host;
    auto root = std::make_shared<QVSNavigationController>(std::make_shared<QVSBasicViewController>());
    host.setRootViewController(root);
    host.settle();
    auto picks = std::make_shared<std::vector<std::shared_ptr<QVSPickerImageBean>>>();
    StepWatch::current().takeLongest();

    Round round;
    const auto start = std::chrono::steady_clock::now();
    QVSAssetsGroupViewController::presentPicker(*root, picks, nullptr);
    auto container = std::dynamic_pointer_cast<QVSNavigationController>(root->presentedViewController());
    auto grid = std::dynamic_pointer_cast<QVSAssetsPickerViewController>(container->topViewController());
    host.advance(0.1);  // the albums and photos arrive on the main loop
    const auto longest = StepWatch::current().takeLongest();
    round.longestStepMs = longest.cpuMs;
    round.longestStepWallMs = longest.wallMs;
    RunLoop::main().runUntil([&] { return everyShownTileFilled(*grid); }, 30, RunLoop::ManualTime::Holds);
    round.filledMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    round.filled = everyShownTileFilled(*grid);

    root->dismissViewController(false);
    host.advance(1);
    WorkQueue::global().waitIdle();
    RunLoop::main().runUntilIdle();
    AssetsLibrary::resetForTesting();
    return round;
}

void BM_AlbumGridOpens(benchmark::State& state) {
    RunLoop::main().useManualClock(0);
    openGrid();  // fonts and package pictures are read once, before the rounds
    Round worst;
    for (auto _ : state) {
        Round round = openGrid();
        if (!round.filled) state.SkipWithError("the shown tiles did not fill");
        worst.longestStepMs = std::max(worst.longestStepMs, round.longestStepMs);
        worst.longestStepWallMs = std::max(worst.longestStepWallMs, round.longestStepWallMs);
        worst.filledMs = std::max(worst.filledMs, round.filledMs);
    }
    state.counters["longest_main_step_cpu_ms"] = worst.longestStepMs;
    state.counters["longest_main_step_ms"] = worst.longestStepWallMs;
    state.counters["tiles_filled_ms"] = worst.filledMs;
}
BENCHMARK(BM_AlbumGridOpens)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
