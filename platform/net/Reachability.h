#pragma once
// Whether a host can be reached, and over what. Linux has no Wi-Fi/cellular distinction that
// an app can rely on, so the rule is:
// - a loopback host ("localhost", 127.x.x.x, ::1) is reachable over Wi-Fi while the loopback
//   interface is up;
// - any other host must resolve (DNS) and an interface other than loopback must be up and
//   running with an address; it counts as the mobile network when every such interface is a
//   cellular modem (named wwan*, wwp*, rmnet* or ppp*, or with DEVTYPE=wwan), else as Wi-Fi
//   (a wired link is as good as Wi-Fi for an app).
// The process-wide ReachabilityMonitor probes each watched host on its own thread every few
// seconds and reports changes. At exit the thread is stopped and joined, unless it sits in a name
// lookup (which cannot be interrupted) for longer than a short grace; then it is left to end with
// the process and calls no handler again.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace qvs {

enum class ReachabilityStatus {
    NotReachable = 0,
    ReachableViaWiFi = 1,
    ReachableViaWWAN = 2,
};

const char* reachabilityStatusName(ReachabilityStatus status);

// The full probe, as described above. Blocks while the host name resolves.
ReachabilityStatus probeReachability(const std::string& host);
// The probe without the name lookup (cheap; for a first answer before the monitor's).
ReachabilityStatus probeInterfaces(const std::string& host);

class ReachabilityMonitor {
public:
    using Handler = std::function<void(ReachabilityStatus)>;
    using Token = std::uint64_t;
    using Probe = std::function<ReachabilityStatus(const std::string& host)>;

    static ReachabilityMonitor& shared();

    // Calls `handler` on the monitor's thread with the host's first probed status and then
    // on every change. Returns a token for unwatch().
    Token watch(std::string host, Handler handler);
    // After unwatch() returns, the handler is not called again.
    void unwatch(Token token);
    // Probes every watched host now instead of at the next interval.
    void checkNow();

    double interval() const;
    void setInterval(double seconds);
    // Tests: replaces the probe (nothing restores probeReachability).
    void setProbeForTesting(Probe probe);

private:
    ReachabilityMonitor();
    void run();
    static void stopAtExit();

    struct Watcher {
        std::string host;
        Handler handler;
        std::optional<ReachabilityStatus> reported;
    };

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable handlerDone_;
    std::map<Token, Watcher> watchers_;
    Token nextToken_ = 1;
    Token calling_ = 0;  // the watcher whose handler runs now
    std::thread::id callingThread_;
    bool checkRequested_ = false;
    bool stopping_ = false;
    bool stopped_ = false;
    std::condition_variable stoppedChanged_;
    double interval_ = 5;
    Probe probe_;
    std::thread thread_;  // last: starts once every member above is made
};

}  // namespace qvs
