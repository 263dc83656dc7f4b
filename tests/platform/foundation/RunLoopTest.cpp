#include "platform/foundation/RunLoop.h"

#include <atomic>
#include <future>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/StepWatch.h"
#include "tests/support/RunLoopPump.h"

using qvs::RunLoop;

namespace {

struct ManualLoop : ::testing::Test {
    RunLoop loop;
    void SetUp() override { loop.useManualClock(100); }
};

}  // namespace

TEST_F(ManualLoop, AdvanceFiresInDeadlineOrderAndTiesInSchedulingOrder) {
    std::string fired;
    loop.postDelayed(2, [&] { fired += "c"; });
    loop.postDelayed(1, [&] { fired += "a"; });
    loop.postDelayed(1, [&] { fired += "b"; });
    loop.postDelayed(5, [&] { fired += "late"; });
    loop.advance(1.5);
    EXPECT_EQ(fired, "ab");
    loop.advance(0.5);
    EXPECT_EQ(fired, "abc");
    EXPECT_DOUBLE_EQ(loop.now(), 102);
    EXPECT_EQ(loop.pendingTimerCount(), 1u);
}

TEST_F(ManualLoop, TimersSeeTheirOwnDeadlineAsNow) {
    std::vector<double> seen;
    loop.postDelayed(3, [&] {
        seen.push_back(loop.now());
        loop.postDelayed(2, [&] { seen.push_back(loop.now()); });
    });
    loop.advance(10);
    EXPECT_EQ(seen, (std::vector<double>{103, 105}));
}

TEST_F(ManualLoop, CancelByIdAndByTargetAndAction) {
    int a = 0, b = 0, c = 0;
    int target = 0, other = 0;
    auto id = loop.postDelayed(1, [&] { ++a; });
    loop.postDelayed(1, [&] { ++b; }, &target, "poll");
    loop.postDelayed(1, [&] { ++b; }, &target, "poll");
    loop.postDelayed(1, [&] { ++c; }, &target, "hide");
    loop.postDelayed(1, [&] { ++c; }, &other, "poll");
    loop.cancel(id);
    loop.cancelPrevious(&target, "poll");
    loop.advance(1);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 2);
    EXPECT_FALSE(loop.isScheduled(id));
}

TEST_F(ManualLoop, RepeatingTimerKeepsItsScheduleUntilCancelled) {
    std::vector<double> seen;
    RunLoop::TimerId id = loop.scheduleRepeating(3600, [&] { seen.push_back(loop.now()); });
    loop.advance(3 * 3600 + 1);
    EXPECT_EQ(seen, (std::vector<double>{3700, 7300, 10900}));
    loop.cancel(id);
    loop.advance(7200);
    EXPECT_EQ(seen.size(), 3u);
}

// Frames that take longer than their interval: a call runs the frame due when it began and
// returns (the host reads its events in between), and the frames missed meanwhile are skipped.
TEST_F(ManualLoop, RunUntilIdleRunsTheTimersDueWhenItBeganAndSkipsFramesMissed) {
    auto& clock = dynamic_cast<qvs::ManualClock&>(loop.clock());
    std::vector<double> frames;
    RunLoop::TimerId frame = loop.scheduleRepeating(0.01, [&] {
        frames.push_back(loop.now());
        clock.set(loop.now() + 0.025);  // the frame's own work
        if (frames.size() == 50) loop.cancel(frame);  // ends the loop had it gone on
    });
    clock.set(100.01);
    loop.runUntilIdle();
    EXPECT_EQ(frames.size(), 1u);
    loop.runUntilIdle();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_NEAR(frames[1], 100.035, 1e-9);
    // Two frames' times passed during that one (100.04 and 100.05): one frame runs for them.
    loop.runUntilIdle();
    EXPECT_EQ(frames.size(), 3u);
    loop.cancel(frame);
}

