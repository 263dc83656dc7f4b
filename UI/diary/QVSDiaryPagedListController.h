#pragma once
// The paging both diary list screens share: every request sends a new parameter dictionary
// with "page" (and the list's ids) to a business call of the shape of QVSLiveBiz::getLives and
// reads "hasNext" back from it. A first page replaces every row, a next page appends; failures
// only close the header or the load-more state. The empty-list view shows in the table while
// there are no rows.
//
// Each request carries the list's generation; changing what the list shows (a new generation)
// makes the replies still on their way stale: they only close the header or load-more state.

#include <functional>
#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "UI/basicUI/QVSAutoFitTableViewController.h"
#include "business/frame/QVSBasicBiz.h"

class QVSLiveBean;
class QVSNodataView;

class QVSDiaryPagedListController : public QVSAutoFitTableViewController {
public:
    using LiveList = std::vector<std::shared_ptr<QVSLiveBean>>;
    using LiveListBlock = std::function<void(long code, const LiveList& lives)>;
    // A business list call: (params, type, success, failure).
    using ListCall = std::function<void(QVSPagedParams, long, LiveListBlock, QVSFailBlock)>;

    QVSDiaryPagedListController();
    ~QVSDiaryPagedListController() override;

    // For tests and the tour.
    long rowCount() const { return static_cast<long>(_dataSource.size()); }
    bool morePages() const { return hasNext; }
    long page() const { return currentPage; }
    qvs::TableView& table() const { return *_tableView; }
    std::shared_ptr<QVSLiveBean> liveAt(long row) const;
    const std::shared_ptr<QVSNodataView>& nodataView() const { return nodataView_; }
    const std::shared_ptr<QVSTopButtonView>& floatingButtons() const { return topBtnView; }

protected:
    // Ask with `params` ("page" is filled in): the first page (page 1; the counter goes back
    // when it fails) replaces the rows, a next page (page `currentPage`) appends them.
    void requestFirstPage(const ListCall& call, nlohmann::json params, long type);
    void requestNextPage(const ListCall& call, nlohmann::json params, long type);
    // Shows records as a first page would (the cached list, code 1).
    void showFirstPage(long code, const LiveList& lives, bool more);
    // Called after a first page was put into the table.
    virtual void firstPageShown() {}
    // Makes the replies on their way stale.
    void newGeneration() { ++generation_; }
    void showNodataIfEmpty();

    std::shared_ptr<QVSNodataView> nodataView_;

private:
    QVSPagedParams pagedParams(nlohmann::json params);

    long generation_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
