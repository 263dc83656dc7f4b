/*
 * Finds the two keyframes around the current progress and writes the value between them.
 * effectiveKeyTimes() settles one time per value on each call, and applyProgress() runs a binary
 * search over that list, so the times must not fall.
 */
#include "platform/ui/animation/KeyframeAnimation.h"

#include <algorithm>

namespace qvs {

void KeyframeAnimation::setPath(const std::vector<Point>& points) {
    values.assign(points.begin(), points.end());
}

std::vector<double> KeyframeAnimation::effectiveKeyTimes() const {
    std::size_t n = values.size();
    if (calculationMode == CalculationMode::Paced && n > 1) {
        std::vector<double> times(n, 0);
        double total = 0;
        // A running sum: distances of 30 and 10 give 0, 30, 40, which the division turns into 0,
        // 0.75, 1. A total of 0 falls through to even spacing.
        for (std::size_t i = 1; i < n; ++i) times[i] = total += valueDistance(values[i - 1], values[i]);
        if (total > 0) {
            for (double& t : times) t /= total;
            return times;
        }
    }
    if (keyTimes.size() == n && calculationMode != CalculationMode::Paced) return keyTimes;
    std::vector<double> times(n, 0);
    for (std::size_t i = 0; i < n; ++i) times[i] = n > 1 ? double(i) / double(n - 1) : 0;
    return times;
}

void KeyframeAnimation::applyProgress(LayerState& state, double progress, double) const {
    if (values.empty()) return;
    if (values.size() == 1) {
        put(state, values.front());
        return;
    }
    std::vector<double> times = effectiveKeyTimes();
    // The stretch holding `progress`: the last key time not after it.
    std::size_t i = std::upper_bound(times.begin(), times.end(), progress) - times.begin();
    if (i == 0) {
        put(state, values.front());
        return;
    }
    if (i >= times.size()) {
        put(state, values.back());
        return;
    }
    // With times 0, 0.5 and 1, progress 0.6 gives i = 2 and from = 1, so t is 0.1 / 0.5 = 0.2.
    std::size_t from = i - 1;
    if (calculationMode == CalculationMode::Discrete) {
        put(state, values[from]);
        return;
    }
    double span = times[i] - times[from];
    double t = span > 0 ? (progress - times[from]) / span : 1;
    if (timingFunctions.size() == values.size() - 1) t = timingFunctions[from].valueAt(t);
    put(state, interpolate(values[from], values[i], t));
}

}  // namespace qvs
