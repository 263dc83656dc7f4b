// The operation-item picker on the headless window with the packaged catalogue, driven by
// taps: the category grid, the item list, the card of sub-items, the result "完成" posts and
// the slides of the private container; then the item filter pop-over's answers.

#include <any>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UI/basicUI/QVSSelectItemCell.h"
#include "UI/basicUI/QVSSelectItemSubViewController.h"
#include "UI/basicUI/QVSSelectItemTableViewController.h"
#include "UI/basicUI/QVSSelectItemView.h"
#include "UI/basicUI/QVSSelectItemViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/ColorExtension.h"
#include "business/reference/QVSProjectItemBean.h"
#include "business/reference/QVSProjectItemBiz.h"
#include "business/reference/QVSSelectItemBean.h"
#include "business/reference/QVSSelectSubItemBean.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/view/Screen.h"
#include "tests/UI/ScreenTestFixture.h"
#include "tests/support/TempSandbox.h"

namespace qvs::test {
namespace {

using Picked = std::vector<std::pair<std::string, std::vector<std::string>>>;

// Reduces a result to titles so that it can be compared by value, since the beans are held by
// pointer and a posted result holds copies. A missing title becomes "?". The list of sub-items is
// dereferenced, so it may be empty but not null.
Picked namesOf(const QVSSelectItemResult& result) {
    Picked names;
    for (const auto& item : result) {
        std::vector<std::string> subs;
        for (const auto& sub : *item->subTitle) subs.push_back(sub->titile.value_or("?"));
        names.emplace_back(item->title.value_or("?"), subs);
    }
    return names;
}

// The button among the view's subviews with the tag (the containers themselves carry tag 0).
Button& buttonTagged(View& parent, long tag) {
    // Looks at direct subviews only and skips those that are not buttons, such as the captions. A
    // wrong tag throws, which ends the test with a message instead of returning a null reference.
    for (const auto& sub : parent.subviews())
        if (auto* b = dynamic_cast<Button*>(sub.get()); b && b->tag() == tag) return *b;
    throw std::runtime_error("no button tagged " + std::to_string(tag));
}

class ItemPickerTest : public ScreenTest {
protected:
    // The composer has to be the root before a picker can be presented in it. Finished results
    // arrive as the context of a notification, and any_cast throws if its type is not exactly this
    // shared pointer.
    void SetUp() override {
        ScreenTest::SetUp();
        composer = std::make_shared<QVSBasicViewController>();
        host->setRootViewController(composer);
        host->settle();
        watch(kQVSSelectItemTableViewControllerFinish, [this](const Notification& n) {
            results.push_back(std::any_cast<std::shared_ptr<QVSSelectItemResult>>(n.context));
        });
        categories = QVSProjectItemBiz::shareInstance().getProjectItems();
    }

    // The slide up lasts 0.3 s, so 0.31 s lands just after it; before that the container is still
    // moving and taps would be aimed at a moving target.
    void open() {
        picker = QVSSelectItemViewController::presentIn(*composer);
        host->settle();
        advance(0.31);
        host->settle();
    }
    // Valid only while the picker sits in its container, because the parent is dereferenced
    // without a check.
    QVSNavigationController& container() { return *dynamic_cast<QVSNavigationController*>(picker->parentViewController()); }
    // Taps the middle of the view through the window.
    void tapOn(View& view) {
        Rect r = view.bounds();
        // The tap goes through the window, so it reaches whatever is on top at that point. The
        // view must be on screen and uncovered.
        driver->tap(view.convertPointToView({r.width() / 2, r.height() / 2}, nullptr));
        host->settle();
    }
    Button& category(long index) { return buttonTagged(*picker->scrollView, index); }
    // Waits out the push and then takes the top of the stack. If the tap did not open an item list
    // the cast gives null, which some tests assert against before going on.
    std::shared_ptr<QVSSelectItemTableViewController> openCategory(long index) {
        tapOn(category(index));
        advance(0.6);
        host->settle();
        return std::dynamic_pointer_cast<QVSSelectItemTableViewController>(container().viewControllers().back());
    }
    // The row needs a live cell, since the pointer is used unchecked. Tests fetch the row again
    // after a change and do not hold on to an older cell.
    QVSSelectItemCell& row(QVSSelectItemTableViewController& list, long r) {
        return *dynamic_cast<QVSSelectItemCell*>(list.tableView->cellForRowAtIndexPath(IndexPath::forRow(r, 0)));
    }
    void tapRow(QVSSelectItemTableViewController& list, long r) {
        tapOn(row(list, r));
        advance(0.4);
        host->settle();
    }
    void tick(QVSSelectItemSubViewController& card, long r) {
        tapOn(*card.tableView->cellForRowAtIndexPath(IndexPath::forRow(r, 0)));
    }
    // The list keeps its last card after closing it, so the pointer alone does not tell whether
    // one is showing; its view must also hang in the list's view.
    bool cardShown(QVSSelectItemTableViewController& list) {
        return list.subViewController && list.subViewController->view()->superview() == list.view().get();
    }
    // Asks for a child whose view is attached to the composer, so a child without an attached view
    // does not count as shown.
    bool pickerShown() {
        for (const auto& child : composer->childViewControllers())
            if (child->view()->superview() == composer->view().get()) return true;
        return false;
    }

