#include "platform/ui/web/PageBudget.h"

namespace qvs {

// A step that would take the pass past its limit is refused, not taken: spent() stays within it.
void PageBudget::spend(std::size_t steps) {
    if (spent_ > limit_ || steps > limit_ - spent_ || abandoned_.load(std::memory_order_relaxed)) throw Exceeded();
    spent_ += steps;
}

// Past the limit, spent() stays one step over it.
void PageBudget::count(std::size_t steps) {
    spent_ = spent_ > limit_ || steps > limit_ - spent_ ? limit_ + 1 : spent_ + steps;
}

}  // namespace qvs
