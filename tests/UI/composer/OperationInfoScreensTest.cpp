// The operation-information form and the photos before the operation on the headless window:
// the rows and their chooser sliding up, the doctor refused until a hospital is named, the
// hand-over to the record page, the strip of present and added photos, and the update of an
// existing diary sent to a loopback server, with its failures, resends and the way out.

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "UI/composer/QVSAssetsPickerViewController.h"
#include "UI/composer/QVSImagePickerController.h"
#include "UI/composer/QVSOperationInfoCell.h"
#include "UI/composer/QVSOperationInfoSelectViewController.h"
#include "UI/composer/QVSOperationInfoViewController.h"
#include "UI/composer/QVSOprInfoStepTwoController.h"
#include "UI/diary/QVSLiveDetailViewController.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/QVSDBFramework/QVSDBHelper.h"
#include "basicframework/QVSDBFramework/QVSHospitalService.h"
#include "business/diary/QVSPickerImageBean.h"
#include "business/photo/QVSPhotoBiz.h"
#include "business/reference/QVSDoctorBean.h"
#include "business/reference/QVSHospitalBean.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/graphics/Image.h"
#include "platform/media/CameraPictureSource.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/panels/ActionSheet.h"
#include "platform/ui/panels/AlertView.h"
#include "tests/UI/composer/PhotoPickingFixture.h"
#include "tests/UI/diary/DiaryListTestSupport.h"
#include "tests/support/RunLoopPump.h"
#include "tests/support/TempDatabase.h"
#include "tests/support/TestData.h"

