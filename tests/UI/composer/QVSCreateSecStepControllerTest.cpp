// The record composer on the headless host: photos from the camera stand-in and the album, kept
// as one list with the strip (nine at most, deletion by position, an emptied selection), the
// record-day rule and "(术后%d天)" across a daylight-saving change, today read afresh, the pain
// chooser, text without line breaks and the pinned text offset, and "发布" with its four checks,
// the day number in the title and the screen it pushes.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/composer/QVSAssetsBottomView.h"
#include "UI/composer/QVSAssetsPickerCell.h"
#include "UI/composer/QVSAssetsPickerImageView.h"
#include "UI/composer/QVSCreateSecStepController.h"
#include "UI/composer/QVSDayPickerSheet.h"
#include "UI/composer/QVSImagePickerController.h"
#include "UI/composer/QVSOperationInfoViewController.h"
#include "UI/composer/QVSPainSelectViewController.h"
#include "UI/diary/QVSLiveDetailViewController.h"
#include "business/diary/QVSPickerImageBean.h"
#include "platform/foundation/TimeZone.h"
#include "platform/host/WheelTurning.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/lists/DatePicker.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/panels/ImagePickerController.h"
#include "tests/UI/composer/ComposerTestSupport.h"
#include "tests/support/RunLoopPump.h"

