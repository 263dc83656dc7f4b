/*
 * Runs the floor page's list: building the screen, fetching reply pages, and keeping the rows in
 * step with them. make() supplies the floor, and viewDidLoad() builds the table, sizing cell and
 * reply bar and then asks for page one. fetchNewData() replaces the list while fetchMoreData()
 * extends it, and currentPage and hasNext move only when a page arrives. sendRow_ is the row where
 * replies written on this page begin, or -1 for none; the next page takes their place from that
 * row on. Server callbacks test alive_ before they touch the page.
 */
#include "UI/diary/QVSLiveDetailFloorViewController.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "UI/basicUI/ButtonClickFrameChange.h"
#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/basicUI/QVSServerErrorView.h"
#include "UI/diary/QVSLiveDetailViewController.h"
#include "UI/frame/QVSAppDelegate.h"
#include "UI/frame/QVSNavigationController.h"
#include "UI/frame/QVSShowPicAnimationHandler.h"
#include "business/community/QVSDiscussBiz.h"
#include "business/community/QVSReplyBean.h"
#include "business/community/QVSReplyCommentBean.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/MenuController.h"
#include "platform/ui/view/Window.h"

namespace {

using ReplyList = QVSDiscussBiz::ReplyCommentList;

std::string floorPageRowKey(long row) { return std::to_string(row); }

}  // namespace

void QVSLiveDetailFloorViewController::installOpeners() {
    QVSLiveDetailViewController::openers().floorPage = [](long row, const std::shared_ptr<QVSReplyBean>& floor) {
        return std::static_pointer_cast<qvs::ViewController>(make(row, floor));
    };
}

// Both fields must be set before the view loads: the title is built from floor, and the header and
// the requests' cid come from replyBean.
std::shared_ptr<QVSLiveDetailFloorViewController> QVSLiveDetailFloorViewController::make(
    long row, const std::shared_ptr<QVSReplyBean>& floor) {
    auto page = std::make_shared<QVSLiveDetailFloorViewController>();
    page->floor = row;
    page->replyBean = floor;
    return page;
}

QVSLiveDetailFloorViewController::QVSLiveDetailFloorViewController() = default;

QVSLiveDetailFloorViewController::~QVSLiveDetailFloorViewController() {
    for (long token : observerTokens_) qvs::NotificationCenter::defaultCenter().removeObserver(token);
    // The header, the sheet and the alert point back at this page without owning it, so one still
    // held elsewhere must not call a destroyed delegate. The menu is shared by the whole app and
    // its items capture this, which is why it is hidden too.
    if (tableHeader_) tableHeader_->delegate = nullptr;
    if (deleteSheet_) deleteSheet_->setDelegate(nullptr);
    if (deleteAlert_) deleteAlert_->setDelegate(nullptr);
    auto& menu = qvs::MenuController::sharedMenuController();
    if (menu.isMenuVisible()) menu.setMenuVisible(false, false);
}

// Answers null for a row outside the list, so callers can pass -1 for no row. The list holds
// std::any, and the cast throws unless the entry is exactly a shared_ptr to QVSReplyCommentBean;
// whatever is added must have that type.
std::shared_ptr<QVSReplyCommentBean> QVSLiveDetailFloorViewController::replyAt(long row) const {
    if (row < 0 || row >= replyCount()) return nullptr;
    return std::any_cast<std::shared_ptr<QVSReplyCommentBean>>(_dataSource[row]);
}

long QVSLiveDetailFloorViewController::floorCid() const { return replyBean ? replyBean->cid.value_or(0) : 0; }

// ---- Set-up ----

void QVSLiveDetailFloorViewController::viewDidLoad() {
    moreCellType = 2;
    topBtnType = TopAndHomeButtonsRaised;
    char title[32];
    // floor counts from zero, so row 4 is titled 5楼.
    std::snprintf(title, sizeof title, kTitleFormat, static_cast<int>(floor + 1));
    naviTitle = std::string(title);

    auto back = std::make_shared<qvs::Button>(qvs::ButtonType::Custom);
    back->setBackgroundImage(qvs::Image::named("back.png"), qvs::ControlState::Normal);
    back->setContentHorizontalAlignment(qvs::ContentHorizontalAlignment::Left);
    back->addTarget(this, [this](qvs::Control& sender) { backAction(sender); }, qvs::ControlEvent::TouchUpInside);
    ClickFrameChange::setEnlargeEdgeWithTop(*back, 20, 30, 10, 10);
    backBtn = back;

    QVSAutoFitTableViewController::viewDidLoad();
    if (qvs::ImagePtr pattern = qvs::Image::named(kBackgroundPicture)) view()->setBackgroundColor(qvs::Color::pattern(pattern));
    addNavigationBar();
    if (navigationBar && navigationBar->backBtn()) navigationBar->backBtn()->setFrame({9, 27, 30, 30});

    // This cell only measures rows and is not put in the table. It has the same PageReply type as
    // the displayed cells, so measured and drawn layouts agree.
    _calHeightCell = std::make_shared<QVSLiveDetailReplyCell>(qvs::TableViewCellStyle::Default, "calCell",
                                                              QVSLiveDetailReplyCell::PageReply);
    commentInput_ = QVSInputView::initWithSuperView(*this, 1);
    commentInput_->setDidSendSelector(QVSInputViewDidReplySelector);
    handler_ = std::make_shared<QVSShowPicAnimationHandler>();
    sendRow_ = -1;
    replyRow_ = -1;
    fetchNewData();

    auto& center = qvs::NotificationCenter::defaultCenter();
    for (const char* name : {qvs::kKeyboardWillShowNotification, qvs::kKeyboardWillHideNotification}) {
        // One handler serves both notifications. The flag is worked out from the name's characters
        // here, and the saved tokens let the destructor unregister the callbacks, which capture
        // this.
        bool showing = std::string_view(name) == qvs::kKeyboardWillShowNotification;
        observerTokens_.push_back(static_cast<long>(center.addObserver(
            name, [this, showing](const qvs::Notification& note) { keyboardWillShow(note, showing); }, this)));
    }
}

