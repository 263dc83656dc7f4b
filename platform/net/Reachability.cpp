/*
 * Tells whether a host can be reached from the state of the network interfaces, with a name lookup
 * in the full probe, and watches hosts on one thread of its own. Each round of run collects the
 * distinct hosts, probes them without the lock, then calls the handlers whose result differs from
 * the last one reported, again without the lock. Watching, unwatching and the settings share
 * mutex_ with that loop; watch and checkNow also cut its wait short. At exit stopAtExit asks the
 * loop to end and waits a limited time for it.
 */
#include "platform/net/Reachability.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <thread>
#include <vector>

namespace qvs {

namespace {

struct Interfaces {
    bool loopbackUp = false;
    bool otherUp = false;   // up, running, with an address, not a cellular modem
    bool mobileUp = false;  // the same, a cellular modem
};

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool isCellular(const std::string& name) {
    if (startsWith(name, "wwan") || startsWith(name, "wwp") || startsWith(name, "rmnet") || startsWith(name, "ppp"))
        return true;
    // Names come from the kernel's own list, but keep them to one path component anyway.
    if (name.find('/') != std::string::npos || name == "." || name == "..") return false;
    // A file that cannot be opened yields no lines, so the interface counts as not cellular.
    std::ifstream uevent("/sys/class/net/" + name + "/uevent");
    std::string line;
    while (std::getline(uevent, line))
        if (line == "DEVTYPE=wwan") return true;
    return false;
}

Interfaces scanInterfaces() {
    Interfaces found;
    ifaddrs* list = nullptr;
    // On failure every flag stays false, and both probes then answer not reachable.
    if (getifaddrs(&list) != 0) return found;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || !entry->ifa_name) continue;
        int family = entry->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        if ((entry->ifa_flags & IFF_UP) == 0 || (entry->ifa_flags & IFF_RUNNING) == 0) continue;
        if (entry->ifa_flags & IFF_LOOPBACK) found.loopbackUp = true;
        else if (isCellular(entry->ifa_name)) found.mobileUp = true;
        else found.otherUp = true;
    }
    freeifaddrs(list);
    return found;
}

bool isLoopbackAddress(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        auto* in = reinterpret_cast<const sockaddr_in*>(address);
        return (ntohl(in->sin_addr.s_addr) >> 24) == 127;
    }
    if (address->sa_family == AF_INET6) {
        auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
        return IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr);
    }
    return false;
}

bool isLoopbackName(const std::string& host) {
    if (host == "localhost" || host == "::1" || host == "[::1]") return true;
    in_addr v4{};
    return inet_pton(AF_INET, host.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127;
}

std::string bareHost(const std::string& host) {
    // getaddrinfo does not take an IPv6 literal in URL brackets, so [::1] becomes ::1; a bare []
    // is left as it is.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
    return host;
}

ReachabilityStatus statusOverInterfaces(const Interfaces& interfaces) {
    // Any other interface wins over a modem, so with both up the answer is Wi-Fi.
    if (interfaces.otherUp) return ReachabilityStatus::ReachableViaWiFi;
    if (interfaces.mobileUp) return ReachabilityStatus::ReachableViaWWAN;
    return ReachabilityStatus::NotReachable;
}

}  // namespace

const char* reachabilityStatusName(ReachabilityStatus status) {
    switch (status) {
        case ReachabilityStatus::NotReachable: return "not reachable";
        case ReachabilityStatus::ReachableViaWiFi: return "Wi-Fi";
        case ReachabilityStatus::ReachableViaWWAN: return "mobile network";
    }
    return "unknown";
}

ReachabilityStatus probeInterfaces(const std::string& host) {
    Interfaces interfaces = scanInterfaces();
    // The host only decides which flags to read here; other names get the interfaces' answer even
    // if they would not resolve.
    if (isLoopbackName(host))
        return interfaces.loopbackUp ? ReachabilityStatus::ReachableViaWiFi : ReachabilityStatus::NotReachable;
    return statusOverInterfaces(interfaces);
}

ReachabilityStatus probeReachability(const std::string& host) {
    Interfaces interfaces = scanInterfaces();
    std::string name = bareHost(host);
    if (name.empty()) return ReachabilityStatus::NotReachable;
    if (isLoopbackName(name))
        return interfaces.loopbackUp ? ReachabilityStatus::ReachableViaWiFi : ReachabilityStatus::NotReachable;

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* resolved = nullptr;
    if (getaddrinfo(name.c_str(), nullptr, &hints, &resolved) != 0 || !resolved)
        return ReachabilityStatus::NotReachable;
    // A name may resolve to loopback alone, and then only that interface counts; one other address
    // among the results makes it an ordinary host.
    bool loopbackOnly = true;
    for (addrinfo* entry = resolved; entry; entry = entry->ai_next)
        if (!entry->ai_addr || !isLoopbackAddress(entry->ai_addr)) loopbackOnly = false;
    freeaddrinfo(resolved);
    if (loopbackOnly)
        return interfaces.loopbackUp ? ReachabilityStatus::ReachableViaWiFi : ReachabilityStatus::NotReachable;
    return statusOverInterfaces(interfaces);
}