    TempSandbox sandbox;
    std::shared_ptr<QVSBasicViewController> composer;
    std::shared_ptr<QVSSelectItemViewController> picker;
    std::vector<std::shared_ptr<QVSProjectItemBean>> categories;
    std::vector<std::shared_ptr<QVSSelectItemResult>> results;
};

TEST_F(ItemPickerTest, SlidesUpOverTheHostWithTheGridOfCategories) {
    picker = QVSSelectItemViewController::presentIn(*composer);
    host->settle();
    View& containerView = *container().view();
    EXPECT_EQ(containerView.frame(), (Rect{0, 0, 320, 568}));  // the model value is the end
    // Together with the 0.02 below this steps over the end of the 0.3 s slide; the container must
    // already be a child of the composer while it moves.
    advance(0.29);
    EXPECT_EQ(composer->childViewControllers().size(), 1u);
    advance(0.02);
    host->settle();

    ASSERT_EQ(categories.size(), 10u);
    // The grid starts 66 below the top and takes the remaining 502 points.
    EXPECT_EQ(picker->scrollView->frame(), (Rect{0, 66, 320, 568 - 66}));
    EXPECT_FALSE(picker->backBtn->isHidden());
    EXPECT_EQ(picker->backBtn->visibleText(), "取消");
    for (long i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        Button& b = category(i);
        // Three columns, 98 apart, with rows 109 apart. Index 4 is column 1, row 1, so its button
        // starts at (126, 132).
        EXPECT_EQ(b.frame(), (Rect{28.0 + 98 * (i % 3), 23.0 + 109 * (i / 3), 65, 65}));
        EXPECT_NE(b.imageForState(ControlState::Normal), nullptr);
        EXPECT_EQ(b.backgroundColor(), ColorExtension::colorWithHexString("#ffac96"));
    }
    std::vector<std::string> captions;
    // The captions are labels beside the buttons, not the buttons' own titles, so they are
    // collected separately and in subview order.
    for (const auto& v : picker->scrollView->subviews())
        if (auto* l = dynamic_cast<Label*>(v.get())) captions.push_back(l->text());
    ASSERT_EQ(captions.size(), 10u);
    EXPECT_EQ(captions.front(), "眼部整形");
    EXPECT_EQ(captions.back(), "抗衰除皱");
    // Four rows end at 439, above the scroll view's bottom: the content size stays.
    EXPECT_EQ(picker->scrollView->contentSize(), (Size{0, 0}));
}

TEST_F(ItemPickerTest, TheGridScrollsOnlyWhenItsLastCaptionLiesBelow) {
    // The size changes before a new composer is made, because the one from SetUp was laid out for
    // the taller screen.
    Screen::main().setSize({320, 480});
    composer = std::make_shared<QVSBasicViewController>();
    host->setRootViewController(composer);
    host->settle();
    open();
    // 66 + 414: the fourth row's caption ends at 439.
    EXPECT_EQ(picker->scrollView->contentSize(), (Size{320, 439}));
}

TEST_F(ItemPickerTest, PressFeedbackOfACategory) {
    open();
    Button& b = category(1);
    // Converted before the press, because pressing scales the button and would change the result.
    Point at = b.convertPointToView({30, 30}, nullptr);
    driver->touchDown(at);
    advance(ScrollView::kContentTouchDelay + 0.01);  // the grid scrolls: the finger must rest first
    EXPECT_EQ(b.backgroundColor(), ColorExtension::colorWithHexString("#fdcabd"));
    EXPECT_EQ(b.transform(), AffineTransform::makeScale(1.2, 1.2));
    // A cancelled touch must undo both colour and scale; lifting the finger would open the
    // category instead.
    driver->touchCancel();
    EXPECT_EQ(b.backgroundColor(), ColorExtension::colorWithHexString("#ffac96"));
    EXPECT_EQ(b.transform(), AffineTransform::identity());
}

TEST_F(ItemPickerTest, ChoosingSubItemsOnTheCardAndPostingCopies) {
    open();
    auto list = openCategory(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->dataSource.size(), 7u);
    EXPECT_EQ(list->tableView->frame(), (Rect{0, 11, 320, 568 - 11}));
    EXPECT_EQ(row(*list, 0).titleLabel->text(), "双眼皮");
    EXPECT_DOUBLE_EQ(row(*list, 0).frame().height(), 47);

    tapRow(*list, 0);
    ASSERT_TRUE(cardShown(*list));
    // This reference is used only for the first card. After the next row is tapped the test goes
    // through list->subViewController again, since that may then hold a different card.
    QVSSelectItemSubViewController& card = *list->subViewController;
    // The first row is 55 high, the other three 47 each, and the part with the buttons takes 81:
    // 55 + 141 + 81 = 277. The centre is the middle of the 320 by 568 screen.
    EXPECT_EQ(card.contentView->frame().size, (Size{290, 55 + 47 * 3 + 81}));
    EXPECT_EQ(card.contentView->center(), (Point{160, 284}));
    std::vector<std::string> subs;
    for (const auto& s : card.dataSource) subs.push_back(*s->titile);
    ASSERT_EQ(subs.size(), 4u);

    tick(card, 0);
    tick(card, 2);
    EXPECT_EQ(card.selectArray.size(), 2u);
    tapOn(*card.okbtn);
    EXPECT_FALSE(cardShown(*list));
    // Confirming with at least one tick is what marks the item itself as chosen.
    EXPECT_TRUE(list->dataSource[0]->isSelect);
    advance(0.4);
    host->settle();
    // Fetched anew, because the row now has a second line. Its height is no longer the plain 47
    // but follows the bottom of the subtitle plus 17.
    QVSSelectItemCell& chosen = row(*list, 0);
    EXPECT_EQ(chosen.subtitleLabel->text(), subs[0] + "，" + subs[2]);
    EXPECT_DOUBLE_EQ(chosen.frame().height(), chosen.subtitleLabel->frame().maxY() + 17);

    // A second item, then "完成".
    tapRow(*list, 1);
    // Row 1 of this card is ticked, so the expected name below is read from index 1 of the same
    // item.
    tick(*list->subViewController, 1);
    tapOn(*list->subViewController->okbtn);
    advance(0.4);
    auto* done = dynamic_cast<Button*>(list->rightView.get());
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->visibleText(), "完成");
    tapOn(*done);
    ASSERT_EQ(results.size(), 1u);
    const std::string second = *list->dataSource[1]->subTitle->at(1)->titile;
    EXPECT_EQ(namesOf(*results[0]), (Picked{{"双眼皮", {subs[0], subs[2]}}, {"开眼角", {second}}}));
    const auto& copy = results[0]->front();
    EXPECT_TRUE(copy->isSelect);
    // Both levels must be copies, the item and its sub-items. Clearing a flag in the result and
    // finding it still set in the list shows that a receiver cannot change the picker's own data.
    EXPECT_NE(copy, list->dataSource[0]);
    EXPECT_NE(copy->subTitle->front(), list->dataSource[0]->subTitle->front());
    copy->subTitle->front()->isSelect = false;
    EXPECT_TRUE(list->dataSource[0]->subTitle->front()->isSelect);

