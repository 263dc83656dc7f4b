/*
 * Gives the steady clock's time as fractional seconds, 1500 ms becoming 1.5.
 */
#include "platform/foundation/Clock.h"

#include <chrono>

namespace qvs {

double SteadyClock::now() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace qvs
