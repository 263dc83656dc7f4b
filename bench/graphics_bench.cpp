// Upload sizing of a full camera photo (decode, scale to 800 wide, encode at quality 1.0) and
// the measuring of a Chinese paragraph, first time and from the layout cache.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "basicframework/ImageExtension.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/TextLayout.h"

namespace {

// A 4032 x 3024 picture with smooth shading and fine detail, so that it compresses like a photo.
const std::string& cameraJpeg() {
    static const std::string jpeg = [] {
        constexpr int w = 4032, h = 3024;
        auto bmp = qvs::Bitmap::create(w, h, qvs::PixelFormat::RGB);
        unsigned seed = 12345;
        for (int y = 0; y < h; ++y) {
            std::uint32_t* row = bmp->row(y);
            for (int x = 0; x < w; ++x) {
                seed = seed * 1103515245u + 12345u;
                int noise = int((seed >> 16) & 15) - 8;
                auto c = [&](double v) { return std::uint32_t(std::clamp(int(v) + noise, 0, 255)); };
                double r = 128 + 100 * std::sin(x / 300.0), g = 128 + 90 * std::cos(y / 200.0),
                       b = 128 + 80 * std::sin((x + y) / 500.0);
                row[x] = 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
            }
        }
        bmp->markDirty();
        return *qvs::ImageCodec::encodeJPEG(*qvs::Image::make(bmp), 0.92);
    }();
    return jpeg;
}

void BM_UploadSizing(benchmark::State& state) {
    const std::string& jpeg = cameraJpeg();
    for (auto _ : state) {
        auto decoded = qvs::ImageCodec::decode(jpeg);
        auto scaled = ImageExtension::imageWithServerSize(decoded.image, ImageExtension::kServerSize);
        auto out = qvs::ImageCodec::encodeJPEG(*scaled, 1.0);
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_UploadSizing)->Unit(benchmark::kMillisecond);

void BM_UploadSizing_Decode(benchmark::State& state) {
    const std::string& jpeg = cameraJpeg();
    for (auto _ : state) benchmark::DoNotOptimize(qvs::ImageCodec::decode(jpeg));
}
BENCHMARK(BM_UploadSizing_Decode)->Unit(benchmark::kMillisecond);

void BM_UploadSizing_Scale(benchmark::State& state) {
    auto image = qvs::ImageCodec::decode(cameraJpeg()).image;
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageExtension::imageWithServerSize(image, ImageExtension::kServerSize));
}
BENCHMARK(BM_UploadSizing_Scale)->Unit(benchmark::kMillisecond);

void BM_UploadSizing_Encode(benchmark::State& state) {
    auto image = qvs::ImageCodec::decode(cameraJpeg()).image;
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

BENCHMARK_MAIN();
