#pragma once
// The base screen of every list: one plain table, the row records (_dataSource), the page
// counter and the has-next flag, with the list decorations around the table: the pull-to-
// refresh header above the content, the 44-point load-more row after the last record and the
// floating scroll-to-top (and home) buttons. The base decides when a refresh or a next page is
// wanted; the screen decides what is fetched and how rows look, through the hooks below.
//
// A screen sets topBtnType and moreCellType, runs this viewDidLoad (which calls initTableView,
// where the screen makes _tableView and adds it to its view), then adds its bar and views.
//
// Paging, as every paged screen does it:
//  - fetchNewData: currentPage = 1, ask for that page. On success: hasNext from the reply,
//    ++currentPage, replace _dataSource, reload, resumeHeader() (for server data); on failure
//    resumeHeader() and currentPage back to where it was, since the old rows stay.
//  - fetchMoreData: when !hasNext call resumeFooter() and stop; else ask for currentPage. On
//    success: ++currentPage, hasNext from the reply, append, insertCells(start, count),
//    resumeFooter(); on failure resumeFooter().
//
// States: idle; refreshing (from refreshTable until 0.5 s after resumeHeader); loading a next
// page (from the load-more trigger until resumeFooter). While one runs the other is refused,
// and the load-more trigger never fires twice for one page, whether or not the load-more row
// has been shown.

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "UI/basicUI/QVSBasicViewController.h"
#include "UI/basicUI/QVSTableViewDelegate.h"
#include "UI/basicUI/QVSTopButtonView.h"
#include "platform/ui/lists/TableView.h"

class QVSPageLoadingView;
class QVSTableViewMoreCell;
class QVSTableViewRefreshHeader;

class QVSTableViewController : public QVSBasicViewController,
                               public QVSTableViewDelegate,
                               public qvs::TableViewDataSource,
                               public qvs::TableViewDelegate,
                               public QVSTopButtonViewDeletegate {
public:
    static constexpr double kRefreshPull = 70;     // pulled further than this past the top refreshes
    static constexpr double kLoadMorePull = 20;    // scrolled further than this past the end loads
    static constexpr double kInsetDuration = 0.5;  // the header's inset opening and closing
    static constexpr char kSelectedColor[] = "#f5f5f5";

    // Floating button kinds (topBtnType).
    enum TopButtons { NoTopButton = 0, TopButton = 1, TopAndHomeButtons = 2, TopAndHomeButtonsRaised = 3 };

    QVSTableViewController();
    ~QVSTableViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // ---- Hooks the screen gives ----
    // Makes _tableView with its frame and adds it to view(). Called once from viewDidLoad.
    virtual void initTableView() = 0;
    // Whether the list ends with the load-more row. Asked on every count, cell, height and scroll.
    virtual bool isNeedMore() = 0;
    // Whether pull-to-refresh is on. Not overriding it means off.
    virtual bool isNeedRefresh() { return false; }
    // Ask for the first page / the next page. Each answers whether the screen has such a
    // request: the defaults answer false and do nothing (a list without next pages never shows
    // the row loading; a refresh without a first page closes its header again).
    virtual bool fetchNewData() { return false; }
    virtual bool fetchMoreData() { return false; }
    // The configured cell and the height of a data row.
    virtual std::shared_ptr<qvs::TableViewCell> QVSTableViewCellForRowAtIndexPath(qvs::TableView& tableView,
                                                                                   const qvs::IndexPath& indexPath) = 0;
    virtual double QVSTableViewHeightForRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) = 0;

    // ---- What the base offers ----
    // Starts a refresh as a pull would (with scrollToTop the first row comes into view too).
    // Nothing happens when pull-to-refresh is off or a refresh or next page is running.
    void refreshTable(bool scrollToTop) override;
    // A first-page request started by a refresh has ended: closes the header in 0.5 s.
    virtual void resumeHeader();
    // A next-page request has ended, or there is none to make.
    virtual void resumeFooter();
    // Inserts rows start..start+count-1 after the screen appended count records.
    void insertCells(long start, long length,
                     qvs::TableViewRowAnimation animation = qvs::TableViewRowAnimation::Fade);
    // 0 scrolls to the top (under the bar), 1 pops the app's navigation to its root.
    void buttonClick(long index) override;
    void showPageLoading(bool show);
    void reloadVisibleCells();
    bool isNeedRefreshPrivate() { return isNeedRefresh(); }

    // ---- State, for screens and tests ----
    bool isRefreshing() const;
    bool isLoadingMore() const { return loadingMore_; }
    // True while the header opens: the refresh has not asked for its page yet.
    bool isRefreshOpening() const { return openingHeader_; }

    // ---- Table ----
    long numberOfRowsInSection(qvs::TableView& tableView, long section) override;
    std::shared_ptr<qvs::TableViewCell> cellForRowAtIndexPath(qvs::TableView& tableView,
                                                              const qvs::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) override;
    // A table given an estimate takes the load-more row's own height for it, so that the
    // content's end sits where it will once that row is measured.
    std::optional<double> estimatedHeightForRowAtIndexPath(qvs::TableView& tableView,
                                                           const qvs::IndexPath& indexPath) override;
    void willDisplayCell(qvs::TableView& tableView, qvs::TableViewCell& cell, const qvs::IndexPath& indexPath) override;
    // A screen that overrides these calls the base's.
    void scrollViewDidScroll(qvs::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(qvs::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(qvs::ScrollView&) override {}

protected:
    // The signed-in account changed (QVSUSERCHANGENOTIFICATION), observed from viewDidLoad on;
    // a list out of sight hears of it only when it is next shown, before it draws.
    // The default keeps the rows: a screen of one account's own things is left before it.
    virtual void accountDidChange() {}

    std::shared_ptr<qvs::TableView> _tableView;
    // One record per data row, in display order (each a std::shared_ptr of its bean class).
    std::vector<std::any> _dataSource;
    long currentPage = 1;
    bool hasNext = false;
    // The load-more row's look when there is no next page (QVSTableViewMoreCell styles 0-2).
    long moreCellType = 0;
    long topBtnType = NoTopButton;
    std::shared_ptr<QVSTopButtonView> topBtnView;
    std::shared_ptr<QVSTableViewRefreshHeader> _refreshHeader;
    std::shared_ptr<QVSTableViewMoreCell> _moreCell;
    double yOffset = 0;
    // Shown while a refresh runs, when a screen sets one.
    std::shared_ptr<QVSPageLoadingView> pageLoadingView;

private:
    bool isMoreRow(long row);
    void makeTopButtonView();
    void accountChanged();
    void setLoadingMore(bool loading);
    // Runs `then` after `seconds` unless the screen has gone.
    void after(double seconds, void (QVSTableViewController::*then)());
    void refreshOpened();
    void refreshClosed();
    void shiftTopInset(double by, bool scrollToTop);
    // 70 minus how far the list is pulled past its top: below 0 a release refreshes.
    static double pullLeftToRefresh(const qvs::ScrollView& scrollView);

    bool loadingMore_ = false;
    // The account changed while the list was out of sight.
    bool staleForAccount_ = false;
    bool openingHeader_ = false;
    bool closingHeader_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
