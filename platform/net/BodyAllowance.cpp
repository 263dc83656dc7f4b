#include "platform/net/BodyAllowance.h"

namespace qvs {

bool BodyAllowance::take(std::size_t bytes) {
    std::size_t used = used_.load();
    do {
        if (bytes > limit_ || used > limit_ - bytes) return false;
    } while (!used_.compare_exchange_weak(used, used + bytes));
    return true;
}

void BodyAllowance::giveBack(std::size_t bytes) { used_.fetch_sub(bytes); }

}  // namespace qvs
