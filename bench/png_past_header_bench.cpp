// The sample server's hostile PNG whose rows run on past its header (16 x 16 pixels declared, 3.5
// MB of rows that inflate to 3.6 GB), through each decode a picture may meet: whole, within the
// shown bounds and covering an album thumbnail. Goal: each refuses it within the decode budget,
// rather than inflate the rows past the last one the header declares.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <string>

#include "bench/BenchGoals.h"
#include "platform/foundation/InputLimits.h"
#include "platform/foundation/StepWatch.h"
#include "platform/graphics/ImageCodec.h"
#include "tests/support/PictureDecodes.h"
#include "tools/sample-server/SampleHostilePictures.h"

namespace {

using namespace qvs;

void BM_PngPastItsHeaderRefused(benchmark::State& state) {
    const test::PictureDecode& decode = test::pictureDecodes()[std::size_t(state.range(0))];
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
