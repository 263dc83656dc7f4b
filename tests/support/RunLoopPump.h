#pragma once
// Pumping the main run loop in tests that wait for work from other threads (network
// completions): runs posted tasks until the condition holds, for at most `boundSeconds` of real
// time. Answers whether it held.

#include <functional>

namespace qvs::test {

// The real-time bound of a wait for a state that comes in a second or two on a quiet machine (a
// reply applied, a picture shown, a window drawn): a guard against a hang only, wide enough for a
// sanitized build on two cores crowded by other tests and busy loops.
inline constexpr double kHangGuardSeconds = 120;

bool pumpUntil(const std::function<bool()>& done, double boundSeconds = kHangGuardSeconds);
bool pumpUntilSet(const bool& flag, double boundSeconds = kHangGuardSeconds);
// Runs the loop for `seconds` of real time (to see that something does NOT happen).
void pumpFor(double seconds);
// Waits for a state that other threads reach while the loop runs nothing (what they post to it
// stays queued), looking every millisecond, for at most `boundSeconds` of real time.
bool waitWithoutPumping(const std::function<bool()>& done, double boundSeconds = kHangGuardSeconds);

}  // namespace qvs::test
