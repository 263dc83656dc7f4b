#pragma once
// A number from outside (another user's markup, a style built from it) as a length, a spacing or
// a size takes it, one way everywhere: within [low, high], one past either end (an infinity among
// them) taken as that end, and one that is no number at all (NaN) as `fallback`, the default.

#include <algorithm>
#include <cmath>

namespace qvs {

inline double boundedNumber(double value, double low, double high, double fallback = 0) {
    return std::isnan(value) ? fallback : std::clamp(value, low, high);
}

}  // namespace qvs
