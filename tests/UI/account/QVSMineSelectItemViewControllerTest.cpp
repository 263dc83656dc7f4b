// The profile's multi-select screen over the packaged catalogue (and a seeded smaller one):
// preselection, taps through the event path, save in catalogue order, cancel.

#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "UI/account/QVSMineSelectItemViewController.h"
#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/QVSDBFramework/QVSSandbox.h"
#include "business/reference/QVSProjectItemBean.h"
#include "business/reference/QVSProjectItemBiz.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/ScrollView.h"
#include "tests/UI/ScreenTestFixture.h"
#include "tests/support/TempSandbox.h"

namespace qvs::test {
namespace {

// The packaged catalogue's top level, in order.
const std::vector<long> kCatalogue = {293401, 400212, 293462, 400213, 400214, 293606, 293585, 293599, 293616, 293632};

// Counts how often the screen reports a finished selection: a save has to give 1, a cancel 0.
class FinishCounter : public QVSMineSelectItemViewControllerDelegate {
public:
    void QVSMineSelectItemViewControllerSelectFinish() override { ++count; }
    int count = 0;
};

// The test and the screen share one list object. A save writes into that list, so a test reads the
// outcome from its own pointer, even after the screen has been popped.
class QVSMineSelectItemViewControllerTest : public ScreenTest {
protected:
    // The default name "x" is not a name from the catalogue, which makes items built here easy to
    // tell from those the screen creates.
    static std::shared_ptr<QVSItemBean> item(long id, const std::string& name = "x") {
        auto bean = std::make_shared<QVSItemBean>();
        bean->itemId = id;
        bean->itemName = name;
        return bean;
    }
    void open(std::vector<long> chosen, int userType = 1) {
        list = std::make_shared<std::vector<std::shared_ptr<QVSItemBean>>>();
        for (long id : chosen) list->push_back(item(id));
        // Copies the pointers, not the items. The old objects stay alive, so a new item cannot
        // reuse an old address and look the same in a comparison.
        before = *list;
        screen_ = std::make_shared<QVSMineSelectItemViewController>();
        screen_->userType = userType;
        screen_->selectItem = list;
        screen_->content = "哪些部位做过美丽整形?";
        screen_->naviTitle = std::string("美过哪里");
        screen_->delegate = &finished;
        // A root screen lies beneath, so that save and cancel have somewhere to return to. A stack
        // of 1 afterwards means the screen was popped.
        nav = std::make_shared<QVSNavigationController>(screen("root"));
        host->setRootViewController(nav);
        nav->pushViewController(screen_, false);
        host->settle();
    }
    std::vector<long> selectedIndexes() {
        std::vector<long> out;
        for (long i = 0; i < static_cast<long>(screen_->selectItems().size()); ++i) {
            Button* button = screen_->itemButton(i);
            // The selection shows both in the button's state and in its check mark. Each reading
            // also verifies that the two agree, whichever test asks.
            bool checkShown = !button->viewWithTag(QVSMineSelectItemViewController::kCheckTag)->isHidden();
            EXPECT_EQ(button->isSelected(), checkShown) << i;
            if (button->isSelected()) out.push_back(i);
        }
        return out;
    }
    std::vector<long> listIds() {
        std::vector<long> ids;
        for (const auto& bean : *list) ids.push_back(bean->itemId);
        return ids;
    }
    // A failed assertion leaves this helper alone and not the test that called it, so the test
    // still runs on to its own checks.
    void tapItem(long index) { ASSERT_TRUE(driver->tap(*screen_->itemButton(index))); }
    void tapBar(const std::shared_ptr<View>& button) {
        ASSERT_TRUE(driver->tap(*button));
        // Both bar buttons close the screen, and the time given here lets the pop finish.
        host->advance(1);
    }

