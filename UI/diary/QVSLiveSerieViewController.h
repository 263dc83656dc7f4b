#pragma once
// "变美系列": one diary series on a timeline. Row 0 is the head of the series (author, title,
// operation card, photos from before), the rows after it the day records page by page; the
// last record ends the list with "已到达第一篇 :)". A day opens its record page "第%d天". The
// owner gets "添加新记录", every other reader the share button. A refresh shows the server's head
// only together with its records, so head and rows always belong together.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "UI/basicUI/QVSAutoFitTableViewController.h"
#include "UI/basicUI/QVSShareContentHandler.h"
#include "UI/basicUI/QVSShareView.h"
#include "UI/diary/QVSLiveSerieHeadCell.h"
#include "UI/diary/QVSLiveSerieTableCell.h"
#include "business/reference/QVSItemBean.h"
#include "platform/ui/panels/AlertView.h"

namespace qvs {
class Button;
}
class QVSLiveBiz;
class QVSLiveDetailBean;
class QVSLivePostBean;
class QVSLiveSerieBean;
class QVSLiveSerieHeadBean;
class QVSShowPicAnimationHandler;
class QVSUserBiz;

class QVSLiveSerieViewController : public QVSAutoFitTableViewController,
                                   public QVSLiveSerieTableCellDelegate,
                                   public QVSLiveSerieHeadCellDelegate,
                                   public QVSShareViewDelegate,
                                   public QVSShareContentHandlerDelegate {
public:
    using SerieRecords = std::vector<std::shared_ptr<QVSLiveSerieBean>>;
    enum FetchType : long { ShowHandedOver = 0, FromMyDiaries = 1, HeadOnly = 2 };

    static constexpr char kTitle[] = "变美系列";
    static constexpr char kAddRecordTitle[] = "添加新记录";
    static constexpr char kShareAddressFormat[] = "/m/series/%lld";
    static constexpr char kHeadId[] = "head";
    static constexpr char kCellId[] = "table_cell";
    static constexpr char kFirstCellId[] = "table_cell_frist";
    static constexpr char kLastCellId[] = "table_cell_last";
    static constexpr char kBackgroundPicture[] = "index_background.png";

    QVSLiveSerieViewController();
    ~QVSLiveSerieViewController() override;

    // Makes the page for the openers of the diary lists and the record page.
    static void installOpeners();

    // ---- Set by the opener before the page loads ----
    std::shared_ptr<QVSLiveSerieHeadBean> headerBean;
    SerieRecords serieBeans;
    QVSItemList relatedItems;
    std::optional<long> gid;
    bool isSelfPost = false;
    long fetchType = ShowHandedOver;

    void viewDidLoad() override;

    // ---- List hooks ----
    void initTableView() override;
    bool isNeedMore() override { return !_dataSource.empty(); }
    bool fetchNewData() override;
    bool fetchMoreData() override;
    std::shared_ptr<qvs::TableViewCell> QVSTableViewCellForRowAtIndexPath(qvs::TableView& tableView,
                                                                           const qvs::IndexPath& indexPath) override;
    double QVSAutoFitTableViewHeightForRowAtIndexPath(qvs::TableView& tableView,
                                                      const qvs::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) override;

    // ---- Head cell ----
    void QVSLiveSerieHeadCellOnTapImgVies(const QVSImageViews& imgViews, int index) override;
    void QVSLiveSerieHeadCellUserInfoOnTap() override;
    void QVSLiveSerieHeadCellOprTitleOnTap(long kind) override;
    void QVSLiveSerieHeadCellTopItemClick() override;

    // ---- Day cells ----
    void QVSLiveSeriTableCellOnTap(QVSLiveSerieTableCell& cell, const QVSImageViews& imgViews, int index) override;
    void QVSLiveSeritableCellButtonOnClick(QVSLiveSerieTableCell& cell, long type) override;
    void QVSLiveSeritableCellDidSelectLink(QVSLiveSerieTableCell& cell, const std::string& link, long type) override;
    void QVSLiveSeriTableCellLike(QVSLiveSerieTableCell& cell, bool status) override;

    // ---- Buttons ----
    void sendClick(qvs::View& sender);
    void shareButtonOnClick(qvs::View& sender);
    void backAction(qvs::View& sender);

    // ---- Share ----
    void QVSShareViewContentWithType(int platType) override;
    void QVSShareContentHandlerSuccess() override;
    void QVSShareContentHandlerFail(int code) override;
    // The content of the last share started, for tests.
    const std::shared_ptr<QVSShareContent>& lastShareContent() const { return lastShareContent_; }

    // ---- Conversions ----
    // The record page's bean of a day: "第%d天" titles, counts, photos, author, top item.
    static std::shared_ptr<QVSLiveDetailBean> getLiveDetailBean(const QVSLiveSerieHeadBean* head,
                                                                const QVSLiveSerieBean& record);
    // The composer's bean of a new record for the series.
    static std::shared_ptr<QVSLivePostBean> getPostBean(const QVSLiveSerieHeadBean& head);
    // The share address of a series on the product's web site; empty without a series id.
    static std::string shareAddress(long gid);

    // ---- For tests and the tour ----
    long rowCount() const { return static_cast<long>(_dataSource.size()); }
    bool hasNextPage() const { return hasNext; }
    const std::shared_ptr<qvs::Button>& rightButton() const { return rightButton_; }
    const std::shared_ptr<qvs::TableView>& tableView() const { return _tableView; }
    const std::shared_ptr<qvs::AlertView>& alert() const { return alert_; }
    // The day record of a table row (row 0 is the head); null for the head or past the end.
    std::shared_ptr<QVSLiveSerieBean> recordAt(long row) const;

private:
    long headGid() const;
    long rowOf(QVSLiveSerieTableCell& cell) const;
    bool endsList(long row) const;
    void decideOwner();
    void buildBarButtons();
    void showTips(const std::string& text);
    void startShare(const std::shared_ptr<QVSShareContent>& content, int platType);

    QVSLiveBiz* liveBiz = nullptr;
    QVSUserBiz* userBiz = nullptr;
    std::shared_ptr<QVSShowPicAnimationHandler> handler;
    std::shared_ptr<QVSShareView> shareView;
    std::shared_ptr<QVSShareContentHandler> shareHandler;
    std::shared_ptr<QVSShareContent> lastShareContent_;
    std::shared_ptr<QVSLiveSerieHeadCell> headCell;
    std::shared_ptr<QVSLiveSerieTableCell> tableCell;
    std::shared_ptr<QVSLiveSerieTableCell> tableCellFirst;
    std::shared_ptr<QVSLiveSerieTableCell> tableCellLast;
    std::shared_ptr<qvs::Button> rightButton_;
    std::shared_ptr<qvs::AlertView> alert_;
    // Requests answering after the page has gone act on nothing.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
