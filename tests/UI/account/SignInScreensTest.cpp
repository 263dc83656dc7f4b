// The sign-in screens on the headless host against the loopback server: the login checks and
// requests, the profile check, the social login with its gender gate, registration with its
// code button, and the two steps of the password reset.

#include <gtest/gtest.h>

#include "UI/account/QVSAccountForm.h"
#include "UI/account/QVSForgotPWViewController.h"
#include "UI/account/QVSLoginViewController.h"
#include "UI/account/QVSMaleForbiddenViewController.h"
#include "UI/account/QVSRegisterProfileViewController.h"
#include "UI/account/QVSRegisterViewController.h"
#include "UI/account/QVSResetPWViewController.h"
#include "basicframework/StringExtension.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/ui/controls/Button.h"
#include "tests/UI/account/AccountScreenFixture.h"

namespace qvs::test {
namespace {

using nlohmann::json;

// Base for the sign-in suites. It opens no screen in advance, so a test chooses its own starting
// stack; the registration suite adds that step in its SetUp.
class SignInScreensTest : public AccountScreenTest {
protected:
    // Puts the login screen on top of the fixture's root, which gives a stack of two. The stack
    // sizes checked in the tests below count from there.
    std::shared_ptr<QVSLoginViewController> openLogin() { return open<QVSLoginViewController>(); }
    void fillLogin(QVSLoginViewController& login, const std::string& mobile, const std::string& password) {
        login.mobileTextView()->setText(mobile);
        login.passwordTextView()->setText(password);
    }
};

// With both fields empty the number is asked for first. The remaining rows vary one thing at a
// time around a valid number: a 128 or 168 prefix, ten digits, a trailing space, or a character
// that is not an ASCII digit.
TEST_F(SignInScreensTest, LoginChecksStopBeforeAnyRequest) {
    auto login = openLogin();
    const struct {
        const char* mobile;
        const char* password;
        const char* toast;
    } cases[] = {
        {"", "", "请填写您的手机号码"},
        {"", "secret", "请填写您的手机号码"},
        {"13812345678", "", "请填写您的密码"},
        {"12812345678", "secret", "您输入的手机号码不正确"},
        {"1381234567", "secret", "您输入的手机号码不正确"},
        {"13812345678 ", "secret", "您输入的手机号码不正确"},
        {"1|812345678", "secret", "您输入的手机号码不正确"},      // "|" is no digit
        {"138١٢٣٤٥٦٧٨", "secret", "您输入的手机号码不正确"},  // digits of another script
        {"16812345678", "secret", "您输入的手机号码不正确"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mobile);
        fillLogin(*login, c.mobile, c.password);
        tap(login->finishButton());
        // Comparing the whole list shows that a tap raises exactly one toast, which is why the
        // list is cleared after each case.
        EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
        clearToasts();
    }
    // Checked once after the loop, so it covers the refused taps of all the cases.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(SignInScreensTest, PhoneLoginSendsTheDigestOnceAndStoresACompleteUser) {
    // The server holds its answer until the test has tapped twice: "正在登录" is then what shows,
    // however fast the machine answers.
    ReplyLatch loggingIn;
    server.on("POST", "/api/user/login", accountOk(accountCompleteUser()).heldBy(loggingIn));
    auto login = openLogin();
    ASSERT_EQ(nav->viewControllers().size(), 2u);
    // The accepted numbers have 3, 4, 5 or 8 as their second digit, in contrast to the 128 and 168
    // numbers refused in the test above.
    for (const char* number : {"13812345678", "14812345678", "15812345678", "18812345678"})
        EXPECT_TRUE(QVSAccountForm::isMobileNumber(number)) << number;
    fillLogin(*login, "18812345678", "123456");
    tap(login->finishButton());
    EXPECT_EQ(lastToast(), "正在登录");
    // A second tap while the first login is out sends nothing.
    tap(login->finishButton());
    loggingIn.release();
    EXPECT_TRUE(waitForToast("登录成功"));
    // The user is waited for separately from the toast, so the test does not depend on which of
    // the two comes first.
    ASSERT_TRUE(waitFor([&] { return QVSUserDataCenter::shareInstance().getCurrentUser() != nullptr; }));
    ASSERT_EQ(server.requestsTo("/api/user/login").size(), 1u);
    json sent = json::parse(server.requestTo("/api/user/login").body);
    // The whole body is compared, so an extra field would fail too. The password leaves as 32
    // upper-case hex digits instead of the typed text, and the mobile number travels as loginCode.
    EXPECT_EQ(sent, (json{{"loginCode", "18812345678"}, {"password", "E1DB6F0379E148A24BE84916D1457BD0"}}));
    EXPECT_EQ(nav->viewControllers().size(), 1u) << "the login screen popped itself";
}

// The server accepts the login, but the user it returns has an empty headUrl and little beyond an
// id and a nickname. The user is then handed to the profile screen and is not stored as the
// current user.
TEST_F(SignInScreensTest, AnIncompleteUserGoesOnToProfileCompletionUnstored) {
    server.on("POST", "/api/user/login", accountOk({{"userid", 7}, {"nickname", "阿花"}, {"headUrl", ""}}));
    auto login = openLogin();
    fillLogin(*login, "13812345678", "abcdef");
    tap(login->finishButton());
    // Three screens: the root, the login screen and the profile screen. The login screen stays
    // underneath here, whereas a complete user makes it pop itself.
    ASSERT_TRUE(waitFor([&] { return nav->viewControllers().size() == 3; }));
    // The navigation stack keeps the screen alive, so the raw pointer is good for as long as
    // nothing pops it.
    auto* profile = dynamic_cast<QVSRegisterProfileViewController*>(nav->topViewController().get());
    ASSERT_TRUE(profile);
    ASSERT_TRUE(profile->userInfoBean);
    EXPECT_EQ(profile->userInfoBean->userid, 7);
    EXPECT_EQ(QVSUserDataCenter::shareInstance().getCurrentUser(), nullptr);
    // The login is no longer marked as running, so its button would work again if the user came
    // back to this screen.
    EXPECT_FALSE(login->isRequesting());
}

// The button ignores taps while a request is out, so a refusal has to end that state. The second
// request reaching the server proves that it did.
TEST_F(SignInScreensTest, AFailedLoginLetsTheUserTryAgain) {
    server.on("POST", "/api/user/login", accountRefused("手机号或密码错误"));
    auto login = openLogin();
    fillLogin(*login, "13812345678", "wrong1");
    tap(login->finishButton());
    // The second tap must wait for this; sent earlier it would be swallowed like a double tap.
    ASSERT_TRUE(waitFor([&] { return !login->isRequesting(); }));
    tap(login->finishButton());
    ASSERT_TRUE(waitFor([&] { return server.requestsTo("/api/user/login").size() == 2; }));
    EXPECT_EQ(nav->topViewController(), login);
}

TEST_F(SignInScreensTest, FieldsRefuseLongPastesAndTheReturnKeyMovesOn) {
    auto login = openLogin();
    auto& mobile = *login->mobileTextView();
    auto& password = *login->passwordTextView();
    // A paste that is too long is refused whole and not cut down: after 17 characters the field is
    // still empty, while 16 go in.
    paste(mobile, "12345678901234567");  // 17 at once
    EXPECT_EQ(mobile.text(), "");
    paste(mobile, "1234567890123456");
    EXPECT_EQ(mobile.text(), "1234567890123456");
    mobile.setText("");
    type(password, "abcdefghijklmnopqrst");  // 20, one by one
    EXPECT_EQ(password.text(), "abcdefghijklmnopqrst");

    password.setText("");
    // The tap gives the number field the keyboard, and the inserted line break then acts as the
    // return key.
    tap(login->mobileTextView());
    mobile.insertText("\n");
    EXPECT_TRUE(password.isFirstResponder()) << "an empty password field takes the keyboard";
    // With the password already filled there is no empty field to move to, so the return key puts
    // the keyboard away.
    password.setText("x");
    tap(login->mobileTextView());
    mobile.insertText("\n");
    EXPECT_FALSE(mobile.isFirstResponder());
    EXPECT_FALSE(password.isFirstResponder());
}

// The gender is checked on the device between the platform's authorization and the request to the
// server. A man ends on the notice screen; a woman's profile is sent and she is logged in.
TEST_F(SignInScreensTest, SocialLoginStopsMenAndSendsWomenWithThePlatformCode) {
    server.on("POST", "/api/user/thirdlogin", accountOk(accountCompleteUser()));
    auto login = openLogin();
    auto& sdk = SocialSDK::defaultInstance();

    SocialSDK::UserProfile man;
    man.uid = "q1";
    man.nickname = "QQ男";
    man.gender = SocialSDK::Male;
    // Sets the platform's answer before the tap that asks for it: first the credentials with the
    // open id, then the user's profile.
    sdk.programAuthorization(QVSThirdPartyFactory::QZone, {"tok", "open-q"}, man);
    tap(login->qqButton());
    // Moves the clock so that the authorization's answer and the change of screen are done before
    // the top screen is read.
    host->advance(1);
    ASSERT_TRUE(dynamic_cast<QVSMaleForbiddenViewController*>(nav->topViewController().get()));
    EXPECT_EQ(server.requestCount(), 0u) << "nothing reaches the server";
    auto* notice = dynamic_cast<QVSMaleForbiddenViewController*>(nav->topViewController().get());
    // Going back from the notice must uncover the same login screen, because the second half of
    // the test goes on using it.
    notice->goBack();
    host->advance(1);
    EXPECT_EQ(nav->topViewController(), login);

    SocialSDK::UserProfile woman;
    woman.uid = "w9";
    woman.nickname = "微博姑娘";
    woman.gender = SocialSDK::Female;
    woman.profileImage = "http://wb/1.jpg";
    sdk.programAuthorization(QVSThirdPartyFactory::Weibo, {"tok", "open-w"}, woman);
    tap(login->sinaButton());
    ASSERT_TRUE(waitFor([&] { return nav->viewControllers().size() == 1; }));
    json sent = json::parse(server.requestTo("/api/user/thirdlogin").body);
    // The openid is the "open-w" of the credentials, not the profile's uid "w9". Female is sent as
    // sex 1 and Weibo as s 2; the age, province and city that the profile left unset go out as 0
    // and empty strings.
    EXPECT_EQ(sent, (json{{"sex", 1}, {"s", 2}, {"openid", "open-w"}, {"headUrl", "http://wb/1.jpg"},
                          {"nickname", "微博姑娘"}, {"age", 0}, {"province", ""}, {"city", ""}}));
    EXPECT_TRUE(QVSUserDataCenter::shareInstance().getCurrentUser());
}

// Walks through four ways to fail before the server is involved. Clearing the toasts in between
// makes sure that a text belongs to the step just taken.
TEST_F(SignInScreensTest, SocialLoginFailuresShowTheirTexts) {
    auto login = openLogin();
    auto& sdk = SocialSDK::defaultInstance();
    sdk.programAuthorizationCancel(QVSThirdPartyFactory::QZone);
    tap(login->qqButton());
    host->advance(0.5);
    EXPECT_TRUE(toasts().empty()) << "a cancel says nothing";
    clearToasts();
    sdk.setAppInstalled(SocialSDK::ClientApp::WeChat, false);
    tap(login->weixinButton());
    host->advance(0.5);
    EXPECT_EQ(lastToast(), "请先安装微信");
    clearToasts();
    sdk.programAuthorizationFailure(QVSThirdPartyFactory::Weibo, 1);
    tap(login->sinaButton());
    host->advance(0.5);
    EXPECT_EQ(lastToast(), "第三方登录失败");
    clearToasts();
    // Here the authorization itself succeeds but brings no profile, which has its own text,
    // different from that of a failed authorization.
    sdk.programAuthorization(QVSThirdPartyFactory::Weibo, {"tok", "open-w"}, std::nullopt);  // no user data
    tap(login->sinaButton());
    host->advance(0.5);
    EXPECT_EQ(lastToast(), "获取用户信息失败");
    EXPECT_EQ(server.requestCount(), 0u);
}

// Starts its tests on the registration screen with the login screen below it, a stack of three,
// and keeps both so that a test can check where the flow returns to.
class RegisterScreenTest : public SignInScreensTest {
protected:
    void SetUp() override {
        // The base goes first, since opening a screen needs the navigation stack and host it sets
        // up.
        SignInScreensTest::SetUp();
        login = openLogin();
        tap(login->registerButton());
        // Lets the push finish, so that the top screen is the registration screen and no longer
        // the login screen.
        host->advance(1);
        reg = std::dynamic_pointer_cast<QVSRegisterViewController>(nav->topViewController());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // pointer without checking it.
        ASSERT_TRUE(reg);
    }
    std::shared_ptr<QVSLoginViewController> login;
    std::shared_ptr<QVSRegisterViewController> reg;
};

// Ten characters are refused on the device without a request; eleven are enough to ask for a code,
// whatever they are.
TEST_F(RegisterScreenTest, TheCodeButtonCountsDownAndComesBackOnFailure) {
    reg->mobileTextField()->setText("1381234567");
    tap(reg->verifyButton());
    EXPECT_EQ(lastToast(), "请填写您的手机号码码");
    EXPECT_EQ(server.requestCount(), 0u);
    clearToasts();

    server.on("POST", "/api/user/regsms", accountOk());
    reg->mobileTextField()->setText("1381234567a");  // eleven characters: asked for, unchecked
    tap(reg->verifyButton());
    // The count starts with the tap and not with the reply: the title and the blocked button are
    // checked before the sent toast is waited for.
    EXPECT_EQ(reg->verifyButton()->currentTitle(), "60秒");
    EXPECT_FALSE(reg->verifyButton()->isUserInteractionEnabled());
    EXPECT_TRUE(waitForToast("验证码已发送"));
    host->advance(30);
    EXPECT_EQ(reg->verifyButton()->currentTitle(), "30秒");
    // 30 + 31 = 61 seconds, one past the full count of 60, after which the button has its first
    // title back and takes taps.
    host->advance(31);
    EXPECT_EQ(reg->verifyButton()->currentTitle(), "获取验证码");
    EXPECT_TRUE(reg->verifyButton()->isUserInteractionEnabled());

    // Registers a new answer for the same path, so the next tap is refused where the first one
    // succeeded.
    server.on("POST", "/api/user/regsms", accountRefused("该手机号已注册"));
    tap(reg->verifyButton());
    // With the clock held, only the refusal's reply can make the button usable again.
    ASSERT_TRUE(waitHeld([&] { return reg->verifyButton()->isUserInteractionEnabled(); }));
    host->advance(1);  // the tick already due still shows
    EXPECT_EQ(reg->verifyButton()->currentTitle(), "获取验证码");
    EXPECT_TRUE(reg->verifyButton()->isUserInteractionEnabled()) << "usable at once after a failure";
}

// Each row passes the checks of the rows above it and fails the next: number missing, number
// malformed, code missing, password missing, password shorter than six.
TEST_F(RegisterScreenTest, ChecksInOrder) {
    const struct {
        const char* mobile;
        const char* code;
        const char* password;
        const char* toast;
    } cases[] = {
        {"", "", "", "请填写您的手机号码码"},
        {"1381234567a", "1234", "secret", "您输入的手机号码不正确"},
        {"13812345678", "", "secret", "请填写验证码"},
        {"13812345678", "1234", "", "请填写您的密码"},
        {"13812345678", "1234", "12345", "密码不能少于6位"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        reg->mobileTextField()->setText(c.mobile);
        reg->verifyTextField()->setText(c.code);
        reg->passwordTextField()->setText(c.password);
        tap(reg->finishButton());
        EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
        clearToasts();
    }
    EXPECT_EQ(server.requestCount(), 0u);
    // Both pastes are too long and refused whole, so the fields keep the values left by the last
    // row of the table.
    paste(*reg->verifyTextField(), "1234567");
    paste(*reg->mobileTextField(), "123456789012345678901");
    EXPECT_EQ(reg->verifyTextField()->text(), "1234");
    EXPECT_EQ(reg->mobileTextField()->text(), "13812345678");
}

// Registering leads straight into a login with the same details. That login returns a user with
// nothing but an id, so the flow goes on to the profile screen, making four screens: root, login,
// registration, profile.
TEST_F(RegisterScreenTest, RegistersLogsInAndOpensAnEmptyProfile) {
    // The reply is held until the second tap is in: that tap surely comes while the first is out.
    ReplyLatch registering;
    server.on("POST", "/api/user/reg", accountOk({{"userid", 9}}).heldBy(registering));
    server.on("POST", "/api/user/login", accountOk({{"userid", 9}}));
    reg->mobileTextField()->setText("13812345678");
    reg->verifyTextField()->setText("246810");
    reg->passwordTextField()->setText("123456");
    tap(reg->finishButton());
    tap(reg->finishButton());  // still out: sends nothing
    registering.release();
    ASSERT_TRUE(waitFor([&] { return nav->viewControllers().size() == 4; }));
    EXPECT_EQ(server.requestsTo("/api/user/reg").size(), 1u);
    json sent = json::parse(server.requestTo("/api/user/reg").body);
    EXPECT_EQ(sent, (json{{"loginCode", "13812345678"}, {"password", StringExtension::MD5("123456")},
                          {"checkCode", "246810"}}));
    auto* profile = dynamic_cast<QVSRegisterProfileViewController*>(nav->topViewController().get());
    ASSERT_TRUE(profile);
    // Unlike a login with an incomplete user, this path hands no user to the profile screen, which
    // is why its four rows start blank.
    EXPECT_FALSE(profile->userInfoBean);
    for (long row = 0; row < 4; ++row) EXPECT_EQ(profile->row(row)["value"], "") << row;
    EXPECT_EQ(QVSUserDataCenter::shareInstance().getCurrentUser(), nullptr);
    EXPECT_EQ(reg->verifyButton()->currentTitle(), "获取验证码");
}

// The registration has gone through when the login answers 500. The screen therefore reports that
// state with a text of its own and goes back to the login screen that was already open, where the
// user can sign in.
TEST_F(RegisterScreenTest, ARegistrationWhoseLoginFailsSaysSoAndReturnsToLogin) {
    server.on("POST", "/api/user/reg", accountOk({{"userid", 9}}));
    server.on("POST", "/api/user/login", FixtureReply::text("down", 500));
    reg->mobileTextField()->setText("13812345678");
    reg->verifyTextField()->setText("246810");
    reg->passwordTextField()->setText("123456");
    tap(reg->finishButton());
    EXPECT_TRUE(waitForToast(QVSRegisterViewController::kRegisteredLoginFailed));
    ASSERT_TRUE(waitFor([&] { return nav->topViewController() == login; }));
}

// The code field lies between number and password. Since it is filled, the return key passes over
// it to the empty password field.
TEST_F(RegisterScreenTest, TheReturnKeySkipsFilledFields) {
    reg->verifyTextField()->setText("1234");
    tap(reg->mobileTextField());
    reg->mobileTextField()->insertText("\n");
    EXPECT_TRUE(reg->passwordTextField()->isFirstResponder());
}

// Adds no setup of its own, because the second test below needs a stack without a login screen.
class ResetScreensTest : public SignInScreensTest {};

TEST_F(ResetScreensTest, TwoStepsBackToTheLoginScreen) {
    auto login = openLogin();
    tap(login->forgotButton());
    host->advance(1);
    auto forgot = std::dynamic_pointer_cast<QVSForgotPWViewController>(nav->topViewController());
    ASSERT_TRUE(forgot);
    tap(forgot->nextButton());
    EXPECT_EQ(lastToast(), "请填写您的手机号码码");
    clearToasts();

    server.on("POST", "/api/user/resetpwdsms", accountOk());
    // The reset's code button accepts a single character, where the registration's wants eleven.
    forgot->mobileTextField()->setText("1");  // any number may ask
    tap(forgot->verifyButton());
    EXPECT_TRUE(waitForToast("验证码已发送"));
    clearToasts();
    // The number is still "1" and the code is empty; the missing code is what gets reported.
    tap(forgot->nextButton());
    EXPECT_EQ(lastToast(), "请填写验证码");
    clearToasts();

    server.on("POST", "/api/user/resetpwd/check", accountOk());
    forgot->mobileTextField()->setText("13812345678");
    forgot->verifyTextField()->setText("246810");
    tap(forgot->nextButton());
    host->advance(1);  // the tick already due still shows
    EXPECT_EQ(forgot->verifyButton()->currentTitle(), "获取验证码") << "the check ends the count";
    // Root, login, first step and second step. The second step receives the number and code that
    // the check was made with, since its own request has to send them again.
    ASSERT_TRUE(waitFor([&] { return nav->viewControllers().size() == 4; }));
    auto step2 = std::dynamic_pointer_cast<QVSResetPWViewController>(nav->topViewController());
    ASSERT_TRUE(step2);
    EXPECT_EQ(step2->loginCode, "13812345678");
    EXPECT_EQ(step2->checkCode, "246810");

    // Both fields must be filled before lengths are looked at: "12345" with no confirmation asks
    // for the confirmation. Then come the password's length, the confirmation's length, and last
    // whether the two match.
    const struct {
        const char* password;
        const char* confirmation;
        const char* toast;
    } cases[] = {
        {"", "", "请填写您的密码"},      {"123456", "", "请填写确认密码"},
        {"12345", "", "请填写确认密码"}, {"12345", "123456", "密码不能少于6位"},
        {"123456", "12345", "确认密码不能少于6位"}, {"123456", "654321", "两次输入的密码不一致"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        step2->passwordTextField()->setText(c.password);
        // On this screen verifyTextField holds the repeated password; the code from the message is
        // in checkCode.
        step2->verifyTextField()->setText(c.confirmation);
        tap(step2->nextButton());
        EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
        clearToasts();
    }
    // The last row left "123456" in the field, and the refused paste of seven characters does not
    // change it.
    paste(*step2->passwordTextField(), "1234567");
    EXPECT_EQ(step2->passwordTextField()->text(), "123456");

    server.on("POST", "/api/user/resetpwd", accountOk());
    // The confirmation still reads "654321" from the last row, so it has to be set to match before
    // the request can go out.
    step2->verifyTextField()->setText("123456");
    tap(step2->nextButton());
    ASSERT_TRUE(waitFor([&] { return nav->topViewController() == login; }));
    // Both reset screens are gone from the stack, and the login screen is the very one opened at
    // the start, not a new copy.
    EXPECT_EQ(stackClasses(), (std::vector<std::string>{"LoggingScreen", "QVSLoginViewController"}));
    json sent = json::parse(server.requestTo("/api/user/resetpwd").body);
    EXPECT_EQ(sent, (json{{"loginCode", "13812345678"}, {"password", StringExtension::MD5("123456")},
                          {"checkCode", "246810"}}));
}

// Opens the second step directly on the root, so there is no login screen to return to. The reset
// then shows its own closing text and goes back to the root.
TEST_F(ResetScreensTest, WithoutALoginScreenTheResetSaysSoAndReturnsToTheRoot) {
    server.on("POST", "/api/user/resetpwd", accountOk());
    auto step2 = std::make_shared<QVSResetPWViewController>();
    // The first step normally passes these two on; here they are set by hand before the screen
    // opens.
    step2->loginCode = "13812345678";
    step2->checkCode = "1";
    open(step2);
    step2->passwordTextField()->setText("abcdef");
    step2->verifyTextField()->setText("abcdef");
    tap(step2->nextButton());
    EXPECT_TRUE(waitForToast(QVSResetPWViewController::kResetDone));
    ASSERT_TRUE(waitFor([&] { return nav->viewControllers().size() == 1; }));
}

}  // namespace
}  // namespace qvs::test
