/*
 * Lists the items, lets each be chosen with or without sub-items, and sends a copy of the choice
 * when the user is done. initDataSource turns the given nodes into row models, which the cells,
 * the height measuring and the sub-item card share, so a change of choice is a change of model
 * followed by reloadVisibleRows. A tap on an unchosen item with sub-items opens the card, and its
 * answer comes back through finishSelect for the row kept in selectRow. clickNext posts
 * buildResult's copy and closes the screen after a delay. items must be set before the view loads.
 */
#include "UI/basicUI/QVSSelectItemTableViewController.h"

#include <any>

#include <nlohmann/json.hpp>

#include "UI/basicUI/ButtonClickFrameChange.h"
#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/basicUI/QVSSelectItemCell.h"
#include "UI/basicUI/QVSSelectItemViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "business/reference/QVSProjectItemBean.h"
#include "business/reference/QVSSelectItemBean.h"
#include "business/reference/QVSSelectSubItemBean.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/controls/Label.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"

using qvs::Rect;

namespace {

constexpr double kSelectItemListTop = 11;

}  // namespace

void QVSSelectItemTableViewController::viewDidLoad() {
    naviTitle = "所做项目";
    double barHeight = navigationBarHeight();
    auto done = std::make_shared<qvs::Button>(Rect{view()->frame().width() - 49 - 9, 0, 49, barHeight});
    done->setTitle("完成", qvs::ControlState::Normal);
    done->titleLabel()->setFont(qvs::Font::systemFont(16));
    done->setContentHorizontalAlignment(qvs::ContentHorizontalAlignment::Right);
    done->addTarget(this, [this](qvs::Control& sender) { clickNext(sender); }, qvs::ControlEvent::TouchUpInside);
    ClickFrameChange::setEnlargeEdgeWithTop(*done, 20, 10, 10, 30);
    rightView = done;

    auto back = std::make_shared<qvs::Button>();
    back->setBackgroundImage(qvs::Image::named(kBackPicture), qvs::ControlState::Normal);
    back->setContentHorizontalAlignment(qvs::ContentHorizontalAlignment::Left);
    back->addTarget(this, [this](qvs::Control&) { goback(); }, qvs::ControlEvent::TouchUpInside);
    ClickFrameChange::setEnlargeEdgeWithTop(*back, 20, 30, 10, 10);
    backBtn = back;

    QVSBasicViewController::viewDidLoad();
    initTableView();
    addNavigationBar();
    // Set after the base class and addNavigationBar have run, so that this frame is the one that
    // stands.
    backBtn->setFrame({16, 27, 30, 30});
    // Measures rows but is not put in the table. It is made last, as its row count comes from the
    // list that initTableView fills; until then heightForRowAtIndexPath answers the fixed height.
    calHeightCell = std::make_shared<QVSSelectItemCell>(qvs::TableViewCellStyle::Default, "calCell",
                                                        QVSSelectItemCell::ItemRow,
                                                        static_cast<long>(dataSource.size()));
}

void QVSSelectItemTableViewController::initTableView() {
    qvs::View& root = *view();
    auto backdrop = std::make_shared<qvs::View>(root.bounds());
    if (qvs::ImagePtr pattern = qvs::Image::named(kBackgroundPicture))
        backdrop->setBackgroundColor(qvs::Color::pattern(pattern));
    root.addSubview(backdrop);
    initDataSource();
    tableView = std::make_shared<qvs::TableView>(
        Rect{0, kSelectItemListTop, root.bounds().width(), root.bounds().height() - kSelectItemListTop});
    tableView->setSeparatorStyle(qvs::TableViewCellSeparatorStyle::None);
    tableView->setBackgroundColor(qvs::Color::clearColor());
    tableView->setDataSource(this);
    tableView->setDelegate(this);
    root.addSubview(tableView);
}

// Building anew drops the ticks held by the old models. subTitle is set even for an item without
// sub-items, and the other methods here dereference it without a check.
void QVSSelectItemTableViewController::initDataSource() {
    dataSource.clear();
    for (const auto& node : items) {
        auto item = std::make_shared<QVSSelectItemBean>();
        item->title = node->itemName;
        item->itemid = node->itemId;
        item->subTitle = std::make_shared<std::vector<std::shared_ptr<QVSSelectSubItemBean>>>();
        item->subTitle->reserve(node->subList.size());
        for (const auto& subNode : node->subList) {
            auto sub = std::make_shared<QVSSelectSubItemBean>();
            sub->titile = subNode->itemName;
            sub->itemid = subNode->itemId;
            item->subTitle->push_back(sub);
        }
        dataSource.push_back(item);
    }
}

long QVSSelectItemTableViewController::numberOfRowsInSection(qvs::TableView&, long) {
    return static_cast<long>(dataSource.size());
}

