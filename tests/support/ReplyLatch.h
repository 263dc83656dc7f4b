#pragma once
// Holds the fixture server's answers until the test lets them go, so that a test sees what shows
// while a reply is out however fast or slow the machine answers:
//
//     ReplyLatch latch;
//     server.on("GET", "/api/list", FixtureReply::json(body).heldBy(latch));
//     ... open the screen, assert what it shows meanwhile ...
//     latch.release();
//     ... wait for what the reply brings ...
//
// Copies share one latch (a reply programmed with it keeps a copy). A latch never released lets
// its replies go when the server stops, or after a bound that only guards against a hang.

#include <memory>

namespace qvs::test {

class ReplyLatch {
public:
    ReplyLatch();

    // Lets every held reply go, and every later one through at once.
    void release() const;
    bool released() const;
    // Waits until released or `boundSeconds` passed; answers whether released.
    bool wait(double boundSeconds) const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace qvs::test
