// A new user through the screens against an in-process sample server: the login screen leads to
// registration, the SMS code arrives, registering logs in and opens profile completion, and the
// completed profile (with a camera avatar) is stored on the phone and on the server.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "UI/account/QVSLoginViewController.h"
#include "UI/account/QVSRegisterProfileHeaderView.h"
#include "UI/account/QVSRegisterProfileViewController.h"
#include "UI/account/QVSRegisterViewController.h"
#include "UI/composer/KrelImageCropViewController.h"
#include "UI/composer/QVSImagePickerController.h"
#include "UI/composer/QVSOperationInfoSelectViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/device/QVSSystemInfo.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "business/frame/QVSBasicBiz.h"
#include "business/user/QVSGetMessageCountHandler.h"
#include "business/user/QVSMyLikeHandler.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/InputDriver.h"
#include "platform/media/CameraPictureSource.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/AlertPanel.h"
#include "tests/app/CameraShotSupport.h"
#include "tests/app/SampleServerScreenTest.h"
#include "tests/platform/ui/UiTestEnvironment.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TempSandbox.h"
#include "tests/support/TestData.h"
#include "tools/sample-server/SampleDatabase.h"
#include "tools/sample-server/SampleServer.h"
#include "tools/sample-server/SampleStatement.h"

namespace qvs::test {
namespace {

// Walks one navigation controller from login through registration to profile completion, then
// compares the signed-in user and the server's own table with what was entered. Buttons are tapped
// through the input driver, while table rows and the nickname result are delivered by calling the
// profile controller directly. The manual clock is advanced between steps so that transitions and
// panels can finish, and server replies are awaited by polling. The phone number entered at
// registration is the key for both database lookups.
constexpr const char* kRegisterSmsCode = "246810";

class RegisterOverSampleServerTest : public SampleServerScreenTest {
protected:
    // Fixing the server's SMS code through its options lets the test type the right code without
    // reading a message.
    RegisterOverSampleServerTest()
        : SampleServerScreenTest("register", 1, [](sample::SampleOptions& options) { options.smsCode = kRegisterSmsCode; }) {}

    // The server answers on its own thread: wait for it with the clock held, and let the clock
    // run in between so that pushes and pops can end.
    bool waitFor(const std::function<bool()>& done) { return waitForServer(*host, done); }
    // Returns void because ASSERT_TRUE needs that; a failed assertion leaves only this helper, and
    // the caller runs on. Settling afterwards lets the effects of the tap finish before the next
    // step.
    void tap(const std::shared_ptr<View>& view) {
        ASSERT_TRUE(view);
        ASSERT_TRUE(driver->tap(*view));
        host->settle();
    }
    // Null when the top controller is of another type, so it doubles as the check that a screen
    // has been reached.
    template <class T>
    std::shared_ptr<T> top() {
        return std::dynamic_pointer_cast<T>(nav->topViewController());
    }
};

TEST_F(RegisterOverSampleServerTest, ANewUserRegistersAndCompletesTheProfile) {
    // Login is the root of the stack, which is why a stack size of 1 near the end means that
    // registration and profile are both gone.
    auto login = std::make_shared<QVSLoginViewController>();
    nav = std::make_shared<QVSNavigationController>(login);
    host->setRootViewController(nav);
    host->settle();

    tap(login->registerButton());
    host->advance(1);
    auto reg = top<QVSRegisterViewController>();
    ASSERT_TRUE(reg);
    reg->mobileTextField()->setText("13912345678");
    tap(reg->verifyButton());
    ASSERT_TRUE(waitFor([&] { return !reg->verifyButton()->isUserInteractionEnabled(); }));
    // The code must be stored before the registration that quotes it goes out.
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
            // The server writes from its own thread, so the query runs under the database lock.
            // The lock is taken anew on each poll and released when the lambda returns, which
            // leaves the server room to store the row in between.
            auto held = server->database().lock();
            sample::SampleStatement sent(server->database(), "SELECT 1 FROM sms WHERE phone = ?1");
            sent.with(std::string("13912345678"));
            return sent.step();
        },
        20, RunLoop::ManualTime::Holds));
    // The wait for the stored row held the clock, so it took nothing off the countdown; these two
    // seconds do.
    host->advance(2);
    EXPECT_EQ(reg->verifyButton()->currentTitle(), "57秒") << "the code is on its way; the count runs";
    reg->verifyTextField()->setText(kRegisterSmsCode);
    reg->passwordTextField()->setText("abc123");
    tap(reg->finishButton());
    ASSERT_TRUE(waitFor([&] { return top<QVSRegisterProfileViewController>() != nullptr; }))
        << lastMessage();
    auto profile = top<QVSRegisterProfileViewController>();
    EXPECT_EQ(QVSUserDataCenter::shareInstance().getCurrentUser(), nullptr) << "not signed in before completion";

    // Hands over the nickname as the selection screen would on finishing, without opening that
    // screen.
    profile->QVSOperationInfoSelectViewControllerSelectFinish(QVSOperationInfoSelectViewController::Nickname, "新姑娘");
    TableView* table = nullptr;
    // Takes the first table among the direct subviews; the selection calls below need it as their
    // argument.
    for (const auto& view : profile->view()->subviews())
        if (!table) table = dynamic_cast<TableView*>(view.get());
    ASSERT_TRUE(table);
    // Row 1 asks through an alert panel, so the clock moves on before the topmost panel's first
    // button is tapped. Rows 2 and 3 open pickers instead, which are confirmed on whatever they
    // have preselected.
    profile->didSelectRowAtIndexPath(*table, {0, 1});
    host->advance(1);
    ASSERT_TRUE(AlertPanel::visiblePanels().back()->tapButtonAtIndex(0));
    profile->didSelectRowAtIndexPath(*table, {0, 2});
    host->advance(1);
    tap(profile->pickerTopView()->okBtn());
    profile->didSelectRowAtIndexPath(*table, {0, 3});
    host->advance(1);
    tap(profile->doublePickerTopView2()->okBtn());
    host->advance(1);

    profile->showImgPicker();
    host->advance(1);
    auto crop = shootIntoCrop(*nav);
    ASSERT_TRUE(crop);
    tap(crop->chooseButton());
    // The cropped picture reaches the profile some time after the tap, and it must be there before
    // the profile is submitted.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return profile->uploadImage() != nullptr; }, kHangGuardSeconds));
    host->advance(1);

    tap(profile->headerView()->okBtn());
    ASSERT_TRUE(waitFor([&] { return nav->viewControllers().size() == 1; }))
        << lastMessage();
    auto user = QVSUserDataCenter::shareInstance().getCurrentUser();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->nickname, "新姑娘");
    EXPECT_FALSE(user->headUrl.value_or("").empty());
    // Held to the end of the test, because the statement below reads from the same database. Being
    // declared first, the lock outlives the statement.
    auto held = server->database().lock();
    sample::SampleStatement query(server->database(), "SELECT nickname, province, city FROM users WHERE loginCode = ?1");
    query.with(std::string("13912345678"));
    ASSERT_TRUE(query.step());
    EXPECT_EQ(query.text(0), "新姑娘");
    // Row 3 shows province and city joined by two spaces, so the stored columns are joined the
    // same way. This ties the picker's preselected value to what the server saved without naming a
    // place.
    EXPECT_EQ(query.text(1) + "  " + query.text(2), profile->row(3)["value"].get<std::string>());
}

}  // namespace
}  // namespace qvs::test
