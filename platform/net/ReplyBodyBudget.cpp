/*
 * Counts the received bytes of all claims against one bound and lends one claim at a time the
 * right to pass it. A claim that add refuses is marked waiting; giveBack raises the returns count
 * and wakes the clients if any body waits, and mayRetry compares that count with the one noted at
 * the refusal. The claims' fields and the totals share the budget's mutex.
 */
#include "platform/net/ReplyBodyBudget.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace qvs {

ReplyBodyBudget::ReplyBodyBudget(std::size_t bound, std::function<void()> wake)
    : bound_(bound), wake_(std::move(wake)) {}

ReplyBodyBudget::Figures ReplyBodyBudget::figures() const {
    std::lock_guard lock(mutex_);
    return {bytes_, mostBytes_, waiting_};
}

bool ReplyBodyBudget::holderIdleLocked(double now) const {
    return passing_ && !passing_->whole_ && now - passing_->lastArrival_ >= kPassingIdleSeconds;
}

double ReplyBodyBudget::secondsUntilHandover(double now) const {
    std::lock_guard lock(mutex_);
    if (waiting_ == 0 || !passing_ || passing_->whole_) return std::numeric_limits<double>::infinity();
    return std::max(0.0, passing_->lastArrival_ + kPassingIdleSeconds - now);
}

void ReplyBodyBudget::Claim::stopWaitingLocked() {
    if (!waiting_) return;
    waiting_ = false;
    --budget_.waiting_;
}

bool ReplyBodyBudget::Claim::add(std::size_t length, double now) {
    ReplyBodyBudget& budget = budget_;
    std::lock_guard lock(budget.mutex_);
    // The whole chunk must fit in the first bytes: 60000 held and 6000 more make 66000, past
    // 65536, so the bound decides.
    const bool ahead = bytes_ + length <= kFirstBytesAhead;
    // What is held may exceed the bound, so that is tested first; otherwise the unsigned
    // subtraction would wrap to a huge room.
    const bool fits = budget.bytes_ <= budget.bound_ && length <= budget.bound_ - budget.bytes_;
    if (!ahead && !fits && budget.passing_ != this) {
        if (budget.passing_ && !budget.holderIdleLocked(now)) {
            if (!waiting_) {
                waiting_ = true;
                ++budget.waiting_;
            }
            refusedAt_ = budget.returns_;
            return false;
        }
        // The first to find the bound full goes on past it, and so does the first to find the
        // body past it stalled: that one keeps what it received, and gets room only as others do.
        budget.passing_ = this;
    }
    budget.bytes_ += length;
    budget.mostBytes_ = std::max(budget.mostBytes_, budget.bytes_);
    bytes_ += length;
    lastArrival_ = now;
    stopWaitingLocked();
    return true;
}

bool ReplyBodyBudget::Claim::mayRetry(double now) const {
    std::lock_guard lock(budget_.mutex_);
    return budget_.returns_ != refusedAt_ || budget_.holderIdleLocked(now);
}

void ReplyBodyBudget::Claim::arrivedWhole() {
    std::lock_guard lock(budget_.mutex_);
    whole_ = true;
    stopWaitingLocked();
}

void ReplyBodyBudget::Claim::giveBack() {
    ReplyBodyBudget& budget = budget_;
    bool wake = false;
    {
        std::lock_guard lock(budget.mutex_);
        stopWaitingLocked();
        const bool passing = budget.passing_ == this;
        // A second call, as from the destructor, finds nothing to give back and must not count as
        // a return.
        if (bytes_ == 0 && !passing) return;
        budget.bytes_ -= bytes_;
        bytes_ = 0;
        if (passing) budget.passing_ = nullptr;
        ++budget.returns_;
        wake = budget.waiting_ > 0;
    }
    // Called with the lock released, since a wake that asks the budget anything would lock the
    // same mutex again.
    if (wake && budget.wake_) budget.wake_();
}

}  // namespace qvs