    // Declared first, so it is set up before the members that follow and removed after them.
    TempSandbox sandbox;
    FinishCounter finished;
    QVSItemList list;
    std::vector<std::shared_ptr<QVSItemBean>> before;
    std::shared_ptr<QVSMineSelectItemViewController> screen_;
    std::shared_ptr<QVSNavigationController> nav;
};

TEST_F(QVSMineSelectItemViewControllerTest, GridHasThreeColumnsWithPicturesNamesAndHeader) {
    open({});
    ASSERT_EQ(screen_->selectItems().size(), kCatalogue.size());
    // The grid fills what the 66 point bar leaves of a 320 by 568 screen, which is a height of
    // 502.
    EXPECT_EQ(screen_->scrollView()->frame(), (Rect{0, 66, 320, 568 - 66}));
    for (long i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        Button* button = screen_->itemButton(i);
        ASSERT_NE(button, nullptr);
        // The remainder by 3 gives the column and the whole quotient the row. Button 5 is in
        // column 2 of row 1, so it sits at x 226 and y 165.
        EXPECT_EQ(button->frame(), (Rect{28 + 99.0 * (i % 3), 60 + 105.0 * (i / 3), 65, 65}));
        // The pictures are numbered from 1, so the failure text adds one to the index.
        EXPECT_NE(button->imageForState(ControlState::Normal), nullptr) << "select_" << i + 1;
    }
    EXPECT_NE(host->findViewWithText("哪些部位做过美丽整形?"), nullptr);
    EXPECT_NE(host->findViewWithText("眼部整形"), nullptr);
    EXPECT_EQ(screen_->navigationBar->titleView()->text(), "美过哪里");
    EXPECT_TRUE(selectedIndexes().empty());
}

TEST_F(QVSMineSelectItemViewControllerTest, PreselectsChosenItemsAndSavesInCatalogueOrder) {
    // The chosen ids are given against the catalogue's order on purpose, so that a save that kept
    // the given order would be noticed.
    open({kCatalogue[5], kCatalogue[1]});
    EXPECT_EQ(selectedIndexes(), (std::vector<long>{1, 5}));
    tapItem(0);
    tapItem(5);
    tapItem(9);
    // The taps switched 0 and 9 on and 5 off. Item 1 was chosen beforehand and never touched.
    EXPECT_EQ(selectedIndexes(), (std::vector<long>{0, 1, 9}));
    tapBar(screen_->rightView);
    EXPECT_EQ(listIds(), (std::vector<long>{kCatalogue[0], kCatalogue[1], kCatalogue[9]}));
    EXPECT_EQ((*list)[0]->itemName, "眼部整形");
    EXPECT_EQ(finished.count, 1);
    EXPECT_EQ(nav->viewControllers().size(), 1u) << "the screen pops after the save";
}

TEST_F(QVSMineSelectItemViewControllerTest, SavingUnchangedRebuildsFreshItems) {
    open({kCatalogue[3], kCatalogue[2]});
    tapBar(screen_->rightView);
    EXPECT_EQ(listIds(), (std::vector<long>{kCatalogue[2], kCatalogue[3]}));
    // The saved list is in catalogue order, so its first item has the same id as the second one
    // passed in. Equal ids with different addresses prove that the item was made anew.
    EXPECT_NE((*list)[0], before[1]) << "fresh objects";
}

TEST_F(QVSMineSelectItemViewControllerTest, DeselectingAllEmptiesTheListAndStillTells) {
    open({kCatalogue[4]});
    tapItem(4);
    tapBar(screen_->rightView);
    EXPECT_TRUE(list->empty());
    // An empty choice is a valid result: the list is cleared and the delegate is told just as for
    // any other save.
    EXPECT_EQ(finished.count, 1);
}

TEST_F(QVSMineSelectItemViewControllerTest, CancelLeavesTheListAlone) {
    open({kCatalogue[4]});
    tapItem(0);
    tapItem(4);
    tapBar(screen_->backBtn);
    // Compares the pointers, so the list must still hold the same objects in the same order,
    // although two buttons were toggled on the screen.
    EXPECT_EQ(*list, before);
    EXPECT_EQ(finished.count, 0);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(QVSMineSelectItemViewControllerTest, ChosenIdsOutsideTheGridSurviveASave) {
    open({999, kCatalogue[7], 12345});
    EXPECT_EQ(selectedIndexes(), (std::vector<long>{7}));
    tapItem(8);
    tapBar(screen_->rightView);
    // Ids without a button cannot be deselected by the user, so they are kept. They follow the
    // catalogue's items in the order they came in: 999, then 12345.
    EXPECT_EQ(listIds(), (std::vector<long>{kCatalogue[7], kCatalogue[8], 999, 12345}));
}

TEST_F(QVSMineSelectItemViewControllerTest, DoctorGetsItsTitleAndNoHeader) {
    open({}, 3);
    // For user type 3 the screen's own title wins over the naviTitle set in open, and the question
    // is left out although its text was supplied.
    EXPECT_EQ(screen_->navigationBar->titleView()->text(), "擅长项目");
    EXPECT_EQ(host->findViewWithText("哪些部位做过美丽整形?"), nullptr);
}

TEST_F(QVSMineSelectItemViewControllerTest, SevenItemsMakeThreeRows) {
    nlohmann::json catalogue = {{"code", 0}, {"obj", nlohmann::json::array()}};
    for (int i = 1; i <= 7; ++i) catalogue["obj"].push_back({{"itemId", i}, {"itemName", "项目" + std::to_string(i)}});
    // The smaller catalogue and its version entry must both be in place before open, because the
    // screen takes its items from there when it appears.
    std::string file = QVSSandbox::docPath() + "/projectItem/projectitem.json";
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    ASSERT_TRUE(writeFileAtomically(file, catalogue.dump()));
    UserDefaults::standard().setString(QVSProjectItemVersionKey, "1");
    open({});
    ASSERT_EQ(screen_->selectItems().size(), 7u);
    // Index 6 starts a third row: 6 divided by 3 is 2 with no remainder, so x is 28 and y is 270.
    EXPECT_EQ(screen_->itemButton(6)->frame(), (Rect{28, 60 + 2 * 105, 65, 65}));
    // An index past the last item gives null instead of a button.
    EXPECT_EQ(screen_->itemButton(7), nullptr);
}

}  // namespace
}  // namespace qvs::test
