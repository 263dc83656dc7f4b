#include "platform/foundation/BackgroundTask.h"

#include <atomic>
#include <utility>

namespace qvs {

namespace {

// Atomic: the last copy of a task may go with a closure dropped on a worker thread.
std::atomic<std::size_t> underWay{0};

}  // namespace

struct BackgroundTask::State {
    std::atomic<bool> running{true};

    State() { underWay.fetch_add(1); }
    ~State() { finish(); }
    void finish() {
        if (running.exchange(false)) underWay.fetch_sub(1);
    }

    // The task of the innermost Scope now (main thread only).
    static std::shared_ptr<State>& current() {
        static auto* task = new std::shared_ptr<State>;  // lives until exit, as tasks may end during it
        return *task;
    }
};

BackgroundTask BackgroundTask::begin() {
    BackgroundTask task;
    task.state_ = std::make_shared<State>();
    return task;
}

void BackgroundTask::end() const {
    if (state_) state_->finish();
}

bool BackgroundTask::isRunning() const { return state_ && state_->running.load(); }

std::size_t BackgroundTask::running() { return underWay.load(); }

BackgroundTask BackgroundTask::current() {
    BackgroundTask task;
    task.state_ = State::current();
    return task;
}

BackgroundTask::Scope::Scope(BackgroundTask task) : previous_(std::exchange(State::current(), std::move(task.state_))) {}

BackgroundTask::Scope::~Scope() { State::current() = std::move(previous_); }

}  // namespace qvs
