// The post composer on the headless host: its form, photos from the camera stand-in and the
// album kept as one list with the strip (nine at most, deletion by position, a shot without a
// picture, an emptied selection), the page lifted for a field the keyboard would cover, no typed line breaks, the
// pinned body offset, "发布" with its three checks in order, and the post page it opens.

#include <gtest/gtest.h>

#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/community/CommunityOpeners.h"
#include "UI/community/QVSDiscussDetailViewController.h"
#include "UI/community/QVSDiscussSendPostViewController.h"
#include "UI/community/QVSDiscussViewController.h"
#include "UI/composer/QVSAssetsBottomView.h"
#include "UI/composer/QVSAssetsPickerCell.h"
#include "UI/composer/QVSAssetsPickerImageView.h"
#include "UI/composer/QVSImagePickerController.h"
#include "UI/composer/QVSImagePickerInfo.h"
#include "UI/frame/QVSTabbarController.h"
#include "business/community/QVSDiscussBean.h"
#include "business/diary/QVSPickerImageBean.h"
#include "business/photo/QVSPhotoBiz.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/panels/ImagePickerController.h"
#include "platform/ui/view/Layer.h"
#include "tests/UI/composer/ComposerTestSupport.h"
#include "tests/UI/diary/FloorTestSupport.h"
#include "tests/UI/frame/AppFrameFixture.h"
#include "tests/support/RunLoopPump.h"

