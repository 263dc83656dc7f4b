/*
 * Drives the unread-count poll against a fixture server and a clock moved by hand, and checks when
 * questions go out and which counts are posted. A test programs the answers, calls start(), then
 * lets questionTimes() advance the run loop and list the seconds at which the server was asked.
 * After a count of 0 the handler moves one place on in its list of waits; a real count is posted
 * and puts the place back to 0. The answers sit behind a mutex, as the server's callback and the
 * test both touch them.
 */
#include "business/user/QVSGetMessageCountHandler.h"

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "basicframework/network/QVSNetworkEngine.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "platform/net/HttpClient.h"
#include "tests/business/user/UserBizTestFixture.h"
#include "tests/support/ApiIdle.h"

using nlohmann::json;
using qvs::test::FixtureReply;
using qvs::test::ReplyLatch;
using qvs::test::RecordedRequest;

namespace {

constexpr char kCountPath[] = "/api/my/message/num";

class GetMessageCountHandlerTest : public qvs::test::UserBizTest {
protected:
    void SetUp() override {
        UserBizTest::SetUp();
        counts = &observe(QVSGETMESSAGECOUNTNOTIFICATION);
        // Each question takes the next programmed answer; the last one repeats.
        server.on("GET", kCountPath, [this](const RecordedRequest&) {
            std::lock_guard lock(mutex_);
            FixtureReply reply = answers_.front();
            if (answers_.size() > 1)
                answers_.pop_front();
            return reply;
        });
    }

    QVSGetMessageCountHandler& poll() { return QVSGetMessageCountHandler::shareInstance(); }

    // The list must not be empty: the server callback reads the front unchecked, and it keeps the
    // last answer so that the queue never runs dry.
    void program(std::vector<FixtureReply> answers) {
        std::lock_guard lock(mutex_);
        answers_.assign(answers.begin(), answers.end());
    }
    static FixtureReply count(int n) {
        return FixtureReply::json(R"({"code": 0, "obj": {"msgNum": )" + std::to_string(n) + "}}");
    }

    void settle() {
        ASSERT_TRUE(qvs::test::pumpUntil(qvs::test::apiIdle));
    }
    std::size_t questions() { return server.requestCount(); }
    // Moves time on in whole seconds, answering what is asked on the way, and gives the
    // times (seconds after the call) at which questions went out.
    std::vector<int> questionTimes(int seconds) {
        // Steps of one second let a reply come in at the second its question went out, so the next
        // wait is counted from there. Two questions within one second give a single entry.
        std::vector<int> times;
        for (int t = 1; t <= seconds; ++t) {
            std::size_t before = questions();
            qvs::RunLoop::main().advance(1);
            settle();
            if (questions() > before)
                times.push_back(t);
        }
        return times;
    }
    void start() {
        poll().getUserMessageCount();
        settle();
    }

    std::vector<json>* counts = nullptr;

private:
    std::mutex mutex_;
    std::deque<FixtureReply> answers_{count(0)};
};

}  // namespace

TEST_F(GetMessageCountHandlerTest, BacksOffWhileNothingIsUnread)
{
    // A zero moves the position before the wait is picked, so the first wait is entry 1, which is
    // 60, not 30. After 120 the position wraps to 0 and gives 30 again.
    EXPECT_EQ(poll().timeArray, (std::vector<long>{30, 60, 120}));
    program({count(0)});
    start();
    EXPECT_EQ(questions(), 1u);
    // Waits 60, 120, 30, 60 after the first question at 0.
    EXPECT_EQ(questionTimes(270), (std::vector<int>{60, 180, 210, 270}));
    EXPECT_TRUE(counts->empty());
}