namespace qvs::test {
namespace {

using OprInfoForm = QVSOperationInfoViewController;
using OprInfoStepTwo = QVSOprInfoStepTwoController;

// Binary mode keeps the JPEG bytes untouched. A name with no matching file gives an empty string
// rather than an error, so a misspelt name shows up only later, as a picture that cannot be
// decoded.
std::string oprPhotoBytes(const std::string& name) {
    std::ifstream file(testDataPath("exif-orientation/" + name + ".jpg"), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Adds to the diary-list fixture what the operation form needs: a temporary database with one
// hospital, clean camera and photo singletons, and a signed-in user. The helpers drive the screens
// through real taps and the manual clock. ASSERT in a void helper ends only that helper, so the
// calling test runs on after such a failure.
class OperationInfoTest : public DiaryListTest {
protected:
    void SetUp() override {
        DiaryListTest::SetUp();
        // The database is created under the sandbox root, so the base set-up comes first. TearDown
        // undoes this in reverse and drops the database last.
        database = std::make_unique<TempDatabase>(sandbox.root());
        // Not used again by name; it is constructed before addHospital for what its construction
        // does.
        QVSDBHelper tables;
        QVSHospitalBean bean;
        bean.hospitalId = 13;
        bean.hospitalName = "上海九院";
        bean.approve = 1;
        // The stored name is the one the doctor test later types into the chooser. Without this
        // row that test would start from a different state, hence ASSERT rather than EXPECT.
        ASSERT_GT(QVSHospitalService::shareInstance().addHospital(bean), 0);
        // Both singletons outlive a test, so they are reset here and again in TearDown; a picture
        // still queued by one test must not reach the next.
        CameraPictureSource::shared().reset();
        QVSPhotoBiz::shareInstance().resetForTesting();
        signIn();
    }
    void TearDown() override {
        // Work is drained in the order it flows: the workers finish first, then the main loop runs
        // what they posted, then five seconds of manual clock let animations and timers end. Only
        // after that are the singletons and the database taken away, so no late callback meets a
        // half-removed fixture.
        WorkQueue::global().waitIdle();
        runUntilIdle();
        advance(5);
        QVSPhotoBiz::shareInstance().resetForTesting();
        CameraPictureSource::shared().reset();
        DiaryListTest::TearDown();
        database.reset();
    }

    std::shared_ptr<OprInfoForm> showForm(std::shared_ptr<QVSLivePostBean> bean, bool update = false) {
        auto form = std::make_shared<OprInfoForm>();
        // The fields are set before the form is shown, so that its rows and buttons are built from
        // them. One argument drives both flags: false gives a new diary, true an existing one
        // being changed.
        form->postBean = std::move(bean);
        form->isUpdateInfo = update;
        form->isNewRecord = update;
        show(form);
        return form;
    }
    // Row 0 is the hospital, row 1 the doctor and row 2 the price. A missing cell gives "?" rather
    // than an empty string, because an empty string is a real result for a cleared price.
    std::string rowText(OprInfoForm& form, long row) {
        auto* cell = dynamic_cast<QVSOperationInfoCell*>(form.selectTable()->cellForRowAtIndexPath({0, row}));
        return cell ? cell->valueLabel()->text() : "?";
    }
    void tapRow(OprInfoForm& form, long row) {
        // Laying out first makes the table build its cells after a reload; otherwise the lookup
        // could find no cell to tap.
        form.selectTable()->layoutIfNeeded();
        auto* cell = form.selectTable()->cellForRowAtIndexPath({0, row});
        ASSERT_TRUE(cell);
        ASSERT_TRUE(driver->tap(*cell));
    }
    // The chooser open over the form, once it has slid in.
    std::shared_ptr<QVSOperationInfoSelectViewController> chooserOf(OprInfoForm& form) {
        // The form holds the chooser as a child, wrapped in its own navigation container: the
        // newest child is the container and its first controller is the chooser. A null result
        // therefore also serves to show that no chooser is open.
        if (form.childViewControllers().empty()) return nullptr;
        auto* container = dynamic_cast<QVSNavigationController*>(form.childViewControllers().back().get());
        if (!container) return nullptr;
        return std::dynamic_pointer_cast<QVSOperationInfoSelectViewController>(container->viewControllers().front());
    }
    // Goes through the whole edit of one row: open, clear, type, save, wait for the slide out. The
    // row must accept the tap, so for row 1 a hospital has to be named beforehand. An empty text
    // is allowed and saves a cleared field.
    void saveInChooser(OprInfoForm& form, long row, const std::string& text) {
        tapRow(form, row);
        advance(0.5);
        host->settle();
        auto chooser = chooserOf(form);
        ASSERT_TRUE(chooser);
        ASSERT_TRUE(driver->tap(*chooser->inputField()));
        // Typing adds to what the field already holds, so the old value is deleted first. Without
        // this, changing the hospital would save both names run together.
        driver->deleteBackward(static_cast<int>(chooser->inputField()->text().size()));
        ASSERT_TRUE(driver->type(text));
        // Typing may set work going on the queue that reports back to the main loop; both are
        // drained so that the save tap meets a settled chooser.
        WorkQueue::global().waitIdle();
        runUntilIdle();
        ASSERT_TRUE(driver->tap(*chooser->rightView));
        advance(1);
        host->settle();
    }
    // Tells three cases apart: an empty string when no panel is up, "?" when the last panel is
    // something other than an alert, such as an action sheet, and otherwise the alert's message.
    static std::string alertMessage() {
        auto panels = AlertPanel::visiblePanels();
        if (panels.empty()) return "";
        auto* alert = dynamic_cast<AlertView*>(panels.back().get());
        return alert ? alert->message() : "?";
    }
    static bool answerAlert(long index) {
        auto panels = AlertPanel::visiblePanels();
        // The emptiness check comes first because back() on an empty list is undefined; with no
        // panel the answer is simply false.
        return !panels.empty() && panels.back()->tapButtonAtIndex(index);
    }
    template <class T>
    std::shared_ptr<T> topAs() {
        return std::dynamic_pointer_cast<T>(nav->topViewController());
    }
    static std::shared_ptr<QVSPickerImageBean> photoBean(const std::string& name) { return preparedPick(name); }
    static QVSPickerImages beans(std::vector<std::shared_ptr<QVSPickerImageBean>> list) {
        return std::make_shared<std::vector<std::shared_ptr<QVSPickerImageBean>>>(std::move(list));
    }
    // Finds the button by its title, so the tests do not depend on the order of the sheet's
    // buttons. The extra second lets the sheet leave before the next tap. A title that is not
    // there fails the test and names it.
    void tapSheet(const std::string& title) {
        auto panels = AlertPanel::visiblePanels();
        ASSERT_FALSE(panels.empty());
        auto* sheet = dynamic_cast<ActionSheet*>(panels.back().get());
        ASSERT_TRUE(sheet);
        for (long i = 0; i < sheet->numberOfButtons(); ++i)
            if (sheet->buttonTitleAtIndex(i) == title) {
                sheet->tapButtonAtIndex(i);
                advance(1);
                return;
            }
        FAIL() << title;
    }
    void takeCameraPhoto(OprInfoStepTwo& step, const std::string& name) {
        // The count is taken before the shot because the wait below looks for exactly one photo
        // more. The add button must be showing, so there must be fewer than four photos when this
        // is called.
        const auto before = step.photos().size();
        CameraPictureSource::shared().push(Image::fromFile(testDataPath("exif-orientation/" + name + ".jpg")));
        ASSERT_TRUE(driver->tap(*step.addButton()));
        tapSheet("拍照");
        auto camera = std::dynamic_pointer_cast<QVSImagePickerController>(nav->presentedViewController());
        ASSERT_TRUE(camera);
        ASSERT_TRUE(driver->tap(*camera->imagePicker()->shutterButton()));
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return step.photos().size() == before + 1; }, 30));
        // The photo can reach the strip before the camera has gone. This second wait keeps the
        // next tap from landing on a camera that is still closing.
        RunLoop::main().runUntil([&] { return nav->presentedViewController() == nullptr; }, 30);
    }
    std::shared_ptr<QVSLivePostBean> diaryWithPhotos(std::vector<std::string> paths) {
        auto bean = std::make_shared<QVSLivePostBean>();
        // The id has to match the update address the tests register and count, which carries 301.
        bean->gid = 301;
        bean->aid = 88;
        bean->postTitle = "双眼皮";
        bean->operationTime = "2016-03-08";
        bean->releateItems = std::make_shared<QVSItemList::element_type>();
        auto item = std::make_shared<QVSItemBean>();
        item->itemId = 510002;
        item->itemName = "双眼皮";
        bean->releateItems->push_back(item);
        // With no paths the list is empty but not null, which stands for a diary with no present
        // photos. Each path is turned into a full address on the loopback server, so the downloads
        // stay local.
        bean->oprImgUrls = std::make_shared<std::vector<std::string>>();
        for (const auto& path : paths) bean->oprImgUrls->push_back(server.url(path));
        return bean;
    }
    static FixtureReply picture(const std::string& name) {
        FixtureReply reply;
        reply.body = oprPhotoBytes(name);
        reply.contentType = "image/jpeg";
        return reply;
    }
    // The number goes into the address, so a test can tell which upload's answer ended up at which
    // place in the update.
    static nlohmann::json uploaded(int n) {
        return {{"url", "http://pic.example/u" + std::to_string(n) + ".jpg"}, {"w", 800}, {"h", 600}, {"status", 0}};
    }
    // Counts requests received, not successes: an upload answered with status 500 counts too.
    std::size_t uploadsSeen() const { return server.requestsTo("/api/imgupload").size(); }
    std::size_t updatesSeen() const { return server.requestsTo("/api/beautify/301/operation/update").size(); }