namespace qvs::test {
namespace {

using Composer = QVSDiscussSendPostViewController;
using Photos = std::shared_ptr<std::vector<std::shared_ptr<QVSPickerImageBean>>>;

// Each test gets a fresh composer on the screen and drives it by taps and typed text, or by
// handing it photo beans directly, then reads back its lists, frames and offsets. The helpers
// build on each other: pick() makes one bean, picks() a list of them, hand() delivers that list,
// and expectOneList() checks that beans, thumbnails, upload pictures and delete buttons still line
// up. fill() and publish() lead to the post page, which postPage() fetches from the top of the
// navigation stack. The keyboard and the photo store are shared singletons, so they are reset
// around each test.
class PostComposerTest : public ComposerTest {
protected:
    // The base set-up runs first because show() puts the composer on the screen that it prepares.
    // If the sample picture cannot be read, the fatal assertion ends the set-up and googletest
    // skips the test body, so no test runs with a null photo.
    void SetUp() override {
        ComposerTest::SetUp();
        Keyboard::shared().resetForTesting();
        QVSPhotoBiz::shareInstance().resetForTesting();
        photo = Image::fromFile(testDataPath("exif-orientation/Landscape_1.jpg"));
        ASSERT_TRUE(photo);
        composer = std::make_shared<Composer>();
        show(composer);
    }
    // Undoes SetUp in reverse: the test's hold on the composer goes first, then the base fixture,
    // and the two singletons are reset last, when nothing of this test should still be using them.
    void TearDown() override {
        composer.reset();
        ComposerTest::TearDown();
        QVSPhotoBiz::shareInstance().resetForTesting();
        Keyboard::shared().resetForTesting();
    }
    // With usable false the bean still has its thumbnail and lacks just the full-screen picture.
    // The composer therefore has to judge a bean by the full-screen picture; going by the
    // thumbnail would let it into the strip.
    std::shared_ptr<QVSPickerImageBean> pick(bool usable = true) {
        auto bean = std::make_shared<QVSPickerImageBean>();
        bean->thumbnail = photo;
        if (usable) bean->fullScreenImage = photo;
        return bean;
    }
    Photos picks(std::size_t count) {
        auto list = std::make_shared<std::vector<std::shared_ptr<QVSPickerImageBean>>>();
        for (std::size_t i = 0; i < count; ++i) list->push_back(pick());
        return list;
    }
    // Calls the method that receives a finished selection, without opening the album. The list is
    // passed as it is, so a test can hand over an empty list, a null one or the composer's own.
    void hand(const Photos& list) {
        composer->finishSelectedImages(list);
        host->settle();
    }
    // Through the sheet's "拍照" and the camera stand-in's shutter.
    void shoot() {
        ASSERT_TRUE(driver->tap(*composer->addPicButton()));
        ASSERT_TRUE(tapSheetButton("拍照"));
        advance(1);
        auto camera = std::dynamic_pointer_cast<QVSImagePickerController>(nav->presentedViewController());
        ASSERT_TRUE(camera);
        // The count is taken before the shutter is pressed, so the wait below works however many
        // photos the strip already holds. The picture must also be queued before the tap, since
        // the shutter takes it from that source.
        const std::size_t before = composer->bigPics().size();
        CameraPictureSource::shared().push(photo);
        ASSERT_TRUE(driver->tap(*camera->imagePicker()->shutterButton()));
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return composer->bigPics().size() == before + 1; }, 30));
        // The photo can arrive before the camera has finished closing. Waiting for the dismissal
        // as well keeps the next tap from landing on a screen that is still covered.
        RunLoop::main().runUntil([&] { return nav->presentedViewController() == nullptr; }, 30);
    }
    void fill(const std::string& title, const std::string& body) {
        ASSERT_TRUE(driver->tap(*composer->titleTextField()));
        ASSERT_TRUE(driver->type(title));
        ASSERT_TRUE(driver->tap(*composer->contentTextView()));
        ASSERT_TRUE(driver->type(body));
        advance(1);
    }
    void publish() {
        ASSERT_TRUE(driver->tap(*composer->sendButton()));
        host->settle();
        advance(0.5);
    }
    // The three lists and the strip show the same photos.
    void expectOneList(std::size_t n) {
        // This is fatal because the loop below indexes all the lists by n. An assertion in a
        // helper leaves just the helper, so the calling test still goes on.
        ASSERT_EQ(composer->picBeans()->size(), n);
        EXPECT_EQ(composer->uploadPics().size(), n);
        EXPECT_EQ(composer->bigPics().size(), n);
        EXPECT_EQ(composer->deleteButtons().size(), n);
        for (std::size_t i = 0; i < n; ++i) {
            // The bean's index and the button's tag both have to equal the position. After a
            // deletion the later ones must be renumbered, or the next tap on a delete button would
            // remove the wrong photo.
            EXPECT_EQ((*composer->picBeans())[i]->selectedIndex, static_cast<long>(i));
            EXPECT_EQ(composer->uploadPics()[i]->image(), (*composer->picBeans())[i]->thumbnail);
            EXPECT_EQ(composer->uploadPics()[i]->superview(), composer->picScrollView().get());
            EXPECT_EQ(composer->deleteButtons()[i]->tag(), static_cast<long>(i));
        }
    }
    // Gives null when the top screen is something else, for example the form itself after a
    // refused publish, so callers assert the result before using it.
    std::shared_ptr<QVSDiscussDetailViewController> postPage() const {
        return std::dynamic_pointer_cast<QVSDiscussDetailViewController>(nav->topViewController());
    }

    ImagePtr photo;
    std::shared_ptr<Composer> composer;
};