namespace qvs::test {
namespace {

using json = nlohmann::json;

// Opens the composer on a diary with a chosen operation day and drives it by taps or, for photos,
// by calling the album's hand-back directly. Unless a test pins another time, now is 2026-03-10
// 10:00:00, and the expected days below are counted from that.
class RecordComposerTest : public ComposerTest {
protected:
    void SetUp() override {
        ComposerTest::SetUp();
        // The keyboard is shared by the whole process, so it is reset before and after each test
        // to keep one test's editing state out of the next.
        Keyboard::shared().resetForTesting();
        photo = Image::fromFile(testDataPath("exif-orientation/Landscape_1.jpg"));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use photo
        // without checking it.
        ASSERT_TRUE(photo);
    }
    void TearDown() override {
        ComposerTest::TearDown();
        Keyboard::shared().resetForTesting();
    }
    // toNewRecord selects between the two roads: false for the second step of a new operation,
    // true for a record added to an existing diary. The bean is set before the composer is shown.
    std::shared_ptr<QVSCreateSecStepController> open(const std::string& operationDay, bool toNewRecord = false,
                                                     const std::string& title = "双眼皮,开眼角") {
        auto diary = std::make_shared<QVSLivePostBean>();
        diary->gid = 77;
        diary->operationTime = operationDay;
        diary->postTitle = title;
        auto composer = std::make_shared<QVSCreateSecStepController>();
        composer->setBean(diary);
        composer->setIsToNewRecord(toNewRecord);
        show(composer);
        return composer;
    }
    // A prepared photo as the album hands it back: taken at the local time given (or undated).
    std::shared_ptr<QVSPickerImageBean> albumPhoto(const std::optional<std::string>& taken) {
        auto bean = std::make_shared<QVSPickerImageBean>();
        // One picture serves as both sizes; the tests that use this helper look at days, order and
        // counts, not at the picture's size.
        bean->thumbnail = photo;
        bean->fullScreenImage = photo;
        bean->createDate = taken;
        return bean;
    }
    // Takes the place of the whole album visit. Each call passes a new array that replaces the
    // composer's selection, so a second call does not add to the first.
    void pickPhotos(QVSCreateSecStepController& composer, const std::vector<std::optional<std::string>>& taken) {
        auto picks = std::make_shared<std::vector<std::shared_ptr<QVSPickerImageBean>>>();
        for (const auto& when : taken) picks->push_back(albumPhoto(when));
        composer.finishSelectedImages(picks);
        host->settle();
    }
    // The box is 95 points high: y 20 lies in the upper half, which opens the day sheet, and y 70
    // in the lower, which opens the pain chooser. The driver taps window points, hence the
    // conversion.
    void tapChoice(QVSCreateSecStepController& composer, bool upperHalf) {
        auto box = composer.choiceBox();
        Point inWindow = box->convertPointToView({200.0, upperHalf ? 20.0 : 70.0}, nullptr);
        driver->tap(inWindow);
        host->settle();
    }
    // Advances past the push animation, so that afterwards the top controller is either the next
    // screen or, after a refused check, still the composer.
    void publish(QVSCreateSecStepController& composer) {
        ASSERT_TRUE(driver->tap(*composer.sendButton()));
        host->settle();
        advance(1);
    }
    // Rows count from 0 and pain levels from 1, so row 3 gives level 4. The chooser must have
    // become the top screen before its table can be read, and closes itself after the tap.
    void choosePain(QVSCreateSecStepController& composer, long row) {
        tapChoice(composer, false);
        advance(1);
        auto chooser = std::dynamic_pointer_cast<QVSPainSelectViewController>(nav->topViewController());
        ASSERT_TRUE(chooser);
        Rect r = chooser->tableView()->rectForRowAtIndexPath({0, row});
        driver->tap(chooser->tableView()->convertPointToView({r.midX(), r.midY()}, nullptr));
        host->settle();
        advance(1);
    }
    ImagePtr photo;
};

// Both roads share the page; only the title of the bar is compared for the second.
TEST_F(RecordComposerTest, PageLayoutAndBarsOfBothRoads) {
    auto composer = open("2026-03-08");
    EXPECT_EQ(composer->navigationBar->naviTitle(), "记录新手术(2/2)");
    // A level of -1 stands for no choice yet, which goes with the hidden pain icons below.
    EXPECT_EQ(composer->bean->painLevel, -1);
    EXPECT_DOUBLE_EQ(composer->pageScrollView()->contentOffset().y, -66);
    EXPECT_EQ(composer->photoStrip()->frame(), (Rect{0, 0, 320, 121}));
    EXPECT_EQ(composer->addButton()->frame(), (Rect{19.5, 19, 82, 82}));
    EXPECT_EQ(composer->choiceBox()->frame(), (Rect{0, 120.5, 320, 95}));
    EXPECT_EQ(composer->textView()->frame(), (Rect{16, 228, 288, 144}));
    EXPECT_EQ(composer->textView()->placeholder(), "说下这一天的术后恢复情况 ···");
    EXPECT_FALSE(composer->dateHint()->isHidden());
    EXPECT_TRUE(composer->dateValue()->isHidden());
    EXPECT_TRUE(composer->painIcons()[0]->isHidden());
    // Popped without animation, so that the first composer is gone before the second one is
    // opened.
    nav->popViewControllerAnimated(false);
    host->settle();
    auto added = open("2026-03-08", true);
    EXPECT_EQ(added->navigationBar->naviTitle(), "添加新记录");
}

TEST_F(RecordComposerTest, CameraPhotoJoinsTheStripWithTodayAsItsDay) {
    auto composer = open("2026-03-07");
    ASSERT_TRUE(driver->tap(*composer->addButton()));
    ASSERT_TRUE(tapSheetButton("拍照"));
    advance(1);
    auto camera = std::dynamic_pointer_cast<QVSImagePickerController>(nav->presentedViewController());
    ASSERT_TRUE(camera);
    EXPECT_TRUE(composer->waitsForCamera());
    // The picture has to be waiting in the source before the shutter is pressed.
    CameraPictureSource::shared().push(photo);
    ASSERT_TRUE(driver->tap(*camera->imagePicker()->shutterButton()));
    // The photo joins the strip asynchronously, so the loop runs until it is there, for 30 seconds
    // at most.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return composer->bigPics().size() == 1; }, 30));
    RunLoop::main().runUntil([&] { return nav->presentedViewController() == nullptr; }, 30);
    EXPECT_FALSE(composer->waitsForCamera());
    EXPECT_EQ(composer->picBeans()->size(), 1u);
    EXPECT_EQ(composer->uploadPics().size(), 1u);
    EXPECT_EQ((*composer->picBeans())[0]->selectedIndex, 0);
    EXPECT_LE(composer->bigPics()[0]->size().width, 800);
    EXPECT_EQ(composer->dateValue()->text(), "2026-03-10");
    // From 7 to 10 March is three days, while afterOprDay counts the operation day itself as day
    // one and so gives 4.
    EXPECT_EQ(composer->daysLabel()->text(), "(术后3天)");
    EXPECT_EQ(composer->afterOprDay(), 4);
    // The day stands at x 123 when the days text is shown beside it, and at 195 without it.
    EXPECT_DOUBLE_EQ(composer->dateValue()->frame().x(), 123);
    EXPECT_EQ(composer->uploadPics()[0]->frame(), (Rect{19, 19, 82, 82}));
    // Every photo moves the add button one step of 95.5 points to the right.
    EXPECT_EQ(composer->addButton()->frame().x(), 19 + 95.5);
}

TEST_F(RecordComposerTest, AlbumPhotosChosenByTapsComeBackAsOneList) {
    makeAlbum(3);
    // With the operation in 2000 and today in 2099, whatever date the test files carry falls
    // between the two, and the day rule accepts it.
    pinNow("2099-01-01 10:00:00");  // the library dates its photos by their files
    auto composer = open("2000-01-01");
    auto grid = openAlbumGrid(*composer->addButton());
    ASSERT_TRUE(grid);
    // The same array object, not a copy, so taps in the grid change the composer's selection at
    // once.
    EXPECT_EQ(grid->selectedImages, composer->picBeans()) << "the picker edits the composer's own selection";
    advance(3);
    host->settle();
    auto tiles = shownTiles(*grid);
    ASSERT_GE(tiles.size(), 2u);
    ASSERT_TRUE(driver->tap(*tiles[0]));
    ASSERT_TRUE(driver->tap(*tiles[1]));
    ASSERT_TRUE(driver->tap(*grid->bottomView()->okBtn()));
    // The hand-back comes only after the picks have been prepared, so the loop is pumped until
    // both are in the strip.
    ASSERT_TRUE(pumpUntil([&] { return composer->bigPics().size() == 2; }, kHangGuardSeconds));
    RunLoop::main().runUntil([&] { return nav->presentedViewController() == nullptr; }, 30);
    EXPECT_EQ(composer->picBeans()->size(), 2u);
    EXPECT_EQ(composer->uploadPics().size(), 2u);
    // The composer keeps the pictures, thumbnails, beans, mark dates and creation dates in
    // parallel lists, which must stay equally long.
    EXPECT_EQ(composer->markDates().size(), 2u);
    EXPECT_EQ(composer->createDates().size(), 2u);
    EXPECT_FALSE(composer->dateValue()->text().empty());
}

// Covers the selection shared by both sources. No day is checked here, so the dates of the album's
// files do not matter and the usual time stays pinned.
TEST_F(RecordComposerTest, ACameraPhotoStaysWhenAlbumPhotosAreAddedByTaps) {
    makeAlbum(3);
    auto composer = open("2000-01-01");
    ASSERT_TRUE(driver->tap(*composer->addButton()));
    ASSERT_TRUE(tapSheetButton("拍照"));
    advance(1);
    auto camera = std::dynamic_pointer_cast<QVSImagePickerController>(nav->presentedViewController());
    ASSERT_TRUE(camera);
    CameraPictureSource::shared().push(photo);
    ASSERT_TRUE(driver->tap(*camera->imagePicker()->shutterButton()));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return composer->bigPics().size() == 1; }, 30));
    RunLoop::main().runUntil([&] { return nav->presentedViewController() == nullptr; }, 30);
    // The bean is held by pointer, to show later that the very same object is still first.
    auto shot = (*composer->picBeans())[0];

    auto grid = openAlbumGrid(*composer->addButton());
    ASSERT_TRUE(grid);
    advance(3);
    host->settle();
    auto tiles = shownTiles(*grid);
    ASSERT_GE(tiles.size(), 2u);
    ASSERT_TRUE(driver->tap(*tiles[0]));
    ASSERT_TRUE(driver->tap(*tiles[1]));
    // The camera photo takes up one of the nine places even though it has no tile in the grid: one
    // from the camera and two from the album make 3.
    EXPECT_EQ(grid->bottomView()->tips()->text(), "3/9");
    ASSERT_TRUE(driver->tap(*grid->bottomView()->okBtn()));
    RunLoop::main().runUntil([&] { return nav->presentedViewController() == nullptr; }, 30);
    ASSERT_EQ(composer->picBeans()->size(), 3u) << "the camera photo is kept beside the album photos";
    EXPECT_EQ((*composer->picBeans())[0], shot);
    EXPECT_EQ(composer->bigPics().size(), 3u);
    EXPECT_EQ(composer->uploadPics().size(), 3u);
}