    std::unique_ptr<TempDatabase> database;
};

TEST_F(OperationInfoTest, RowsShowTheDiaryOrAGreyPromptAndTheSkipButtonOnlyForANewDiary) {
    auto empty = std::make_shared<QVSLivePostBean>();
    empty->hospitalBean = std::make_shared<QVSHospitalBean>();
    empty->hospitalBean->hospitalName = "";  // a record without a name counts as none
    auto form = showForm(empty);
    for (long row = 0; row < 3; ++row) EXPECT_EQ(rowText(*form, row), "请填写");
    auto* cell = dynamic_cast<QVSOperationInfoCell*>(form->selectTable()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->valueLabel()->textColor(), ColorExtension::fromHexValue(0xc8c8c8));
    ASSERT_TRUE(form->skipButton());
    EXPECT_EQ(form->hospitalBean(), nullptr);
    EXPECT_EQ(cell->convertRectToView(cell->bounds(), nullptr).y(), form->selectTable()->frame().y())
        << "the rows start at the list's top";

    auto filled = std::make_shared<QVSLivePostBean>();
    filled->hospitalBean = std::make_shared<QVSHospitalBean>();
    filled->hospitalBean->hospitalId = 13;
    filled->hospitalBean->hospitalName = "上海交通大学医学院附属第九人民医院整复外科门诊部";
    filled->doctorBean = std::make_shared<QVSDoctorBean>();
    filled->doctorBean->doctorName = "张医生";
    filled->price = 12000;
    // The same table code now runs on a filled diary; 12000 must appear as plain digits, without a
    // fraction or separators.
    auto update = showForm(filled, true);
    EXPECT_EQ(rowText(*update, 0), filled->hospitalBean->hospitalName);
    EXPECT_EQ(rowText(*update, 1), "张医生");
    EXPECT_EQ(rowText(*update, 2), "12000");
    EXPECT_EQ(update->hospitalBean(), filled->hospitalBean);
    EXPECT_FALSE(update->skipButton()) << "changing a diary cannot skip";
    EXPECT_GT(update->selectTable()->rectForRowAtIndexPath({0, 0}).height(),
              update->selectTable()->rectForRowAtIndexPath({0, 1}).height())
        << "a long hospital name wraps and makes its row taller";
}

TEST_F(OperationInfoTest, DoctorIsRefusedUntilAHospitalIsNamedAndAnotherHospitalClearsHer) {
    auto bean = std::make_shared<QVSLivePostBean>();
    auto form = showForm(bean);
    tapRow(*form, 1);
    advance(0.5);
    EXPECT_EQ(alertMessage(), "请先选择医院");
    EXPECT_TRUE(form->childViewControllers().empty()) << "no chooser opens";
    // The refusal has to be answered and gone before the next row can be tapped.
    answerAlert(0);
    advance(1);

    tapRow(*form, 0);
    // A tenth of a second stops the clock inside the slide, so the position below is a moving one.
    advance(0.1);
    auto chooser = chooserOf(*form);
    ASSERT_TRUE(chooser);
    auto* container = chooser->parentViewController();
    // The presentation layer gives the animated centre, while the frame already holds the final
    // place. At rest the centre of a 600-high view is at y 300; a larger value means that it is
    // still below.
    const double midway = container->view()->layer().presentationState().position.y;
    EXPECT_GT(midway, container->view()->frame().height() / 2) << "the chooser slides up from below";
    advance(0.5);
    EXPECT_EQ(container->view()->frame().y(), 0);
    EXPECT_EQ(chooser->type, 0);
    ASSERT_TRUE(driver->tap(*chooser->backBtn));  // "取消"
    advance(1);
    EXPECT_TRUE(form->childViewControllers().empty());

    saveInChooser(*form, 0, "上海九院");
    EXPECT_EQ(rowText(*form, 0), "上海九院");
    ASSERT_TRUE(form->hospitalBean());
    // The form and the diary share one hospital object, so what is chosen is in the record at
    // once, with no separate save step.
    EXPECT_EQ(form->hospitalBean(), bean->hospitalBean);

    tapRow(*form, 1);
    advance(0.5);
    auto doctor = chooserOf(*form);
    ASSERT_TRUE(doctor);
    EXPECT_EQ(doctor->type, 1);
    EXPECT_EQ(doctor->hospitalBean, bean->hospitalBean) << "the doctor chooser is for the named hospital";
    ASSERT_TRUE(driver->tap(*doctor->backBtn));
    advance(1);
    saveInChooser(*form, 1, "张医生");
    EXPECT_EQ(rowText(*form, 1), "张医生");
    ASSERT_TRUE(bean->doctorBean);

    // Saving the stored name again must not count as a change. This runs while the doctor is still
    // set, and before the real change, so the two outcomes can be compared on the same diary.
    saveInChooser(*form, 0, "上海九院");
    EXPECT_EQ(rowText(*form, 1), "张医生") << "the same hospital keeps its doctor";
    saveInChooser(*form, 0, "北京协和医院");
    EXPECT_EQ(rowText(*form, 0), "北京协和医院");
    EXPECT_EQ(rowText(*form, 1), "请填写") << "a doctor of the old hospital does not follow to the new one";
    EXPECT_FALSE(bean->doctorBean);
    // The name is held apart from the doctor record, so both have to be emptied; a name left
    // behind would be tied to the new hospital.
    EXPECT_FALSE(bean->doctorName);

    saveInChooser(*form, 2, "");
    EXPECT_EQ(rowText(*form, 2), "") << "an empty price shows nothing, not the prompt";
    EXPECT_EQ(bean->price, 0);
}

TEST_F(OperationInfoTest, NextLeadsToThePhotosAndSkipHandsTheRecordToTheRecordPage) {
    auto bean = std::make_shared<QVSLivePostBean>();
    auto form = showForm(bean);
    ASSERT_TRUE(driver->tap(*form->nextButton()));
    advance(1);
    auto step = topAs<OprInfoStepTwo>();
    ASSERT_TRUE(step) << "nothing is checked before the second step";
    EXPECT_EQ(step->postBean, bean);
    EXPECT_FALSE(step->isUpdateInfo);
    // Goes back without animation to the same form, so that the skip button can be tried on it as
    // well.
    nav->popViewControllerAnimated(false);
    host->settle();

    ASSERT_TRUE(driver->tap(*form->skipButton()));
    advance(1);
    auto page = topAs<QVSLiveDetailViewController>();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isSendPost);
    EXPECT_EQ(page->sendPostType, 2);
    EXPECT_EQ(page->postBean, bean);
}