TEST_F(PostComposerTest, TheFormAndItsBar) {
    EXPECT_EQ(composer->navigationBar->naviTitle(), "发帖");
    auto send = composer->sendButton();
    EXPECT_EQ(send->titleForState(ControlState::Normal), "发布");
    EXPECT_DOUBLE_EQ(send->titleLabel()->font().pointSize(), 16);
    // Two full-width characters at 16 points make 2 * 16 = 32, so the button is exactly as wide as
    // its title.
    EXPECT_DOUBLE_EQ(send->frame().width(), 32);
    EXPECT_EQ(composer->navigationBar->backBtn()->frame(), (Rect{10, 27, 30, 30}));

    auto page = composer->bgSrollView();
    EXPECT_EQ(page->frame(), (Rect{0, 0, 320, 568}));
    // An offset of -66 shows the page's own y = 0 at 66 points from the top. The title field at y
    // = 126 is therefore seen at 192, and the body field at 243.
    EXPECT_DOUBLE_EQ(page->contentOffset().y, -66) << "the page rests under the bar";
    EXPECT_FALSE(page->isScrollEnabled());
    EXPECT_TRUE(composer->view()->clipsToBounds());

    EXPECT_EQ(composer->picScrollView()->frame(), (Rect{0, 0, 320, 121}));
    EXPECT_FALSE(composer->picScrollView()->isScrollEnabled());
    EXPECT_EQ(composer->addPicButton()->frame(), (Rect{19.5, 19, 82, 82}));
    // The box is 322 wide on a 320 screen, so its right border falls outside the view. It ends at
    // 121 + 43.5 = 164.5, which leaves 10 points before the body's box at 174.5.
    EXPECT_EQ(composer->titleLayer()->frame(), (Rect{0, 121, 322, 43.5}));
    EXPECT_DOUBLE_EQ(composer->titleLayer()->layer().borderWidth(), 0.5);
    EXPECT_EQ(composer->contentLayer()->frame(), (Rect{0, 174.5, 322, 111.5}));

    auto title = composer->titleTextField();
    EXPECT_EQ(title->frame(), (Rect{9, 126, 301, 32}));
    EXPECT_EQ(title->placeholder(), "标题(18字以内)");
    EXPECT_DOUBLE_EQ(title->font().pointSize(), 15.5);
    EXPECT_EQ(title->returnKeyType(), ReturnKeyType::Done);
    auto body = composer->contentTextView();
    EXPECT_EQ(body->frame(), (Rect{5, 177, 305, 99.5}));
    EXPECT_EQ(body->placeholder(), "正文");
    EXPECT_DOUBLE_EQ(body->font().pointSize(), 15.5);
    EXPECT_EQ(body->returnKeyType(), ReturnKeyType::Done);
}

TEST_F(PostComposerTest, CameraShotJoinsTheStripAndAShotWithoutAPictureOnlyClosesTheCamera) {
    shoot();
    EXPECT_FALSE(composer->waitsForCamera());
    expectOneList(1);
    // The upload picture is held to a width of 800, while the strip shows the bean's separate
    // thumbnail.
    EXPECT_LE(composer->bigPics()[0]->size().width, 800);
    EXPECT_EQ(composer->uploadPics()[0]->frame(), (Rect{19.5, 19, 82, 82}));
    // The button is 22 square, so its centre is at 90.5 + 11 = 101.5 across and 8 + 11 = 19 down:
    // exactly the top right corner of the 82-point thumbnail that starts at (19.5, 19).
    EXPECT_EQ(composer->deleteButtons()[0]->frame(), (Rect{19.5 + 71, 8, 22, 22}));
    EXPECT_EQ(composer->addPicButton()->frame(), (Rect{19.5 + 95.5, 19, 82, 82}));
    EXPECT_TRUE(composer->picScrollView()->isScrollEnabled());
    // One photo takes a step of 95.5, that is 82 for the tile and 13.5 for the gap; then come the
    // add button and a margin of 25. The sum is 222, narrower than the screen, yet scrolling is on
    // as soon as there is a photo.
    EXPECT_DOUBLE_EQ(composer->picScrollView()->contentSize().width, 19.5 + 95.5 + 82 + 25);

    ASSERT_TRUE(driver->tap(*composer->addPicButton()));
    ASSERT_TRUE(tapSheetButton("拍照"));
    advance(1);
    ASSERT_TRUE(nav->presentedViewController());
    ASSERT_TRUE(composer->waitsForCamera());
    // The result is posted by hand in place of a shutter press, so that it can carry a bean
    // without its full-screen picture. The composer must be waiting for the camera at this moment,
    // which is why that is asserted first.
    QVSImagePickerInfo shot;
    shot.pickerImgBean = pick(false);
    shot.post(nullptr);
    RunLoop::main().runUntil([&] { return nav->presentedViewController() == nullptr; }, 30);
    EXPECT_FALSE(nav->presentedViewController()) << "the camera closes all the same";
    EXPECT_FALSE(composer->waitsForCamera());
    expectOneList(1);
}

