#pragma once
// Where the run loop reads the time. The app runs on the steady clock; tests install a
// ManualClock and move it forward with RunLoop::advance(), so no test sleeps for a timer.

namespace qvs {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds on a monotonic scale; only differences mean anything.
    virtual double now() const = 0;
};

class SteadyClock final : public Clock {
public:
    double now() const override;
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 0) : time_(start) {}
    double now() const override { return time_; }
    void set(double time) { time_ = time; }

private:
    double time_;
};

}  // namespace qvs
