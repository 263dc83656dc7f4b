// Profile completion on the headless host against the loopback server: the rows after a
// registration and after an incomplete login, the checks of "完成" in order, the sex sheet, the
// birth-date and place panels, the avatar from the camera through the crop, and the upload and
// update that pop the whole stack.

#include <gtest/gtest.h>

#include <filesystem>

#include "UI/account/QVSMyProfileTableViewCell.h"
#include "UI/account/QVSRegisterProfileViewController.h"
#include "UI/composer/QVSAssetsPickerCell.h"
#include "UI/composer/QVSAssetsPickerImageView.h"
#include "UI/composer/QVSAssetsPickerViewController.h"
#include "UI/composer/QVSImagePickerController.h"
#include "UI/composer/QVSOperationInfoSelectViewController.h"
#include "basicframework/DateExtension.h"
#include "business/diary/QVSPickerImageBean.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/graphics/Bitmap.h"
#include "platform/host/WheelTurning.h"
#include "platform/media/AssetsLibrary.h"
#include "platform/media/CameraPictureSource.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/lists/DatePicker.h"
#include "platform/ui/lists/PickerWheel.h"
#include "platform/ui/lists/PickerView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/ActionSheet.h"
#include "platform/ui/panels/AlertPanel.h"
#include "tests/UI/account/AccountScreenFixture.h"
#include "tests/support/TestData.h"

