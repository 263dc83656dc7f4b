#include "tests/support/RunLoopPump.h"

#include "platform/foundation/RunLoop.h"

namespace qvs::test {

bool pumpUntil(const std::function<bool()>& done, double boundSeconds) {
    return RunLoop::main().runUntil(done, boundSeconds, RunLoop::ManualTime::Holds);
}

bool pumpUntilSet(const bool& flag, double boundSeconds) {
    return pumpUntil([&flag] { return flag; }, boundSeconds);
}

void pumpFor(double seconds) { RunLoop::main().runUntil([] { return false; }, seconds, RunLoop::ManualTime::Holds); }

}  // namespace qvs::test
