// The reply input bar on the headless host: its four types, coming up with the keyboard and
// following it, sending on the button or a typed line break, growing with the lines of text,
// the 0.5-second debounce, the mask, and the photo tray with the album result, deletion and
// the camera stand-in.

#include <gtest/gtest.h>

#include <algorithm>

#include "UI/composer/QVSAssetsBottomView.h"
#include "UI/composer/QVSAssetsPickerCell.h"
#include "UI/composer/QVSAssetsPickerImageView.h"
#include "UI/composer/QVSAssetsPickerViewController.h"
#include "UI/composer/QVSImagePickerController.h"
#include "UI/diary/QVSInputView.h"
#include "UI/frame/QVSNavigationController.h"
#include "business/diary/QVSPickerImageBean.h"
#include "platform/media/AssetsLibrary.h"
#include "platform/media/CameraPictureSource.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/ImagePickerController.h"
#include "platform/ui/panels/ActionSheet.h"
#include "platform/ui/view/Screen.h"
#include "tests/UI/ScreenTestFixture.h"
#include "tests/UI/composer/PhotoPickingFixture.h"
#include "tests/support/TempSandbox.h"
#include "tests/support/TestData.h"

namespace qvs::test {
namespace {

// One hand-over from the bar, kept in the order of arrival. The fields mirror the arguments of
// performInputSelector, so a test can check the method chosen, the text and the photos of each
// send separately.
struct SentInput {
    std::string selector;
    std::string text;
    std::vector<ImagePtr> images;
};

// The page under the bars, playing both parts a bar needs: a view controller whose view holds the
// bar and its mask, and the host that receives what is sent. Turning offers off makes it a host
// without a send method.
class InputHostScreen : public QVSBasicViewController, public QVSInputViewHost {
public:
    bool respondsToInputSelector(std::string_view selector) const override {
        // Both send methods are known by name. With offers off the answer is no for either of
        // them, whatever the bar was set up with.
        return offers && (selector == QVSInputViewDidCommentSelector || selector == QVSInputViewDidReplySelector);
    }
    void performInputSelector(std::string_view selector, const std::string& text,
                              const std::vector<ImagePtr>& images) override {
        // The selector is copied into a string of its own, because a string_view does not own its
        // characters and the record is read long after the call has returned.
        sent.push_back({std::string(selector), text, images});
    }
    bool offers = true;
    std::vector<SentInput> sent;
};

class InputViewTest : public ScreenTest {
protected:
    // The photo library, the camera pictures and the keyboard are shared by the whole process, so
    // they are reset before the page exists. Otherwise a keyboard left up or a picture left queued
    // by one test would show in the next.
    void SetUp() override {
        ScreenTest::SetUp();
        AssetsLibrary::resetForTesting();
        AssetsLibrary::setLibraryFolder(sandbox.root() / "PhotoLibrary");
        CameraPictureSource::shared().reset();
        Keyboard::shared().resetForTesting();
        page = std::make_shared<InputHostScreen>();
        nav = std::make_shared<QVSNavigationController>(page);
        host->setRootViewController(nav);
        host->settle();
    }
    // The order matters: the bars are let go while their page still stands, then background work,
    // queued callbacks and five seconds of timers run out, and after that the navigation and the
    // page go. The shared singletons are reset last, when nothing from the test is left to change
    // them again.
    void TearDown() override {
        bars.clear();
        WorkQueue::global().waitIdle();
        runUntilIdle();
        advance(5);
        nav.reset();
        page.reset();
        ScreenTest::TearDown();
        CameraPictureSource::shared().reset();
        AssetsLibrary::resetForTesting();
        Keyboard::shared().resetForTesting();
    }
    // The fixture keeps a reference to each bar it makes until TearDown, so delayed focus and
    // animations still find their bar after a test's own pointer is gone. Without an argument the
    // bar sends through the comment method.
    std::shared_ptr<QVSInputView> bar(long type, const char* selector = QVSInputViewDidCommentSelector) {
        auto made = QVSInputView::initWithSuperView(*page, type);
        made->setDidSendSelector(selector);
        bars.push_back(made);
        return made;
    }
    // Shown, focused after its short delay, and the keyboard up.
    void bringUp(QVSInputView& input) {
        input.showInputView();
        // The first step goes just past the 0.05-second focus delay, the second lets the keyboard
        // that the focus raised finish sliding. Together they move the clock by 0.56 seconds,
        // which is also beyond the 0.5-second debounce.
        advance(0.06);
        advance(0.5);
        host->settle();
    }
    static std::shared_ptr<QVSPickerImageBean> photoBean(const std::string& name) { return preparedPick(name); }
    static QVSPickerImages photoList(std::size_t count) {
        auto list = std::make_shared<std::vector<std::shared_ptr<QVSPickerImageBean>>>();
        // There are eight sample names, so the index wraps: photo 7 is Landscape_8 and photo 8 is
        // Landscape_1 again. A full tray of nine therefore repeats one picture.
        for (std::size_t i = 0; i < count; ++i) list->push_back(photoBean("Landscape_" + std::to_string(i % 8 + 1)));
        return list;
    }