// One row of the day rule: when the photos were taken goes in, and what the composer shows, or why
// it refuses, comes out.
struct DayRuleCase {
    const char* name;
    const char* operationDay;
    std::vector<std::optional<std::string>> taken;
    const char* shownDay;   // "" when refused
    const char* daysText;   // "" when hidden
    // A 0 means that the value is not compared, as in the refused cases.
    long afterOprDay;
    // True when the record day is the operation day, not when it is the current date: the undated
    // case falls on 10 March, which is today, and still expects false.
    bool isToday;
    const char* toast;      // "" for none
};

TEST_F(RecordComposerTest, RecordDayRule) {
    // Despite their names both times lie in March, after the usual operation day of 1 March.
    const std::string may3 = "2026-03-03 09:00:00", may5 = "2026-03-05 18:00:00";
    // The first case holds three photos of 3 March and three of 5 March; on a tie the later day
    // wins, which is 4 days after the operation and so day 5. In the second, two against one gives
    // 3 March although 5 March is newer.
    const DayRuleCase cases[] = {
        {"most frequent, newest of equals", "2026-03-01", {may3, may5, may3, may5, may3, may5}, "2026-03-05", "(术后4天)", 5, false, ""},
        {"most frequent wins", "2026-03-01", {may5, may3, may3}, "2026-03-03", "(术后2天)", 3, false, ""},
        {"undated counts as today", "2026-03-01", {std::nullopt}, "2026-03-10", "(术后9天)", 10, false, ""},
        {"operation day is day one", "2026-03-05", {may5}, "2026-03-05", "(术后当天)", 1, true, ""},
        {"before the operation", "2026-03-04", {may3}, "", "", 0, false, "日期不能早于手术当天"},
        {"after today", "2026-03-01", {std::string("2026-03-11 08:00:00")}, "", "", 0, false, "日期不能超过今天"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new composer, which is popped at the end of the loop, so no day carries
        // over from one case to the next.
        auto composer = open(c.operationDay);
        pickPhotos(*composer, c.taken);
        EXPECT_EQ(composer->dateValue()->text(), c.shownDay);
        EXPECT_EQ(composer->selectDate().has_value(), std::string(c.shownDay) != "");
        EXPECT_EQ(composer->daysLabel()->text(), c.daysText);
        EXPECT_EQ(composer->daysLabel()->isHidden(), std::string(c.daysText).empty());
        if (c.afterOprDay) {
            EXPECT_EQ(composer->afterOprDay(), c.afterOprDay);
        }
        EXPECT_EQ(composer->isToday(), c.isToday);
        // When no toast is expected both sides are empty strings and lastToast is not asked, so a
        // toast from an earlier case cannot matter.
        EXPECT_EQ(c.toast == std::string() ? std::string() : lastToast(), c.toast);
        EXPECT_DOUBLE_EQ(composer->dateValue()->frame().x(), std::string(c.daysText).empty() ? 195 : 123);
        nav->popViewControllerAnimated(false);
        host->settle();
        advance(3);
    }
}

// In New York 8 March 2026 has only 23 hours. From midnight on the 7th to midnight on the 9th is
// 47 hours, which divided by 24 would give one whole day; the calendar gives two.
TEST_F(RecordComposerTest, DaysCountCalendarDaysAcrossADaylightSavingChange) {
    ASSERT_TRUE(TimeZone::setDeviceZone("America/New_York"));
    pinNow("2026-03-10 10:00:00");
    auto composer = open("2026-03-07");  // clocks go forward on 8 March
    pickPhotos(*composer, {std::string("2026-03-09 12:00:00")});
    EXPECT_EQ(composer->daysLabel()->text(), "(术后2天)");
    EXPECT_EQ(composer->afterOprDay(), 3);
}

TEST_F(RecordComposerTest, TodayIsReadAfreshForEachDay) {
    auto composer = open("2026-03-08");
    // Moved on after the composer was opened. Had today been remembered from then, a photo of 11
    // March would be refused as later than today.
    pinNow("2026-03-11 09:00:00");  // the composer stayed open over midnight
    pickPhotos(*composer, {std::string("2026-03-11 08:30:00")});
    EXPECT_EQ(composer->dateValue()->text(), "2026-03-11");
    EXPECT_EQ(composer->daysLabel()->text(), "(术后3天)");
}

TEST_F(RecordComposerTest, HandChosenDayIsShownOrRefusedAndPhotosReplaceIt) {
    auto composer = open("2026-03-05");
    tapChoice(*composer, true);
    // Lets the sheet finish sliding up before its wheels are turned.
    advance(0.3);
    auto sheet = composer->dateSheet();
    ASSERT_TRUE(sheet->isUp());
    ASSERT_TRUE(turnDateWheelsTo(*driver, *sheet->datePicker(), at("2026-03-07 12:00:00")));
    ASSERT_TRUE(driver->tap(*sheet->topView()->okBtn()));
    advance(0.3);
    EXPECT_TRUE(composer->dateHint()->isHidden());
    EXPECT_EQ(composer->dateValue()->text(), "2026-03-07");
    EXPECT_EQ(composer->daysLabel()->text(), "(术后2天)");

    tapChoice(*composer, true);
    advance(0.3);
    EXPECT_EQ(DateExtension::stringWithDateFormat(sheet->datePicker()->date(), "yyyy-MM-dd"), "2026-03-07")
        << "the wheel starts at the chosen day";
    // 1 March lies before the operation on the 5th. A refused day from the sheet brings an alert,
    // whereas one from photos brings a toast.
    ASSERT_TRUE(turnDateWheelsTo(*driver, *sheet->datePicker(), at("2026-03-01 12:00:00")));
    ASSERT_TRUE(driver->tap(*sheet->topView()->okBtn()));
    advance(0.3);
    ASSERT_TRUE(topAlert());
    EXPECT_EQ(topAlert()->title(), "提示");
    EXPECT_EQ(topAlert()->message(), "日期不能早于手术当天");
    // The alert has to go before the composer is used further.
    dismissPanels();
    // The valid 7 March chosen before is dropped as well, so a refusal leaves no day at all and
    // not the previous one.
    EXPECT_FALSE(composer->selectDate()) << "a refused day is not kept";
    EXPECT_EQ(composer->dateValue()->text(), "");

    pickPhotos(*composer, {std::string("2026-03-06 10:00:00")});
    EXPECT_EQ(composer->dateValue()->text(), "2026-03-06");
}

TEST_F(RecordComposerTest, NinePhotosHideTheAddButtonAndDeletionKeepsTheListsTogether) {
    auto composer = open("2026-03-01");
    std::vector<std::optional<std::string>> taken;
    // The days run 2, 3, 4 March over and over, so neighbouring photos differ and a date list that
    // slipped by one place would be noticed.
    for (int i = 0; i < 9; ++i) taken.push_back("2026-03-0" + std::to_string(i % 3 + 2) + " 10:00:00");
    auto picks = std::make_shared<std::vector<std::shared_ptr<QVSPickerImageBean>>>();
    for (const auto& when : taken) picks->push_back(albumPhoto(when));
    // Ten beans go in, and the one without a picture sits in the middle, so dropping it must also
    // close the gap in every list.
    picks->insert(picks->begin() + 2, std::make_shared<QVSPickerImageBean>());  // nothing to show
    composer->finishSelectedImages(picks);
    host->settle();
    ASSERT_EQ(composer->uploadPics().size(), 9u);
    EXPECT_EQ(composer->picBeans()->size(), 9u) << "a photo that cannot be shown leaves the selection too";
    EXPECT_TRUE(composer->addButton()->isHidden());
    // With nine photos no space is kept for the add button: 19 + 9 × 95.5 = 878.5.
    EXPECT_DOUBLE_EQ(composer->photoStrip()->contentSize().width, 19 + 9 * 95.5);
    ASSERT_EQ(composer->deleteButtons().size(), 9u);
    // The third thumbnail starts at 19 + 2 × 95.5 = 210. The button begins 71 further on, at 281,
    // and 11 points higher than the thumbnail, so it overlaps the top right corner.
    EXPECT_EQ(composer->deleteButtons()[2]->frame(), (Rect{19 + 2 * 95.5 + 71, 8, 22, 22}));

    // The fourth photo's entries are taken from three lists before the third is deleted;
    // afterwards all of them must be found at position 2.
    auto fourth = (*composer->picBeans())[3];
    auto fourthThumb = composer->uploadPics()[3];
    const Date fourthDay = composer->markDates()[3];
    // Scrolled by two steps, which puts the third photo's delete button at x 90, within the 320
    // points of the screen, where it can be tapped.
    composer->photoStrip()->setContentOffset({2 * 95.5, 0});
    ASSERT_TRUE(driver->tap(*composer->deleteButtons()[2]));
    host->settle();
    ASSERT_EQ(composer->picBeans()->size(), 8u);
    EXPECT_EQ((*composer->picBeans())[2], fourth);
    EXPECT_EQ(composer->uploadPics()[2], fourthThumb);
    EXPECT_EQ(composer->markDates()[2], fourthDay);
    EXPECT_EQ(composer->bigPics().size(), 8u);
    EXPECT_EQ(composer->createDates().size(), 8u);
    EXPECT_FALSE(composer->addButton()->isHidden());
    // The add button is back, so its 82 points and a margin of 25 are added after eight photos:
    // 890 in all.
    EXPECT_DOUBLE_EQ(composer->photoStrip()->contentSize().width, 19 + 8 * 95.5 + 82 + 25);

    // An emptied selection clears the strip and every list.
    composer->finishSelectedImages(std::make_shared<std::vector<std::shared_ptr<QVSPickerImageBean>>>());
    host->settle();
    EXPECT_TRUE(composer->picBeans()->empty());
    EXPECT_TRUE(composer->bigPics().empty());
    EXPECT_TRUE(composer->markDates().empty());
    EXPECT_TRUE(composer->createDates().empty());
    // The add button returns to the place it has on an empty page.
    EXPECT_EQ(composer->addButton()->frame(), (Rect{19.5, 19, 82, 82}));
    EXPECT_FALSE(composer->dateHint()->isHidden());
    EXPECT_TRUE(composer->dateValue()->isHidden());
    // With the lists empty, publishing stops at its first check, the one for photos.
    publish(*composer);
    EXPECT_EQ(lastToast(), "请添加照片");
}

// Row 3 sets level 4 and the matching text in the bean, and lights four of the five drops.
TEST_F(RecordComposerTest, PainChooserSetsTheLevelAndItsDrops) {
    auto composer = open("2026-03-08");
    choosePain(*composer, 3);
    // The composer is on top again without any further tap.
    ASSERT_EQ(nav->topViewController(), composer);
    EXPECT_EQ(composer->bean->painLevel, 4);
    EXPECT_EQ(composer->bean->postDescrition, "明显疼痛");
    EXPECT_TRUE(composer->painHint()->isHidden());
    EXPECT_EQ(composer->painTitle()->text(), "明显疼痛");
    EXPECT_FALSE(composer->painTitle()->isHidden());
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_FALSE(composer->painIcons()[i]->isHidden());
        // The first four drops carry the coloured picture and the fifth the plain one.
        EXPECT_EQ(composer->painIcons()[i]->image(), Image::named(i < 4 ? "pain_c.png" : "pain.png")) << i;
    }
}

