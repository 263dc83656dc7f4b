#pragma once
// The main run loop: every screen, business callback and network completion runs here, on
// the main thread. Other threads hand work over with post(). Timers and delayed calls read
// the time from the loop's Clock; equal deadlines fire in the order they were scheduled.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace qvs {

class Clock;
class ManualClock;

class RunLoop {
public:
    using Task = std::function<void()>;
    using TimerId = std::uint64_t;

    // The process's main loop, run by the thread the program started on.
    static RunLoop& main();

    // A loop run by the thread that makes it.
    RunLoop();
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // Thread-safe: runs the task on the loop's thread, after what is already posted.
    void post(Task task);
    // From a worker thread: posts the task and waits until it has run. On the loop's own
    // thread it runs the task at once.
    void postAndWait(Task task);

    // A call after `delay` seconds. `target` and `action` name it for cancelPrevious(), the way
    // a delayed perform is cancelled by its target and selector.
    TimerId postDelayed(double delay, Task task, const void* target = nullptr, std::string action = {});
    // A repeating timer, first firing after `interval` seconds.
    TimerId scheduleRepeating(double interval, Task task, const void* target = nullptr, std::string action = {});
    void cancel(TimerId id);
    // Cancels every pending call of this target with this action; an empty action cancels all of the target's.
    void cancelPrevious(const void* target, const std::string& action = {});
    bool isScheduled(TimerId id) const;
    std::size_t pendingTimerCount() const;

    // Time.
    double now() const;
    Clock& clock() const { return *clock_; }
    // Installs a clock; returns the manual one for tests to keep.
    void setClock(std::shared_ptr<Clock> clock);
    ManualClock& useManualClock(double start = 0);
    bool isManualClock() const;

    // Running.
    bool isLoopThread() const { return std::this_thread::get_id() == thread_; }
    // Runs posted tasks and the timers due when it is called until nothing of those is left; a
    // repeating timer fires once however far behind it fell.
    void runUntilIdle();
    // Runs the loop until `done()` answers true, waiting for posts from other threads, for at
    // most `bound` real seconds. On a manual clock with timers pending, each turn that finds
    // nothing to run moves the clock on by kManualStep (after a short wait for other threads),
    // for at most `bound` seconds of clock time: waiting for an animation's end works in tests.
    // Answers whether `done()` became true. Nested calls are allowed.
    // Tests that wait for another thread (a reply from a server) hold the manual clock instead:
    // how long the other thread takes must not decide where the clock stands afterwards.
    enum class ManualTime { Steps, Holds };
    bool runUntil(const std::function<bool()>& done, double bound = 10, ManualTime manualTime = ManualTime::Steps);
    static constexpr double kManualStep = 1.0 / 60;
    // Manual clock only: moves time forward by `seconds`, firing what falls due in deadline order.
    void advance(double seconds);
    // The app's loop: runs until quit().
    void run();
    void quit();

private:
    struct Timer {
        TimerId id;
        Task task;
        double interval;  // 0 for a one-shot call
        const void* target;
        std::string action;
    };
    using Key = std::pair<double, std::uint64_t>;  // deadline, then scheduling order

    TimerId schedule(double delay, double interval, Task task, const void* target, std::string action);
    bool runOnePosted();
    bool fireOneDueTimer(double upTo);
    double nextDeadline() const;

    explicit RunLoop(std::thread::id thread);

    std::thread::id thread_;
    std::shared_ptr<Clock> clock_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> posted_;
    std::map<Key, Timer> timers_;
    std::unordered_map<TimerId, Key> keys_;
    std::uint64_t sequence_ = 0;
    bool quit_ = false;
};

// A small global pool for work that leaves the main thread (name suggestions, photo saving,
// cropping, picture decodes). Results come back with RunLoop::main().post().
class WorkQueue {
public:
    static WorkQueue& global();
    explicit WorkQueue(unsigned threads);
    // Shuts down, then waits for the tasks already running.
    ~WorkQueue();
    void async(std::function<void()> task);
    // Drops the tasks not yet started and every one queued later: leaving the app waits for no
    // queue of picture decodes.
    void shutdown();
    // Blocks until every task queued so far has finished.
    void waitIdle();
    // For a queue that lives until exit: when the process exits, its threads finish the tasks
    // queued by then (`drain`) or only the ones running, and are joined. The leak checker stops
    // every thread left at exit to read its stack, which a thread just ending can crash; the
    // queue object itself stays, and work handed to it afterwards is dropped.
    void stopAtExit(bool drain);

private:
    void work();
    bool isWorkerThread() const;
    void stopAndJoin();
    static void stopQueuesAtExit();
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> tasks_;
    unsigned busy_ = 0;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace qvs
