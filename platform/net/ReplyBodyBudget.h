#pragma once
// The memory that reply bodies kept in memory hold together, across every HTTP client of the
// process, from their first bytes until the main thread has them (HttpClient.h says what the
// other bounds on bytes under way cover). It counts the bytes that have arrived, never a length a
// head announces: a body that has received little holds little, however much it says will come.
// A transfer whose next bytes would pass the bound waits (its client pauses it) until bytes come
// back, with two exceptions that keep a small reply from waiting behind large ones that stall:
// a body's first kFirstBytesAhead bytes always go ahead, and one body at a time may go on past the
// bound. That right passes on when its body has received nothing for kPassingIdleSeconds while
// another waits; a whole body keeps it until the main thread has it. So what is held at once stays
// within the bound, one body past it, and the first bytes of the bodies under way, and more only
// by bodies whose server stopped sending. Used from every client's transfer thread and from
// whichever thread lets a body go; times are in seconds of the caller's steady clock.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

namespace qvs {

class ReplyBodyBudget {
public:
    // Honest small replies (a like, a login, a page of a list) arrive in these whatever the other
    // bodies hold; a transfer's few at a time add little to what the bound keeps.
    static constexpr std::size_t kFirstBytesAhead = std::size_t(64) << 10;
    // How long the body past the bound may receive nothing before a waiting one takes its right:
    // longer than an honest server's pause between two reads, far shorter than an idle time-out.
    static constexpr double kPassingIdleSeconds = 1;

    struct Figures {
        std::size_t bytes = 0, mostBytes = 0;
        std::size_t waiting = 0;  // bodies waiting for room now
    };

    // `wake` is called, without the budget's lock, when bytes or the right to pass the bound come
    // back while a body waits: the clients then try their waiting transfers again.
    ReplyBodyBudget(std::size_t bound, std::function<void()> wake);
    ReplyBodyBudget(const ReplyBodyBudget&) = delete;
    ReplyBodyBudget& operator=(const ReplyBodyBudget&) = delete;

    // One body's claim on the budget: the bytes it has received, and the right to pass the bound
    // while it holds it; both come back when the claim goes.
    class Claim {
    public:
        explicit Claim(ReplyBodyBudget& budget) : budget_(budget) {}
        ~Claim() { giveBack(); }
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;

        // Counts `length` bytes that arrived at `now`: true when they are among the body's first
        // bytes, fit the bound, or this body may pass it (it holds the right, or takes it as no
        // other body holds it, or as its holder has received nothing for a while). Otherwise it
        // counts nothing and waits: false.
        bool add(std::size_t length, double now);
        // Whether it is worth asking again at `now`: bytes or the right came back since this body
        // was refused, or the right's holder has received nothing for a while.
        bool mayRetry(double now) const;
        // The body is whole (or its transfer ended with what it had): it receives nothing more and
        // waits for nothing, and keeps the right, if it holds it, until the claim goes.
        void arrivedWhole();
        void giveBack();

    private:
        friend class ReplyBodyBudget;  // reads the holder's arrivals under its lock
        void stopWaitingLocked();

        ReplyBodyBudget& budget_;
        // Under the budget's lock.
        std::size_t bytes_ = 0;
        double lastArrival_ = 0;
        bool whole_ = false;
        bool waiting_ = false;
        std::uint64_t refusedAt_ = 0;  // the budget's returns when refused
    };

    std::size_t bound() const { return bound_; }
    Figures figures() const;
    // Seconds from `now` until a body waiting may take the right from its holder, should that
    // receive nothing meanwhile (0 when it may now); infinite when none waits or the holder is
    // whole. A client with transfers waiting looks again then.
    double secondsUntilHandover(double now) const;

private:
    bool holderIdleLocked(double now) const;

    const std::size_t bound_;
    const std::function<void()> wake_;
    mutable std::mutex mutex_;
    std::size_t bytes_ = 0, mostBytes_ = 0;
    std::size_t waiting_ = 0;
    const Claim* passing_ = nullptr;  // the body that may pass the bound
    std::uint64_t returns_ = 0;       // times bytes or the right came back
};

}  // namespace qvs
