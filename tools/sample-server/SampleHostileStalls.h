#pragma once
// The hostile mode's stalled replies (--hostile-stalls): reads are answered, kInFlight at a time,
// with a head that declares a reply at its 8 MB bound, the reply's first 64 bytes, then a byte every
// ten seconds for as long as the client stays: never idle long enough for a client's idle time-out,
// ended only by its deadline. As one ends, the next read of those paths stalls in its place. The
// stalled paths are the reads no screen waits on (the message count, the liked ids, the version,
// the banners), so that the screens beside them show whether the rest of the app waits for them.

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

namespace httplib {
struct Response;
}

namespace qvs::sample {

class SampleHostileStalls {
public:
    static constexpr std::size_t kInFlight = 3;
    // The largest body the app keeps in memory: a head that declares more is refused at once.
    static constexpr std::size_t kDeclaredBytes = std::size_t(8) << 20;
    static constexpr std::size_t kFirstBytes = 64;
    static constexpr double kTrickleSeconds = 10;

    SampleHostileStalls();
    ~SampleHostileStalls();
    SampleHostileStalls(const SampleHostileStalls&) = delete;
    SampleHostileStalls& operator=(const SampleHostileStalls&) = delete;

    static bool isStalledPath(const std::string& method, const std::string& path);
    // Turns the reply into a stall when it is one of the stalled paths and fewer than kInFlight
    // stalls are under way; true when it did. The stall ends when the client leaves or stop() is
    // called.
    bool stall(const std::string& method, const std::string& path, httplib::Response& response);
    // Ends every stall now and every later one at once: the server is stopping.
    void stop();
    std::size_t inFlight() const;

private:
    struct State {
        mutable std::mutex mutex;
        std::condition_variable stopping;
        std::size_t inFlight = 0;
        bool stopped = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace qvs::sample
