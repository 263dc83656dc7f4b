/*
 * Checks how the social SDK answers sign-in, profile, share, URL and WeChat requests when a test
 * decides which client apps are installed and what they reply. The tests work on one shared SDK
 * instance, which the fixture resets and connects again with fixed keys, because what a test
 * programs stays on it. Requests return before their callbacks run: the answers wait on the main
 * run loop. A test therefore programs the outcome, makes the request, drains the loop and only
 * then looks at what was recorded.
 */
#include "platform/sdk/SocialSDK.h"

#include <optional>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/foundation/RunLoop.h"

using qvs::SocialSDK;

namespace {

class SocialSDKTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sdk.resetForTesting();
        sdk.connectWeibo("wbKey", "wbSecret", "http://r");
        sdk.connectQZone("100", "qqKey", "QQApi", "QQOAuth");
        sdk.connectQQ("100", "QQApi");
        sdk.connectWeChat("wxApp", "wxSecret", "WeChatApi");
    }
    // The reset comes before the drain, so answers still on their way are dropped instead of
    // reaching callbacks that refer to locals of a finished test.
    void TearDown() override
    {
        sdk.resetForTesting();
        qvs::RunLoop::main().runUntilIdle();
    }

    // What one sign-in brought back: state stays -1 when no callback ran, and error stays empty
    // when the callback got a null error pointer.
    struct AuthAnswer {
        int state = -1;
        std::optional<long> error;
    };
    // Turns the asynchronous call into a direct one. The callback writes to a local by reference,
    // so the loop has to be drained before the return. The error code is copied out because the
    // pointer is only known to be good during the callback.
    AuthAnswer authorize(int platform)
    {
        AuthAnswer answer;
        sdk.authorize(platform, {}, [&answer](int state, const SocialSDK::Error* error) {
            answer.state = state;
            if (error)
                answer.error = error->code;
        });
        qvs::RunLoop::main().runUntilIdle();
        return answer;
    }

    SocialSDK& sdk = SocialSDK::defaultInstance();
};

}  // namespace

TEST_F(SocialSDKTest, APhoneWithoutClientApps)
{
    // The web permission is set for QZone alone. With it, QZone goes from "QQ not installed" to
    // "no sign-in page", while QQFriend still reports the missing app. Platform 99 was never
    // connected and gets its own error.
    const struct {
        int platform;
        bool webForQZone;
        long error;
    } cases[] = {
        {SocialSDK::WeChatSession, false, SocialSDK::kErrorWeChatNotInstalled},
        {SocialSDK::WeChatTimeline, false, SocialSDK::kErrorWeChatNotInstalled},
        {SocialSDK::QZone, false, SocialSDK::kErrorQQNotInstalled},
        {SocialSDK::QZone, true, SocialSDK::kErrorNoSignInPage},
        {SocialSDK::QQFriend, true, SocialSDK::kErrorQQNotInstalled},
        {SocialSDK::Weibo, false, SocialSDK::kErrorNoSignInPage},
        {99, false, SocialSDK::kErrorNotConnected},
    };
    for (const auto& c : cases) {
        sdk.setAllowWebAuthorization(SocialSDK::QZone, c.webForQZone);
        AuthAnswer answer = authorize(c.platform);
        EXPECT_EQ(answer.state, SocialSDK::Fail) << c.platform;
        EXPECT_EQ(answer.error, c.error) << c.platform;
        EXPECT_FALSE(sdk.hasAuthorized(c.platform));
    }
    EXPECT_FALSE(sdk.isWeChatAppInstalled());
    EXPECT_FALSE(sdk.isWeiboAppInstalled());
}

TEST_F(SocialSDKTest, ProgrammedAuthorisationNeedsAWayToSignIn)
{
    // The programmed credential does not replace the client app. The first attempt fails because
    // WeChat is missing, yet it does not use up the credential: once the app counts as installed,
    // the next attempt succeeds with it.
    sdk.programAuthorization(SocialSDK::WeChatSession, {"tok", "uid"}, std::nullopt);
    EXPECT_EQ(authorize(SocialSDK::WeChatSession).error, SocialSDK::kErrorWeChatNotInstalled);
    sdk.setAppInstalled(SocialSDK::ClientApp::WeChat, true);
    EXPECT_TRUE(sdk.isWeChatAppInstalled());
    EXPECT_EQ(authorize(SocialSDK::WeChatSession).state, SocialSDK::Success);
    ASSERT_TRUE(sdk.credential(SocialSDK::WeChatSession));
    EXPECT_EQ(sdk.credential(SocialSDK::WeChatSession)->token, "tok");

    // No profile was given: the profile request fails.
    bool answered = false, delivered = true;
    // delivered starts as true, so the check for false below holds only if the callback ran and
    // reported a failure.
    sdk.getUserInfo(SocialSDK::WeChatSession, [&](bool ok, const SocialSDK::UserProfile* p, const SocialSDK::Error*) {
        answered = true;
        delivered = ok && p;
    });
    EXPECT_FALSE(answered);
    qvs::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(answered);
    EXPECT_FALSE(delivered);

    sdk.cancelAuthorization(SocialSDK::WeChatSession);
    EXPECT_FALSE(sdk.hasAuthorized(SocialSDK::WeChatSession));
    EXPECT_EQ(sdk.credential(SocialSDK::WeChatSession), std::nullopt);
}

