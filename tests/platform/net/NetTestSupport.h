#pragma once
// Shared by the HTTP client tests: run one operation to its end and say which handler ran.

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpOperation.h"
#include "platform/net/Reachability.h"
#include "tests/support/RunLoopPump.h"

namespace qvs::test {

struct Outcome {
    enum Kind { None, Completed, Failed, OtherStatus };
    Kind kind = None;
    long status = 0;
    std::optional<HttpError> error;
    bool onMainThread = false;
    int handlerCalls = 0;
};

// Attaches the three handlers to `operation`, recording into `outcome`.
inline void recordOutcome(HttpOperation& operation, const std::shared_ptr<Outcome>& outcome) {
    auto mark = [outcome](Outcome::Kind kind, HttpOperation& finished) {
        outcome->kind = kind;
        outcome->status = finished.statusCode();
        outcome->onMainThread = RunLoop::main().isLoopThread();
        ++outcome->handlerCalls;
    };
    operation.setCompletionHandler([mark](HttpOperation& op) { mark(Outcome::Completed, op); });
    operation.setOtherStatusHandler([mark](HttpOperation& op) { mark(Outcome::OtherStatus, op); });
    operation.setErrorHandler([mark, outcome](HttpOperation& op, const HttpError& error) {
        outcome->error = error;
        mark(Outcome::Failed, op);
    });
}

// Queues the operation and pumps the main loop until a handler ran (or `bound` passed).
inline Outcome run(HttpClient& client, const std::shared_ptr<HttpOperation>& operation, double bound = 15) {
    auto outcome = std::make_shared<Outcome>();
    recordOutcome(*operation, outcome);
    client.enqueue(operation);
    pumpUntil([&] { return outcome->kind != Outcome::None; }, bound);
    return *outcome;
}

// Replaces the reachability probe while it lives, then puts the real one back.
class ProbeOverride {
public:
    explicit ProbeOverride(ReachabilityMonitor::Probe probe) {
        ReachabilityMonitor::shared().setProbeForTesting(std::move(probe));
        ReachabilityMonitor::shared().checkNow();
    }
    ~ProbeOverride() {
        ReachabilityMonitor::shared().setProbeForTesting(nullptr);
        ReachabilityMonitor::shared().checkNow();
    }
    ProbeOverride(const ProbeOverride&) = delete;
    ProbeOverride& operator=(const ProbeOverride&) = delete;
};

}  // namespace qvs::test
