#pragma once
// How far past a speed goal a measure may go before it fails a run: a shared, loaded machine
// (CI's two cores) stretches every step, so a goal fails only past half again by default, on
// a real regression. QVS_BENCH_GOAL_MARGIN sets the factor; 0 reports misses without failing.

#include <cstdlib>

namespace qvs {

inline double goalMargin() {
    const char* text = std::getenv("QVS_BENCH_GOAL_MARGIN");
    if (!text || !*text) return 1.5;
    char* end = nullptr;
    const double margin = std::strtod(text, &end);
    return end != text && margin >= 0 ? margin : 1.5;
}

}  // namespace qvs
