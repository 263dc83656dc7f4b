// Upload sizing of a full camera photo (decode, scale to 800 wide, encode at quality 1.0),
// through the full decode and through the reduced decode, beside the whole-process CPU time of
// ImageMagick doing the same (`convert -define jpeg:size=1600x1200 IN -resize 800x -quality
// 100 OUT`; skipped when ImageMagick is not installed; QVS_CONVERT names another binary); the
// ratios are printed at the end. And the measuring of a Chinese paragraph, first time and from
// the layout cache.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <string>

#include "basicframework/ImageExtension.h"
#include "bench/UploadSizing.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/TextLayout.h"

namespace {

// CPU seconds per picture of each way, for the ratios at the end.
std::map<std::string, double>& cpuPerPicture() {
    static std::map<std::string, double> seconds;
    return seconds;
}

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

template <class Work>
void measureUploadSizing(benchmark::State& state, const char* name, Work work) {
    double started = processCpuSeconds();
    for (auto _ : state) benchmark::DoNotOptimize(work());
    cpuPerPicture()[name] = (processCpuSeconds() - started) / double(state.iterations());
}

void BM_UploadSizing(benchmark::State& state) {
    const std::string& jpeg = qvs::bench::cameraPhotoJpeg();
    measureUploadSizing(state, "full decode", [&] {
        auto decoded = qvs::ImageCodec::decode(jpeg);
        auto scaled = ImageExtension::imageWithServerSize(decoded.image, ImageExtension::kServerSize);
        return qvs::ImageCodec::encodeJPEG(*scaled, 1.0);
    });
}
BENCHMARK(BM_UploadSizing)->Unit(benchmark::kMillisecond);

void BM_UploadSizing_ReducedDecode(benchmark::State& state) {
    const std::string& jpeg = qvs::bench::cameraPhotoJpeg();
    measureUploadSizing(state, "reduced decode", [&] {
        auto scaled = ImageExtension::imageWithServerSizeFromData(jpeg, ImageExtension::kServerSize);
        return qvs::ImageCodec::encodeJPEG(*scaled, 1.0);
    });
}
BENCHMARK(BM_UploadSizing_ReducedDecode)->Unit(benchmark::kMillisecond);

// The whole convert process, start-up included, as a script would run it per photo. The
// benchmark's time is that CPU time.
void BM_UploadSizing_ImageMagick(benchmark::State& state) {
    const std::string convert = qvs::bench::imageMagickConvert();
    if (convert.empty()) {
        state.SkipWithError("ImageMagick's convert is not installed");
        return;
    }
    const qvs::bench::CameraPhotoFolder folder;
    const std::string arguments = "-define jpeg:size=1600x1200 " + qvs::bench::shellWord(folder.photo()) +
                                  " -resize 800x -quality 100 " + qvs::bench::shellWord(folder.dir() / "upload.jpg");
    double total = 0;
    for (auto _ : state) {
        std::optional<double> each = qvs::bench::convertCpuSeconds(convert, arguments);
        if (!each) {
            state.SkipWithError("convert failed");
            break;
        }
        total += *each;
        state.SetIterationTime(*each);
    }
    if (state.iterations() > 0 && total > 0) cpuPerPicture()["ImageMagick"] = total / double(state.iterations());
}
BENCHMARK(BM_UploadSizing_ImageMagick)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

void BM_UploadSizing_Decode(benchmark::State& state) {
    const std::string& jpeg = qvs::bench::cameraPhotoJpeg();
    for (auto _ : state) benchmark::DoNotOptimize(qvs::ImageCodec::decode(jpeg));
}
BENCHMARK(BM_UploadSizing_Decode)->Unit(benchmark::kMillisecond);

void BM_UploadSizing_Scale(benchmark::State& state) {
    auto image = qvs::ImageCodec::decode(qvs::bench::cameraPhotoJpeg()).image;
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageExtension::imageWithServerSize(image, ImageExtension::kServerSize));
}
BENCHMARK(BM_UploadSizing_Scale)->Unit(benchmark::kMillisecond);

void BM_UploadSizing_Encode(benchmark::State& state) {
    auto image = qvs::ImageCodec::decode(qvs::bench::cameraPhotoJpeg()).image;
    auto scaled = ImageExtension::imageWithServerSize(image, ImageExtension::kServerSize);
    for (auto _ : state) benchmark::DoNotOptimize(qvs::ImageCodec::encodeJPEG(*scaled, 1.0));
}
BENCHMARK(BM_UploadSizing_Encode)->Unit(benchmark::kMillisecond);

// 300 Chinese characters with punctuation, as a diary record reads.
std::string chineseParagraph() {
    const std::string sentence = "今天是术后第七天，肿胀消了很多，医生说恢复得不错，";  // 25 characters
    std::string out;
    for (int i = 0; i < 12; ++i) out += sentence;
    return out;
}

void BM_MeasureChineseParagraph_FirstTime(benchmark::State& state) {
    const std::string text = chineseParagraph();
    const qvs::Font font = qvs::Font::systemFont(15);
    for (auto _ : state) {
        state.PauseTiming();
        qvs::TextLayout::clearCache();
        state.ResumeTiming();
        benchmark::DoNotOptimize(qvs::measureTextAtWidth(text, font, 300));
    }
}
BENCHMARK(BM_MeasureChineseParagraph_FirstTime)->Unit(benchmark::kMicrosecond);

void BM_MeasureChineseParagraph_Cached(benchmark::State& state) {
    const std::string text = chineseParagraph();
    const qvs::Font font = qvs::Font::systemFont(15);
    qvs::measureTextAtWidth(text, font, 300);
    for (auto _ : state) benchmark::DoNotOptimize(qvs::measureTextAtWidth(text, font, 300));
}
BENCHMARK(BM_MeasureChineseParagraph_Cached)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    auto magick = cpuPerPicture().find("ImageMagick");
    for (const char* way : {"full decode", "reduced decode"}) {
        auto ours = cpuPerPicture().find(way);
        if (ours == cpuPerPicture().end() || magick == cpuPerPicture().end()) continue;
        std::printf("upload sizing, %s: %.1f ms CPU, ImageMagick's convert %.1f ms CPU per photo: ratio %.2f\n", way,
                    ours->second * 1e3, magick->second * 1e3, ours->second / magick->second);
    }
    return 0;
}