TEST_F(OperationInfoTest, NewDiaryPhotosFromCameraAndAlbumStayOneListUpToFour) {
    auto bean = std::make_shared<QVSLivePostBean>();
    auto step = std::make_shared<OprInfoStepTwo>();
    step->postBean = bean;
    show(step);
    EXPECT_EQ(step->countLabel()->text(), "(共可添加4张)");
    ASSERT_TRUE(step->skipButton());

    takeCameraPhoto(*step, "Landscape_1");
    EXPECT_EQ(step->picBeans()->size(), 1u);
    EXPECT_EQ(step->countLabel()->text(), "(共可添加3张)");

    ASSERT_TRUE(driver->tap(*step->addButton()));
    tapSheet("相册");
    auto album = std::dynamic_pointer_cast<QVSNavigationController>(nav->presentedViewController());
    ASSERT_TRUE(album);
    auto grid = std::dynamic_pointer_cast<QVSAssetsPickerViewController>(album->topViewController());
    ASSERT_TRUE(grid);
    // The limit stays four although one photo has been taken, because the camera photo is part of
    // the selection the album edits and uses up one of those four places.
    EXPECT_EQ(grid->selectMax, 4);
    EXPECT_EQ(grid->selectedImages, step->picBeans()) << "the album edits the screen's own selection";
    nav->dismissViewController(false);
    host->settle();

    // The album hands back the camera photo, a pick it could not prepare, and three more.
    auto selection = beans({(*step->picBeans())[0], std::make_shared<QVSPickerImageBean>(), photoBean("Landscape_2"),
                            photoBean("Landscape_3"), photoBean("Portrait_1")});
    // Stands in for the album's answer. Of the five entries the second has no images and is
    // dropped, which leaves four, exactly the limit.
    step->finishSelectedImages(selection);
    ASSERT_EQ(step->photos().size(), 4u);
    EXPECT_EQ(step->picBeans()->size(), 4u) << "what is not shown is not kept";
    EXPECT_TRUE(step->addButton()->isHidden());
    EXPECT_EQ(step->countLabel()->text(), "(共可添加0张)");

    // Remembered before the delete: removing index 1 must move this photo from index 2 to index 1.
    auto third = (*step->picBeans())[2];
    ASSERT_EQ(step->deleteButtons().size(), 4u);
    ASSERT_TRUE(driver->tap(*step->deleteButtons()[1]));
    host->settle();
    ASSERT_EQ(step->photos().size(), 3u);
    EXPECT_EQ(step->photos()[1].bean, third) << "a delete removes the photo it stands on";
    EXPECT_FALSE(step->addButton()->isHidden());

    step->finishSelectedImages(beans({}));
    EXPECT_TRUE(step->photos().empty()) << "an emptied selection leaves nothing hidden to send";
    EXPECT_EQ(step->countLabel()->text(), "(共可添加4张)");

    // Photos are put back first so that the skip has something to leave out.
    step->finishSelectedImages(beans({photoBean("Landscape_4"), photoBean("Landscape_5")}));
    ASSERT_TRUE(driver->tap(*step->skipButton()));
    advance(1);
    auto skipped = topAs<QVSLiveDetailViewController>();
    ASSERT_TRUE(skipped);
    // Handed over as the record with its operation information; with nothing entered the
    // page then sends the record alone.
    EXPECT_EQ(skipped->sendPostType, QVSLiveDetailViewController::SendRecordOnly);
    EXPECT_FALSE(bean->jusnowOprImg) << "skipping hands over no photos";
    nav->popViewControllerAnimated(false);
    host->settle();

    // The same screen and record are sent twice, and the list must hold two photos each time;
    // appending on the second pass would make four. Only the flag differs, and with it the kind of
    // sending: 0 for false, 2 for true.
    for (bool newRecord : {false, true}) {
        step->isNewRecord = newRecord;
        ASSERT_TRUE(driver->tap(*step->doneButton()));
        advance(1);
        auto page = topAs<QVSLiveDetailViewController>();
        ASSERT_TRUE(page);
        EXPECT_TRUE(page->isSendPost);
        EXPECT_EQ(page->sendPostType, newRecord ? 2 : 0);
        ASSERT_TRUE(bean->jusnowOprImg);
        ASSERT_EQ(bean->jusnowOprImg->size(), 2u);
        EXPECT_LE((*bean->jusnowOprImg)[0]->size().width, 800);
        nav->popViewControllerAnimated(false);
        host->settle();
    }
}

