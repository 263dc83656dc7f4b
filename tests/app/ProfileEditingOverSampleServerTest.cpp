// The profile editor of each account kind over an in-process sample server: every field edited
// through its own editor is sent by the kind's update path, kept by the server and shown again
// when the editor is opened anew; the avatar goes through the camera or the albums, the crop
// and the upload; the doctor-join form sends its answers and closes only once they were taken.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "UI/account/QVSAddDoctorCell.h"
#include "UI/account/QVSAddDoctorViewControlelr.h"
#include "UI/account/QVSAvatarSource.h"
#include "UI/account/QVSBirthDateSheet.h"
#include "UI/account/QVSFoundingDateSheet.h"
#include "UI/account/QVSHospitalInputViewController.h"
#include "UI/account/QVSMineSelectItemViewController.h"
#include "UI/account/QVSMyProfileViewController.h"
#include "UI/account/QVSPlacePickerSheet.h"
#include "UI/account/QVSSpanPickerSheet.h"
#include "UI/account/QVSTitlePickerSheet.h"
#include "UI/basicUI/QVSServerErrorView.h"
#include "UI/composer/KrelImageCropViewController.h"
#include "UI/composer/QVSAssetsPickerCell.h"
#include "UI/composer/QVSAssetsPickerImageView.h"
#include "UI/composer/QVSAssetsPickerViewController.h"
#include "UI/composer/QVSImagePickerController.h"
#include "UI/composer/QVSOperationInfoSelectViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/StringExtension.h"
#include "basicframework/device/QVSSystemInfo.h"
#include "basicframework/network/QVSNetworkManager.h"
#include "business/user/QVSGetMessageCountHandler.h"
#include "business/user/QVSMyLikeHandler.h"
#include "business/user/QVSPersonInfoBean.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/host/WheelTurning.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/graphics/Image.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/InputDriver.h"
#include "platform/media/AssetsLibrary.h"
#include "platform/media/CameraPictureSource.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/lists/DatePicker.h"
#include "platform/ui/lists/PickerView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/AlertPanel.h"
#include "tests/app/CameraShotSupport.h"
#include "tests/app/SampleServerScreenTest.h"
#include "tests/platform/ui/UiTestEnvironment.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/TempSandbox.h"
#include "tests/support/TestData.h"
#include "tests/support/WholeDecodeFit.h"
#include "tools/sample-server/SampleDataGenerator.h"
#include "tools/sample-server/SampleServer.h"
#include "tools/sample-server/SampleStatement.h"

