#include "platform/foundation/StepWatch.h"

namespace qvs {

StepWatch& StepWatch::current() {
    thread_local StepWatch watch;
    return watch;
}

StepWatch::Step::~Step() {
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    StepWatch& watch = current();
    if (ms > watch.longestMs_) watch.longestMs_ = ms;
}

double StepWatch::takeLongestMs() {
    const double longest = longestMs_;
    longestMs_ = 0;
    return longest;
}

}  // namespace qvs
