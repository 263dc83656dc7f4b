// The new-operation screen against the fixture server: the checks of "下一步" (alert 1001), the
// day panel, the item picker's result replacing an earlier one, the create request with the
// local midnight and the chosen ids, one diary per create however often "下一步" is tapped,
// a failed create told to the user, and the way in from the diary lists.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/basicUI/QVSSelectItemTableViewController.h"
#include "UI/basicUI/QVSSelectItemViewController.h"
#include "UI/composer/QVSCreateSecStepController.h"
#include "UI/composer/QVSDayPickerSheet.h"
#include "UI/composer/QVSPostSelectOneCell.h"
#include "UI/composer/QVSPostSelectOneViewController.h"
#include "business/reference/QVSSelectItemBean.h"
#include "platform/host/WheelTurning.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/DatePicker.h"
#include "tests/UI/composer/ComposerTestSupport.h"
#include "tests/UI/composer/ItemPickerTaps.h"
#include "tests/support/ApiIdle.h"
#include "tests/support/RunLoopPump.h"

namespace qvs::test {
namespace {

using json = nlohmann::json;

// Fills in a new operation as a user would, with the day from the wheels and the items from the
// picker, then taps on and inspects the requests that reached the fixture server. chosenItems
// builds the result the picker would give, one group with chosen sub-items, and the fixture posts
// it as the picker's notification. pickDay and pickItems must both have run before tapNext can
// lead to a create request. From then on the tests wait for isCreating to fall, since the reply
// arrives later, and a refused step shows itself by a request count of zero.
std::shared_ptr<QVSSelectItemResult> chosenItems(const std::vector<std::pair<long, std::string>>& subs) {
    auto group = std::make_shared<QVSSelectItemBean>();
    group->title = "眼部";
    group->itemid = 293401;
    group->isSelect = true;
    group->subTitle = std::make_shared<std::vector<std::shared_ptr<QVSSelectSubItemBean>>>();
    for (const auto& [id, name] : subs) {
        auto sub = std::make_shared<QVSSelectSubItemBean>();
        sub->itemid = id;
        sub->titile = name;
        sub->isSelect = true;
        group->subTitle->push_back(sub);
    }
    return std::make_shared<QVSSelectItemResult>(QVSSelectItemResult{group});
}

class NewOperationTest : public ComposerTest {
protected:
    void SetUp() override {
        ComposerTest::SetUp();
        screenUnderTest = std::make_shared<QVSPostSelectOneViewController>();
        show(screenUnderTest);
    }
    void TearDown() override {
        // The test's own reference goes before the base fixture is torn down, so the screen does
        // not outlive it.
        screenUnderTest.reset();
        ComposerTest::TearDown();
    }
    void tapRow(long row) {
        auto table = screenUnderTest->tableView();
        Rect r = table->rectForRowAtIndexPath({0, row});
        // Taps the row's centre in window coordinates, so the touch takes the same way as a
        // finger's.
        driver->tap(table->convertPointToView({r.midX(), r.midY()}, nullptr));
        host->settle();
    }
    // The picker's answer, as its "完成" posts it: from the picker open on the screen (slid up
    // by a tap on the items' row when none is), which then slides down.
    void pickItems(const std::vector<std::pair<long, std::string>>& subs) {
        // A picker that a test has already opened is used as it is. With items chosen earlier, the
        // tap on the row brings up an alert first, and its button 0 opens the picker.
        if (!picker()) {
            tapRow(1);
            if (topAlert()) topAlert()->tapButtonAtIndex(0);  // "重选"
            // Just past the 0.3 seconds of the slide, so the picker is at rest.
            advance(0.31);
            host->settle();
        }
        ASSERT_TRUE(picker());
        // The answer goes out before the slide down, because it names the picker as its sender and
        // needs it still on the screen.
        answer(chosenItems(subs));
        QVSSelectItemViewController::slideDownContainer(*picker());
        advance(1);
        host->settle();
    }
    void answer(const std::shared_ptr<QVSSelectItemResult>& result) {
        // The payload is wrapped in std::any as a shared pointer to QVSSelectItemResult. Whoever
        // unwraps it must ask for exactly that type.
        NotificationCenter::defaultCenter().post(kQVSSelectItemTableViewControllerFinish, json(), json(), picker(),
                                                 std::any(result));
        host->settle();
    }
    void pickDay(const std::string& local) {
        tapRow(0);
        advance(0.3);
        // The date is set by turning the wheels and not by assigning it, so the picker's own
        // limits apply here too.
        ASSERT_TRUE(turnDateWheelsTo(*driver, *screenUnderTest->dateSheet()->datePicker(), at(local)));
        ASSERT_TRUE(driver->tap(*screenUnderTest->dateSheet()->topView()->okBtn()));
        advance(0.3);
        host->settle();
    }
    std::string rowValue(long row) {
        auto* cell = dynamic_cast<QVSPostSelectOneCell*>(screenUnderTest->tableView()->cellForRowAtIndexPath({0, row}));
        // A missing cell gives a text of its own, so it cannot be mistaken for a row that is still
        // empty.
        return cell ? cell->selectLabel()->text() : "<no cell>";
    }
    // The item picker the screen slid up, or null.
    QVSSelectItemViewController* picker() { return QVSSelectItemViewController::shownIn(*screenUnderTest); }
    void tapNext() {
        ASSERT_TRUE(driver->tap(*screenUnderTest->nextButton()));
        host->settle();
    }