    // The picker closes 0.3 seconds later over 0.3 seconds.
    advance(0.29);
    // At 0.29 s the container still stands at 0. Just past 0.3 s its frame already reads 568,
    // because the model value jumps to the end when the slide starts. The child controller is gone
    // only after a further 0.31 s.
    EXPECT_TRUE(pickerShown());
    EXPECT_DOUBLE_EQ(container().view()->frame().y(), 0);
    advance(0.02);
    EXPECT_DOUBLE_EQ(container().view()->frame().y(), 568);
    advance(0.31);
    host->settle();
    EXPECT_FALSE(pickerShown());
    EXPECT_TRUE(composer->childViewControllers().empty());
}

TEST_F(ItemPickerTest, CardCancelUntickAndClearingAChosenItem) {
    open();
    auto list = openCategory(0);
    // Ticking and unticking before "确定" leaves the item unchosen.
    tapRow(*list, 0);
    tick(*list->subViewController, 0);
    tick(*list->subViewController, 0);
    // Confirming an empty card must not mark the item, even though it was ticked for a moment.
    tapOn(*list->subViewController->okbtn);
    EXPECT_FALSE(list->dataSource[0]->isSelect);

    // "取消" restores what this showing ticked.
    tapRow(*list, 0);
    tick(*list->subViewController, 1);
    tick(*list->subViewController, 3);
    tapOn(*list->subViewController->cancelbtn);
    EXPECT_FALSE(cardShown(*list));
    // Goes through all sub-items, not just the two that were ticked, so a restore that touched the
    // wrong ones would show too.
    for (const auto& sub : *list->dataSource[0]->subTitle) EXPECT_FALSE(sub->isSelect);
    EXPECT_FALSE(list->dataSource[0]->isSelect);

    // A chosen item is cleared by a tap, without a card.
    tapRow(*list, 0);
    tick(*list->subViewController, 2);
    tapOn(*list->subViewController->okbtn);
    advance(0.4);
    ASSERT_TRUE(list->dataSource[0]->isSelect);
    // A shared pointer, not a raw one: it keeps the old card alive, so a new card could not take
    // its address and pass for it in the comparison below.
    auto lastCard = list->subViewController;
    tapRow(*list, 0);
    EXPECT_EQ(list->subViewController, lastCard);
    EXPECT_FALSE(cardShown(*list));
    EXPECT_FALSE(list->dataSource[0]->isSelect);
    for (const auto& sub : *list->dataSource[0]->subTitle) EXPECT_FALSE(sub->isSelect);
    EXPECT_EQ(row(*list, 0).subtitleLabel->text(), "");

    // Nothing chosen: "完成" posts an empty list and still closes.
    tapOn(*list->rightView);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0]->empty());
    // Covers the 0.3 s wait and the 0.3 s slide together, with some time left over.
    advance(0.7);
    host->settle();
    EXPECT_FALSE(pickerShown());
}

