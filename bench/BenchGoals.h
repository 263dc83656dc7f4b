#pragma once
// Goals the benchmarks are held to. A measure is reported as a counter beside its goal (the
// goal's counter ends in "_goal"); a program whose main() is QVS_BENCH_MAIN_WITH_GOALS() ends
// with a failure when a measure misses its goal by more than a margin: by default the goal may
// be exceeded up to twice itself, so that a loaded machine fails only on a real regression
// (QVS_BENCH_GOAL_MARGIN sets the factor; 0 reports misses without failing, as a sanitized,
// unoptimised build must). Memory is read from /proc/self/statm (resident now) and
// getrusage (the peak). Times are held by CPU time (GoalClock), which other processes on a
// busy machine stretch far less than the real time (only through the cache and memory they
// share), with the real time reported beside them.

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/foundation/GoalMargin.h"

namespace qvs::bench {

// The process's resident memory now, in megabytes (2^20 bytes); 0 when unreadable.
inline double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The most the process has held resident so far, in megabytes.
inline double peakResidentMegabytes() {
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return double(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Starts the high-water mark of the resident memory afresh, at what is resident now (Linux's
// clear_refs); false when the system does not allow it.
inline bool resetPeakResident() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return bool(clear.flush());
}

// The high-water mark of the resident memory since the last resetPeakResident() (VmHWM), in
// megabytes; 0 when unreadable.
inline double peakResidentSinceResetMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;  // kB
    return 0;
}

// What made the run fail, one line each.
inline std::vector<std::string>& goalMisses() {
    static std::vector<std::string> misses;
    return misses;
}

using qvs::goalMargin;

// Reports `value` as the counter `name` with its goal (at most `goal`) beside it, and notes a
// miss beyond the margin for the program's exit status.
inline void holdToGoal(benchmark::State& state, const std::string& name, double value, double goal) {
    state.counters[name] = value;
    state.counters[name + "_goal"] = goal;
    const double margin = goalMargin();
    if (value > goal) std::fprintf(stderr, "%s: %.1f misses its goal of %.1f\n", name.c_str(), value, goal);
    if (margin > 0 && value > goal * margin) {
        char line[200];
        std::snprintf(line, sizeof line, "%s is %.1f, more than %.2f times its goal of %.1f", name.c_str(), value,
                      margin, goal);
        goalMisses().push_back(line);
    }
}

// Times laps of a measure by the process's CPU time (its helper threads' work counts too; other
// processes' does not), or by the calling thread's alone (a step of the main thread, as the tour
// holds them), and by the real clock.
class GoalClock {
public:
    enum class Cpu { Process, Thread };
    explicit GoalClock(Cpu cpu = Cpu::Process) : cpu_(cpu) {}

    void start() {
        cpuStartMs_ = cpuMs();
        wallStart_ = std::chrono::steady_clock::now();
    }
    void stop() {
        const double lap = cpuMs() - cpuStartMs_;
        cpuMs_ += lap;
        longestCpuMs_ = std::max(longestCpuMs_, lap);
        wallMs_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart_).count();
        ++laps_;
    }
    long laps() const { return laps_; }
    double meanCpuMs() const { return laps_ ? cpuMs_ / double(laps_) : 0; }
    double longestCpuMs() const { return longestCpuMs_; }
    double meanWallMs() const { return laps_ ? wallMs_ / double(laps_) : 0; }

private:
    double cpuMs() const {
        timespec now{};
        ::clock_gettime(cpu_ == Cpu::Thread ? CLOCK_THREAD_CPUTIME_ID : CLOCK_PROCESS_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    }
    Cpu cpu_;
    double cpuStartMs_ = 0;
    std::chrono::steady_clock::time_point wallStart_;
    double cpuMs_ = 0;
    double longestCpuMs_ = 0;
    double wallMs_ = 0;
    long laps_ = 0;
};

// Holds the mean CPU time of a lap to `goalMs` as the counter `name`, with the mean real time
// beside it as `name`_real (reported only).
inline void holdTimeToGoal(benchmark::State& state, const std::string& name, const GoalClock& clock, double goalMs) {
    if (clock.laps() == 0) return;
    state.counters[name + "_real"] = clock.meanWallMs();
    holdToGoal(state, name, clock.meanCpuMs(), goalMs);
}

// A measure that could not be taken fails the run whatever the margin.
inline void failBenchmark(benchmark::State& state, const std::string& why) {
    state.SkipWithError(why.c_str());
    goalMisses().push_back(why);
}

inline int runBenchmarksWithGoals(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& miss : goalMisses()) std::fprintf(stderr, "FAILED: %s\n", miss.c_str());
    return goalMisses().empty() ? 0 : 1;
}

}  // namespace qvs::bench

#define QVS_BENCH_MAIN_WITH_GOALS() \
    int main(int argc, char** argv) { return qvs::bench::runBenchmarksWithGoals(argc, argv); }
