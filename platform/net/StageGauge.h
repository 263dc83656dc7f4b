#pragma once
// What one stage of the way pictures take holds now, and the most it has held since it was made:
// how many items and how many bytes (the two at their own heights). Updated from any thread; a
// figure to report, nothing waits on it.

#include <atomic>
#include <cstddef>

namespace qvs {

class StageGauge {
public:
    struct Figures {
        std::size_t count = 0, bytes = 0;
        std::size_t mostCount = 0, mostBytes = 0;
    };

    void enter(std::size_t bytes);
    void leave(std::size_t bytes);
    Figures figures() const;

private:
    std::atomic<std::size_t> count_{0}, bytes_{0};
    std::atomic<std::size_t> mostCount_{0}, mostBytes_{0};
};

// Raises `most` to `value` when that is more.
void raiseToAtLeast(std::atomic<std::size_t>& most, std::size_t value);

}  // namespace qvs