namespace qvs::test {
namespace {

using nlohmann::json;

// The first hospital's and the first doctor's sign-in numbers in the sample data.
constexpr const char* kHospitalPhone = "13900001000";
constexpr const char* kDoctorPhone = "13900011000";

// Drives the profile editor the way its owner would. A test signs in, opens the editor for the
// account's kind, taps a row, answers the editor that opens with one of the helpers below, and
// closes the screen. It then opens a new editor, whose values must come from the server because
// nothing is passed on from the first. The server, the window, the navigation stack and the
// collected messages come from the base fixture. The helpers act on whatever is on top, so tapRow
// has to come before them.
class ProfileEditingOverSampleServerTest : public SampleServerScreenTest {
protected:
    ProfileEditingOverSampleServerTest() : SampleServerScreenTest("profile-edit", 1) {}
    // The kind is set before the push, so the screen knows its rows when it loads. Rows are usable
    // once the profile has arrived, which is what the wait is for. EXPECT is used because a
    // function that returns a value cannot contain googletest's ASSERT macros.
    std::shared_ptr<QVSMyProfileViewController> openEditor(long type) {
        auto screen = std::make_shared<QVSMyProfileViewController>();
        screen->setType(type);
        nav->pushViewController(screen, false);
        host->settle();
        EXPECT_TRUE(waitFor([&] { return screen->personBean() != nullptr; }));
        return screen;
    }
    // Waits for a running save first: the tests reopen the editor right after this, and a save
    // still under way could leave the old value to be read back.
    void close(const std::shared_ptr<QVSMyProfileViewController>& screen) {
        ASSERT_TRUE(waitFor([&] { return !screen->isSaving(); })) << lastMessage();
        nav->pop2RootViewControllerAnimated(false);
        host->settle();
    }
    // Scrolls the row to the middle so that its cell exists and can be reached by a tap, then
    // gives the editor behind the row a second to open. Sections and rows count from 0.
    void tapRow(QVSMyProfileViewController& screen, long section, long row) {
        auto& table = *screen.profileTableView();
        table.scrollToRowAtIndexPath({section, row}, TableViewScrollPosition::Middle, false);
        host->settle();
        auto* cell = table.cellForRowAtIndexPath({section, row});
        ASSERT_TRUE(cell) << section << "," << row;
        ASSERT_TRUE(driver->tap(*cell));
        host->advance(1);
    }
    // The screen on top as the expected type, or null when a different one is there, which the
    // callers take as a failed tap.
    template <class T>
    std::shared_ptr<T> top() {
        return std::dynamic_pointer_cast<T>(nav->topViewController());
    }
    // Types into the chooser on top and confirms.
    void choose(const std::string& text) {
        // The text is set directly and confirmed without taking a suggestion. For a doctor's
        // hospital this matters: it is then stored with the id 0.
        auto chooser = top<QVSOperationInfoSelectViewController>();
        ASSERT_TRUE(chooser);
        chooser->inputField()->setText(text);
        chooser->nextBtnClick();
        host->advance(1);
    }
    void writeIntro(const std::string& text) {
        auto editor = top<QVSHospitalInputViewController>();
        ASSERT_TRUE(editor);
        // Replaces the whole text, so an introduction that is already there does not mix with the
        // new one.
        editor->inputTextView->setText(text);
        ASSERT_TRUE(driver->tap(*editor->rightView));
        host->advance(1);
    }
    // Answers the last of the open panels through a tap on its button. The index is the panel's
    // own, so callers that need a certain entry add to firstOtherButtonIndex.
    void answerSheet(long index) {
        auto panels = AlertPanel::visiblePanels();
        ASSERT_FALSE(panels.empty());
        Button* button = panels.back()->buttonAtIndex(index);
        ASSERT_TRUE(button) << index;
        ASSERT_TRUE(driver->tap(*button));
        host->advance(1);
    }
    // Takes over what the wheels show now. Values a test wants to compare later are read before
    // this call, while the sheet is still up.
    void confirm(QVSProfilePickerSheet& sheet) {
        ASSERT_TRUE(sheet.isUp());
        ASSERT_TRUE(driver->tap(*sheet.topView()->okBtn()));
        host->advance(1);
        EXPECT_FALSE(sheet.isUp());
    }
    // Takes the row before the component, the other way round from turnWheelToRow. Where the
    // second wheel's list follows from the first, component 0 has to be turned first, since
    // turning it later would change what a row of component 1 means.
    void spin(QVSListPickerSheet& sheet, long row, long component) {
        ASSERT_TRUE(turnWheelToRow(*driver, *sheet.picker(), component, row)) << row << "/" << component;
        host->advance(0.5);
    }
    // Taps items of the grid on top by catalogue index, then "保存".
    void pickItems(std::initializer_list<long> indexes) {
        auto grid = top<QVSMineSelectItemViewController>();
        ASSERT_TRUE(grid);
        for (long index : indexes) {
            Button* button = grid->itemButton(index);
            ASSERT_TRUE(button) << index;
            // Items further down the grid lie outside the visible part, where a tap would not
            // reach them.
            grid->scrollView()->scrollRectToVisible(button->frame(), false);
            host->settle();
            ASSERT_TRUE(driver->tap(*button));
        }
        ASSERT_TRUE(driver->tap(*grid->rightView));
        host->advance(1);
    }
    static std::string valueOf(const QVSMyProfileViewController& screen, const std::string& key) {
        const json* row = screen.rowForKey(key);
        return row && (*row)["value"].is_string() ? (*row)["value"].get<std::string>() : std::string("<none>");
    }
    // The value of an item row is a list of objects. A missing row gives an empty list, as does a
    // row without items, so two empty results compare equal; the user test checks for that
    // separately.
    static std::vector<long> itemIdsOf(const QVSMyProfileViewController& screen, const std::string& key) {
        std::vector<long> ids;
        if (const json* row = screen.rowForKey(key))
            for (const auto& item : (*row)["value"]) ids.push_back(item.value("itemId", 0L));
        return ids;
    }
    // The profile as the server stores it, past the app. An unknown user gives a null value, and
    // text that is not JSON gives a discarded one instead of an exception.
    json profileOf(long userid) {
        sample::SampleStatement query(server->database(), "SELECT profile FROM users WHERE userid = ?1");
        query.with(static_cast<long long>(userid));
        return query.step() ? json::parse(query.text(0), nullptr, false) : json();
    }
};

// The rows of the first section are avatar, nickname, sex, age and place of residence. The second
// section holds the two item lists and the third the introduction.
TEST_F(ProfileEditingOverSampleServerTest, AUserEditsEveryFieldAndSeesItAgain) {
    const long userid = signInAndKeep(sample::SampleDataGenerator::samplePhone(0));
    ASSERT_GT(userid, 0) << lastMessage();
    auto screen = openEditor(QVSMyProfileViewController::User);
    ASSERT_EQ(screen->dataSource(0).size(), 5u);

    tapRow(*screen, 0, 1);
    choose("编辑后的名字");
    EXPECT_EQ(valueOf(*screen, "昵称"), "编辑后的名字");

    tapRow(*screen, 0, 2);
    ASSERT_TRUE(screen->sexSheet());
    EXPECT_EQ(screen->sexSheet()->title(), QVSMyProfileViewController::kUserSexTitle);
    answerSheet(0);  // "女", sent to the account's own update
    EXPECT_EQ(valueOf(*screen, "性别"), "女");

    ASSERT_TRUE(screen->birthDateSheet()) << "built once the profile came";
    tapRow(*screen, 0, 3);
    screen->birthDateSheet()->datePicker()->setDate(dateFromSeconds(631152000));  // 1990-01-01
    confirm(*screen->birthDateSheet());
    // Until the profile is read anew the bean holds the birth date in seconds, exactly as picked.
    EXPECT_EQ(screen->personBean()->age, 631152000);
    // The text depends on the day the test runs, so it is remembered here instead of being written
    // into the test.
    const std::string age = valueOf(*screen, "年龄");

    tapRow(*screen, 0, 4);
    auto& place = *screen->placeSheet();
    // The first wheel goes to its row 2 before the second goes to row 1, and the expected text is
    // built from what the wheels then show. The test does not depend on the names in the list that
    // way.
    spin(place, 2, 0);
    spin(place, 1, 1);
    const std::string placeText = QVSPlacePickerSheet::placeText(place.chosen(0), place.chosen(1));
    confirm(place);
    EXPECT_EQ(valueOf(*screen, "居住地"), placeText);

    tapRow(*screen, 1, 0);
    pickItems({0, 2});
    tapRow(*screen, 1, 1);
    pickItems({4});
    const std::vector<long> changed = itemIdsOf(*screen, "美过哪里");
    const std::vector<long> wanted = itemIdsOf(*screen, "想美哪里");
    // Without these two checks the comparison after reopening would also pass if no item had been
    // kept at all.
    EXPECT_FALSE(changed.empty());
    EXPECT_FALSE(wanted.empty());

    tapRow(*screen, 2, 0);
    writeIntro("喜欢记录每一天的变化");
    close(screen);

    auto again = openEditor(QVSMyProfileViewController::User);
    EXPECT_EQ(valueOf(*again, "昵称"), "编辑后的名字");
    EXPECT_EQ(valueOf(*again, "性别"), "女");
    EXPECT_EQ(valueOf(*again, "年龄"), age);
    EXPECT_EQ(valueOf(*again, "居住地"), placeText);
    EXPECT_EQ(itemIdsOf(*again, "美过哪里"), changed);
    EXPECT_EQ(itemIdsOf(*again, "想美哪里"), wanted);
    EXPECT_EQ(valueOf(*again, "个人简介"), "喜欢记录每一天的变化");
    // The server keeps years; the birth date arrived as one.
    sample::SampleStatement years(server->database(), "SELECT age FROM users WHERE userid = ?1");
    years.with(static_cast<long long>(userid));
    ASSERT_TRUE(years.step());
    // The years the server worked out must give the same text that the editor showed right after
    // the date was picked.
    EXPECT_EQ(std::to_string(years.integer(0)) + "岁", age);
    auto user = QVSUserDataCenter::shareInstance().getCurrentUser();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->nickname, "编辑后的名字") << "the signed-in user follows";
}

// A doctor's first section has six rows, with the hospital and the position after the place. The
// items and the years of practice follow in the second section, the introduction in the third.
TEST_F(ProfileEditingOverSampleServerTest, ADoctorEditsEveryFieldAndSeesItAgain) {
    const long userid = signInAndKeep(kDoctorPhone);
    ASSERT_GT(userid, 0) << lastMessage();
    auto screen = openEditor(QVSMyProfileViewController::Doctor);
    ASSERT_EQ(screen->dataSource(0).size(), 6u);

    tapRow(*screen, 0, 1);
    choose("林医生");
    tapRow(*screen, 0, 2);
    EXPECT_EQ(screen->sexSheet()->title(), QVSMyProfileViewController::kDoctorSexTitle);
    answerSheet(1);  // "男"
    EXPECT_EQ(valueOf(*screen, "性别"), "男");

    tapRow(*screen, 0, 3);
    auto& place = *screen->placeSheet();
    // Turns the first wheel alone; the second keeps the entry it shows, and both go into the
    // expected text.
    spin(place, 3, 0);
    const std::string placeText = QVSPlacePickerSheet::placeText(place.chosen(0), place.chosen(1));
    confirm(place);

    tapRow(*screen, 0, 4);
    choose("新院区");
    EXPECT_EQ(valueOf(*screen, "所在医院"), "新院区");

    tapRow(*screen, 0, 5);
    auto& title = *screen->titleSheet();
    // The wheel is turned to row 1 below, which needs at least two positions in the list.
    ASSERT_GT(title.list(0).size(), 1u);
    spin(title, 1, 0);
    const std::string position = title.chosen(0);
    confirm(title);
    EXPECT_EQ(valueOf(*screen, "职务"), position);

    tapRow(*screen, 1, 0);
    pickItems({1, 3});
    const std::vector<long> good = itemIdsOf(*screen, "擅长项目");

    tapRow(*screen, 1, 1);
    auto& years = *screen->spanSheet();
    // Doctors and hospitals share the span sheet; the kind tells the years of practice from the
    // business hours.
    EXPECT_EQ(years.kind(), QVSSpanPickerSheet::Kind::PracticeYears);
    spin(years, 10, 0);
    // The second wheel is left alone and stands at "至今", so the value is the chosen year followed
    // by "-至今".
    const std::string practice = years.chosen(0) + "-至今";
    EXPECT_EQ(years.chosen(1), "至今");
    confirm(years);
    EXPECT_EQ(valueOf(*screen, "从医时间"), practice);

    tapRow(*screen, 2, 0);
    writeIntro("擅长眼部与鼻部整形");
    close(screen);
    // A refused save would have left a message, so an empty list shows that none of the edits was
    // turned down.
    EXPECT_TRUE(messages.empty()) << lastMessage();

    auto again = openEditor(QVSMyProfileViewController::Doctor);
    EXPECT_EQ(valueOf(*again, "姓名"), "林医生");
    EXPECT_EQ(valueOf(*again, "性别"), "男");
    EXPECT_EQ(valueOf(*again, "居住地"), placeText);
    EXPECT_EQ(valueOf(*again, "所在医院"), "新院区");
    EXPECT_EQ(valueOf(*again, "职务"), position);
    EXPECT_EQ(itemIdsOf(*again, "擅长项目"), good);
    EXPECT_EQ(valueOf(*again, "从医时间"), practice);
    EXPECT_EQ(valueOf(*again, "医生简介"), "擅长眼部与鼻部整形");
    EXPECT_EQ(profileOf(userid).value("hospitalId", -1L), 0) << "a hospital typed without a suggestion";
}

// A hospital's first section has seven rows, from the avatar to the business hours. The
// introduction is in the second section.
TEST_F(ProfileEditingOverSampleServerTest, AHospitalEditsEveryFieldAndSeesItAgain) {
    const long userid = signInAndKeep(kHospitalPhone);
    ASSERT_GT(userid, 0) << lastMessage();
    auto screen = openEditor(QVSMyProfileViewController::Hospital);
    ASSERT_EQ(screen->dataSource(0).size(), 7u);

    tapRow(*screen, 0, 1);
    choose("美丽人生医院");
    EXPECT_EQ(valueOf(*screen, "医院名称"), "美丽人生医院");

    tapRow(*screen, 0, 2);
    // The sheet that offers a doctor's positions offers the kinds of hospital here. No wheel is
    // turned, so the entry shown on opening is confirmed as it stands.
    auto& kinds = *screen->titleSheet();
    ASSERT_FALSE(kinds.list(0).empty());
    const std::string kind = kinds.chosen(0);
    confirm(kinds);
    EXPECT_EQ(valueOf(*screen, "医院类型"), kind);

    tapRow(*screen, 0, 3);
    auto& founding = *screen->foundingSheet();
    // The years start at 1900 in row 0, so row 98 is 1998. The months count from 0 as well, which
    // makes row 4 May; the text has the month without a leading zero.
    spin(founding, 98, 0);  // 1998
    spin(founding, 4, 1);   // May
    confirm(founding);
    EXPECT_EQ(valueOf(*screen, "成立时间"), "1998-5");

    tapRow(*screen, 0, 4);
    auto& place = *screen->placeSheet();
    spin(place, 1, 0);
    const std::string placeText = QVSPlacePickerSheet::placeText(place.chosen(0), place.chosen(1));
    confirm(place);
    EXPECT_EQ(valueOf(*screen, "所在地"), placeText);

    tapRow(*screen, 0, 5);
    choose("长安街1号");

    tapRow(*screen, 0, 6);
    auto& hours = *screen->spanSheet();
    // Opening times go in half hours from 00:00, so row 17 is 8.5 hours later, 08:30. The closing
    // times begin half an hour after the chosen opening: row 0 is 09:00 and row 17 is 17:30.
    // Turning the second wheel first would therefore pick another time.
    spin(hours, 17, 0);  // 08:30
    spin(hours, 17, 1);  // 17:30 among the closing times after it
    confirm(hours);
    EXPECT_EQ(valueOf(*screen, "营业时间"), "08:30-17:30");

    tapRow(*screen, 1, 0);
    writeIntro("专注医疗美容二十年");
    // The number of doctors and the registration date open nothing.
    tapRow(*screen, 3, 0);
    EXPECT_EQ(nav->topViewController(), screen);
    close(screen);

    auto again = openEditor(QVSMyProfileViewController::Hospital);
    EXPECT_EQ(valueOf(*again, "医院名称"), "美丽人生医院");
    EXPECT_EQ(valueOf(*again, "医院类型"), kind);
    EXPECT_EQ(valueOf(*again, "成立时间"), "1998-5");
    EXPECT_EQ(valueOf(*again, "所在地"), placeText);
    EXPECT_EQ(valueOf(*again, "地址"), "长安街1号");
    EXPECT_EQ(valueOf(*again, "营业时间"), "08:30-17:30");
    EXPECT_EQ(valueOf(*again, "医院简介"), "专注医疗美容二十年");
    // Checks the stored profile too, so the text seen above is known to be the server's.
    EXPECT_EQ(profileOf(userid).value("businessHours", ""), "08:30-17:30");
}

// Changes the avatar twice in one editor, first from the camera and then from an album. Each time
// the row must keep its old address until the upload is over, so the tests wait for a value
// different from the last one.
TEST_F(ProfileEditingOverSampleServerTest, TheAvatarChangesThroughTheCameraOrTheAlbumsAfterTheUpload) {
    ASSERT_GT(signInAndKeep(sample::SampleDataGenerator::samplePhone(1)), 0) << lastMessage();
    auto screen = openEditor(QVSMyProfileViewController::User);
    const std::string before = valueOf(*screen, "头像");

    // Camera: the sheet's "拍照", a shot, the camera's own circle crop.
    tapRow(*screen, 0, 0);
    ASSERT_TRUE(screen->avatarSource()->actionSheet());
    EXPECT_EQ(screen->avatarSource()->actionSheet()->tag(), QVSAvatarSource::kSheetTag);
    // The first of the other buttons is the camera and the next one the albums, which is why the
    // second round adds 1.
    answerSheet(screen->avatarSource()->actionSheet()->firstOtherButtonIndex());
    auto crop = shootIntoCrop(*nav);
    ASSERT_TRUE(crop);
    EXPECT_EQ(valueOf(*screen, "头像"), before) << "nothing changes before the upload";
    ASSERT_TRUE(driver->tap(*crop->chooseButton()));
    // Two conditions, because a new address in the row does not yet mean that the save has ended,
    // and the next round opens the same row again.
    ASSERT_TRUE(waitFor([&] { return valueOf(*screen, "头像") != before && !screen->isSaving(); })) << lastMessage();
    host->advance(1);  // the camera's dismissal ends
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    const std::string fromCamera = valueOf(*screen, "头像");
    EXPECT_EQ(screen->personBean()->headurl, fromCamera);

    // Albums: the picker opens on the photos; a pick goes to the crop at most 800 wide, as large
    // as the whole photo fitted to the screen was (one turned a quarter by its EXIF: upright).
    AssetsLibrary::resetForTesting();
    // The library folder and its one album are set up before the picker opens, so the picker finds
    // exactly this photo when it reads the albums.
    AssetsLibrary::setLibraryFolder(sandbox.root() / "PhotoLibrary");
    std::filesystem::create_directories(AssetsLibrary::libraryFolder() / "相册");
    std::filesystem::copy_file(testDataPath("exif-orientation/Portrait_5.jpg"),
                               AssetsLibrary::libraryFolder() / "相册" / "Portrait_5.JPG");
    ImagePtr whole = Image::fromFile(testDataPath("exif-orientation/Portrait_5.jpg"));
    ASSERT_TRUE(whole);
    // Makes sure that the sample really is stored on its side. With an upright file the checks of
    // size and picture below would pass without any turning.
    ASSERT_TRUE(Image::swapsSides(whole->orientation()));
    tapRow(*screen, 0, 0);
    answerSheet(screen->avatarSource()->actionSheet()->firstOtherButtonIndex() + 1);
    // Lets the queued work finish before the time for the animations is given.
    runUntilIdle();
    host->advance(3);
    auto container = screen->avatarSource()->pickerNavi();
    ASSERT_TRUE(container);
    auto grid = std::dynamic_pointer_cast<QVSAssetsPickerViewController>(container->topViewController());
    ASSERT_TRUE(grid);
    // Takes the first image view that is not hidden in the visible cells; the test library has a
    // single photo, so that is the one copied above.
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
    crop = std::dynamic_pointer_cast<KrelImageCropViewController>(container->topViewController());
    ASSERT_TRUE(crop->originalImage());
    EXPECT_EQ(crop->originalImage()->size(), fittedInsideScreen(whole->size()));
    // The photo was scaled down, so the pixels cannot match exactly. A small difference is
    // allowed, while a turned picture should differ by far more.
    EXPECT_LT(pictureDifference(*crop->originalImage(), *whole), 8) << "upright";
    ASSERT_TRUE(crop->chooseButton());
    ASSERT_TRUE(driver->tap(*crop->chooseButton()));
    // Compared with the camera's address and not with the first one, which the row had lost
    // already.
    ASSERT_TRUE(waitFor([&] { return valueOf(*screen, "头像") != fromCamera && !screen->isSaving(); })) << lastMessage();
    EXPECT_EQ(nav->presentedViewController(), nullptr) << "the picker went with the crop";
    const std::string fromAlbum = valueOf(*screen, "头像");
    close(screen);
    // Background work may still be reading the photo library, so it has to end before the library
    // is reset.
    WorkQueue::global().waitIdle();
    AssetsLibrary::resetForTesting();

    auto again = openEditor(QVSMyProfileViewController::User);
    EXPECT_EQ(valueOf(*again, "头像"), fromAlbum);
    auto user = QVSUserDataCenter::shareInstance().getCurrentUser();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->headUrl, fromAlbum);
}

