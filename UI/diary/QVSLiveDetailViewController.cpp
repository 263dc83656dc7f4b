/*
 * Runs the page of one diary record: the record is the table's header and its comment floors are
 * the rows. A refresh asks for the record first and for the floors only once it has arrived, since
 * the choice of floors can depend on the record's author. Later pages are appended, with floors
 * written on this page kept at the end from sendRow_ on. Answers arrive asynchronously, so
 * callbacks check alive_ before touching the page, and floorsGeneration_ lets them recognise a
 * refresh or filter that has been replaced. The same class drives the drop-down filter, the
 * scrolling for the reply keyboard and the question asked when leaving during a send.
 */
#include "UI/diary/QVSLiveDetailViewController.h"

#include <set>

#include <nlohmann/json.hpp>

#include "UI/basicUI/ButtonClickFrameChange.h"
#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/frame/QVSShowPicAnimationHandler.h"
#include "UI/diary/DiaryListSupport.h"
#include "UI/diary/QVSInputView.h"
#include "UI/diary/QVSLiveReleateView.h"
#include "UI/diary/QVSLiveViewController.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/ColorExtension.h"
#include "business/community/QVSDiscussBiz.h"
#include "business/community/QVSReplyBean.h"
#include "business/diary/QVSLiveBiz.h"
#include "business/diary/QVSLiveDetailBean.h"
#include "business/diary/QVSLivePostBean.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/ui/animation/ViewAnimation.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/input/SwipeGestureRecognizer.h"
#include "platform/ui/input/TapGestureRecognizer.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/panels/MenuController.h"
#include "platform/ui/view/Screen.h"

namespace {

using FloorList = QVSDiscussBiz::FloorList;

// The height cache is keyed by row number, not by floor, so rows that receive other floors must
// have their keys cleared.
std::string detailRowKey(long row) { return std::to_string(row); }

qvs::ImagePtr detailPicture(const char* name) { return qvs::Image::named(name); }

}  // namespace

QVSLiveDetailViewController::Openers QVSLiveDetailViewController::defaultOpeners() {
    Openers makers;
    makers.itemList = [](int mode, long itemId, const std::string& title) -> std::shared_ptr<qvs::ViewController> {
        auto list = std::make_shared<QVSLiveViewController>();
        list->setLiveControllerType(mode);
        list->setItemid(itemId);
        list->setNaviTitle(title);
        return list;
    };
    // One place registers the series page: the diary lists' maker serves this page too.
    makers.seriesPage = [](const std::shared_ptr<QVSLiveSerieHeadBean>& head, int fetchType,
                           const std::vector<std::shared_ptr<QVSLiveSerieBean>>& serieBeans,
                           const QVSItemList& items) -> std::shared_ptr<qvs::ViewController> {
        // Looked up when the page is opened, not when the openers are made, so a maker registered
        // later is still found. Without one the caller gets null.
        auto& seriePage = DiaryListSupport::pendingScreens().seriePage;
        return seriePage ? seriePage(head, serieBeans, items, fetchType, false) : nullptr;
    };
    return makers;
}

// One set shared by all pages. It is handed out by reference, so a replaced opener stays in force
// for pages created later.
QVSLiveDetailViewController::Openers& QVSLiveDetailViewController::openers() {
    static Openers makers = defaultOpeners();
    return makers;
}

QVSLiveDetailViewController::QVSLiveDetailViewController() = default;

// The observers capture this page and the listed views, alerts and handler point back to it
// through a bare delegate. They are detached here because any of them may still be held elsewhere
// when the page goes.
QVSLiveDetailViewController::~QVSLiveDetailViewController() {
    for (long token : observerTokens_) qvs::NotificationCenter::defaultCenter().removeObserver(token);
    if (selectView_) selectView_->delegate = nullptr;
    if (shareView_) shareView_->delegate = nullptr;
    if (shareHandler_) shareHandler_->delegate = nullptr;
    if (deleteAlert_) deleteAlert_->setDelegate(nullptr);
    if (sendingAlert_) sendingAlert_->setDelegate(nullptr);
    if (sendFailAlert_) sendFailAlert_->setDelegate(nullptr);
    if (reportSheet_) reportSheet_->setDelegate(nullptr);
    if (mainCell_) mainCell_->delegate = nullptr;
    if (releateView_) releateView_->delegate = nullptr;
}

