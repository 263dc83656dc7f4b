// The sample server's hostile PNG whose rows run on past its header (16 x 16 pixels declared, 3.5
// MB of rows that inflate to 3.6 GB), through each decode a picture may meet: whole, within the
// shown bounds and covering an album thumbnail. Goal: each refuses it within the decode budget
// (it took 9 s of processor time when the last row's read inflated all the rest).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <string>

#include "bench/BenchGoals.h"
#include "platform/foundation/InputLimits.h"
#include "platform/foundation/StepWatch.h"
#include "platform/graphics/ImageCodec.h"
#include "tools/sample-server/SampleHostilePictures.h"

namespace {

using namespace qvs;

const struct {
    const char* name;
    std::function<ImageCodec::Decoded(const std::string&)> decode;
} kDecodes[] = {
    {"whole", [](const std::string& bytes) { return ImageCodec::decode(bytes); }},
    {"within the shown bounds",
     [](const std::string& bytes) { return ImageCodec::decodeWithin(bytes, ImageCodec::kShownPictureBounds); }},
    {"covering a thumbnail", [](const std::string& bytes) { return ImageCodec::decodeCoveringBox(bytes, 150, 150); }},
};

void BM_PngPastItsHeaderRefused(benchmark::State& state) {
    const auto& decode = kDecodes[state.range(0)];
    const std::string& png = sample::SampleHostilePictures::pastHeaderPng();
    for (auto _ : state) {
        const double startMs = StepWatch::threadCpuMs();
        const ImageCodec::Decoded decoded = decode.decode(png);
        const double cpuMs = StepWatch::threadCpuMs() - startMs;
        if (decoded) {
            bench::failBenchmark(state, "the picture was not refused");
            return;
        }
        bench::holdToGoal(state, "cpu_ms", cpuMs, limits::kMaxPictureDecodeSeconds * 1000);
        std::printf("PNG of %.1f MB past its header, %s: refused in %.1f ms CPU (%s)\n", png.size() / 1048576.0,
                    decode.name, cpuMs, decoded.error.c_str());
    }
}
BENCHMARK(BM_PngPastItsHeaderRefused)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

QVS_BENCH_MAIN_WITH_GOALS()
