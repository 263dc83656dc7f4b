#pragma once
// "我的消息": the messages the server keeps for the signed-in user, newest first, paged. A row
// (or its text) opens the diary record or post at the comment concerned; the avatar opens the
// sender's personal page. System messages open nothing.

#include "UI/account/QVSMyMessageCell.h"
#include "UI/account/QVSMyPagedListController.h"

class QVSMyMessageBean;

class QVSMyMessageViewController : public QVSMyPagedListController, public QVSMyMessageCellDelegate {
public:
    static constexpr char kTitle[] = "我的消息";
    static constexpr long kNodataType = 5;

    QVSMyMessageViewController();
    ~QVSMyMessageViewController() override;

    std::shared_ptr<qvs::TableViewCell> QVSTableViewCellForRowAtIndexPath(qvs::TableView& tableView,
                                                                          const qvs::IndexPath& indexPath) override;
    double QVSAutoFitTableViewHeightForRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) override;

    void QVSMyMessageCellUserHeaderClick(QVSMyMessageCell& cell) override;
    void QVSMyMessageCellClick(QVSMyMessageCell& cell) override;

    std::shared_ptr<QVSMyMessageBean> messageAt(long row) const { return beanAt<QVSMyMessageBean>(row); }
    // Opens what a message is about (nothing for system messages and unknown kinds).
    static void openTarget(const QVSMyMessageBean& message);

protected:
    void requestPage(QVSPagedParams params, bool firstPage, RowsBlock success, QVSFailBlock fail) override;
    void makeSizingCell() override;
};