// An item without sub-items (鼻综合, 鼻头缩小) is chosen and cleared by its tap alone, with no
// card, and goes into the result beside an item chosen on its card; one with sub-items (隆鼻)
// still opens its card.
TEST_F(ItemPickerTest, AnItemWithoutSubItemsIsChosenAndClearedByItsTap) {
    open();
    auto list = openCategory(1);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(row(*list, 1).titleLabel->text(), "鼻综合");
    // The test depends on these catalogue entries having no sub-items. If the packaged data
    // changes, it stops here and not at a puzzling later check.
    ASSERT_TRUE(list->dataSource[1]->subTitle->empty());
    ASSERT_TRUE(list->dataSource[2]->subTitle->empty());

    tapRow(*list, 1);
    // The list is fresh and no other row has been tapped, so a null pointer proves that no card
    // was ever made.
    EXPECT_FALSE(list->subViewController) << "no card for an item without sub-items";
    EXPECT_TRUE(list->dataSource[1]->isSelect);
    // The flag and the tick image are checked side by side, since a cell that was not refreshed
    // would still show the old image.
    EXPECT_EQ(row(*list, 1).selectLayer->contents(), Image::named(QVSSelectItemCell::kTickOn));
    tapRow(*list, 2);
    EXPECT_TRUE(list->dataSource[2]->isSelect);
    tapRow(*list, 2);
    EXPECT_FALSE(list->dataSource[2]->isSelect) << "a second tap clears it";
    EXPECT_EQ(row(*list, 2).selectLayer->contents(), Image::named(QVSSelectItemCell::kTickOff));
    EXPECT_FALSE(list->subViewController);

    tapRow(*list, 0);
    ASSERT_TRUE(cardShown(*list)) << "隆鼻 has sub-items: its card opens";
    tick(*list->subViewController, 0);
    tapOn(*list->subViewController->okbtn);
    advance(0.4);
    host->settle();
    EXPECT_TRUE(list->dataSource[0]->isSelect);

    tapOn(*list->rightView);
    ASSERT_EQ(results.size(), 1u);
    const std::string sub = *list->dataSource[0]->subTitle->at(0)->titile;
    // 鼻综合 was chosen first and 隆鼻 second, yet 隆鼻 leads: the result follows the order of the list,
    // not of the taps. 鼻头缩小, chosen and then cleared, is left out.
    EXPECT_EQ(namesOf(*results[0]), (Picked{{"隆鼻", {sub}}, {"鼻综合", {}}}));
    // The copy keeps its id along with the title and the chosen flag.
    EXPECT_EQ(results[0]->at(1)->itemid, 510024);
    EXPECT_TRUE(results[0]->at(1)->isSelect);
}

