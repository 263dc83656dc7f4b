/*
 * Lays a list of sub-items and two buttons on a centred card and records which rows get ticked. A
 * tap goes through didSelectRowAtIndexPath to the cell's setselect, which changes the shared model
 * and selectArray together. cancelclick and okclick then read selectArray: one unticks its models,
 * the other reports whether it holds any. subitems must be set before the view loads, since
 * initTableView copies the list then.
 */
#include "UI/basicUI/QVSSelectItemSubViewController.h"

#include <algorithm>
#include <any>

#include "UI/basicUI/QVSSelectItemCell.h"
#include "basicframework/ColorExtension.h"
#include "business/reference/QVSSelectSubItemBean.h"
#include "platform/graphics/Font.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"

using qvs::Rect;

namespace {

std::shared_ptr<qvs::Button> selectCardButton(const Rect& frame, const char* colour, const char* title) {
    auto button = std::make_shared<qvs::Button>(frame);
    button->setBackgroundColor(ColorExtension::colorWithHexString(colour));
    button->setClipsToBounds(true);
    button->layer().setCornerRadius(8);
    button->setTitle(title, qvs::ControlState::Normal);
    button->titleLabel()->setFont(qvs::Font::systemFont(16));
    button->setTitleColor(qvs::Color::whiteColor(), qvs::ControlState::Normal);
    return button;
}

}  // namespace

void QVSSelectItemSubViewController::viewDidLoad() {
    QVSBasicViewController::viewDidLoad();
    initTableView();
    selectArray.clear();
}

// Three rows give 55 + 47 + 47 = 149. Eight would give 384, so the height is cut to 373 and the
// list scrolls; the loop also stops there, however many rows follow.
double QVSSelectItemSubViewController::listHeight(std::size_t rows) {
    double height = 0;
    for (std::size_t row = 0; row < rows && height < kMaxListHeight; ++row)
        height += QVSSelectItemCell::subItemRowHeight(static_cast<long>(row));
    return std::min(height, kMaxListHeight);
}

void QVSSelectItemSubViewController::initTableView() {
    qvs::View& root = *view();
    root.setBackgroundColor(qvs::Color::clearColor());
    // Copies the list of pointers, not the models, so a tick reaches the item that shares them; a
    // null list gives a card without rows.
    dataSource = subitems ? *subitems : SubItems{};

    // The dimming is a view of its own because alpha also fades subviews: the card, a sibling
    // above it, stays opaque.
    backgroundView = std::make_shared<qvs::View>(root.bounds());
    backgroundView->setBackgroundColor(qvs::Color::blackColor());
    backgroundView->setAlpha(0.4);
    root.addSubview(backgroundView);

    double height = listHeight(dataSource.size());
    tableView = std::make_shared<qvs::TableView>(Rect{0, 0, kCardWidth, height});
    tableView->setSeparatorStyle(qvs::TableViewCellSeparatorStyle::None);
    tableView->setBackgroundColor(qvs::Color::clearColor());
    tableView->setDataSource(this);
    tableView->setDelegate(this);

    contentView = std::make_shared<qvs::View>(Rect{0, 0, kCardWidth, height + kButtonsHeight});
    contentView->setBackgroundColor(qvs::Color::whiteColor());
    contentView->setClipsToBounds(true);
    contentView->layer().setCornerRadius(8);
    contentView->setCenter({root.bounds().width() / 2, root.bounds().height() / 2});
    contentView->addSubview(tableView);
    root.addSubview(contentView);

    // The 81 points below the list hold a gap of 22, a button of 38 and 21 beneath it; across, the
    // buttons run from 12 to 136 and from 153 to 277.
    cancelbtn = selectCardButton({12, height + 22, 124, 38}, "#bbbbbb", "取消");
    cancelbtn->addTarget(this, [this](qvs::Control&) { cancelclick(); }, qvs::ControlEvent::TouchUpInside);
    contentView->addSubview(cancelbtn);
    okbtn = selectCardButton({cancelbtn->frame().maxX() + 17, height + 22, 124, 38}, "#fb7c6b", "确定");
    okbtn->addTarget(this, [this](qvs::Control&) { okclick(); }, qvs::ControlEvent::TouchUpInside);
    contentView->addSubview(okbtn);
}

void QVSSelectItemSubViewController::cancelclick() {
    // A sub-item unticked by hand has already left selectArray, so what remains are the ticks to
    // undo.
    for (const auto& sub : selectArray) sub->isSelect = false;
    // Keeps this controller alive to the end of the method, in case removing the view drops the
    // last other reference to it.
    auto self = sharedAs<QVSSelectItemSubViewController>();
    view()->removeFromSuperview();
}

void QVSSelectItemSubViewController::okclick() {
    auto self = sharedAs<QVSSelectItemSubViewController>();
    if (delegate) delegate->finishSelect(!selectArray.empty());
    view()->removeFromSuperview();
}

long QVSSelectItemSubViewController::numberOfRowsInSection(qvs::TableView&, long) {
    return static_cast<long>(dataSource.size());
}

std::shared_ptr<qvs::TableViewCell> QVSSelectItemSubViewController::cellForRowAtIndexPath(
    qvs::TableView& table, const qvs::IndexPath& indexPath) {
    return QVSSelectItemCell::dequeue(table, QVSSelectItemCell::SubItemRow, static_cast<long>(dataSource.size()),
                                      std::any(dataSource.at(static_cast<std::size_t>(indexPath.row))), indexPath.row);
}

std::optional<double> QVSSelectItemSubViewController::heightForRowAtIndexPath(qvs::TableView&,
                                                                             const qvs::IndexPath& indexPath) {
    // The same rule as in listHeight; with another one the card's height would not match its rows.
    return QVSSelectItemCell::subItemRowHeight(indexPath.row);
}

void QVSSelectItemSubViewController::didSelectRowAtIndexPath(qvs::TableView& table, const qvs::IndexPath& indexPath) {
    if (auto* cell = dynamic_cast<QVSSelectItemCell*>(table.cellForRowAtIndexPath(indexPath))) cell->setselect(selectArray);
}