TEST_F(PostComposerTest, AlbumPicksChosenByTapsComeBackAsOneList) {
    makeAlbum(3);
    auto grid = openAlbumGrid(*composer->addPicButton());
    ASSERT_TRUE(grid);
    // This compares the pointers, not the contents: both sides hold the same vector, so a change
    // made in the picker is already in the composer's list before anything is handed back.
    EXPECT_EQ(grid->selectedImages, composer->picBeans()) << "the picker edits the composer's own selection";
    EXPECT_EQ(grid->selectMax, 9) << "no limit set: the picker's own nine apply";
    advance(3);
    host->settle();
    auto tiles = shownTiles(*grid);
    ASSERT_GE(tiles.size(), 2u);
    // The second tile is tapped before the first, so the order of picking differs from the order
    // in the grid. The indexes still have to run 0, 1 along the resulting list.
    ASSERT_TRUE(driver->tap(*tiles[1]));
    ASSERT_TRUE(driver->tap(*tiles[0]));
    ASSERT_TRUE(driver->tap(*grid->bottomView()->okBtn()));
    // The upload pictures are not expected right after the OK tap, so the test waits for both of
    // them before it compares the lists.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return composer->bigPics().size() == 2; }, 30));
    RunLoop::main().runUntil([&] { return nav->presentedViewController() == nullptr; }, 30);
    expectOneList(2);
}

// What the strip and its three lists look like after each way photos come and go.
TEST_F(PostComposerTest, PhotosStayOneListWithTheStripWhicheverWayTheyCome) {
    // Nine photos hide the add button; the strip ends where it would start.
    auto nine = picks(9);
    // The unusable bean makes ten in all and sits among the first nine. Cutting the list to nine
    // before dropping it would leave eight photos, so the check for nine also fixes the order of
    // those two steps.
    nine->insert(nine->begin() + 2, pick(false));  // cannot be shown or sent
    hand(nine);
    expectOneList(9);
    EXPECT_TRUE(composer->addPicButton()->isHidden());
    // With the add button hidden there is neither its width nor the margin after it: 19.5 + 859.5
    // = 879. With eight photos and the button back, the strip is wider, 890.5.
    EXPECT_DOUBLE_EQ(composer->picScrollView()->contentSize().width, 19.5 + 9 * 95.5);

    // Deleting by position removes the photo shown there, and brings the add button back.
    auto fourth = (*composer->picBeans())[3];
    auto fourthThumb = composer->uploadPics()[3];
    auto fourthBig = composer->bigPics()[3];
    // Scrolling by two steps, 191 points, brings the third photo to where the first one rests, so
    // its delete button is well inside the screen for the tap.
    composer->picScrollView()->setContentOffset({2 * 95.5, 0});
    ASSERT_TRUE(driver->tap(*composer->deleteButtons()[2]));
    host->settle();
    expectOneList(8);
    // pick() gives every bean the same image, so the identity of the bean and of its thumbnail
    // view tells which photo moved. The former fourth must now be third in all the lists.
    EXPECT_EQ((*composer->picBeans())[2], fourth);
    EXPECT_EQ(composer->uploadPics()[2], fourthThumb);
    EXPECT_EQ(composer->bigPics()[2], fourthBig);
    EXPECT_FALSE(composer->addPicButton()->isHidden());
    EXPECT_DOUBLE_EQ(composer->picScrollView()->contentSize().width, 19.5 + 8 * 95.5 + 82 + 25);

    // More than nine handed back keeps the first nine.
    hand(picks(11));
    expectOneList(9);

    // An emptied selection drops every photo: the add button alone in the middle.
    hand(std::make_shared<std::vector<std::shared_ptr<QVSPickerImageBean>>>());
    expectOneList(0);
    // The button is centred across the strip: (320 - 82) / 2 = 119. This differs from a form that
    // never had a photo, where it starts at (19.5, 19).
    EXPECT_EQ(composer->addPicButton()->frame(), (Rect{119, 25.5, 82, 82}));
    EXPECT_FALSE(composer->addPicButton()->isHidden());
    EXPECT_FALSE(composer->picScrollView()->isScrollEnabled());
}

