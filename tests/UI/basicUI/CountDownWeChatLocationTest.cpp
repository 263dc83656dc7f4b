// The SMS-code countdown on the manual clock, the WeChat login component over the SDK
// stand-in, and the one-shot location over the location stand-ins.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "UI/basicUI/ButtonCountDown.h"
#include "UI/basicUI/QVSGoogleLocationUtil.h"
#include "UI/basicUI/QVSWXManager.h"
#include "basicframework/ColorExtension.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/location/LocationSimulator.h"
#include "platform/sdk/SocialSDK.h"
#include "platform/ui/controls/Button.h"
#include "tests/UI/ScreenTestFixture.h"
#include "tests/support/TempSandbox.h"

namespace qvs::test {
namespace {

// ---- Countdown ----

class CountDownTest : public ScreenTest {
protected:
    // The title and the white background set here are what expectIdle later demands back, so both
    // must be in place before a countdown starts.
    void SetUp() override {
        ScreenTest::SetUp();
        button = std::make_shared<Button>(Rect{10, 10, 100, 40});
        button->setTitle("获取验证码", ControlState::Normal);
        button->setBackgroundColor(Color::whiteColor());
        host->window()->addSubview(button);
    }
    // Dereferences the result without a check; SetUp has given the Normal state a title.
    std::string title() { return *button->titleForState(ControlState::Normal); }
    // Checks the Highlighted and Selected titles too, because a running countdown also shows its
    // number in the Selected state.
    void expectIdle() {
        EXPECT_EQ(title(), "获取验证码");
        for (auto state : {ControlState::Highlighted, ControlState::Selected})
            EXPECT_EQ(*button->titleForState(state), "获取验证码");
        EXPECT_EQ(button->backgroundColor(), Color::whiteColor());
        EXPECT_TRUE(button->isUserInteractionEnabled());
    }
    std::shared_ptr<Button> button;
};

TEST_F(CountDownTest, CountsFromSixtyDownToTwoThenGivesTheTitleBack) {
    // The start itself shows 60, the next 58 ticks show 59 down to 2, and the 59th tick restores
    // the title. A "1秒" is not shown, and the whole run takes 59 seconds.
    QVSCountDown::startDownWithSec(*button, 60);
    EXPECT_EQ(title(), "60秒");
    EXPECT_EQ(*button->titleForState(ControlState::Selected), "60秒");
    EXPECT_EQ(button->backgroundColor(), ColorExtension::colorWithHexString("#ffac96"));
    EXPECT_FALSE(button->isUserInteractionEnabled());
    for (int shown = 59; shown >= 2; --shown) {
        RunLoop::main().advance(1.0);
        ASSERT_EQ(title(), std::to_string(shown) + "秒");
    }
    // Stops just short of the last tick and then crosses it, to show that the 2 stays for its full
    // second.
    RunLoop::main().advance(0.999);
    EXPECT_EQ(title(), "2秒");
    RunLoop::main().advance(0.001);
    expectIdle();  // 59 seconds after the start
    EXPECT_EQ(RunLoop::main().pendingTimerCount(), 0u);
}

TEST_F(CountDownTest, CountOfOneEndsAtOnce) {
    // The clock is not advanced: a count of one has to give the button back within the call.
    QVSCountDown::startDownWithSec(*button, 1);
    expectIdle();
}

TEST_F(CountDownTest, StopFreesTheButtonAndThePendingTickEndsTheTitle) {
    QVSCountDown::startDownWithSec(*button, 60);
    // One tick has passed, so 59 is showing, and the next is due at 2.0 s. Stopping returns the
    // touches and the colour at once but leaves the title to that pending tick, hence the half
    // second below.
    RunLoop::main().advance(1.5);
    QVSCountDown::stopCountDown(*button);
    EXPECT_EQ(title(), "59秒");
    EXPECT_TRUE(button->isUserInteractionEnabled());
    EXPECT_EQ(button->backgroundColor(), Color::whiteColor());
    RunLoop::main().advance(0.5);
    expectIdle();
    // Several more periods, to show that the pending tick ended the chain and did not schedule
    // another.
    RunLoop::main().advance(5);
    expectIdle();
}

TEST_F(CountDownTest, RestartWithinASecondRunsOneChain) {
    QVSCountDown::startDownWithSec(*button, 60);
    // The first chain would tick at 1.0 s, the second, started at 0.5 s, ticks at 1.5 s. The title
    // must therefore still read 60 after the next half second and 59 after the one that follows.
    RunLoop::main().advance(0.5);
    QVSCountDown::stopCountDown(*button);
    QVSCountDown::startDownWithSec(*button, 60);
    EXPECT_EQ(RunLoop::main().pendingTimerCount(), 1u);
    RunLoop::main().advance(0.5);
    EXPECT_EQ(title(), "60秒") << "the first chain's tick is gone";
    RunLoop::main().advance(0.5);
    EXPECT_EQ(title(), "59秒");
    EXPECT_EQ(button->backgroundColor(), ColorExtension::colorWithHexString("#ffac96"));
    // Now at 1.5 s; 58 more make 59.5 s, which is 59 seconds after the second start.
    RunLoop::main().advance(58);
    expectIdle();  // the colour from before the first start comes back
}

TEST_F(CountDownTest, TickForAGoneButtonIsDropped) {
    QVSCountDown::startDownWithSec(*button, 10);
    // Both the window's reference and the test's own must go, or the button would live on and the
    // tick would still find it.
    button->removeFromSuperview();
    button.reset();
    // Runs past the whole count of 10. The test passes when a late tick does not crash on the
    // missing button.
    RunLoop::main().advance(20);
    SUCCEED();
}

// ---- WeChat login ----

class QVSWXManagerTest : public ScreenTest {
protected:
    // The SDK object is shared by the whole process, so it is reset before and after a test;
    // otherwise an installed app or a programmed answer would leak into the next one.
    void SetUp() override {
        ScreenTest::SetUp();
        SocialSDK::defaultInstance().resetForTesting();
    }
    void TearDown() override {
        SocialSDK::defaultInstance().resetForTesting();
        ScreenTest::TearDown();
    }
    // Failure codes are appended, not overwritten, so a test can see how many were reported and in
    // which order.
    void login() {
        QVSWXManager::defaultManager().loginByWechatWithSuccessBlock([this] { ++successes; },
                                                                     [this](int code) { codes.push_back(code); });
    }
    TempSandbox sandbox;
    int successes = 0;
    std::vector<int> codes;
};

TEST_F(QVSWXManagerTest, MissingAppFailsWithTwoBeforeAnythingIsSent) {
    login();
    EXPECT_EQ(codes, (std::vector<int>{2}));
    EXPECT_TRUE(SocialSDK::defaultInstance().weChatAuthRequests().empty());
    SocialSDK::defaultInstance().setAppInstalled(SocialSDK::ClientApp::WeChat, true);
    // The app is now present but its API is not supported, which has to give the same code 2. Both
    // failures are read without running the loop, so they must be reported inside the login call.
    SocialSDK::defaultInstance().setWeChatApiSupported(false);
    login();
    EXPECT_EQ(codes, (std::vector<int>{2, 2}));
}

TEST_F(QVSWXManagerTest, AnswersOfTheWeChatAppBecomeFailureCodes) {
    SocialSDK& sdk = SocialSDK::defaultInstance();
    sdk.setAppInstalled(SocialSDK::ClientApp::WeChat, true);
    struct Case {
        int answer;
        std::vector<int> codes;
    };
    // Maps the app's answer to the component's own code: cancel becomes 1, unsupported 3, denied
    // 0, and a success calls neither block.
    for (const Case& c : std::vector<Case>{{SocialSDK::kWeChatSuccess, {}},
                                           {SocialSDK::kWeChatUserCancel, {1}},
                                           {SocialSDK::kWeChatUnsupported, {3}},
                                           {SocialSDK::kWeChatAuthDenied, {0}}}) {
        SCOPED_TRACE(c.answer);
        // Only the codes are cleared between cases. The success count keeps running, so its check
        // covers the earlier answers as well.
        codes.clear();
        // The answer is programmed before login so that it is ready when the request goes out; the
        // loop then runs before the codes are read.
        sdk.programWeChatAuthResponse(c.answer, "code-1");
        login();
        RunLoop::main().runUntilIdle();
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(successes, 0) << "a granted authorisation reports nothing yet";
    }
    ASSERT_FALSE(sdk.weChatAuthRequests().empty());
    EXPECT_EQ(sdk.weChatAuthRequests().back().scope, "snsapi_userinfo");
}

TEST_F(QVSWXManagerTest, UnsendableRequestFailsWithZeroAndAnOpenIdSendsNothing) {
    SocialSDK& sdk = SocialSDK::defaultInstance();
    sdk.setAppInstalled(SocialSDK::ClientApp::WeChat, true);
    // The app is there but the send is refused. That reports 0 during the call, the same code as a
    // denied authorisation.
    sdk.programWeChatAuthSend(false);
    login();
    EXPECT_EQ(codes, (std::vector<int>{0}));

    sdk.programWeChatAuthSend(true);
    UserDefaults::standard().setString("Share_UserInfo_OpenID", "o-123");
    EXPECT_TRUE(QVSWXManager::defaultManager().hasAuthorized());
    // The count is compared with itself before and after, so the check does not depend on whether
    // the refused request above was recorded.
    std::size_t sent = sdk.weChatAuthRequests().size();
    login();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(sdk.weChatAuthRequests().size(), sent);
    EXPECT_EQ(codes, (std::vector<int>{0}));
    UserDefaults::standard().setString("Share_UserInfo_OpenID", "");
    EXPECT_FALSE(QVSWXManager::defaultManager().hasAuthorized());
}

// ---- Location ----

class QVSGoogleLocationUtilTest : public ScreenTest {
protected:
    // Permission and position are set before any request, leaving the placemarks or the geocoder
    // error as the one thing a test has to choose.
    void SetUp() override {
        ScreenTest::SetUp();
        LocationSimulator::shared().resetForTesting();
        LocationSimulator::shared().setAuthorizationStatus(LocationAuthorizationStatus::Authorized);
        LocationSimulator::shared().setLocation({31.2304, 121.4737});
        watch(QVSGoogleLocationUtil::kNotification, [this](const Notification& n) { posted.push_back(n.userInfo); });
    }
    void TearDown() override {
        LocationSimulator::shared().resetForTesting();
        ScreenTest::TearDown();
    }
    // An absent optional stands for a part the geocoder did not supply.
    static Placemark place(std::optional<std::string> country, std::optional<std::string> state,
                           std::optional<std::string> city, std::optional<std::string> street) {
        Placemark p;
        p.country = std::move(country);
        p.state = std::move(state);
        p.city = std::move(city);
        p.thoroughfare = std::move(street);
        return p;
    }
    // Runs the queued work first and then one second of timers, so that checks for a missing
    // notification are made after it had its chance to arrive.
    void locate() {
        QVSGoogleLocationUtil::defaultManager().getGPS();
        RunLoop::main().runUntilIdle();
        RunLoop::main().advance(1);
    }
    std::optional<nlohmann::json> stored() { return UserDefaults::standard().objectForKey("gpsLocation"); }