    TempSandbox sandbox;
    std::shared_ptr<InputHostScreen> page;
    std::shared_ptr<QVSNavigationController> nav;
    std::vector<std::shared_ptr<QVSInputView>> bars;
};

TEST_F(InputViewTest, FourTypesRestInTheirPlacesWithTheirParts) {
    struct Case {
        long type;
        double y;
        double textX;
        bool photoButton;
    };
    // The host's screen is 320 by 568. Types 0 and 2 rest with their top at 568, just below the
    // visible area; types 1 and 3 rest docked at 523.5 with their bottom on the screen's edge.
    // Types 2 and 3 add the photo button, which pushes the text from x 7 to x 41.
    for (const Case& c : {Case{0, 568, 7, false}, Case{1, 568 - 44.5, 7, false}, Case{2, 568, 41, true},
                          Case{3, 568 - 44.5, 41, true}}) {
        SCOPED_TRACE(c.type);
        auto input = bar(c.type);
        EXPECT_EQ(input->frame(), (Rect{0, c.y, 320, 44.5}));
        EXPECT_EQ(input->superview(), page->view().get());
        // The button starts at x 266. Its height of 29.5 with 7.5 above and below makes up the
        // bar's 44.5.
        EXPECT_EQ(input->sendButton()->frame(), (Rect{320 - 7.5 - 46.5, 7.5, 46.5, 29.5}));
        EXPECT_EQ(input->sendButton()->currentTitle(), "回复");
        // The text ends 7 points before the button at 266, so it is 252 wide without the photo
        // button and 218 wide with it.
        EXPECT_EQ(input->textView()->frame(), (Rect{c.textX, 7.5, 320 - 7.5 - 46.5 - 7 - c.textX, 29.5}));
        EXPECT_EQ(bool(input->picButton()), c.photoButton);
        // The tray, with its add tile and tip, only where photos are sent.
        ASSERT_EQ(bool(input->picScrollView()), c.photoButton);
        EXPECT_EQ(bool(input->addPicButton()), c.photoButton);
        EXPECT_EQ(bool(input->tipLabel()), c.photoButton);
        if (c.photoButton) {
            // The tray hangs directly under the bar, so at rest it is off the screen for both
            // photo types: it starts at 612.5 for type 2 and at 568 for type 3.
            EXPECT_EQ(input->picScrollView()->frame(), (Rect{0, c.y + 44.5, 320, 284}));
            EXPECT_EQ(input->tipLabel()->text(), "共可添加9张图片");
        }
        EXPECT_FALSE(input->textView()->isEditing()) << "not focused at creation";
    }
}

TEST_F(InputViewTest, ComesUpOnTheKeyboardAndSendsOnTheReturnKey) {
    auto input = bar(2);
    input->setPlaceHolderText(std::string("回复楼主:"));
    // Passing no text keeps the placeholder set before; it does not clear it.
    input->setPlaceHolderText(std::nullopt);
    EXPECT_EQ(input->textView()->placeholder(), "回复楼主:");
    input->showInputView();
    // The mask is there at once, while the focus waits for its short delay.
    EXPECT_EQ(input->maskView()->superview(), page->view().get());
    EXPECT_FALSE(input->textView()->isEditing());
    advance(0.06);
    EXPECT_TRUE(input->textView()->isEditing()) << "focused after 0.05 seconds";
    EXPECT_TRUE(input->isAnimating()) << "follows the keyboard over its duration";
    advance(Keyboard::kAnimationDuration + 0.01);
    EXPECT_FALSE(input->isAnimating());
    // The bar's lower edge meets the keyboard's upper edge, and the tray moves along underneath
    // it.
    EXPECT_DOUBLE_EQ(input->frame().maxY(), 568 - Keyboard::kHeight);
    EXPECT_DOUBLE_EQ(input->picScrollView()->frame().y(), input->frame().maxY());

    ASSERT_TRUE(driver->type("好漂亮"));
    // A line break counts as the send command. It is taken out of the input before it reaches the
    // text, so the record holds the words alone.
    ASSERT_TRUE(driver->type("\n"));
    ASSERT_EQ(page->sent.size(), 1u);
    EXPECT_EQ(page->sent[0].selector, QVSInputViewDidCommentSelector);
    EXPECT_EQ(page->sent[0].text, "好漂亮") << "the line break is not typed";
    EXPECT_TRUE(page->sent[0].images.empty());
    EXPECT_EQ(input->textView()->text(), "");
    advance(1);
    // An accepted send also closes the bar: the text is emptied, the frame goes back to its
    // resting place, the mask leaves the page and the keyboard is no longer followed.
    EXPECT_EQ(input->frame(), input->originalRect());
    EXPECT_EQ(input->maskView()->superview(), nullptr);
    EXPECT_FALSE(input->observesKeyboard());

    bringUp(*input);
    ASSERT_TRUE(driver->tap(*input->sendButton()));
    // The first send emptied the text, so this tap hands over an empty string. The bar does not
    // judge the content; refusing an empty reply is left to the host.
    ASSERT_EQ(page->sent.size(), 2u);
    EXPECT_EQ(page->sent[1].text, "") << "an empty text is handed over too";
}

// The bar asks the host before sending. On a no it neither clears the text nor closes, so the
// typed words are not lost. The button and the line break are both tried, since they are two ways
// into the same send.
TEST_F(InputViewTest, AHostWithoutTheSendMethodGetsNothingAndTheBarStays) {
    page->offers = false;
    auto input = bar(0, QVSInputViewDidReplySelector);
    bringUp(*input);
    ASSERT_TRUE(driver->type("留着"));
    ASSERT_TRUE(driver->tap(*input->sendButton()));
    ASSERT_TRUE(driver->type("\n"));
    EXPECT_TRUE(page->sent.empty());
    // The refused line break is not typed either: the text is still the two characters from
    // before.
    EXPECT_EQ(input->textView()->text(), "留着");
    EXPECT_TRUE(input->textView()->isEditing());
}

TEST_F(InputViewTest, ShowsAreDebouncedAndATapOnTheMaskAboveTheBarClosesIt) {
    auto input = bar(0);
    bringUp(*input);
    // Kept to check at the end that a bar reopened after all the closing and refused showing lands
    // in exactly the same place.
    Rect up = input->frame();
    // The point lies above the raised bar, so the mask gets the touch and not the bar.
    driver->tap({160, 200});
    advance(1);
    EXPECT_EQ(input->frame().y(), 568) << "the mask tap took the bar down";
    EXPECT_FALSE(input->textView()->isEditing());

    // The last accepted show is more than a second old, so this one counts. It is dismissed before
    // its focus delay has run out.
    input->showInputView();
    input->dismissInputView();
    advance(0.1);
    input->showInputView();  // within 0.5 s of the last accepted show
    advance(1);
    host->settle();
    // Two things have to hold here: the dismissed show must not focus the text when its delay
    // ends, and the show 0.1 seconds later must have been dropped by the debounce.
    EXPECT_FALSE(input->textView()->isEditing());
    // By now 1.6 seconds have passed since the last accepted show, so the next one is taken again.
    advance(0.5);
    bringUp(*input);
    EXPECT_EQ(input->frame(), up);
}

TEST_F(InputViewTest, GrowsLineByLineToTheGivenHeightsAndNeverBelowItsOwn) {
    auto input = bar(1);
    input->showInputViewOnBottom();
    advance(1);
    host->settle();
    ASSERT_TRUE(input->textView()->isEditing());
    // The lower edge is the fixed one. Each change of height below has to move the top instead, or
    // the bar would slide under the keyboard.
    const double bottom = input->frame().maxY();
    ASSERT_TRUE(driver->type("一"));
    EXPECT_DOUBLE_EQ(input->frame().height(), 44.5);
    // Each further line adds 16.702 to the single-line height: 44.5 + 16.702 = 61.202 for two
    // lines, then 77.904 for three and 94.606 for four.
    const double heights[] = {61.202, 77.904, 94.606};
    for (double expected : heights) {
        input->textView()->setText(input->textView()->text() + "\n行");
        // The text is set from code here, so the test makes the change callback itself; that
        // callback is where the bar measures its text and resizes.
        input->textViewDidChange(*input->textView());
        EXPECT_NEAR(input->frame().height(), expected, 1e-9);
        EXPECT_NEAR(input->frame().maxY(), bottom, 1e-9) << "grows upwards";
        // The button stays centred in the taller bar: at two lines its top is (61.202 - 29.5) / 2
        // = 15.851, against 7.5 at one line.
        EXPECT_NEAR(input->sendButton()->frame().y(), (expected - 29.5) / 2, 1e-9);
    }
    input->textView()->setText("一\n二");
    input->textViewDidChange(*input->textView());
    // Going from four lines straight to two gives the same height as growing to two, so the height
    // follows the current text and not the steps taken to it.
    EXPECT_NEAR(input->frame().height(), 61.202, 1e-9);
    input->textView()->setText("");
    input->textViewDidChange(*input->textView());
    // An empty text and a single line both give 44.5, the height the bar was made with, which is
    // the lower limit.
    EXPECT_DOUBLE_EQ(input->frame().height(), 44.5);
    EXPECT_NEAR(input->frame().maxY(), bottom, 1e-9);
    input->textView()->setText("一");
    input->textViewDidChange(*input->textView());
    EXPECT_DOUBLE_EQ(input->frame().height(), 44.5);
}

TEST_F(InputViewTest, PhotoTrayTakesTheKeyboardsPlaceAndKeepsPhotosAndPicturesTogether) {
    auto input = bar(2);
    bringUp(*input);
    ASSERT_TRUE(driver->tap(*input->picButton()));
    EXPECT_TRUE(input->isPicMode());
    advance(0.3);
    // With the tray in the keyboard's place the bar ends 216 points above the bottom of the
    // screen, and the text has given up its focus so that the keyboard can leave.
    EXPECT_DOUBLE_EQ(input->frame().maxY(), Screen::height() - 216);
    EXPECT_FALSE(input->textView()->isEditing());

    QVSPickerImages picked = photoList(9);
    auto noPicture = std::make_shared<QVSPickerImageBean>();  // nothing to show: dropped
    // Ten entries go in, the empty one in the middle at index 2. Nine have to come out, with the
    // later photos closing the gap, so the lists and the picture views keep matching indexes.
    picked->insert(picked->begin() + 2, noPicture);
    input->finishSelectedImages(picked);
    EXPECT_EQ(input->picNum(), 9);
    EXPECT_EQ(input->picBeans()->size(), 9u);
    // Nine is the limit: the add tile hides and the tip counts nine chosen and none left.
    EXPECT_TRUE(input->addPicButton()->isHidden());
    EXPECT_EQ(input->tipLabel()->text(), "已选9张,还可以添加0张");
    EXPECT_EQ(input->picNumLabel()->text(), "9");
    EXPECT_EQ(input->picButton()->backgroundImageForState(ControlState::Normal), Image::named("input_pic.png"));
    // A photo takes 95.5 points, its tile of 82 and a gap of 13.5, after a left margin of 34. Nine
    // of them make 893.5, and the ninth tile starts at 34 + 764 = 798.
    EXPECT_DOUBLE_EQ(input->picScrollView()->contentSize().width, 34 + 9 * 95.5);
    EXPECT_EQ(input->uploadPics()[8]->frame(), (Rect{34 + 8 * 95.5, 28.5, 82, 82}));

    // The delete button of the third photo removes that photo from all three lists.
    auto third = (*input->picBeans())[2];
    auto fourth = (*input->picBeans())[3];
    // The fourth photo's record and picture are noted before the deletion, because afterwards both
    // must be found at index 2.
    ImagePtr fourthThumb = input->uploadPics()[3]->image();
    Button* remove = nullptr;
    // The delete buttons sit in the tray among the tiles and carry the index of their photo as the
    // tag. The add tile is a button in the same view, so it is left out of the search.
    for (const auto& sub : input->picScrollView()->subviews())
        if (auto* button = dynamic_cast<Button*>(sub.get()); button && button != input->addPicButton().get() &&
                                                             button->tag() == 2)
            remove = button;
    ASSERT_TRUE(remove);
    // The button is centred on the tile's upper right corner: the corner is at (307, 28.5) and the
    // 22-point button starts 11 points before it in both directions, at (296, 17.5).
    EXPECT_EQ(remove->frame(), (Rect{34 + 2 * 95.5 + 82 - 11, 28.5 - 11, 22, 22}));
    // Scrolled by 191, the button shows at x 105 instead of 296, well away from the right edge of
    // the 320-point screen, so the tap can reach it.
    input->picScrollView()->setContentOffset({2 * 95.5, 0});
    ASSERT_TRUE(driver->tap(*remove));
    ASSERT_EQ(input->picBeans()->size(), 8u);
    EXPECT_EQ((*input->picBeans())[2], fourth);
    EXPECT_EQ(input->uploadPics()[2]->image(), fourthThumb);
    EXPECT_EQ(input->bigPics().size(), 8u);
    EXPECT_FALSE(input->addPicButton()->isHidden());
    // The add tile comes back in the first free place, the slot of the ninth photo at 798.
    EXPECT_EQ(input->addPicButton()->frame().x(), 34 + 8 * 95.5);
    EXPECT_EQ(input->tipLabel()->text(), "已选8张,还可以添加1张");
    EXPECT_EQ(std::find(input->picBeans()->begin(), input->picBeans()->end(), third), input->picBeans()->end());

    // Copied before the tap, because a send empties the bar's own lists; the tray is back to zero
    // photos a few lines below.
    std::vector<ImagePtr> expected = input->bigPics();
    ASSERT_TRUE(driver->tap(*input->sendButton()));
    ASSERT_EQ(page->sent.size(), 1u);
    EXPECT_EQ(page->sent[0].images, expected);
    // What goes out are the big pictures, which have been brought to at most 800 points in width.
    for (const auto& image : expected) EXPECT_LE(image->size().width, 800);
    advance(1);
    EXPECT_EQ(input->picNum(), 0);
    EXPECT_EQ(input->tipLabel()->text(), "共可添加9张图片");
    EXPECT_TRUE(input->picNumLabel()->isHidden());

    // Showing again after closing without sending starts with no photos.
    bringUp(*input);
    // A bar closed without sending must not carry its photos into the next reply, so the two
    // photos added here have to be gone at the next show.
    input->finishSelectedImages(photoList(2));
    input->dismissInputView();
    advance(1);
    bringUp(*input);
    EXPECT_EQ(input->picNum(), 0);
}

TEST_F(InputViewTest, CameraPhotoLandsInTheTrayAndACancelledCameraStopsWaiting) {
    auto input = bar(2);
    bringUp(*input);
    ASSERT_TRUE(driver->tap(*input->picButton()));
    advance(0.3);
    host->settle();
    // A failed assertion inside this lambda ends the lambda alone, not the test. That is why the
    // camera is checked again after each call.
    auto openCamera = [&] {
        ASSERT_TRUE(driver->tap(*input->addPicButton()));
        auto panels = AlertPanel::visiblePanels();
        ASSERT_FALSE(panels.empty());
        auto* sheet = dynamic_cast<ActionSheet*>(panels.back().get());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), "取消");
        long shoot = -1;
        // The button is looked up by its title, so the test does not depend on the order of the
        // entries in the sheet.
        for (long i = 0; i < 3; ++i)
            if (sheet->buttonTitleAtIndex(i) == "拍照") shoot = i;
        ASSERT_GE(shoot, 0);
        sheet->tapButtonAtIndex(shoot);
        advance(1);
    };
    openCamera();
    auto camera = std::dynamic_pointer_cast<QVSImagePickerController>(nav->presentedViewController());
    ASSERT_TRUE(camera);
    // The wait starts when the camera opens and has to end in both ways out. If a cancel left it
    // on, the bar would go on expecting a picture that never comes.
    EXPECT_TRUE(input->waitsForCamera());
    ASSERT_TRUE(camera->imagePicker()->cancelButton());
    ASSERT_TRUE(driver->tap(*camera->imagePicker()->cancelButton()));
    advance(1);
    EXPECT_FALSE(input->waitsForCamera()) << "a cancelled camera ends the wait";
    EXPECT_EQ(input->picNum(), 0);