TEST_F(OperationInfoTest, UpdateRoadKeepsServerOrderResendsOnlyWhatIsMissingAndOpensTheSeries) {
    // The first photo arrives last and the second cannot be downloaded at all.
    ReplyLatch firstPhotoOut;
    // The latch holds this reply until it is released, which fixes the arrival order: c comes at
    // once, b fails, a is last.
    server.on("GET", "/pic/a.jpg", picture("Landscape_1").heldBy(firstPhotoOut));
    server.on("GET", "/pic/b.jpg", FixtureReply::withStatus(404));
    server.on("GET", "/pic/c.jpg", picture("Portrait_1"));
    auto bean = diaryWithPhotos({"/pic/a.jpg", "/pic/b.jpg", "/pic/c.jpg"});

    QVSOperationInfoViewController::installOpeners();
    // The form is made by the opener that the diary list uses, so this also covers the installed
    // hook and the update flag it sets.
    auto& editor = DiaryListSupport::pendingScreens().operationInfoEditor;
    ASSERT_TRUE(editor);
    auto form = std::dynamic_pointer_cast<OprInfoForm>(editor(bean));
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isUpdateInfo);
    show(form);
    ASSERT_TRUE(driver->tap(*form->nextButton()));
    advance(1);
    auto step = topAs<OprInfoStepTwo>();
    ASSERT_TRUE(step);
    EXPECT_FALSE(step->skipButton());
    // Waits until c has its picture while a is still held, the moment at which the strip must
    // still be hidden.
    ASSERT_TRUE(pumpUntil([&] { return step->photos().size() == 3 && step->photos()[2].bigImage; }, kHangGuardSeconds));
    EXPECT_TRUE(step->strip()->isHidden()) << "hidden until every present photo has answered";
    // With a delivered, all three have answered; the 404 for b counts as an answer, or the strip
    // would never show.
    firstPhotoOut.release();
    ASSERT_TRUE(pumpUntil([&] { return !step->strip()->isHidden(); }, kHangGuardSeconds));
    ASSERT_EQ(step->photos().size(), 3u);
    EXPECT_EQ(step->photos()[0].url, server.url("/pic/a.jpg")) << "the server's order, not the arrival order";
    EXPECT_TRUE(step->photos()[0].bigImage);
    EXPECT_EQ(step->photos()[1].url, server.url("/pic/b.jpg")) << "an undownloadable photo stays";
    EXPECT_FALSE(step->photos()[1].bigImage);
    EXPECT_EQ(step->photos()[2].url, server.url("/pic/c.jpg"));
    EXPECT_EQ(step->countLabel()->text(), "(共可添加1张)");

    takeCameraPhoto(*step, "Landscape_2");
    EXPECT_TRUE(step->addButton()->isHidden());
    ASSERT_TRUE(driver->tap(*step->deleteButtons()[3]));
    host->settle();
    ASSERT_EQ(step->photos().size(), 3u);
    EXPECT_EQ(step->presentCount(), 3) << "deleting the added photo leaves the present ones";
    // The list is now a, b, c and the new photo. Three of them have a picture to upload; b has
    // none and can only be sent by its address.
    takeCameraPhoto(*step, "Landscape_3");

    // First attempt: the first upload is answered, the second fails.
    std::atomic<int> uploadsAnswered{0};
    // Answers are numbered as requests arrive. On the first attempt a gets 1 and c gets 2, the
    // failure. After the resend c gets 3 and the added photo gets 4, so no photo ever carries
    // number 2.
    server.on("POST", "/api/imgupload", [&](const RecordedRequest&) {
        const int n = ++uploadsAnswered;
        if (n == 2) return FixtureReply::withStatus(500);
        return FixtureReply::json(nlohmann::json{{"code", 0}, {"obj", uploaded(n)}}.dump());
    });
    std::atomic<bool> updateFails{true};
    server.on("POST", "/api/beautify/301/operation/update", [&](const RecordedRequest&) {
        if (updateFails) return FixtureReply::withStatus(500);
        // The braces round the single photo make it a JSON array of one, which is the count
        // checked at the end in the opened series.
        return FixtureReply::json(nlohmann::json{{"code", 0},
                                                 {"obj",
                                                  {{"gid", 301},
                                                   {"price", 0},
                                                   {"beforePhotoes", {uploaded(1)}}}}}
                                      .dump());
    });
    ASSERT_TRUE(driver->tap(*step->doneButton()));
    EXPECT_TRUE(bean->isSending);
    EXPECT_EQ(alertMessage(), "正在发送请求");
    ASSERT_TRUE(pumpUntil([&] { return step->isAlerting(); }, kHangGuardSeconds));
    EXPECT_EQ(alertMessage(), "帖子发布失败，是否要重新发布?");
    // The update carries the uploaded addresses, so it must not go out while a photo is missing.
    // The third photo was not tried either: sending stops at the first failure.
    EXPECT_EQ(updatesSeen(), 0u);
    EXPECT_EQ(uploadsSeen(), 2u);

    // Resend: only the photo still missing is uploaded; then the update fails.
    ASSERT_TRUE(answerAlert(0));
    // Both conditions are needed: the request count shows that the resend got as far as the
    // update, so the alert is the new one and not the one just answered.
    ASSERT_TRUE(pumpUntil([&] { return updatesSeen() == 1 && step->isAlerting(); }, kHangGuardSeconds));
    EXPECT_EQ(uploadsSeen(), 4u) << "the answers of the stopped batch were kept: two more, not three";
    EXPECT_EQ(alertMessage(), "帖子发布失败，是否要重新发布?") << "a second failure asks again";

    // Resend again: the update goes out at once.
    updateFails = false;
    ASSERT_TRUE(answerAlert(0));
    ASSERT_TRUE(pumpUntil([&] { return !opened.empty(); }, kHangGuardSeconds));
    // Still four: all addresses are known by now, so this resend repeats only the update.
    EXPECT_EQ(uploadsSeen(), 4u);
    ASSERT_EQ(updatesSeen(), 2u);
    auto body = nlohmann::json::parse(server.requestsTo("/api/beautify/301/operation/update").back().body);
    ASSERT_EQ(body["beforePhotoes"].size(), 4u);
    EXPECT_EQ(body["beforePhotoes"][0]["url"], uploaded(1)["url"]);
    EXPECT_EQ(body["beforePhotoes"][1]["url"], server.url("/pic/b.jpg")) << "kept by its address";
    EXPECT_EQ(body["beforePhotoes"][2]["url"], uploaded(3)["url"]);
    EXPECT_EQ(body["beforePhotoes"][3]["url"], uploaded(4)["url"]);
    // No hospital, doctor or price was entered. The ids go out as null rather than zero, the name
    // as an empty string, and the price as a floating-point number even when it is 0.
    EXPECT_TRUE(body["hospital"]["hospitalId"].is_null());
    EXPECT_EQ(body["hospital"]["hospitalName"], "");
    EXPECT_TRUE(body["doctor"]["doctorId"].is_null());
    EXPECT_TRUE(body["price"].is_number_float());

    EXPECT_FALSE(bean->isSending);
    EXPECT_TRUE(AlertPanel::visiblePanels().empty());
    const auto& serie = opened.back();
    EXPECT_EQ(serie.name, "serie");
    EXPECT_EQ(serie.fetchType, 2);
    EXPECT_TRUE(serie.isSelfPost);
    ASSERT_TRUE(serie.head);
    EXPECT_EQ(serie.head->gid, 301);
    // The server's answer held only the id, the price and the photos, so this number and the title
    // below must come from the diary on the device.
    EXPECT_EQ(serie.head->aid, 88);
    EXPECT_EQ(serie.head->title, "双眼皮");
    // 2016-03-08 00:00 UTC is 1457395200; eight hours less, 28800 seconds, gives 1457366400,
    // midnight in UTC+8.
    EXPECT_EQ(serie.head->operationTime, 1457366400) << "the operation day's local midnight";
    ASSERT_TRUE(serie.head->operationBeforeBigUrls);
    // The diary had three addresses and the answer one, so a count of one shows which of them was
    // used.
    EXPECT_EQ(serie.head->operationBeforeBigUrls->size(), 1u) << "filled from the server's answer";
    ASSERT_TRUE(serie.items);
    EXPECT_NE(serie.items, bean->releateItems) << "a copy of the items";
    EXPECT_EQ(serie.items->size(), 1u);
}

