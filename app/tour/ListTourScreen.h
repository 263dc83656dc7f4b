#pragma once
// A long plain list on the auto-fit list base, for the tour and the list tests: the sample
// server's 1,000 numbered rows (one to three lines each), paged 20 at a time, with the
// floating buttons, the end text and the empty-list picture when the server has none.
// It notes every page it asks for.

#include <memory>
#include <vector>

#include "UI/basicUI/QVSAutoFitTableViewController.h"

class QVSNodataView;

class ListTourScreen : public QVSAutoFitTableViewController {
public:
    static constexpr char kRowsPath[] = "/api/sample/rows/%d";

    ListTourScreen();
    ~ListTourScreen() override;

    void viewDidLoad() override;
    void initTableView() override;
    bool isNeedMore() override { return !_dataSource.empty(); }
    bool fetchNewData() override;
    bool fetchMoreData() override;
    std::shared_ptr<qvs::TableViewCell> QVSTableViewCellForRowAtIndexPath(qvs::TableView& tableView,
                                                                           const qvs::IndexPath& indexPath) override;
    double QVSAutoFitTableViewHeightForRowAtIndexPath(qvs::TableView& tableView,
                                                      const qvs::IndexPath& indexPath) override;

    // Every page asked for, in order.
    const std::vector<int>& pagesAsked() const { return pagesAsked_; }
    long rowCount() const { return static_cast<long>(_dataSource.size()); }
    bool morePages() const { return hasNext; }
    qvs::TableView& table() const { return *_tableView; }

private:
    void requestPage(int page, bool first);
    void takeRows(const void* listData, bool first);
    void showNodataIfEmpty();

    std::vector<int> pagesAsked_;
    std::shared_ptr<QVSNodataView> nodataView_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
