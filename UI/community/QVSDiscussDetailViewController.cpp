/*
 * Puts a community post at the head of the inherited record page and handles its loading and
 * leaving. startLoading either publishes a new post or refreshes the table. fetchNewData asks for
 * the post first, and only when it arrives does postArrived refill the head and bar and ask for
 * the floors. discussBean is the shared state: each post that arrives replaces it, and the ids,
 * author and counters are read from it. While it is being sent, leaving goes through a question
 * whose answer returns in alertViewClickedButtonAtIndex.
 */
#include "UI/community/QVSDiscussDetailViewController.h"

#include <nlohmann/json.hpp>

#include "UI/basicUI/QVSNavigationBar.h"
#include "UI/diary/QVSInputView.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/ColorExtension.h"
#include "business/community/QVSDiscussBean.h"
#include "business/community/QVSDiscussBiz.h"
#include "business/user/QVSPersonInfoBean.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableView.h"

// Starts as an empty JSON array, not null, so it reads as a list before the first upload.
QVSDiscussDetailViewController::QVSDiscussDetailViewController()
    : sendSuccessImgBean_(std::make_shared<nlohmann::json>(nlohmann::json::array())) {}

// The alerts are given this page as their delegate and are shared objects that may outlive it;
// clearing the delegate keeps a late button tap from reaching a destroyed page.
QVSDiscussDetailViewController::~QVSDiscussDetailViewController() {
    if (leaveAlert_) leaveAlert_->setDelegate(nullptr);
    if (sendFailAlert_) sendFailAlert_->setDelegate(nullptr);
    if (postDeleteAlert_) postDeleteAlert_->setDelegate(nullptr);
}

const nlohmann::json& QVSDiscussDetailViewController::sendSuccessImgBean() const { return *sendSuccessImgBean_; }

std::shared_ptr<QVSUserInfoBean> QVSDiscussDetailViewController::postAuthor() const {
    return discussBean ? discussBean->_userInfo : nullptr;
}

// The id inside the author's own bean comes first, then the post's userid, then 0 when neither is
// known.
long QVSDiscussDetailViewController::recordAuthorId() const {
    if (auto author = postAuthor(); author && author->userid) return *author->userid;
    return discussBean ? discussBean->userid.value_or(0) : 0;
}

// An aid of 0 counts as missing: with aid 0 and skipaid 57 the answer is 57. A result of 0 tells
// fetchNewData that there is nothing to ask for.
long QVSDiscussDetailViewController::recordAid() const {
    if (discussBean && discussBean->aid.value_or(0) != 0) return *discussBean->aid;
    return skipaid.value_or(0);
}

// ---- Set-up ----

void QVSDiscussDetailViewController::viewDidLoad() {
    QVSLiveDetailViewController::viewDidLoad();
    // The post page's own looks on the record page's bar and filter cover.
    if (auto* share = navigationBar ? dynamic_cast<qvs::Button*>(navigationBar->rightView().get()) : nullptr) {
        qvs::ImagePtr pressed = qvs::Image::named("share_c.png");
        share->setBackgroundImage(pressed, qvs::ControlState::Highlighted);
        share->setBackgroundImage(pressed, qvs::ControlState::Selected);
    }
    if (filterMaskView()) filterMaskView()->setBackgroundColor(ColorExtension::fromHexValue(0x999999));
}

void QVSDiscussDetailViewController::initTableHeaderView() {
    // A head already in the table is kept, so a repeated call does not replace it.
    if (_tableView->tableHeaderView()) return;
    mainCell_ = QVSLiveDetailMainCell::initDiscussWithFrame({0, 0, _tableView->frame().width(), 0});
    mainCell_->setSendingPics(sendImage.value_or(Pictures{}));
    mainCell_->delegate = this;
    // Without a post yet, the cell is made but not put into the table. It must exist all the same,
    // because postArrived fills mainCell_ when the post comes.
    if (discussBean) {
        mainCell_->refreshData(discussBean);
        _tableView->setTableHeaderView(mainCell_);
    }
}

void QVSDiscussDetailViewController::fillBottomBar() {
    // The like state is set only together with a known like count; otherwise the count shows 0 and
    // the like state is left as it was.
    if (discussBean && discussBean->ding_num) {
        updateButtomLikeNum(static_cast<int>(*discussBean->ding_num));
        setLike(discussBean->_isLike);
    } else {
        updateButtomLikeNum(0);
    }
    updateButtomCommentNum(discussBean ? static_cast<int>(discussBean->comment_num.value_or(0)) : 0);
}

void QVSDiscussDetailViewController::startLoading() {
    fillBottomBar();
    sendRow_ = -1;
    // The bar waits for the post from the server, or for the new post to be published.
    setBottomButtonForbidden(true);
    if (sendsPost_)
        startSending();
    else
        refreshTable(true);
}