void QVSLiveDetailFloorViewController::initTableView() {
    qvs::Rect bounds = view()->bounds();
    _tableView = std::make_shared<qvs::TableView>(qvs::Rect{0, 0, bounds.width(), bounds.height()});
    _tableView->setContentInset({0, 0, 49, 0});
    _tableView->setEstimatedRowHeight(kEstimatedReplyHeight);
    _tableView->setSeparatorStyle(qvs::TableViewCellSeparatorStyle::None);
    _tableView->setBackgroundColor(qvs::Color::clearColor());
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    initTableHeaderView();
    view()->addSubview(_tableView);
}

void QVSLiveDetailFloorViewController::initTableHeaderView() {
    // Called when the table is built and again with each first page, so an existing header is
    // kept. Without a floor there is nothing to show.
    if (_tableView->tableHeaderView() || !replyBean) return;
    tableHeader_ = std::make_shared<QVSFloorHeaderView>(qvs::Rect{0, 0, view()->bounds().width(), 0});
    tableHeader_->setBackgroundColor(qvs::Color::whiteColor());
    tableHeader_->delegate = this;
    tableHeader_->refreshCell(replyBean, 0);
    _tableView->setTableHeaderView(tableHeader_);
}

// The reply bar calls its host by selector name. This test, performInputSelector() and the name
// given to setDidSendSelector() must stay the same, or sent text is not delivered.
bool QVSLiveDetailFloorViewController::respondsToInputSelector(std::string_view selector) const {
    return selector == QVSInputViewDidReplySelector;
}

void QVSLiveDetailFloorViewController::performInputSelector(std::string_view selector, const std::string& text,
                                                            const Images& images) {
    if (selector == QVSInputViewDidReplySelector) QVSInputViewDidReply(text, images);
}

// ---- Pages ----

bool QVSLiveDetailFloorViewController::fetchNewData() {
    currentPage = 1;
    sendRow_ = -1;
    // The callback shares this object with the request and reads hasNext from it when the answer
    // comes. It also holds a weak alive_, because the page behind the captured this may be gone by
    // then. On failure the list and currentPage stay as they are.
    auto params = std::make_shared<nlohmann::json>(nlohmann::json{{"page", currentPage}, {"cid", floorCid()}});
    std::weak_ptr<int> alive = alive_;
    QVSDiscussBiz::shareInstance().requestDetailComments(
        params, 0,
        [this, alive, params](long, const ReplyList& replies) {
            if (alive.expired()) return;
            hasNext = QVSBasicBiz::hasNextPage(*params);
            ++currentPage;
            repliesArrived(replies);
        },
        [](long, const QVSNetworkError*) {});
    return true;
}

void QVSLiveDetailFloorViewController::repliesArrived(const ReplyList& replies) {
    clearData();
    for (const auto& reply : replies) _dataSource.emplace_back(reply);
    initTableHeaderView();
    _tableView->reloadData();
}

bool QVSLiveDetailFloorViewController::fetchMoreData() {
    // A page arriving during a send or while the keyboard has shifted the list would move rows
    // under the reader. The footer is resumed on this path too, as it is after an answer or a
    // failure.
    if (isSending_ || isKeyboardShow_ || !hasNext) {
        resumeFooter();
        return true;
    }
    auto params = std::make_shared<nlohmann::json>(nlohmann::json{{"page", currentPage}, {"cid", floorCid()}});
    std::weak_ptr<int> alive = alive_;
    QVSDiscussBiz::shareInstance().requestDetailComments(
        params, 1,
        [this, alive, params](long, const ReplyList& replies) {
            if (alive.expired()) return;
            ++currentPage;
            hasNext = QVSBasicBiz::hasNextPage(*params);
            morePageArrived(replies);
            resumeFooter();
        },
        // The replies written here stay marked as not yet on a server page: the next page that
        // arrives replaces them, so they never show twice.
        [this, alive](long, const QVSNetworkError*) {
            if (!alive.expired()) resumeFooter();
        });
    return true;
}