TEST_F(RecordComposerTest, TextTakesNoLineBreaksAndTheOffsetNeverMovesUp) {
    auto composer = open("2026-03-08");
    auto text = composer->textView();
    ASSERT_TRUE(driver->tap(*text));
    advance(1);
    host->settle();
    ASSERT_TRUE(text->isEditing());
    EXPECT_TRUE(composer->pageScrollView()->isScrollEnabled());
    // The choice box ends at 120.5 + 95 = 215.5. The page scrolls that far plus 11, less the 66
    // points it rests at, which brings the text to the top while the keyboard is up.
    EXPECT_DOUBLE_EQ(composer->pageScrollView()->contentOffset().y, 215.5 + 11 - 66);
    ASSERT_TRUE(driver->type("消肿了"));
    // The line break is not put into the text; it ends the editing instead, after which the page
    // goes back to its resting offset and can no longer be scrolled.
    ASSERT_TRUE(driver->type("\n"));
    EXPECT_EQ(text->text(), "消肿了");
    EXPECT_FALSE(text->isEditing()) << "the return key ends editing";
    advance(1);
    EXPECT_DOUBLE_EQ(composer->pageScrollView()->contentOffset().y, -66);
    EXPECT_FALSE(composer->pageScrollView()->isScrollEnabled());

    ASSERT_TRUE(driver->tap(*text));
    advance(1);
    double lastOffset = text->contentOffset().y;
    // Twelve long pieces outgrow the 144 points of the text view. After each one the offset may
    // stay or grow, but a smaller value would mean that the text had jumped back while typing.
    for (int line = 0; line < 12; ++line) {
        ASSERT_TRUE(driver->type("今天的恢复情况还不错，肿得没有那么厉害了"));
        EXPECT_GE(text->contentOffset().y, lastOffset) << line;
        lastOffset = text->contentOffset().y;
    }
}

