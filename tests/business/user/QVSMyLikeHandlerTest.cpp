/*
 * Checks the cache of liked ids: how ids become keys, how a server list replaces the cache, and
 * when the hourly refresh runs or stops. answer() sets what the server gives for the likes path,
 * and signIn() fetches that through updateMyLike() and waits for it; requestLikes() fetches on its
 * own. A refused or unreadable reply leaves the cache as it was. A logout through cancelMyLike()
 * empties the cache, stops the timer and makes a reply still under way count for nothing.
 */
#include "business/user/QVSMyLikeHandler.h"

#include <atomic>
#include <string>
#include <thread>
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

namespace {

constexpr char kLikesPath[] = "/api/like/gets";

class MyLikeHandlerTest : public qvs::test::UserBizTest {
protected:
    QVSMyLikeHandler& likes() { return QVSMyLikeHandler::defaultHandler(); }
    void answer(const FixtureReply& reply) { server.on("GET", kLikesPath, reply); }
    void settle() {
        ASSERT_TRUE(qvs::test::pumpUntil(qvs::test::apiIdle));
    }
    std::size_t refreshes() { return server.requestsTo(kLikesPath).size(); }
    // Fills the cache from the server with the ids.
    void signIn(const char* ids) {
        answer(FixtureReply::json(std::string(R"({"code": 0, "obj": )") + ids + "}"));
        likes().updateMyLike();
        settle();
    }
};

}  // namespace

TEST_F(MyLikeHandlerTest, IdsAreKeyedByTheirDecimalTextInOneKeySpace)
{
    EXPECT_EQ(QVSMyLikeHandler::likeKey(1024), "1024");
    EXPECT_EQ(QVSMyLikeHandler::likeKey(-3), "-3");
    EXPECT_FALSE(likes().isLike(7));
    likes().like(7, 1);  // a post's aid
    EXPECT_TRUE(likes().isLike(7L));  // the same id read back as a comment's cid
    EXPECT_EQ(likes().likeDic(), (std::map<std::string, long>{{"7", 1}}));
    likes().like(7, 0);
    EXPECT_FALSE(likes().isLike(7));
    // Taking a like back stores 0 under the key instead of removing it, so isLike() has to look at
    // the value and not just for the key.
    EXPECT_EQ(likes().likeDic().at("7"), 0);
    // An id that holds nothing is neither stored nor liked.
    likes().like(std::nullopt, 1);
    EXPECT_FALSE(likes().isLike(std::nullopt));
    EXPECT_EQ(likes().likeDic().size(), 1u);
}

TEST_F(MyLikeHandlerTest, ReadsAndWritesFromManyThreadsAtOnce)
{
    std::vector<std::thread> threads;
    std::atomic<int> seenLiked{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            // The threads write to separate ranges, 0 to 1999, 10000 to 11999 and so on, so 4
            // times 2000 gives 8000 keys. The extra read of i falls in the range that thread 0 is
            // writing.
            for (long i = 0; i < 2000; ++i) {
                likes().like(t * 10000 + i, 1);
                if (likes().isLike(t * 10000 + i))
                    ++seenLiked;
                likes().isLike(i);
            }
        });
    }
    for (int i = 0; i < 50; ++i)
        likes().likeDic();
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(seenLiked, 8000);
    EXPECT_EQ(likes().likeDic().size(), 8000u);
}

TEST_F(MyLikeHandlerTest, TheServerListReplacesTheIdsAndTheScreensTaps)
{
    signIn("[5, 9]");
    EXPECT_EQ(likes().likeDic(), (std::map<std::string, long>{{"5", 1}, {"9", 1}}));
    // Both taps differ from the next list, which has 5 but not 6. The server's version wins: 5 is
    // liked again and 6 is gone.
    likes().like(5, 0);
    likes().like(6, 1);
    EXPECT_FALSE(likes().isLike(5));

    answer(FixtureReply::json(R"({"code": 0, "obj": [5, 12]})"));
    likes().requestLikes();
    settle();
    EXPECT_EQ(likes().likeDic(), (std::map<std::string, long>{{"5", 1}, {"12", 1}}));

    answer(FixtureReply::json(R"({"code": 0, "obj": []})"));
    likes().requestLikes();
    settle();
    EXPECT_TRUE(likes().likeDic().empty());
}

