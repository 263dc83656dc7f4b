/*
 * Gathers an operation day and a list of operation items, sends them to the server and, once the
 * diary exists, opens the record composer with the filled postBean_. The two table rows read from
 * _dataSource, whose slots are typed by position: slot 0 holds the day as a std::string, slot 1
 * the shared item list. initTableView seeds both slots, so it has to run before a row is drawn or
 * operationDay() and chosenItems() are called. The day sheet replaces slot 0, while the picker's
 * notification refills slot 1 together with itemIDs_ and itemNames_. nextBtnClick checks and sends
 * these values, and the answer comes back through closures guarded by alive_ and creating_.
 */
#include "UI/composer/QVSPostSelectOneViewController.h"

#include <nlohmann/json.hpp>

#include "UI/account/QVSAccountForm.h"
#include "UI/basicUI/ButtonClickFrameChange.h"
#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/basicUI/QVSSelectItemTableViewController.h"
#include "UI/basicUI/QVSSelectItemViewController.h"
#include "UI/composer/ComposerDays.h"
#include "UI/composer/QVSCreateSecStepController.h"
#include "UI/composer/QVSDayPickerSheet.h"
#include "UI/composer/QVSPostSelectOneCell.h"
#include "UI/diary/DiaryListSupport.h"
#include "UI/diary/QVSMineLiveViewController.h"
#include "basicframework/ColorExtension.h"
#include "basicframework/DateExtension.h"
#include "business/diary/QVSLiveBiz.h"
#include "business/diary/QVSLivePostBean.h"
#include "business/reference/QVSSelectItemBean.h"
#include "business/reference/QVSSelectSubItemBean.h"
#include "platform/foundation/JsonField.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/view/Screen.h"

using qvs::Rect;

namespace {
constexpr double kSelectOneBackX = 16;
constexpr double kSelectOneBackY = 27;
constexpr double kSelectOneBackSize = 30;
constexpr double kSelectOneTipGap = 3;
constexpr std::uint32_t kSelectOneTipColor = 0x787878;
constexpr std::uint32_t kSelectOneLinkColor = 0xfb7c6b;
constexpr char kSelectOneItemsMessage[] = "为保证医生对您的专业服务，多个部位的手术项目请分开记录！";
// Must differ from kMissingTag (1001), because alertViewClickedButtonAtIndex tells alerts apart by
// tag alone.
constexpr long kSelectOneItemsTag = 1002;
}  // namespace

QVSPostSelectOneViewController::QVSPostSelectOneViewController() = default;

// The observer's closure and the alert's delegate both point at this object without owning it, so
// both ties are cut before it goes. A token of 0 means no observer was added.
QVSPostSelectOneViewController::~QVSPostSelectOneViewController() {
    if (itemToken_) qvs::NotificationCenter::defaultCenter().removeObserver(itemToken_);
    if (alert_) alert_->setDelegate(nullptr);
}

void QVSPostSelectOneViewController::viewDidLoad() {
    naviTitle = std::string(kBarTitle);
    backBtn = DiaryListSupport::makeBackButton(*this);
    const double width = view()->bounds().width();
    nextButton_ = QVSAccountForm::makeBarButton(kNextTitle, kNextWidth);
    // The x leaves kBarButtonRight free at the right edge: in a view 320 wide it is 320 - 9 - 49 =
    // 262, and the button ends at 311.
    nextButton_->setFrame({width - kBarButtonRight - kNextWidth, 0, kNextWidth, navigationBarHeight()});
    nextButton_->addTarget(this, [this](qvs::Control&) { nextBtnClick(); }, qvs::ControlEvent::TouchUpInside);
    rightView = nextButton_;

    // This cell is never handed to the table; it only measures row heights. It is created before
    // the base's viewDidLoad so that it exists by the time a height is asked for.
    calCell_ = std::make_shared<QVSPostSelectOneCell>(qvs::TableViewCellStyle::Default,
                                                      QVSPostSelectOneCell::kMeasureIdentifier);
    postBean_ = std::make_shared<QVSLivePostBean>();
    // Added ahead of the table, so the pattern lies behind it and shows through the table's clear
    // background.
    auto background = std::make_shared<qvs::View>(view()->bounds());
    QVSAccountForm::setPatternBackground(*background);
    view()->addSubview(background);

    // The steps below need what is set up by now: they use _tableView, which initTableView
    // creates, and navigationBar, which is touched only after addNavigationBar().
    QVSTableViewController::viewDidLoad();
    addNavigationBar();
    navigationBar->titleView()->setFont(qvs::Font::systemFont(18));
    navigationBar->titleView()->setTextColor(qvs::Color::whiteColor());
    navigationBar->backBtn()->setFrame({kSelectOneBackX, kSelectOneBackY, kSelectOneBackSize, kSelectOneBackSize});
    buildDatePanel();
    // The table already starts under the bar: the inset the base gave it is undone.
    _tableView->setContentInset({0, 0, 0, 0});
    _tableView->setContentOffset({0, 0});
    addTipLine();
}

