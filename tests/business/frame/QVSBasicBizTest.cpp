/*
 * Tests the reply wrappers of QVSBasicBiz, which decide from a reply's code and "obj" whether a
 * screen hears success, failure, a toast or nothing. run() sends one GET to the fixture server
 * with a success wrapper and a failure wrapper, and waits until one of them has run. Callbacks and
 * QVSServerErrorNotification posts are logged in the same `seen`, so a test can compare what
 * happened and in which order, with "failure" ahead of "toast". The later tests cover the list
 * form and the looser forms.
 */
#include "business/frame/QVSBasicBiz.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "basicframework/network/QVSNetworkEngine.h"
#include "basicframework/network/QVSNetworkError.h"
#include "tests/support/ApiServerTest.h"

using nlohmann::json;
using qvs::test::FixtureReply;

namespace {

// What a screen sees of one operation: its callbacks, in order, and the toasts.
struct Seen {
    std::vector<std::string> events;  // "success", "failure", "toast"
    // Accepting sets 0 and failing stores the code it is given, which can be 0 as well, for
    // instance for a null "obj". Read it together with `events`.
    long code = -1;
    std::optional<json> data;  // success's payload; nullopt for "nothing"
    bool hadError = false;
    std::vector<json> toasts;
};

class BizTest : public qvs::test::ApiServerTest {
protected:
    void SetUp() override {
        ApiServerTest::SetUp();
        // The observer captures `this`, so the token is kept for TearDown to remove it before the
        // fixture is gone.
        token_ = qvs::NotificationCenter::defaultCenter().addObserver(
            QVSServerErrorNotification, [this](const qvs::Notification& n) {
                seen.events.push_back("toast");
                seen.toasts.push_back(n.object);
            });
    }
    void TearDown() override {
        qvs::NotificationCenter::defaultCenter().removeObserver(token_);
        ApiServerTest::TearDown();
    }

    QVSFailBlock fail() {
        return [this](long code, const QVSNetworkError* error) {
            seen.events.push_back("failure");
            seen.code = code;
            seen.hadError = error != nullptr;
        };
    }
    std::function<void(const json*)> accept() {
        return [this](const json* obj) {
            seen.events.push_back("success");
            seen.code = 0;
            // A null pointer leaves `data` unset, which differs from a payload that is JSON null.
            if (obj) seen.data = *obj;
        };
    }
    // Sends one GET answered by `reply` through the reply and failure wrappers.
    void run(const FixtureReply& reply, QVSResponseBlock wrapper, QVSErrorBlock failure) {
        // A fresh log for each run, so the assertions after it speak of that run alone.
        seen = Seen{};
        server.on("GET", "/api/t", reply);
        bool finished = false;
        auto& engine = QVSNetworkManager::defaultManager().shareNetworkEngine();
        engine.GETJson(
            "/api/t", nullptr, nullptr,
            [&](const json* r, const qvs::HttpResponse* h) { wrapper(r, h), finished = true; },
            [&](const QVSNetworkError& e, const qvs::HttpResponse* h) { failure(e, h), finished = true; });
        ASSERT_TRUE(qvs::test::pumpUntilSet(finished, qvs::test::kHangGuardSeconds));
    }
    void guarded(const FixtureReply& reply, QVSBasicBiz::ObjShape shape = QVSBasicBiz::ObjShape::Any) {
        // Both wrappers get the same kind of failure block, so a refused reply and a transport
        // error are logged alike and can share one table.
        run(reply, biz.guardedReply(accept(), fail(), shape), biz.reportingFailure(fail()));
    }

    QVSBasicBiz biz;
    Seen seen;

private:
    qvs::NotificationCenter::Token token_ = 0;
};

// Builds the vector of strings that `seen.events` is compared with, so order and number of events
// both count.
std::vector<std::string> events(std::initializer_list<const char*> names) { return {names.begin(), names.end()}; }

}  // namespace

