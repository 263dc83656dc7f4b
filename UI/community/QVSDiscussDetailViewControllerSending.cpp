// Publishing a post just written in the composer: the pictures are uploaded one after another,
// then the post goes out; the strip under the bar shows 0 to 0.4 before and 0.4 to 1.0 after.
//
// The pictures not uploaded yet are kept in order, and the answers of those that were: a
// resend uploads the rest and publishes all of them, whichever picture failed. Answers that
// come after the page has gone find nothing to change.

#include <nlohmann/json.hpp>

#include "UI/community/QVSDiscussDetailViewController.h"
#include "basicframework/QVSTypeConverter.h"
#include "business/community/QVSDiscussBean.h"
#include "business/community/QVSDiscussBiz.h"
#include "business/user/QVSUserDataCenter.h"

void QVSDiscussDetailViewController::startSending() {
    if (!discussBean) return;
    // Links are marked once, here: a resend sends the same text.
    std::string content = QVSTypeConverter::checkStringHasURL(discussBean->content.value_or(""));
    content = QVSTypeConverter::checkStyle(content);
    discussBean->content = content;
    discussBean->_serverContent = content;
    sendFailImg_ = sendImage.value_or(Pictures{});
    *sendSuccessImgBean_ = nlohmann::json::array();
    publish(false);
}

void QVSDiscussDetailViewController::resend() { publish(true); }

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
    sendImage.reset();
    sendFailImg_.clear();
    *sendSuccessImgBean_ = nlohmann::json::array();
    failureWaiting_ = false;
    discussBean->_isSending = false;
    discussBean->refreshWithDic(value);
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