TEST_F(GetMessageCountHandlerTest, ACountIsPostedAndBringsTheWaitBackTo30)
{
    program({count(5), count(5), count(0), count(0)});
    start();
    ASSERT_EQ(counts->size(), 1u);
    EXPECT_EQ(counts->front(), 5);
    EXPECT_EQ(poll().index, 0);
    // 5 at 0 and 30, then zeros: waits 30, 30, 60, 120.
    EXPECT_EQ(questionTimes(240), (std::vector<int>{30, 60, 120, 240}));
    EXPECT_EQ(counts->size(), 2u);
}

TEST_F(GetMessageCountHandlerTest, FailuresAndRepliesWithoutJsonCountAsZero)
{
    // The 500 arrives at 180 with the position at 2 and wraps it to 0, just as a zero would; the
    // text at 210 moves it to 1.
    program({count(0), count(0), FixtureReply::withStatus(500), FixtureReply::text("not json"), count(0)});
    start();
    // Waits 60, 120, then (after the failure) 30, then (after no JSON) 60.
    EXPECT_EQ(questionTimes(270), (std::vector<int>{60, 180, 210, 270}));
    EXPECT_TRUE(counts->empty());
}

TEST_F(GetMessageCountHandlerTest, ARefusedReplyEndsThePollUntilTheNextStart)
{
    for (const char* refused : {R"({"code": 1, "obj": {"msgNum": 3}})", R"({"code": 0, "obj": null})"}) {
        SCOPED_TRACE(refused);
        server.clearRequests();
        program({FixtureReply::json(refused)});
        start();
        // 400 seconds is well past the longest wait of 120, so an empty list means that no
        // question was scheduled.
        EXPECT_TRUE(questionTimes(400).empty());
        EXPECT_TRUE(counts->empty());
    }
    program({count(0)});
    start();
    EXPECT_EQ(questionTimes(60), (std::vector<int>{60}));
}

TEST_F(GetMessageCountHandlerTest, StoppingWhileWaitingResetsThePosition)
{
    program({count(0)});
    start();
    EXPECT_EQ(questionTimes(60), (std::vector<int>{60}));  // position now 2: the next wait is 120
    poll().cancelHandler();
    EXPECT_EQ(poll().index, 0);
    EXPECT_TRUE(questionTimes(400).empty());
    start();
    EXPECT_EQ(questionTimes(60), (std::vector<int>{60}));
}

TEST_F(GetMessageCountHandlerTest, AStartWhileWaitingReplacesTheWaitingQuestion)
{
    program({count(0)});
    start();
    EXPECT_TRUE(questionTimes(50).empty());  // waiting for the question at 60
    start();                                 // asks now; the next wait is 60 from here
    EXPECT_EQ(questions(), 2u);
    // The old question was due 10 seconds after the second start; no entry at 10 shows that it was
    // withdrawn.
    EXPECT_EQ(questionTimes(180), (std::vector<int>{60, 180}));
}

TEST_F(GetMessageCountHandlerTest, AnswersToQuestionsSentBeforeAStopAreDropped)
{
    ReplyLatch questionOut;
    program({count(4).heldBy(questionOut)});
    // start() would not do here: it settles, and this reply stays out until the latch is released.
    poll().getUserMessageCount();
    ASSERT_TRUE(server.waitForRequests(1));
    poll().cancelHandler();  // logout while the question runs
    questionOut.release();
    settle();
    EXPECT_TRUE(counts->empty());
    EXPECT_TRUE(questionTimes(400).empty());

    // A start while a question runs leaves one chain, not two.
    ReplyLatch secondOut;
    program({count(0).heldBy(secondOut)});
    poll().getUserMessageCount();
    ASSERT_TRUE(server.waitForRequests(2));
    program({count(0)});
    poll().getUserMessageCount();
    ASSERT_TRUE(server.waitForRequests(3));
    secondOut.release();
    settle();
    EXPECT_EQ(questions(), 3u);
    // Had the old reply counted too, there would be a second chain, or the position would have
    // moved twice and made the first wait 120.
    EXPECT_EQ(questionTimes(180), (std::vector<int>{60, 180}));
}
