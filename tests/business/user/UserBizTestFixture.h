#pragma once
// What the tests of QVSUserBiz share: a fixture with the loopback server, the main loop on a
// manual clock (the poll's and the liked ids' timers wait until a test advances it), clean
// process-wide user state, and a record of what a screen sees of one operation.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "basicframework/network/QVSNetworkError.h"
#include "business/user/QVSGetMessageCountHandler.h"
#include "business/user/QVSMyLikeHandler.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/ApiIdle.h"
#include "tests/support/ApiServerTest.h"
#include "tests/support/RunLoopPump.h"

namespace qvs::test {

// A reply user whose profile is complete.
inline nlohmann::json completeUser() {
    return {{"userid", 501}, {"nickname", "小美"}, {"headUrl", "http://pic/h.jpg"},
            {"age", 24},     {"city", "杭州"},     {"province", "浙江"},
            {"sex", 1},      {"type", 1}};
}

class UserBizTest : public ApiServerTest {
protected:
    // What a screen saw: callbacks and toasts in order.
    struct Seen {
        std::vector<std::string> events;  // "success", "failure", "toast"
        long code = -99;
        bool hadError = false;
        std::vector<nlohmann::json> toasts;
    };

    void SetUp() override {
        ApiServerTest::SetUp();
        RunLoop::main().useManualClock();
        resetUserState();
        toastToken_ = NotificationCenter::defaultCenter().addObserver(QVSServerErrorNotification,
                                                                      [this](const Notification& note) {
                                                                          seen.events.push_back("toast");
                                                                          seen.toasts.push_back(note.object);
                                                                      });
    }

    void TearDown() override {
        NotificationCenter::defaultCenter().removeObserver(toastToken_);
        resetUserState();
        RunLoop::main().setClock(std::make_shared<SteadyClock>());
        ApiServerTest::TearDown();
    }

    static void resetUserState() {
        QVSMyLikeHandler::defaultHandler().resetForTesting();
        QVSGetMessageCountHandler::shareInstance().resetForTesting();
        QVSUserDataCenter::shareInstance().resetForTesting();
        QVSUserBiz::shareInstance().resetForTesting();
        QVSUserBiz::setSocialSignOut(nullptr);
        QVSUserBiz::setImageMemoryCacheClearer(nullptr);
    }

    QVSUserBiz& biz() { return QVSUserBiz::shareInstance(); }

    QVSFailBlock fail() {
        return [this](long code, const QVSNetworkError* error) {
            seen.events.push_back("failure");
            seen.code = code;
            seen.hadError = error != nullptr;
        };
    }
    QVSUserBiz::DoneBlock done() {
        return [this](long code) {
            seen.events.push_back("success");
            seen.code = code;
        };
    }
    // A success block of any shape that keeps its result.
    template <class Result>
    auto keep(std::optional<Result>& result) {
        return [this, &result](long code, const Result& value) {
            seen.events.push_back("success");
            seen.code = code;
            result = value;
        };
    }

    // Runs the main loop until no request is out: every reply that came has been taken in, and
    // a request sent meanwhile has been answered too.
    void settle() { ASSERT_TRUE(pumpUntil(apiIdle)); }

    // Starts an operation and pumps until a callback came (or, when none may come, the request
    // reached the server), then until every request is answered: a second callback or a late
    // toast would show by then.
    void run(const std::function<void()>& operation, bool callbackExpected = true) {
        seen = Seen{};
        std::size_t before = server.requestCount();
        operation();
        if (callbackExpected) {
            ASSERT_TRUE(pumpUntil([&] { return !seen.events.empty(); }, kHangGuardSeconds));
        } else {
            ASSERT_TRUE(server.waitForRequests(before + 1));
        }
        settle();
    }

    // One reply and what the screen must see of it: the callbacks in order, the code they got
    // and the toast (null: none). An engine failure (any status but 200) hands its error over.
    struct ReplyCase {
        const char* name;
        FixtureReply reply;
        std::vector<std::string> events;
        long code;
        nlohmann::json toast;
    };
    void expectSeen(const ReplyCase& c) {
        EXPECT_EQ(seen.events, c.events);
        EXPECT_EQ(seen.code, c.code);
        EXPECT_EQ(seen.toasts,
                  c.toast.is_null() ? std::vector<nlohmann::json>{} : std::vector<nlohmann::json>{c.toast});
        if (!c.events.empty() && c.events.front() == "failure") {
            EXPECT_EQ(seen.hadError, c.reply.status != 200);
        }
    }

    static std::vector<std::string> events(std::initializer_list<const char*> names) {
        return {names.begin(), names.end()};
    }

    Seen seen;

private:
    NotificationCenter::Token toastToken_ = 0;
};

}  // namespace qvs::test
