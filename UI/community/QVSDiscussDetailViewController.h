#pragma once
// The page of one community post: the post as the table's head, its comment floors as rows, the
// like and comment bar, the floor filter, paging and the jump to one comment. It is the record
// page with a post in the head: floors, filter, input bars, floor actions and the screens the
// rows lead to are the record page's; what differs is how the head is made and loaded, whose
// post it is, and leaving.
//
// Opened three ways: with the post (detailType 0, discussBean), to jump to one comment
// (detailType 1, skipaid and skipcid) or with the post id only (detailType 2, skipaid).
//
// A post just written in the composer is given with setIsSendPost(true) and its pictures: the
// page publishes it instead of loading (QVSDiscussDetailViewControllerSending.cpp): progress
// strip 0 to 0.4, pictures uploaded one after another, the post published, 0.4 to 1.0. A failure
// asks "重新发布" or "删除不发了"; leaving while sending asks first. Such a page leaves to the first
// screen of the container, past the composer.
//
// The floor actions (comment, reply, like, delete a floor or a reply), the report and the share's
// steps are the record page's. What acts on the post itself (deleting it, what a share carries)
// is in QVSDiscussDetailViewControllerActions.cpp, overriding the record page's hooks.

#include <memory>
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "UI/diary/QVSLiveDetailViewController.h"
#include "platform/graphics/Image.h"

class QVSDiscussBean;
class QVSUserInfoBean;

class QVSDiscussDetailViewController : public QVSLiveDetailViewController {
public:
    using Pictures = std::vector<qvs::ImagePtr>;
    static constexpr long kLeaveAlertTag = -111;
    static constexpr long kSendFailAlertTag = -222;
    static constexpr long kDeletePostAlertTag = -333;
    static constexpr char kPostAddressFormat[] = "/m/article/%lld";
    // A post's web page is served by the API host itself.
    static constexpr char kPostAddressHostSetting[] = "apiHost";
    static constexpr char kAlertTitle[] = "提示";
    static constexpr char kSendFailMessage[] = "帖子发布失败，是否要重新发布?";
    static constexpr char kResendTitle[] = "重新发布";
    static constexpr char kGiveUpTitle[] = "删除不发了";
    static constexpr char kLeaveMessage[] = "帖子正在发布，离开该页面后，帖子将无法正常发布，真的要离开?";
    static constexpr char kWaitTitle[] = "继续等待";
    static constexpr char kLeaveTitle[] = "狠心离开";
    static constexpr double kUploadedFraction = 0.4;

    QVSDiscussDetailViewController();
    ~QVSDiscussDetailViewController() override;

    // Sets the makers through which the home feed, the community lists and the user's own lists
    // open a post page (called once at start-up).
    static void installOpeners();

    // ---- Set by the opener (detailType, skipaid and skipcid are the record page's) ----
    std::shared_ptr<QVSDiscussBean> discussBean;
    void setDiscussBean(std::shared_ptr<QVSDiscussBean> bean) { discussBean = std::move(bean); }
    // The post was just written and is published by this page.
    void setIsSendPost(bool send) { sendsPost_ = send; }
    bool sendsPost() const { return sendsPost_; }
    // The post's pictures in order; nothing when it has none.
    void setSendImage(std::optional<Pictures> pictures) { sendImage = std::move(pictures); }
    std::optional<Pictures> sendImage;

    // ---- Screen ----
    void viewDidLoad() override;
    bool fetchNewData() override;
    void backAction(qvs::View& sender) override;
    // Leaving without a sender: after giving up publishing or deleting the post.
    void backAction();
    void alertViewClickedButtonAtIndex(qvs::AlertView& alert, long buttonIndex) override;
    void QVSLiveDetailMainCellUserInfoOnTap() override;

    // ---- Acting on the post (QVSDiscussDetailViewControllerActions.cpp) ----
    void QVSLiveDetailMainCellDeleteButtonOnClick() override;
    void deletePostAlertClickedButtonAtIndex(long buttonIndex);
    const std::shared_ptr<qvs::AlertView>& deletePostAlert() const { return postDeleteAlert_; }

    // ---- Publishing ----
    void sendingAlertViewClickedButtonAtIndex(long buttonIndex);
    void sendFailAlertViewClickedButtonAtIndex(long buttonIndex);

    // ---- For tests ----
    bool isAlerting() const { return isAlerting_; }
    const nlohmann::json& sendSuccessImgBean() const;
    const Pictures& sendFailImg() const { return sendFailImg_; }

protected:
    void initTableHeaderView() override;
    long recordAuthorId() const override;
    long recordAid() const override;
    void startLoading() override;
    ShareSubject shareSubject() const override;

private:
    std::shared_ptr<QVSUserInfoBean> postAuthor() const;
    void fillBottomBar();
    void postArrived(const std::shared_ptr<QVSDiscussBean>& post, const std::shared_ptr<nlohmann::json>& params);

    // Publishing (QVSDiscussDetailViewControllerSending.cpp).
    void startSending();
    void resend();
    void publish(bool again);
    void sendPublish(bool again);
    void lookUpPublished(int page);
    void publishedFound(const QVSDiscussBean& stored);
    void sendSucceeded(const nlohmann::json* value);
    void sendFinished();
    void sendPhotoFailed(long index, const nlohmann::json& answers);
    void sendFailed();
    void askSendFailQuestion();

    bool sendsPost_ = false;
    // Upload answers of the pictures uploaded so far, in order (a JSON array).
    std::shared_ptr<nlohmann::json> sendSuccessImgBean_;
    // The pictures not uploaded yet, in order: what a resend uploads.
    Pictures sendFailImg_;
    bool isAlerting_ = false;
    // A failure came while the leave question was open: asked about once that is answered.
    bool failureWaiting_ = false;
    // The last publish, looked for among her posts before it goes again when its answer was lost.
    QVSLostPublish lostPost_;
    std::shared_ptr<qvs::AlertView> leaveAlert_;
    std::shared_ptr<qvs::AlertView> sendFailAlert_;
    std::shared_ptr<qvs::AlertView> postDeleteAlert_;
};