TEST_F(OperationInfoTest, AlbumPicksFollowThePresentPhotosInTheRoomTheyLeave) {
    server.on("GET", "/pic/a.jpg", picture("Landscape_1"));
    server.on("GET", "/pic/b.jpg", picture("Portrait_1"));
    auto step = std::make_shared<OprInfoStepTwo>();
    step->postBean = diaryWithPhotos({"/pic/a.jpg", "/pic/b.jpg"});
    step->isUpdateInfo = true;
    show(step);
    ASSERT_TRUE(pumpUntil([&] { return !step->strip()->isHidden(); }, kHangGuardSeconds));
    EXPECT_EQ(step->countLabel()->text(), "(共可添加2张)");

    ASSERT_TRUE(driver->tap(*step->addButton()));
    tapSheet("相册");
    auto album = std::dynamic_pointer_cast<QVSNavigationController>(nav->presentedViewController());
    ASSERT_TRUE(album);
    auto grid = std::dynamic_pointer_cast<QVSAssetsPickerViewController>(album->topViewController());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->selectMax, 2) << "the room the present photos leave";
    nav->dismissViewController(false);
    host->settle();

    auto second = photoBean("Landscape_3");
    // Three picks are offered for two free places. The first two are kept in order, which puts the
    // second at index 3 behind the two present photos.
    step->finishSelectedImages(beans({photoBean("Landscape_2"), second, photoBean("Landscape_4")}));
    ASSERT_EQ(step->photos().size(), 4u);
    EXPECT_EQ(step->photos()[0].url, server.url("/pic/a.jpg")) << "present photos stay first";
    EXPECT_EQ(step->photos()[1].url, server.url("/pic/b.jpg"));
    EXPECT_EQ(step->photos()[3].bean, second);
    EXPECT_EQ(step->picBeans()->size(), 2u) << "cut to the room";
    EXPECT_TRUE(step->addButton()->isHidden());
    ASSERT_EQ(step->deleteButtons().size(), 4u);
    EXPECT_EQ(step->deleteButtons()[3]->superview(), step->strip().get());

    // A present photo deleted makes room again; the picks keep their order and their numbers.
    ASSERT_TRUE(driver->tap(*step->deleteButtons()[0]));
    host->settle();
    ASSERT_EQ(step->photos().size(), 3u);
    EXPECT_EQ(step->presentCount(), 1);
    EXPECT_EQ(step->photos()[0].url, server.url("/pic/b.jpg"));
    EXPECT_EQ(step->photos()[2].bean, second);
    // A pick's number is zero-based and counts picks only, so removing a present photo leaves it
    // at 1 although its place in the strip moved from 3 to 2.
    EXPECT_EQ(second->selectedIndex, 1);
    EXPECT_EQ(step->countLabel()->text(), "(共可添加1张)");
    EXPECT_FALSE(step->addButton()->isHidden());
}

