#pragma once
// The page of one diary record: the record as the table's head, its comment floors as rows,
// the like and comment bar at the bottom, the comment bar (text and photos) and the reply bar
// (text), and the floor filter ("全部楼层" / "只看楼主") that drops down under the bar.
//
// Opened three ways: with the record's bean (detailType 0), to jump to one comment
// (detailType 1, skipaid and skipcid) or with the record id only (detailType 2, skipaid). The
// first floors put detailType back to 0, so later refreshes load from page 1.
//
// Written comments and replies appear at once and are completed by the server's answer; a
// failed comment goes away again and its text and photos go back into the comment bar.
// Deletions take effect when the server has accepted them.
//
// Opened by the composer with isSendPost, the page shows the composed record at once and
// publishes it: photos, the record, then the diary's operation information, with the progress
// strip moving through fixed fractions. A failed step can be sent again from where it failed;
// photos the server accepted are not uploaded twice.
//
// Screens this page opens that live elsewhere (floor page, series page, personal page, item
// list) are reached through openers(): a screen maker set by whoever provides the screen.

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "UI/basicUI/QVSSelectView.h"
#include "UI/basicUI/QVSShareContentHandler.h"
#include "UI/basicUI/QVSShareView.h"
#include "UI/diary/QVSDetailTableViewController.h"
#include "UI/diary/QVSInputView.h"
#include "UI/diary/QVSLiveDetailMainCell.h"
#include "UI/diary/QVSLiveDetailOtherCell.h"
#include "UI/diary/QVSLostPublish.h"
#include "UI/diary/QVSRelatedDiaryBox.h"
#include "UI/frame/QVSSwipeBackGuard.h"
#include "business/reference/QVSItemBean.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/ui/panels/ActionSheet.h"
#include "platform/ui/panels/AlertView.h"

namespace qvs {
class Image;
struct Notification;
class ViewController;
}
class QVSLiveDetailBean;
class QVSLivePostBean;
class QVSNavigationController;
class QVSLiveSerieHeadBean;
class QVSLiveSerieBean;
class QVSLiveReleateView;
class QVSPersonInfoBean;
class QVSReplyBean;
class QVSShowPicAnimationHandler;
class QVSPickerImageBean;