namespace qvs::test {
namespace {

using nlohmann::json;

// Opens the profile screen on the fixture's navigation container and works it mostly through taps.
// The ASSERT checks in the void helpers leave only the helper, so the calling test still goes on
// after such a failure.
class ProfileCompletionTest : public AccountScreenTest {
protected:
    std::shared_ptr<QVSRegisterProfileViewController> openProfile(std::shared_ptr<QVSUserInfoBean> user = nullptr) {
        auto profile = std::make_shared<QVSRegisterProfileViewController>();
        // Set before the push, so the screen has the record by the time its view is shown. A null
        // bean stands for a user who has just registered.
        profile->userInfoBean = std::move(user);
        return open(profile);
    }
    static std::shared_ptr<QVSUserInfoBean> user(const json& dic) {
        auto bean = std::make_shared<QVSUserInfoBean>();
        bean->initWithDic(&dic);
        return bean;
    }
    void tapRow(QVSRegisterProfileViewController& profile, long row) {
        TableView* tableView = nullptr;
        // Takes the first table among the view's direct subviews; one nested deeper would not be
        // found.
        for (const auto& view : profile.view()->subviews())
            if (!tableView) tableView = dynamic_cast<TableView*>(view.get());
        ASSERT_TRUE(tableView);
        TableViewCell* cell = tableView->cellForRowAtIndexPath({0, row});
        ASSERT_TRUE(cell) << row;
        ASSERT_TRUE(driver->tap(*cell));
        // Gives whatever the row opens, a sheet, a panel or a pushed editor, a second to arrive.
        host->advance(1);
    }
    void answerSheet(long index) {
        auto panels = AlertPanel::visiblePanels();
        ASSERT_FALSE(panels.empty());
        // Answers the last panel listed, and the action sheets are found in this list as well.
        Button* button = panels.back()->buttonAtIndex(index);
        ASSERT_TRUE(button) << index;
        ASSERT_TRUE(driver->tap(*button));
        host->settle();
    }
    // Everything but the avatar, through the screen's own paths.
    void fillRows(QVSRegisterProfileViewController& profile, const std::string& nickname) {
        // The nickname goes straight to the callback that the chooser reports to, without opening
        // the chooser. The sex comes from the sheet and the birth date is the one the wheel opens
        // on. Row 3, the place, keeps what it had, so a test that wants another place picks it
        // itself.
        profile.QVSOperationInfoSelectViewControllerSelectFinish(QVSOperationInfoSelectViewController::Nickname,
                                                                 nickname);
        tapRow(profile, 1);
        answerSheet(0);
        tapRow(profile, 2);
        tap(profile.pickerTopView()->okBtn());
        host->advance(1);
    }
    std::string submit(QVSRegisterProfileViewController& profile) {
        // Earlier toasts are run out first, so the text returned belongs to this tap; it is empty
        // when the tap shows no toast.
        clearToasts();
        tap(profile.headerView()->okBtn());
        return lastToast();
    }
};

TEST_F(ProfileCompletionTest, AfterRegistrationEverythingStartsEmpty) {
    auto profile = openProfile();
    for (long row = 0; row < 4; ++row) EXPECT_EQ(profile->row(row)["value"], "") << row;
    EXPECT_EQ(profile->row(0)["key"], "昵称");
    EXPECT_EQ(profile->row(3)["key"], "居住地");
    EXPECT_EQ(profile->headerView()->tipsLabel()->text(), "添加头像");
    EXPECT_FALSE(profile->imgURL());
    EXPECT_EQ(profile->pickerTopView()->frame().height(), 92) << "the birth-date bar carries its hint";
    EXPECT_EQ(profile->doublePickerTopView2()->frame().height(), 44);
}

TEST_F(ProfileCompletionTest, AnIncompleteLoginKeepsNicknameAndAvatar) {
    auto profile = openProfile(user({{"userid", 7}, {"nickname", " 阿花 "}, {"headUrl", "http://pic/a.jpg"}}));
    EXPECT_EQ(profile->row(0)["value"], " 阿花 ");
    // The record has no sex field, yet the row is filled; without a record it starts empty.
    EXPECT_EQ(profile->row(1)["value"], "女");
    EXPECT_EQ(profile->row(2)["value"], "");
    EXPECT_EQ(profile->imgURL(), "http://pic/a.jpg");
    EXPECT_EQ(profile->headerView()->tipsLabel()->text(), "更换头像");
    // The nickname editor starts from the trimmed record.
    tapRow(*profile, 0);
    auto* editor = dynamic_cast<QVSOperationInfoSelectViewController*>(nav->topViewController().get());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->placeholder, "阿花");
    EXPECT_EQ(editor->type, QVSOperationInfoSelectViewController::Nickname);
    // Typed and saved in the chooser, the name comes back to the row.
    editor->inputField()->setText("花花");
    ASSERT_TRUE(editor->rightView);
    // The tap both reports the text to the profile and pops the editor, as the two checks below
    // show.
    tap(editor->rightView);
    host->advance(1);
    EXPECT_EQ(nav->topViewController(), profile);
    EXPECT_EQ(profile->row(0)["value"], "花花");
}

// Each submit shows only the first check that fails, so every value filled in here brings up the
// next message: empty nickname, its length, the avatar, then the age.
TEST_F(ProfileCompletionTest, DoneChecksInOrder) {
    auto profile = openProfile();
    EXPECT_EQ(submit(*profile), "昵称不能为空");
    // Ten Chinese characters count as 10, which is already too long, since the count must stay
    // below 10.
    profile->QVSOperationInfoSelectViewControllerSelectFinish(3, "一二三四五六七八九十");
    EXPECT_EQ(submit(*profile), "昵称需小于10个字");
    profile->QVSOperationInfoSelectViewControllerSelectFinish(3, "一二三四五六七八九a");  // 9.5 counts as 9
    EXPECT_EQ(submit(*profile), "请上传头像");

    // A record with an avatar gets past the avatar check without taking a picture. This second
    // screen is pushed on top of the first.
    auto withAvatar = openProfile(user({{"userid", 7}, {"headUrl", "http://pic/a.jpg"}}));
    withAvatar->QVSOperationInfoSelectViewControllerSelectFinish(3, "小美");
    EXPECT_EQ(submit(*withAvatar), "请选择年龄") << "the record's user is a woman already";
    // All refusals above are decided on the screen itself, before anything is sent.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(ProfileCompletionTest, SexSheetSetsWomanWhicheverButton) {
    auto profile = openProfile();
    // Both rounds use the same screen, so the sheet must also open again once the row is filled.
    for (long button : {0L, 1L}) {
        tapRow(*profile, 1);
        ASSERT_TRUE(profile->actionSheet());
        EXPECT_EQ(profile->actionSheet()->title(), "我们暂时不对男性用户开放");
        EXPECT_EQ(profile->actionSheet()->tag(), QVSRegisterProfileViewController::kSexSheetTag);
        answerSheet(button);
        EXPECT_EQ(profile->row(1)["value"], "女");
    }
}

TEST_F(ProfileCompletionTest, BirthDatePanelSlidesAndSetsTheAgeAndTheSeconds) {
    auto profile = openProfile();
    auto panel = profile->datePickerBackgroundVew();
    // Closed, the panel lies just below the view, at y equal to the view's height; open, it sits
    // at y 0. Its frame therefore tells which state it is in.
    const double below = profile->view()->bounds().height();
    EXPECT_EQ(panel->frame().y(), below);
    tapRow(*profile, 2);
    EXPECT_EQ(panel->frame().y(), 0);
    EXPECT_DOUBLE_EQ(profile->pickerBackgroudView()->alpha(), 0.4);
    tap(profile->pickerTopView()->cancelBtn());
    host->advance(1);
    EXPECT_EQ(panel->frame().y(), below);
    // Cancelling closes the panel without taking the wheel's date, so the age still counts as not
    // chosen.
    EXPECT_FALSE(profile->selectAge());

    tapRow(*profile, 2);
    // The expected date comes from the same helper family as the screen's, not from a fixed day,
    // so the test does not depend on where the clock starts.
    Date birth = *DateExtension::get20Age();
    EXPECT_EQ(profile->datePicker()->date(), birth);
    tap(profile->pickerTopView()->okBtn());
    host->advance(1);
    ASSERT_TRUE(profile->selectAge());
    // Despite its name, selectAge holds the moment of birth in seconds since 1970; only the row's
    // text is in years.
    EXPECT_EQ(*profile->selectAge(), static_cast<std::int64_t>(secondsSince1970(birth)));
    EXPECT_EQ(profile->row(2)["value"], std::to_string(DateExtension::getAge(birth)) + "岁");
    EXPECT_EQ(panel->frame().y(), below);
    EXPECT_DOUBLE_EQ(profile->pickerBackgroudView()->alpha(), 0);
}

TEST_F(ProfileCompletionTest, PlacePanelOffersTheCitiesOfTheProvinceShownFirst) {
    auto profile = openProfile();
    auto& wheel = *profile->doublePicer2();
    ASSERT_GT(wheel.numberOfRowsInComponent(0), 1);
    // The city list must be there from the start, because the user may confirm without turning a
    // wheel, as this test does next.
    EXPECT_FALSE(profile->selectTwoArray2().empty()) << "filled before any turn";
    // titleForRow takes the row first, then the column: 0 for provinces, 1 for cities. The row's
    // value joins the two titles with two spaces.
    const std::string first = wheel.titleForRow(0, 0) + "  " + wheel.titleForRow(0, 1);
    tapRow(*profile, 3);
    tap(profile->doublePickerTopView2()->okBtn());
    host->advance(1);
    EXPECT_EQ(profile->row(3)["value"], first);

    tapRow(*profile, 3);
    // The panel's tap-to-close leaves the wheel its taps: the row below the band spins there.
    const PickerWheel& provinceWheel = *wheel.wheelForComponent(0);
    // The centre of the wheel is its selected band. One row height further down is the next row,
    // so a tap there moves the selection from 0 to 1. The null target gives window coordinates,
    // which the driver's tap needs.
    Point below = provinceWheel.convertPointToView(provinceWheel.bounds().center(), nullptr);
    below.y += wheel.rowHeightForComponent(0);
    driver->tap(below);
    host->advance(1);
    EXPECT_EQ(wheel.selectedRowInComponent(0), 1);
    ASSERT_TRUE(turnWheelToRow(*driver, wheel, 0, 2));
    host->advance(1);
    // Turning the province puts the city back to its first row, so a row chosen for the former
    // province cannot carry over.
    EXPECT_EQ(wheel.selectedRowInComponent(1), 0);
    // The city title is read after the turn, since the second column now lists the cities of the
    // province at row 2.
    const std::string third = wheel.titleForRow(2, 0) + "  " + wheel.titleForRow(0, 1);
    tap(profile->doublePickerTopView2()->okBtn());
    host->advance(1);
    EXPECT_EQ(profile->row(3)["value"], third);
}

TEST_F(ProfileCompletionTest, ThePickedPlaceIsSentAndTheStackPopsToTheRoot) {
    server.on("POST", "/api/user/info/update", accountOk(accountCompleteUser()));
    auto profile = openProfile(user(
        {{"userid", 7}, {"nickname", "阿花"}, {"headUrl", "http://pic/a.jpg"}, {"province", "浙江"}, {"city", "杭州"}}));
    // The record already has a nickname and an avatar; what this adds for the checks is the birth
    // date.
    fillRows(*profile, "阿花");
    tapRow(*profile, 3);
    ASSERT_TRUE(turnWheelToRow(*driver, *profile->doublePicer2(), 0, 1));
    host->advance(1);
    // Province row 1 with city row 0 is the pair expected in the request, in place of the record's
    // own province and city.
    const std::string province = profile->doublePicer2()->titleForRow(1, 0);
    const std::string city = profile->doublePicer2()->titleForRow(0, 1);
    tap(profile->doublePickerTopView2()->okBtn());
    host->advance(1);

    tap(profile->headerView()->okBtn());
    // A stack of one is the root alone, so the screen has popped itself after the reply.
    ASSERT_TRUE(waitFor([&] { return nav->viewControllers().size() == 1; }));
    ASSERT_EQ(server.requestsTo("/api/user/info/update").size(), 1u);
    EXPECT_TRUE(server.requestsTo("/api/imgupload").empty()) << "the record's avatar is kept";
    json sent = json::parse(server.requestTo("/api/user/info/update").body);
    // The whole body is compared, so a missing or additional field fails as well. The row's 女 is
    // sent as sex 1, and age carries the birth time in seconds, not a number of years.
    EXPECT_EQ(sent, (json{{"headUrl", "http://pic/a.jpg"}, {"nickname", "阿花"}, {"sex", 1},
                          {"age", *profile->selectAge()}, {"province", province}, {"city", city}}));
    // The user in the update's reply is stored as the one signed in.
    EXPECT_TRUE(QVSUserDataCenter::shareInstance().getCurrentUser());
}

TEST_F(ProfileCompletionTest, ACameraAvatarIsCroppedUploadedAndSent) {
    // The picture source is shared by the whole process. Resetting it here as well as at the end
    // clears what a test stopped by an ASSERT may have left in it.
    CameraPictureSource::shared().reset();
    server.on("POST", "/api/imgupload",
              accountOk({{"url", "http://pic/new.jpg"}, {"w", 200}, {"h", 200}, {"status", 0}}));
    server.on("POST", "/api/user/info/update", accountOk(accountCompleteUser()));
    auto profile = openProfile();
    fillRows(*profile, "小美");

    // Calls what the header reports to when it is clicked, in place of a tap on it.
    profile->QVSRegisterProfileHeaderViewHeaderViewClick();
    ASSERT_TRUE(profile->actionSheet());
    EXPECT_EQ(profile->actionSheet()->tag(), QVSRegisterProfileViewController::kAvatarSheetTag);
    // The sheet is asked for the index, so the test does not rely on where the cancel button
    // stands.
    answerSheet(profile->actionSheet()->firstOtherButtonIndex());  // "拍照"
    host->advance(1);
    auto camera = std::dynamic_pointer_cast<QVSImagePickerController>(nav->presentedViewController());
    ASSERT_TRUE(camera);
    // The screen waits from the moment the camera is up until a cut arrives or the camera is
    // cancelled; both ends are checked below.
    EXPECT_TRUE(profile->isWaitingForImage());

    // A cancelled camera ends the wait.
    camera->cancelCamera();
    host->advance(1);
    EXPECT_FALSE(profile->isWaitingForImage());

    // Opens the camera again without the sheet. The pointer is fetched anew because this may be
    // another controller than the cancelled one.
    profile->showImgPicker();
    host->advance(1);
    camera = std::dynamic_pointer_cast<QVSImagePickerController>(nav->presentedViewController());
    ASSERT_TRUE(camera);
    // The picture has to be queued before savePhoto, which takes it from the source.
    CameraPictureSource::shared().push(Image::fromFile(testDataPath("exif-orientation/Portrait_1.jpg")));
    camera->savePhoto();
    // The crop screen comes up some time after savePhoto returns, so the loop runs until it is
    // there, for at most 30 seconds.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return camera->presentedViewController() != nullptr; }, 30));
    auto crop = std::dynamic_pointer_cast<KrelImageCropViewController>(camera->presentedViewController());
    // The crop is presented by the camera, not by the navigation container. Both are gone once the
    // container presents nothing.
    ASSERT_TRUE(crop);
    ASSERT_TRUE(driver->tap(*crop->chooseButton()));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return profile->uploadImage() != nullptr; }, 30));
    host->advance(1);
    EXPECT_EQ(nav->presentedViewController(), nullptr) << "the camera is dismissed with the cut";
    EXPECT_EQ(profile->headerView()->tipsLabel()->text(), "更换头像");
    EXPECT_FALSE(profile->isWaitingForImage());

    tap(profile->headerView()->okBtn());
    ASSERT_TRUE(waitFor([&] { return nav->viewControllers().size() == 1; }));
    ASSERT_EQ(server.requestsTo("/api/imgupload").size(), 1u);
    json sent = json::parse(server.requestTo("/api/user/info/update").body);
    // This address exists only in the upload's reply, so the update must have been built after the
    // upload was answered.
    EXPECT_EQ(sent["headUrl"], "http://pic/new.jpg");
    // The same six fields go out although no place was picked: finishing does not require one.
    EXPECT_EQ(sent.size(), 6u);
    CameraPictureSource::shared().reset();
}