void QVSLiveDetailFloorViewController::morePageArrived(const ReplyList& replies) {
    long count = static_cast<long>(replies.size());
    if (sendRow_ == -1 || sendRow_ > replyCount()) {
        long start = replyCount();
        for (const auto& reply : replies) _dataSource.emplace_back(reply);
        insertCells(start, count);
        sendRow_ = -1;
        return;
    }
    // The replies written here since the first page are on the server's pages now.
    std::vector<qvs::IndexPath> gone;
    // With 23 rows and sendRow_ at 20, rows 20 to 22 go first, from the list and then from the
    // table. A page of 10 then starts at row 20 and makes 30 rows.
    for (long row = sendRow_; row < replyCount(); ++row) gone.push_back(qvs::IndexPath::forRow(row, 0));
    _dataSource.erase(_dataSource.begin() + sendRow_, _dataSource.end());
    if (!gone.empty()) _tableView->deleteRowsAtIndexPaths(gone, qvs::TableViewRowAnimation::Fade);
    long start = replyCount();
    for (const auto& reply : replies) _dataSource.emplace_back(reply);
    // Cache entries are keyed by row number, so those of the removed rows would be applied to the
    // new ones. The bound covers whichever is longer, the old list or the new: in the example
    // above keys 20 to 29 are cleared.
    for (long row = sendRow_; row < std::max(replyCount(), start + static_cast<long>(gone.size())); ++row)
        clearCacheForKey(floorPageRowKey(row));
    sendRow_ = -1;
    insertCells(start, count);
}

// ---- Rows ----

std::shared_ptr<qvs::TableViewCell> QVSLiveDetailFloorViewController::QVSTableViewCellForRowAtIndexPath(
    qvs::TableView& tableView, const qvs::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<QVSLiveDetailReplyCell>(tableView.dequeueReusableCell(kReuseIdentifier));
    if (!cell) {
        cell = std::make_shared<QVSLiveDetailReplyCell>(qvs::TableViewCellStyle::Default, kReuseIdentifier,
                                                        QVSLiveDetailReplyCell::PageReply);
        cell->setSelectionStyle(qvs::TableViewCellSelectionStyle::None);
    }
    cell->delegate = this;
    if (auto reply = replyAt(indexPath.row)) cell->refreshCell(std::any(reply), indexPath.row);
    return cell;
}

double QVSLiveDetailFloorViewController::QVSAutoFitTableViewHeightForRowAtIndexPath(qvs::TableView&,
                                                                                   const qvs::IndexPath& indexPath) {
    auto reply = replyAt(indexPath.row);
    if (!reply || !_calHeightCell) return 0;
    return _calHeightCell->calculateCellHeight(std::any(reply), indexPath.row);
}

void QVSLiveDetailFloorViewController::scrollViewDidScroll(qvs::ScrollView& scrollView) {
    QVSAutoFitTableViewController::scrollViewDidScroll(scrollView);
    auto& menu = qvs::MenuController::sharedMenuController();
    // The menu is placed at a row's rectangle, which scrolling moves away from it.
    if (menu.isMenuVisible()) menu.setMenuVisible(false, true);
}

long QVSLiveDetailFloorViewController::rowOfCell(QVSLiveDetailReplyCell& cell) {
    auto path = _tableView->indexPathForCell(cell);
    return path && path->row < replyCount() ? path->row : -1;
}

// Compares the objects, not their ids, since a reply being sent has no cid yet. A reply replaced
// by a server page's own object gives -1.
long QVSLiveDetailFloorViewController::rowOfReply(const std::shared_ptr<QVSReplyCommentBean>& reply) const {
    for (long row = 0; row < replyCount(); ++row)
        if (replyAt(row) == reply) return row;
    return -1;
}

// ---- Leaving ----

void QVSLiveDetailFloorViewController::backAction(qvs::View& sender) {
    // Also called with the page's own view once the floor is deleted, so sender can be any view,
    // not just the back button.
    sender.setAlpha(1);
    if (commentInput_) commentInput_->dismissInputView();
    if (auto* navigation = dynamic_cast<QVSNavigationController*>(parentViewController()))
        navigation->popViewControllerAnimated(true);
}

void QVSLiveDetailFloorViewController::pushScreen(const std::shared_ptr<qvs::ViewController>& screen) {
    if (!screen) return;
    QVSAppDelegate* app = QVSAppDelegate::shared();
    if (app && app->rootViewController) app->rootViewController->pushViewController(screen, true);
}

void QVSLiveDetailFloorViewController::showMessage(const std::string& text) {
    QVSAppDelegate* app = QVSAppDelegate::shared();
    if (app && app->errorView && app->window) app->errorView->showTips(text, *app->window);
}
