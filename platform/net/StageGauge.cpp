/*
 * Keeps the present item and byte totals with atomic adds and subtractions, and raises each peak
 * from the total its own add produced.
 */
#include "platform/net/StageGauge.h"

namespace qvs {

void raiseToAtLeast(std::atomic<std::size_t>& most, std::size_t value) {
    std::size_t seen = most.load();
    // A failed exchange reloads seen, so a larger value from another thread ends the loop.
    while (seen < value && !most.compare_exchange_weak(seen, value)) {
    }
}

void StageGauge::enter(std::size_t bytes) {
    raiseToAtLeast(mostCount_, count_.fetch_add(1) + 1);
    raiseToAtLeast(mostBytes_, bytes_.fetch_add(bytes) + bytes);
}

void StageGauge::leave(std::size_t bytes) {
    count_.fetch_sub(1);
    bytes_.fetch_sub(bytes);
}

StageGauge::Figures StageGauge::figures() const {
    return {count_.load(), bytes_.load(), mostCount_.load(), mostBytes_.load()};
}

}  // namespace qvs
