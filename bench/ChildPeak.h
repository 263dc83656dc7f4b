#pragma once
// One piece of work measured in a child process: how much the resident memory's high-water mark
// rose over what was resident before it, and the processor time it took. In the child large
// blocks always get pages of their own, given back when freed, so that no block an earlier run
// left to the allocator hides the peak, while the benchmark's own process keeps its usual ways.

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <optional>

#include "bench/BenchGoals.h"

namespace qvs::bench {

struct ChildMeasure {
    double peakRiseMb = 0;
    double cpuMs = 0;
};

// `work` returns true when it did its work. Nothing when it could not be measured.
template <class Work>
std::optional<ChildMeasure> measureInChild(Work work) {
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        mallopt(M_MMAP_THRESHOLD, 64 * 1024);
        ChildMeasure measure{-1, 0};
        if (resetPeakResident()) {
            const double before = residentMegabytes();
            timespec start{}, end{};
            ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
            const bool done = work();
            ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
            if (done) {
                measure.peakRiseMb = peakResidentSinceResetMegabytes() - before;
                measure.cpuMs = double(end.tv_sec - start.tv_sec) * 1e3 + double(end.tv_nsec - start.tv_nsec) / 1e6;
            }
        }
        const bool written = ::write(fds[1], &measure, sizeof measure) == ssize_t(sizeof measure);
        ::_exit(written ? 0 : 1);
    }
    ::close(fds[1]);
    ChildMeasure measure{-1, 0};
    const bool read = child > 0 && ::read(fds[0], &measure, sizeof measure) == ssize_t(sizeof measure);
    ::close(fds[0]);
    int status = 0;
    if (child > 0) ::waitpid(child, &status, 0);
    if (!read || measure.peakRiseMb <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return measure;
}

}  // namespace qvs::bench
