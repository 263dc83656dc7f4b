/*
 * Checks sign-in, sharing, sign-out and link handling of the third-party factory against the
 * social SDK, whose answers are programmed by each test. Creating the factory reads the package's
 * configuration and connects the platforms, so a test that wants another configuration has to
 * switch the package before its first call to factory(). Answers from the SDK wait on the main run
 * loop: a test programs an answer, makes the call, drains the loop and then looks at the recorded
 * callbacks. The factory, the SDK, the settings and the user defaults are shared by the whole
 * process, so the fixture and the table loops put back what they rely on.
 */
#include "UI/basicUI/QVSThirdPartyFactory.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/SocialSDK.h"
#include "tests/support/TempSandbox.h"

namespace fs = std::filesystem;
using nlohmann::json;
using qvs::SocialSDK;
using Factory = QVSThirdPartyFactory;

namespace {

class ThirdPartyFactoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both are shared objects that outlive a test. With the factory dropped, the next call to
        // factory() sets up the SDK again from the configuration.
        SocialSDK::defaultInstance().resetForTesting();
        Factory::resetForTesting();
    }

    void TearDown() override
    {
        // The factory goes before the run loop is drained, so that answers still waiting find no
        // factory to report to and cannot touch outcomes of a test that has ended.
        Factory::resetForTesting();
        SocialSDK::defaultInstance().resetForTesting();
        qvs::RunLoop::main().runUntilIdle();
        // Set by usePackage alone; tests on the normal package skip this step.
        if (!packageFolder_.empty()) {
            // The bundle is pointed away from the folder before the folder is deleted, so nothing
            // can read from a package that is gone.
            qvs::Bundle::main().setResourcePath({});
            fs::remove_all(packageFolder_);
        }
        // The settings may have been read from the test's own package, so they are reset after the
        // bundle has its usual path back.
        qvs::Settings::shared().resetForTesting();
    }

    SocialSDK& sdk() { return SocialSDK::defaultInstance(); }
    // The first call after a reset creates the factory and with it the SDK's setup, which is why
    // some tests call this for the effect and ignore the result.
    Factory& factory() { return Factory::defaultFactory(); }
    std::string shareType() { return qvs::UserDefaults::standard().stringForKey(QVSShareTypeKey); }

    // A package of its own holding the settings and, unless nothing is given, this configuration.
    void usePackage(const std::optional<std::string>& configuration)
    {
        packageFolder_ = sandbox.root() / "package";
        fs::create_directories(packageFolder_);
        // The settings are copied while the bundle still points to the normal package; after the
        // path is switched below, source and target would be the same file.
        fs::copy_file(qvs::Bundle::main().resourcePath() / "settings.json", packageFolder_ / "settings.json");
        // Without a configuration the file is left out altogether, which is a different case from
        // a file with unusable content.
        if (configuration)
            qvs::writeFileAtomically(packageFolder_ / "LoginConfigure.plist", *configuration);
        qvs::Bundle::main().setResourcePath(packageFolder_);
    }

    // Lists instead of single values, so that an answer given twice, or a success together with a
    // failure, becomes visible.
    struct LoginOutcome {
        std::vector<json> successes;
        std::vector<int> failures;
    };
    void login(int platType, LoginOutcome& outcome)
    {
        // The callbacks hold a reference to outcome, so it has to live until the run loop has
        // delivered the answer or the factory has been reset.
        factory().loginWithPlatType(
            platType, [&outcome](const json& info) { outcome.successes.push_back(info); },
            [&outcome](int code) { outcome.failures.push_back(code); });
    }

    qvs::test::TempSandbox sandbox;

private:
    // Empty as long as the test uses the normal package; TearDown goes by that.
    fs::path packageFolder_;
};

// Expected keys are read from the settings at run time, so the tests hold for whatever values the
// package carries.
std::string setting(const char* key) { return qvs::Settings::shared().string(key); }

// Puts the given XML into the platforms array of an otherwise fixed configuration. The app key is
// a plain text here, so it can be told apart from one that was taken from the settings.
std::string plistWithPlatforms(const std::string& platforms)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>sharingAppKey</key><string>plainKey</string>
<key>platforms</key><array>)" +
           platforms + "</array></dict></plist>";
}

