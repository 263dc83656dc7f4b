#pragma once
// The memory that reply bodies kept in memory hold together, across every HTTP client of the
// process, from their first bytes until the main thread has them. A transfer whose next bytes
// would pass the bound waits (its client pauses it) until bytes come back; one body at a time
// may go on past the bound, so that two half-received bodies never wait on each other, and what
// is held at once stays within the bound and one body. Used from every client's transfer thread
// and from whichever thread lets a body go.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

namespace qvs {

class ReplyBodyBudget {
public:
    struct Figures {
        std::size_t bytes = 0, mostBytes = 0;
        std::size_t waiting = 0;  // bodies waiting for room now
    };

    // `wake` is called, without the budget's lock, when bytes or the right to pass the bound come
    // back while a body waits: the clients then try their waiting transfers again.
    ReplyBodyBudget(std::size_t bound, std::function<void()> wake);
    ReplyBodyBudget(const ReplyBodyBudget&) = delete;
    ReplyBodyBudget& operator=(const ReplyBodyBudget&) = delete;

    // One body's bytes, and the right to pass the bound while it holds it; both come back when
    // the part goes (or is emptied for a body that starts again).
    class Part {
    public:
        explicit Part(ReplyBodyBudget& budget) : budget_(budget) {}
        ~Part() { giveBack(); }
        Part(const Part&) = delete;
        Part& operator=(const Part&) = delete;

        // Raises what the body holds to `total` bytes: true when that fits the bound, or when this
        // body may pass it (it holds the right, or takes it as no other body does). Otherwise it
        // takes nothing and waits: false.
        bool growTo(std::size_t total);
        // Whether bytes or the right came back since this body was last refused: worth a try.
        bool mayRetry() const;
        void giveBack();

    private:
        void stopWaitingLocked();

        ReplyBodyBudget& budget_;
        // Under the budget's lock.
        std::size_t bytes_ = 0;
        bool waiting_ = false;
        std::uint64_t refusedAt_ = 0;  // the budget's returns when refused
    };

    std::size_t bound() const { return bound_; }
    Figures figures() const;

private:
    const std::size_t bound_;
    const std::function<void()> wake_;
    mutable std::mutex mutex_;
    std::size_t bytes_ = 0, mostBytes_ = 0;
    std::size_t waiting_ = 0;
    const Part* passing_ = nullptr;  // the body that may pass the bound
    std::uint64_t returns_ = 0;      // times bytes or the right came back
};

}  // namespace qvs
