#pragma once
// Work a person started that the app finishes even as it leaves the screen: a post, a comment,
// a diary record and its photos, under way from the tap until the last of its requests is
// answered or fails. An app being ended runs its loop on while any is under way, within its
// bound (WindowHost.h), as the phone gives an app that leaves the screen time to finish such a
// task.
//
// A task is a token: its copies share it, and it ends when any of them calls end() or the last
// copy goes (the screen that held it freed, the callbacks that carried it dropped), so none can
// count for ever. Requests queued while a task is current (Scope) belong to it: the ending,
// which stops the reads nobody sent, lets them run, and they hold the task until they end.
// Made, copied and ended on the main thread; a copy may be dropped on any thread.

#include <cstddef>
#include <memory>

namespace qvs {

class BackgroundTask {
    struct State;

public:
    // No task.
    BackgroundTask() = default;
    // A task under way from now.
    static BackgroundTask begin();

    // Ends the task for every copy (a copy is a handle, so a const one may end it); nothing for
    // no task or one ended already.
    void end() const;
    bool isRunning() const;
    explicit operator bool() const { return state_ != nullptr; }

    // Tasks under way in the process.
    static std::size_t running();

    // The task whose requests are being queued now (none outside a Scope).
    static BackgroundTask current();
    // Makes a task current while it lives; scopes nest.
    class Scope {
    public:
        explicit Scope(BackgroundTask task);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::shared_ptr<State> previous_;
    };

private:
    std::shared_ptr<State> state_;
};

}  // namespace qvs