// The update she sends is under way from 完成 until its answer or a failure; "重新发布" starts it
// again.
TEST_F(OperationInfoTest, TheUpdateIsUnderWayFromTheTapUntilItsAnswer) {
    // Other tasks may already be running, so the checks compare with this starting count instead
    // of zero.
    const std::size_t before = BackgroundTask::running();
    // Without photos there is nothing to upload, and the tap leads straight to the update.
    auto bean = diaryWithPhotos({});
    ReplyLatch failureOut;
    std::atomic<bool> fails{true};
    server.on("POST", "/api/beautify/301/operation/update", [&](const RecordedRequest&) -> FixtureReply {
        // Holding the failure keeps the request open long enough to look at the count while it is
        // under way.
        if (fails) return FixtureReply::withStatus(500).heldBy(failureOut);
        return FixtureReply::json(R"({"code":0,"obj":{"gid":301}})");
    });
    auto step = std::make_shared<OprInfoStepTwo>();
    step->postBean = bean;
    step->isUpdateInfo = true;
    show(step);
    ASSERT_TRUE(driver->tap(*step->doneButton()));
    // Checked before the main loop runs again, so the task must start in the tap itself and not
    // with the first reply.
    EXPECT_EQ(BackgroundTask::running(), before + 1);
    ASSERT_TRUE(pumpUntil([&] { return updatesSeen() == 1; }, kHangGuardSeconds));
    EXPECT_EQ(BackgroundTask::running(), before + 1);
    failureOut.release();
    ASSERT_TRUE(pumpUntil([&] { return step->isAlerting(); }, kHangGuardSeconds));
    EXPECT_EQ(BackgroundTask::running(), before) << "a failure ends it";
    // Set before the answer, because tapping the alert's button sends the update again at once.
    fails = false;
    ASSERT_TRUE(answerAlert(0));  // "重新发布"
    EXPECT_EQ(BackgroundTask::running(), before + 1);
    ASSERT_TRUE(pumpUntil([&] { return !bean->isSending; }, kHangGuardSeconds));
    EXPECT_EQ(BackgroundTask::running(), before);
}