SocialSDK::UserProfile profile(std::string uid, std::string nickname, int gender, std::string image,
                               std::optional<json> raw = std::nullopt)
{
    SocialSDK::UserProfile p;
    p.uid = std::move(uid);
    p.nickname = std::move(nickname);
    p.gender = gender;
    p.profileImage = std::move(image);
    // Without raw data sourceData stays unset, as for a platform that returns no more than the
    // common fields.
    if (raw)
        p.sourceData = std::make_shared<json>(std::move(*raw));
    return p;
}

}  // namespace

TEST_F(ThirdPartyFactoryTest, SetsUpTheSdkFromThePackageConfiguration)
{
    Factory& f = factory();
    EXPECT_EQ(f.sharingAppKey(), setting("sharingAppKey"));
    EXPECT_EQ(f.sharingAppSecret(), setting("sharingAppSecret"));
    // If the key were empty, the comparisons with the settings could hold without any key having
    // been read.
    EXPECT_FALSE(setting("sharingAppKey").empty());

    EXPECT_TRUE(sdk().registered());
    EXPECT_EQ(sdk().appKey(), setting("sharingAppKey"));
    EXPECT_TRUE(sdk().ssoEnabled());
    EXPECT_EQ(sdk().importedClasses(), (std::vector<std::string>{"QQApi", "QQOAuth", "WeChatApi"}));
    EXPECT_TRUE(sdk().allowsWebAuthorization(Factory::QZone));

    std::vector<int> platforms;
    for (const auto& connection : sdk().connections())
        platforms.push_back(connection.platform);
    // The order matters below, where connections are picked by position: 0 is Weibo, 1 is QZone
    // and 3 is WeChat.
    EXPECT_EQ(platforms, (std::vector<int>{1, 6, 24, 22, 23}));

    // The keys reach the SDK from the settings, classes by their names.
    const auto& weibo = sdk().connections()[0].parameters;
    EXPECT_EQ(weibo.at("appKey"), setting("weiboAppKey"));
    EXPECT_EQ(weibo.at("appSecret"), setting("weiboAppSecret"));
    EXPECT_EQ(weibo.at("redirectUri"), setting("weiboRedirectUri"));
    const auto& qzone = sdk().connections()[1].parameters;
    EXPECT_EQ(qzone.at("appKey"), setting("qqAppId"));
    EXPECT_EQ(qzone.at("appSecret"), setting("qqAppKey"));
    EXPECT_EQ(qzone.at("apiClass"), "QQApi");
    EXPECT_EQ(qzone.at("oauthClass"), "QQOAuth");
    const auto& weChat = sdk().connections()[3].parameters;
    EXPECT_EQ(weChat.at("appId"), setting("weChatAppId"));
    EXPECT_EQ(weChat.at("appSecret"), setting("weChatAppSecret"));
    EXPECT_EQ(weChat.at("apiClass"), "WeChatApi");
    // The dictionary that the factory hands out already has the value from the settings in this
    // place.
    EXPECT_EQ(f.configureDic()["platforms"][2]["connectAPIs"][0]["connectArgs"][0], setting("weChatAppId"));
}

// A package without the file must not stop the setup: the SDK is still registered and single
// sign-on enabled, but no key is set, no platform connected and web sign-in for QZone not allowed.
TEST_F(ThirdPartyFactoryTest, WithoutConfigurationRegistersWithoutKeyAndConnectsNothing)
{
    usePackage(std::nullopt);
    Factory& f = factory();
    EXPECT_TRUE(f.configureDic().is_null());
    EXPECT_EQ(f.sharingAppKey(), std::nullopt);
    EXPECT_EQ(f.sharingAppSecret(), std::nullopt);
    EXPECT_TRUE(sdk().registered());
    EXPECT_EQ(sdk().appKey(), std::nullopt);
    EXPECT_TRUE(sdk().ssoEnabled());
    EXPECT_TRUE(sdk().connections().empty());
    EXPECT_FALSE(sdk().allowsWebAuthorization(Factory::QZone));

    LoginOutcome outcome;
    login(Factory::QZone, outcome);
    qvs::RunLoop::main().runUntilIdle();
    // A login on a platform that was never connected still gets its answer, exactly one failure.
    EXPECT_EQ(outcome.failures, std::vector<int>{Factory::LoginFailed});
}

