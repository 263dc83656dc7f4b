#include "platform/foundation/RunLoop.h"

#include <cmath>

#include <chrono>
#include <cstdlib>

#include "platform/foundation/Clock.h"
#include "platform/foundation/StepWatch.h"

namespace qvs {

namespace {

// How long a wait on a manual clock listens for other threads before it moves the clock.
constexpr std::chrono::milliseconds kManualStepWait{1};

// Taken while the program starts, on its main thread: the main loop belongs to that thread
// even when a worker thread is the first to post to it.
const std::thread::id gProcessMainThread = std::this_thread::get_id();

}  // namespace

RunLoop& RunLoop::main() {
    // Never destroyed: worker threads of other long-lived services may still post to it while
    // the program exits.
    static RunLoop* loop = new RunLoop(gProcessMainThread);
    return *loop;
}

RunLoop::RunLoop() : RunLoop(std::this_thread::get_id()) {}

RunLoop::RunLoop(std::thread::id thread) : thread_(thread), clock_(std::make_shared<SteadyClock>()) {}

RunLoop::~RunLoop() = default;

void RunLoop::post(Task task) {
    {
        std::lock_guard lock(mutex_);
        posted_.push_back(std::move(task));
    }
    wake_.notify_all();
}

void RunLoop::postAndWait(Task task) {
    if (isLoopThread()) {
        task();
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    post([&] {
        task();
        std::lock_guard lock(doneMutex);
        done = true;
        doneSignal.notify_all();
    });
    std::unique_lock lock(doneMutex);
    doneSignal.wait(lock, [&] { return done; });
}

RunLoop::TimerId RunLoop::postDelayed(double delay, Task task, const void* target, std::string action) {
    return schedule(delay, 0, std::move(task), target, std::move(action));
}

RunLoop::TimerId RunLoop::scheduleRepeating(double interval, Task task, const void* target, std::string action) {
    // A zero interval would fire forever within one instant.
    return schedule(interval, interval > 0 ? interval : 1e-3, std::move(task), target, std::move(action));
}

RunLoop::TimerId RunLoop::schedule(double delay, double interval, Task task, const void* target,
                                   std::string action) {
    TimerId id;
    {
        std::lock_guard lock(mutex_);
        id = ++sequence_;
        Key key{clock_->now() + (delay > 0 ? delay : 0), id};
        timers_.emplace(key, Timer{id, std::move(task), interval, target, std::move(action)});
        keys_.emplace(id, key);
    }
    wake_.notify_all();
    return id;
}

void RunLoop::cancel(TimerId id) {
    std::lock_guard lock(mutex_);
    auto found = keys_.find(id);
    if (found == keys_.end()) return;
    timers_.erase(found->second);
    keys_.erase(found);
}

void RunLoop::cancelPrevious(const void* target, const std::string& action) {
    std::lock_guard lock(mutex_);
    for (auto it = timers_.begin(); it != timers_.end();) {
        const Timer& timer = it->second;
        if (timer.target == target && (action.empty() || timer.action == action)) {
            keys_.erase(timer.id);
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
}

bool RunLoop::isScheduled(TimerId id) const {
    std::lock_guard lock(mutex_);
    return keys_.count(id) != 0;
}

std::size_t RunLoop::pendingTimerCount() const {
    std::lock_guard lock(mutex_);
    return timers_.size();
}

double RunLoop::now() const { return clock_->now(); }

void RunLoop::setClock(std::shared_ptr<Clock> clock) {
    std::lock_guard lock(mutex_);
    // Pending timers keep their distance from "now" on the new clock.
    double shift = clock->now() - clock_->now();
    std::map<Key, Timer> moved;
    for (auto& [key, timer] : timers_) {
        Key newKey{key.first + shift, key.second};
        keys_[timer.id] = newKey;
        moved.emplace(newKey, std::move(timer));
    }
    timers_ = std::move(moved);
    clock_ = std::move(clock);
}

ManualClock& RunLoop::useManualClock(double start) {
    auto manual = std::make_shared<ManualClock>(start);
    setClock(manual);
    return *manual;
}

bool RunLoop::isManualClock() const { return dynamic_cast<ManualClock*>(clock_.get()) != nullptr; }

bool RunLoop::runOnePosted() {
    Task task;
    {
        std::lock_guard lock(mutex_);
        if (posted_.empty()) return false;
        task = std::move(posted_.front());
        posted_.pop_front();
    }
    StepWatch::Step step;
    task();
    return true;
}

bool RunLoop::fireOneDueTimer(double upTo) {
    Task task;
    {
        std::lock_guard lock(mutex_);
        if (timers_.empty() || timers_.begin()->first.first > upTo) return false;
        auto node = timers_.extract(timers_.begin());
        Timer& timer = node.mapped();
        if (timer.interval > 0) {
            // Repeating: stays scheduled under the same id, one interval after this deadline, or
            // the first interval after `upTo` when it fell further behind: missed firings (the
            // frames of an animation while a step held the loop) are skipped, not made up.
            task = timer.task;
            double deadline = node.key().first + timer.interval;
            if (deadline <= upTo) {
                deadline += timer.interval * std::floor((upTo - deadline) / timer.interval);
                while (deadline <= upTo) deadline += timer.interval;
            }
            Key next{deadline, ++sequence_};
            keys_[timer.id] = next;
            timers_.emplace(next, std::move(timer));
        } else {
            keys_.erase(timer.id);
            task = std::move(timer.task);
        }
    }
    StepWatch::Step step;
    task();
    return true;
}

double RunLoop::nextDeadline() const {
    std::lock_guard lock(mutex_);
    return timers_.empty() ? -1 : timers_.begin()->first.first;
}

void RunLoop::runUntilIdle() {
    // The timers due as it starts: one that falls due meanwhile (a frame timer whose frames take
    // longer than its interval) waits for the next call, so that a turn of a host's loop ends
    // and the host reads its events.
    const double upTo = clock_->now();
    while (runOnePosted() || fireOneDueTimer(upTo)) {
    }
}

void RunLoop::advance(double seconds) {
    auto* manual = dynamic_cast<ManualClock*>(clock_.get());
    if (!manual) return;  // only a manual clock can be moved
    double target = manual->now() + seconds;
    runUntilIdle();
    for (;;) {
        double next = nextDeadline();
        if (next < 0 || next > target) break;
        if (next > manual->now()) manual->set(next);
        fireOneDueTimer(next);
        runUntilIdle();
    }
    manual->set(target);
    runUntilIdle();
}

bool RunLoop::runUntil(const std::function<bool()>& done, double bound, ManualTime manualTime) {
    using namespace std::chrono;
    auto limit = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(bound));
    // Nobody else moves a manual clock: while timers are pending, a wait that finds nothing to
    // run moves it on in small steps, for at most `bound` seconds of it.
    const bool manual = isManualClock() && manualTime == ManualTime::Steps;
    const double manualLimit = manual ? now() + bound : 0;
    for (;;) {
        runUntilIdle();
        if (done()) return true;
        bool stepTime = false;
        {
            std::unique_lock lock(mutex_);
            stepTime = manual && !timers_.empty();
            // Wake at least every few milliseconds: `done` may depend on another thread's state.
            auto wakeAt = std::min(limit, steady_clock::now() + (stepTime ? kManualStepWait : milliseconds(5)));
            if (!timers_.empty() && !manual) {
                double wait = timers_.begin()->first.first - clock_->now();
                wakeAt = std::min(wakeAt, steady_clock::now() + duration_cast<steady_clock::duration>(
                                                                    duration<double>(wait > 0 ? wait : 0)));
            }
            if (posted_.empty()) wake_.wait_until(lock, wakeAt);
            if (!posted_.empty()) continue;
        }
        bool outOfTime = steady_clock::now() >= limit || (stepTime && now() >= manualLimit);
        if (outOfTime) {
            runUntilIdle();
            return done();
        }
        if (stepTime) advance(std::min(kManualStep, manualLimit - now()));
    }
}

void RunLoop::run() {
    quit_ = false;
    while (!quit_) {
        runUntilIdle();
        std::unique_lock lock(mutex_);
        if (quit_ || !posted_.empty()) continue;
        if (timers_.empty() || isManualClock()) {
            wake_.wait(lock);
        } else {
            double wait = timers_.begin()->first.first - clock_->now();
            wake_.wait_for(lock, std::chrono::duration<double>(wait > 0 ? wait : 0));
        }
    }
}

void RunLoop::quit() {
    post([this] { quit_ = true; });
}

WorkQueue& WorkQueue::global() {
    static WorkQueue queue(3);
    return queue;
}

WorkQueue::WorkQueue(unsigned threads) {
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

WorkQueue::~WorkQueue() { stopAndJoin(); }

bool WorkQueue::isWorkerThread() const {
    for (const auto& thread : threads_)
        if (thread.get_id() == std::this_thread::get_id()) return true;
    return false;
}

void WorkQueue::stopAndJoin() {
    shutdown();
    for (auto& thread : threads_) {
        // A task that ends the process runs on one of these threads, which cannot wait for itself.
        if (thread.get_id() == std::this_thread::get_id()) thread.detach();
        else if (thread.joinable()) thread.join();
    }
}

namespace {

struct QueueStoppedAtExit {
    WorkQueue* queue;
    bool drain;
};

std::mutex& queuesStoppedAtExitMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::vector<QueueStoppedAtExit>& queuesStoppedAtExit() {
    static auto* queues = new std::vector<QueueStoppedAtExit>;
    return *queues;
}

}  // namespace

void WorkQueue::stopQueuesAtExit() {
    std::vector<QueueStoppedAtExit> queues;
    {
        std::lock_guard lock(queuesStoppedAtExitMutex());
        queues.swap(queuesStoppedAtExit());
    }
    for (const auto& [queue, drain] : queues) {
        if (drain && !queue->isWorkerThread()) queue->waitIdle();
        queue->stopAndJoin();
    }
}

void WorkQueue::stopAtExit(bool drain) {
    std::lock_guard lock(queuesStoppedAtExitMutex());
    if (queuesStoppedAtExit().empty()) std::atexit(stopQueuesAtExit);
    queuesStoppedAtExit().push_back({this, drain});
}

void WorkQueue::async(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        if (stop_) return;
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void WorkQueue::shutdown() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        dropped.swap(tasks_);
    }
    wake_.notify_all();
    idle_.notify_all();
}

void WorkQueue::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return tasks_.empty() && busy_ == 0; });
}

void WorkQueue::work() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
            if (stop_ && tasks_.empty()) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
            ++busy_;
        }
        task();
        {
            std::lock_guard lock(mutex_);
            --busy_;
        }
        idle_.notify_all();
    }
}

}  // namespace qvs
