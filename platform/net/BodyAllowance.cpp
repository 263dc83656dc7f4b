/*
 * Counts bytes against a limit with atomics instead of a lock, and ties their return to the
 * lifetime of a shared Held object. Copies of a share point to one Held, so its bytes go back
 * once.
 */
#include "platform/net/BodyAllowance.h"

#include <utility>

#include "platform/net/StageGauge.h"

namespace qvs {

bool BodyAllowance::take(std::size_t bytes) {
    std::size_t used = used_.load();
    do {
        // Subtracting from the limit avoids overflow: with a limit of 100 and 70 used, 40 is
        // refused because 70 exceeds 60. A failed exchange reloads `used`, and the test runs
        // again.
        if (bytes > limit_ || used > limit_ - bytes) return false;
    } while (!used_.compare_exchange_weak(used, used + bytes));
    raiseToAtLeast(mostUsed_, used + bytes);
    return true;
}

void BodyAllowance::giveBack(std::size_t bytes) { used_.fetch_sub(bytes); }

// Made once, where it stays: the bytes go back with it, never with a copy.
struct BodyShare::Held {
    Held(std::shared_ptr<BodyAllowance> from, std::size_t taken) : allowance(std::move(from)), bytes(taken) {}
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() { allowance->giveBack(bytes); }

    std::shared_ptr<BodyAllowance> allowance;
    std::size_t bytes;
};

BodyShare::BodyShare(std::shared_ptr<BodyAllowance> allowance, std::size_t bytes)
    : held_(allowance ? std::make_shared<Held>(std::move(allowance), bytes) : nullptr) {}

std::optional<BodyShare> BodyShare::take(const std::shared_ptr<BodyAllowance>& allowance, std::size_t bytes) {
    if (!allowance || !allowance->take(bytes)) return std::nullopt;
    return BodyShare(allowance, bytes);
}

std::size_t BodyShare::bytes() const { return held_ ? held_->bytes : 0; }

}  // namespace qvs
