// A new user's first diary, through the running app's screens against an in-process sample
// server: from the signed-out mine tab to the login screen and registration with the SMS code,
// profile completion, then "我的变美记" from the signed-in mine tab, "记录新手术" with the operation
// day and item, the first record composed with a photo and published, and the diary shown
// back in the user's own diaries and stored by the server.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "UI/account/QVSLoginViewController.h"
#include "UI/account/QVSMineMainViewController.h"
#include "UI/account/QVSRegisterProfileHeaderView.h"
#include "UI/account/QVSRegisterProfileViewController.h"
#include "UI/account/QVSRegisterViewController.h"
#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/basicUI/QVSNodataView.h"
#include "UI/basicUI/QVSSelectItemTableViewController.h"
#include "UI/composer/KrelImageCropViewController.h"
#include "UI/composer/QVSCreateSecStepController.h"
#include "UI/composer/QVSDayPickerSheet.h"
#include "UI/composer/QVSImagePickerController.h"
#include "UI/composer/QVSOperationInfoSelectViewController.h"
#include "UI/composer/QVSOperationInfoViewController.h"
#include "UI/composer/QVSPainSelectViewController.h"
#include "UI/composer/QVSPostSelectOneViewController.h"
#include "UI/diary/QVSLiveDetailViewController.h"
#include "UI/diary/QVSLiveSendEnterCell.h"
#include "UI/diary/QVSMineLiveViewController.h"
#include "UI/frame/QVSAppDelegate.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/DateExtension.h"
#include "basicframework/device/QVSSystemInfo.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "business/diary/QVSLiveBean.h"
#include "business/diary/QVSLiveDetailBean.h"
#include "business/diary/QVSLivePostBean.h"
#include "business/diary/QVSPickerImageBean.h"
#include "business/photo/QVSPhotoBiz.h"
#include "business/reference/QVSSelectItemBean.h"
#include "business/user/QVSGetMessageCountHandler.h"
#include "business/user/QVSMyLikeHandler.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/Image.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/InputDriver.h"
#include "platform/host/WheelTurning.h"
#include "platform/media/CameraPictureSource.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/lists/DatePicker.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/AlertPanel.h"
#include "platform/ui/view/Application.h"
#include "platform/ui/view/Window.h"
#include "tests/app/ItemPickerAnswer.h"
#include "tests/app/SampleServerSupport.h"
#include "tests/platform/ui/UiTestEnvironment.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TempSandbox.h"
#include "tests/support/TestData.h"
#include "tools/sample-server/SampleDatabase.h"
#include "tools/sample-server/SampleServer.h"
#include "tools/sample-server/SampleStatement.h"