TEST_F(PostComposerTest, ACameraShotStaysInTheSelectionTheAlbumHandsBack) {
    shoot();
    auto shot = (*composer->picBeans())[0];
    // The picker edits the same selection in place: it keeps the shot and adds its picks, one
    // of them without its pictures.
    auto selection = composer->picBeans();
    selection->push_back(pick(false));
    selection->push_back(pick());
    selection->push_back(pick());
    // The argument is the composer's own list. Code that cleared the list before reading the
    // argument would lose the camera shot and the picks together. Of the four beans, the one
    // without a full-screen picture drops out and three stay.
    hand(selection);
    expectOneList(3);
    EXPECT_EQ((*composer->picBeans())[0], shot);
    auto last = (*composer->picBeans())[2];
    ASSERT_TRUE(driver->tap(*composer->deleteButtons()[1]));
    host->settle();
    expectOneList(2);
    EXPECT_EQ((*composer->picBeans())[0], shot);
    EXPECT_EQ((*composer->picBeans())[1], last);

    hand(nullptr);  // nothing handed back: the selection as it stands
    expectOneList(2);
}

// On the 568-point screen both fields show above the keyboard: the page stays put, and a tap
// where a person saw a field reaches that field.
TEST_F(PostComposerTest, FieldsInSightAboveTheKeyboardKeepThePageStillAndNeitherTakesALineBreak) {
    auto page = composer->bgSrollView();
    auto title = composer->titleTextField();
    auto body = composer->contentTextView();
    // Both points are measured before the keyboard appears and are tapped later as plain window
    // positions. Tapping the field itself would follow it wherever it went and so hide a page that
    // had moved.
    const Point titleSeen = InputDriver::centerInWindow(*title);
    const Point bodySeen = InputDriver::centerInWindow(*body);
    const double keyboardTop = 568 - Keyboard::kHeight;
    // At rest the title ends at 126 + 32 + 66 = 224 and the body at 177 + 99.5 + 66 = 342.5 in the
    // window. The test makes sense only while both are above the keyboard, hence the fatal checks.
    ASSERT_LT(title->convertRectToView(title->bounds(), nullptr).maxY(), keyboardTop);
    ASSERT_LT(body->convertRectToView(body->bounds(), nullptr).maxY(), keyboardTop);

    driver->tap(titleSeen);
    advance(1);
    ASSERT_TRUE(title->isEditing());
    EXPECT_DOUBLE_EQ(page->contentOffset().y, -66) << "the page jumped with the title in sight";
    ASSERT_TRUE(driver->type("鼻综合"));

    driver->tap(bodySeen);
    advance(1);
    EXPECT_TRUE(body->isEditing()) << "the tap where the body was seen missed it";
    EXPECT_FALSE(title->isEditing());
    EXPECT_DOUBLE_EQ(page->contentOffset().y, -66);
    ASSERT_TRUE(driver->type("消肿了"));

    driver->tap(titleSeen);
    advance(1);
    EXPECT_TRUE(title->isEditing()) << "the tap where the title was seen missed it";
    EXPECT_EQ(InputDriver::centerInWindow(*title), titleSeen);

    // The return key arrives as a typed line break. The field has to refuse the character and give
    // up editing, so both the text and the editing state are checked.
    ASSERT_TRUE(driver->type("\n"));
    EXPECT_EQ(title->text(), "鼻综合");
    EXPECT_FALSE(title->isEditing()) << "the return key ends editing";
    driver->tap(bodySeen);
    ASSERT_TRUE(driver->type("\n"));
    EXPECT_EQ(body->text(), "消肿了");
    EXPECT_FALSE(body->isEditing());
    advance(1);
    EXPECT_DOUBLE_EQ(page->contentOffset().y, -66);
    EXPECT_FALSE(page->isScrollEnabled());
}