void QVSPostSelectOneViewController::initTableView() {
    // Slot order equals row order: the day first, the items second. An empty string stands for "no
    // day picked" and is what nextBtnClick tests for.
    _dataSource.emplace_back(std::string());
    // The vector is created empty here and later cleared and refilled in place, so chosenItems()
    // can be dereferenced without a null check.
    _dataSource.emplace_back(SubItems(std::make_shared<std::vector<std::shared_ptr<QVSSelectSubItemBean>>>()));
    // The cast drops the minor version: 7.1 becomes 7 and gives a top of 86, while 6.1 becomes 6
    // and gives 66.
    const double top = static_cast<int>(qvs::Screen::systemVersionNumber()) >= 7 ? kTableTop7 : kTableTopBefore7;
    _tableView = std::make_shared<qvs::TableView>(Rect{0, top, view()->bounds().width(), view()->bounds().height()});
    _tableView->setSeparatorStyle(qvs::TableViewCellSeparatorStyle::None);
    _tableView->setBackgroundColor(qvs::Color::clearColor());
    view()->addSubview(_tableView);
}

void QVSPostSelectOneViewController::buildDatePanel() {
    dateSheet_ = QVSDayPickerSheet::installIn(*view(), pickerBackgroudView_);
    dateSheet_->onPick = [this](qvs::Date picked) {
        // The whole slot is replaced, and the new value must again be a std::string, since
        // operationDay() casts to exactly that type. nextBtnClick later parses this text back into
        // a date.
        _dataSource[0] = ComposerDays::dayText(picked);
        _tableView->reloadData();
    };
}

void QVSPostSelectOneViewController::addTipLine() {
    // The label starts with no size and takes its width from sizeToFit(), because the link is
    // placed from its right edge. Both are plain subviews of the table and not rows, so
    // reloadData() does not rebuild them.
    tipLabel_ = std::make_shared<qvs::Label>(Rect{kTipLeft, kTipTop, 0, 0});
    tipLabel_->setFont(qvs::Font::systemFont(14));
    tipLabel_->setTextColor(ColorExtension::fromHexValue(kSelectOneTipColor));
    tipLabel_->setText(kTipText);
    tipLabel_->sizeToFit();
    _tableView->addSubview(tipLabel_);

    const Rect tip = tipLabel_->frame();
    tipButton_ = std::make_shared<qvs::Button>(Rect{tip.maxX() + kSelectOneTipGap, tip.y(), 0, tip.height()});
    tipButton_->setTitle(std::string(kTipLinkText), qvs::ControlState::Normal);
    for (auto state : {qvs::ControlState::Normal, qvs::ControlState::Highlighted, qvs::ControlState::Selected})
        tipButton_->setTitleColor(ColorExtension::fromHexValue(kSelectOneLinkColor), state);
    tipButton_->titleLabel()->setFont(qvs::Font::systemFont(14));
    tipButton_->setContentHorizontalAlignment(qvs::ContentHorizontalAlignment::Left);
    // The very large width keeps the limit from cutting the title short, so the result is its
    // natural width. The button's frame is then set again with it: a label ending at 239 puts the
    // link at 242.
    const double linkWidth = tipButton_->titleLabel()->sizeThatFits({1e6, tip.height()}).width;
    tipButton_->setFrame({tip.maxX() + kSelectOneTipGap, tip.y(), linkWidth, tip.height()});
    ClickFrameChange::setEnlargeEdgeWithTop(*tipButton_, 11, 5, 11, 0);
    tipButton_->addTarget(this, [this](qvs::Control&) {
        DiaryListSupport::pushOnRoot(*this, std::make_shared<QVSMineLiveViewController>());
    }, qvs::ControlEvent::TouchUpInside);
    _tableView->addSubview(tipButton_);
    _tableView->setScrollEnabled(false);
}

