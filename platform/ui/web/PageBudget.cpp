#include "platform/ui/web/PageBudget.h"

namespace qvs {

// A step that would take the pass past its limit is refused, not taken: spent() stays within it.
void PageBudget::spend(std::size_t steps) {
    if (steps > limit_ - spent_ || abandoned_.load(std::memory_order_relaxed)) throw Exceeded();
    spent_ += steps;
}

}  // namespace qvs
