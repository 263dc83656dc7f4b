// Publishing a post just written in the composer: the pictures are uploaded one after another,
// then the post goes out; the strip under the bar shows 0 to 0.4 before and 0.4 to 1.0 after.
//
// The pictures not uploaded yet are kept in order, and the answers of those that were: a
// resend uploads the rest and publishes all of them, whichever picture failed. Answers that
// come after the page has gone find nothing to change.

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "UI/community/QVSDiscussDetailViewController.h"
#include "basicframework/QVSTypeConverter.h"
#include "business/community/QVSDiscussBean.h"
#include "business/community/QVSDiscussBiz.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserDataCenter.h"
#include "business/user/QVSUserInfoBean.h"
#include "platform/foundation/Date.h"

namespace {

// How far a stored post's time may lie from the send's start and still be the same post.
constexpr long long kSameDaySeconds = 86400;

}  // namespace

void QVSDiscussDetailViewController::startSending() {
    if (!discussBean) return;
    // Links are marked once, here: a resend sends the same text.
    std::string content = QVSTypeConverter::checkStringHasURL(discussBean->content.value_or(""));
    content = QVSTypeConverter::checkStyle(content);
    discussBean->content = content;
    discussBean->_serverContent = content;
    sendFailImg_ = sendImage.value_or(Pictures{});
    *sendSuccessImgBean_ = nlohmann::json::array();
    sendStarted_ = static_cast<long long>(qvs::secondsSince1970(qvs::WallClock::now()));
    publish(false);
}

// A publish that failed after its pictures went up may have been stored with its answer lost:
// her newest posts are read first and one with the same text from the same day counts as
// published, so "重新发布" never stores the post twice.
void QVSDiscussDetailViewController::resend() {
    if (!publishFailed_) return publish(true);
    discussBean->_isSending = true;
    std::weak_ptr<int> alive = alive_;
    showProcessFrom(0, kUploadedFraction, [this, alive] {
        if (!alive.expired()) lookUpPublished();
    });
}

void QVSDiscussDetailViewController::lookUpPublished() {
    auto me = QVSUserDataCenter::shareInstance().getCurrentUser();
    auto params = std::make_shared<nlohmann::json>(
        nlohmann::json{{"userid", me ? me->userid.value_or(0) : 0}, {"page", 1}});
    std::weak_ptr<int> alive = alive_;
    QVSUserBiz::shareInstance().requestUserDiscuss(
        params, 0,
        [this, alive](long, const std::vector<std::shared_ptr<QVSDiscussBean>>& posts) {
            if (alive.expired()) return;
            publishFailed_ = false;
            for (const auto& post : posts) {
                if (!post || post->aid.value_or(0) == 0 || post->title != discussBean->title.value_or("") ||
                    post->content != discussBean->_serverContent.value_or("") ||
                    std::llabs(post->create_time.value_or(0) - sendStarted_) > kSameDaySeconds)
                    continue;
                return postFound(*post);
            }
            publish(true);
        },
        [this, alive](long, const QVSNetworkError*) {
            // Still not known whether it was stored: ask again rather than risk a second post.
            if (!alive.expired()) askSendFailQuestion();
        });
}

void QVSDiscussDetailViewController::postFound(const QVSDiscussBean& post) {
    discussBean->aid = post.aid;
    discussBean->create_time = post.create_time;
    discussBean->_bigUrlsBean = post._bigUrlsBean;
    discussBean->_bigUrls = post._bigUrls;
    discussBean->_picUrls = post._picUrls;
    sendFinished();
}

void QVSDiscussDetailViewController::publish(bool again) {
    discussBean->_isSending = true;
    nlohmann::json params = {{"title", discussBean->title.value_or("")},
                             {"content", discussBean->_serverContent.value_or("")}};
    if (again) params["sendSuccessImgBeans"] = *sendSuccessImgBean_;
    // What this attempt uploads: a picture failure's index counts within these.
    QVSPhotoList pictures(sendFailImg_.begin(), sendFailImg_.end());
    std::weak_ptr<int> alive = alive_;
    showProcessFrom(0, kUploadedFraction, [this, alive, params, pictures, again] {
        if (alive.expired()) return;
        auto succeeded = [this, alive](long, const nlohmann::json* value) {
            if (!alive.expired()) sendSucceeded(value);
        };
        auto photoFailed = [this, alive](long index, const nlohmann::json& answers) {
            if (!alive.expired()) sendPhotoFailed(index, answers);
        };
        auto failed = [this, alive](long, const QVSNetworkError*) {
            if (!alive.expired()) sendFailed();
        };
        auto& discuss = QVSDiscussBiz::shareInstance();
        if (again)
            discuss.requestReSendPost(params, pictures, succeeded, photoFailed, failed);
        else
            discuss.requestSendPost(params, pictures, succeeded, photoFailed, failed);
    });
}

void QVSDiscussDetailViewController::sendSucceeded(const nlohmann::json* value) {
    discussBean->refreshWithDic(value);
    sendFinished();
}

void QVSDiscussDetailViewController::sendFinished() {
    sendImage.reset();
    sendFailImg_.clear();
    *sendSuccessImgBean_ = nlohmann::json::array();
    failureWaiting_ = false;
    publishFailed_ = false;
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
    publishFailed_ = true;
    askSendFailQuestion();
}

void QVSDiscussDetailViewController::askSendFailQuestion() {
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
