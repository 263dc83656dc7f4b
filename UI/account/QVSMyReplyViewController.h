#pragma once
// "我的回复": the comments and replies the signed-in user has written, paged. The user's text
// opens the record or post at that comment, the replied-to text the record or post itself, the
// avatar its author's page; a long press on the user's text offers "复制", which copies the text
// as the user reads it (markup taken out).

#include "UI/account/QVSMyPagedListController.h"
#include "UI/account/QVSMyReplyCell.h"

class QVSMyReplyBean;

class QVSMyReplyViewController : public QVSMyPagedListController, public QVSMyReplyCellDelegate {
public:
    static constexpr char kTitle[] = "我的回复";
    static constexpr long kNodataType = 4;
    static constexpr char kCopyTitle[] = "复制";

    QVSMyReplyViewController();
    ~QVSMyReplyViewController() override;

    std::shared_ptr<qvs::TableViewCell> QVSTableViewCellForRowAtIndexPath(qvs::TableView& tableView,
                                                                          const qvs::IndexPath& indexPath) override;
    double QVSAutoFitTableViewHeightForRowAtIndexPath(qvs::TableView& tableView, const qvs::IndexPath& indexPath) override;
    void scrollViewDidScroll(qvs::ScrollView& scrollView) override;
    bool canBecomeFirstResponder() const override { return true; }

    void QVSMyReplyCellUserHeaderClick(QVSMyReplyCell& cell) override;
    void QVSMyReplyCellContentClick(QVSMyReplyCell& cell) override;
    void QVSMyReplyCellReplyClick(QVSMyReplyCell& cell) override;
    void QVSMyReplyCellContentLongPress(QVSMyReplyCell& cell) override;
    // Copies the long-pressed entry's text; nothing when that row is gone.
    void copyText();

    std::shared_ptr<QVSMyReplyBean> replyAt(long row) const { return beanAt<QVSMyReplyBean>(row); }
    long longPressRow = -1;

protected:
    void requestPage(QVSPagedParams params, bool firstPage, RowsBlock success, QVSFailBlock fail) override;
    void makeSizingCell() override;

private:
    // Kinds 1 and 4 are under diary records, 2 and 3 under posts; other kinds open nothing.
    static void openEntry(const QVSMyReplyBean& entry, int detailType, std::optional<long> cid);
};
