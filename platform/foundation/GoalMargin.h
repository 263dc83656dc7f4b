#pragma once
// How far past a speed goal a measure may go before it fails a run: a shared, loaded machine
// (CI's two cores) stretches every step, its processor time too (the other cores' work takes the
// shared cache and the memory's bandwidth), so a goal fails only past twice itself by default,
// on a real regression. QVS_BENCH_GOAL_MARGIN sets the factor; 0 reports misses without failing.

#include <cstdlib>

namespace qvs {

inline double goalMargin() {
    const char* text = std::getenv("QVS_BENCH_GOAL_MARGIN");
    if (!text || !*text) return 2;
    char* end = nullptr;
    const double margin = std::strtod(text, &end);
    return end != text && margin >= 0 ? margin : 2;
}

}  // namespace qvs
