/*
 * Adds the steps before checking them, so a refused step stays counted in spent().
 */
#include "platform/ui/web/StyleMatchBudget.h"

#include "platform/foundation/InputLimits.h"

namespace qvs {

void StyleMatchBudget::spend(std::size_t steps) {
    spent_ += steps;
    if (spent_ > limits::kMaxPageStyleSteps || abandoned_.load(std::memory_order_relaxed)) throw Exceeded();
}

}  // namespace qvs
