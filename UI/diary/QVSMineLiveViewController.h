#pragma once
// "我的变美记": the signed-in user's own diaries, one entry card each, page by page, without a
// load-more row. From a card the user opens the diary's series page, adds a record to it or
// fills in its operation information; "记录新手术" starts a new diary behind the login gate.
// Each server card becomes the three records the next screens expect: the entry card's display
// record, the composer's hand-over record and the series head with its day record.

#include <memory>
#include <vector>

#include "UI/diary/QVSDiaryPagedListController.h"
#include "UI/diary/QVSLiveSendEnterCell.h"
#include "platform/ui/panels/AlertView.h"

class QVSLivePostBean;
class QVSLiveSendBean;
class QVSLiveSerieBean;
class QVSLiveSerieHeadBean;
class QVSUserBiz;

class QVSMineLiveViewController : public QVSDiaryPagedListController,
                                  public QVSLiveSendEnterCellDelegate,
                                  public qvs::AlertViewDelegate {
public:
    static constexpr char kCellId[] = "CELL_ID";
    static constexpr long kNodataType = 6;
    // A diary card's usual height here: a reload measures only the cards near the screen.
    static constexpr double kEstimatedCardHeight = 165;

    QVSMineLiveViewController();
    ~QVSMineLiveViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // ---- List hooks ----
    void initTableView() override;
    bool isNeedMore() override { return !_dataSource.empty(); }
    bool fetchNewData() override;
    bool fetchMoreData() override;
    std::shared_ptr<qvs::TableViewCell> QVSTableViewCellForRowAtIndexPath(qvs::TableView& tableView,
                                                                           const qvs::IndexPath& indexPath) override;
    double QVSAutoFitTableViewHeightForRowAtIndexPath(qvs::TableView& tableView,
                                                      const qvs::IndexPath& indexPath) override;
    // Exactly the diaries: this list never shows the load-more row.
    long numberOfRowsInSection(qvs::TableView& tableView, long section) override;
    void didSelectRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) override;

    // ---- Entry cards ----
    void QVSLiveSendEnterCellLeftButtonOnClick(QVSLiveSendEnterCell& cell) override;
    void QVSLiveSendEnterCellRightButtonOnClick(QVSLiveSendEnterCell& cell) override;
    // "请先添加记录": "添加新记录" acts as the left button of the alert's row.
    void alertViewClickedButtonAtIndex(qvs::AlertView& alert, long buttonIndex) override;

    // "记录新手术".
    void sendClick();

    // ---- Conversions of one server card ----
    static std::shared_ptr<QVSLiveSendBean> getSendBeanFrom(const QVSLiveBean& live);
    static std::shared_ptr<QVSLivePostBean> getPostBeanFromLiveBean(const QVSLiveBean& live);
    static std::shared_ptr<QVSLiveSerieHeadBean> getSerieHeaderBean(const QVSLiveBean& live);
    // One day record, or none when the diary has no record yet.
    static std::vector<std::shared_ptr<QVSLiveSerieBean>> getSerieBeans(const QVSLiveBean& live);

    const std::shared_ptr<qvs::AlertView>& alert() const { return alert_; }

private:
    ListCall myDiaries() const;
    long rowOf(QVSLiveSendEnterCell& cell) const;
    void addRecordAt(long row);

    QVSUserBiz* userBiz = nullptr;
    std::shared_ptr<qvs::AlertView> alert_;
};
