/*
 * Times each step on its own thread and keeps the largest figures in that thread's watch, so no
 * lock is needed.
 */
#include "platform/foundation/StepWatch.h"

#include <algorithm>
#include <ctime>

namespace qvs {

StepWatch& StepWatch::current() {
    thread_local StepWatch watch;
    return watch;
}

double StepWatch::threadCpuMs() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

StepWatch::Step::~Step() {
    const double cpuMs = threadCpuMs() - cpuStartMs_;
    const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart_).count();
    // The maxima are separate: steps of 5 ms CPU, 20 ms real and 8 ms CPU, 10 ms real leave 8 and
    // 20.
    Longest& longest = current().longest_;
    longest.cpuMs = std::max(longest.cpuMs, cpuMs);
    longest.wallMs = std::max(longest.wallMs, wallMs);
}

StepWatch::Longest StepWatch::takeLongest() {
    const Longest taken = longest_;
    longest_ = {};
    return taken;
}

}  // namespace qvs