TEST_F(RecordComposerTest, PublishChecksInOrderThenFillsTheBeanForTheForm) {
    // The title already ends in a day number, which publishing must replace and not extend.
    auto composer = open("2026-03-04", false, "双眼皮,开眼角第3天");
    // Each round mends just the point complained of last, so the toasts reveal the order of the
    // checks: photos, day, pain, text.
    publish(*composer);
    EXPECT_EQ(lastToast(), "请添加照片");
    // The photo stays in the strip although its day is refused, so the next complaint is about the
    // day and no longer about photos.
    pickPhotos(*composer, {std::string("2026-03-11 08:00:00")});  // refused: after today
    publish(*composer);
    EXPECT_EQ(lastToast(), "请选择照片日期");
    pickPhotos(*composer, {std::string("2026-03-10 08:00:00")});
    publish(*composer);
    EXPECT_EQ(lastToast(), "请选择疼痛感");
    choosePain(*composer, 1);
    ASSERT_TRUE(driver->tap(*composer->textView()));
    // Spaces alone count as no text. They stay in the field, though, and come before what is typed
    // next, which is why the content later begins with them.
    ASSERT_TRUE(driver->type("   "));
    publish(*composer);
    EXPECT_EQ(lastToast(), "请填写术后恢复情况");
    EXPECT_EQ(nav->topViewController(), composer);

    ASSERT_TRUE(driver->tap(*composer->textView()));
    ASSERT_TRUE(driver->type("消肿了"));
    publish(*composer);
    auto form = std::dynamic_pointer_cast<QVSOperationInfoViewController>(nav->topViewController());
    ASSERT_TRUE(form);
    EXPECT_FALSE(form->isNewRecord);
    EXPECT_FALSE(form->isUpdateInfo);
    auto bean = form->postBean;
    // The form gets the composer's own bean, not a copy, already filled in.
    EXPECT_EQ(bean, composer->bean);
    EXPECT_EQ(bean->recordDate, "2026-03-10");
    EXPECT_EQ(bean->content, "   消肿了") << "as typed";
    EXPECT_TRUE(bean->isJustnowSend);
    ASSERT_TRUE(bean->jusnowContentPics);
    EXPECT_EQ(*bean->jusnowContentPics, composer->bigPics());
    // From 4 to 10 March is six days, so with the operation day as day one this is day 7, and it
    // takes the place of the 3.
    EXPECT_EQ(bean->postTitle, "双眼皮,开眼角第7天");
    EXPECT_EQ(bean->painLevel, 2);
    // The record day is the current date here, yet the flag is false, because the operation was on
    // another day.
    EXPECT_FALSE(bean->isToday);
    // The creation time is the pinned moment of publishing, not the 08:00 at which the photo was
    // taken.
    EXPECT_EQ(bean->createTime, static_cast<long>(secondsSince1970(at("2026-03-10 10:00:00"))));
    EXPECT_EQ(nav->viewControllers()[nav->viewControllers().size() - 2], composer) << "the composer stays beneath";
}

// The other road: with toNewRecord set, publishing skips the operation form and opens the record
// page, which is told to send the post.
TEST_F(RecordComposerTest, AddedRecordGoesToTheRecordPageToBeSent) {
    auto composer = open("2026-03-10", true, "隆鼻");
    pickPhotos(*composer, {std::string("2026-03-10 08:00:00")});
    choosePain(*composer, 0);
    ASSERT_TRUE(driver->tap(*composer->textView()));
    ASSERT_TRUE(driver->type("第一天"));
    publish(*composer);
    auto page = std::dynamic_pointer_cast<QVSLiveDetailViewController>(nav->topViewController());
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isSendPost);
    EXPECT_EQ(page->sendPostType, 2);
    EXPECT_EQ(page->postBean, composer->bean);
    // This title had no day number, so one is appended. Operation and record fall on the same day,
    // which makes it day 1 and sets isToday.
    EXPECT_EQ(page->postBean->postTitle, "隆鼻第1天");
    EXPECT_TRUE(page->postBean->isToday);
}

}  // namespace
}  // namespace qvs::test