// A screen as short as the phone's 480-point one: the keyboard would cover the body, so the
// page lifts the body's box under the bar; the title still shows above the keyboard.
TEST_F(PostComposerTest, AFieldTheKeyboardWouldCoverLiftsThePage) {
    composer->view()->setFrame({0, 0, 320, 480});
    auto page = composer->bgSrollView();
    auto title = composer->titleTextField();
    auto body = composer->contentTextView();

    ASSERT_TRUE(driver->tap(*body));
    advance(1);
    ASSERT_TRUE(body->isEditing());
    EXPECT_TRUE(page->isScrollEnabled());
    // The body's box starts at 174.5 on the page, so an offset of 108.5 shows it at 66, right
    // below the bar.
    EXPECT_DOUBLE_EQ(page->contentOffset().y, 174.5 - 66);
    // The height is just enough for the lift: 588.5 less the visible 480 gives a largest offset of
    // 108.5. A shorter page could not rest at that offset.
    EXPECT_DOUBLE_EQ(page->contentSize().height, 174.5 + 480 - 66);
    ASSERT_TRUE(driver->type("消肿了"));
    ASSERT_TRUE(driver->type("\n"));
    EXPECT_FALSE(body->isEditing());
    advance(1);
    EXPECT_DOUBLE_EQ(page->contentOffset().y, -66);
    EXPECT_FALSE(page->isScrollEnabled());

    // From the lifted body straight to the title (the page scrolled back to show it): the page
    // comes back to rest.
    ASSERT_TRUE(driver->tap(*body));
    advance(1);
    // While the page is lifted, the title would be seen at 126 - 108.5 = 17.5, beneath the
    // 66-point bar and out of reach of a tap. It is scrolled back first, and focus then passes
    // between the fields without editing ending in between.
    page->setContentOffset({0, -66});
    ASSERT_TRUE(driver->tap(*title));
    advance(1);
    EXPECT_TRUE(title->isEditing());
    EXPECT_FALSE(body->isEditing());
    EXPECT_DOUBLE_EQ(page->contentOffset().y, -66);
}

TEST_F(PostComposerTest, ALongBodyKeepsItsOffsetWhileTypingAndForgetsItWhenShort) {
    auto body = composer->contentTextView();
    ASSERT_TRUE(driver->tap(*body));
    advance(1);
    double lastOffset = body->contentOffset().y;
    for (int line = 0; line < 10; ++line) {
        // Twenty full-width characters at 15.5 points need 310, more than the 305-point field, so
        // each round adds more than a line by wrapping, without a line break. The offset may stay
        // the same between rounds but must not jump back.
        ASSERT_TRUE(driver->type("今天的恢复情况还不错，肿得没有那么厉害了"));
        EXPECT_GE(body->contentOffset().y, lastOffset) << line;
        lastOffset = body->contentOffset().y;
    }
    EXPECT_GT(composer->textPin().currentTextHeight_over, 92.45);
    // The whole text is selected, counted in UTF-16 units, and deleted in one go. The remembered
    // height and offset are checked after the next typed character, when the text is short again.
    body->setSelectedRange({0, utf16::length(body->text())});
    body->deleteBackward();
    ASSERT_TRUE(driver->type("短"));
    EXPECT_DOUBLE_EQ(composer->textPin().currentTextHeight_over, 0);
    EXPECT_DOUBLE_EQ(composer->textPin().currentTextOffset, 0);
}

// One content of the form and its outcome. The toast doubles as the switch between the two
// branches of the loop: an empty string means the post is accepted.
struct FormCase {
    const char* name;
    const char* title;
    const char* body;
    const char* toast;  // "" when the post page opens
};