TEST_F(BizTest, GuardedReplyAcceptsOnlyCodeZeroWithAnObj) {
    struct Case {
        const char* name;
        FixtureReply reply;
        std::vector<std::string> events;
        long code;
        json toast;  // null: no toast expected
    };
    // A missing code counts as 0, and the text "0" is read as the number. Status 208 fails with
    // code 0 although its body says 9, yet its message is still the toast. Where the message is
    // null or there is no JSON to take it from, the default text is shown.
    const Case cases[] = {
        {"accepted", FixtureReply::json(R"({"code":0,"obj":{"id":7}})"), events({"success"}), 0, nullptr},
        {"no code", FixtureReply::json(R"({"obj":{"id":7}})"), events({"success"}), 0, nullptr},
        {"code as text", FixtureReply::json(R"({"code":"0","obj":{"id":7}})"), events({"success"}), 0, nullptr},
        {"refused", FixtureReply::json(R"({"code":3,"message":"昵称已存在"})"), events({"failure", "toast"}), 3,
         "昵称已存在"},
        {"null obj", FixtureReply::json(R"({"code":0,"obj":null,"message":null})"), events({"failure", "toast"}), 0,
         "请求失败咯"},
        {"http 500", FixtureReply::text("down", 500), events({"failure", "toast"}), 500, "请求失败咯"},
        {"status 208", FixtureReply::json(R"({"code":9,"message":"请先登录"})", 208), events({"failure", "toast"}), 0,
         "请先登录"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        guarded(c.reply);
        EXPECT_EQ(seen.events, c.events);
        EXPECT_EQ(seen.code, c.code);
        // Rows without a toast need no check here, because their event list already rules one out.
        if (!c.toast.is_null()) {
            EXPECT_EQ(seen.toasts, std::vector<json>{c.toast});
        }
    }
    // The loop does not look at the payload, so one accepted reply is run again to see that "obj"
    // itself is passed on.
    guarded(FixtureReply::json(R"({"code":0,"obj":{"id":7}})"));
    EXPECT_EQ(seen.data, (json{{"id", 7}}));
}

TEST_F(BizTest, HostileRepliesNeverReachSuccessOfAGuardedForm) {
    std::string huge = R"({"code":0,"obj":")" + std::string(10 * 1024 * 1024, 'x');  // 10 MB, never closed
    const int deep = 100'000;
    // The brackets balance, so this is well-formed JSON and only its depth can get it refused; a
    // parser that recursed once per level could run out of stack.
    std::string nested = R"({"code":0,"obj":{"deep":)" + std::string(deep, '[') + std::string(deep, ']') + "}}";
    // Complete and well formed too, so the refusal expected below has to come from its size of 9 *
    // 1024 * 1024 bytes of padding.
    std::string tooLong = R"({"code":0,"obj":{"pad":")" + std::string(9 * 1024 * 1024, 'x') + R"("}})";  // valid
    // Most code rows carry a good "obj", so the code alone must sink them; a null code is refused
    // although a missing one was accepted above. In the NUL row the text before the NUL would pass
    // by itself, so the reply must not be cut there. The last row announces 1 << 30 bytes, 1 GB,
    // for a tiny body.
    const std::pair<const char*, FixtureReply> cases[] = {
        {"html with 200", FixtureReply::text("<html><body>502 Bad Gateway</body></html>")},
        {"truncated json", FixtureReply::json(R"({"code":0,"obj":{"listData":[{"aid":1},)")},
        {"bare null", FixtureReply::json("null")},
        {"a list", FixtureReply::json(R"([{"code":0}])")},
        {"a number", FixtureReply::json("42")},
        {"code as word", FixtureReply::json(R"({"code":"ok","obj":{}})")},
        {"code as list", FixtureReply::json(R"({"code":[0],"obj":{}})")},
        {"code as object", FixtureReply::json(R"({"code":{"v":0},"obj":{}})")},
        {"code null", FixtureReply::json(R"({"code":null,"obj":{}})")},
        {"obj as text", FixtureReply::json(R"({"code":0,"obj":"{}"})")},
        {"obj as list", FixtureReply::json(R"({"code":0,"obj":[1,2]})")},
        {"10 MB unterminated", FixtureReply::json(huge)},
        {"closed mid-reply", FixtureReply::json(R"({"code":0,"obj":{"id":1}})").cutShort()},
        {"empty body", FixtureReply::text("")},
        {"nested 100,000 deep", FixtureReply::json(nested)},
        {"junk after a NUL", FixtureReply::json(std::string(R"({"code":0,"obj":{"id":7}})") + '\0' + "junk")},
        {"9 MB", FixtureReply::json(tooLong)},
        {"endless", FixtureReply::json(R"({"code":0,"obj":{"id":7,"pad":")").repeatedForever()},
        {"declares 1 GB", FixtureReply::json(R"({"code":0,"obj":{"id":7}})").declaringLength(std::size_t(1) << 30)},
    };
    for (const auto& [name, reply] : cases) {
        SCOPED_TRACE(name);
        // ObjShape::Object is what refuses a text or a list as "obj"; the default shape is Any.
        guarded(reply, QVSBasicBiz::ObjShape::Object);
        EXPECT_EQ(seen.events, events({"failure", "toast"}));
    }
}

TEST_F(BizTest, ListReplyWritesHasNextIntoTheCallersDictionary) {
    // Shared with the wrapper, so what it writes there can be read through this pointer after the
    // run.
    auto params = std::make_shared<json>(json{{"page", 1}});
    std::vector<json> items;
    // The list form calls back with the list itself and not through accept(), so the handler logs
    // its own success.
    auto onList = [&](const json& list) {
        seen.events.push_back("success");
        items.assign(list.begin(), list.end());
    };
    run(FixtureReply::json(R"({"code":0,"obj":{"listData":[{"aid":1},{"aid":2}],"hasNext":true}})"),
        biz.guardedListReply(0, params, onList, fail()), biz.reportingFailure(fail()));
    EXPECT_EQ(seen.events, events({"success"}));
    EXPECT_EQ(items.size(), 2u);
    EXPECT_EQ((*params)["hasNext"], true);
    EXPECT_EQ((*params)["page"], 1);

    // The run before left "hasNext" true, so its absence afterwards shows a removal.
    run(FixtureReply::json(R"({"code":0,"obj":{"listData":[{"aid":3}]}})"),
        biz.guardedListReply(0, params, onList, fail()), biz.reportingFailure(fail()));
    // contains() is used because operator[] on a missing key would insert a null.
    EXPECT_FALSE(params->contains("hasNext"));  // a missing value removes the key

    // `items` still holds one entry from the last run, so finding it empty proves that the handler
    // was called with an empty list. "hasNext" is copied as it comes, here the number 0 and not
    // false.
    run(FixtureReply::json(R"({"code":0,"obj":{"hasNext":0}})"), biz.guardedListReply(1, params, onList, fail()),
        biz.reportingFailure(fail()));
    EXPECT_TRUE(items.empty());  // a missing "listData" is an empty list
    EXPECT_EQ((*params)["hasNext"], 0);
}

TEST_F(BizTest, ReplyWithoutJsonEndsAFurtherPageQuietlyButFailsAFirstPage) {
    // Starts with "hasNext" set, so the test can see the quiet end of the list take it away.
    auto params = std::make_shared<json>(json{{"page", 3}, {"hasNext", true}});
    bool listed = false;
    auto onList = [&](const json& list) {
        seen.events.push_back("success");
        // Becomes true only if the handler runs and gets an empty list.
        listed = list.empty();
    };
    // The leading argument tells the pages apart: 1 is a further page, where a reply without JSON
    // ends the list, and 0 is the first, where the same reply fails with a toast.
    run(FixtureReply::text("<html>error</html>"), biz.guardedListReply(1, params, onList, fail()),
        biz.reportingFailure(fail()));
    EXPECT_EQ(seen.events, events({"success"}));
    EXPECT_TRUE(listed);
    EXPECT_FALSE(params->contains("hasNext"));

    run(FixtureReply::text("<html>error</html>"), biz.guardedListReply(0, params, onList, fail()),
        biz.reportingFailure(fail()));
    EXPECT_EQ(seen.events, events({"failure", "toast"}));
    EXPECT_EQ(seen.toasts, std::vector<json>{"请求失败咯"});

    // The quiet end is only for replies without JSON. This one parses but its "listData" is a
    // text, so even a further page fails.
    run(FixtureReply::json(R"({"code":0,"obj":{"listData":"nope"}})"), biz.guardedListReply(1, params, onList, fail()),
        biz.reportingFailure(fail()));
    EXPECT_EQ(seen.events, events({"failure", "toast"}));
}

TEST_F(BizTest, OtherReplyForms) {
    // Unguarded: a reply without JSON is accepted with nothing.
    run(FixtureReply::text("ok"), biz.unguardedReply(accept(), fail()), biz.reportingFailure(fail()));
    EXPECT_EQ(seen.events, events({"success"}));
    EXPECT_FALSE(seen.data.has_value());

    // Acknowledged: a refusal fails with code 0, "obj" is not looked at.
    run(FixtureReply::json(R"({"code":4,"message":"验证码错误"})"),
        biz.acknowledgedReply([&] { seen.events.push_back("success"); }, fail()), biz.reportingFailure(fail()));
    EXPECT_EQ(seen.events, events({"failure", "toast"}));
    // The reply's own 4 is not passed on; only its message survives, in the toast.
    EXPECT_EQ(seen.code, 0);
    EXPECT_EQ(seen.toasts, std::vector<json>{"验证码错误"});
    run(FixtureReply::json(R"({"code":0,"obj":null})"),
        biz.acknowledgedReply([&] { seen.events.push_back("success"); }, fail()), biz.reportingFailure(fail()));
    EXPECT_EQ(seen.events, events({"success"}));

    // Quiet: refusals and failures make no sound.
    run(FixtureReply::json(R"({"code":1,"obj":5})"), biz.quietReply(accept()), QVSBasicBiz::quietFailure(fail()));
    // A refusal reaches neither callback, so the caller is left without any answer.
    EXPECT_TRUE(seen.events.empty());
    run(FixtureReply::text("", 500), biz.quietReply(accept()), QVSBasicBiz::quietFailure(fail()));
    // An HTTP error does reach the failure block, only without a toast.
    EXPECT_EQ(seen.events, events({"failure"}));
    run(FixtureReply::text("<html>"), biz.quietReply(accept()), QVSBasicBiz::quietFailure(fail()));
    // A reply without JSON counts as success in the quiet form, as in the unguarded one.
    EXPECT_EQ(seen.events, events({"success"}));
    run(FixtureReply::json(R"({"code":0,"obj":5})"), biz.quietReply(accept()), QVSBasicBiz::quietFailure(fail()));
    // The payload is a bare number, so this form does not insist on an object.
    EXPECT_EQ(seen.data, json(5));

    // Unchecked: the whole reply, refused or not.
    std::optional<json> whole;
    // Kept outside `seen`, because this form hands over the entire reply and not just its "obj".
    run(FixtureReply::json(R"({"code":7})"), QVSBasicBiz::uncheckedReply([&](const json* r) { whole = *r; }),
        biz.reportingFailure(fail()));
    EXPECT_EQ(whole, (json{{"code", 7}}));
    EXPECT_TRUE(seen.toasts.empty());

    // Ignored: nobody hears anything.
    run(FixtureReply::json(R"({"code":7})"), QVSBasicBiz::ignoredReply(), QVSBasicBiz::ignoredFailure());
    EXPECT_TRUE(seen.events.empty());
}

TEST_F(BizTest, PostedMessageDefaults) {
    // Held by reference, so posts made after this line show up in it; observing has to start
    // before the first post.
    std::vector<json>& posted = observe(QVSServerErrorNotification);
    json null;
    json text = "网络不给力";
    biz.postServerErrorMessage(nullptr, 3);
    biz.postServerErrorMessage(&null, 3);
    biz.postServerErrorMessage(&text, 3);
    // A null pointer and a JSON null both fall back to the default text, and a given text is
    // posted as it is.
    EXPECT_EQ(posted, (std::vector<json>{"请求失败咯", "请求失败咯", "网络不给力"}));
}
