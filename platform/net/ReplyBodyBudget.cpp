#include "platform/net/ReplyBodyBudget.h"

#include <algorithm>
#include <utility>

namespace qvs {

ReplyBodyBudget::ReplyBodyBudget(std::size_t bound, std::function<void()> wake)
    : bound_(bound), wake_(std::move(wake)) {}

ReplyBodyBudget::Figures ReplyBodyBudget::figures() const {
    std::lock_guard lock(mutex_);
    return {bytes_, mostBytes_, waiting_};
}

void ReplyBodyBudget::Part::stopWaitingLocked() {
    if (!waiting_) return;
    waiting_ = false;
    --budget_.waiting_;
}

bool ReplyBodyBudget::Part::growTo(std::size_t total) {
    ReplyBodyBudget& budget = budget_;
    std::lock_guard lock(budget.mutex_);
    if (total > bytes_) {
        const std::size_t extra = total - bytes_;
        const bool fits = budget.bytes_ <= budget.bound_ && extra <= budget.bound_ - budget.bytes_;
        if (!fits && budget.passing_ != this) {
            if (budget.passing_) {
                if (!waiting_) {
                    waiting_ = true;
                    ++budget.waiting_;
                }
                refusedAt_ = budget.returns_;
                return false;
            }
            budget.passing_ = this;  // the first to find the bound full goes on past it
        }
        budget.bytes_ += extra;
        budget.mostBytes_ = std::max(budget.mostBytes_, budget.bytes_);
        bytes_ = total;
    }
    stopWaitingLocked();
    return true;
}

bool ReplyBodyBudget::Part::mayRetry() const {
    std::lock_guard lock(budget_.mutex_);
    return budget_.returns_ != refusedAt_;
}

void ReplyBodyBudget::Part::giveBack() {
    ReplyBodyBudget& budget = budget_;
    bool wake = false;
    {
        std::lock_guard lock(budget.mutex_);
        stopWaitingLocked();
        const bool passing = budget.passing_ == this;
        if (bytes_ == 0 && !passing) return;
        budget.bytes_ -= bytes_;
        bytes_ = 0;
        if (passing) budget.passing_ = nullptr;
        ++budget.returns_;
        wake = budget.waiting_ > 0;
    }
    if (wake && budget.wake_) budget.wake_();
}

}  // namespace qvs
