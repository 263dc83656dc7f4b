#pragma once
// Waiting on the headless host for a state that needs both the manual clock (a push or a pop
// ending, a list's header opening before its refresh asks, a retry's delay) and the server's
// replies, which come in real time on other threads. The clock moves on in steps while no reply
// is on its way to the API and picture engines, and holds while one is, until it has been taken
// in: however slowly a busy machine answers, no request's deadline passes and no timer fires
// while the reply is coming. A reply a test holds with a latch is not on its way: the clock runs
// meanwhile, as it does for a person looking at the screen. Real time bounds the whole wait only
// as a guard against a hang. Header-only (ApiIdle.h), so that each layer's tests link only what
// they use.

#include <chrono>
#include <functional>

#include "platform/foundation/RunLoop.h"
#include "platform/host/HeadlessHost.h"
#include "tests/support/ApiIdle.h"
#include "tests/support/FixtureServer.h"
#include "tests/support/RunLoopPump.h"

namespace qvs::test {

// Real seconds each step of the clock listens for what other threads post (a cache read, a
// decode) before the clock moves again: the pace of the clock, never a bound of the wait.
inline constexpr double kClockStepListen = 0.02;

// Whether a reply is on its way to the engines: a request is out that no test's latch holds.
inline bool replyComing() { return apiRequestsOut() > FixtureServer::repliesHeld(); }

// Runs until `done` holds, moving the clock `step` seconds at a time while no reply is coming,
// and lays the window out as it then stands; false after the hang guard, or once the clock has
// moved `clockBound` seconds with no reply coming (a screen that waits for nothing more).
inline bool runClockAndReplies(HeadlessHost& host, const std::function<bool()>& done, double step = 0.1,
                               double clockBound = kHangGuardSeconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kHangGuardSeconds);
    double moved = 0;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        if (replyComing()) {
            pumpUntil([&] { return done() || !replyComing(); });
            continue;
        }
        if (moved >= clockBound) return false;
        host.advance(step);
        moved += step;
        RunLoop::main().runUntil([&] { return done() || replyComing(); }, kClockStepListen, RunLoop::ManualTime::Holds);
    }
    host.settle();
    return true;
}

}  // namespace qvs::test