// ---- Loading ----

bool QVSDiscussDetailViewController::fetchNewData() {
    sendRow_ = -1;
    // The page counter moves when the first page of floors arrives: a failed refresh leaves it
    // after the floors still shown.
    auto params = std::make_shared<nlohmann::json>(nlohmann::json::object());
    long aid = recordAid();
    if (aid == 0) {
        // Nothing to ask for (a new post not published yet): the header closes again.
        resumeHeader();
        return true;
    }
    (*params)["aid"] = aid;
    (*params)["page"] = 1;
    // Marks this request as the newest. If refresh 4 is still open when another request raises the
    // number to 5, the answer to 4 finds 4 != 5 and closes the header without touching the post.
    const long sent = ++floorsGeneration_;
    // The answers may come after the page is gone, so both callbacks test this before they touch
    // any member.
    std::weak_ptr<int> alive = alive_;
    QVSDiscussBiz::shareInstance().requestDiscussHeadPost(
        *params, 0,
        [this, alive, params, sent](long, const std::shared_ptr<QVSDiscussBean>& post) {
            if (alive.expired()) return;
            // A newer refresh or filter asks for its own floors.
            if (sent != floorsGeneration_) return resumeHeader();
            postArrived(post, params);
        },
        [this, alive](long, const QVSNetworkError*) {
            if (!alive.expired()) resumeHeader();
        });
    return true;
}

void QVSDiscussDetailViewController::postArrived(const std::shared_ptr<QVSDiscussBean>& post,
                                                 const std::shared_ptr<nlohmann::json>& params) {
    // An answer without a post is handled like a failure: the old post stays and no floors are
    // asked for.
    if (!post) {
        resumeHeader();
        return;
    }
    // Set before the steps below, since fillBottomBar and the id lookups read the post from here.
    discussBean = post;
    fillBottomBar();
    mainCell_->refreshData(post);
    putHeadAgain();
    _tableView->reloadData();
    resumeHeader();
    setBottomButtonForbidden(false);
    // Uses the same parameters as the post request, so the floors are those of the same aid, from
    // page 1.
    askForFloors(params);
}

// ---- Where the head leads ----

void QVSDiscussDetailViewController::QVSLiveDetailMainCellUserInfoOnTap() {
    auto author = postAuthor();
    if (!author) return;
    auto person = std::make_shared<QVSPersonInfoBean>();
    person->initWithUserInfoBean(*author);
    // An author without a type is opened as type 1.
    openPerson(author->type.value_or(1), person);
}

// ---- Leaving ----

void QVSDiscussDetailViewController::backAction(qvs::View& sender) {
    // Full opacity is restored first, because the page may stay open behind the leave question.
    sender.setAlpha(1);
    backAction();
}

void QVSDiscussDetailViewController::backAction() {
    if (inputView_) inputView_->dismissInputView();
    if (replyInputView_) replyInputView_->dismissInputView();
    if (discussBean && discussBean->_isSending) {
        // Further back taps are ignored while a question is open, so the alerts do not pile up.
        if (isAlerting_) return;
        isAlerting_ = true;
        leaveAlert_ = std::make_shared<qvs::AlertView>(kAlertTitle, kLeaveMessage, this, kWaitTitle,
                                                       std::vector<std::string>{kLeaveTitle});
        leaveAlert_->setTag(kLeaveAlertTag);
        leaveAlert_->show();
        return;
    }
    auto* navigation = dynamic_cast<QVSNavigationController*>(parentViewController());
    // Outside a QVSNavigationController there is nothing to pop and the page stays.
    if (!navigation) return;
    // A page opened by the composer leaves past it, to where the composer was opened from.
    if (sendsPost_)
        navigation->pop2RootViewControllerAnimated(true);
    else
        navigation->popViewControllerAnimated(true);
}

// An alert has to match both the stored object and its tag. Anything else, including the record
// page's own alerts, goes to the base class.
void QVSDiscussDetailViewController::alertViewClickedButtonAtIndex(qvs::AlertView& alert, long buttonIndex) {
    if (&alert == leaveAlert_.get() && alert.tag() == kLeaveAlertTag)
        sendingAlertViewClickedButtonAtIndex(buttonIndex);
    else if (&alert == sendFailAlert_.get() && alert.tag() == kSendFailAlertTag)
        sendFailAlertViewClickedButtonAtIndex(buttonIndex);
    else if (&alert == postDeleteAlert_.get() && alert.tag() == kDeletePostAlertTag)
        deletePostAlertClickedButtonAtIndex(buttonIndex);
    else
        QVSLiveDetailViewController::alertViewClickedButtonAtIndex(alert, buttonIndex);
}
