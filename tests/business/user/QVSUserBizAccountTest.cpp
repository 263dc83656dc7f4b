/*
 * Runs the account operations of QVSUserBiz, from login and SMS codes to password reset, profile
 * completion and logout, against a scripted server. A test sets the reply with server.on(), starts
 * the operation inside run(), and then checks the recorded events, code and message, the request
 * that was sent and what is left in memory and on disk. Login only hands the user to its caller,
 * while profile completion stores it. Storing a user also starts two background reads, the liked
 * ids and the message count, and the logout tests depend on those being under way.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "basicframework/QVSTypeConverter.h"
#include "basicframework/network/QVSNetworkEngine.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/CredentialStore.h"
#include "platform/foundation/Settings.h"
#include "tests/business/user/UserBizTestFixture.h"

using nlohmann::json;
using qvs::test::completeUser;
using qvs::test::FixtureReply;
using qvs::test::ReplyLatch;

namespace {

// Adds to the shared fixture a login helper that returns the user and a check for the user archive
// on disk.
class UserBizAccountTest : public qvs::test::UserBizTest {
protected:
    void SetUp() override {
        UserBizTest::SetUp();
        // Keep the background reads that storing a user starts out of the way.
        server.on("GET", "/api/like/gets", FixtureReply::json(R"({"code":0,"obj":[]})"));
        // These are quiet defaults: no liked ids and a count of 0. A test that needs real answers
        // sets its own replies for the same two paths.
        server.on("GET", "/api/my/message/num", FixtureReply::json(R"({"code":0,"obj":{"msgNum":0}})"));
    }

    // Gives back the user from the success callback, or null when the login failed. The callback
    // writes to a local by reference, so this relies on run() not returning before the callback
    // has come.
    std::shared_ptr<QVSUserInfoBean> login(const json& params, bool isThirdParty) {
        std::shared_ptr<QVSUserInfoBean> user;
        run([&] {
            biz().requestLoginUser(
                params, isThirdParty,
                [&](long code, const std::shared_ptr<QVSUserInfoBean>& u) {
                    // Login's success callback also carries a user, so it is written out here. It
                    // records its event and code in `seen` like the others, which lets
                    // expectSeen() check logins too.
                    seen.events.push_back("success");
                    seen.code = code;
                    user = u;
                },
                fail());
        });
        return user;
    }

    // Checked next to getCurrentUser(), as a user may be in memory, on disk, both or neither.
    static bool archiveExists() { return std::filesystem::exists(QVSUserDataCenter::archivePath()); }
};

}  // namespace

TEST_F(UserBizAccountTest, LoginRepliesGiveAUserOrFailWithMinusOne) {
    // Each row holds a name, the reply, the expected events in order, the code and the toast's
    // text. A reply that arrives normally but yields no user gives -1, even when the server's own
    // code was 3. A failed HTTP status is passed on as it is, as with 500, and status 208 gives 0.
    // The toast shows the server's message if there is one and the general text otherwise. The
    // refused row carries an "obj" with a userid, to show that a nonzero code wins over it.
    const ReplyCase cases[] = {
        {"accepted", FixtureReply::json(json{{"code", 0}, {"obj", completeUser()}}.dump()), events({"success"}), 0,
         nullptr},
        {"null obj", FixtureReply::json(R"({"code":0,"obj":null})"), events({"failure", "toast"}), -1, "请求失败咯"},
        {"no obj", FixtureReply::json(R"({"code":0})"), events({"failure", "toast"}), -1, "请求失败咯"},
        {"null obj with message", FixtureReply::json(R"({"code":0,"obj":null,"message":"账号不存在"})"),
         events({"failure", "toast"}), -1, "账号不存在"},
        {"refused", FixtureReply::json(R"({"code":3,"message":"密码错误","obj":{"userid":1}})"),
         events({"failure", "toast"}), -1, "密码错误"},
        {"not json", FixtureReply::text("<html>502</html>"), events({"failure", "toast"}), -1, "请求失败咯"},
        {"obj not a user", FixtureReply::json(R"({"code":0,"obj":[1,2]})"), events({"failure", "toast"}), -1,
         "请求失败咯"},
        {"http 500", FixtureReply::text("down", 500), events({"failure", "toast"}), 500, "请求失败咯"},
        {"status 208", FixtureReply::json(R"({"code":9,"message":"请先登录"})", 208), events({"failure", "toast"}), 0,
         "请先登录"},
    };
    // Both kinds of login must treat every reply alike, so the whole table runs against each path.
    for (bool social : {false, true}) {
        const char* path = social ? "/api/user/thirdlogin" : "/api/user/login";
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(path) + " " + c.name);
            server.on("POST", path, c.reply);
            // Forgets the requests of earlier rows, so that the count and request(0) below belong
            // to this row.
            server.clearRequests();
            auto user = login({{"loginCode", "13800138000"}, {"password", "E1DB6F0379E148A24BE84916D1457BD0"}}, social);
            expectSeen(c);
            // A user must come with success and only with it, so the expected event also decides
            // whether the pointer may be null.
            EXPECT_EQ(user != nullptr, c.events.front() == "success");
            // Exactly one request: a failed login is not tried again behind the caller's back.
            ASSERT_EQ(server.requestCount(), 1u);
            EXPECT_EQ(server.request(0).path, path);
            EXPECT_EQ(json::parse(server.request(0).body)["loginCode"], "13800138000");
        }
    }
}

// The reply is a complete user, so the empty data center and missing archive do not come from a
// gap in the profile; login leaves storing to a later step.
TEST_F(UserBizAccountTest, LoginNeverStoresTheUser) {
    server.on("POST", "/api/user/login", FixtureReply::json(json{{"code", 0}, {"obj", completeUser()}}.dump()));
    auto user = login({{"loginCode", "138"}, {"password", "X"}}, false);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->userid, 501);
    EXPECT_EQ(user->nickname, "小美");
    EXPECT_EQ(QVSUserDataCenter::shareInstance().getCurrentUser(), nullptr);
    EXPECT_FALSE(archiveExists());
}

TEST_F(UserBizAccountTest, SocialLoginFillsWhatTheServerLeftBlankFromThePlatform) {
    // What the social platform reported about the user; it serves both as the request's parameters
    // and as the source for blank fields.
    const json platform = {{"s", 1},
                           {"openid", "wx-9"},
                           {"headUrl", "http://wx/h.png"},
                           {"nickname", "微信用户"},
                           {"province", "江苏"},
                           {"city", "苏州"},
                           {"age", 30}};
    struct Case {
        const char* name;
        json serverUser;
        const char* city;
        const char* nickname;
        long age;
    };
    // The first user has an empty city and nickname and no age at all, and all three come from the
    // platform: 苏州, 微信用户 and 30. The second has its own values and keeps them, so its age stays
    // 41.
    const Case cases[] = {
        {"blank profile", {{"userid", 7}, {"city", ""}, {"nickname", ""}}, "苏州", "微信用户", 30},
        {"own profile", {{"userid", 7}, {"city", "北京"}, {"nickname", "老王"}, {"age", 41}}, "北京", "老王", 41},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.on("POST", "/api/user/thirdlogin", FixtureReply::json(json{{"code", 0}, {"obj", c.serverUser}}.dump()));
        server.clearRequests();
        auto user = login(platform, true);
        ASSERT_TRUE(user);
        EXPECT_EQ(user->fromCity, c.city);
        EXPECT_EQ(user->nickname, c.nickname);
        EXPECT_EQ(user->age, c.age);
        EXPECT_EQ(json::parse(server.request(0).body), platform);  // sent unchanged
    }
    // A phone-number login takes nothing from its parameters.
    server.on("POST", "/api/user/login", FixtureReply::json(R"({"code":0,"obj":{"userid":7,"city":""}})"));
    // The same blank city as above, with one offered in the parameters, stays "" because the login
    // is not a social one.
    auto user = login({{"loginCode", "138"}, {"city", "苏州"}}, false);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->fromCity, "");
}

TEST_F(UserBizAccountTest, SmsRequestsSendTheCipheredNumberTheDigestAndTheRawDeviceCode) {
    // Both keys are fixed here, so the cipher text and the digest expected below are constant and
    // do not depend on the packaged settings.
    qvs::Settings::shared().set(QVSTypeConverter::kPhoneCipherKeySetting, "000102030405060708090a0b0c0d0e0f");
    qvs::Settings::shared().set(QVSUserBiz::kDeviceCodeKeySetting, "test-device-code-key-0025");
    const json params = {{"mn", "13800138000"}, {"devcode", kDeviceId}};
    using Operation = void (QVSUserBiz::*)(const json&, QVSUserBiz::DoneBlock, QVSFailBlock);
    // Pointers to the two methods let one body check both paths; each must send the same ciphered
    // number and digest.
    const std::pair<const char*, Operation> cases[] = {
        {"/api/user/regsms", &QVSUserBiz::requestSMSFromRegUser},
        {"/api/user/resetpwdsms", &QVSUserBiz::requestSMSFromResetPassword},
    };
    for (const auto& [path, operation] : cases) {
        SCOPED_TRACE(path);
        server.on("POST", path, FixtureReply::json(R"({"code":0})"));
        server.clearRequests();
        // Before C++20 a lambda cannot capture a structured binding, so `operation` is copied into
        // it by name.
        run([&, operation = operation] { (biz().*operation)(params, done(), fail()); });
        EXPECT_EQ(seen.events, events({"success"}));
        ASSERT_EQ(server.requestCount(), 1u);
        auto sent = server.request(0);
        EXPECT_EQ(sent.path, path);
        // AES-128-CBC of the number under the test key, and MD5 of identifier + device-code key.
        EXPECT_EQ(json::parse(sent.body),
                  (json{{"mn", "0EB70550C819C0E6DB9708B5A8229AE3"}, {"devcode", "A9AFE3B219D42D0C3571F13E8FBFF167"}}));
        // The header carries the identifier itself, while the "devcode" in the body is its digest;
        // the two must not be swapped.
        EXPECT_EQ(sent.headers.value("devcode"), kDeviceId);
    }
}

TEST_F(UserBizAccountTest, PackagedSettingsHoldTheKeys) {
    // Settings are shared between tests, and another test sets these same keys. The reset makes
    // the lines below read the packaged values.
    qvs::Settings::shared().resetForTesting();
    std::string deviceCodeKey = qvs::Settings::shared().string(QVSUserBiz::kDeviceCodeKeySetting);
    EXPECT_EQ(deviceCodeKey.size(), 25u);
    // Accepts printable ASCII without the space. A line break or a stray non-ASCII byte that got
    // into the setting would change every digest made with it.
    for (char c : deviceCodeKey) EXPECT_TRUE(c > ' ' && c < 127) << deviceCodeKey;
    // An AES-128 key has 16 bytes, which takes 32 characters in hexadecimal.
    EXPECT_EQ(qvs::Settings::shared().string(QVSTypeConverter::kPhoneCipherKeySetting).size(), 32u);
}

TEST_F(UserBizAccountTest, AcknowledgedOperationsSucceedOnlyOnCodeZero) {
    using Operation = void (QVSUserBiz::*)(const json&, QVSUserBiz::DoneBlock, QVSFailBlock);
    // Five operations that only report done or failed, with no object to hand over, so one table
    // of replies fits them all.
    const std::pair<const char*, Operation> operations[] = {
        {"/api/user/regsms", &QVSUserBiz::requestSMSFromRegUser},
        {"/api/user/resetpwdsms", &QVSUserBiz::requestSMSFromResetPassword},
        {"/api/user/reg", &QVSUserBiz::requestRegisterUser},
        {"/api/user/resetpwd/check", &QVSUserBiz::requestCheckFromResetPassword},
        {"/api/user/resetpwd", &QVSUserBiz::requestResetPassword},
    };
    // Unlike login, "obj" may be null on success, and failures of a reply that did arrive give 0
    // instead of -1. The server's code 5 does not reach the caller; only an HTTP status such as
    // 404 does.
    const ReplyCase cases[] = {
        {"accepted", FixtureReply::json(R"({"code":0,"obj":null})"), events({"success"}), 0, nullptr},
        {"refused", FixtureReply::json(R"({"code":5,"message":"验证码错误"})"), events({"failure", "toast"}), 0,
         "验证码错误"},
        {"refused silently", FixtureReply::json(R"({"code":5})"), events({"failure", "toast"}), 0, "请求失败咯"},
        {"not json", FixtureReply::text("<html/>"), events({"failure", "toast"}), 0, "请求失败咯"},
        {"http 404", FixtureReply::text("", 404), events({"failure", "toast"}), 404, "请求失败咯"},
        {"status 208", FixtureReply::json(R"({"message":"操作太频繁"})", 208), events({"failure", "toast"}), 0,
         "操作太频繁"},
    };
    // One set of parameters with the fields of all five operations, so the loop need not build one
    // for each.
    const json params = {{"mn", "13800138000"},
                         {"loginCode", "13800138000"},
                         {"checkCode", "1234"},
                         {"password", "E1DB6F0379E148A24BE84916D1457BD0"},
                         {"devcode", "d"}};
    for (const auto& [path, operation] : operations) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(path) + " " + c.name);
            server.on("POST", path, c.reply);
            server.clearRequests();
            run([&, operation = operation] { (biz().*operation)(params, done(), fail()); });
            expectSeen(c);
            // The table pairs each path with its method by hand; this check catches a method that
            // posts to another one's address.
            EXPECT_EQ(server.request(0).path, path);
        }
    }
    // Registration, check and reset send their parameters unchanged; the check's number in the clear.
    server.on("POST", "/api/user/resetpwd/check", FixtureReply::json(R"({"code":0})"));
    server.clearRequests();
    run([&] { biz().requestCheckFromResetPassword({{"mn", "13800138000"}, {"checkCode", "1234"}}, done(), fail()); });
    // The extra parentheses keep the commas inside the braces from being taken as separators
    // between the macro's arguments.
    EXPECT_EQ(json::parse(server.request(0).body), (json{{"mn", "13800138000"}, {"checkCode", "1234"}}));
}

// The server's code 0 is not enough here: a user without a "headUrl" is refused with a message of
// its own, and nothing is stored.
TEST_F(UserBizAccountTest, ProfileCompletionStoresACompleteUserOnly) {
    json noAvatar = completeUser();
    noAvatar.erase("headUrl");
    // Adds to the usual row whether a user should be stored afterwards, which the events alone do
    // not show.
    const struct {
        ReplyCase reply;
        bool stored;
    } cases[] = {
        {{"complete", FixtureReply::json(json{{"code", 0}, {"obj", completeUser()}}.dump()), events({"success"}), 0,
          nullptr},
         true},
        {{"no avatar", FixtureReply::json(json{{"code", 0}, {"obj", noAvatar}}.dump()), events({"failure", "toast"}), 0,
          "服务器获取用户资料不全"},
         false},
        {{"refused", FixtureReply::json(R"({"code":6,"message":"昵称已被占用"})"), events({"failure", "toast"}), 0,
          "昵称已被占用"},
         false},
        {{"null obj", FixtureReply::json(R"({"code":0,"obj":null})"), events({"failure", "toast"}), 0, "请求失败咯"},
         false},
        {{"no obj", FixtureReply::json(R"({"code":0})"), events({"failure", "toast"}), 0, "请求失败咯"}, false},
        {{"not json", FixtureReply::text("oops"), events({"failure", "toast"}), 0, "请求失败咯"}, false},
        {{"http 500", FixtureReply::text("", 500), events({"failure", "toast"}), 500, "请求失败咯"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.name);
        // The first row stores a user. Without this removal it would still be there in the later
        // rows, which expect none.
        QVSUserDataCenter::shareInstance().removeCurrentUser();
        server.on("POST", "/api/user/info/update", c.reply.reply);
        run([&] { biz().requestUpdateUserInfo(completeUser(), done(), fail()); });
        expectSeen(c.reply);
        // Memory and archive are both compared with the same flag, so a user kept in only one of
        // them fails the row.
        EXPECT_EQ(QVSUserDataCenter::shareInstance().getCurrentUser() != nullptr, c.stored);
        EXPECT_EQ(archiveExists(), c.stored);
    }
}

TEST_F(UserBizAccountTest, ProfileCompletionThatCannotBeSavedSaysSoNotBlamingTheServer) {
    QVSUserDataCenter::shareInstance().removeCurrentUser();
    // Something that is no file sits where the archive goes, so the user cannot be written.
    std::filesystem::create_directories(QVSUserDataCenter::archivePath() + "/blocker");
    // The reply is the same one that succeeds in the test above, so the failure can only come from
    // writing the archive.
    server.on("POST", "/api/user/info/update", FixtureReply::json(json{{"code", 0}, {"obj", completeUser()}}.dump()));
    run([&] { biz().requestUpdateUserInfo(completeUser(), done(), fail()); });
    // The reply's place stays empty, as it was already given to the server; the row is here for
    // its events, code and message.
    expectSeen({"complete, unwritable", {}, events({"failure", "toast"}), 0, "用户资料无法保存到手机"});
    // A user that could not be written is not kept in memory either, so the app does not look
    // signed in until the next start.
    EXPECT_EQ(QVSUserDataCenter::shareInstance().getCurrentUser(), nullptr);
    // The archive path is now a directory with another inside it, so it takes remove_all() to
    // clear it.
    std::filesystem::remove_all(QVSUserDataCenter::archivePath());
}

TEST_F(UserBizAccountTest, LogoutClearsUserCookieLikedIdsPollAndImageMemory) {
    // The social sign-out comes first, the image memory last.
    std::vector<std::string> steps;
    // The step's text depends on the user at the moment of the call, so it shows that the social
    // sign-out still finds the user signed in.
    QVSUserBiz::setSocialSignOut(
        [&] { steps.push_back(QVSUserDataCenter::shareInstance().currentUserInfo ? "social, signed in" : "social"); });
    // Looks at the user, the cookie and the poll's timer when it is called. If logout cleared the
    // images before any of these, the step would read just "images".
    QVSUserBiz::setImageMemoryCacheClearer([&] {
        bool othersDone = !QVSUserDataCenter::shareInstance().currentUserInfo &&
                          !qvs::CredentialStore::shared().get(QVSNetworkCookieKey) &&
                          !QVSMyLikeHandler::defaultHandler().hasTimer();
        steps.push_back(othersDone ? "images, after the rest" : "images");
    });
    // Sign in: the server sets the cookie; storing the user starts the liked ids and the poll.
    server.on("GET", "/api/like/gets", FixtureReply::json(R"({"code":0,"obj":[5,9]})"));
    server.on("GET", "/api/my/message/num", FixtureReply::json(R"({"code":0,"obj":{"msgNum":2}})"));
    server.on("POST", "/api/user/info/update",
              FixtureReply::json(json{{"code", 0}, {"obj", completeUser()}}.dump()).header("Set-Cookie", "sid=s1"));
    auto& badge = observe(QVSGETMESSAGECOUNTNOTIFICATION);
    run([&] { biz().requestUpdateUserInfo(completeUser(), done(), fail()); });
    // The two reads run in the background and may end after run() has returned, so the test waits
    // for both results: a liked id and a message count notification.
    ASSERT_TRUE(qvs::test::pumpUntil([&] { return QVSMyLikeHandler::defaultHandler().isLike(9) && !badge.empty(); }));
    // Makes sure that there is a cookie and, below, a timer to clear; otherwise the checks after
    // the logout would pass without proving anything.
    ASSERT_EQ(qvs::CredentialStore::shared().get(QVSNetworkCookieKey), "sid=s1");
    ASSERT_TRUE(QVSMyLikeHandler::defaultHandler().hasTimer());

    biz().loginOut();

    EXPECT_EQ(QVSUserDataCenter::shareInstance().getCurrentUser(), nullptr);
    EXPECT_FALSE(archiveExists());
    EXPECT_EQ(qvs::CredentialStore::shared().get(QVSNetworkCookieKey), std::nullopt);
    EXPECT_FALSE(QVSMyLikeHandler::defaultHandler().isLike(9));
    EXPECT_FALSE(QVSMyLikeHandler::defaultHandler().hasTimer());
    // Comparing the whole list checks the order and also that each of the two was called exactly
    // once.
    EXPECT_EQ(steps, (std::vector<std::string>{"social, signed in", "images, after the rest"}));
    // Nothing asks again, however long the app stays signed out.
    server.clearRequests();
    badge.clear();
    // Moves the loop's clock on by 7200 seconds, so a poll that was still scheduled would come
    // due; settle() then gives its request time to show up.
    qvs::RunLoop::main().advance(2 * 3600);
    settle();
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_TRUE(badge.empty());
    EXPECT_EQ(QVSGetMessageCountHandler::shareInstance().index, 0);

    // Signing out while signed out works on whatever is there.
    biz().loginOut();
    // The second logout adds its own two steps to the first two, so both callbacks run even when
    // nobody is signed in.
    EXPECT_EQ(steps.size(), 4u);
}

TEST_F(UserBizAccountTest, LateBackgroundRepliesDoNotBringBackWhatLogoutCleared) {
    // Storing the user starts both reads; their answers arrive after the logout.
    ReplyLatch readsOut;
    server.on("GET", "/api/like/gets", FixtureReply::json(R"({"code":0,"obj":[5,9]})").heldBy(readsOut));
    server.on("GET", "/api/my/message/num", FixtureReply::json(R"({"code":0,"obj":{"msgNum":4}})").heldBy(readsOut));
    server.on("POST", "/api/user/info/update", FixtureReply::json(json{{"code", 0}, {"obj", completeUser()}}.dump()));
    auto& badge = observe(QVSGETMESSAGECOUNTNOTIFICATION);
    run([&] { biz().requestUpdateUserInfo(completeUser(), done(), fail()); });
    // Three requests are the profile update and the two reads. Waiting for them means the reads
    // have really left before the logout; otherwise there would be no late replies to test.
    ASSERT_TRUE(server.waitForRequests(3));
    biz().loginOut();

    // Only now do the ids 5 and 9 and the count 4 arrive, for a user who is gone. They must leave
    // the liked ids empty and send no notification.
    readsOut.release();
    settle();
    EXPECT_FALSE(QVSMyLikeHandler::defaultHandler().isLike(5));
    EXPECT_TRUE(QVSMyLikeHandler::defaultHandler().likeDic().empty());
    EXPECT_TRUE(badge.empty());
    server.clearRequests();
    // Ten minutes on the loop's clock, to show that a late count does not start the poll again.
    qvs::RunLoop::main().advance(600);
    settle();
    EXPECT_EQ(server.requestCount(), 0u);  // the poll did not go on
}

TEST_F(UserBizAccountTest, PasswordAndCookieStayOutOfLogsDefaultsAndFiles) {
    const std::string password = "E1DB6F0379E148A24BE84916D1457BD0";
    const std::string cookie = "sid=SESSION-SECRET-77; Path=/; HttpOnly";
    server.on("POST", "/api/user/login",
              FixtureReply::json(json{{"code", 0}, {"obj", completeUser()}}.dump()).header("Set-Cookie", cookie));
    server.on("POST", "/api/user/info/update", FixtureReply::json(json{{"code", 0}, {"obj", completeUser()}}.dump()));
    // Capturing starts before the first request, so whatever the login and the profile update
    // print is searched.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto user = login({{"loginCode", "13800138000"}, {"password", password}}, false);
    run([&] { biz().requestUpdateUserInfo(completeUser(), done(), fail()); });
    // Ends the capture before the first ASSERT, since leaving the test early would otherwise keep
    // the output redirected.
    std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    ASSERT_TRUE(user);
    // The cookie is kept with its attributes, just as the server sent it, and the later reply
    // without one does not remove it. This also shows that there was something to leak.
    ASSERT_EQ(qvs::CredentialStore::shared().get(QVSNetworkCookieKey), cookie);
    EXPECT_EQ(out.find("SESSION-SECRET"), std::string::npos);
    EXPECT_EQ(out.find(password), std::string::npos);

    // Only the credential store holds the cookie; nothing holds the password.
    const auto credentials = std::filesystem::weakly_canonical(qvs::CredentialStore::filePath());
    // Walks the whole sandbox instead of a list of known files, so a file that is added later is
    // searched too.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sandbox.root())) {
        if (!entry.is_regular_file()) continue;
        // Binary mode reads the bytes as stored, and the whole file goes into one string so that
        // no match is split between two reads.
        std::ifstream file(entry.path(), std::ios::binary);
        std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().string());
        // Applies to the credential file as well: it may hold the cookie, but not the password.
        EXPECT_EQ(content.find(password), std::string::npos);
        if (std::filesystem::weakly_canonical(entry.path()) != credentials) {
            EXPECT_EQ(content.find("SESSION-SECRET"), std::string::npos);
        }
    }
}
