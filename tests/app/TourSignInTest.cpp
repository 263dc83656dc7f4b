// The tour signs sample accounts in and waits for the server only so long. A server that drips
// its login reply out keeps the request alive past that wait, until the request's deadline
// ends it; its callbacks then write into the answer they own, never into the frame of a scene
// that returned (the sanitizers report such a write here).

#include <gtest/gtest.h>

#include <memory>

#include "app/tour/TourSignIn.h"
#include "business/frame/QVSBasicBiz.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/ApiServerTest.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/StackReuseCheck.h"

namespace qvs::test {
namespace {

class TourSignInTest : public ApiServerTest {
protected:
    void SetUp() override {
        ApiServerTest::SetUp();
        RunLoop::main().useManualClock(0);
    }
    void TearDown() override {
        RunLoop::main().setClock(std::make_shared<SteadyClock>());
        ApiServerTest::TearDown();
    }

    // A scene's wait: a few turns of the loop on the held clock, then it goes on without.
    static bool briefWait(const std::function<bool()>& done) {
        return RunLoop::main().runUntil(done, 0.3, RunLoop::ManualTime::Holds);
    }
};

TEST_F(TourSignInTest, ALoginDrippedPastTheScenesWaitAndItsDeadlineEndsInTheAnswerItOwns) {
    server.on("POST", "/api/user/login", FixtureReply::json(R"({"code":0,"obj":{"userid":7}})").dripping(0.05));
    auto& failures = observe(QVSServerErrorNotification);
    StackReuseCheck stackReuse;

    // The scene gives up on its first login and returns; a second is watched from outside.
    EXPECT_FALSE(tourSignIn("13800000001", briefWait));
    auto login = tourRequestLogin("13800000002");
    ASSERT_TRUE(server.waitForRequests(2));
    EXPECT_FALSE(briefWait([&login] { return login->answered; }));

    // Both requests' deadlines pass on the run loop's clock: each fails into its own answer.
    RunLoop::main().advance(61);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return login->answered && failures.size() == 2; }, kHangGuardSeconds,
                                         RunLoop::ManualTime::Holds));
    EXPECT_FALSE(login->value);
}

}  // namespace
}  // namespace qvs::test
