#include "fuzz/FuzzSupport.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include "platform/foundation/Sandbox.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/TextLayout.h"
#include "tests/support/LeakSuppressions.h"

namespace qvs::fuzz {

namespace {

std::filesystem::path makeSandbox()
{
    std::error_code ec;
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                                                : std::filesystem::temp_directory_path();
    std::string pattern = (base / "qvs-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        std::abort();
    std::filesystem::path root = pattern;
    Sandbox::setRoot(root);
    static const std::filesystem::path removeAtExit = root;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(removeAtExit, ignored);
    });
    return root;
}

// The process's processor time, in nanoseconds.
std::int64_t processorTime()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// The processor time at the start of the input under way; 0 between inputs.
std::atomic<std::int64_t> inputStarted{0};
pthread_t fuzzingThread;

// Watches the inputs' processor time when QVS_FUZZ_INPUT_CPU_SECONDS is set (scripts/fuzz sets
// it). An input past it fails as a crash does, with the fuzzing thread's stack and the input kept.
void watchInputs()
{
    const char* seconds = std::getenv("QVS_FUZZ_INPUT_CPU_SECONDS");
    const double bound = seconds ? std::atof(seconds) : 0;
    if (bound <= 0)
        return;
    // Ended and joined at exit, so that no thread of ours is still running when the sanitizers'
    // leak check looks at the process.
    static std::atomic<bool> stopping{false};
    static std::thread watcher([limit = static_cast<std::int64_t>(bound * 1e9), bound] {
        while (!stopping.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const std::int64_t started = inputStarted.load();
            if (started != 0 && processorTime() - started > limit) {
                std::fprintf(stderr, "==%d== an input took more than %g s of processor time\n", getpid(), bound);
                pthread_kill(fuzzingThread, SIGABRT);
                return;
            }
        }
    });
    std::atexit([] {
        stopping = true;
        if (watcher.joinable())
            watcher.join();
    });
}

}  // namespace

const std::filesystem::path& sandbox()
{
    static const std::filesystem::path root = makeSandbox();
    return root;
}

__attribute__((weak)) void prepare() {}

void prepareTextEngine()
{
    Canvas canvas({320, 100}, 1);
    for (double size : {14.0, 17.0})
        for (const Font& font : {Font::systemFont(size), Font::boldSystemFont(size), Font::italicSystemFont(size)})
            canvas.drawText("美丽日记 Diary 1", {0, 0, 320, 100}, font, Color::blackColor());
    TextLayout::clearCache();
}

bool writeFile(const std::filesystem::path& file, std::string_view bytes)
{
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace qvs::fuzz

extern "C" const char* __lsan_default_suppressions() { return kQvsLeakSuppressions; }

// Before the first input: every program reads and writes kept files in its own sandbox only, and
// makes what its inputs all need.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    (void)qvs::fuzz::sandbox();
    qvs::fuzz::prepare();
    qvs::fuzz::fuzzingThread = pthread_self();
    qvs::fuzz::watchInputs();
    return 0;
}

// Every program's inputs pass here on their way to its LLVMFuzzerTestOneInput (linked with
// --wrap), so that each one's processor time is watched.
extern "C" int __real_LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int __wrap_LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    qvs::fuzz::inputStarted = qvs::fuzz::processorTime();
    const int result = __real_LLVMFuzzerTestOneInput(data, size);
    qvs::fuzz::inputStarted = 0;
    return result;
}
