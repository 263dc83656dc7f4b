#pragma once
// A guard against a hang, for tests of work that must end whatever its input: runs the work on a
// thread of its own and waits for it a long while (give ten times what a busy machine needs). Work
// that has not returned by then fails the run at once, ending the program (whose thread would go
// on using the processor and filling memory), rather than hang it until the suite's timeout.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace qvs::test {

inline void returnsWithin(double seconds, const char* what, std::function<void()> work) {
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
    };
    auto shared = std::make_shared<Shared>();
    std::thread([shared, work = std::move(work)] {
        work();
        std::lock_guard lock(shared->mutex);
        shared->finished = true;
        shared->done.notify_all();
    }).detach();
    std::unique_lock lock(shared->mutex);
    if (!shared->done.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return shared->finished; })) {
        std::fprintf(stderr, "%s did not return within %.0f s\n", what, seconds);
        std::fflush(stderr);
        std::abort();
    }
}

}  // namespace qvs::test