// Gives null for a row outside the list. The cast needs exactly std::shared_ptr<QVSReplyBean>, so
// anything else put into _dataSource would throw here.
std::shared_ptr<QVSReplyBean> QVSLiveDetailViewController::floorAt(long row) const {
    if (row < 0 || row >= floorCount()) return nullptr;
    return std::any_cast<std::shared_ptr<QVSReplyBean>>(_dataSource[row]);
}

// 0 stands for an unknown author, and the row code refuses to match on it.
long QVSLiveDetailViewController::recordAuthorId() const {
    if (!liveDetailHeaderBean || !liveDetailHeaderBean->userInfo) return 0;
    return liveDetailHeaderBean->userInfo->userid.value_or(0);
}

// The loaded record's id wins over the one the page was opened with; 0 means neither is known.
long QVSLiveDetailViewController::recordAid() const {
    if (liveDetailHeaderBean && liveDetailHeaderBean->aid) return *liveDetailHeaderBean->aid;
    return skipaid.value_or(0);
}

// ---- Set-up ----

void QVSLiveDetailViewController::viewDidLoad() {
    // The title, the two buttons and the state fields are set before the base class's viewDidLoad
    // runs and before addNavigationBar is called.
    sendSuccessPostImgs_ = std::make_shared<nlohmann::json>(nlohmann::json::array());
    sendSuccessOprImgs_ = std::make_shared<nlohmann::json>(nlohmann::json::array());
    topBtnType = TopAndHomeButtonsRaised;
    selectType_ = 0;
    moreCellType = 1;
    view()->setClipsToBounds(true);
    naviTitle = kAllFloorsTitle;

    auto share = std::make_shared<qvs::Button>(qvs::ButtonType::Custom);
    share->setBackgroundColor(ColorExtension::fromHexValue(0xfc7c6b));
    share->setBackgroundImage(detailPicture("share.png"), qvs::ControlState::Normal);
    share->setBackgroundImage(detailPicture("share.png_c.png"), qvs::ControlState::Highlighted);
    share->setBackgroundImage(detailPicture("share.png_c.png"), qvs::ControlState::Selected);
    share->addTarget(this, [this](qvs::Control& sender) { shareButtonOnClick(sender); }, qvs::ControlEvent::TouchUpInside);
    ClickFrameChange::setEnlargeEdgeWithTop(*share, 20, 10, 10, 30);
    rightView = share;

    auto back = std::make_shared<qvs::Button>(qvs::ButtonType::Custom);
    back->setImage(detailPicture("back.png"), qvs::ControlState::Normal);
    back->addTarget(this, [this](qvs::Control& sender) { backAction(sender); }, qvs::ControlEvent::TouchUpInside);
    ClickFrameChange::setEnlargeEdgeWithTop(*back, 20, 30, 10, 10);
    backBtn = back;

    QVSDetailTableViewController::viewDidLoad();

    double width = view()->bounds().width();
    selectView_ = std::make_shared<QVSSelectView>(qvs::Rect{0, kFilterClosedY, width, 82});
    selectView_->setBackgroundColor(ColorExtension::fromHexValue(0xf5f5f5));
    // Hidden until first opened: under the translucent bar it would show through.
    selectView_->setAlpha(0);
    selectView_->delegate = this;
    view()->addSubview(selectView_);

    addNavigationBar();
    if (navigationBar) {
        qvs::Rect backFrame{9, 27, 30, 30};
        if (navigationBar->backBtn()) navigationBar->backBtn()->setFrame(backFrame);
        // Mirrors the back button: in a bar 320 wide it stands at 320 - 30 - 9 = 281, leaving the
        // same 9 points at the edge.
        if (navigationBar->rightView())
            navigationBar->rightView()->setFrame(
                {navigationBar->frame().width() - backFrame.width() - 9, backFrame.y(), backFrame.width(), backFrame.height()});
        selectButton_ = std::make_shared<qvs::Button>(qvs::ButtonType::Custom, qvs::Rect{197, 34, 22, 22});
        for (auto state : {qvs::ControlState::Normal, qvs::ControlState::Highlighted, qvs::ControlState::Selected})
            selectButton_->setBackgroundImage(detailPicture("select"), state);
        selectButton_->addTarget(this, [this](qvs::Control&) { selectButtonOnClick(); }, qvs::ControlEvent::TouchUpInside);
        // The title left of the arrow opens the filter too.
        ClickFrameChange::setEnlargeEdgeWithTop(*selectButton_, 40, 30, 20, 148);
        navigationBar->addSubview(selectButton_);
    }
    initMaskView();

    // This cell is kept for measuring: the row height method lays a floor out in it and reads the
    // height.
    _calHeightCell = QVSLiveDetailOtherCell::make(QVSLiveDetailOtherCell::kSizingIdentifier);
    handler_ = std::make_shared<QVSShowPicAnimationHandler>();
    shareView_ = QVSShareView::make();
    shareView_->delegate = this;

    // Two input bars, one for comments on the record and one for replies to a floor. The selector
    // given to each comes back through performInputSelector and decides which method receives the
    // text and pictures.
    inputView_ = QVSInputView::initWithSuperView(*this, 2);
    inputView_->setDidSendSelector(QVSInputViewDidCommentSelector);
    replyInputView_ = QVSInputView::initWithSuperView(*this, 0);
    replyInputView_->setDidSendSelector(QVSInputViewDidReplySelector);

    becomeFirstResponder();
    auto& center = qvs::NotificationCenter::defaultCenter();
    for (const char* name : {qvs::kKeyboardWillShowNotification, qvs::kKeyboardDidHideNotification,
                             qvs::kKeyboardWillHideNotification}) {
        std::string which = name;
        // The name is copied into a string that the handler owns, and one handler serves all three
        // notifications. When the keyboard has gone, a target that names a single reply is
        // forgotten, while one with row -1 is kept. The tokens are stored so that the destructor
        // can remove the handlers, which hold a bare pointer to the page.
        observerTokens_.push_back(static_cast<long>(center.addObserver(
            name, [this, which](const qvs::Notification& note) {
                if (which == qvs::kKeyboardWillShowNotification)
                    keyboardWillShow(note);
                else if (which == qvs::kKeyboardDidHideNotification && replyCommentIndexPath_ &&
                         replyCommentIndexPath_->row != -1)
                    replyCommentIndexPath_.reset();
            },
            this)));
    }

    // -1 says that no floor written on this page is in the list; otherwise it is the row of the
    // first such floor.
    sendRow_ = -1;
    // The related-diaries footer waits here until a related list arrives.
    releateView_ = std::make_shared<QVSLiveReleateView>(qvs::Rect{0, 0, view()->bounds().width(), 0});
    releateView_->delegate = this;
    startLoading();
}