// Sends the form twice: once without a name, which the server refuses, and once complete. The
// answers must survive the refusal, since the second sending relies on the phone number from the
// first.
TEST_F(ProfileEditingOverSampleServerTest, TheJoinFormClosesOnlyOnceTheApplicationWasTaken) {
    ASSERT_GT(signInAndKeep(sample::SampleDataGenerator::samplePhone(2)), 0) << lastMessage();
    auto form = std::make_shared<QVSAddDoctorViewControlelr>();
    nav->pushViewController(form, false);
    host->settle();
    auto& table = *form->tableView();
    // Fills one row through its text editor. The lambda returns nothing, so the ASSERT macros may
    // be used in it, but a failure ends just the lambda and not the test.
    auto answerRow = [&](long row, const std::string& text) {
        auto* cell = table.cellForRowAtIndexPath({0, row});
        ASSERT_TRUE(cell);
        ASSERT_TRUE(driver->tap(*cell));
        host->advance(1);
        auto editor = top<QVSHospitalInputViewController>();
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->inputTextView->text(), "") << "an editor starts empty";
        editor->inputTextView->setText(text);
        ASSERT_TRUE(driver->tap(*editor->rightView));
        host->advance(1);
    };

    // Nameless: the server refuses, the form stays with its answers.
    answerRow(QVSAddDoctorViewControlelr::PhoneRow, "13912345678");
    ASSERT_TRUE(driver->tap(*form->submitButton()));
    ASSERT_TRUE(waitFor([&] { return !form->isSubmitting(); }));
    EXPECT_EQ(nav->topViewController(), form);
    EXPECT_EQ(lastMessage(), "请填写医生姓名");
    EXPECT_EQ(form->content(QVSAddDoctorViewControlelr::PhoneRow), "13912345678");

    answerRow(QVSAddDoctorViewControlelr::NameRow, "陈医生");
    answerRow(QVSAddDoctorViewControlelr::HospitalRow, "华美整形医院第一分院很长的名字需要换行显示");
    auto* positionCell = table.cellForRowAtIndexPath({0, QVSAddDoctorViewControlelr::PositionRow});
    ASSERT_TRUE(positionCell);
    ASSERT_TRUE(driver->tap(*positionCell));
    host->advance(1);
    // The position the wheel shows on opening is accepted; it is read before the sheet closes and
    // compared with the stored application at the end.
    const std::string position = form->titleSheet()->chosen(0);
    confirm(*form->titleSheet());
    EXPECT_EQ(form->content(QVSAddDoctorViewControlelr::PositionRow), position);
    answerRow(QVSAddDoctorViewControlelr::EmailRow, "chen@example.com");
    EXPECT_GT(form->heightForRowAtIndexPath(table, {0, QVSAddDoctorViewControlelr::HospitalRow}).value_or(0),
              QVSAddDoctorCell::kUnansweredHeight)
        << "a long answer wraps";

    ASSERT_TRUE(driver->tap(*form->submitButton()));
    // Looked at right after the tap, before the server's answer can have been handled, so a form
    // that closes on sending would fail here.
    EXPECT_EQ(nav->topViewController(), form) << "waits for the answer";
    ASSERT_TRUE(waitFor([&] { return nav->topViewController() != form; })) << lastMessage();
    // The latest application is the one just sent.
    sample::SampleStatement query(server->database(), "SELECT body FROM applications ORDER BY rowid DESC LIMIT 1");
    ASSERT_TRUE(query.step());
    const json body = json::parse(query.text(0));
    // Compares the whole object, so a field too many fails as well as a missing or wrong one. The
    // phone number was entered before the refused attempt and not typed again.
    EXPECT_EQ(body, (json{{"name", "陈医生"},
                          {"hospitalName", "华美整形医院第一分院很长的名字需要换行显示"},
                          {"position", position},
                          {"phone", "13912345678"},
                          {"email", "chen@example.com"}}));
}

}  // namespace
}  // namespace qvs::test
