#pragma once
// Memory that the bodies of several transfers share (the pictures': HttpClient.h says which bound
// covers which bytes): what one body holds counts against the others until its transfer ends or,
// handed on as a share (below), until the body is let go. Each reply has its own bound as well;
// the allowance keeps several replies that each stop just short of theirs (endless streams) from
// adding up. Used from the transfer thread and any other.

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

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
    // The most in use at once since the allowance was made.
    std::size_t mostInUse() const { return mostUsed_.load(); }

private:
    const std::size_t limit_;
    std::atomic<std::size_t> used_{0};
    std::atomic<std::size_t> mostUsed_{0};
};

// Bytes taken from an allowance, given back when the last copy of the share goes: a body's part,
// handed on with the body from its transfer to whoever holds it next (the main thread, a decode,
// the main thread again), so that the body counts wherever it waits.
class BodyShare {
public:
    BodyShare() = default;
    // `bytes` already taken from `allowance`.
    BodyShare(std::shared_ptr<BodyAllowance> allowance, std::size_t bytes);
    // A share of `bytes` taken now; nothing when they do not fit.
    static std::optional<BodyShare> take(const std::shared_ptr<BodyAllowance>& allowance, std::size_t bytes);

    std::size_t bytes() const;

private:
    struct Held;
    std::shared_ptr<Held> held_;
};

// A body with the share it counts against: whoever holds the one holds the other. The bytes are
// shared, never copied: a copy of megabytes costs a page fault every 4 KB of it.
struct SharedBody {
    std::shared_ptr<const std::string> data;
    BodyShare share;

    std::size_t size() const { return data ? data->size() : 0; }
};

}  // namespace qvs
