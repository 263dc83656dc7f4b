/*
 * Lets a test play the server's part for a list screen. A fetch only counts the request and
 * returns; rows arrive when the test calls the matching answer method, which moves the page on,
 * stores whether more follow, changes _dataSource, tells the table and finally releases the header
 * or footer. The template holds what the two list bases share. The derived classes connect their
 * base's own height callback to the shared rowHeight, and clearRows is specialised for each base.
 */
#pragma once
// Small list screens on the two list bases for the list tests: rows are numbers, each 60 points
// high unless `heightOf` says otherwise; the first-page and next-page requests are noted and the
// test answers them (answerFirstPage, answerNextPage) the way a paged screen does.

#include <any>
#include <functional>
#include <memory>
#include <vector>

#include "UI/basicUI/QVSAutoFitTableViewController.h"
#include "UI/basicUI/QVSTableViewController.h"
#include "UI/basicUI/QVSAutoFitTableViewCell.h"
#include "UI/basicUI/QVSPageLoadingView.h"
#include "UI/basicUI/QVSTableViewMoreCell.h"
#include "UI/basicUI/QVSTableViewRefreshHeader.h"
#include "UI/basicUI/QVSTopButtonView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/view/View.h"

namespace qvs::test {

// Base is a template parameter, so inherited members are found only through this->. clearRows is
// declared here and defined at the end for each base, as the two empty their rows in different
// ways.
template <class Base>
class TestListScreen : public Base {
public:
    bool needMore = true;
    // When false, both fetches return false and leave the counters and the page alone, as on a
    // screen that has no fetch of its own.
    bool implementsFetch = true;
    long newRequests = 0;
    long moreRequests = 0;
    std::function<double(long row)> heightOf = [](long) { return 60.0; };
    // Counts the calls of rowHeight, so a test can tell a height that was asked for from one that
    // was remembered.
    long measured = 0;

    // The title is set before the bar that displays it is made, and the bar is added last so that
    // it lies above the list.
    void viewDidLoad() override {
        this->naviTitle = "列表";
        Base::viewDidLoad();
        this->addNavigationBar();
    }
    void initTableView() override {
        const Rect bounds = this->view()->bounds();
        this->_tableView = std::make_shared<TableView>(bounds);
        this->view()->addSubview(this->_tableView);
    }
    bool isNeedMore() override { return needMore; }
    // The page restarts at 1 and answerFirstPage raises it to 2; the answer to the next page makes
    // it 3.
    bool fetchNewData() override {
        if (!implementsFetch) return false;
        this->currentPage = 1;
        ++newRequests;
        return true;
    }
    bool fetchMoreData() override {
        if (!implementsFetch) return false;
        // Without a next page the footer is released at once and no request is counted, yet the
        // call still reports true, as handled.
        if (!this->hasNext) {
            this->resumeFooter();
            return true;
        }
        ++moreRequests;
        return true;
    }
    std::shared_ptr<TableViewCell> QVSTableViewCellForRowAtIndexPath(TableView& table, const IndexPath& at) override {
        auto cell = table.dequeueReusableCell("row");
        if (!cell) cell = std::make_shared<QVSAutoFitTableViewCell>(TableViewCellStyle::Default, "row");
        // Set on recycled cells too, since those still carry the number of the row they showed
        // before.
        cell->setTag(at.row);
        return cell;
    }
    double rowHeight(long row) {
        ++measured;
        return heightOf(row);
    }

    // The answers of a paged screen.
    void answerFirstPage(long count, bool more) {
        // The rows are replaced before reloadData because the table reads them during the reload.
        // The header is released last, with the new rows in place.
        this->hasNext = more;
        ++this->currentPage;
        clearRows();
        appendRows(count);
        this->_tableView->reloadData();
        this->resumeHeader();
    }
    void answerNextPage(long count, bool more) {
        ++this->currentPage;
        this->hasNext = more;
        // Taken before the rows are appended, because insertCells needs the index of the first new
        // one: with 20 rows and 10 more it is called with 20 and 10.
        const long start = static_cast<long>(this->_dataSource.size());
        appendRows(count);
        this->insertCells(start, count);
        this->resumeFooter();
    }
    long rows() const { return static_cast<long>(this->_dataSource.size()); }
    TableView& table() { return *this->_tableView; }
    QVSTableViewRefreshHeader& header() { return *this->_refreshHeader; }
    // This and topButtons may return null when the list has no such view, while table() and
    // header() dereference and need theirs to exist.
    QVSTableViewMoreCell* moreCell() { return this->_moreCell.get(); }
    QVSTopButtonView* topButtons() { return this->topBtnView.get(); }
    void setTopButtons(long type) { this->topBtnType = type; }
    void setMoreCellType(long type) { this->moreCellType = type; }
    void setHasNext(bool more) { this->hasNext = more; }
    long page() const { return this->currentPage; }
    void setPageLoadingView(std::shared_ptr<QVSPageLoadingView> box) { this->pageLoadingView = std::move(box); }

private:
    void appendRows(long count) {
        // Read once before the loop, since rows() grows with each append. The numbers run on from
        // the present count: after 3 rows, two more get 3 and 4.
        const long first = rows();
        for (long i = 0; i < count; ++i) this->_dataSource.emplace_back(first + i);
    }
    void clearRows();
};

// A plain list: pull-to-refresh only when `refreshOn` (and then by its own answer).
class PlainTestList : public TestListScreen<QVSTableViewController> {
public:
    bool refreshOn = false;
    bool isNeedRefresh() override { return refreshOn; }
    double QVSTableViewHeightForRowAtIndexPath(TableView&, const IndexPath& at) override { return rowHeight(at.row); }
};

class AutoFitTestList : public TestListScreen<QVSAutoFitTableViewController> {
public:
    double QVSAutoFitTableViewHeightForRowAtIndexPath(TableView&, const IndexPath& at) override {
        return rowHeight(at.row);
    }
    std::size_t heights() const { return cachedHeightCount(); }
    using QVSAutoFitTableViewController::clearCacheForKey;
    using QVSAutoFitTableViewController::clearData;
};

// A full specialisation is not inline by itself; without the keyword, two tests including this
// header would define it twice.
template <>
inline void TestListScreen<QVSTableViewController>::clearRows() { _dataSource.clear(); }
// This base keeps row heights beside its rows, so it is emptied through its own clearData.
template <>
inline void TestListScreen<QVSAutoFitTableViewController>::clearRows() { clearData(); }

}  // namespace qvs::test