// Method names in the configuration are looked up in a fixed set, so removeAllConnections: does
// nothing here even though it has an argument. An entry that is no dictionary is passed over
// without stopping the others.
TEST_F(ThirdPartyFactoryTest, ConnectCallsOnlyByRegisteredNames)
{
    usePackage(plistWithPlatforms(R"(
<dict><key>platformName</key><string>weibo</string><key>connectAPIs</key><array>
  <dict><key>connectAPI</key><string>removeAllConnections:</string>
        <key>connectArgs</key><array><string>x</string></array></dict>
  <dict><key>connectAPI</key><string>connectWeiboWithAppKey:appSecret:redirectUri:</string>
        <key>connectArgs</key><array><string>class.NoSuchClass</string><string>k</string><string>s</string>
        <string>r</string></array></dict>
</array></dict>
<dict><key>platformName</key><string>wechat</string></dict>
<string>not a platform</string>)"));
    factory();
    EXPECT_EQ(sdk().appKey(), "plainKey");
    // One connection results: the unknown call adds nothing, the WeChat entry has no calls, and
    // the last entry is just a text.
    ASSERT_EQ(sdk().connections().size(), 1u);
    const auto& weibo = sdk().connections()[0];
    EXPECT_EQ(weibo.platform, Factory::Weibo);
    // The unknown class was left out and the later arguments moved up.
    EXPECT_EQ(weibo.parameters.at("appKey"), "k");
    EXPECT_EQ(weibo.parameters.at("appSecret"), "s");
    EXPECT_EQ(weibo.parameters.at("redirectUri"), "r");
    // The WeChat entry brings in its class by its platform name alone, without any connect call.
    EXPECT_EQ(sdk().importedClasses(), std::vector<std::string>{"WeChatApi"});
    // Web sign-in for QZone is allowed although the list does not mention QZone; the run without
    // any configuration shows the opposite result.
    EXPECT_TRUE(sdk().allowsWebAuthorization(Factory::QZone));
}

// The file parses, but its root is an array, so it is treated like a missing one.
TEST_F(ThirdPartyFactoryTest, ConfigurationThatIsNotADictionaryIsNone)
{
    usePackage(R"(<?xml version="1.0"?><plist version="1.0"><array><string>a</string></array></plist>)");
    EXPECT_TRUE(factory().configureDic().is_null());
    EXPECT_TRUE(sdk().connections().empty());
}

// A text that begins with "class." is replaced by the class of that name, or left out if there is
// none, so "class." alone disappears. Anything else is passed on unchanged, including "a
// class.QQApi", where the mark is not at the start, as well as numbers and null. An argument that
// is not an array gives an empty list.
TEST_F(ThirdPartyFactoryTest, MultipleObjectsFromConnectArgs)
{
    const struct {
        json args;
        json objects;
    } cases[] = {
        {json::array({"class.NoSuchClass", "plain"}), json::array({"plain"})},
        {json::array({"class.QQApi", "class.QQOAuth", "id"}), json::array({"QQApi", "QQOAuth", "id"})},
        {json::array({"class.class.QQApi"}), json::array({"QQApi"})},  // every "class." goes
        {json::array({"a class.QQApi", 7, nullptr}), json::array({"a class.QQApi", 7, nullptr})},
        {json::array({"class."}), json::array()},
        {json::array(), json::array()},
        {json("class.QQApi"), json::array()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(factory().multipleObjectsFromConnectArgs(c.args), c.objects) << c.args;
}

// The result has the same six keys for all platforms. The token and the open id come from the
// credential, the rest from the profile, and gender is 0 for male, 1 for female and 2 for unknown.
TEST_F(ThirdPartyFactoryTest, LoginResultDictionaryPerPlatform)
{
    const struct {
        int platType;
        bool weChatApp;
        // For WeChat the open id given here is kept when the raw data holds a null unionid: the
        // fourth case expects wxOpenId, while the third expects UNION-9.
        SocialSDK::Credential credential;
        SocialSDK::UserProfile profile;
        json expected;
    } cases[] = {
        {Factory::Weibo, false, {"wbToken", "wbUid"}, profile("2817", "微博用户", SocialSDK::Female, "http://wb/1.jpg"),
         {{"Share_UserInfo_TokenID", "wbToken"},
          {"Share_UserInfo_OpenID", "wbUid"},
          {"Share_UserInfo_ID", "2817"},
          {"Share_UserInfo_NickName", "微博用户"},
          {"Share_UserInfo_Gender", 1},
          {"Share_UserInfo_ProfileImg", "http://wb/1.jpg"}}},
        // QQ signs in through the web page: no QQ app needed.
        {Factory::QZone, false, {"qqToken", "qqOpenId"}, profile("q1", "QQ", SocialSDK::Male, "http://qq/a.png"),
         {{"Share_UserInfo_TokenID", "qqToken"},
          {"Share_UserInfo_OpenID", "qqOpenId"},
          {"Share_UserInfo_ID", "q1"},
          {"Share_UserInfo_NickName", "QQ"},
          {"Share_UserInfo_Gender", 0},
          {"Share_UserInfo_ProfileImg", "http://qq/a.png"}}},
        // WeChat: the union id replaces the credential's user id.
        {Factory::WeChatSession, true, {"wxToken", "wxOpenId"},
         profile("w1", "微信", SocialSDK::GenderUnknown, "http://wx/h", json{{"unionid", "UNION-9"}}),
         {{"Share_UserInfo_TokenID", "wxToken"},
          {"Share_UserInfo_OpenID", "UNION-9"},
          {"Share_UserInfo_ID", "w1"},
          {"Share_UserInfo_NickName", "微信"},
          {"Share_UserInfo_Gender", 2},
          {"Share_UserInfo_ProfileImg", "http://wx/h"}}},
        {Factory::WeChatSession, true, {"wxToken", "wxOpenId"},
         profile("w1", "微信", SocialSDK::Male, "", json{{"openid", "x"}, {"unionid", nullptr}}),
         {{"Share_UserInfo_TokenID", "wxToken"},
          {"Share_UserInfo_OpenID", "wxOpenId"},
          {"Share_UserInfo_ID", "w1"},
          {"Share_UserInfo_NickName", "微信"},
          {"Share_UserInfo_Gender", 0},
          {"Share_UserInfo_ProfileImg", ""}}},
        // Only WeChat reads the union id.
        {Factory::Weibo, false, {"t", "u"}, profile("9", "n", SocialSDK::Male, "p", json{{"unionid", "U"}}),
         {{"Share_UserInfo_TokenID", "t"},
          {"Share_UserInfo_OpenID", "u"},
          {"Share_UserInfo_ID", "9"},
          {"Share_UserInfo_NickName", "n"},
          {"Share_UserInfo_Gender", 0},
          {"Share_UserInfo_ProfileImg", "p"}}},
        // Missing texts become empty texts.
        {Factory::QZone, false, {std::nullopt, std::nullopt}, SocialSDK::UserProfile{},
         {{"Share_UserInfo_TokenID", ""},
          {"Share_UserInfo_OpenID", ""},
          {"Share_UserInfo_ID", ""},
          {"Share_UserInfo_NickName", ""},
          {"Share_UserInfo_Gender", 2},
          {"Share_UserInfo_ProfileImg", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.dump());
        // Set for each case, since the SDK is not reset between them and the WeChat app of one
        // case would still be installed in the next.
        sdk().setAppInstalled(SocialSDK::ClientApp::WeChat, c.weChatApp);
        sdk().programAuthorization(c.platType, c.credential, c.profile);
        LoginOutcome outcome;
        login(c.platType, outcome);
        EXPECT_TRUE(outcome.successes.empty());  // the answer comes back later
        qvs::RunLoop::main().runUntilIdle();
        ASSERT_EQ(outcome.successes.size(), 1u);
        // Compares the whole dictionary, so an extra key fails as well as a missing one.
        EXPECT_EQ(outcome.successes[0], c.expected);
        EXPECT_TRUE(outcome.failures.empty());
        // A successful login stores the platform's number as text; sign-out later reads it to know
        // whose authorisation to cancel.
        EXPECT_EQ(shareType(), std::to_string(c.platType));
    }
    // The options are the same for all platforms, so looking at those of the last login is enough.
    const auto& options = sdk().authorizations().back().second;
    EXPECT_TRUE(options.autoAuth);
    EXPECT_TRUE(options.allowCallback);
    EXPECT_EQ(options.viewStyle, 2);
    EXPECT_EQ(options.viewDelegate, nullptr);
    EXPECT_EQ(options.authManager, nullptr);
}

// Failures are reduced to a few codes: cancelled, WeChat missing, no user info, and a general one
// for the rest. Where the SDK reports that WeChat is not installed, this counts as such just for
// the WeChat platforms; the same error on Weibo gives the general code.
TEST_F(ThirdPartyFactoryTest, LoginFailureCodes)
{
    // What the SDK is told to answer. With Nothing it is left unprogrammed, so the case shows what
    // an unprepared SDK does.
    enum Program { Nothing, Cancel, Failure, NoProfile };
    const struct {
        const char* what;
        int platType;
        Program program;
        // Used with Failure alone; the other programs ignore it.
        long errorCode;
        int code;
        // Shows how far the login got. Without a profile the authorisation itself has succeeded,
        // so the platform is stored, for example 6 for QZone, although the caller is told of a
        // failure.
        const char* shareType;
    } cases[] = {
        {"WeChat without its app", Factory::WeChatSession, Nothing, 0, Factory::LoginWeChatMissing, ""},
        {"moments without the WeChat app", Factory::WeChatTimeline, Nothing, 0, Factory::LoginWeChatMissing, ""},
        {"the same error on Weibo", Factory::Weibo, Failure, SocialSDK::kErrorWeChatNotInstalled,
         Factory::LoginFailed, ""},
        {"Weibo without a sign-in page", Factory::Weibo, Nothing, 0, Factory::LoginFailed, ""},
        {"QQ failure", Factory::QZone, Failure, -1, Factory::LoginFailed, ""},
        {"a platform never connected", 99, Nothing, 0, Factory::LoginFailed, ""},
        {"Weibo cancelled", Factory::Weibo, Cancel, 0, Factory::LoginCancelled, ""},
        {"QQ cancelled", Factory::QZone, Cancel, 0, Factory::LoginCancelled, ""},
        {"QQ without user profile", Factory::QZone, NoProfile, 0, Factory::LoginNoUserInfo, "6"},
        {"Weibo without user profile", Factory::Weibo, NoProfile, 0, Factory::LoginNoUserInfo, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sdk().resetForTesting();
        Factory::resetForTesting();
        // The stored type is not part of the two resets above, so the 6 of one case could
        // otherwise pass for the result of the next.
        qvs::UserDefaults::standard().setString(QVSShareTypeKey, "");
        if (c.program == Cancel)
            sdk().programAuthorizationCancel(c.platType);
        else if (c.program == Failure)
            sdk().programAuthorizationFailure(c.platType, c.errorCode);
        else if (c.program == NoProfile)
            sdk().programAuthorization(c.platType, {"t", "u"}, std::nullopt);
        LoginOutcome outcome;
        login(c.platType, outcome);
        qvs::RunLoop::main().runUntilIdle();
        // Comparing the whole list also shows that the failure was reported once.
        EXPECT_EQ(outcome.failures, std::vector<int>{c.code});
        EXPECT_TRUE(outcome.successes.empty());
        EXPECT_EQ(shareType(), c.shareType);
    }
}

// The factory keeps one pair of callbacks, and a new login replaces it. Whoever changes this has
// to know that two overlapping logins are not kept apart.
TEST_F(ThirdPartyFactoryTest, ProfileStepAnswersTheCallbacksStoredAtThatMoment)
{
    sdk().programAuthorization(Factory::Weibo, {"t1", "u1"}, profile("1", "a", 0, ""));
    sdk().programAuthorizationCancel(Factory::QZone);
    LoginOutcome first, second;
    // Both logins start before the run loop gets a turn, so the second is stored when the first
    // answer arrives.
    login(Factory::Weibo, first);
    login(Factory::QZone, second);
    qvs::RunLoop::main().runUntilIdle();
    // The Weibo authorisation came back after the QQ login replaced the stored callbacks;
    // the QQ cancel answers the block given with that login.
    EXPECT_TRUE(first.successes.empty());
    EXPECT_TRUE(first.failures.empty());
    // The second caller receives both answers: the Weibo success with token t1 and the cancel of
    // its own QZone login.
    ASSERT_EQ(second.successes.size(), 1u);
    EXPECT_EQ(second.successes[0]["Share_UserInfo_TokenID"], "t1");
    EXPECT_EQ(second.failures, std::vector<int>{Factory::LoginCancelled});
}

TEST_F(ThirdPartyFactoryTest, AnswersAfterTheFactoryIsGoneReachNobody)
{
    sdk().programAuthorization(Factory::Weibo, {"t", "u"}, profile("1", "a", 0, ""));
    LoginOutcome outcome;
    login(Factory::Weibo, outcome);
    // The login is already under way, with its answer waiting on the run loop, when the factory
    // goes. The late answer must neither call back nor store a platform.
    Factory::resetForTesting();
    qvs::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(outcome.successes.empty());
    EXPECT_EQ(shareType(), "");
}

// Sign-out acts on the stored platform alone. The stored type is cleared when there was an
// authorisation to cancel and kept when there was none, as in the second case, where 6 stays.
TEST_F(ThirdPartyFactoryTest, LogoutCancelsTheLastPlatformsAuthorisation)
{
    const struct {
        // Null and the empty text are separate cases, because a missing entry has to behave like
        // an empty one.
        const char* stored;  // nullptr: nothing stored
        bool authorised;
        bool cancelled;
        const char* after;
    } cases[] = {
        {"6", true, true, ""},
        {"6", false, false, "6"},
        {"", true, false, ""},
        {nullptr, true, false, ""},
        {"22", true, false, "22"},  // another platform's authorisation stays
    };
    for (const auto& c : cases) {
        // A null text cannot be used as the trace message, so it gets a name of its own.
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        sdk().resetForTesting();
        Factory::resetForTesting();
        qvs::UserDefaults::standard().removeObjectForKey(QVSShareTypeKey);
        // The login has no profile, which is enough: QZone is authorised even though the caller is
        // told that the user info is missing.
        if (c.authorised) {
            sdk().programAuthorization(Factory::QZone, {"t", "u"}, std::nullopt);
            LoginOutcome ignored;
            login(Factory::QZone, ignored);
            // Drained inside this block, while the outcome that the callbacks refer to still
            // exists.
            qvs::RunLoop::main().runUntilIdle();
        }
        // Has to come after the login, which stores 6 itself and would overwrite the value under
        // test.
        if (c.stored)
            qvs::UserDefaults::standard().setString(QVSShareTypeKey, c.stored);
        else
            qvs::UserDefaults::standard().removeObjectForKey(QVSShareTypeKey);
        factory().loginout();
        // The authorisation survives unless the stored platform was QZone: with 22 stored, QZone
        // stays signed in.
        EXPECT_EQ(sdk().hasAuthorized(Factory::QZone), c.authorised && !c.cancelled);
        EXPECT_EQ(shareType(), c.after);
    }
}

// The answer tells whether something was cancelled: false before any login, true once after it,
// and false again on the second call.
TEST_F(ThirdPartyFactoryTest, CancelAuthTypeAnswersWhetherThereWasOne)
{
    EXPECT_FALSE(factory().cancelAuthType(Factory::Weibo));
    sdk().programAuthorization(Factory::Weibo, {"t", "u"}, std::nullopt);
    LoginOutcome ignored;
    login(Factory::Weibo, ignored);
    qvs::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(factory().cancelAuthType(Factory::Weibo));
    EXPECT_FALSE(sdk().hasAuthorized(Factory::Weibo));
    EXPECT_FALSE(factory().cancelAuthType(Factory::Weibo));
}

// Sharing to WeChat or Weibo first looks for the app and fails at once without it, never asking
// the SDK. QQ has no such check, so a missing QQ app shows up as a failure from the SDK with a
// code of its own.
TEST_F(ThirdPartyFactoryTest, ShareOutcomes)
{
    using Answers = std::vector<std::pair<int, bool>>;
    const struct {
        const char* what;
        int platType;
        std::vector<SocialSDK::ClientApp> apps;
        // Pairs of a state and whether it is the last answer. With nothing given the SDK decides
        // by itself: QQ chats succeed with the app installed and fail without it.
        std::optional<Answers> program;
        std::optional<int> failure;  // nothing: success
        // Tells a refusal by the factory from a failure of the SDK, which would otherwise look
        // alike to the caller.
        bool sdkAsked;
    } cases[] = {
        {"moments without WeChat", Factory::WeChatTimeline, {}, std::nullopt, Factory::ShareWeChatMissing, false},
        {"chats without WeChat", Factory::WeChatSession, {SocialSDK::ClientApp::QQ}, std::nullopt,
         Factory::ShareWeChatMissing, false},
        {"Weibo without its app", Factory::Weibo, {}, std::nullopt, Factory::ShareWeiboMissing, false},
        {"QQ chats failing", Factory::QQFriend, {}, std::nullopt, Factory::ShareQQFailed, true},
        {"QZone failing", Factory::QZone, {SocialSDK::ClientApp::QQ}, Answers{{SocialSDK::Fail, true}},
         Factory::ShareQQFailed, true},
        {"Weibo failing", Factory::Weibo, {SocialSDK::ClientApp::Weibo}, Answers{{SocialSDK::Fail, true}},
         Factory::ShareFailed, true},
        {"WeChat failing", Factory::WeChatSession, {SocialSDK::ClientApp::WeChat}, Answers{{SocialSDK::Fail, true}},
         Factory::ShareFailed, true},
        {"cancelled", Factory::WeChatTimeline, {SocialSDK::ClientApp::WeChat}, Answers{{SocialSDK::Cancel, true}},
         Factory::ShareCancelled, true},
        {"shared", Factory::QQFriend, {SocialSDK::ClientApp::QQ}, std::nullopt, std::nullopt, true},
        // Only the answer marked as the end counts; other states are ignored.
        {"answers before the end", Factory::Weibo, {SocialSDK::ClientApp::Weibo},
         Answers{{SocialSDK::Fail, false}, {SocialSDK::Begin, true}, {SocialSDK::Success, true}}, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sdk().resetForTesting();
        Factory::resetForTesting();
        for (auto app : c.apps)
            sdk().setAppInstalled(app, true);
        if (c.program)
            sdk().programShare(c.platType, *c.program);
        int successes = 0;
        std::vector<int> failures;
        factory().shareContent(
            c.platType, "正文", "/tmp/uploadPic.jpg", "标题", "http://api.quvessa.cn/share/1", "描述",
            [&successes] { ++successes; }, [&failures](int code) { failures.push_back(code); });
        // Looked at before the run loop has run, which proves that this answer did not pass
        // through it.
        if (!c.sdkAsked) {  // the app check answers at once
            EXPECT_EQ(failures, std::vector<int>{*c.failure});
        }
        qvs::RunLoop::main().runUntilIdle();
        EXPECT_EQ(sdk().shares().size(), c.sdkAsked ? 1u : 0u);
        if (c.failure) {
            // Checked again after the loop, so a second, late failure would be noticed.
            EXPECT_EQ(failures, std::vector<int>{*c.failure});
            EXPECT_EQ(successes, 0);
        } else {
            EXPECT_TRUE(failures.empty());
            // In the case with several answers the early Fail and the Begin are passed over, and
            // the final Success is reported once.
            EXPECT_EQ(successes, 1);
        }
    }
}

// Passes null for both callbacks and still drains the loop, so the answer arrives with nobody to
// take it. The same text has to fill both content fields, and neither sign-in options nor status
// bar tips are sent along.
TEST_F(ThirdPartyFactoryTest, SharesANewsItemWithoutOptions)
{
    sdk().setAppInstalled(SocialSDK::ClientApp::WeChat, true);
    factory().shareContent(Factory::WeChatSession, "正文", "/tmp/uploadPic.jpg", "标题", "http://x/1", "描述", nullptr,
                           nullptr);
    qvs::RunLoop::main().runUntilIdle();
    ASSERT_EQ(sdk().shares().size(), 1u);
    const auto& share = sdk().shares()[0];
    EXPECT_EQ(share.platform, Factory::WeChatSession);
    EXPECT_EQ(share.content.content, "正文");
    EXPECT_EQ(share.content.defaultContent, "正文");
    // Stops here if there is no image, because the next line reads its path.
    ASSERT_TRUE(share.content.image.has_value());
    EXPECT_EQ(share.content.image->path, "/tmp/uploadPic.jpg");
    EXPECT_EQ(share.content.title, "标题");
    EXPECT_EQ(share.content.url, "http://x/1");
    EXPECT_EQ(share.content.description, "描述");
    EXPECT_EQ(share.content.mediaType, 2);
    EXPECT_FALSE(share.withAuthOptions);
    EXPECT_FALSE(share.statusBarTips);
}

TEST_F(ThirdPartyFactoryTest, OpenedUrlsGoToTheSdk)
{
    // Records the links that the SDK passes on; it is a local object, used for the calls in this
    // test alone.
    struct Delegate : qvs::WeChatApiDelegate {
        void onWeChatResponse(const std::string& url) override { responses.push_back(url); }
        std::vector<std::string> responses;
    } delegate;
    // Created first so that the platforms are connected before a link comes in; handleOpenURL
    // itself is static and is called without an instance.
    factory();
    // The schemes are built from the settings: the WeChat id as it is, the QQ id after "tencent"
    // and the Weibo key after "wb".
    std::string weChat = setting("weChatAppId") + "://oauth?code=1";
    EXPECT_TRUE(Factory::handleOpenURL(weChat, &delegate));
    EXPECT_EQ(delegate.responses, std::vector<std::string>{weChat});
    EXPECT_TRUE(Factory::handleOpenURL("tencent" + setting("qqAppId") + "://qzapp", "com.tencent.mqq", json::object(),
                                       &delegate));
    EXPECT_TRUE(Factory::handleOpenURL("wb" + setting("weiboAppKey") + "://response", nullptr));
    EXPECT_FALSE(Factory::handleOpenURL("http://api.quvessa.cn/", &delegate));
    // The QQ link was given the same delegate, yet the count stays at one: just the WeChat link
    // leads to a response.
    EXPECT_EQ(delegate.responses.size(), 1u);
    // All four links were handed to the SDK, including the web address it refused, so the choice
    // is made there and not in the factory.
    ASSERT_EQ(sdk().openedURLs().size(), 4u);
    EXPECT_EQ(sdk().openedURLs()[1].sourceApplication, "com.tencent.mqq");
    EXPECT_TRUE(sdk().openedURLs()[1].withDelegate);
    EXPECT_FALSE(sdk().openedURLs()[2].withDelegate);
}

// The location is cut at its first white space, which stays at the front of the city: "北京\t东城 区"
// gives "北京" and "\t东城 区", with the later space untouched. Without white space, or with it in
// first place, there is no province and the result is empty. The same goes for a location that is
// no text, user info that is no object, and platforms other than Weibo, here 6 and 22. The case
// with 𠀋 makes sure that characters needing two UTF-16 units are not split.
TEST_F(ThirdPartyFactoryTest, ExtensionInfoFromWeiboLocation)
{
    const struct {
        json userInfo;
        int platType;
        json expected;
    } cases[] = {
        {{{"location", "广东 深圳"}}, 1, {{"Share_UserInfo_Province", "广东"}, {"Share_UserInfo_City", " 深圳"}}},
        {{{"location", "北京\t东城 区"}}, 1, {{"Share_UserInfo_Province", "北京"}, {"Share_UserInfo_City", "\t东城 区"}}},
        {{{"location", "𠀋𠀋 x"}}, 1, {{"Share_UserInfo_Province", "𠀋𠀋"}, {"Share_UserInfo_City", " x"}}},
        {{{"location", " 深圳"}}, 1, json::object()},
        {{{"location", "海外"}}, 1, json::object()},
        {{{"location", ""}}, 1, json::object()},
        {{{"location", 12}}, 1, json::object()},
        {json::object(), 1, json::object()},
        {json::array(), 1, json::object()},
        {{{"location", "广东 深圳"}}, 6, json::object()},
        {{{"location", "广东 深圳"}}, 22, json::object()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(factory().getExtensionInfoFromPlatformUserInfo(c.userInfo, c.platType), c.expected) << c.userInfo;
}
