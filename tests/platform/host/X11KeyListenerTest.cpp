// The window host's key listener on a real (virtual) X display: it hears a press with what its
// key had, and its thread ends when asked, at once, whatever the display does: held by another
// client's grab while the listener waits for an answer, or gone under it.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <unistd.h>

#include "platform/host/X11KeyListener.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/VirtualDisplay.h"
#include "tests/support/XTestClient.h"

namespace qvs {
namespace {

class X11KeyListenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::findProgram("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(test::VirtualDisplay::shared()) << "Xvfb did not start";
        x_ = std::make_unique<test::XTestClient>(test::VirtualDisplay::shared()->name());
        ASSERT_TRUE(x_->isOpen());
    }

    std::unique_ptr<test::XTestClient> x_;
};

// The listener stops while its thread waits on the server for what a pressed key has: the
// server held by another client (which lets go only as its process ends) or ended. Each case
// runs in a process of its own, with a display of its own; a stop that waited on the thread
// would leave the process to a watchdog, which ends it with another code.
TEST_F(X11KeyListenerTest, StopReturnsWhileTheThreadWaitsOnADisplayHeldOrGone) {
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr int kStopped = 0, kNotListening = 2, kStillWaiting = 3;
    for (const bool gone : {false, true}) {
        SCOPED_TRACE(gone ? "the display gone" : "the server held");
        EXPECT_EXIT(
            {
                X11KeyListener listener;
                if (!listener.start(test::VirtualDisplay::shared()->name(), x_->rootWindow())) ::_exit(kNotListening);
                // The first press of a key: the listener asks what the key has, and the answer
                // waits for the server.
                x_->holdServer();
                x_->key("a");
                x_->holdServer();  // asked again: back once the server has taken the press
                if (gone) test::VirtualDisplay::shared()->stop();
                std::thread watchdog([] {
                    std::this_thread::sleep_for(std::chrono::duration<double>(test::kHangGuardSeconds));
                    ::_exit(kStillWaiting);
                });
                watchdog.detach();
                listener.stop();
                ::_exit(kStopped);
            },
            ::testing::ExitedWithCode(kStopped), "");
    }
    GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
}  // namespace qvs