TEST_F(PostComposerTest, PublishChecksTitleBodyAndTitleLengthInOrder) {
    server.on("POST", "/api/article/publish", FixtureReply::json(R"({"code":0,"obj":{"aid":900}})"));
    // The row with neither title nor body shows that the title is checked first. The length goes
    // by weight: eighteen Chinese characters and a "v" make 19 and are refused, while an "a"
    // counts half, and 18.5 is cut to 18 and passes.
    const FormCase cases[] = {
        {"blank title, body filled", "   ", "正文", "请填写标题"},
        {"title, blank body", "标题", "  ", "请填写正文"},
        {"no title, no body", "", "", "请填写标题"},
        {"19 Chinese characters", "一二三四五六七八九十一二三四五六七八九", "正文", "标题不能大于18个字"},
        {"18 and a letter of weight one", "一二三四五六七八九十一二三四五六七八v", "正文", "标题不能大于18个字"},
        {"18 and a half, cut to 18", "一二三四五六七八九十一二三四五六七八a", "正文", ""},
        {"18 Chinese characters", "一二三四五六七八九十一二三四五六七八", "正文", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The texts are set directly, so a refused row can leave its content in the form and the
        // next row simply replaces it.
        composer->titleTextField()->setText(c.title);
        composer->contentTextView()->setText(c.body);
        advance(3);  // earlier toasts are gone
        ASSERT_TRUE(toasts().empty());
        publish();
        if (*c.toast) {
            EXPECT_EQ(toasts(), std::vector<std::string>{c.toast});
            EXPECT_EQ(nav->topViewController(), composer);
            EXPECT_TRUE(composer->view()->isUserInteractionEnabled());
            EXPECT_EQ(composer->titleTextField()->text(), c.title) << "the form keeps its content";
            continue;
        }
        EXPECT_TRUE(toasts().empty());
        auto page = postPage();
        ASSERT_TRUE(page);
        // The title arrives whole, with the trailing "a" of the 18.5 case: the cut applies to the
        // count and not to the text.
        EXPECT_EQ(page->discussBean->title.value_or(""), c.title);
        EXPECT_FALSE(composer->view()->isUserInteractionEnabled()) << "the form takes no more touches";
        advance(1);  // the strip reaches 0.4 and the post goes out
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return !page->discussBean->_isSending; }, kHangGuardSeconds,
                                             RunLoop::ManualTime::Holds));
        advance(2);
        // Two pops are needed, one for the post page and one for the form beneath it. The used
        // form no longer takes touches, so the next row starts with a new one.
        nav->popViewControllerAnimated(false);
        nav->popViewControllerAnimated(false);
        host->settle();
        server.clearRequests();
        composer = std::make_shared<Composer>();
        show(composer);
    }
}

TEST_F(PostComposerTest, PublishHandsThePostAsTypedAndItsPicturesToANewPostPage) {
    signIn();
    server.on("POST", "/api/imgupload",
              FixtureReply::json(R"({"code":0,"obj":{"url":"http://pic.example/1.jpg","w":800,"h":600}})"));
    server.on("POST", "/api/article/publish", FixtureReply::json(R"({"code":0,"obj":{"aid":901}})"));
    hand(picks(3));
    fill(" 鼻综合三个月 ", "消肿了，看 www.example.com");
    publish();
    auto page = postPage();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->sendsPost());
    auto post = page->discussBean;
    ASSERT_TRUE(post);
    EXPECT_EQ(post->title.value_or(""), " 鼻综合三个月 ") << "sent with its blanks";
    // The fallback "-" tells an empty value from a missing one: the field must be set, and set to
    // an empty string.
    EXPECT_EQ(post->mark.value_or("-"), "");
    EXPECT_EQ(post->create_time.value_or(0), static_cast<long>(secondsSince1970(at("2026-03-10 10:00:00"))));
    EXPECT_EQ(post->userid.value_or(0), 9);
    ASSERT_TRUE(post->_userInfo);
    EXPECT_EQ(post->_userInfo->userid.value_or(0), 9);
    ASSERT_TRUE(page->sendImage.has_value());
    // The pictures are compared with the composer's list while the form is still alive under the
    // post page, so their order is checked too.
    EXPECT_EQ(*page->sendImage, composer->bigPics()) << "the upload pictures, in order";
    EXPECT_EQ(nav->viewControllers()[nav->viewControllers().size() - 2], composer) << "the form stays beneath";

    advance(1);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !post->_isSending; }, kHangGuardSeconds, RunLoop::ManualTime::Holds));
    EXPECT_EQ(server.requestsTo("/api/imgupload").size(), 3u);
    auto sent = nlohmann::json::parse(server.requestTo("/api/article/publish").body);
    EXPECT_EQ(sent["title"], " 鼻综合三个月 ");
    // The body typed as plain text is sent with the web address wrapped in a link, while the title
    // above goes out untouched, blanks included.
    EXPECT_EQ(sent["content"], "消肿了，看 <a href='www.example.com'>www.example.com</a>");
    EXPECT_EQ(sent["photoes"].size(), 3u);
    advance(2);
}