TEST_F(ProfileCompletionTest, AnAlbumAvatarIsCroppedInThePickerWhichThenCloses) {
    AssetsLibrary::resetForTesting();
    // With the library folder inside the test's sandbox, the album holds just the two pictures
    // copied below.
    AssetsLibrary::setLibraryFolder(sandbox.root() / "PhotoLibrary");
    std::filesystem::create_directories(AssetsLibrary::libraryFolder() / "相册");
    for (const char* name : {"Landscape_1", "Portrait_3"})
        std::filesystem::copy_file(testDataPath(std::string("exif-orientation/") + name + ".jpg"),
                                   AssetsLibrary::libraryFolder() / "相册" / (std::string(name) + ".JPG"));
    auto profile = openProfile();
    profile->showPhotoLibary();
    // The picker arrives through timed steps and queued work, so the clock is moved, the queue
    // drained and the clock moved again before the container is looked at.
    advance(0.2);
    runUntilIdle();
    host->advance(3);
    auto container = profile->pickerNavi();
    ASSERT_TRUE(container);
    EXPECT_EQ(nav->presentedViewController(), container);
    auto grid = std::dynamic_pointer_cast<QVSAssetsPickerViewController>(container->topViewController());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->type, 2);
    // With one pick allowed, the tap on a tile further down leads to the crop without a separate
    // confirmation.
    EXPECT_EQ(grid->selectMax, 1);
    // A pick the picker could not read whole (no thumbnail) is not cropped; the picker stays.
    ASSERT_TRUE(grid->delegate);
    // The bean has a full-screen image but no thumbnail. It is handed to the grid's delegate
    // directly, as a list of one.
    auto unreadable = std::make_shared<QVSPickerImageBean>();
    unreadable->fullScreenImage = Image::make(Bitmap::create(8, 8, PixelFormat::RGB));
    grid->delegate->finishSelectedImages(
        std::make_shared<std::vector<std::shared_ptr<QVSPickerImageBean>>>(1, unreadable));
    EXPECT_EQ(container->topViewController(), grid);
    EXPECT_FALSE(profile->isWaitingForImage());
    // A cell can hold hidden tiles, which cannot be tapped, so the first tile that is showing is
    // taken.
    QVSAssetsPickerImageView* tile = nullptr;
    for (auto* base : grid->assetTable()->visibleCells())
        if (auto* cell = dynamic_cast<QVSAssetsPickerCell*>(base))
            for (const auto& shown : cell->picview())
                if (!tile && !shown->isHidden()) tile = shown.get();
    ASSERT_TRUE(tile);
    ASSERT_TRUE(driver->tap(*tile));
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] { return std::dynamic_pointer_cast<KrelImageCropViewController>(container->topViewController()) != nullptr; },
        30));
    host->advance(1);
    // Needs no null check, since the loop above ended only when this cast succeeded. Here the crop
    // is pushed inside the picker's container, while for the camera it is presented.
    auto crop = std::dynamic_pointer_cast<KrelImageCropViewController>(container->topViewController());
    EXPECT_EQ(crop->cropType, 1);
    EXPECT_TRUE(profile->isWaitingForImage());
    ASSERT_TRUE(driver->tap(*crop->chooseButton()));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return profile->uploadImage() != nullptr; }, 30));
    host->advance(1);
    EXPECT_EQ(nav->presentedViewController(), nullptr) << "the picker went with the crop";
    EXPECT_EQ(profile->headerView()->tipsLabel()->text(), "更换头像");
    EXPECT_FALSE(profile->isWaitingForImage());
    // Background work has to finish, and whatever it queued for the main loop has to run, before
    // the library is reset; otherwise a late task could meet the library in its reset state.
    WorkQueue::global().waitIdle();
    runUntilIdle();
    AssetsLibrary::resetForTesting();
}

