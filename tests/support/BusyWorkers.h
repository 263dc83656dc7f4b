#pragma once
// Keeps every worker of the global queue waiting until released (or destroyed): what is queued
// after it cannot start, so a test can cancel work before any worker takes it.

#include <future>

#include "platform/foundation/RunLoop.h"

namespace qvs::test {

class BusyWorkers {
public:
    BusyWorkers() {
        auto opened = released_.get_future().share();
        for (int i = 0; i < kEnough; ++i) WorkQueue::global().async([opened] { opened.wait(); });
    }
    ~BusyWorkers() { release(); }
    BusyWorkers(const BusyWorkers&) = delete;
    BusyWorkers& operator=(const BusyWorkers&) = delete;

    void release() {
        if (!done_) released_.set_value();
        done_ = true;
    }

private:
    static constexpr int kEnough = 16;  // more than the queue has threads
    std::promise<void> released_;
    bool done_ = false;
};

}  // namespace qvs::test