TEST_F(PostComposerTest, APostWithoutPhotosHandsNoPicturesAndBackDiscardsTheForm) {
    server.on("POST", "/api/article/publish", FixtureReply::json(R"({"code":0,"obj":{"aid":902}})"));
    fill("标题", "正文");
    publish();
    auto page = postPage();
    ASSERT_TRUE(page);
    // Without photos the optional itself is empty; an optional holding an empty list would fail
    // here.
    EXPECT_FALSE(page->sendImage.has_value());
    EXPECT_EQ(page->discussBean->userid.value_or(0), 0) << "nobody signed in";
    advance(1);
    RunLoop::main().runUntil([&] { return !page->discussBean->_isSending; }, kHangGuardSeconds, RunLoop::ManualTime::Holds);
    advance(2);
    nav->popViewControllerAnimated(false);
    nav->popViewControllerAnimated(false);
    host->settle();

    auto again = std::make_shared<Composer>();
    show(again);
    ASSERT_TRUE(driver->tap(*again->contentTextView()));
    ASSERT_TRUE(driver->type("写了一半"));
    // The weak pointer watches the form without keeping it alive. The form is left with its body
    // still in editing, so a keyboard or field that held on to it would show up at the end.
    std::weak_ptr<Composer> gone = again;
    ASSERT_TRUE(driver->tap(*again->navigationBar->backBtn()));
    EXPECT_FALSE(again->contentTextView()->isEditing()) << "leaving ends editing";
    advance(1);
    EXPECT_NE(nav->topViewController(), again);
    // The test's own strong pointer has to go before the check, or the form could never expire.
    // The time that follows lets the closing transition finish.
    again.reset();
    advance(1);
    EXPECT_TRUE(gone.expired()) << "the form is discarded";
}

// Needs no screen: it installs the openers, calls the one for the composer and checks the type of
// what it makes. The opener is asserted to be set before it is called.
TEST(PostComposerOpenerTest, TheCommunityOpensTheComposer) {
    QVSDiscussDetailViewController::installOpeners();
    auto& make = CommunityOpeners::screens().postComposer;
    ASSERT_TRUE(make);
    EXPECT_TRUE(std::dynamic_pointer_cast<Composer>(make()));
}

// Runs on the whole app's frame instead of a composer shown alone, so the path from the tab bar to
// the form is covered as well.
class PostComposerInTheAppTest : public AppFrameTest {};

TEST_F(PostComposerInTheAppTest, TheCommunityTabsSendOpensTheComposerForASignedInUser) {
    launch(true);
    passSplash();
    ASSERT_TRUE(signInReader(42, "小桃"));
    std::shared_ptr<QVSDiscussViewController> tab;
    // The community tab is found by its type among the tab bar's controllers, so the lookup
    // doesn't depend on its position; the tap on the tab below does use an index.
    for (const auto& controller : app().mainController->controllers)
        if (auto community = std::dynamic_pointer_cast<QVSDiscussViewController>(controller)) tab = community;
    ASSERT_TRUE(tab);
    tapTab(2);
    host().advance(1);
    ASSERT_TRUE(input().tap(*tab->sendButton()));
    host().advance(1);
    // The composer is looked for on the root controller's stack, where it has to be the top screen
    // once the transition has had its second.
    EXPECT_TRUE(std::dynamic_pointer_cast<Composer>(app().rootViewController->topViewController()));
}

}  // namespace
}  // namespace qvs::test