    // The queued picture is what the shutter hands out next. It is queued after the cancelled
    // round, which takes none.
    CameraPictureSource::shared().push(Image::fromFile(testDataPath("exif-orientation/Landscape_1.jpg")));
    openCamera();
    camera = std::dynamic_pointer_cast<QVSImagePickerController>(nav->presentedViewController());
    ASSERT_TRUE(camera);
    ASSERT_TRUE(driver->tap(*camera->imagePicker()->shutterButton()));
    // The picture is prepared in the background before it lands in the tray, so the loop runs
    // until the count changes. The limit of 30 turns a lost picture into a failure instead of a
    // hang.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return input->picNum() == 1; }, 30));
    EXPECT_EQ((*input->picBeans())[0]->selectedIndex, 0);
    EXPECT_EQ(input->bigPics().size(), 1u);
    EXPECT_FALSE(input->waitsForCamera());
    RunLoop::main().runUntil([&] { return nav->presentedViewController() == nullptr; }, 30);
    EXPECT_EQ(nav->presentedViewController(), nullptr);
}

// The tray's "+" and one of its sheet's buttons.
void tapTrayAdd(QVSInputView& input, InputDriver& driver, const std::string& title) {
    ASSERT_TRUE(driver.tap(*input.addPicButton()));
    auto panels = AlertPanel::visiblePanels();
    ASSERT_FALSE(panels.empty());
    auto* sheet = dynamic_cast<ActionSheet*>(panels.back().get());
    ASSERT_TRUE(sheet);
    for (long i = 0; i < 3; ++i)
        if (sheet->buttonTitleAtIndex(i) == title) return void(sheet->tapButtonAtIndex(i));
    // Reached when none of the three buttons has the title; a match has already returned from the
    // loop.
    FAIL() << "no " << title;
}

