/*
 * Runs a paged list: it answers the table's row questions from _dataSource plus one optional
 * load-more row, and drives pull-to-refresh and loading at the end. A refresh passes through
 * refreshTable, refreshOpened, fetchNewData, resumeHeader and refreshClosed, with a timed inset
 * change at both ends. Loading more starts in scrollViewDidScroll and ends in resumeFooter. The
 * two exclude each other through isRefreshing and loadingMore_, so a finished fetch has to be
 * followed by the matching resume method, or both stay blocked. An account change is handled at
 * once by a visible list and on the next appearance by a hidden one.
 */
#include "UI/basicUI/QVSTableViewController.h"

#include "UI/basicUI/QVSPageLoadingView.h"
#include "UI/basicUI/QVSTableViewMoreCell.h"
#include "UI/basicUI/QVSTableViewRefreshHeader.h"
#include "UI/frame/QVSAppDelegate.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/ColorExtension.h"
#include "business/user/QVSUserDataCenter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/view/View.h"

using qvs::IndexPath;
using qvs::Rect;

QVSTableViewController::QVSTableViewController() = default;

// The table and the button view hold plain pointers to this controller and can be kept alive by
// other owners, so the pointers are cleared before it goes.
QVSTableViewController::~QVSTableViewController() {
    if (_tableView) {
        _tableView->setDelegate(static_cast<qvs::TableViewDelegate*>(nullptr));
        _tableView->setDataSource(nullptr);
    }
    if (topBtnView) topBtnView->delegate = nullptr;
}

void QVSTableViewController::viewDidLoad() {
    QVSBasicViewController::viewDidLoad();
    hasNext = false;
    currentPage = 1;
    _dataSource.clear();

    initTableView();

    const double width = _tableView ? _tableView->frame().width() : view()->frame().width();
    // The negative y puts the header directly above the first row, so it comes into sight only
    // when the list is pulled down or its top inset is opened.
    _refreshHeader = std::make_shared<QVSTableViewRefreshHeader>(
        Rect{0, -QVSTableViewRefreshHeader::kHeight, width, QVSTableViewRefreshHeader::kHeight});
    _refreshHeader->setHidden(!isNeedRefreshPrivate());
    if (_tableView) {
        _tableView->addSubview(_refreshHeader);
        _tableView->setDelegate(static_cast<qvs::TableViewDelegate*>(this));
        _tableView->setDataSource(this);
    }
    makeTopButtonView();
    qvs::NotificationCenter::defaultCenter().addObserver(
        QVSUSERCHANGENOTIFICATION, [this](const qvs::Notification&) { accountChanged(); }, this);
}

void QVSTableViewController::viewWillAppear(bool animated) {
    QVSBasicViewController::viewWillAppear(animated);
    if (!staleForAccount_) return;
    // Several account changes while the list is hidden set the same flag, so they lead to one
    // accountDidChange here.
    staleForAccount_ = false;
    accountDidChange();
}

// Every tab list hears of a sign-in at once, and each would ask for its first page: out of sight
// it waits until shown, so that one switch does not have five pages of another user's content
// (megabytes each, from a hostile server) read and laid out together for nobody to see.
void QVSTableViewController::accountChanged() {
    if (view()->window()) {
        accountDidChange();
        return;
    }
    staleForAccount_ = true;
}

void QVSTableViewController::makeTopButtonView() {
    const double w = view()->frame().width(), h = view()->frame().height();
    Rect frame;
    long kind = 0;
    switch (topBtnType) {
    // Every frame leaves 16 points free at the right (56 - 40). The lower edge is 79 points above
    // the view's bottom here, 24 in the next case and 79 again in the raised one.
    case TopButton: frame = {w - 56, h - 119, 40, 40}, kind = 1; break;
    case TopAndHomeButtons: frame = {w - 56, h - 118, 40, 94}, kind = 2; break;
    case TopAndHomeButtonsRaised: frame = {w - 56, h - 173, 40, 94}, kind = 2; break;
    default: return;
    }
    topBtnView = std::make_shared<QVSTopButtonView>(frame, kind, this);
    if (_tableView && _tableView->superview() == view().get())
        view()->insertSubviewAbove(topBtnView, _tableView.get());
    else
        view()->addSubview(topBtnView);
    // The buttons start hidden; scrollViewDidScroll shows them when the reader scrolls back up.
    topBtnView->setHidden(true);
}

bool QVSTableViewController::isRefreshing() const { return _refreshHeader && _refreshHeader->isRefreshing; }

void QVSTableViewController::setLoadingMore(bool loading) {
    // The controller keeps the state itself because the load-more cell may not exist yet, or may
    // be replaced by another one while a page loads.
    loadingMore_ = loading;
    if (_moreCell) _moreCell->isLoading = loading;
}