TEST_F(ItemPickerTest, CancelSlidesDownWithoutAResultAndGoingBackForgetsChoices) {
    open();
    auto list = openCategory(0);
    tapRow(*list, 0);
    tick(*list->subViewController, 0);
    tapOn(*list->subViewController->okbtn);
    // The choice has been confirmed on the card by now, so what gets lost here is a finished
    // choice and not just a pending tick. The 0.6 s is the same wait as for opening a category.
    list->goback();
    advance(0.6);
    host->settle();
    auto again = openCategory(0);
    // The test still holds the first list, so the two addresses can differ only if a new list was
    // really built.
    EXPECT_NE(again, list);
    EXPECT_FALSE(again->dataSource[0]->isSelect);
    again->goback();
    advance(0.6);
    host->settle();

    tapOn(*picker->backBtn);
    EXPECT_DOUBLE_EQ(picker->backBtn->alpha(), 1);
    // Cancelling starts the slide at once: the picker is gone after 0.31 s, where "完成" first waits
    // 0.3 s.
    advance(0.29);
    EXPECT_TRUE(pickerShown());
    advance(0.02);
    host->settle();
    EXPECT_FALSE(pickerShown());
    EXPECT_TRUE(results.empty());
}

// The first row counts 55 and each further one 47, up to a limit of 373. Seven rows give 55 + 282
// = 337 and fit; eight would need 384, so they get 373, as do twenty, and the rest has to be
// scrolled.
TEST_F(ItemPickerTest, CardHeightsForLongAndEmptyLists) {
    const struct {
        std::size_t rows;
        double listHeight;
    } cases[] = {{0, 0}, {1, 55}, {7, 55 + 47 * 6}, {8, 373}, {20, 373}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        auto card = std::make_shared<QVSSelectItemSubViewController>();
        card->subitems = std::make_shared<QVSSelectItemSubViewController::SubItems>();
        for (std::size_t i = 0; i < c.rows; ++i) card->subitems->push_back(std::make_shared<QVSSelectSubItemBean>());
        // Asking for the view builds the card, so the sub-items must be in place before this call.
        // The table and the buttons are read only after it.
        card->view();
        EXPECT_DOUBLE_EQ(card->tableView->frame().height(), c.listHeight);
        EXPECT_DOUBLE_EQ(card->contentView->frame().height(), c.listHeight + 81);
        // The buttons start 22 below the list and are 38 high, which leaves 21 under them and
        // makes up the 81 that is added to the card's height. They keep these distances with an
        // empty list.
        EXPECT_EQ(card->cancelbtn->frame(), (Rect{12, c.listHeight + 22, 124, 38}));
        EXPECT_EQ(card->okbtn->frame(), (Rect{153, c.listHeight + 22, 124, 38}));
    }
}

// Stands in for the host of the filter. The switch lets a test play a delegate that declines the
// answer, and the recorded indices show what came through and in which order.
class RecordingFilter : public QVSSelectItemViewDelegate {
public:
    bool respondsToSelectFinish() const override { return responds; }
    void selectFinish(QVSSelectItemView&, long index) override { answers.push_back(index); }
    bool responds = true;
    std::vector<long> answers;
};