// Counters start from the post if there is one, else from 0. The bottom buttons stay forbidden
// until recordArrived has a record for them to act on.
void QVSLiveDetailViewController::startLoading() {
    updateButtomLikeNum(postBean ? static_cast<int>(postBean->ding_Num.value_or(0)) : 0);
    updateButtomCommentNum(postBean ? static_cast<int>(postBean->comment_Num.value_or(0)) : 0);
    setBottomButtonForbidden(true);
    if (isSendPost && postBean) {
        // The composer's 发布 pushed the page: what she sent is under way from here.
        sending_ = qvs::BackgroundTask::begin();
        showProcessFrom(0, 0.2, whileShown([this] { sendPostAction(); }));
    } else {
        refreshTable(true);
    }
}

// The bottom inset of 49 lets the last floor scroll clear of the lower edge. The inset is read and
// written back so that its other sides keep their values.
void QVSLiveDetailViewController::initTableView() {
    qvs::Rect bounds = view()->bounds();
    _tableView = std::make_shared<qvs::TableView>(qvs::Rect{0, 0, bounds.width(), bounds.height()});
    _tableView->setSeparatorStyle(qvs::TableViewCellSeparatorStyle::None);
    _tableView->setEstimatedRowHeight(kEstimatedFloorHeight);
    qvs::EdgeInsets inset = _tableView->contentInset();
    inset.bottom = 49;
    _tableView->setContentInset(inset);
    if (qvs::ImagePtr pattern = qvs::Image::named(QVSBasicViewController::kBackgroundPicture))
        _tableView->setBackgroundColor(qvs::Color::pattern(pattern));
    _tableView->setDataSource(this);
    _tableView->setDelegate(this);
    view()->addSubview(_tableView);
    initTableHeaderView();
}

