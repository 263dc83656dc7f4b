#pragma once
// The longest step a thread's loop took (a task, an event, a layout or drawing pass), by the
// real clock whatever clock the loop's timers follow: how long the screen could not answer a
// finger. A measurement only; nothing waits on it.

#include <chrono>

namespace qvs {

class StepWatch {
public:
    // This thread's watch.
    static StepWatch& current();

    // One step, from construction to destruction. Steps may nest (a task running a layout
    // pass); each counts on its own, so the longest is the outermost.
    class Step {
    public:
        Step() : start_(std::chrono::steady_clock::now()) {}
        ~Step();
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        std::chrono::steady_clock::time_point start_;
    };

    double longestMs() const { return longestMs_; }
    // The longest step since the last take, and a fresh start.
    double takeLongestMs();

private:
    double longestMs_ = 0;
};

}  // namespace qvs