// ---- Rows ----

bool QVSTableViewController::isMoreRow(long row) {
    // With 10 entries, rows 0 to 9 are data and row 10 is the load-more row. numberOfRowsInSection
    // has to count by the same isNeedMore condition, or the extra row would be asked of the data
    // cells.
    return isNeedMore() && row >= static_cast<long>(_dataSource.size());
}

long QVSTableViewController::numberOfRowsInSection(qvs::TableView&, long) {
    return static_cast<long>(_dataSource.size()) + (isNeedMore() ? 1 : 0);
}

std::shared_ptr<qvs::TableViewCell> QVSTableViewController::cellForRowAtIndexPath(qvs::TableView& tableView,
                                                                                   const IndexPath& indexPath) {
    if (isMoreRow(indexPath.row)) {
        auto cell = std::dynamic_pointer_cast<QVSTableViewMoreCell>(
            tableView.dequeueReusableCell(QVSTableViewMoreCell::kReuseIdentifier));
        if (!cell) cell = std::make_shared<QVSTableViewMoreCell>();
        _moreCell = cell;
        // The row shown now carries the list's page-loading state, whichever row carried it before.
        _moreCell->isLoading = loadingMore_;
        return cell;
    }
    auto cell = QVSTableViewCellForRowAtIndexPath(tableView, indexPath);
    if (cell) {
        auto selected = std::make_shared<qvs::View>(Rect{0, 0, cell->frame().width(), cell->frame().height()});
        selected->setBackgroundColor(ColorExtension::colorWithHexString(kSelectedColor));
        cell->setSelectedBackgroundView(selected);
    }
    return cell;
}

std::optional<double> QVSTableViewController::heightForRowAtIndexPath(qvs::TableView& tableView,
                                                                        const IndexPath& indexPath) {
    if (isMoreRow(indexPath.row)) return QVSTableViewMoreCell::kHeight;
    return QVSTableViewHeightForRowAtIndexPath(tableView, indexPath);
}

std::optional<double> QVSTableViewController::estimatedHeightForRowAtIndexPath(qvs::TableView&,
                                                                                 const IndexPath& indexPath) {
    if (isMoreRow(indexPath.row)) return QVSTableViewMoreCell::kHeight;
    return std::nullopt;
}

void QVSTableViewController::willDisplayCell(qvs::TableView&, qvs::TableViewCell& cell, const IndexPath&) {
    // The style is set at each display rather than at creation, because the cell is reused and
    // hasNext can change between two displays.
    if (auto* more = dynamic_cast<QVSTableViewMoreCell*>(&cell))
        more->setMoreCellStyle(hasNext ? long{QVSTableViewMoreCell::Loading} : moreCellType);
}

void QVSTableViewController::insertCells(long start, long length, qvs::TableViewRowAnimation animation) {
    if (!_tableView || length <= 0) return;
    std::vector<IndexPath> rows;
    rows.reserve(static_cast<std::size_t>(length));
    // A start of 10 and a length of 5 insert rows 10 to 14 of section 0. The row count comes from
    // _dataSource, so the new entries belong there before this call.
    for (long row = start; row < start + length; ++row) rows.push_back({0, row});
    _tableView->insertRowsAtIndexPaths(rows, animation);
}

void QVSTableViewController::reloadVisibleCells() {
    if (_tableView) _tableView->reloadRowsAtIndexPaths(_tableView->indexPathsForVisibleRows(), qvs::TableViewRowAnimation::None);
}

// ---- Scrolling ----

void QVSTableViewController::scrollViewDidScroll(qvs::ScrollView& scrollView) {
    const qvs::Point offset = scrollView.contentOffset();
    const double contentHeight = scrollView.contentSize().height;
    if (contentHeight != 0) {
        // How far the view's lower edge is past the end of the content: content 1000 high in a
        // frame of 600 at offset 450 gives 50. It is negative while content remains below.
        const double pastEnd = offset.y - (contentHeight - scrollView.frame().height());
        // The base's own flag guards the trigger: a list whose load-more row is not on screen
        // (or not made yet) must not ask again for a page already asked for.
        if (pastEnd > kLoadMorePull && isNeedMore() && !loadingMore_ && !isRefreshing()) {
            // Set before the fetch, so that a fetch that finishes at once and calls resumeFooter
            // is not marked as loading again afterwards. A false answer means nothing was started,
            // and the flag is taken back.
            setLoadingMore(true);
            if (!fetchMoreData()) setLoadingMore(false);
        }
    }
    const double insetTop = scrollView.contentInset().top;
    if (isNeedRefreshPrivate() && offset.y < -insetTop && _refreshHeader)
        _refreshHeader->setHeaderStateChange(pullLeftToRefresh(scrollView));

    const double previous = yOffset, current = offset.y;
    if (topBtnView) {
        // Moving from 300 to 280 shows the buttons and moving from 280 to 300 hides them.
        // Requiring a previous offset above 0 keeps them hidden while the list springs back from a
        // pull at the top.
        const bool show = previous > current && previous > 0 && !loadingMore_;
        if (topBtnView->isHidden() == show) topBtnView->setHidden(!show);
    }
    // Stored last, since the comparison above needs the offset of the previous call.
    yOffset = current;
}