class ItemFilterTest : public ScreenTest {
protected:
    // The view gets the plain address of the filter, which the fixture owns, so the filter is
    // there as long as the test uses the view. The frame leaves the top 66 points free, which
    // tests add back when they tap in window coordinates.
    std::shared_ptr<QVSSelectItemView> show(const std::vector<std::shared_ptr<QVSProjectItemBean>>& items) {
        auto page = std::make_shared<QVSBasicViewController>();
        host->setRootViewController(page);
        host->settle();
        auto view = QVSSelectItemView::make({0, 66, 320, 568 - 66}, items);
        view->delegate = &filter;
        page->view()->addSubview(view);
        host->settle();
        return view;
    }
    static Button& allButton(QVSSelectItemView& view) {
        return buttonTagged(*view.panel(), QVSSelectItemView::kAllIndex);
    }
    // Unlike the picker's tapOn it does not settle afterwards, so the answers are read right after
    // the tap.
    void tapAt(View& view) {
        Rect r = view.bounds();
        driver->tap(view.convertPointToView({r.width() / 2, r.height() / 2}, nullptr));
    }
    TempSandbox sandbox;
    RecordingFilter filter;
};

TEST_F(ItemFilterTest, GridOfTenAndTheAnswersOfEachPart) {
    auto view = show(QVSProjectItemBiz::shareInstance().getProjectItems());
    EXPECT_EQ(view->panel()->frame(), (Rect{5, 8, 309, 366}));
    for (long i = 0; i < 10; ++i) {
        Button* b = &buttonTagged(*view->panel(), i);
        // Four columns, 75 apart, with rows 94 apart. Index 6 is column 2, row 1, so its button
        // starts at (164, 115).
        EXPECT_EQ(b->frame(), (Rect{14.0 + 75 * (i % 4), 21.0 + 94 * (i / 4), 55, 55}));
        EXPECT_NE(b->imageForState(ControlState::Normal), nullptr);
    }
    EXPECT_EQ(allButton(*view).frame(), (Rect{14, 308, 280, 39}));
    EXPECT_EQ(allButton(*view).visibleText(), "查看全部");

    // Four taps give three answers: an item its own index, the "查看全部" button -1, the area outside
    // the panel -2, and the panel's own surface nothing. The panel ends at 66 + 8 + 366 = 440 in
    // the window, so 516 is below it, and x = 300 is just right of the wide button, which ends at
    // 294.
    tapAt(buttonTagged(*view->panel(), 6));
    tapAt(allButton(*view));
    driver->tap({160, 66 + 450});  // below the panel
    driver->tap(view->panel()->convertPointToView({300, 340}, nullptr));  // the panel outside its buttons
    EXPECT_EQ(filter.answers, (std::vector<long>{6, -1, -2}));
    EXPECT_EQ(view->superview() != nullptr, true);  // the host decides what happens next
}

TEST_F(ItemFilterTest, EmptyCatalogueAndADelegateThatDoesNotAnswer) {
    // With no items the wide button moves up to y = 25, and it has to remain tappable.
    auto view = show({});
    EXPECT_EQ(allButton(*view).frame(), (Rect{14, 25, 280, 39}));
    // Switched off after the view has its delegate, so the view must ask at the moment of the tap
    // and not remember an earlier reply.
    filter.responds = false;
    tapAt(allButton(*view));
    driver->tap({160, 66 + 450});
    EXPECT_TRUE(filter.answers.empty());
}

TEST_F(ItemFilterTest, PressFeedbackOfAnItem) {
    auto view = show(QVSProjectItemBiz::shareInstance().getProjectItems());
    View& b = buttonTagged(*view->panel(), 0);
    // No waiting before the colour is read, unlike in the picker's scrolling grid: here the press
    // shows at once, and it fades the button where the grid enlarges it.
    driver->touchDown(b.convertPointToView({20, 20}, nullptr));
    EXPECT_EQ(b.backgroundColor(), ColorExtension::colorWithHexString("#fdcabd"));
    EXPECT_DOUBLE_EQ(b.alpha(), 0.6);
    // Cancelling gives back colour and opacity; a finished tap would also send an answer.
    driver->touchCancel();
    EXPECT_EQ(b.backgroundColor(), ColorExtension::colorWithHexString("#ffac96"));
    EXPECT_DOUBLE_EQ(b.alpha(), 1);
}

}  // namespace
}  // namespace qvs::test