TEST_F(ManualLoop, RepeatingTimerMayCancelItselfWhileFiring) {
    int count = 0;
    RunLoop::TimerId id = 0;
    id = loop.scheduleRepeating(1, [&] {
        if (++count == 2) loop.cancel(id);
    });
    loop.advance(10);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(loop.pendingTimerCount(), 0u);
}

TEST_F(ManualLoop, PostedTasksRunBeforeTimeMoves) {
    std::string order;
    loop.postDelayed(0, [&] { order += "t"; });
    loop.post([&] { order += "p"; });
    loop.runUntilIdle();
    EXPECT_EQ(order, "pt");  // a zero delay is due now, after what was posted
}

TEST(RunLoop, PostsFromOtherThreadsArriveOnTheLoopThread) {
    RunLoop loop;
    std::atomic<int> count = 0;
    bool allOnLoop = true;
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i) {
        workers.emplace_back([&] {
            for (int j = 0; j < 50; ++j) loop.post([&] {
                allOnLoop = allOnLoop && loop.isLoopThread();
                ++count;
            });
        });
    }
    EXPECT_TRUE(loop.runUntil([&] { return count == 200; }, qvs::test::kHangGuardSeconds));
    for (auto& w : workers) w.join();
    EXPECT_TRUE(allOnLoop);
}

TEST(RunLoop, WorkerWaitingForTheLoopDoesNotDeadlock) {
    RunLoop loop;
    int value = 0;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        loop.postAndWait([&] { value = 42; });
        done = true;
    });
    EXPECT_TRUE(loop.runUntil([&] { return done.load(); }, qvs::test::kHangGuardSeconds));
    worker.join();
    EXPECT_EQ(value, 42);
}

TEST(RunLoop, RunUntilGivesUpAfterItsBound) {
    RunLoop loop;
    loop.useManualClock();
    EXPECT_FALSE(loop.runUntil([] { return false; }, 0.05));
}

TEST(RunLoop, RunUntilMovesAManualClockInSmallStepsWhileTimersWait) {
    RunLoop loop;
    loop.useManualClock(0);
    bool ended = false;
    loop.postDelayed(0.5, [&] { ended = true; });
    EXPECT_TRUE(loop.runUntil([&] { return ended; }, qvs::test::kHangGuardSeconds));
    EXPECT_NEAR(loop.now(), 0.5, RunLoop::kManualStep);

    // A wait that never ends stops after its bound of clock time.
    int frames = 0;
    double start = loop.now();
    auto timer = loop.scheduleRepeating(0.1, [&] { ++frames; });
    EXPECT_FALSE(loop.runUntil([] { return false; }, 2));
    EXPECT_NEAR(loop.now(), start + 2, 1e-9);
    EXPECT_NEAR(frames, 20, 1);
    loop.cancel(timer);
}

TEST(RunLoop, NestedRunUntilServesInnerWork) {
    RunLoop loop;
    bool inner = false, outer = false;
    loop.post([&] {
        loop.post([&] { inner = true; });
        EXPECT_TRUE(loop.runUntil([&] { return inner; }, qvs::test::kHangGuardSeconds));
        outer = true;
    });
    EXPECT_TRUE(loop.runUntil([&] { return outer; }, qvs::test::kHangGuardSeconds));
}

TEST(RunLoop, SteadyClockFiresDelayedCallsWhileRunning) {
    RunLoop loop;
    bool fired = false;
    loop.postDelayed(0.01, [&] { fired = true; });
    EXPECT_TRUE(loop.runUntil([&] { return fired; }, qvs::test::kHangGuardSeconds));
}

TEST(RunLoop, RunStopsOnQuit) {
    RunLoop loop;
    loop.postDelayed(0.01, [&] { loop.quit(); });
    loop.run();
    SUCCEED();
}

