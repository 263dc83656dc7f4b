#pragma once
// What the user's own message and reply lists share: the bar with its back button, the table on
// the tiled background, paging through one business call ("page" sent, "hasNext" read back),
// the empty-list view, and the screens a row opens.
//
// A first page that fails on an empty list shows the failure in the table instead of the
// empty-list view: "nothing there" would be a wrong answer when nothing could be asked.

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "UI/basicUI/QVSAutoFitTableViewController.h"
#include "business/frame/QVSBasicBiz.h"

namespace qvs {
class Label;
class ViewController;
}  // namespace qvs
class QVSNodataView;
class QVSPersonInfoBean;
class QVSUserInfoBean;

class QVSMyPagedListController : public QVSAutoFitTableViewController {
public:
    // A message's or a reply's usual height: a reload measures only the rows near the screen,
    // whose texts are other users' and may be costly to lay out.
    static constexpr double kEstimatedRowHeight = 120;

    using Rows = std::vector<std::any>;
    using RowsBlock = std::function<void(long code, Rows rows)>;

    // Screens opened from a row that other parts of the app provide. The record page defaults
    // to the diary record page; the person page to the one the record page opens; an empty
    // maker leaves the tap without effect.
    struct Openers {
        // (detail type 1 jump to the comment, 2 by id; record id; comment id or nothing)
        std::function<std::shared_ptr<qvs::ViewController>(int detailType, long aid, std::optional<long> cid)>
            recordPage;
        std::function<std::shared_ptr<qvs::ViewController>(int detailType, long aid, std::optional<long> cid)>
            postPage;
        // (account kind, the person made from the row's user)
        std::function<std::shared_ptr<qvs::ViewController>(long kind, const std::shared_ptr<QVSPersonInfoBean>& person)>
            personPage;
    };
    static Openers& openers();
    static Openers defaultOpeners();

    ~QVSMyPagedListController() override;

    void viewDidLoad() override;
    void initTableView() override;
    bool isNeedMore() override { return !_dataSource.empty(); }
    bool fetchNewData() override;
    bool fetchMoreData() override;

    // For tests and the tour.
    long rowCount() const { return static_cast<long>(_dataSource.size()); }
    bool morePages() const { return hasNext; }
    long page() const { return currentPage; }
    qvs::TableView& table() const { return *_tableView; }
    const std::shared_ptr<QVSNodataView>& nodataView() const { return nodataView_; }
    // Shown in the table after a failed first page left the list empty.
    const std::shared_ptr<qvs::Label>& failureLabel() const { return failureLabel_; }

protected:
    QVSMyPagedListController(const char* title, long nodataType, double headerHeight);

    // One page of the list: the business call with the screen's page type.
    virtual void requestPage(QVSPagedParams params, bool firstPage, RowsBlock success, QVSFailBlock fail) = 0;
    // Makes _calHeightCell.
    virtual void makeSizingCell() = 0;

    template <class Bean>
    std::shared_ptr<Bean> beanAt(long row) const {
        if (row < 0 || row >= rowCount()) return nullptr;
        const auto* bean = std::any_cast<std::shared_ptr<Bean>>(&_dataSource[static_cast<std::size_t>(row)]);
        return bean ? *bean : nullptr;
    }
    // The table row of a cell on screen; -1 when it shows none.
    long rowOfCell(qvs::TableViewCell& cell) const;

    static void openRecord(bool post, int detailType, long aid, std::optional<long> cid);
    static void openPerson(const std::shared_ptr<QVSUserInfoBean>& user);

private:
    void initTableHeaderView();
    void showStateView(bool failed);

    long nodataType_;
    double headerHeight_;
    std::shared_ptr<QVSNodataView> nodataView_;
    std::shared_ptr<qvs::Label> failureLabel_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
