// An album's thumbnail of a large PNG, 8000 pixels square (256 MB of pixels whole, a few hundred
// KB of file, as a screenshot may be), plain and interlaced: the grid's square of 150 pixels made
// from the file, as the grid asks for it. Goal: the resident memory's peak rises at most 100 MB
// over what was resident before, for each (a decode of the whole picture would hold its 256 MB
// and more); the processor time is reported beside it. Each is measured in a child process, from a library that
// has not made the thumbnail before.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "bench/BenchGoals.h"
#include "bench/ChildPeak.h"
#include "platform/media/AssetsGroup.h"
#include "tests/support/GreyRowsPng.h"
#include "tests/support/TempSandbox.h"

namespace {

using namespace qvs;

constexpr std::uint32_t kSide = 8000;
constexpr double kPeakGoalMb = 100;

void BM_LargePngThumbnail(benchmark::State& state) {
    const bool interlaced = state.range(0) != 0;
    test::TempSandbox sandbox;
    const std::filesystem::path folder = sandbox.root() / "Screenshots";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Large.png", std::ios::binary) << test::halvesPng(kSide, interlaced);
    const AssetsGroup group("Screenshots", kAssetsGroupAlbum, folder);
    const auto assets = group.assets();
    if (assets.size() != 1) {
        bench::failBenchmark(state, "the album does not show its picture");
        return;
    }
    for (auto _ : state) {
        const std::optional<bench::ChildMeasure> measure =
            bench::measureInChild([&] { return assets[0]->thumbnail() != nullptr; });
        if (!measure) {
            bench::failBenchmark(state, "no thumbnail, or its memory could not be measured");
            return;
        }
        state.counters["cpu_ms"] = measure->cpuMs;
        bench::holdToGoal(state, "peak_MB", measure->peakRiseMb, kPeakGoalMb);
        std::printf("thumbnail of a PNG of %u pixels square, %s: peak %.1f MB (goal %.0f MB), %.1f ms CPU\n", kSide,
                    interlaced ? "interlaced" : "plain", measure->peakRiseMb, kPeakGoalMb, measure->cpuMs);
    }
}
BENCHMARK(BM_LargePngThumbnail)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

QVS_BENCH_MAIN_WITH_GOALS()