// Builds the cells directly, with no table, server or navigation container, so the plain screen
// fixture is enough.
class ProfileRowCellTest : public ScreenTest {};

TEST_F(ProfileRowCellTest, HeightsAndPromptsByKind) {
    QVSMyProfileTableViewCell text(TableViewCellStyle::Default, "t", QVSMyProfileTableViewCell::Text);
    // Both rows are of the Text kind with an empty value; the key alone decides whether the prompt
    // asks to fill in or to choose.
    text.refreshCell({{"key", "昵称"}, {"value", ""}}, 0, true);
    EXPECT_EQ(text.contentLabel()->text(), "请填写");
    text.refreshCell({{"key", "年龄"}, {"value", ""}}, 0, true);
    EXPECT_EQ(text.contentLabel()->text(), "请选择");
    const double oneLine = text.caculateCell({{"key", "签名"}, {"value", "短"}}, 1, false);
    // The label's frame is read after caculateCell, which has sized it for this text. The row is
    // the label's height plus 30.
    EXPECT_DOUBLE_EQ(oneLine, 30 + text.contentLabel()->frame().height());
    // The space between the two runs of 60 letters gives the text a place to wrap, so the label
    // needs more than one line.
    EXPECT_GT(text.caculateCell({{"key", "签名"}, {"value", std::string(60, 'x') + " " + std::string(60, 'y')}}, 1,
                                false),
              oneLine);
    text.refreshCell({{"key", "昵称"}, {"value", "小美"}}, 0, true);
    EXPECT_FALSE(text.headerline()->isHidden());
    EXPECT_EQ(text.underline()->frame().x(), 0);
    // The row index and the flag change together here: 0 with true shows the header line and a
    // full-width underline, 1 with false hides the header line and starts the underline at 16.
    text.refreshCell({{"key", "昵称"}, {"value", "小美"}}, 1, false);
    EXPECT_TRUE(text.headerline()->isHidden());
    EXPECT_EQ(text.underline()->frame().x(), 16);

    QVSMyProfileTableViewCell avatar(TableViewCellStyle::Default, "a", QVSMyProfileTableViewCell::Avatar);
    EXPECT_EQ(avatar.caculateCell({{"key", "头像"}, {"value", ""}}, 0, true), 71);

    QVSMyProfileTableViewCell items(TableViewCellStyle::Default, "i", QVSMyProfileTableViewCell::Items);
    // The items are all alike, since the height depends on how many there are.
    auto itemList = [](int n) {
        json list = json::array();
        for (int i = 0; i < n; ++i) list.push_back({{"itemId", 293401}, {"itemName", "眼部"}});
        return list;
    };
    // A line holds four items: none gives 48, four fit one line at 64, and a fifth opens a second
    // line, which adds 55 and makes 119.
    EXPECT_EQ(items.caculateCell({{"key", "美过哪里"}, {"value", itemList(0)}}, 0, true), 48);
    EXPECT_EQ(items.caculateCell({{"key", "美过哪里"}, {"value", itemList(4)}}, 0, true), 64);
    EXPECT_EQ(items.caculateCell({{"key", "美过哪里"}, {"value", itemList(5)}}, 0, true), 119);
    ASSERT_EQ(items.projectitems().size(), 5u);
    // Items sit 49 apart, and the last of a line starts 64 before the right edge. In a cell 320
    // wide, the fifth item, alone on its line, is at 256, and the first of the four above it is at
    // 320 - 64 - 147 = 109.
    EXPECT_EQ(items.projectitems()[4].pic->frame().x(), items.frame().width() - 64) << "a short line is flush right";
    EXPECT_EQ(items.projectitems()[0].pic->frame().x(), items.frame().width() - 64 - 3 * 49);
}

}  // namespace
}  // namespace qvs::test