// The header is filled at once from a post being published or from a record already at hand. With
// neither, the cell is created but not attached, and recordArrived attaches it through
// putHeadAgain.
void QVSLiveDetailViewController::initTableHeaderView() {
    mainCell_ = QVSLiveDetailMainCell::initWithFrame({0, 0, _tableView->frame().width(), 0});
    mainCell_->delegate = this;
    mainCell_->isExpand = isExpand_;
    if (isSendPost && postBean) {
        // A post under way is the user's own, so a missing author is filled in with the current
        // user before the header draws it.
        if (!postBean->userInfoBean) postBean->userInfoBean = QVSUserDataCenter::shareInstance().getCurrentUser();
        mainCell_->refreshData(postBean);
        _tableView->setTableHeaderView(mainCell_);
    } else if (fetchType == 0 && liveDetailHeaderBean) {
        mainCell_->refreshData(liveDetailHeaderBean);
        _tableView->setTableHeaderView(mainCell_);
    }
}

// The shade starts transparent and dropDown changes its alpha. A tap or an upward swipe on it
// closes whichever menu is open.
void QVSLiveDetailViewController::initMaskView() {
    maskView_ = std::make_shared<qvs::View>(qvs::Screen::main().bounds());
    maskView_->setBackgroundColor(qvs::Color::blackColor());
    maskView_->setAlpha(0);
    view()->addSubview(maskView_);
    maskView_->addGestureRecognizer(std::make_shared<qvs::TapGestureRecognizer>([this](qvs::GestureRecognizer&) { maskViewOnTap(); }));
    auto swipe = std::make_shared<qvs::SwipeGestureRecognizer>([this](qvs::GestureRecognizer&) { maskViewOnTap(); });
    swipe->setDirection(qvs::SwipeDirectionUp);
    maskView_->addGestureRecognizer(swipe);
}

// Taking the header off and setting it again makes the table read its height anew after the
// content has changed.
void QVSLiveDetailViewController::putHeadAgain() {
    _tableView->setTableHeaderView(nullptr);
    _tableView->setTableHeaderView(mainCell_);
}

// Must accept the same selectors that performInputSelector dispatches, so a new one has to be
// added to both.
bool QVSLiveDetailViewController::respondsToInputSelector(std::string_view selector) const {
    return selector == QVSInputViewDidCommentSelector || selector == QVSInputViewDidReplySelector;
}

void QVSLiveDetailViewController::performInputSelector(std::string_view selector, const std::string& text,
                                                       const Images& images) {
    if (selector == QVSInputViewDidCommentSelector)
        QVSInputViewDidComment(text, images);
    else if (selector == QVSInputViewDidReplySelector)
        QVSInputViewDidReply(text, images);
}

// ---- Loading ----

bool QVSLiveDetailViewController::fetchNewData() {
    // The page counter moves when the first page of floors arrives: a failed refresh leaves it
    // after the floors still shown.
    sendRow_ = -1;
    // Shared because the callbacks outlive this call and the requests that follow go on using the
    // same object.
    auto params = std::make_shared<nlohmann::json>(nlohmann::json::object());
    if (liveDetailHeaderBean && liveDetailHeaderBean->aid)
        (*params)["aid"] = *liveDetailHeaderBean->aid;
    else if (skipaid)
        (*params)["aid"] = *skipaid;
    else
        // A page that has no record yet (one being published) asks for nothing.
        return false;
    (*params)["page"] = 1;
    // Each refresh takes a new number. If this one is sent as 5 and a filter choice raises the
    // counter, its answer finds 5 outdated, closes the refresh header and changes nothing else.
    const long sent = ++floorsGeneration_;
    std::weak_ptr<int> alive = alive_;
    QVSLiveBiz::shareInstance().getLiveDetail(
        *params, 0,
        [this, alive, params, sent](long, const std::shared_ptr<QVSLiveDetailBean>& record) {
            // Comes before any use of a member: if the page is gone, this dangles and only the
            // captured weak pointer may be read.
            if (alive.expired()) return;
            // A newer refresh or filter asks for its own floors.
            if (sent != floorsGeneration_) return resumeHeader();
            recordArrived(record, params);
        },
        [this, alive](long, const QVSNetworkError*) {
            if (!alive.expired()) resumeHeader();
        });
    return true;
}

