/*
 * Builds post JSON and the fixture that community screen tests run in. SetUp starts the diary
 * fixture, then pins the clock, clears the stored refresh times and puts in openers that record
 * what was opened and return a named screen instead of the real one. The openers, the clock and
 * the user defaults are reached through static accessors and so are shared by the whole process.
 * TearDown therefore resets the openers and the clock before the base fixture goes.
 */
#pragma once
// What the post list and community tab tests share: the diary list fixture (fixture server,
// navigation container, sandbox, manual clock helpers), posts in the server's shape, a pinned
// wall clock and the community screens' openers registered as named test screens.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "UI/community/CommunityOpeners.h"
#include "UI/community/QVSDisgussTabViewController.h"
#include "business/community/QVSDiscussBean.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/UI/diary/DiaryListTestSupport.h"

namespace qvs::test {

// Values derive from aid so rows can be told apart: aid 5 gives title 帖子5 and userid 75. The
// creation time is ten minutes before kNow. With several pictures, each entry has the same url.
inline nlohmann::json communityPost(long aid, int pictures = 0) {
    nlohmann::json photoes = nlohmann::json::array();
    for (int i = 0; i < pictures; ++i) photoes.push_back({{"url", "/p/" + std::to_string(aid) + ".jpg"}, {"w", 640}, {"h", 480}});
    return {{"aid", aid},
            {"title", "帖子" + std::to_string(aid)},
            {"summery", "第" + std::to_string(aid) + "篇的摘要"},
            {"createTime", 1700000000 - 600},
            {"articleNum", {{"commentNum", 2}, {"dingNum", 5}, {"viewNum", 40}}},
            {"photoes", photoes},
            {"user", {{"userid", 70 + aid}, {"nickname", "作者" + std::to_string(aid)}, {"type", 1}}}};
}

inline std::string communityPage(const std::vector<long>& aids, bool hasNext) {
    nlohmann::json list = nlohmann::json::array();
    for (long aid : aids) list.push_back(communityPost(aid));
    return nlohmann::json{{"code", 0}, {"obj", {{"listData", list}, {"hasNext", hasNext}}}}.dump();
}

class CommunityListTest : public DiaryListTest {
protected:
    static constexpr double kNow = 1700000000;

    void SetUp() override {
        DiaryListTest::SetUp();
        setWallClock(kNow);
        // With no time left over from an earlier test, storedTime gives nullopt until something
        // stores one.
        for (const char* key : {QVSDisgussTabViewController::kAllTimeKey, QVSDisgussTabViewController::kNewTimeKey,
                                QVSDisgussTabViewController::kGoodTimeKey})
            UserDefaults::standard().removeObjectForKey(key);
        auto& screens = CommunityOpeners::screens();
        // The lambdas capture this, so they must not outlive the fixture; TearDown replaces the
        // whole set.
        screens.postPage = [this](std::shared_ptr<QVSDiscussBean> post) {
            openedPosts.push_back(post);
            return screen("post");
        };
        screens.personPage = [this](const QVSUserInfoBean& user) {
            // A user without an id is recorded as 0, so the visit still shows in the list.
            openedPeople.push_back(user.userid.value_or(0));
            return screen("person");
        };
        screens.postComposer = [this] { return screen("composer"); };
    }
    void TearDown() override {
        CommunityOpeners::screens() = {};
        WallClock::setNowForTesting(std::nullopt);
        DiaryListTest::TearDown();
    }
    void setWallClock(double seconds) { WallClock::setNowForTesting(dateFromSeconds(seconds)); }
    // Gives nullopt both for a missing key and for a value that is not a number.
    std::optional<double> storedTime(const char* key) const {
        auto value = UserDefaults::standard().objectForKey(key);
        if (!value || !value->is_number()) return std::nullopt;
        return value->get<double>();
    }
    // Compares whole paths, so asking for page 1 does not count page 10.
    long asked(const std::string& path) const {
        long count = 0;
        for (const auto& p : pathsAsked()) count += p == path ? 1 : 0;
        return count;
    }

    std::vector<std::shared_ptr<QVSDiscussBean>> openedPosts;
    std::vector<long> openedPeople;
};

}  // namespace qvs::test