std::shared_ptr<qvs::TableViewCell> QVSSelectItemTableViewController::cellForRowAtIndexPath(
    qvs::TableView& table, const qvs::IndexPath& indexPath) {
    return QVSSelectItemCell::dequeue(table, QVSSelectItemCell::ItemRow, static_cast<long>(dataSource.size()),
                                      std::any(dataSource.at(static_cast<std::size_t>(indexPath.row))), indexPath.row);
}

std::optional<double> QVSSelectItemTableViewController::heightForRowAtIndexPath(qvs::TableView&,
                                                                               const qvs::IndexPath& indexPath) {
    if (!calHeightCell) return QVSSelectItemCell::kItemRowHeight;
    // The measuring cell runs the same calculateCellHeight as the shown cell, so the table's
    // height and the cell's own agree, also for a subtitle of several lines.
    return calHeightCell->calculateCellHeight(std::any(dataSource.at(static_cast<std::size_t>(indexPath.row))),
                                              indexPath.row);
}

void QVSSelectItemTableViewController::didSelectRowAtIndexPath(qvs::TableView&, const qvs::IndexPath& indexPath) {
    const auto& item = dataSource.at(static_cast<std::size_t>(indexPath.row));
    // A chosen item is cleared by its tap; an item without sub-items is chosen by it too, as a
    // card of nothing to tick could never choose it.
    if (item->isSelect || item->subTitle->empty()) {
        // Without this the old ticks would still show in the row's subtitle and in the card when
        // the item is next opened.
        for (const auto& sub : *item->subTitle) sub->isSelect = false;
        item->isSelect = !item->isSelect;
        reloadVisibleRows();
        return;
    }
    selectRow = indexPath.row;
    // A new controller each time starts with an empty selectArray, so it reports only the ticks of
    // this showing. The member keeps it alive, as only its view is handed to addSubview.
    subViewController = std::make_shared<QVSSelectItemSubViewController>();
    subViewController->subitems = item->subTitle;
    subViewController->delegate = this;
    view()->addSubview(subViewController->view());
}

void QVSSelectItemTableViewController::finishSelect(bool selected) {
    // Confirming with no tick leaves the item unchosen; cancelling does not come here at all.
    if (!selected) return;
    dataSource.at(static_cast<std::size_t>(selectRow))->isSelect = true;
    reloadVisibleRows();
}

void QVSSelectItemTableViewController::reloadVisibleRows() {
    // Heights are measured anew from the models at every reload, so no cached height survives.
    tableView->reloadRowsAtIndexPaths(tableView->indexPathsForVisibleRows(), qvs::TableViewRowAnimation::Fade);
}

// Copies are made so that the receiver's models are not the rows' own and later taps cannot change
// them. If X is chosen with a ticked and b not, and Y is not chosen, the result is X with a alone;
// a chosen item without sub-items has an empty list, not null.
std::shared_ptr<QVSSelectItemResult> QVSSelectItemTableViewController::buildResult() const {
    auto result = std::make_shared<QVSSelectItemResult>();
    for (const auto& item : dataSource) {
        if (!item->isSelect) continue;
        auto copy = std::make_shared<QVSSelectItemBean>();
        copy->title = item->title;
        copy->itemid = item->itemid;
        copy->isSelect = true;
        copy->subTitle = std::make_shared<std::vector<std::shared_ptr<QVSSelectSubItemBean>>>();
        for (const auto& sub : *item->subTitle) {
            if (!sub->isSelect) continue;
            auto subCopy = std::make_shared<QVSSelectSubItemBean>();
            subCopy->titile = sub->titile;
            subCopy->itemid = sub->itemid;
            subCopy->isSelect = true;
            copy->subTitle->push_back(subCopy);
        }
        result->push_back(copy);
    }
    return result;
}

void QVSSelectItemTableViewController::clickNext(qvs::View& sender) {
    sender.setAlpha(1);
    std::shared_ptr<QVSSelectItemResult> result = buildResult();
    // Posted even when nothing is chosen, with an empty list. The any holds a shared_ptr to
    // QVSSelectItemResult, and a receiver must cast to exactly that type.
    qvs::NotificationCenter::defaultCenter().post(kQVSSelectItemTableViewControllerFinish, nlohmann::json(),
                                                  nlohmann::json(), openedPicker(), std::any(result));
    // The pending close holds only a weak reference, so it does not keep the screen alive and does
    // nothing if the screen is gone by then.
    std::weak_ptr<QVSSelectItemTableViewController> weak = sharedAs<QVSSelectItemTableViewController>();
    qvs::RunLoop::main().postDelayed(kCloseDelay, [weak] {
        if (auto self = weak.lock()) self->delayDo();
    });
}

// Gives the address posted with the result: the first controller of the enclosing navigation
// container, or this one when the parent is no such container or its stack is empty.
const void* QVSSelectItemTableViewController::openedPicker() const {
    auto* container = dynamic_cast<QVSNavigationController*>(parentViewController());
    if (!container || container->viewControllers().empty()) return this;
    return container->viewControllers().front().get();
}

void QVSSelectItemTableViewController::delayDo() { QVSSelectItemViewController::slideDownContainer(*this); }
