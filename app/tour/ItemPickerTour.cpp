// The operation-item picker over a composer-like screen: the category grid, the items of the
// first category, the card of sub-items with two ticked, the item list showing the choice;
// then the item filter pop-over over the diary tab.

#include <memory>

#include "UI/basicUI/QVSBasicViewController.h"
#include "UI/basicUI/QVSSelectItemCell.h"
#include "UI/basicUI/QVSSelectItemSubViewController.h"
#include "UI/basicUI/QVSSelectItemTableViewController.h"
#include "UI/basicUI/QVSSelectItemView.h"
#include "UI/basicUI/QVSSelectItemViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "app/HeadlessTour.h"
#include "app/tour/TourScenes.h"
#include "business/reference/QVSProjectItemBiz.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/lists/TableView.h"

namespace {

// A screen with its bar that hosts the picker, as the diary composer does.
class ItemPickerTourHost : public QVSBasicViewController {
public:
    // The title is set at construction so that it is in place before viewDidLoad adds the bar.
    explicit ItemPickerTourHost(const char* title) { naviTitle = title; }
    void viewDidLoad() override {
        QVSBasicViewController::viewDidLoad();
        addNavigationBar();
    }
};

// Looks at direct subviews only, and at the class as well as the tag, since another kind of view
// could carry the same number. The pointer returned is owned by parent.
qvs::View* itemPickerTourButton(qvs::View& parent, long tag) {
    for (const auto& sub : parent.subviews())
        if (dynamic_cast<qvs::Button*>(sub.get()) && sub->tag() == tag) return sub.get();
    return nullptr;
}

}  // namespace

// Each step works on what the tap before it opened, so a missing category, list, row or card fails
// the tour and ends the scene there. The settling time after each tap lets the new view come up
// before it is looked for or photographed.
void itemPickerTour(HeadlessTour& tour) {
    auto composer = std::make_shared<ItemPickerTourHost>("写日记");
    tour.push(composer);
    auto picker = QVSSelectItemViewController::presentIn(*composer);
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("item-picker-categories");

    qvs::View* first = itemPickerTourButton(*picker->scrollView, 0);
    if (!first) return tour.fail("the picker shows no category");
    tour.tap(*first, "the first category");
    tour.advance(HeadlessTour::kSettle);
    // The tap returns nothing, so the opened list is fetched as the top controller of the
    // navigation container around the picker. No container, or another kind of controller on top,
    // both leave list null.
    auto* container = dynamic_cast<QVSNavigationController*>(picker->parentViewController());
    auto list = container ? std::dynamic_pointer_cast<QVSSelectItemTableViewController>(container->topViewController())
                          : nullptr;
    if (!list) return tour.fail("the category opens no item list");
    tour.shoot("item-picker-items");

    qvs::TableViewCell* row = list->tableView->cellForRowAtIndexPath(qvs::IndexPath::forRow(0, 0));
    if (!row) return tour.fail("the item list shows no row");
    tour.tap(*row, "the first item");
    tour.advance(HeadlessTour::kSettle);
    if (!list->subViewController) return tour.fail("the item opens no card");
    QVSSelectItemSubViewController& card = *list->subViewController;
    // Ticks the first and third sub-items, so the choice is not one unbroken run. A row that gives
    // no cell is skipped without failing the tour.
    for (long r : {0L, 2L})
        if (auto* sub = card.tableView->cellForRowAtIndexPath(qvs::IndexPath::forRow(r, 0)))
            tour.tap(*sub, "a sub-item");
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("item-picker-card");
    tour.tap(*card.okbtn, "确定");
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("item-picker-chosen");
    // The picker is finished through the list's right-hand button; without one the scene simply
    // goes on.
    if (list->rightView) tour.tap(*list->rightView, "完成");
    tour.advance(HeadlessTour::kSettle);

    auto diaries = std::make_shared<ItemPickerTourHost>("日记");
    tour.push(diaries);
    qvs::Rect bounds = diaries->view()->bounds();
    double bar = diaries->navigationBarHeight();
    // The filter starts under the bar and loses the bar's height: bounds of 320 by 480 with a bar
    // of 64 give {0, 64, 320, 416}.
    auto filter = QVSSelectItemView::make({0, bar, bounds.width(), bounds.height() - bar},
                                          QVSProjectItemBiz::shareInstance().getProjectItems());
    diaries->view()->addSubview(filter);
    tour.advance(HeadlessTour::kSettle);
    tour.shoot("item-filter");
}
