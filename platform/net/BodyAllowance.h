#pragma once
// Memory that the bodies of several transfers share: what one body holds counts against the
// others until its transfer ends. Each reply has its own bound as well; the allowance keeps
// several replies that each stop just short of theirs (endless streams) from adding up. Used
// from the transfer thread and any other.

#include <atomic>
#include <cstddef>

namespace qvs {

class BodyAllowance {
public:
    explicit BodyAllowance(std::size_t bytes) : limit_(bytes) {}
    BodyAllowance(const BodyAllowance&) = delete;
    BodyAllowance& operator=(const BodyAllowance&) = delete;

    // Takes `bytes` when that stays within the allowance; otherwise takes nothing.
    bool take(std::size_t bytes);
    void giveBack(std::size_t bytes);

    std::size_t limit() const { return limit_; }
    std::size_t inUse() const { return used_.load(); }

private:
    const std::size_t limit_;
    std::atomic<std::size_t> used_{0};
};

}  // namespace qvs
