/*
 * Waits either by running the main loop's tasks through runUntil, or by sleeping and polling while
 * the loop stays untouched.
 */
#include "tests/support/RunLoopPump.h"

#include <chrono>
#include <thread>

#include "platform/foundation/RunLoop.h"

namespace qvs::test {

bool pumpUntil(const std::function<bool()>& done, double boundSeconds) {
    return RunLoop::main().runUntil(done, boundSeconds, RunLoop::ManualTime::Holds);
}

bool pumpUntilSet(const bool& flag, double boundSeconds) {
    // Captured by reference, so a task that sets the flag during the pump is seen.
    return pumpUntil([&flag] { return flag; }, boundSeconds);
}

void pumpFor(double seconds) { RunLoop::main().runUntil([] { return false; }, seconds, RunLoop::ManualTime::Holds); }

bool waitWithoutPumping(const std::function<bool()>& done, double boundSeconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(boundSeconds);
    while (!done()) {
        // Checked after the condition, so a state already reached counts even with a bound of
        // zero.
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace qvs::test