namespace qvs::test {
namespace {

using nlohmann::json;

// Walks a single new account through the whole app and then checks the server's tables against
// what the screens showed. The fixture starts the server and the app together and gives the test
// small helpers for tapping, typing, finding the top screen and waiting on replies. Each part of
// the test needs the state left by the part before: registration makes the user, the signed-in
// mine tab opens the diaries, and the diary id read from the composer ties the list to the stored
// rows. Replies arrive from the server's thread, so steps that depend on them poll a condition,
// while local animations end when the host's clock is advanced.
constexpr const char* kNewUserSmsCode = "135790";
// Typed on the registration screen, then used to look up the stored SMS code and, as loginCode,
// the new user's row.
constexpr const char* kNewUserPhone = "13812340001";

// Depth-first search in subview order that tests the view itself before its children. The first
// table found wins, null means there is none, and the pointer still belongs to the view tree.
TableView* newUserFirstTable(View& view) {
    if (auto* table = dynamic_cast<TableView*>(&view)) return table;
    for (const auto& child : view.subviews())
        if (auto* table = newUserFirstTable(*child)) return table;
    return nullptr;
}

// Fixture that owns the server, the host, the input driver and the app. They depend on one
// another, so SetUp builds them and TearDown releases them in a fixed order.
class NewUserDiaryOverSampleServerTest : public UiTest {
protected:
    // The server is started and the process-wide singletons are reset before the app launches, so
    // the app begins signed out and with nothing left over from an earlier test in the same
    // process.
    void SetUp() override {
        UiTest::SetUp();
        // The process id keeps apart the folders of test processes that run at the same time.
        folder_ = std::filesystem::temp_directory_path() / ("qvs-new-user-" + std::to_string(::getpid()));
        // Handing the code to the server makes the SMS step predictable: the test can type a code
        // it knows beforehand.
        server = startSampleServer(folder_, 1, kNewUserSmsCode);
        // A constant identifier keeps the run independent of the machine it is on.
        Device::current().registerIdentifierProvider(QVSSystemInfo::kDeviceIdentifierComponent,
                                                     [] { return std::string("6B29FC40-CA47-1067-B31D-00DD010662DA"); });
        QVSNetworkManager::resetForTesting();
        resetSampleUsers();
        QVSPhotoBiz::shareInstance().resetForTesting();
        CameraPictureSource::shared().reset();
        // Keeps the text of server errors so that a failed wait can print the latest one. The
        // callback captures the fixture, so it must be removed before the fixture goes away.
        serverMessages_ = NotificationCenter::defaultCenter().addObserver(
            QVSServerErrorNotification, [this](const Notification& note) {
                if (note.object.is_string()) messages.push_back(note.object.get<std::string>());
            });

        // Host and driver are empty until this call fills them, so nothing earlier in SetUp can
        // use them.
        app = launchPastSplash(host, driver);
        // A fatal failure here skips the test body, but TearDown still runs, which is why it
        // checks the host before using it.
        ASSERT_TRUE(app);
    }
    void TearDown() override {
        NotificationCenter::defaultCenter().removeObserver(serverMessages_);
        for (auto& panel : AlertPanel::visiblePanels()) panel->dismissWithClickedButtonIndex(-1, false);
        // Lets transitions still under way finish before the driver and host are released.
        if (host) host->advance(5);
        driver.reset();
        host.reset();
        resetSampleUsers();
        QVSPhotoBiz::shareInstance().resetForTesting();
        CameraPictureSource::shared().reset();
        UiTest::TearDown();
        app.reset();
        // Stopped last, after the app has been released, so no screen is left that could still be
        // talking to it.
        stopSampleServer(server, folder_);
    }
    // The server answers on its own thread: wait with the clock held, and let it run in between
    // so that pushes, pops and the strip's steps can end.
    bool waitFor(const std::function<bool()>& done) { return waitForServer(*host, done); }
    // Checks the pointer and the tap itself, then settles so the next line sees the result. A
    // failed assertion returns from this helper only, not from the test that called it.
    void tap(const std::shared_ptr<View>& view) {
        ASSERT_TRUE(view);
        ASSERT_TRUE(driver->tap(*view));
        host->settle();
    }
    void tapRow(View& screen, IndexPath path) {
        TableView* table = newUserFirstTable(screen);
        ASSERT_TRUE(table);
        // The row is scrolled in without animation and settled first, because the tap needs a cell
        // that is laid out on screen.
        table->scrollToRowAtIndexPath(path, TableViewScrollPosition::None, false);
        host->settle();
        TableViewCell* cell = table->cellForRowAtIndexPath(path);
        ASSERT_TRUE(cell) << "row " << path.section << "." << path.row;
        ASSERT_TRUE(driver->tap(*cell));
        host->settle();
    }
    QVSNavigationController& nav() { return *app->rootViewController; }
    // Null when the top screen is of another class, so the same call serves to fetch a screen, to
    // assert which one shows and as a condition to wait on.
    template <class Screen> std::shared_ptr<Screen> top() {
        return std::dynamic_pointer_cast<Screen>(nav().topViewController());
    }
    // The registration code the server keeps for `phone`, read while its handlers wait.
    std::string storedSmsCode(const std::string& phone) {
        // Declared before the statement and therefore released after it, so the lock covers the
        // whole read.
        auto lock = server->database().lock();
        sample::SampleStatement sms(server->database(), "SELECT code FROM sms WHERE phone = ?1 AND purpose = 'reg'");
        sms.with(phone);
        // No row yet gives an empty string, which differs from the expected code, so a caller can
        // simply poll.
        return sms.step() ? sms.text(0) : std::string();
    }
    std::string lastMessage() const { return messages.empty() ? std::string("no message") : messages.back(); }

