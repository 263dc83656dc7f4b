// The reply budget's rules on their own: it counts the bytes that arrived, lets a body's first
// bytes and one body at a time past its bound, and passes that right on from a body that stalls.
// Times are the seconds a transfer thread would read from its steady clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <limits>

#include "platform/net/ReplyBodyBudget.h"

namespace qvs {
namespace {

constexpr std::size_t kMb = std::size_t(1) << 20;
constexpr std::size_t kChunk = 16 * 1024;  // what libcurl hands a write at most
constexpr double kIdle = ReplyBodyBudget::kPassingIdleSeconds;
constexpr double kNever = std::numeric_limits<double>::infinity();

// Adds `bytes` in chunks at `now`: true when every chunk was counted.
bool receive(ReplyBodyBudget::Claim& claim, std::size_t bytes, double now) {
    for (std::size_t sent = 0; sent < bytes; sent += kChunk)
        if (!claim.add(std::min(kChunk, bytes - sent), now)) return false;
    return true;
}

TEST(ReplyBodyBudget, CountsTheBytesThatArrivedAndGivesThemBack) {
    int wakes = 0;
    ReplyBodyBudget budget(16 * kMb, [&] { ++wakes; });
    {
        ReplyBodyBudget::Claim claim(budget);
        ASSERT_TRUE(claim.add(64, 0));  // a head that announced 8 MB, and 64 bytes of it
        EXPECT_EQ(budget.figures().bytes, 64u);
        ASSERT_TRUE(receive(claim, kMb, 0));
        EXPECT_EQ(budget.figures().bytes, kMb + 64);
        EXPECT_EQ(budget.figures().mostBytes, kMb + 64);
    }
    EXPECT_EQ(budget.figures().bytes, 0u);
    EXPECT_EQ(wakes, 0) << "nobody waited";
}

// With the bound full, a body still gets its first bytes; past them, the first body to find the
// bound full goes on past it and the others wait until bytes come back.
TEST(ReplyBodyBudget, FirstBytesAlwaysGoAheadAndOneBodyAtATimePassesTheBound) {
    int wakes = 0;
    ReplyBodyBudget budget(16 * kMb, [&] { ++wakes; });
    ReplyBodyBudget::Claim full(budget), passing(budget), waiting(budget), small(budget);
    ASSERT_TRUE(receive(full, 16 * kMb, 0));
    ASSERT_TRUE(receive(passing, 4 * kMb, 0)) << "the first to find the bound full";
    EXPECT_TRUE(receive(small, ReplyBodyBudget::kFirstBytesAhead, 0)) << "a small reply never waits";
    EXPECT_TRUE(receive(waiting, ReplyBodyBudget::kFirstBytesAhead, 0));
    EXPECT_FALSE(waiting.add(kChunk, 0));
    EXPECT_FALSE(small.add(1, 0)) << "past its first bytes a body waits like any other";
    EXPECT_EQ(budget.figures().waiting, 2u);
    EXPECT_EQ(budget.figures().bytes, 20 * kMb + 2 * ReplyBodyBudget::kFirstBytesAhead);
    EXPECT_FALSE(waiting.mayRetry(0));

    small.giveBack();
    EXPECT_EQ(budget.figures().waiting, 1u);
    EXPECT_EQ(wakes, 1) << "bytes came back while a body waited";
    EXPECT_TRUE(waiting.mayRetry(0));
    EXPECT_FALSE(waiting.add(kChunk, 0)) << "still no room, and the right is held";
    EXPECT_FALSE(waiting.mayRetry(0));

    full.giveBack();
    EXPECT_TRUE(waiting.mayRetry(0));
    EXPECT_TRUE(receive(waiting, 8 * kMb, 0)) << "room came back";
    EXPECT_EQ(budget.figures().waiting, 0u);
    EXPECT_LE(budget.figures().mostBytes, budget.bound() + 8 * kMb + 2 * ReplyBodyBudget::kFirstBytesAhead);
}

// The body past the bound keeps its right while bytes keep coming and, once whole, until the main
// thread has it; one that receives nothing for a while leaves it to a body waiting, and keeps
// what it received.
TEST(ReplyBodyBudget, TheRightToPassTheBoundLeavesABodyThatStalls) {
    struct Case {
        const char* name;
        double moreAt;  // when the body past the bound receives its last bytes (0: none after the first)
        bool whole;     // it is whole then
        bool handedOver;
    };
    const Case cases[] = {
        {"stalled after its first bytes past the bound", 0, false, true},
        {"bytes kept coming a while", 0.8, false, true},
        {"whole, waiting for the main thread", 0.8, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplyBodyBudget budget(16 * kMb, nullptr);
        ReplyBodyBudget::Claim full(budget), passing(budget), waiting(budget);
        ASSERT_TRUE(receive(full, 16 * kMb, 0));
        ASSERT_TRUE(receive(passing, 2 * kMb, 0));
        EXPECT_EQ(budget.secondsUntilHandover(0), kNever) << "nobody waits";
        ASSERT_TRUE(receive(waiting, ReplyBodyBudget::kFirstBytesAhead, 0.5));
        EXPECT_FALSE(waiting.add(kChunk, 0.5));
        EXPECT_DOUBLE_EQ(budget.secondsUntilHandover(0.5), kIdle - 0.5);
        if (c.moreAt > 0) ASSERT_TRUE(passing.add(kChunk, c.moreAt));
        if (c.whole) passing.arrivedWhole();
        const double handover = c.moreAt + kIdle + 0.001;  // just past the holder's idle time
        if (c.handedOver) EXPECT_NEAR(budget.secondsUntilHandover(handover - 0.251), 0.25, 1e-9);
        else EXPECT_EQ(budget.secondsUntilHandover(handover - 0.251), kNever);
        EXPECT_FALSE(waiting.mayRetry(handover - 0.01));
        EXPECT_FALSE(waiting.add(kChunk, handover - 0.01));
        EXPECT_EQ(waiting.mayRetry(handover), c.handedOver);
        EXPECT_EQ(waiting.add(kChunk, handover), c.handedOver);
        if (!c.handedOver) continue;
        EXPECT_EQ(budget.figures().bytes, 18 * kMb + (c.moreAt > 0 ? kChunk : 0) + ReplyBodyBudget::kFirstBytesAhead + kChunk)
            << "the stalled body keeps what it received";
        EXPECT_FALSE(passing.add(kChunk, handover + 0.1)) << "its next bytes wait for room";
        EXPECT_FALSE(passing.mayRetry(handover + 0.2)) << "the new holder is not idle";
        EXPECT_TRUE(receive(waiting, 4 * kMb, handover + 0.5));
        waiting.giveBack();
        EXPECT_TRUE(passing.mayRetry(handover + 0.5));
        EXPECT_TRUE(passing.add(kChunk, handover + 0.5)) << "the right came back";
    }
}

TEST(ReplyBodyBudget, AClaimThatGoesWhileItWaitsStopsWaiting) {
    ReplyBodyBudget budget(16 * kMb, nullptr);
    ReplyBodyBudget::Claim full(budget), passing(budget);
    ASSERT_TRUE(receive(full, 16 * kMb, 0));
    ASSERT_TRUE(passing.add(ReplyBodyBudget::kFirstBytesAhead + 1, 0));
    {
        ReplyBodyBudget::Claim waiting(budget);
        EXPECT_FALSE(waiting.add(ReplyBodyBudget::kFirstBytesAhead + 1, 0));
        EXPECT_EQ(budget.figures().waiting, 1u);
        EXPECT_EQ(budget.figures().bytes, 16 * kMb + ReplyBodyBudget::kFirstBytesAhead + 1) << "it took nothing";
    }
    EXPECT_EQ(budget.figures().waiting, 0u);
    EXPECT_EQ(budget.secondsUntilHandover(5), kNever);
}

}  // namespace
}  // namespace qvs