const std::string& QVSPostSelectOneViewController::operationDay() const {
    // The pointer form of any_cast yields null for another type and is dereferenced unchecked, so
    // slot 0 must hold a std::string. The reference points into _dataSource and ends when a new
    // day replaces the slot.
    return *std::any_cast<std::string>(&_dataSource[0]);
}

const QVSPostSelectOneViewController::SubItems& QVSPostSelectOneViewController::chosenItems() const {
    // The const covers the shared pointer and not the vector behind it, which is how selectFinish
    // can empty and refill the list through this accessor.
    return *std::any_cast<SubItems>(&_dataSource[1]);
}

std::shared_ptr<qvs::TableViewCell> QVSPostSelectOneViewController::QVSTableViewCellForRowAtIndexPath(
    qvs::TableView& tableView, const qvs::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<QVSPostSelectOneCell>(
        tableView.dequeueReusableCell(QVSPostSelectOneCell::kReuseIdentifier));
    if (!cell)
        cell = std::make_shared<QVSPostSelectOneCell>(qvs::TableViewCellStyle::Default,
                                                      QVSPostSelectOneCell::kReuseIdentifier);
    // The row is used directly as the slot index without a range check, so the table may hold no
    // more rows than _dataSource has slots.
    cell->refreshCell(_dataSource[static_cast<std::size_t>(indexPath.row)], indexPath.row);
    return cell;
}

double QVSPostSelectOneViewController::QVSTableViewHeightForRowAtIndexPath(qvs::TableView&,
                                                                           const qvs::IndexPath& indexPath) {
    // Measures from the same slot and row that refreshCell draws, which keeps the height in step
    // with the content.
    return calCell_->calculateHeight(_dataSource[static_cast<std::size_t>(indexPath.row)], indexPath.row);
}

void QVSPostSelectOneViewController::didSelectRowAtIndexPath(qvs::TableView&, const qvs::IndexPath& indexPath) {
    // Row 0 opens the day sheet; any other row is treated as the items row. With no items yet the
    // picker opens at once, otherwise the user is asked first, because a new answer replaces the
    // whole list.
    if (indexPath.row == 0) {
        dateSheet_->show();
        return;
    }
    if (chosenItems()->empty()) {
        openItemPicker();
        return;
    }
    // Held in alert_ so that the destructor can detach this screen as its delegate.
    alert_ = std::make_shared<qvs::AlertView>("温馨提示", kSelectOneItemsMessage, this, std::string("重选"),
                                              std::vector<std::string>{"好的"});
    alert_->setTag(kSelectOneItemsTag);
    alert_->show();
}

// Only the answer of the picker opened here is taken: another composer beneath or above this one
// has a picker of its own. The picker is held weakly and checked as well, since a new one may
// come where a freed one was.
void QVSPostSelectOneViewController::openItemPicker() {
    auto picker = QVSSelectItemViewController::presentIn(*this);
    auto& center = qvs::NotificationCenter::defaultCenter();
    // Dropping the earlier observer first means that reopening the picker leaves one observer and
    // not one per opening.
    if (itemToken_) center.removeObserver(itemToken_);
    std::weak_ptr<QVSSelectItemViewController> weak = picker;
    // Expires together with this screen, so the closure can tell that `this` is gone before using
    // it.
    std::weak_ptr<int> alive = alive_;
    itemToken_ = center.addObserver(
        kQVSSelectItemTableViewControllerFinish,
        [this, alive, weak](const qvs::Notification& n) {
            // The locked pointer also keeps the picker alive while selectFinish reads its answer.
            auto opened = weak.lock();
            if (!alive.expired() && opened && n.sender == opened.get()) selectFinish(n);
        },
        this, picker.get());
}

void QVSPostSelectOneViewController::alertViewClickedButtonAtIndex(qvs::AlertView& alert, long buttonIndex) {
    // Index 0 is "重选", which reopens the picker; "好的" leaves the chosen items as they are.
    if (alert.tag() == kSelectOneItemsTag && buttonIndex == 0) openItemPicker();
}

