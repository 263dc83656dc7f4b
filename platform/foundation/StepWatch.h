#pragma once
// The longest step a thread's loop took (a task, an event, a layout or drawing pass): how long
// the screen could not answer a finger. Held by the thread's CPU time, which other processes on
// a busy machine do not stretch; the real time is kept beside it, whatever clock the loop's
// timers follow. A measurement only; nothing waits on it.

#include <chrono>

namespace qvs {

class StepWatch {
public:
    // This thread's watch.
    static StepWatch& current();

    // This thread's CPU time so far, in milliseconds.
    static double threadCpuMs();

    // One step, from construction to destruction. Steps may nest (a task running a layout
    // pass); each counts on its own, so the longest is the outermost.
    class Step {
    public:
        Step() : cpuStartMs_(threadCpuMs()), wallStart_(std::chrono::steady_clock::now()) {}
        ~Step();
        Step(const Step&) = delete;
        Step& operator=(const Step&) = delete;

    private:
        double cpuStartMs_;
        std::chrono::steady_clock::time_point wallStart_;
    };

    // The longest step by CPU time, and the longest by real time (not always the same step).
    struct Longest {
        double cpuMs = 0;
        double wallMs = 0;
    };
    const Longest& longest() const { return longest_; }
    // The longest steps since the last take, and a fresh start.
    Longest takeLongest();

private:
    Longest longest_;
};

}  // namespace qvs
