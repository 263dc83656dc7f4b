// Two new-operation screens open at once over an in-process sample server: A, then B through
// A's link to 我的变美记 and its 记录新手术. The item picker opened on B answers B only; A keeps
// what was picked on A, and the diary 下一步 makes from A carries A's items on the server.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/basicUI/QVSSelectItemTableViewController.h"
#include "UI/basicUI/QVSSelectItemViewController.h"
#include "UI/composer/QVSCreateSecStepController.h"
#include "UI/composer/QVSDayPickerSheet.h"
#include "UI/composer/QVSPostSelectOneCell.h"
#include "UI/composer/QVSPostSelectOneViewController.h"
#include "UI/diary/QVSMineLiveViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "business/diary/QVSLivePostBean.h"
#include "platform/foundation/Date.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/InputDriver.h"
#include "platform/host/WheelTurning.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/DatePicker.h"
#include "platform/ui/lists/TableView.h"
#include "tests/UI/composer/ItemPickerTaps.h"
#include "tests/app/ItemPickerAnswer.h"
#include "tests/app/SampleServerScreenTest.h"
#include "tests/app/SampleServerSupport.h"
#include "tools/sample-server/SampleDataGenerator.h"
#include "tools/sample-server/SampleDatabase.h"
#include "tools/sample-server/SampleServer.h"
#include "tools/sample-server/SampleStatement.h"

namespace qvs::test {
namespace {

class ItemPickerOfTwoComposersTest : public SampleServerScreenTest {
protected:
    ItemPickerOfTwoComposersTest() : SampleServerScreenTest("two-composers") {}
    void SetUp() override {
        SampleServerScreenTest::SetUp();
        QVSCreateSecStepController::installOpeners();
    }
    template <class Screen> std::shared_ptr<Screen> top() {
        return std::dynamic_pointer_cast<Screen>(nav->topViewController());
    }
    // Taps `view` once the screens stand still, and lets what it starts (a push, a pop) end.
    void tap(View& view) {
        ASSERT_TRUE(driver->tap(view));
        host->advance(1);
        host->settle();
    }
    void tapRow(QVSPostSelectOneViewController& screen, long row) {
        const Rect r = screen.tableView()->rectForRowAtIndexPath({0, row});
        driver->tap(screen.tableView()->convertPointToView({r.midX(), r.midY()}, nullptr));
        host->advance(QVSSelectItemViewController::kSlideDuration + 0.01);
        host->settle();
    }
    static std::string rowValue(QVSPostSelectOneViewController& screen, long row) {
        auto* cell = dynamic_cast<QVSPostSelectOneCell*>(screen.tableView()->cellForRowAtIndexPath({0, row}));
        return cell ? cell->selectLabel()->text() : "<no cell>";
    }
    // 鼻综合 (of 鼻部, an item without sub-items) tapped in the picker the screen slides up, then 完成.
    void pickNoseByTaps(QVSPostSelectOneViewController& screen) {
        tapRow(screen, 1);
        QVSSelectItemViewController* grid = QVSSelectItemViewController::shownIn(screen);
        ASSERT_TRUE(grid) << "the item picker did not slide up";
        pickNoseComboByTaps(*host, *driver, *grid);
        if (HasFatalFailure()) return;
        EXPECT_FALSE(QVSSelectItemViewController::shownIn(screen)) << "the picker slid down";
    }
    // The item ids the server keeps for diary `gid`, its category left out.
    std::set<long long> storedItems(long long gid) {
        auto lock = server->database().lock();
        sample::SampleStatement items(server->database(), "SELECT items FROM series WHERE gid = ?1");
        items.with(gid);
        std::set<long long> ids;
        if (!items.step()) return ids;
        for (const auto& node : nlohmann::json::parse(items.text(0))) ids.insert(node.value("itemId", 0LL));
        return ids;
    }
};

TEST_F(ItemPickerOfTwoComposersTest, ThePickerAnswersTheScreenThatOpenedItOnly) {
    // Kept as the signed-in user: 记录新手术 asks for one.
    ASSERT_GT(signInAndKeep(sample::SampleDataGenerator::samplePhone(1)), 0);
    nav->pushViewController(std::make_shared<QVSPostSelectOneViewController>(), false);
    host->settle();
    auto a = top<QVSPostSelectOneViewController>();
    ASSERT_TRUE(a);
    // A: ten days ago, 双眼皮.
    tapRow(*a, 0);
    ASSERT_TRUE(turnDateWheelsTo(*driver, *a->dateSheet()->datePicker(), WallClock::now() - std::chrono::hours(24 * 10)));
    ASSERT_TRUE(driver->tap(*a->dateSheet()->topView()->okBtn()));
    host->advance(0.3);
    ASSERT_TRUE(pickDoubleEyelid(*host, *driver, *a));
    ASSERT_EQ(a->itemIDs(), (std::vector<long>{510002}));

    // B, through A's link to 我的变美记 and its 记录新手术: 鼻综合 picked there by taps.
    tap(*a->tipButton());
    auto diaries = top<QVSMineLiveViewController>();
    ASSERT_TRUE(diaries) << "the link opens my diaries";
    tap(*diaries->rightView);
    auto b = top<QVSPostSelectOneViewController>();
    ASSERT_TRUE(b && b != a) << "记录新手术 opens a second new-operation screen";
    pickNoseByTaps(*b);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(b->itemIDs(), (std::vector<long>{510024}));
    EXPECT_EQ(rowValue(*b, 1), "鼻综合");
    EXPECT_EQ(a->itemIDs(), (std::vector<long>{510002})) << "A keeps what was picked on A";

    // Back out of B and of my diaries, to A.
    tap(*b->navigationBar->backBtn());
    ASSERT_EQ(top<QVSMineLiveViewController>(), diaries);
    tap(*diaries->navigationBar->backBtn());
    ASSERT_EQ(top<QVSPostSelectOneViewController>(), a);
    EXPECT_EQ(rowValue(*a, 1), "双眼皮");

    ASSERT_TRUE(driver->tap(*a->nextButton()));
    ASSERT_TRUE(waitFor([&] { return top<QVSCreateSecStepController>() != nullptr; })) << lastMessage();
    const long gid = top<QVSCreateSecStepController>()->bean->gid;
    ASSERT_GT(gid, 0) << "the server made the diary";
    EXPECT_EQ(storedItems(gid), (std::set<long long>{510002})) << "the diary made from A carries A's items";
}

}  // namespace
}  // namespace qvs::test