namespace {

// Long enough for any probe but a name lookup waiting on a silent resolver.
constexpr double kStopGraceSeconds = 2;

ReachabilityMonitor* gMonitor = nullptr;

}  // namespace

ReachabilityMonitor& ReachabilityMonitor::shared() {
    // Never destroyed: a thread left in a name lookup at exit still reads it.
    static ReachabilityMonitor* monitor = [] {
        // The exit handler takes no argument and finds the monitor through this pointer, so it is
        // set before the handler is registered.
        gMonitor = new ReachabilityMonitor;
        std::atexit(stopAtExit);
        return gMonitor;
    }();
    return *monitor;
}

ReachabilityMonitor::ReachabilityMonitor() : thread_([this] { run(); }) {}

void ReachabilityMonitor::stopAtExit() {
    ReachabilityMonitor& monitor = *gMonitor;
    std::unique_lock lock(monitor.mutex_);
    monitor.stopping_ = true;
    monitor.wake_.notify_all();
    // A handler that ends the process runs on the monitor's thread, which cannot wait for itself.
    if (monitor.thread_.get_id() == std::this_thread::get_id()) {
        monitor.thread_.detach();
        return;
    }
    // Waiting gives the mutex up, which the loop needs to see stopping_ and to set stopped_.
    bool stopped = monitor.stoppedChanged_.wait_for(lock, std::chrono::duration<double>(kStopGraceSeconds),
                                                    [&] { return monitor.stopped_; });
    lock.unlock();
    if (stopped) monitor.thread_.join();
    else monitor.thread_.detach();
}

ReachabilityMonitor::Token ReachabilityMonitor::watch(std::string host, Handler handler) {
    Token token;
    {
        std::lock_guard lock(mutex_);
        token = nextToken_++;
        watchers_.emplace(token, Watcher{std::move(host), std::move(handler), std::nullopt});
        checkRequested_ = true;
    }
    wake_.notify_all();
    return token;
}

// Blocks while the handler runs on the monitor's thread, so a caller must not hold a lock that the
// handler takes.
void ReachabilityMonitor::unwatch(Token token) {
    std::unique_lock lock(mutex_);
    watchers_.erase(token);
    // A handler that unwatches itself runs on the monitor's thread: do not wait for it.
    handlerDone_.wait(lock, [&] { return calling_ != token || callingThread_ == std::this_thread::get_id(); });
}

void ReachabilityMonitor::checkNow() {
    {
        std::lock_guard lock(mutex_);
        checkRequested_ = true;
    }
    wake_.notify_all();
}

double ReachabilityMonitor::interval() const {
    std::lock_guard lock(mutex_);
    return interval_;
}

void ReachabilityMonitor::setInterval(double seconds) {
    {
        std::lock_guard lock(mutex_);
        // The floor keeps the loop from spinning: 0.01 becomes 0.05, and so does NaN, for which
        // the comparison is false.
        interval_ = seconds > 0.05 ? seconds : 0.05;
    }
    wake_.notify_all();
}

void ReachabilityMonitor::setProbeForTesting(Probe probe) {
    std::lock_guard lock(mutex_);
    probe_ = std::move(probe);
}

void ReachabilityMonitor::run() {
    std::unique_lock lock(mutex_);
    callingThread_ = std::this_thread::get_id();
    while (!stopping_) {
        std::set<std::string> hosts;
        // Watchers of the same host share one probe.
        for (const auto& [token, watcher] : watchers_) hosts.insert(watcher.host);
        Probe probe = probe_ ? probe_ : Probe(probeReachability);
        // Cleared before the probes, so a request made while they run is kept and starts another
        // round at once.
        checkRequested_ = false;
        // A name lookup can block for long, and holding the lock would hold up watch and unwatch
        // with it.
        lock.unlock();
        std::map<std::string, ReachabilityStatus> results;
        for (const auto& host : hosts) results[host] = probe(host);
        lock.lock();
        if (stopping_) break;

        // Handlers may watch or unwatch while the lock is free, which could invalidate a map
        // iterator, so tokens are copied and looked up afresh.
        std::vector<Token> tokens;
        for (const auto& [token, watcher] : watchers_) tokens.push_back(token);
        for (Token token : tokens) {
            if (stopping_) break;
            auto watcher = watchers_.find(token);
            if (watcher == watchers_.end()) continue;
            // A host first watched since the probes began has no result yet; its request brings
            // the next round.
            auto result = results.find(watcher->second.host);
            if (result == results.end() || watcher->second.reported == result->second) continue;
            watcher->second.reported = result->second;
            // A copy, since a handler that unwatches itself erases the watcher that holds the
            // original.
            Handler handler = watcher->second.handler;
            // Set before the lock goes, so that unwatch on another thread knows to wait for this
            // handler.
            calling_ = token;
            lock.unlock();
            if (handler) handler(result->second);
            lock.lock();
            calling_ = 0;
            handlerDone_.notify_all();
        }

        wake_.wait_for(lock, std::chrono::duration<double>(interval_), [&] { return checkRequested_ || stopping_; });
    }
    stopped_ = true;
    stoppedChanged_.notify_all();
}

}  // namespace qvs