TEST_F(OperationInfoTest, LeavingWhileSendingAsksFirst) {
    auto bean = diaryWithPhotos({});
    ReplyLatch updateOut;  // the update stays out for the whole test
    server.on("POST", "/api/beautify/301/operation/update", FixtureReply::json(R"({"code":0,"obj":{}})").heldBy(updateOut));
    auto step = std::make_shared<OprInfoStepTwo>();
    step->postBean = bean;
    step->isUpdateInfo = true;
    show(step);
    ASSERT_TRUE(driver->tap(*step->doneButton()));
    // The request must have reached the server before leaving is tried; otherwise the test could
    // leave before anything was on its way.
    ASSERT_TRUE(pumpUntil([&] { return updatesSeen() == 1; }, kHangGuardSeconds));
    EXPECT_TRUE(server.requestsTo("/api/imgupload").empty()) << "no photos, no uploads";

    // The sending alert covers the bar; Back is reached through its action first.
    step->backAction();
    EXPECT_EQ(alertMessage(), "帖子正在发布，离开该页面后，帖子可能会发布失败，真的要离开?");
    EXPECT_TRUE(step->isAlerting());
    ASSERT_TRUE(answerAlert(0));  // "继续等待"
    advance(1);
    EXPECT_EQ(nav->topViewController(), step);
    EXPECT_TRUE(bean->isSending);

    // The tap on the real button works this time, since answering the question has left the bar
    // uncovered.
    ASSERT_TRUE(driver->tap(*step->backButton()));
    ASSERT_TRUE(answerAlert(1));  // "狠心离开"
    advance(1);
    // No reply has come, so it is the leaving itself that clears the mark; a diary left marked
    // would look as if it were still being sent.
    EXPECT_FALSE(bean->isSending);
    EXPECT_NE(nav->topViewController(), step);
}

}  // namespace
}  // namespace qvs::test
