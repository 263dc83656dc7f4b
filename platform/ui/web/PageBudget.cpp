#include "platform/ui/web/PageBudget.h"

namespace qvs {

void PageBudget::spend(std::size_t steps) {
    spent_ += steps;
    if (spent_ > limit_ || abandoned_.load(std::memory_order_relaxed)) throw Exceeded();
}

}  // namespace qvs