// An answer without a record only closes the refresh header and leaves the page as it was.
void QVSLiveDetailViewController::recordArrived(const std::shared_ptr<QVSLiveDetailBean>& record,
                                                const std::shared_ptr<nlohmann::json>& params) {
    if (!record) {
        resumeHeader();
        return;
    }
    // Stored before askForFloors runs, because the author filter there takes the user id from this
    // record.
    liveDetailHeaderBean = record;
    mainCell_->refreshData(record);
    putHeadAgain();
    updateButtomLikeNum(static_cast<int>(record->dingNum.value_or(0)));
    updateButtomCommentNum(static_cast<int>(record->commentNum.value_or(0)));
    setLike(record->isLike);
    setBottomButtonForbidden(false);
    if (rightSelectView_ && record->isPrivate.value_or(0) != 0) rightSelectView_->setPrivateStatus(true);
    // The header closes as soon as the record is in. The floors follow on their own, which is why
    // a failed floor request has nothing to close.
    resumeHeader();
    askForFloors(params);
}

// Adds to the params of the record request, which already hold the record id and page 1. Then one
// of three requests goes out: the author's floors, all floors, or the page that holds a given
// comment.
void QVSLiveDetailViewController::askForFloors(const std::shared_ptr<nlohmann::json>& params) {
    std::weak_ptr<int> alive = alive_;
    const long sent = floorsGeneration_;
    auto floors = [this, alive, params, sent](long, const FloorList& list) {
        // Floors of a filter no longer chosen would disagree with the title.
        if (alive.expired() || sent != floorsGeneration_) return;
        // The branch for the author's floors below requires WithBean, so a page opened by id alone
        // moves to that state with its first floors.
        if (detailType == RecordIdOnly) detailType = WithBean;
        floorsArrived(list);
        // Read from the very object the request was given, after the answer has come.
        hasNext = QVSBasicBiz::hasNextPage(*params);
    };
    auto nothing = [](long, const QVSNetworkError*) {};
    auto& discuss = QVSDiscussBiz::shareInstance();
    if (detailType == WithBean && selectType_ == 1) {
        (*params)["userid"] = recordAuthorId();
        discuss.requestDiscussOwner(params, 0, floors, nothing);
    } else if (detailType == WithBean || detailType == RecordIdOnly) {
        discuss.requestDiscussComments(params, 0, floors, nothing);
    } else if (detailType == JumpToComment) {
        (*params)["aid"] = skipaid.value_or(0);
        (*params)["cid"] = skipcid.value_or(0);
        discuss.requestCommentSkip(
            params,
            [this, alive, params](long, const FloorList& list) {
                if (alive.expired()) return;
                detailType = WithBean;
                // pn is the page that holds the comment and index its place within that page, not
                // within the whole list.
                const auto [pn, index] = QVSDiscussBiz::skipPlace(*params);
                hasNext = QVSBasicBiz::hasNextPage(*params);
                // The jump shows page pn: the next "more" asks for the page after it.
                currentPage = pn + 1;
                jumpArrived(list, index);
            },
            // A jump that failed is not tried again: the next refresh loads the first page.
            [this, alive](long, const QVSNetworkError*) {
                if (!alive.expired()) detailType = WithBean;
            });
    }
}

// Replaces the list instead of adding to it. The page counter moves only here, so a refresh that
// fails leaves the next page number matching the floors still shown.
void QVSLiveDetailViewController::floorsArrived(const FloorList& floors) {
    clearData();
    currentPage = 2;  // page 1 is shown
    for (const auto& floor : floors) _dataSource.emplace_back(floor);
    _tableView->reloadData();
}

void QVSLiveDetailViewController::jumpArrived(const FloorList& floors, long index) {
    clearData();
    for (const auto& floor : floors) _dataSource.emplace_back(floor);
    // The table has to know the new rows before it can scroll to one. An index outside the page
    // just skips the scroll.
    _tableView->reloadData();
    if (index >= 0 && index < floorCount())
        _tableView->scrollToRowAtIndexPath(qvs::IndexPath::forRow(index, 0), qvs::TableViewScrollPosition::Middle, false);
}

