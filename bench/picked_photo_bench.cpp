// A photo picked from the album, from its file to the picture the upload takes, for a 4032 x
// 3024 camera JPEG: the album picker's own making of the pick (the picture decoded reduced to
// the screen, fitted, at most 800 wide, re-encoded at 0.9 as the file is above 300 KB), then
// what the upload does with it (at most the server's 800 wide, JPEG at the upload's quality).
// Goals, beside ImageMagick doing upload sizing on the same file in the same laps, one run of
// each in turn (`convert -define jpeg:size=1600x1200 IN -resize 800x OUT`, its whole process's
// CPU time): at most 0.4 times its CPU time; and at most a third of the peak memory of the same
// path through the whole decode that the picker took before, measured here as the reference. A
// missing convert fails the goal rather than skip it: scripts/setup installs ImageMagick.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "UI/composer/ComposerPhotoStrip.h"
#include "UI/composer/QVSAssetsPickerViewController.h"
#include "basicframework/ImageExtension.h"
#include "bench/BenchGoals.h"
#include "bench/ChildPeak.h"
#include "bench/UploadSizing.h"
#include "platform/graphics/Image.h"
#include "platform/media/AssetRepresentation.h"
#include "tests/support/WholeDecodeFit.h"

namespace {

constexpr int kLaps = 20;
constexpr int kReferenceLaps = 5;

// What the composer's photo strip keeps of a pick and the upload sends.
std::optional<ImageExtension::Bytes> uploadOf(const qvs::ImagePtr& picked) {
    constexpr double kWidth = ComposerPhotoStrip::kServerWidth;
    qvs::ImagePtr shown = ImageExtension::imageWithServerSize(picked, {kWidth, kWidth});
    if (!shown) return std::nullopt;
    return ImageExtension::dataWithServerSize(shown, ImageExtension::kServerSize);
}

// The full-screen picture as the picker made it before: the whole photo decoded, then fitted.
qvs::ImagePtr wholeDecodeFullScreen(const std::filesystem::path& file) {
    qvs::ImagePtr whole = qvs::Image::fromFile(file);
    return whole ? qvs::test::wholeDecodeFitted(*whole) : nullptr;
}

// How much the resident memory's high-water mark rose over what was resident before `work` (true
// when it did its work), in megabytes, measured in a child process. Nothing when it could not be
// measured.
template <class Work>
std::optional<double> peakRiseMegabytes(Work work) {
    const std::optional<qvs::bench::ChildMeasure> measure = qvs::bench::measureInChild(work);
    if (!measure) return std::nullopt;
    return measure->peakRiseMb;
}

void BM_PickedPhotoToUpload(benchmark::State& state) {
    const std::string convert = qvs::bench::imageMagickConvert();
    if (convert.empty()) {
        qvs::bench::failBenchmark(state, "ImageMagick's convert is missing (scripts/setup installs imagemagick)");
        return;
    }
    const qvs::bench::CameraPhotoFolder folder;
    const std::uint64_t fileBytes = std::filesystem::file_size(folder.photo());
    const qvs::AssetRepresentation representation("bench", folder.photo(), fileBytes, qvs::ImageOrientation::Up);
    auto ours = [&] { return uploadOf(QVSAssetsPickerViewController::pickedPicture(representation)); };
    auto reference = [&] {
        return uploadOf(QVSAssetsPickerViewController::pickedPicture(wholeDecodeFullScreen(folder.photo()), fileBytes));
    };
    const std::string arguments = "-define jpeg:size=1600x1200 " + qvs::bench::shellWord(folder.photo()) +
                                  " -resize 800x " + qvs::bench::shellWord(folder.dir() / "upload.jpg");
    for (auto _ : state) {
        if (!ours() || !reference()) {
            qvs::bench::failBenchmark(state, "the photo did not become an upload");
            return;
        }
        const std::optional<double> peak = peakRiseMegabytes([&] { return ours().has_value(); });
        const std::optional<double> referencePeak = peakRiseMegabytes([&] { return reference().has_value(); });
        if (!peak || !referencePeak) {
            qvs::bench::failBenchmark(state, "the peak memory could not be measured");
            return;
        }
        // In turn, so that a busy moment of the machine falls on both alike.
        qvs::bench::GoalClock clock;
        double convertSeconds = 0;
        for (int lap = 0; lap < kLaps; ++lap) {
            clock.start();
            benchmark::DoNotOptimize(ours());
            clock.stop();
            std::optional<double> each = qvs::bench::convertCpuSeconds(convert, arguments);
            if (!each) {
                qvs::bench::failBenchmark(state, "convert failed");
                return;
            }
            convertSeconds += *each;
        }
        qvs::bench::GoalClock referenceClock;
        for (int lap = 0; lap < kReferenceLaps; ++lap) {
            referenceClock.start();
            benchmark::DoNotOptimize(reference());
            referenceClock.stop();
        }
        const double convertMs = convertSeconds * 1e3 / kLaps;
        state.counters["cpu_ms"] = clock.meanCpuMs();
        state.counters["cpu_ms_real"] = clock.meanWallMs();
        state.counters["convert_cpu_ms"] = convertMs;
        state.counters["whole_decode_cpu_ms"] = referenceClock.meanCpuMs();
        qvs::bench::holdToGoal(state, "cpu_vs_convert", clock.meanCpuMs() / convertMs, 0.4);
        state.counters["whole_decode_peak_MB"] = *referencePeak;
        qvs::bench::holdToGoal(state, "peak_MB", *peak, *referencePeak / 3);
        std::printf("picked photo to upload: %.1f ms CPU, ImageMagick's convert %.1f ms (ratio %.2f, goal 0.4); "
                    "peak %.1f MB, %.1f MB through the whole decode (ratio %.2f, goal 0.33); the whole decode "
                    "%.1f ms CPU\n",
                    clock.meanCpuMs(), convertMs, clock.meanCpuMs() / convertMs, *peak, *referencePeak,
                    *peak / *referencePeak, referenceClock.meanCpuMs());
    }
}
BENCHMARK(BM_PickedPhotoToUpload)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

QVS_BENCH_MAIN_WITH_GOALS()