TEST(WorkQueue, RunsTasksOffTheCallingThread) {
    qvs::WorkQueue queue(2);
    std::atomic<int> sum = 0;
    auto caller = std::this_thread::get_id();
    std::atomic<bool> offThread = true;
    for (int i = 1; i <= 10; ++i) queue.async([&, i] {
        if (std::this_thread::get_id() == caller) offThread = false;
        sum += i;
    });
    queue.waitIdle();
    EXPECT_EQ(sum, 55);
    EXPECT_TRUE(offThread);
}

// Leaving the app waits only for what already runs: the decodes still queued are dropped.
TEST(WorkQueue, ShuttingDownDropsWhatHasNotStarted) {
    std::promise<void> started, released;
    std::atomic<bool> laterRan = false;
    {
        qvs::WorkQueue queue(1);
        queue.async([&] {
            started.set_value();
            released.get_future().wait();
        });
        queue.async([&] { laterRan = true; });
        started.get_future().wait();
        queue.shutdown();
        queue.async([&] { laterRan = true; });
        released.set_value();
    }
    EXPECT_FALSE(laterRan);
}

namespace {

std::string gSavedAtExit;

// Registered before the queue, so it runs after the queue's exit hook: what the process holds
// when the leak checker looks. Ends the process with 0 when only the main thread is left and
// the queued save was written.
void reportWhatIsLeftAtExit() {
    int threads = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++threads;
    std::error_code ignored;
    const bool saved = std::filesystem::remove(gSavedAtExit, ignored);
    std::_Exit(threads == 1 && saved ? 0 : 10 * threads + (saved ? 0 : 1));
}

}  // namespace

// A queue that lives until exit writes what it was handed and leaves no thread behind: the
// leak checker stops every thread left at exit to read its stack, and one just ending can
// crash it.
TEST(WorkQueue, AQueueStoppedAtExitFinishesItsWorkAndEndsItsThreadBeforeTheProcessEnds) {
    gSavedAtExit = ::testing::TempDir() + "saved-at-exit-" + std::to_string(::getpid());
    std::filesystem::remove(gSavedAtExit);
    // The process that exits starts afresh, running this test alone: a child forked from this
    // process would inherit the exit hook of a queue an earlier test stopped at exit, registered
    // before the report and so run after it.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit(reportWhatIsLeftAtExit);
            auto* queue = new qvs::WorkQueue(1);
            queue->stopAtExit(true);
            queue->async([] { std::ofstream(gSavedAtExit) << "saved"; });
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
    std::filesystem::remove(gSavedAtExit);
}

TEST_F(ManualLoop, EachTaskAndTimerIsAStepHeldByTheThreadsCpuTimeWithTheRealTimeBeside) {
    // A task that computes for 30 ms of this thread's CPU time, and one that holds the thread for
    // 30 real milliseconds without computing, as a thread another process keeps off the CPU.
    auto computes = [] {
        const double until = qvs::StepWatch::threadCpuMs() + 30;
        while (qvs::StepWatch::threadCpuMs() < until) {
        }
    };
    auto waits = [] { std::this_thread::sleep_for(std::chrono::milliseconds(30)); };
    auto& watch = qvs::StepWatch::current();
    for (bool timer : {false, true}) {
        for (bool computing : {true, false}) {
            SCOPED_TRACE(std::string(timer ? "a timer" : "a posted task") + (computing ? " computing" : " waiting"));
            watch.takeLongest();
            std::function<void()> task = computing ? std::function<void()>(computes) : std::function<void()>(waits);
            if (timer)
                loop.postDelayed(1, task);
            else
                loop.post(task);
            loop.post([] {});
            loop.advance(2);
            const auto longest = watch.takeLongest();
            EXPECT_GE(longest.wallMs, 30);
            if (computing)
                EXPECT_GE(longest.cpuMs, 30);
            else
                EXPECT_LT(longest.cpuMs, 15) << "time off the CPU is no part of the step";
            EXPECT_EQ(watch.longest().cpuMs, 0) << "a take starts afresh";
            EXPECT_EQ(watch.longest().wallMs, 0);
        }
    }
}
