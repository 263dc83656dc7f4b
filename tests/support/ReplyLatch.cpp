/*
 * Keeps one flag under a mutex and a condition variable, in a State that copies share, so
 * releasing through one copy wakes those waiting on another.
 */
#include "tests/support/ReplyLatch.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace qvs::test {

struct ReplyLatch::State {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
};

ReplyLatch::ReplyLatch() : state_(std::make_shared<State>()) {}

void ReplyLatch::release() const {
    {
        std::lock_guard lock(state_->mutex);
        state_->open = true;
    }
    state_->opened.notify_all();
}

bool ReplyLatch::released() const {
    std::lock_guard lock(state_->mutex);
    return state_->open;
}

bool ReplyLatch::wait(double boundSeconds) const {
    std::unique_lock lock(state_->mutex);
    // The flag is checked before sleeping, so an open latch answers at once.
    return state_->opened.wait_for(lock, std::chrono::duration<double>(boundSeconds), [&] { return state_->open; });
}

}  // namespace qvs::test