void QVSTableViewController::scrollViewDidEndDragging(qvs::ScrollView& scrollView, bool) {
    if (isNeedRefreshPrivate() && pullLeftToRefresh(scrollView) < 0) refreshTable(false);
}

// At rest under an inset of 64 the offset is -64 and the result is kRefreshPull. It reaches 0 when
// the list is pulled by exactly that distance and turns negative beyond it, which is what starts a
// refresh on release.
double QVSTableViewController::pullLeftToRefresh(const qvs::ScrollView& scrollView) {
    // One figure for the header's frames and the release, so that they agree to the last bit.
    return scrollView.contentOffset().y + scrollView.contentInset().top + kRefreshPull;
}

// ---- Refresh ----

void QVSTableViewController::after(double seconds, void (QVSTableViewController::*then)()) {
    // The delayed call holds a plain `this`, so it first checks that the alive_ token still
    // exists; once the controller has released it, the step is skipped.
    std::weak_ptr<int> alive = alive_;
    qvs::RunLoop::main().postDelayed(seconds, [this, alive, then] {
        if (alive.lock()) (this->*then)();
    });
}

// The animation block holds its own reference to the table, so it does not depend on the
// controller staying alive. Callers check beforehand that there is a table.
void QVSTableViewController::shiftTopInset(double by, bool scrollToTop) {
    auto table = _tableView;
    qvs::View::animate(kInsetDuration, [table, by, scrollToTop] {
        qvs::EdgeInsets inset = table->contentInset();
        inset.top += by;
        table->setContentInset(inset);
        if (scrollToTop) table->setContentOffset({0, -inset.top});
    });
}

void QVSTableViewController::refreshTable(bool scrollToTop) {
    if (!isNeedRefreshPrivate() || isRefreshing() || loadingMore_ || !_tableView) return;
    // Marked before the inset moves, because that move can scroll the list, and
    // scrollViewDidScroll must already see the refresh and not start loading more.
    _refreshHeader->isRefreshing = true;
    _refreshHeader->setHeaderRefreshing(true);
    openingHeader_ = true;
    shiftTopInset(kRefreshPull, scrollToTop);
    after(kInsetDuration, &QVSTableViewController::refreshOpened);
}

void QVSTableViewController::refreshOpened() {
    openingHeader_ = false;
    showPageLoading(true);
    // A screen without a first page to ask for would leave its header spinning for ever.
    if (!fetchNewData()) resumeHeader();
}

void QVSTableViewController::resumeHeader() {
    // Only an open header closes, and only once: a second close would pull the inset under the bar.
    if (!isRefreshing() || closingHeader_ || !_tableView) return;
    // isRefreshing stays true until refreshClosed runs, so this separate flag is what stops a
    // second close during the animation.
    closingHeader_ = true;
    shiftTopInset(-kRefreshPull, false);
    after(kInsetDuration, &QVSTableViewController::refreshClosed);
}

void QVSTableViewController::refreshClosed() {
    closingHeader_ = false;
    _refreshHeader->setHeaderRefreshing(false);
    _refreshHeader->isRefreshing = false;
    showPageLoading(false);
}

// The flag is cleared even when no load-more cell has been made, so that the next pull at the end
// can ask for a page.
void QVSTableViewController::resumeFooter() {
    setLoadingMore(false);
    if (_moreCell) _moreCell->setLoadingAnimation(false);
}

void QVSTableViewController::showPageLoading(bool show) {
    if (!pageLoadingView) return;
    if (show)
        pageLoadingView->showLoadingView();
    else
        pageLoadingView->dismissLoadingView();
}

// ---- Floating buttons ----

void QVSTableViewController::buttonClick(long index) {
    if (index == 0) {
        // The offset is minus the bar's height so that the first row stops below the navigation
        // bar instead of under it.
        if (_tableView) _tableView->setContentOffset({0, -navigationBarHeight()}, true);
    } else if (index == 1) {
        QVSAppDelegate* app = QVSAppDelegate::shared();
        if (app && app->rootViewController) app->rootViewController->pop2RootViewControllerAnimated(true);
    }
}