TEST_F(SocialSDKTest, ResetDropsAnswersOnTheirWay)
{
    bool answered = false;
    sdk.authorize(SocialSDK::Weibo, {}, [&](int, const SocialSDK::Error*) { answered = true; });
    sdk.resetForTesting();
    qvs::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(answered);
}

TEST_F(SocialSDKTest, SharesAreRecordedAndAnsweredInOrder)
{
    sdk.setAppInstalled(SocialSDK::ClientApp::QQ, true);
    std::vector<std::pair<int, bool>> answers;
    // Keeps the state and the end flag of each answer. A share that works answers twice, Begin
    // with false and then Success with true, so a caller can tell the last answer by the flag.
    auto record = [&](int, int state, const SocialSDK::Error*, bool end) { answers.emplace_back(state, end); };
    sdk.share(SocialSDK::content("c", "c", std::nullopt, "t", "u", "d", 2), SocialSDK::QQFriend, nullptr, false, record);
    qvs::RunLoop::main().runUntilIdle();
    EXPECT_EQ(answers, (std::vector<std::pair<int, bool>>{{SocialSDK::Begin, false}, {SocialSDK::Success, true}}));

    answers.clear();
    // WeChat is not installed here, so the share ends with a single Fail and no Begin before it.
    // It is still recorded as the second share, with the fourth argument kept as statusBarTips.
    sdk.share(SocialSDK::content("c", "c", std::nullopt, "t", "u", "d", 2), SocialSDK::WeChatSession, nullptr, true,
              record);
    qvs::RunLoop::main().runUntilIdle();
    EXPECT_EQ(answers, (std::vector<std::pair<int, bool>>{{SocialSDK::Fail, true}}));
    ASSERT_EQ(sdk.shares().size(), 2u);
    EXPECT_TRUE(sdk.shares()[1].statusBarTips);
}

TEST_F(SocialSDKTest, OpenedUrlsAreClaimedByTheirPlatformsScheme)
{
    // The schemes come from the keys given in SetUp: the WeChat app id as it is, "tencent" plus
    // the id 100, and "wb" plus "wbKey". Letter case does not matter, but the whole scheme must
    // match, so tencent1000 is not taken for tencent100, and "://" must follow it.
    const struct {
        const char* url;
        bool claimed;
    } cases[] = {
        {"wxApp://oauth?code=1", true}, {"WXAPP://pay", true},     {"tencent100://qzapp", true},
        {"wbwbKey://response", true},   {"wxApp:/x", false},       {"tencent1000://x", false},
        {"://x", false},                {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sdk.handleOpenURL(c.url, nullptr), c.claimed) << c.url;
}

namespace {

// Keeps the WeChat responses it is told of.
class WeChatResponses : public qvs::WeChatApiDelegate {
public:
    std::vector<qvs::WeChatAuthResponse> responses;
    void onWeChatAuthResponse(const qvs::WeChatAuthResponse& response) override { responses.push_back(response); }
};

}  // namespace

TEST_F(SocialSDKTest, WeChatAuthorisationRequestsAnswerAsTheTestSays)
{
    WeChatResponses delegate;
    // The first three rows program an answer too, which shows that a request that was not sent
    // brings no response. In the last row the request goes out but nothing answers it.
    const struct {
        const char* name;
        bool installed, supported, sends;
        std::optional<int> answer;
        bool sent;
    } cases[] = {
        {"no app", false, true, true, 0, false},
        {"old app", true, false, true, 0, false},
        {"send fails", true, true, false, 0, false},
        {"granted", true, true, true, SocialSDK::kWeChatSuccess, true},
        {"refused", true, true, true, SocialSDK::kWeChatUserCancel, true},
        {"no answer", true, true, true, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from a fresh SDK, because the list of sent requests would otherwise
        // carry over and the count of 0 or 1 below would be wrong.
        sdk.resetForTesting();
        delegate.responses.clear();
        sdk.setAppInstalled(SocialSDK::ClientApp::WeChat, c.installed);
        sdk.setWeChatApiSupported(c.supported);
        sdk.programWeChatAuthSend(c.sends);
        if (c.answer)
            sdk.programWeChatAuthResponse(*c.answer, *c.answer == 0 ? "code-1" : "");
        // Support depends on the app being installed as well as on its version. It says nothing
        // about sending: in the "send fails" row it is true and the request is still refused.
        EXPECT_EQ(sdk.isWeChatAppSupportApi(), c.installed && c.supported);
        EXPECT_EQ(sdk.sendWeChatAuthRequest("snsapi_userinfo", "st", &delegate), c.sent);
        EXPECT_TRUE(delegate.responses.empty()) << "the answer comes back later";
        qvs::RunLoop::main().runUntilIdle();
        ASSERT_EQ(delegate.responses.size(), c.sent && c.answer ? 1u : 0u);
        EXPECT_EQ(sdk.weChatAuthRequests().size(), c.sent ? 1u : 0u);
        if (!delegate.responses.empty()) {
            EXPECT_EQ(delegate.responses[0].errorCode, *c.answer);
            EXPECT_EQ(delegate.responses[0].code, *c.answer == 0 ? "code-1" : "");
            EXPECT_EQ(delegate.responses[0].state, "st");
            EXPECT_EQ(sdk.weChatAuthRequests()[0].scope, "snsapi_userinfo");
        }
    }
}