bool QVSLiveDetailViewController::fetchMoreData() {
    // While a comment is being sent, or when there is no further page, nothing is asked. The
    // footer still has to be closed, or it would stay in its loading state.
    if (isSendComment_ || !hasNext) {
        resumeFooter();
        return true;
    }
    auto params = std::make_shared<nlohmann::json>(nlohmann::json{{"page", currentPage}, {"aid", recordAid()}});
    std::weak_ptr<int> alive = alive_;
    // Only read here, not raised: a next page belongs to the list now shown and becomes void when
    // a refresh or filter replaces that list.
    const long sent = floorsGeneration_;
    auto more = [this, alive, params, sent](long, const FloorList& list) {
        if (alive.expired()) return;
        if (sent != floorsGeneration_) return resumeFooter();
        // Advanced on success only. If page 3 fails, the counter stays at 3 and the next pull asks
        // for page 3 again.
        ++currentPage;
        hasNext = QVSBasicBiz::hasNextPage(*params);
        long count = static_cast<long>(list.size());
        if (sendRow_ == -1) {
            // Taken before the append, so it is the row of the first new floor.
            long start = floorCount();
            for (const auto& floor : list) _dataSource.emplace_back(floor);
            insertCells(start, count);
        } else {
            appendPageOverWrittenFloors(list);
        }
        resumeFooter();
    };
    auto failed = [this, alive](long, const QVSNetworkError*) {
        if (!alive.expired()) resumeFooter();
    };
    if (selectType_ == 1) {
        (*params)["userid"] = recordAuthorId();
        QVSDiscussBiz::shareInstance().requestDiscussOwner(params, 1, more, failed);
    } else {
        QVSDiscussBiz::shareInstance().requestDiscussComments(params, 1, more, failed);
    }
    return true;
}

// The floors written on this page sit at the end from sendRow on. Each stays until the server's
// copy of it has come: one that this page does not hold (still sending, or further on) stays
// behind the new floors.
void QVSLiveDetailViewController::appendPageOverWrittenFloors(const FloorList& list) {
    // Example: 20 server floors and two written here, at row 20 with cid 71 and at row 21 still
    // without a cid, so sendRow_ is 20. A page of 20 floors containing 71 arrives. Both rows are
    // removed and only the second is kept, giving 20 + 20 + 1 = 41 floors. sendRow_ becomes 40,
    // and 21 rows are inserted from row 20.
    std::set<long> arrived;
    for (const auto& floor : list)
        if (floor && floor->cid.value_or(0) != 0) arrived.insert(*floor->cid);
    long oldCount = floorCount();
    std::vector<std::any> kept;
    std::vector<qvs::IndexPath> gone;
    for (long row = sendRow_; row < oldCount; ++row) {
        gone.push_back(qvs::IndexPath::forRow(row, 0));
        long cid = floorAt(row)->cid.value_or(0);
        // A floor without a cid cannot be matched with any copy from the server, so it is kept
        // whatever the page holds.
        if (cid == 0 || !arrived.count(cid)) kept.push_back(_dataSource[row]);
    }
    long start = sendRow_;
    // The data shrinks before the table is told to delete, since the table compares its row count
    // with the data source. The insertion at the end follows the same order.
    _dataSource.erase(_dataSource.begin() + start, _dataSource.end());
    _tableView->deleteRowsAtIndexPaths(gone, qvs::TableViewRowAnimation::Fade);
    for (const auto& floor : list) _dataSource.emplace_back(floor);
    _dataSource.insert(_dataSource.end(), kept.begin(), kept.end());
    // Rows from start on now hold other floors, so their cached heights go. The larger of the old
    // and new counts covers keys left from either list.
    for (long row = start; row < std::max(oldCount, floorCount()); ++row) clearCacheForKey(detailRowKey(row));
    sendRow_ = kept.empty() ? -1 : floorCount() - static_cast<long>(kept.size());
    insertCells(start, floorCount() - start);
}

// An empty list has nothing to continue, so its first page comes from a refresh.
bool QVSLiveDetailViewController::isNeedMore() { return !_dataSource.empty(); }

// ---- Rows ----

std::shared_ptr<qvs::TableViewCell> QVSLiveDetailViewController::QVSTableViewCellForRowAtIndexPath(
    qvs::TableView& tableView, const qvs::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<QVSLiveDetailOtherCell>(tableView.dequeueReusableCell(QVSLiveDetailOtherCell::kReuseIdentifier));
    if (!cell) {
        cell = QVSLiveDetailOtherCell::make();
        cell->setSelectionStyle(qvs::TableViewCellSelectionStyle::None);
    }
    // Set on each use, because a dequeued cell comes back from an earlier row.
    cell->delegate = this;
    auto floor = floorAt(indexPath.row);
    if (!floor) return cell;
    long author = floor->userInfo ? floor->userInfo->userid.value_or(0) : 0;
    // Marks a floor written by the record's author. The test against 0 keeps two unknown authors
    // from counting as the same person, and the flag is set before refreshCell so that the cell
    // can draw by it.
    floor->isOnefloor = author != 0 && author == recordAuthorId();
    cell->refreshCell(std::any(floor), indexPath.row);
    return cell;
}