    TempSandbox sandbox;
    std::vector<nlohmann::json> posted;
};

TEST_F(QVSGoogleLocationUtilTest, PlaceIsPostedWholeAndStoredWithoutCoordinates) {
    // No street is given: it is posted as an empty text and left out of the stored object, as are
    // the coordinates. The numbers are posted as text with six decimals, so 31.2304 becomes
    // "31.230400".
    LocationSimulator::shared().setPlacemarks({place("中国", "上海市", "上海市", std::nullopt)});
    locate();
    ASSERT_EQ(posted.size(), 1u);
    const nlohmann::json& p = posted[0];
    EXPECT_EQ(p["latitude"], "31.230400");
    EXPECT_EQ(p["longitude"], "121.473700");
    EXPECT_EQ(p["province"], "上海市");
    EXPECT_EQ(p["city"], "上海市");
    EXPECT_EQ(p["street"], "");
    ASSERT_TRUE(stored());
    EXPECT_EQ(*stored(), (nlohmann::json{{"country", "中国"}, {"province", "上海市"}, {"city", "上海市"}}));
    // One request must not leave the location manager running after its answer.
    EXPECT_FALSE(QVSGoogleLocationUtil::defaultManager().CLManager()->isUpdatingLocation());
}

TEST_F(QVSGoogleLocationUtilTest, IncompletePlaceDoesNothing) {
    // The first place lacks the province, the second the country, while city and street are
    // present in both. Either gap alone must prevent both the notification and the write.
    for (auto places : std::vector<std::vector<Placemark>>{{place("中国", std::nullopt, "杭州市", "西湖路")},
                                                           {place(std::nullopt, "浙江省", "杭州市", "西湖路")}}) {
        LocationSimulator::shared().setPlacemarks(places);
        locate();
    }
    EXPECT_TRUE(posted.empty());
    EXPECT_FALSE(stored());
}

TEST_F(QVSGoogleLocationUtilTest, GeocoderErrorPostsTheStoredPlace) {
    // The position itself is still found; only turning it into a place fails. The answer is then
    // whatever is stored, a JSON null at first, and later the stored object exactly as it was
    // written, with no coordinates added.
    LocationSimulator::shared().setGeocodeError(LocationError::kGeocodeFoundNoResult);
    locate();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_TRUE(posted[0].is_null()) << "nothing stored yet";
    UserDefaults::standard().setObject("gpsLocation", {{"city", "北京市"}});
    locate();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[1], (nlohmann::json{{"city", "北京市"}}));
}

}  // namespace
}  // namespace qvs::test