class QVSLiveDetailViewController : public QVSDetailTableViewController,
                                    public QVSSelectViewDelgate,
                                    public QVSLiveDetailOtherCellDelegate,
                                    public QVSLiveDetailMainCellDelegate,
                                    public qvs::AlertViewDelegate,
                                    public qvs::ActionSheetDelegate,
                                    public QVSShareViewDelegate,
                                    public QVSShareContentHandlerDelegate,
                                    public QVSLiveSerieOtherViewDelegate,
                                    public QVSInputViewHost,
                                    public QVSSwipeBackGuard {
public:
    using Images = std::vector<std::shared_ptr<const qvs::Image>>;
    enum DetailType : int { WithBean = 0, JumpToComment = 1, RecordIdOnly = 2 };
    static constexpr char kAllFloorsTitle[] = "全部楼层";
    static constexpr char kOwnerFloorsTitle[] = "只看楼主";
    static constexpr char kEmptyReplyMessage[] = "回复内容不能为空";
    static constexpr double kFilterOpenY = 62;
    static constexpr double kFilterClosedY = -16;
    static constexpr double kFilterSeconds = 0.2;
    static constexpr char kShareAddressFormat[] = "/m/beautify/%lld";
    // A floor's height until it comes near the screen: a page of long floors is laid out only
    // as far as it is shown.
    static constexpr double kEstimatedFloorHeight = 160;
    // Sending a composed record.
    enum SendType : int { SendRecordAndOperation = 0, SendOperationOnly = 1, SendRecordOnly = 2 };
    enum SendStep : int { RecordPhotosStep = 0, PublishStep = 1, BeforePhotosStep = 2, OperationUpdateStep = 3 };
    static constexpr long kSendingAlertTag = -111;
    static constexpr long kSendFailAlertTag = -222;
    static constexpr char kSendAlertTitle[] = "提示";
    static constexpr char kSendingAlertMessage[] = "帖子正在发布，离开该页面后，帖子可能会发布失败，真的要离开?";
    static constexpr char kKeepWaitingTitle[] = "继续等待";
    static constexpr char kLeaveTitle[] = "狠心离开";
    static constexpr char kSendFailAlertMessage[] = "帖子发布失败，是否要重新发布?";
    static constexpr char kResendTitle[] = "重新发布";
    static constexpr char kGiveUpTitle[] = "删除不发了";
    static constexpr char kUnreadableDateText[] = "记录日期有误，无法发布";
    // The record dated today is sent 30 seconds after that day's midnight.
    static constexpr long kTodayOffsetSeconds = 30;

    // Makers of the screens this page opens that other parts of the app provide. An unset
    // maker leaves the tap without effect. The item list is the diary list; the series page is
    // whatever the diary lists open as their series page.
    struct Openers {
        // (floor row, the floor itself: not a copy)
        std::function<std::shared_ptr<qvs::ViewController>(long row, const std::shared_ptr<QVSReplyBean>& floor)>
            floorPage;
        // (account kind 1 user, 2 hospital, 3 doctor; the person, or nothing)
        std::function<std::shared_ptr<qvs::ViewController>(long kind, const std::shared_ptr<QVSPersonInfoBean>& person)>
            personPage;
        // (series head, fetch type, the series' records, operation items)
        std::function<std::shared_ptr<qvs::ViewController>(
            const std::shared_ptr<QVSLiveSerieHeadBean>& head, int fetchType,
            const std::vector<std::shared_ptr<QVSLiveSerieBean>>& serieBeans, const QVSItemList& relatedItems)>
            seriesPage;
        // (list mode: 3 item, 4 top item; item id; title)
        std::function<std::shared_ptr<qvs::ViewController>(int mode, long itemId, const std::string& title)> itemList;
    };
    static Openers& openers();
    static Openers defaultOpeners();

    QVSLiveDetailViewController();
    ~QVSLiveDetailViewController() override;

    // ---- Set by the opener ----
    int detailType = WithBean;
    std::shared_ptr<QVSLiveDetailBean> liveDetailHeaderBean;
    std::optional<long> skipaid;
    std::optional<long> skipcid;
    std::optional<long> skipgid;
    QVSItemList relatedItems;  // the operation's items; nothing until set
    int fetchType = 0;
    bool isSendPost = false;
    int sendPostType = 0;
    std::shared_ptr<QVSLivePostBean> postBean;

    // ---- Screen ----
    void viewDidLoad() override;
    void initTableView() override;
    bool fetchNewData() override;
    bool fetchMoreData() override;
    bool isNeedMore() override;
    std::shared_ptr<qvs::TableViewCell> QVSTableViewCellForRowAtIndexPath(qvs::TableView& tableView,
                                                                           const qvs::IndexPath& indexPath) override;
    double QVSAutoFitTableViewHeightForRowAtIndexPath(qvs::TableView& tableView,
                                                      const qvs::IndexPath& indexPath) override;
    void scrollViewDidScroll(qvs::ScrollView& scrollView) override;
    bool canBecomeFirstResponder() const override { return true; }
    virtual void backAction(qvs::View& sender);
    // Not while a composed record is being sent: the back button asks first.
    bool allowsSwipeBack() const override;
    // After a send the swipe leads where the back button leads, past the composer's screens.
    void swipeBackWillBegin(QVSNavigationController& navigation) override;

    // ---- Floor filter ----
    void selectButtonOnClick();
    void maskViewOnTap();
    void QVSSelectViewDidSelect(QVSSelectView& view, int value) override;

    // ---- Keyboard ----
    void keyboardWillShow(const qvs::Notification& notification);

    // ---- Bottom bar and input bars ----
    void QVSDetailTableViewBottomLikeOnClick() override;
    void QVSDetailTableViewBottomCommentOnClick() override;
    void QVSInputViewDidComment(const std::string& text, const Images& images);
    void QVSInputViewDidReply(const std::string& text, const Images& images);
    bool respondsToInputSelector(std::string_view selector) const override;
    void performInputSelector(std::string_view selector, const std::string& text, const Images& images) override;

    // ---- Floor cells ----
    void deleteComment(QVSLiveDetailOtherCell& cell, long commentIndex) override;
    void clickMoreComment(QVSLiveDetailOtherCell& cell) override;
    void replyComment(QVSLiveDetailOtherCell& cell, long commentIndex) override;
    void picClick(const Images& images, long index) override;
    void deleteReplyComment(QVSLiveDetailOtherCell& cell) override;
    void userHeaderClick(QVSLiveDetailOtherCell& cell) override;
    void cellLabelClick(QVSLiveDetailOtherCell& cell, long type, const std::optional<std::string>& link,
                        long commentIndex) override;
    void senderClick(QVSLiveDetailOtherCell& cell, long commentIndex) override;
    void likeComment(QVSLiveDetailOtherCell& cell, bool status) override;

    // ---- Head ----
    void QVSLiveDetailMainCellReportButtonOnClick() override;
    void QVSLiveDetailMainCellUserInfoOnTap() override;
    void QVSLiveDetailMainCellOprInfoOnTap(long type) override;
    void QVSLiveDetailMainCellDoctorInfoOnClick() override;
    void QVSLiveDetailMainCellExpandOnClick(QVSLiveDetailMainCell& cell) override;
    void QVSiveDetailMainCellTopItemClick() override;
    void QVSLiveDetailMainCellDidSelectLink(QVSLiveDetailMainCell& cell, const std::string& link, long type) override;
    void QVSLiveDetailMainCellContentImgOnTap(QVSLiveDetailMainCell& cell, const QVSImageViews& views,
                                              long index) override;
    void QVSLiveDetailMainCellOprImgOnTap(QVSLiveDetailMainCell& cell, const QVSImageViews& views, long index) override;

    // ---- Days grid and series title (the head leaves the grid empty: no control reaches them) ----
    void QVSOperationDaysViewSelectIndex(long index) override;
    void QVSOperationDaysViewTitleOnClick() override;

    // ---- Report, share ----
    void actionSheetClickedButtonAtIndex(qvs::ActionSheet& sheet, long buttonIndex) override;
    void alertViewClickedButtonAtIndex(qvs::AlertView& alert, long buttonIndex) override;
    void shareButtonOnClick(qvs::View& sender);
    void QVSShareViewContentWithType(int platType) override;
    void QVSShareContentHandlerSuccess() override;
    void QVSShareContentHandlerFail(int code) override;
    void showAlertView(const std::string& text);

    // ---- Sending a composed record ----
    // Starts the pipeline (once the strip's first step has run).
    void sendPostAction();
    // Publishes the record with the accepted photos (a JSON array, or nothing).
    void sendRecordWithImageBeans(const nlohmann::json* photos);
    // Updates the diary's operation information with the accepted photos (or nothing).
    void sendOprWithImageBeans(const nlohmann::json* photos);
    void showSendFailAlertView();
    void reSendPostAction();
    void reSendPhotoAction();
    void sendingAlertViewClickedButtonAtIndex(long buttonIndex);
    void sendFailAlertViewClickedButtonAtIndex(long buttonIndex);
    // Photos' server results accepted so far (JSON arrays): they only grow.
    const nlohmann::json& sendSuccessPostImgs() const { return *sendSuccessPostImgs_; }
    const nlohmann::json& sendSuccessOprImgs() const { return *sendSuccessOprImgs_; }
    int failType() const { return failType_; }
    bool isAlerting() const { return isAlerting_; }
    const std::shared_ptr<qvs::AlertView>& sendingAlert() const { return sendingAlert_; }
    const std::shared_ptr<qvs::AlertView>& sendFailAlert() const { return sendFailAlert_; }

    // ---- Privacy (the share-and-privacy menu; no control opens it yet) ----
    void moreButtonOnClick(qvs::View& sender);
    void privacyMenuDidSelect(int value);

    // ---- Related diaries (the footer; no screen asks for it yet) ----
    void sendRelateAction();
    void QVSLiveSerieOtherViewButtonOnTap(long type, long index) override;
    void QVSLiveSerieOtherViewTitleOnTap() override;
    // A diary card's record as a record bean, its title and author from the series head.
    static std::shared_ptr<QVSLiveDetailBean> getLiveDetailBean(const QVSLiveSerieHeadBean& head,
                                                                const QVSLiveSerieBean& serieBean);

    // ---- For tests ----
    const QVSLiveBeans& releateBeans() const { return releateBeans_; }
    const std::shared_ptr<QVSLiveReleateView>& releateView() const { return releateView_; }
    int selectType() const { return selectType_; }
    long sendRow() const { return sendRow_; }
    bool isTopSelected() const { return isTopSelected_; }
    const std::shared_ptr<QVSSelectView>& selectView() const { return selectView_; }
    const std::shared_ptr<qvs::Button>& selectButton() const { return selectButton_; }
    const std::shared_ptr<qvs::View>& filterMaskView() const { return maskView_; }
    const std::shared_ptr<QVSLiveDetailMainCell>& mainCell() const { return mainCell_; }
    const std::shared_ptr<QVSInputView>& commentInputView() const { return inputView_; }
    const std::shared_ptr<QVSInputView>& replyInputView() const { return replyInputView_; }
    const std::optional<qvs::IndexPath>& replyCommentIndexPath() const { return replyCommentIndexPath_; }
    const std::shared_ptr<QVSShareView>& shareView() const { return shareView_; }
    const std::shared_ptr<QVSSelectView>& rightSelectView() const { return rightSelectView_; }
    long floorCount() const { return static_cast<long>(_dataSource.size()); }
    std::shared_ptr<QVSReplyBean> floorAt(long row) const;
    qvs::TableView* table() const { return _tableView.get(); }
    // The share of the last QVSShareViewContentWithType, as handed to the share handler.
    const std::shared_ptr<QVSShareContent>& lastShareContent() const { return lastShareContent_; }

private:
    // Sending steps.
    std::function<void()> whileShown(std::function<void()> step);
    void stripTo(double to, std::function<void()> then);
    void uploadForSending(int step, std::function<void()> then);
    void sendFailed(int step);
    void stopSending(const std::string& message);
    bool hasOperationInfo() const;
    void recordPublished(std::shared_ptr<QVSLiveDetailBean> record);
    void resendRecord();
    void lookUpPublished(int page);
    void openPublished(long aid);
    void operationUpdated(const nlohmann::json* obj);
    void leaveAfterSend(QVSNavigationController& navigation);

protected:
    // What differs between the pages that show one piece of content above its floors: how the
    // head is made, who wrote the content, its id, and what the page does once loaded.
    virtual void initTableHeaderView();
    virtual long recordAuthorId() const;
    virtual long recordAid() const;
    virtual void startLoading();
    // Asks for the floors the opening road and the filter call for, with the head's parameters.
    void askForFloors(const std::shared_ptr<nlohmann::json>& params);
    // What a share of the page's content carries; a post tells its own.
    struct ShareSubject {
        long aid = 0;
        std::string title;
        std::string summery;
        std::string content;
        std::string picture;
        const char* addressFormat = kShareAddressFormat;
        // The setting naming the host the address is on.
        const char* hostSetting = QVSShareContentHandler::kSiteAddressSetting;
        int pageType = 1;
        int shareKind = 1;  // "bid" of the share record
    };
    virtual ShareSubject shareSubject() const;
    // The server's word on a write whose reply the service hands over unjudged.
    static bool accepted(const nlohmann::json* reply);
    static std::string messageOr(const nlohmann::json* reply, const char* fallback);

    void initMaskView();
    void putHeadAgain();
    // Opens or closes the filter panel; `refresh` asks for a refresh once it has closed.
    void toggleFilter(bool refresh);
    void filterAnimation(bool refresh);
    void dropDown(QVSSelectView& menu, bool open, std::function<void()> closed);
    void floorsArrived(const std::vector<std::shared_ptr<QVSReplyBean>>& floors);
    void jumpArrived(const std::vector<std::shared_ptr<QVSReplyBean>>& floors, long index);
    void appendPageOverWrittenFloors(const std::vector<std::shared_ptr<QVSReplyBean>>& floors);
    void recordArrived(const std::shared_ptr<QVSLiveDetailBean>& record, const std::shared_ptr<nlohmann::json>& params);
    // The row of a floor cell on screen, or -1.
    long rowOfCell(QVSLiveDetailOtherCell& cell);
    long rowOfFloorId(long cid) const;
    QVSLiveDetailOtherCell* visibleFloorCell(long row);
    void commentFailed(const std::shared_ptr<QVSReplyBean>& floor, const std::string& text,
                       const std::vector<std::shared_ptr<QVSPickerImageBean>>& photos);
    void removeFloorAt(long row);
    void pushScreen(const std::shared_ptr<qvs::ViewController>& screen);
    void openPerson(long kind, const std::shared_ptr<QVSPersonInfoBean>& person);
    void openWeb(const std::string& address);
    void shareWithImage(const std::shared_ptr<QVSShareContent>& content, int platType);
    void floorCountChanged();
    void emptyTextAlert();
    std::shared_ptr<QVSShareContentHandler> shareHandler();

    // Counts the floor lists asked for: a reply for an older refresh or filter is stale.
    long floorsGeneration_ = 0;
    std::shared_ptr<qvs::Button> selectButton_;
    std::shared_ptr<QVSSelectView> selectView_;
    std::shared_ptr<qvs::View> maskView_;
    bool isTopSelected_ = false;
    int selectType_ = 0;
    std::shared_ptr<QVSLiveDetailMainCell> mainCell_;
    bool isExpand_ = false;
    std::shared_ptr<QVSInputView> inputView_;
    std::shared_ptr<QVSInputView> replyInputView_;
    std::optional<qvs::IndexPath> replyCommentIndexPath_;
    double inputViewY_ = 0;
    long sendRow_ = -1;
    bool isSendComment_ = false;
    std::shared_ptr<QVSShowPicAnimationHandler> handler_;
    std::shared_ptr<QVSShareView> shareView_;
    std::shared_ptr<QVSShareContentHandler> shareHandler_;
    std::shared_ptr<QVSShareContent> lastShareContent_;
    std::shared_ptr<QVSSelectView> rightSelectView_;
    std::shared_ptr<QVSLiveReleateView> releateView_;
    QVSLiveBeans releateBeans_;
    bool isRightTopSelected_ = false;
    std::shared_ptr<qvs::AlertView> deleteAlert_;
    std::shared_ptr<qvs::AlertView> messageAlert_;
    std::shared_ptr<qvs::ActionSheet> reportSheet_;
    // Comment ids of floors whose deletion question is open, by alert tag.
    long pendingDeleteCid_ = 0;
    std::vector<long> observerTokens_;
    std::shared_ptr<nlohmann::json> sendSuccessPostImgs_;
    std::shared_ptr<nlohmann::json> sendSuccessOprImgs_;
    int failType_ = RecordPhotosStep;
    bool isAlerting_ = false;
    // A step failed while the leave question was open: the resend question follows its answer.
    bool failedWhileAsking_ = false;
    // The typed text is turned into markup once, however often the record is sent.
    bool contentMarked_ = false;
    // The last publish of the record, looked for before it goes again when its answer was lost.
    QVSLostPublish lostPublish_;
    // What she publishes here (the record or the post), under way from the tap of 发布 or
    // "重新发布" until its last answer or a failure, and at most as long as the page.
    qvs::BackgroundTask sending_;
    std::shared_ptr<qvs::AlertView> sendingAlert_;
    std::shared_ptr<qvs::AlertView> sendFailAlert_;
    // Lets server answers that come after the page has gone find nothing to change.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