// Answers 0 for a row without a floor. Otherwise the sizing cell does a full layout, so the result
// follows the same code as the cell on screen.
double QVSLiveDetailViewController::QVSAutoFitTableViewHeightForRowAtIndexPath(qvs::TableView&,
                                                                              const qvs::IndexPath& indexPath) {
    auto floor = floorAt(indexPath.row);
    if (!floor || !_calHeightCell) return 0;
    return _calHeightCell->calculateCellHeight(std::any(floor), indexPath.row);
}

void QVSLiveDetailViewController::scrollViewDidScroll(qvs::ScrollView& scrollView) {
    QVSDetailTableViewController::scrollViewDidScroll(scrollView);
    // The copy and delete menu belongs to a place on the screen, so it is put away once the floors
    // move beneath it.
    auto& menu = qvs::MenuController::sharedMenuController();
    if (menu.isMenuVisible()) menu.setMenuVisible(false, true);
}

// ---- Floor filter ----

void QVSLiveDetailViewController::selectButtonOnClick() { toggleFilter(true); }

// Flips the state and the arrow picture, then animates. The refresh flag matters only when the
// panel closes, because dropDown does not run its callback after opening.
void QVSLiveDetailViewController::toggleFilter(bool refresh) {
    isTopSelected_ = !isTopSelected_;
    const char* picture = isTopSelected_ ? "select_c" : "select";
    if (selectButton_)
        for (auto state : {qvs::ControlState::Normal, qvs::ControlState::Highlighted, qvs::ControlState::Selected})
            selectButton_->setBackgroundImage(detailPicture(picture), state);
    filterAnimation(refresh);
}

// Closes without choosing, so it passes false and no refresh follows. The share-and-privacy menu
// is dereferenced unchecked: isRightTopSelected_ may be true only while that menu exists.
void QVSLiveDetailViewController::maskViewOnTap() {
    if (isRightTopSelected_) {
        isRightTopSelected_ = false;
        dropDown(*rightSelectView_, false, nullptr);
    }
    if (!isTopSelected_) return;
    isTopSelected_ = false;
    if (selectButton_)
        for (auto state : {qvs::ControlState::Normal, qvs::ControlState::Highlighted, qvs::ControlState::Selected})
            selectButton_->setBackgroundImage(detailPicture("select"), state);
    filterAnimation(false);
}

void QVSLiveDetailViewController::filterAnimation(bool refresh) {
    std::weak_ptr<int> alive = alive_;
    dropDown(*selectView_, isTopSelected_, [this, alive, refresh] {
        if (!alive.expired() && refresh) refreshTable(true);
    });
}

// The filter and the share-and-privacy menu drop down under the bar over a dark shade.
void QVSLiveDetailViewController::dropDown(QVSSelectView& menu, bool open, std::function<void()> closed) {
    // The last view brought forward ends on top: shade, menu, background, bar. The menu therefore
    // slides out from beneath the bar and covers the shade.
    view()->bringSubviewToFront(maskView_.get());
    view()->bringSubviewToFront(&menu);
    if (backgroundView) view()->bringSubviewToFront(backgroundView.get());
    if (navigationBar) view()->bringSubviewToFront(navigationBar.get());
    // On opening, the menu must be visible before it slides. On closing, it and the shade turn
    // transparent only after the slide has ended.
    if (open) {
        menu.setAlpha(1);
        maskView_->setAlpha(0.4);
    }
    // Touches are off during the slide, so a second tap cannot flip the state halfway. The
    // completion turns them on again for both directions.
    view()->setUserInteractionEnabled(false);
    std::weak_ptr<int> alive = alive_;
    qvs::View* shown = &menu;
    qvs::View::animate(
        kFilterSeconds,
        [shown, open] {
            qvs::Rect frame = shown->frame();
            shown->setFrame({frame.x(), open ? kFilterOpenY : kFilterClosedY, frame.width(), frame.height()});
        },
        [this, alive, shown, open, closed = std::move(closed)](bool) {
            if (alive.expired()) return;
            view()->setUserInteractionEnabled(true);
            if (open) return;
            shown->setAlpha(0);
            maskView_->setAlpha(0);
            if (closed) closed();
        });
}

