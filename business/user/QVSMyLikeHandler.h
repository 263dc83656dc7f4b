#pragma once
// The ids the signed-in user likes, so that beans built from replies show at once whether the
// user likes them and a tap shows everywhere before the screen's batch of likes is sent.
// Refreshed from the server when a user signs in and every hour after; emptied at logout.
// Posts, diary records and comments share one key space: the id's decimal text ("%ld").
// Any thread may read or write the ids; the timer and the refresh run on the main loop.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

class QVSMyLikeHandler {
public:
    static constexpr double kRefreshInterval = 3600;

    static QVSMyLikeHandler& defaultHandler();

    // The stored state of the id; false when absent or when the id holds nothing.
    bool isLike(std::optional<long> id) const;
    // Stores the state (1 liked, 0 not) under the id, replacing what was there. An id that
    // holds nothing is not stored.
    void like(std::optional<long> id, long status);
    // Sign-in: cancelMyLike(), requestLikes(applied) at once, then the hourly timer.
    void updateMyLike(std::function<void()> applied = {});
    // One refresh from the server; also the timer's action. The server's list replaces the
    // ids, and then `applied` runs (on the main thread, the ids unlocked); a failure, a refusal,
    // a reply without JSON or a logout before the answer keeps them and runs nothing.
    void requestLikes(std::function<void()> applied = {});
    // Logout: stops the timer and empties the ids; a refresh still in flight is dropped.
    void cancelMyLike();

    // "%ld" of the id.
    static std::string likeKey(long id);
    // A copy of the ids and states.
    std::map<std::string, long> likeDic() const;
    bool hasTimer() const { return timer_.has_value(); }

    // Tests: stops the timer and empties the ids.
    void resetForTesting() { cancelMyLike(); }

private:
    QVSMyLikeHandler() = default;
    // False when the answer belongs to a sign-in that has ended.
    bool replaceLikes(std::uint64_t generation, std::map<std::string, long> likes);

    mutable std::mutex lock_;
    std::map<std::string, long> likeDic_;
    std::optional<std::uint64_t> timer_;  // the run loop's timer id while a user is signed in
    // Bumped by cancelMyLike(): a refresh answers only the sign-in that sent it.
    std::uint64_t generation_ = 0;
};
