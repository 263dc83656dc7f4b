#pragma once
// The floor page: one comment floor as the table's head with all of its replies below, page by
// page, in a grey box, and a reply bar docked at the bottom. Readers answer the floor or a
// reply, copy a reply, delete their own replies or the floor, and like the floor.
//
// Opened with the floor's row in the opener's list (the title shows it plus one) and the floor
// itself, not a copy: likes made here show in the opener's list when it redraws.
//
// Replies written here show at once, marked as being sent until the server gives their id.
// Deletions take effect when the server has accepted them; the floor's deletion then leaves
// the page.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "UI/basicUI/QVSAutoFitTableViewController.h"
#include "UI/diary/QVSFloorHeaderView.h"
#include "UI/diary/QVSInputView.h"
#include "UI/diary/QVSLiveDetailReplyCell.h"
#include "platform/ui/panels/ActionSheet.h"
#include "platform/ui/panels/AlertView.h"

namespace qvs {
struct Notification;
}
class QVSReplyBean;
class QVSReplyCommentBean;
class QVSShowPicAnimationHandler;

class QVSLiveDetailFloorViewController : public QVSAutoFitTableViewController,
                                         public QVSLiveDetailReplyCellDelegate,
                                         public QVSFloorHeaderViewDelegate,
                                         public qvs::ActionSheetDelegate,
                                         public qvs::AlertViewDelegate,
                                         public QVSInputViewHost {
public:
    using Images = std::vector<std::shared_ptr<const qvs::Image>>;
    static constexpr char kTitleFormat[] = "%d楼";
    static constexpr char kEmptyReplyMessage[] = "回复内容不能为空";
    static constexpr char kReplyFailedText[] = "回复失败，请重试";
    static constexpr char kReuseIdentifier[] = "commentcell";
    // A reply's height until it comes near the screen: a floor of long replies is laid out only
    // as far as it is shown.
    static constexpr double kEstimatedReplyHeight = 70;

    // Makes this page the record page's floor page. Called once at start-up.
    static void installOpeners();
    // The page for the floor at `row` of the opener's list.
    static std::shared_ptr<QVSLiveDetailFloorViewController> make(long row, const std::shared_ptr<QVSReplyBean>& floor);

    QVSLiveDetailFloorViewController();
    ~QVSLiveDetailFloorViewController() override;

    // ---- Set by the opener before the push ----
    long floor = 0;
    std::shared_ptr<QVSReplyBean> replyBean;

    // ---- List ----
    void viewDidLoad() override;
    void initTableView() override;
    bool isNeedMore() override { return !_dataSource.empty(); }
    bool isNeedRefresh() override { return false; }
    bool fetchNewData() override;
    bool fetchMoreData() override;
    std::shared_ptr<qvs::TableViewCell> QVSTableViewCellForRowAtIndexPath(qvs::TableView& tableView,
                                                                           const qvs::IndexPath& indexPath) override;
    double QVSAutoFitTableViewHeightForRowAtIndexPath(qvs::TableView& tableView,
                                                      const qvs::IndexPath& indexPath) override;
    void scrollViewDidScroll(qvs::ScrollView& scrollView) override;
    bool canBecomeFirstResponder() const override { return true; }

    // ---- Replies ----
    void QVSInputViewDidReply(const std::string& text, const Images& images);
    bool respondsToInputSelector(std::string_view selector) const override;
    void performInputSelector(std::string_view selector, const std::string& text, const Images& images) override;
    void deleteComment(long index);
    void copyText();
    void deleteReply();

    // ---- Reply rows ----
    void QVSLiveDetailReplyCellLongPress(QVSLiveDetailReplyCell& cell) override;
    void QVSLiveDetailReplyCellClick(QVSLiveDetailReplyCell& cell, long type,
                                     const std::optional<std::string>& link) override;
    void QVSLiveDetailReplyCellSenderClick(QVSLiveDetailReplyCell& cell) override;

    // ---- Head ----
    void picClick(const Images& images, long index) override;
    void commentClick() override;
    void cellLabelClick(QVSFloorHeaderView& view, long type, const std::string& link) override;
    void userheaderClick() override;
    void likeComment(bool status) override;
    void deleteReplyComment(QVSFloorHeaderView& view) override;

    // ---- Questions, keyboard, leaving ----
    void actionSheetClickedButtonAtIndex(qvs::ActionSheet& sheet, long buttonIndex) override;
    void alertViewClickedButtonAtIndex(qvs::AlertView& alert, long buttonIndex) override;
    void keyboardWillShow(const qvs::Notification& notification, bool showing);
    void backAction(qvs::View& sender);

    // ---- For tests ----
    long replyCount() const { return static_cast<long>(_dataSource.size()); }
    std::shared_ptr<QVSReplyCommentBean> replyAt(long row) const;
    qvs::TableView* table() const { return _tableView.get(); }
    const std::shared_ptr<QVSFloorHeaderView>& tableHeader() const { return tableHeader_; }
    const std::shared_ptr<QVSInputView>& commentInput() const { return commentInput_; }
    long replyRow() const { return replyRow_; }
    long sendRow() const { return sendRow_; }
    long longPressRow() const { return longPressRow_; }
    bool isKeyboardShow() const { return isKeyboardShow_; }

private:
    void initTableHeaderView();
    void repliesArrived(const std::vector<std::shared_ptr<QVSReplyCommentBean>>& replies);
    void morePageArrived(const std::vector<std::shared_ptr<QVSReplyCommentBean>>& replies);
    void removeReplyAt(long row);
    void replyFailed(const std::shared_ptr<QVSReplyCommentBean>& reply, const std::string& text);
    long rowOfCell(QVSLiveDetailReplyCell& cell);
    long rowOfReply(const std::shared_ptr<QVSReplyCommentBean>& reply) const;
    bool isOwnReply(long row) const;
    void pushScreen(const std::shared_ptr<qvs::ViewController>& screen);
    void openAuthor(const std::shared_ptr<QVSReplyCommentBean>& reply);
    void showMessage(const std::string& text);
    // The floor's comment id.
    long floorCid() const;

    std::shared_ptr<QVSFloorHeaderView> tableHeader_;
    std::shared_ptr<QVSInputView> commentInput_;
    std::shared_ptr<QVSShowPicAnimationHandler> handler_;
    long replyRow_ = -1;
    long sendRow_ = -1;
    long longPressRow_ = -1;
    bool isSending_ = false;
    bool isKeyboardShow_ = false;
    double replyYOffest_ = 0;
    std::shared_ptr<qvs::ActionSheet> deleteSheet_;
    std::shared_ptr<qvs::AlertView> deleteAlert_;
    std::shared_ptr<qvs::AlertView> messageAlert_;
    std::vector<long> observerTokens_;
    // Lets server answers that come after the page has gone find nothing to change.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