// Both drop-down menus report here, and the address tells them apart. For the filter, 0 means all
// floors and 1 the record author's floors; other values are ignored.
void QVSLiveDetailViewController::QVSSelectViewDidSelect(QVSSelectView& view, int value) {
    if (&view != selectView_.get()) {
        privacyMenuDidSelect(value);
        return;
    }
    if (value != 0 && value != 1) return;
    sendRow_ = -1;
    selectType_ = value;
    ++floorsGeneration_;  // floors still coming belong to the other filter
    // A refresh or next page under way keeps the table from starting one: the choice asks at
    // once, and the closing panel must not start a second refresh once that one has ended.
    // A refresh whose header still opens asks later, with the filter chosen now.
    const bool busy = isRefreshing() || isLoadingMore();
    if (busy)
        toggleFilter(false);
    else
        selectButtonOnClick();
    if (navigationBar) navigationBar->setNaviTitle(value == 1 ? kOwnerFloorsTitle : kAllFloorsTitle);
    refreshTable(true);
    // fetchNewData raises floorsGeneration_ once more, so the answer to the refresh already under
    // way only closes the header and its floors are not asked for.
    if (busy && !isRefreshOpening()) fetchNewData();
}

// ---- Keyboard ----

void QVSLiveDetailViewController::keyboardWillShow(const qvs::Notification& notification) {
    // The target path is used in an unusual way: its section is the floor's row in this table and
    // its row is the reply within that floor. Row -1 means the floor itself, for which nothing is
    // scrolled.
    if (!replyCommentIndexPath_ || replyCommentIndexPath_->row == -1) return;
    inputViewY_ = qvs::keyboardFrame(notification.userInfo, qvs::kKeyboardFrameEndUserInfoKey).y();
    QVSLiveDetailOtherCell* cell = visibleFloorCell(replyCommentIndexPath_->section);
    if (!cell || !cell->getReplyTable()) return;
    qvs::TableView& replies = *cell->getReplyTable();
    qvs::Rect row = replies.rectForRowAtIndexPath(qvs::IndexPath::forRow(replyCommentIndexPath_->row, 0));
    // Converts the lower edge of the reply into this table's content coordinates. With that edge
    // at 900 and the input bar at 300, the offset becomes 600 and the reply ends right above the
    // bar.
    qvs::Point bottom = _tableView->convertPointFromView({0, row.maxY()}, &replies);
    double barY = replyInputView_ ? replyInputView_->frame().y() : inputViewY_;
    _tableView->setContentOffset({0, bottom.y - barY});
}

// Gives null when the table has no cell for the row, as for a floor scrolled off the screen, so
// callers must check.
QVSLiveDetailOtherCell* QVSLiveDetailViewController::visibleFloorCell(long row) {
    return dynamic_cast<QVSLiveDetailOtherCell*>(_tableView->cellForRowAtIndexPath(qvs::IndexPath::forRow(row, 0)));
}

// -1 when the table no longer shows the cell; floorAt turns that into null.
long QVSLiveDetailViewController::rowOfCell(QVSLiveDetailOtherCell& cell) {
    auto path = _tableView->indexPathForCell(cell);
    return path ? path->row : -1;
}

// ---- Leaving ----

void QVSLiveDetailViewController::backAction(qvs::View& sender) {
    // Both input bars are dismissed first, whichever way the page is left. Without a
    // QVSNavigationController as parent there is nowhere to go back to, and the method ends there.
    sender.setAlpha(1);
    if (inputView_) inputView_->dismissInputView();
    if (replyInputView_) replyInputView_->dismissInputView();
    auto* navigation = dynamic_cast<QVSNavigationController*>(parentViewController());
    if (!navigation) return;
    if (isSendPost && postBean) {
        // A post still being sent is not abandoned silently: an alert offers to wait or leave, and
        // the page stays until it is answered. Once the sending has stopped, leaveAfterSend takes
        // over instead of the plain pop used for other records.
        if (postBean->isSending) {
            sendingAlert_ = std::make_shared<qvs::AlertView>(kSendAlertTitle, kSendingAlertMessage, this,
                                                             kKeepWaitingTitle, std::vector<std::string>{kLeaveTitle});
            // This page is the delegate of several alerts, and the tag identifies this one when a
            // button is pressed.
            sendingAlert_->setTag(kSendingAlertTag);
            sendingAlert_->show();
            isAlerting_ = true;
        } else {
            leaveAfterSend(*navigation);
        }
        return;
    }
    navigation->popViewControllerAnimated(true);
}