TEST_F(InputViewTest, AlbumPhotosPickedByTapsLandInTheTrayBesideACameraPhoto) {
    // The album is a plain folder inside the library folder that SetUp placed in the sandbox. The
    // folder has to be filled before the picker opens and reads it.
    std::filesystem::path album = AssetsLibrary::libraryFolder() / "测试相册";
    std::filesystem::create_directories(album);
    for (int i = 1; i <= 3; ++i)
        std::filesystem::copy_file(testDataPath("exif-orientation/Landscape_" + std::to_string(i) + ".jpg"),
                                   album / ("IMG_000" + std::to_string(i) + ".JPG"));
    auto input = bar(2);
    bringUp(*input);
    ASSERT_TRUE(driver->tap(*input->picButton()));
    advance(0.3);
    host->settle();
    // "相册", the grid's tile `tile` tapped, the count it shows, then "完成".
    auto pickFromAlbum = [&](std::size_t tile, const std::string& count) {
        tapTrayAdd(*input, *driver, "相册");
        advance(0.2);
        runUntilIdle();
        auto container = std::dynamic_pointer_cast<QVSNavigationController>(nav->presentedViewController());
        ASSERT_TRUE(container);
        auto grid = std::dynamic_pointer_cast<QVSAssetsPickerViewController>(container->topViewController());
        ASSERT_TRUE(grid);
        advance(3);
        host->settle();
        // The tiles are gathered row by row from the visible cells. A row has a fixed set of
        // picture views and hides those without a photo, so hidden ones are skipped and the index
        // counts real photos.
        std::vector<QVSAssetsPickerImageView*> tiles;
        for (auto* base : grid->assetTable()->visibleCells())
            if (auto* cell = dynamic_cast<QVSAssetsPickerCell*>(base))
                for (const auto& shown : cell->picview())
                    if (!shown->isHidden()) tiles.push_back(shown.get());
        ASSERT_GT(tiles.size(), tile);
        ASSERT_TRUE(driver->tap(*tiles[tile]));
        // The count covers the whole tray and not just this visit, so photos chosen earlier and
        // camera photos are part of it.
        EXPECT_EQ(grid->bottomView()->tips()->text(), count);
        ASSERT_TRUE(driver->tap(*grid->bottomView()->okBtn()));
        RunLoop::main().runUntil([&] { return nav->presentedViewController() == nullptr; }, 30);
        EXPECT_EQ(nav->presentedViewController(), nullptr);
    };

    pickFromAlbum(0, "1/9");
    ASSERT_EQ(input->picNum(), 1) << "the album photo is in the tray";
    ASSERT_EQ(input->picBeans()->size(), 1u);

    // A camera photo has its pictures but no album asset; a later album pick keeps it.
    CameraPictureSource::shared().push(Image::fromFile(testDataPath("exif-orientation/Portrait_6.jpg")));
    tapTrayAdd(*input, *driver, "拍照");
    advance(1);
    auto camera = std::dynamic_pointer_cast<QVSImagePickerController>(nav->presentedViewController());
    ASSERT_TRUE(camera);
    ASSERT_TRUE(driver->tap(*camera->imagePicker()->shutterButton()));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return input->picNum() == 2; }, 30));
    RunLoop::main().runUntil([&] { return nav->presentedViewController() == nullptr; }, 30);
    // The camera photo's record is remembered to check that the next album visit keeps this very
    // object and does not rebuild it.
    auto shot = (*input->picBeans())[1];

    // Tile 0 is still chosen from the first visit, so tapping tile 1 adds to it: two album photos
    // and one camera photo give 3 of 9.
    pickFromAlbum(1, "3/9");
    ASSERT_EQ(input->picNum(), 3) << "the camera photo and both album photos are in the tray";
    ASSERT_EQ(input->picBeans()->size(), 3u);
    // The camera photo keeps its place at index 1 between the two album photos; a new pick goes to
    // the end.
    EXPECT_EQ((*input->picBeans())[1], shot);
    std::vector<ImagePtr> expected = input->bigPics();
    ASSERT_EQ(expected.size(), 3u);
    ASSERT_TRUE(driver->tap(*input->sendButton()));
    ASSERT_EQ(page->sent.size(), 1u);
    EXPECT_EQ(page->sent[0].images, expected) << "the comment goes out with its photos";
}

}  // namespace
}  // namespace qvs::test
