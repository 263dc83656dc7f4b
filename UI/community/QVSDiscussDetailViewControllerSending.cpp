// Publishing a post just written in the composer: the pictures are uploaded one after another,
// then the post goes out; the strip under the bar shows 0 to 0.4 before and 0.4 to 1.0 after.
//
// The pictures not uploaded yet are kept in order, and the answers of those that were: a
// resend uploads the rest and publishes all of them, whichever picture failed. A publish whose
// answer was lost may have been stored: before it goes again her newest posts are read
// (QVSLostPublish), so "重新发布" never stores it twice. Answers that come after the page has
// gone find nothing to change.

#include <nlohmann/json.hpp>

#include "UI/community/QVSDiscussDetailViewController.h"
#include "basicframework/QVSTypeConverter.h"
#include "business/community/QVSDiscussBean.h"
#include "business/community/QVSDiscussBiz.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/BackgroundTask.h"

namespace {

// What the server made of the post, as a publish answer would have brought it.
void takeStored(QVSDiscussBean& post, const QVSDiscussBean& stored) {
    post.aid = stored.aid;
    post.userid = stored.userid;
    post.create_time = stored.create_time;
    post.summery = stored.summery;
    post._bigUrlsBean = stored._bigUrlsBean;
    post._bigUrls = stored._bigUrls;
    post._picUrls = stored._picUrls;
}

}  // namespace

void QVSDiscussDetailViewController::startSending() {
    if (!discussBean) return;
    // The composer's 发布 pushed the page: what she sent is under way from here.
    sending_ = qvs::BackgroundTask::begin();
    // Links are marked once, here: a resend sends the same text.
    std::string content = QVSTypeConverter::checkStringHasURL(discussBean->content.value_or(""));
    content = QVSTypeConverter::checkStyle(content);
    discussBean->content = content;
    discussBean->_serverContent = content;
    // The head was laid out from the text as typed: it shows the post as it goes out, links and
    // all, and keeps showing it once published.
    if (mainCell_) {
        mainCell_->refreshData(discussBean);
        putHeadAgain();
    }
    sendFailImg_ = sendImage.value_or(Pictures{});
    *sendSuccessImgBean_ = nlohmann::json::array();
    publish(false);
}

void QVSDiscussDetailViewController::resend() {
    sending_ = qvs::BackgroundTask::begin();
    publish(true);
}

// Each attempt grows the strip to 0.4 once; a lookup for a lost publish runs there, before the
// publish it may spare.
void QVSDiscussDetailViewController::publish(bool again) {
    discussBean->_isSending = true;
    std::weak_ptr<int> alive = alive_;
    showProcessFrom(0, kUploadedFraction, [this, alive, again] {
        if (alive.expired()) return;
        if (again && lostPost_.unknown())
            lookUpPublished(1);
        else
            sendPublish(again);
    });
}

void QVSDiscussDetailViewController::sendPublish(bool again) {
    nlohmann::json params = {{"title", discussBean->title.value_or("")},
                             {"content", discussBean->_serverContent.value_or("")}};
    if (again) params["sendSuccessImgBeans"] = *sendSuccessImgBean_;
    // What this attempt uploads: a picture failure's index counts within these.
    QVSPhotoList pictures(sendFailImg_.begin(), sendFailImg_.end());
    lostPost_.sending(discussBean->_serverContent.value_or(""));
    std::weak_ptr<int> alive = alive_;
    auto succeeded = [this, alive](long, const nlohmann::json* value) {
        if (!alive.expired()) sendSucceeded(value);
    };
    auto photoFailed = [this, alive](long index, const nlohmann::json& answers) {
        if (!alive.expired()) sendPhotoFailed(index, answers);
    };
    auto failed = [this, alive](long code, const QVSNetworkError* error) {
        if (alive.expired()) return;
        lostPost_.failed(code, error);
        sendFailed();
    };
    auto& discuss = QVSDiscussBiz::shareInstance();
    if (again)
        discuss.requestReSendPost(params, pictures, succeeded, photoFailed, failed);
    else
        discuss.requestSendPost(params, pictures, succeeded, photoFailed, failed);
}