    std::shared_ptr<QVSPostSelectOneViewController> screenUnderTest;
};

TEST_F(NewOperationTest, NextChecksTheDayThenTheItemsInAnAlert) {
    EXPECT_EQ(screenUnderTest->navigationBar->naviTitle(), "记录新手术(1/2)");
    // Day and items are both missing here, and the alert names the day, so that check comes first.
    tapNext();
    ASSERT_TRUE(topAlert());
    EXPECT_EQ(topAlert()->message(), "请选择您的手术日期");
    EXPECT_EQ(topAlert()->tag(), 1001);
    EXPECT_EQ(topAlert()->title(), "");
    dismissPanels();
    pickDay("2026-03-08 15:00:00");
    tapNext();
    ASSERT_TRUE(topAlert());
    EXPECT_EQ(topAlert()->message(), "请选择您所做的项目");
    dismissPanels();
    // Both refusals happened on the screen, before anything was sent.
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(NewOperationTest, DayPanelSlidesUpOffersNothingLaterAndCancelKeepsTheRow) {
    tapRow(0);
    advance(0.3);
    auto sheet = screenUnderTest->dateSheet();
    EXPECT_TRUE(sheet->isUp());
    EXPECT_DOUBLE_EQ(sheet->frame().y(), 0);
    EXPECT_DOUBLE_EQ(screenUnderTest->dimmingView()->alpha(), 0.4);
    // The month turned one row on, to April: the wheels spin back.
    ASSERT_TRUE(turnWheel(*driver, sheet->datePicker()->pickerView(), 1, 1));
    EXPECT_EQ(DateExtension::stringWithDateFormat(sheet->datePicker()->date(), "yyyy-MM-dd"), "2026-03-10")
        << "nothing after the moment the screen was built";
    // Cancelling must leave the row empty although the wheels have been moved.
    ASSERT_TRUE(driver->tap(*sheet->topView()->cancelBtn()));
    advance(0.3);
    EXPECT_FALSE(sheet->isUp());
    EXPECT_DOUBLE_EQ(screenUnderTest->dimmingView()->alpha(), 0);
    EXPECT_EQ(rowValue(0), "");

    // The same panel closed with its OK button does fill the row; the time of day is dropped from
    // the text.
    pickDay("2026-03-08 15:00:00");
    EXPECT_EQ(rowValue(0), "2026-03-08");
    EXPECT_EQ(screenUnderTest->operationDay(), "2026-03-08");
}

TEST_F(NewOperationTest, ItemPickerResultReplacesTheEarlierChoice) {
    tapRow(1);
    advance(0.3);
    // A lambda and not a stored value, since the picker comes and goes several times in this test.
    auto pickerOpen = [&] { return picker() != nullptr; };
    EXPECT_TRUE(pickerOpen()) << "no items yet: the picker slides up";
    pickItems({{510002, "双眼皮"}, {510003, "开眼角"}});
    EXPECT_FALSE(pickerOpen());
    EXPECT_EQ(rowValue(1), "双眼皮，开眼角");

    // With items already chosen the tap asks first; the picker opens only after button 0.
    tapRow(1);
    ASSERT_TRUE(topAlert());
    EXPECT_EQ(topAlert()->title(), "温馨提示");
    EXPECT_EQ(topAlert()->message(), "为保证医生对您的专业服务，多个部位的手术项目请分开记录！");
    topAlert()->tapButtonAtIndex(0);  // "重选"
    advance(0.3);
    EXPECT_TRUE(pickerOpen());
    // Posted while the picker is open, so it counts as a real answer that merely holds no group.
    answer(std::make_shared<QVSSelectItemResult>());
    EXPECT_EQ(rowValue(1), "双眼皮，开眼角") << "an empty result changes nothing";
    // The picker is still up from the step above, so pickItems answers it directly. The ids below
    // then show a replacement and not an addition.
    pickItems({{510100, "隆鼻"}});
    EXPECT_EQ(rowValue(1), "隆鼻");
    EXPECT_EQ(screenUnderTest->itemIDs(), (std::vector<long>{510100}));
}

TEST_F(NewOperationTest, WrappingItemsMakeTheRowTallerAndTheTipStays) {
    // Read before the items are chosen, to compare with the place after the row has grown.
    const double tipTop = screenUnderTest->tipLabel()->frame().y();
    EXPECT_DOUBLE_EQ(tipTop, 107.5);
    EXPECT_EQ(screenUnderTest->tipLabel()->text(), "想继续记录上次创建的手术？请点击");
    EXPECT_EQ(screenUnderTest->tipButton()->currentTitle(), "我的变美记");
    EXPECT_DOUBLE_EQ(screenUnderTest->tableView()->rectForRowAtIndexPath({0, 1}).height(), 47);
    pickItems({{1, "双眼皮"}, {2, "开眼角"}, {3, "去眼袋"}, {4, "提眉"}, {5, "眼部综合"}, {6, "内眦赘皮矫正"}});
    EXPECT_GT(screenUnderTest->tableView()->rectForRowAtIndexPath({0, 1}).height(), 47);
    EXPECT_DOUBLE_EQ(screenUnderTest->tipLabel()->frame().y(), tipTop);
}

TEST_F(NewOperationTest, CreateSendsMidnightAndIdsOncePushesOneComposer) {
    // Holds the reply back until released, so the extra taps fall while the first create is surely
    // still unanswered.
    ReplyLatch creating;
    server.on("POST", "/api/beautify/add",
              FixtureReply::json(json{{"code", 0}, {"obj", {{"gid", 77}}}}.dump()).heldBy(creating));
    pickDay("2026-03-08 15:00:00");
    pickItems({{510002, "双眼皮"}, {510003, "开眼角"}});
    tapNext();
    // This flag is what the two further taps run into: while it is set they must not send another
    // request.
    EXPECT_TRUE(screenUnderTest->isCreating());
    tapNext();
    tapNext();
    creating.release();
    ASSERT_TRUE(pumpUntil([&] { return !screenUnderTest->isCreating(); }, kHangGuardSeconds));
    host->advance(1);
    // A second create asked for by a later tap has reached the server once every one is answered.
    ASSERT_TRUE(pumpUntil(apiIdle));
    ASSERT_EQ(server.requestCount(), 1u) << "one diary however often 下一步 was tapped";
    json body = json::parse(server.request(0).body);
    // Local midnight of the chosen day, not the 15:00 picked: 1772899200 is 16:00 UTC on 7 March,
    // which is 00:00 on 8 March at UTC+8.
    EXPECT_EQ(body["date"], 1772899200) << "2026-03-08 00:00 in Shanghai";
    EXPECT_EQ(body["itemIds"], json({510002, 510003}));

    // The root, this screen and a single composer; a second push would make it four.
    ASSERT_EQ(nav->viewControllers().size(), 3u);
    auto composer = std::dynamic_pointer_cast<QVSCreateSecStepController>(nav->topViewController());
    ASSERT_TRUE(composer);
    EXPECT_FALSE(composer->isToNewRecord);
    auto bean = composer->bean;
    EXPECT_EQ(bean->gid, 77);
    EXPECT_EQ(bean->operationTime, "2026-03-08");
    // The title joins the names with a plain comma, while the row on the screen uses the
    // full-width "，".
    EXPECT_EQ(bean->postTitle, "双眼皮,开眼角");
    ASSERT_TRUE(bean->releateItems);
    ASSERT_EQ(bean->releateItems->size(), 2u);
    EXPECT_EQ((*bean->releateItems)[1]->itemId, 510003);
    EXPECT_EQ((*bean->releateItems)[1]->itemName, "开眼角");
    // The ids keep the order in which the items were chosen, the same as in the request.
    EXPECT_EQ(bean->getOperationItemIds(), (std::vector<long>{510002, 510003}));
}

// 鼻综合 has no sub-items: tapped in the picker it is chosen by itself, shows in the row and
// goes to the server as the diary's item.
TEST_F(NewOperationTest, AnItemWithoutSubItemsTappedInThePickerIsTheDiarysItem) {
    server.on("POST", "/api/beautify/add", FixtureReply::json(json{{"code", 0}, {"obj", {{"gid", 78}}}}.dump()));
    pickDay("2026-03-08 15:00:00");
    tapRow(1);
    advance(0.3);
    host->settle();
    QVSSelectItemViewController* grid = picker();
    ASSERT_TRUE(grid);
    pickNoseComboByTaps(*host, *driver, *grid);
    // An assertion that fails inside the helper leaves only the helper, so the test has to stop
    // here itself.
    if (HasFatalFailure()) return;
    EXPECT_FALSE(picker());
    EXPECT_EQ(rowValue(1), "鼻综合");
    // With no sub-item to name, the item's own id stands in the list.
    EXPECT_EQ(screenUnderTest->itemIDs(), (std::vector<long>{510024}));

    tapNext();
    ASSERT_TRUE(pumpUntil([&] { return !screenUnderTest->isCreating(); }, kHangGuardSeconds));
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(json::parse(server.request(0).body)["itemIds"], json({510024}));
}

TEST_F(NewOperationTest, FailedCreateIsToldAndMayBeTriedAgain) {
    server.on("POST", "/api/beautify/add", FixtureReply::withStatus(500));
    pickDay("2026-03-08 15:00:00");
    pickItems({{510002, "双眼皮"}});
    tapNext();
    // A failure must clear the flag as well; otherwise the second attempt below would be swallowed
    // like a double tap.
    ASSERT_TRUE(pumpUntil([&] { return !screenUnderTest->isCreating(); }, kHangGuardSeconds));
    host->settle();
    EXPECT_EQ(lastToast(), "请求失败咯");
    // Still the root and this screen: without a created diary no composer is pushed.
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    tapNext();
    ASSERT_TRUE(pumpUntil([&] { return !screenUnderTest->isCreating(); }, kHangGuardSeconds));
    EXPECT_EQ(server.requestCount(), 2u);
}

TEST_F(NewOperationTest, DiaryListsOpenTheNewOperationAndTheRecordComposer) {
    // Registers the screens that DiaryListSupport opens, so it has to run before either way in is
    // used.
    QVSCreateSecStepController::installOpeners();
    signIn();
    DiaryListSupport::startNewDiary(*nav->topViewController());
    host->settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<QVSPostSelectOneViewController>(nav->topViewController()));
    auto diary = std::make_shared<QVSLivePostBean>();
    diary->gid = 5;
    auto made = DiaryListSupport::pendingScreens().addRecordComposer(diary);
    auto composer = std::dynamic_pointer_cast<QVSCreateSecStepController>(made);
    ASSERT_TRUE(composer);
    // From an existing diary the composer adds a record, while the one pushed after a create has
    // this flag off.
    EXPECT_TRUE(composer->isToNewRecord);
    // The composer works on the caller's own bean, not on a copy.
    EXPECT_EQ(composer->bean, diary);
}

}  // namespace
}  // namespace qvs::test