TEST_F(MyLikeHandlerTest, RefusalsFailuresAndRepliesWithoutJsonKeepTheIds)
{
    const FixtureReply replies[] = {
        FixtureReply::json(R"({"code": 1, "obj": [1]})"),
        FixtureReply::json(R"({"code": 0, "obj": null})"),
        FixtureReply::text("<html>busy</html>"),
        FixtureReply::withStatus(500),
    };
    for (const auto& reply : replies) {
        SCOPED_TRACE(reply.body);
        // This list wipes the 6 left by the pass before, so each pass starts from 5 alone. The 6
        // is then tapped anew, and a reply that emptied or reloaded the cache would lose it.
        signIn("[5]");
        likes().like(6, 1);
        answer(reply);
        int applied = 0;
        likes().requestLikes([&] { ++applied; });
        settle();
        EXPECT_EQ(likes().likeDic(), (std::map<std::string, long>{{"5", 1}, {"6", 1}}));
        EXPECT_EQ(applied, 0) << "nothing came in to announce";
    }
}

TEST_F(MyLikeHandlerTest, OneHourlyTimerRestartedBySignInAndStoppedByLogout)
{
    signIn("[5]");
    qvs::RunLoop::main().advance(1000);
    likes().updateMyLike();  // a second sign-in restarts the hour
    settle();
    EXPECT_EQ(refreshes(), 2u);

    // The first timer was due at 3600. Time now goes from 1000 to 4599, so a refresh left over
    // from it would make the count 3; the restarted timer is due at 4600.
    qvs::RunLoop::main().advance(3599);
    settle();
    EXPECT_EQ(refreshes(), 2u);
    qvs::RunLoop::main().advance(1);
    settle();
    EXPECT_EQ(refreshes(), 3u);
    qvs::RunLoop::main().advance(3600);
    settle();
    EXPECT_EQ(refreshes(), 4u);

    likes().cancelMyLike();
    EXPECT_FALSE(likes().hasTimer());
    EXPECT_FALSE(likes().isLike(5));
    qvs::RunLoop::main().advance(3 * 3600);
    settle();
    EXPECT_EQ(refreshes(), 4u);
}

TEST_F(MyLikeHandlerTest, ARefreshAnsweredAfterLogoutBringsNothingBack)
{
    int stale = 0;
    ReplyLatch refreshOut;
    answer(FixtureReply::json(R"({"code": 0, "obj": [5, 9]})").heldBy(refreshOut));
    // signIn() is not used, as it settles while the reply is held. The callback counts into stale,
    // which must still be 0 at the end of the test.
    likes().updateMyLike([&] { ++stale; });
    ASSERT_TRUE(server.waitForRequests(1));
    likes().cancelMyLike();
    refreshOut.release();
    settle();
    EXPECT_TRUE(likes().likeDic().empty());

    // A new sign-in while the old refresh still runs: only the new answer counts, also when the
    // old one comes after it, and only it tells its sign-in that the ids are in.
    ReplyLatch oldRefreshOut;
    answer(FixtureReply::json(R"({"code": 0, "obj": [1]})").heldBy(oldRefreshOut));
    likes().updateMyLike([&] { ++stale; });
    ASSERT_TRUE(server.waitForRequests(2));
    answer(FixtureReply::json(R"({"code": 0, "obj": [2]})"));
    std::vector<bool> likedWhenApplied;
    likes().updateMyLike([&] { likedWhenApplied.push_back(likes().isLike(2)); });
    // Waits for the id itself, not for idle: the old refresh is still held, and the new answer
    // must be in before it is let go.
    ASSERT_TRUE(qvs::test::pumpUntil([&] { return likes().likeDic().count("2") == 1; }));
    oldRefreshOut.release();
    settle();
    EXPECT_EQ(likes().likeDic(), (std::map<std::string, long>{{"2", 1}}));
    EXPECT_EQ(stale, 0);
    // One entry shows a single call; its true shows that the ids are stored before the callback
    // runs.
    EXPECT_EQ(likedWhenApplied, std::vector<bool>{true});
}
