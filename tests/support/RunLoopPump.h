#pragma once
// Pumping the main run loop in tests that wait for work from other threads (network
// completions): runs posted tasks until the condition holds, for at most `boundSeconds` of real
// time. Answers whether it held.

#include <functional>

namespace qvs::test {

bool pumpUntil(const std::function<bool()>& done, double boundSeconds = 10);
bool pumpUntilSet(const bool& flag, double boundSeconds = 10);
// Runs the loop for `seconds` of real time (to see that something does NOT happen).
void pumpFor(double seconds);

}  // namespace qvs::test