    TempSandbox sandbox;
    std::unique_ptr<sample::SampleServer> server;
    std::shared_ptr<QVSAppDelegate> app;
    std::unique_ptr<HeadlessHost> host;
    std::unique_ptr<InputDriver> driver;
    std::vector<std::string> messages;

private:
    NotificationCenter::Token serverMessages_ = 0;
    std::filesystem::path folder_;
};

// One chain of steps: `mine`, `diaries` and `composer` are kept after other screens cover them and
// are compared again later, and `place` and `gid` are carried to the database checks at the end.
TEST_F(NewUserDiaryOverSampleServerTest, ANewUserRegistersAndPublishesTheFirstDiaryRecord) {
    ASSERT_EQ(app->window->rootViewController(), app->rootViewController) << "the main frame shows";

    // ---- The mine tab, signed out: its login header leads to the login screen ----
    ASSERT_TRUE(driver->tap(*app->mainController->tabbar()->tabbarButtons[3]));
    host->settle();
    // The tab button and its controller share index 3.
    auto mine = std::dynamic_pointer_cast<QVSMineMainViewController>(app->mainController->controllers[3]);
    ASSERT_TRUE(mine);
    // Starting point for the later check on this same controller, which has to change its layout
    // in place after sign-in.
    EXPECT_FALSE(mine->isSignedInLayout());
    ASSERT_TRUE(mine->loginEnterView);
    tap(mine->loginEnterView->loginButton);
    // The push is animated, so the clock moves on before the top screen is read.
    host->advance(1);
    auto login = top<QVSLoginViewController>();
    ASSERT_TRUE(login);

    // ---- Registration with the SMS code the server sent ----
    tap(login->registerButton());
    host->advance(1);
    auto reg = top<QVSRegisterViewController>();
    ASSERT_TRUE(reg);
    tap(reg->mobileTextField());
    // Typed text goes to the field in focus, so the tap on the field has to come first.
    ASSERT_TRUE(driver->type(kNewUserPhone));
    EXPECT_EQ(reg->mobileTextField()->text(), kNewUserPhone);
    tap(reg->verifyButton());
    // Waits on the server's table, not on the screen: the row shows that the request was handled.
    ASSERT_TRUE(waitFor([&] { return storedSmsCode(kNewUserPhone) == kNewUserSmsCode; })) << lastMessage();
    // While the count runs, the button takes no touches, so a second code can't be asked for by
    // tapping it again.
    EXPECT_FALSE(reg->verifyButton()->isUserInteractionEnabled());
    EXPECT_NE(reg->verifyButton()->currentTitle().find("秒"), std::string::npos) << "the count runs";
    tap(reg->verifyTextField());
    ASSERT_TRUE(driver->type(kNewUserSmsCode));
    tap(reg->passwordTextField());
    ASSERT_TRUE(driver->type("pass1234"));
    tap(reg->finishButton());
    // The profile screen comes up only after the server's reply, so this needs a wait and not just
    // a clock advance.
    ASSERT_TRUE(waitFor([&] { return top<QVSRegisterProfileViewController>() != nullptr; })) << lastMessage();

    // ---- Profile completion: nickname, sex, birth date, place, a camera avatar ----
    auto profile = top<QVSRegisterProfileViewController>();
    // Calls the callback that reports a chosen nickname, without opening the screen for entering
    // it.
    profile->QVSOperationInfoSelectViewControllerSelectFinish(QVSOperationInfoSelectViewController::Nickname, "小满");
    host->settle();
    tapRow(*profile->view(), {0, 1});
    host->advance(1);
    // Also guards the next line, since back() on an empty list is undefined.
    ASSERT_FALSE(AlertPanel::visiblePanels().empty()) << "the sex sheet shows";
    ASSERT_TRUE(AlertPanel::visiblePanels().back()->tapButtonAtIndex(0));
    host->settle();
    tapRow(*profile->view(), {0, 2});
    host->advance(1);
    // No wheel is turned here or for the place below, so OK accepts the values the pickers opened
    // with.
    tap(profile->pickerTopView()->okBtn());
    tapRow(*profile->view(), {0, 3});
    host->advance(1);
    tap(profile->doublePickerTopView2()->okBtn());
    host->advance(1);
    // Kept to be compared at the end with the province and city the server stored.
    const std::string place = profile->row(3)["value"].get<std::string>();
    EXPECT_FALSE(place.empty()) << "the place row shows the province and city picked";

    profile->showImgPicker();
    host->advance(1);
    auto camera = std::dynamic_pointer_cast<QVSImagePickerController>(nav().presentedViewController());
    ASSERT_TRUE(camera);
    // The picture is queued before savePhoto asks the source for one.
    CameraPictureSource::shared().push(Image::fromFile(testDataPath("exif-orientation/Portrait_6.jpg")));
    camera->savePhoto();
    // The crop screen comes from work on the main run loop, not from a server reply, so the loop
    // is run directly with a time limit against hanging.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return camera->presentedViewController() != nullptr; }, kHangGuardSeconds));
    auto crop = std::dynamic_pointer_cast<KrelImageCropViewController>(camera->presentedViewController());
    ASSERT_TRUE(crop);
    tap(crop->chooseButton());
    // The cropped picture has to reach the profile before OK is tapped, or the form would be sent
    // without it.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return profile->uploadImage() != nullptr; }, kHangGuardSeconds));
    host->advance(1);
    tap(profile->headerView()->okBtn());
    // A stack of one means the login, registration and profile screens are all gone and the mine
    // tab's root is back.
    ASSERT_TRUE(waitFor([&] { return nav().viewControllers().size() == 1; })) << lastMessage();
    auto user = QVSUserDataCenter::shareInstance().getCurrentUser();
    ASSERT_TRUE(user) << "signed in after completion";
    EXPECT_EQ(user->nickname, "小满");

    // ---- The mine tab, signed in: "我的变美记" opens the user's own diaries, empty so far ----
    host->advance(1);
    EXPECT_TRUE(mine->isSignedInLayout());
    tapRow(*mine->view(), {2, 0});
    host->advance(1);
    auto diaries = top<QVSMineLiveViewController>();
    ASSERT_TRUE(diaries) << "the diaries row opens my diaries";
    // The superview is checked as well, because a no-data view can exist without being attached to
    // the screen.
    ASSERT_TRUE(waitFor([&] { return diaries->nodataView() && diaries->nodataView()->superview(); }))
        << "the empty list shows its no-data view";
    EXPECT_EQ(diaries->rowCount(), 0);

    // ---- "记录新手术": the operation ten days ago and one item ----
    tap(diaries->rightView);
    host->advance(1);
    auto first = top<QVSPostSelectOneViewController>();
    ASSERT_TRUE(first) << "the new operation screen opens";
    // Read once and used for both the operation day and the photo's date, so the two stay exactly
    // ten days apart.
    const Date now = WallClock::now();
    tapRow(*first->view(), {0, 0});
    host->advance(0.3);
    ASSERT_TRUE(turnDateWheelsTo(*driver, *first->dateSheet()->datePicker(), now - std::chrono::hours(24 * 10)));
    ASSERT_TRUE(driver->tap(*first->dateSheet()->topView()->okBtn()));
    host->advance(0.3);
    ASSERT_TRUE(pickDoubleEyelid(*host, *driver, *first)) << "the item picker did not slide up";
    // The composer appears once the server has made the diary, so its bean already carries the id
    // read below.
    tap(first->nextButton());
    ASSERT_TRUE(waitFor([&] { return top<QVSCreateSecStepController>() != nullptr; })) << lastMessage();
    auto composer = top<QVSCreateSecStepController>();
    const long gid = composer->bean->gid;
    ASSERT_GT(gid, 0) << "the server made the diary";

    // ---- The record: a photo of today from the album, pain, text, "发布" ----
    auto picks = std::make_shared<std::vector<std::shared_ptr<QVSPickerImageBean>>>();
    auto photo = std::make_shared<QVSPickerImageBean>();
    // One image serves as both thumbnail and full picture, as this path goes round the album
    // screen and passes the bean straight to the composer.
    photo->thumbnail = photo->fullScreenImage = Image::fromFile(testDataPath("exif-orientation/Landscape_1.jpg"));
    photo->createDate = DateExtension::stringWithDateFormat(now, "yyyy-MM-dd HH:mm:ss");
    picks->push_back(photo);
    composer->finishSelectedImages(picks);
    host->settle();
    // The point is given in the choice box's own coordinates and converted to the window's. A miss
    // shows up in the next assertion, when the pain screen is not on top.
    driver->tap(composer->choiceBox()->convertPointToView({200, 70}, nullptr));
    host->advance(1);
    auto chooser = top<QVSPainSelectViewController>();
    ASSERT_TRUE(chooser);
    tapRow(*chooser->view(), {0, 1});
    host->advance(1);
    // It must be the same composer object, so the photo and the pain choice made so far are still
    // in it.
    ASSERT_EQ(top<QVSCreateSecStepController>(), composer);
    tap(composer->textView());
    ASSERT_TRUE(driver->type("第一次记录，消肿中"));
    tap(composer->sendButton());
    host->advance(1);
    auto form = top<QVSOperationInfoViewController>();
    ASSERT_TRUE(form) << "the new diary asks for its operation information";
    tap(form->skipButton());
    // The record page is expected right after the skip, without a wait: sending goes on behind it.
    auto page = top<QVSLiveDetailViewController>();
    ASSERT_TRUE(page);
    // The title counts the operation day as day 1, so an operation ten days ago gives day 11. The
    // server's day column, checked at the end, counts it as 0 and holds 10.
    EXPECT_EQ(composer->bean->postTitle, "双眼皮第11天");

    // ---- Sent, the record page's back arrow leads to my diaries, which now hold the diary ----
    ASSERT_TRUE(waitFor([&] { return page->liveDetailHeaderBean && !composer->bean->isSending; })) << lastMessage();
    // A missing id counts as 0 and fails the comparison instead of throwing.
    EXPECT_GT(page->liveDetailHeaderBean->aid.value_or(0), 0) << "the server's record is on the page";
    tap(page->navigationBar->backBtn());
    // Compared with the earlier object: the back arrow has to return to the list already on the
    // stack, not to a new one.
    ASSERT_TRUE(waitFor([&] { return top<QVSMineLiveViewController>() == diaries; }));
    // The list shows the diary just sent without being pulled.
    ASSERT_TRUE(waitFor([&] { return top<QVSMineLiveViewController>() == diaries && diaries->rowCount() > 0; }))
        << lastMessage();
    // The two are the mine tab's root and the diaries list.
    EXPECT_EQ(nav().viewControllers().size(), 2u) << "the composer's screens are gone";
    ASSERT_EQ(diaries->rowCount(), 1);
    auto live = diaries->liveAt(0);
    ASSERT_TRUE(live);
    EXPECT_EQ(live->gid.value_or(0), gid);
    auto* card = dynamic_cast<QVSLiveSendEnterCell*>(newUserFirstTable(*diaries->view())->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->liveNumLabel()->text(), "已有1篇记录");
    // rfind with position 0 matches only at the start, so 0 means the text begins with this label.
    // The next check wants something after it.
    EXPECT_EQ(card->dateLabel()->text().rfind("手术日期:", 0), 0u) << card->dateLabel()->text();
    EXPECT_GT(card->dateLabel()->text().size(), std::string("手术日期:").size());

    // ---- What the server stored ----
    sample::SampleStatement users(server->database(),
                                  "SELECT userid, nickname, province || '  ' || city FROM users WHERE loginCode = ?1");
    users.with(std::string(kNewUserPhone));
    // A row must be stepped to before its columns can be read; false means no such user.
    ASSERT_TRUE(users.step());
    EXPECT_EQ(users.text(1), "小满");
    // The query joins province and city with two spaces, the form in which the profile row showed
    // them.
    EXPECT_EQ(users.text(2), place);
    const long long userid = users.integer(0);
    sample::SampleStatement series(server->database(), "SELECT userid FROM series WHERE gid = ?1");
    series.with(static_cast<long long>(gid));
    ASSERT_TRUE(series.step());
    // The diary belongs to the account just registered, not merely to some user.
    EXPECT_EQ(series.integer(0), userid);
    sample::SampleStatement records(server->database(),
                                    "SELECT content, day, photoes FROM articles WHERE gid = ?1 AND deleted = 0");
    records.with(static_cast<long long>(gid));
    ASSERT_TRUE(records.step()) << "the record is stored";
    EXPECT_EQ(records.text(0), "第一次记录，消肿中");
    EXPECT_EQ(records.integer(1), 10);
    EXPECT_FALSE(records.text(2).empty()) << "with its photo";
    // A second step that finds nothing proves there is exactly one undeleted record for the diary.
    EXPECT_FALSE(records.step()) << "one record";
}

}  // namespace
}  // namespace qvs::test