void QVSPostSelectOneViewController::selectFinish(const qvs::Notification& notification) {
    // The pointer form of any_cast gives null for a context of another type. That case, a null
    // result and an empty one all return before anything is cleared, so the previous choice
    // survives.
    const auto* result = std::any_cast<std::shared_ptr<QVSSelectItemResult>>(&notification.context);
    if (!result || !*result || (*result)->empty()) return;
    const SubItems& items = chosenItems();
    items->clear();
    itemIDs_.clear();
    itemNames_.clear();
    // Appends to the three lists together, so position i means the same item in each. A missing id
    // becomes 0 and a missing name "", which keeps the lengths equal.
    auto add = [&](const std::shared_ptr<QVSSelectSubItemBean>& sub) {
        items->push_back(sub);
        itemIDs_.push_back(sub->itemid.value_or(0));
        itemNames_.push_back(sub->titile.value_or(""));
    };
    // Flattens the groups in order: a group with sub-items 11 and 12 followed by a group 20
    // without any gives itemIDs_ {11, 12, 20}. Null groups and null sub-items are skipped.
    for (const auto& group : **result) {
        if (!group) continue;
        // An item without sub-items was chosen by itself: it stands for what it would hold.
        if (!group->subTitle || group->subTitle->empty()) {
            auto itself = std::make_shared<QVSSelectSubItemBean>();
            itself->titile = group->title;
            itself->itemid = group->itemid;
            itself->isSelect = true;
            add(itself);
            continue;
        }
        for (const auto& sub : *group->subTitle)
            if (sub) add(sub);
    }
    _tableView->reloadData();
}

void QVSPostSelectOneViewController::nextBtnClick() {
    if (creating_) return;
    // The day is checked first, so with both missing only the day is reported; null means the
    // input is complete.
    const char* missing = operationDay().empty() ? kNoDate : chosenItems()->empty() ? kNoItems : nullptr;
    if (missing) {
        // No delegate is needed, as closing this alert triggers nothing.
        alert_ = std::make_shared<qvs::AlertView>("", missing, nullptr, std::string("确认"), std::vector<std::string>{});
        alert_->setTag(kMissingTag);
        alert_->show();
        return;
    }
    // The same bean is reused when the user tries again after a failure, so both fields are
    // overwritten and not appended to.
    postBean_->operationTime = operationDay();
    postBean_->operateSubTypes = std::make_shared<std::vector<std::shared_ptr<QVSSelectItemBean>>>();
    // These entries carry ids only; the names follow in releateItems once the diary is created.
    for (long id : itemIDs_) {
        auto item = std::make_shared<QVSSelectItemBean>();
        item->itemid = id;
        postBean_->operateSubTypes->push_back(item);
    }
    const auto midnight = DateExtension::dateWithString(operationDay());
    const auto seconds = static_cast<std::int64_t>(qvs::secondsSince1970(midnight.value_or(qvs::Date{})));
    nlohmann::json body = {{"date", seconds}, {"itemIds", itemIDs_}};
    // Set before the request goes out, so that a callback arriving at once would clear it after it
    // was set and not before.
    creating_ = true;
    std::weak_ptr<int> alive = alive_;
    QVSLiveBiz::shareInstance().sendLive8Operation(
        body,
        [this, alive](long, const nlohmann::json* obj) {
            // Checked before any member is touched, because `this` is a plain pointer and the
            // answer may come after the screen is gone.
            if (alive.expired()) return;
            creating_ = false;
            createSucceeded(obj);
        },
        [this, alive](long, const QVSNetworkError*) {
            if (alive.expired()) return;
            // Lets "下一步" work again; the day and items are untouched, so the user can simply
            // retry.
            creating_ = false;
            QVSAccountForm::showWarningAlertView(kCreateFailed, view().get());
        });
}

void QVSPostSelectOneViewController::createSucceeded(const nlohmann::json* obj) {
    // An answer without a numeric gid leaves 0 in the bean.
    postBean_->gid = qvs::JsonField::number(obj, "gid").value_or(0);
    postBean_->releateItems = std::make_shared<std::vector<std::shared_ptr<QVSItemBean>>>();
    std::string title;
    // Builds the related items and the title in one pass: names "A", "B", "C" give "A,B,C". The
    // comma depends on the index and not on the text, so an empty middle name gives "A,,C".
    for (std::size_t i = 0; i < itemIDs_.size(); ++i) {
        auto item = std::make_shared<QVSItemBean>();
        item->itemId = itemIDs_[i];
        item->itemName = i < itemNames_.size() ? itemNames_[i] : std::string();
        postBean_->releateItems->push_back(item);
        if (i) title += ",";
        title += item->itemName;
    }
    postBean_->postTitle = title;
    auto composer = std::make_shared<QVSCreateSecStepController>();
    // The bean is handed over only after its id, items and title are filled in.
    composer->setBean(postBean_);
    DiaryListSupport::pushOnRoot(*this, composer);
}