// Her posts, newest first, until the lost one turns up or the posts predate its send.
void QVSDiscussDetailViewController::lookUpPublished(int page) {
    auto me = QVSUserDataCenter::shareInstance().getCurrentUser();
    const long userid = me ? me->userid.value_or(0) : 0;
    if (userid == 0) {
        // Nobody to look for (signed out meanwhile): sent again as before.
        lostPost_.settle();
        return sendPublish(true);
    }
    auto params = std::make_shared<nlohmann::json>(nlohmann::json{{"userid", userid}, {"page", page}});
    std::weak_ptr<int> alive = alive_;
    // A read of the send's own: an ending lets it run.
    qvs::BackgroundTask::Scope queued(sending_);
    QVSUserBiz::shareInstance().requestUserDiscuss(
        params, page == 1 ? 0 : 1,
        [this, alive, params, page](long, const std::vector<std::shared_ptr<QVSDiscussBean>>& posts) {
            if (alive.expired()) return;
            for (const auto& post : posts)
                if (post && post->aid.value_or(0) != 0 && post->title == discussBean->title &&
                    lostPost_.isIt(post->content, post->create_time))
                    return publishedFound(*post);
            const bool older = !posts.empty() && posts.back() && lostPost_.predates(posts.back()->create_time);
            if (!older && QVSLostPublish::readsOn(page, QVSBasicBiz::hasNextPage(*params), posts.size()))
                return lookUpPublished(page + 1);
            lostPost_.settle();
            sendPublish(true);
        },
        [this, alive](long, const QVSNetworkError*) {
            // Still not known whether it was stored: ask again rather than risk a second post.
            if (!alive.expired()) askSendFailQuestion();
        });
}

void QVSDiscussDetailViewController::publishedFound(const QVSDiscussBean& stored) {
    lostPost_.settle();
    takeStored(*discussBean, stored);
    sendFinished();
}

void QVSDiscussDetailViewController::sendSucceeded(const nlohmann::json* value) {
    discussBean->refreshWithDic(value);
    sendFinished();
}

void QVSDiscussDetailViewController::sendFinished() {
    sending_.end();  // the last answer: the strip only fills up
    sendImage.reset();
    sendFailImg_.clear();
    *sendSuccessImgBean_ = nlohmann::json::array();
    failureWaiting_ = false;
    discussBean->_isSending = false;
    discussBean->_userInfo = QVSUserDataCenter::shareInstance().getCurrentUser();
    std::weak_ptr<int> alive = alive_;
    showProcessFrom(kUploadedFraction, 1.0, [this, alive] {
        if (!alive.expired()) setBottomButtonForbidden(false);
    });
}
void QVSDiscussDetailViewController::sendPhotoFailed(long index, const nlohmann::json& answers) {
    if (answers.is_array())
        for (const auto& answer : answers) sendSuccessImgBean_->push_back(answer);
    if (index >= 0 && index < static_cast<long>(sendFailImg_.size()))
        sendFailImg_.erase(sendFailImg_.begin(), sendFailImg_.begin() + index);
    askSendFailQuestion();
}

void QVSDiscussDetailViewController::sendFailed() {
    // The pictures' answers of this attempt are not handed back: a resend uploads them again.
    askSendFailQuestion();
}

void QVSDiscussDetailViewController::askSendFailQuestion() {
    sending_.end();
    hiddenProcessView();
    if (isAlerting_) {
        // Only the leave question can be open while a request runs: ask once it is answered.
        failureWaiting_ = true;
        return;
    }
    isAlerting_ = true;
    sendFailAlert_ = std::make_shared<qvs::AlertView>(kAlertTitle, kSendFailMessage, this, kResendTitle,
                                                      std::vector<std::string>{kGiveUpTitle});
    sendFailAlert_->setTag(kSendFailAlertTag);
    sendFailAlert_->show();
}

void QVSDiscussDetailViewController::sendFailAlertViewClickedButtonAtIndex(long buttonIndex) {
    isAlerting_ = false;
    if (buttonIndex == 1) {
        discussBean->_isSending = false;
        backAction();
    } else {
        resend();
    }
}

void QVSDiscussDetailViewController::sendingAlertViewClickedButtonAtIndex(long buttonIndex) {
    isAlerting_ = false;
    if (buttonIndex == 1) {
        failureWaiting_ = false;
        if (discussBean) discussBean->_isSending = false;
        backAction();
        return;
    }
    if (failureWaiting_) {
        failureWaiting_ = false;
        askSendFailQuestion();
    }
}
