#pragma once
// A guard against a hang, for tests of work that must end whatever its input: runs the work on a
// thread of its own and waits for it a long while (give ten times what a busy machine needs). Work
// that has not returned by then fails the run at once, ending the program (whose thread would go
// on using the processor and filling memory), rather than hang it until the suite's timeout. Work
// that returns is joined, so its thread has unwound (its thread-locals gone) before the test ends
// and LeakSanitizer looks at the process.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace qvs::test {

inline void returnsWithin(double seconds, const char* what, std::function<void()> work) {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::thread worker([&] {
        work();
        std::lock_guard lock(mutex);
        finished = true;
        done.notify_all();
    });
    {
        std::unique_lock lock(mutex);
        if (!done.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return finished; })) {
            std::fprintf(stderr, "%s did not return within %.0f s\n", what, seconds);
            std::fflush(stderr);
            std::abort();
        }
    }
    worker.join();
}

}  // namespace qvs::test
