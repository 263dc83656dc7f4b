// Publishing a composed record from the record page: the record's photos, the record, the
// photos before the operation and the operation information, each step continuing when the
// progress strip has moved on. A failed step asks whether to send again and resumes there,
// reusing every upload the server accepted. Answers that arrive after the page has gone change
// nothing.

#include <cmath>

#include <nlohmann/json.hpp>

#include "UI/diary/DiaryListSupport.h"
#include "UI/diary/QVSMineLiveViewController.h"
#include "UI/diary/QVSLiveDetailViewController.h"
#include "UI/basicUI/QVSProcessView.h"
#include "UI/frame/QVSAppDelegate.h"
#include "UI/frame/QVSNavigationController.h"
#include "basicframework/DateExtension.h"
#include "basicframework/QVSTypeConverter.h"
#include "business/diary/QVSLiveBiz.h"
#include "business/diary/QVSLiveDetailBean.h"
#include "business/diary/QVSLivePostBean.h"
#include "business/diary/QVSLiveSerieBean.h"
#include "business/photo/QVSPhotoBiz.h"
#include "business/reference/QVSDoctorBean.h"
#include "business/reference/QVSHospitalBean.h"
#include "business/user/QVSUserDataCenter.h"
#include "platform/foundation/BackgroundTask.h"
#include "platform/foundation/Date.h"

using nlohmann::json;

namespace {

bool sendingFilled(const std::optional<std::string>& text) { return text && !text->empty(); }

bool sendingHasId(const std::optional<long>& id) { return id && *id != 0; }

// A day "yyyy-MM-dd" as whole seconds since 1970 at its local midnight.
std::optional<long long> sendingDaySeconds(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    auto date = DateExtension::dateWithString(*text);
    if (!date) return std::nullopt;
    return static_cast<long long>(std::floor(qvs::secondsSince1970(*date)));
}

long long sendingNowSeconds() { return static_cast<long long>(std::floor(qvs::secondsSince1970(qvs::WallClock::now()))); }

// {"<id key>": id or null, "<name key>": name}: the picked entry's id and name, the typed name
// standing in for a picked entry without one. Without a picked entry the name key is left out
// when `typedKeyOptional` and nothing was typed.
json sendingPart(bool picked, const std::optional<long>& id, const std::optional<std::string>& pickedName,
                 const std::optional<std::string>& typedName, const char* idKey, const char* nameKey,
                 bool typedKeyOptional) {
    json part = json::object();
    part[idKey] = picked && sendingHasId(id) ? json(*id) : json(nullptr);
    if (picked && sendingFilled(pickedName))
        part[nameKey] = *pickedName;
    else if (sendingFilled(typedName) || (typedKeyOptional && typedName))
        part[nameKey] = *typedName;
    else if (picked || !typedKeyOptional)
        part[nameKey] = "";
    return part;
}

// One of the two writes of a send; its answers reach the page only while it is there.
using SendingWriteCall = void (QVSLiveBiz::*)(const json&, long, QVSLiveBiz::ObjBlock, QVSFailBlock);
void sendingWrite(SendingWriteCall write, const json& body, long gid, const std::weak_ptr<int>& alive,
                  std::function<void(const json*)> accepted, QVSFailBlock failed) {
    (QVSLiveBiz::shareInstance().*write)(
        body, gid,
        [alive, accepted = std::move(accepted)](long, const json* obj) {
            if (!alive.expired()) accepted(obj);
        },
        [alive, failed = std::move(failed)](long code, const QVSNetworkError* error) {
            if (!alive.expired()) failed(code, error);
        });
}

bool sendingRecordType(int type) {
    return type == QVSLiveDetailViewController::SendRecordAndOperation ||
           type == QVSLiveDetailViewController::SendRecordOnly;
}

}  // namespace

std::function<void()> QVSLiveDetailViewController::whileShown(std::function<void()> step) {
    std::weak_ptr<int> alive = alive_;
    return [alive, step = std::move(step)] {
        if (!alive.expired() && step) step();
    };
}

void QVSLiveDetailViewController::stripTo(double to, std::function<void()> then) {
    showProcessFrom(processView->endValue, to, whileShown(std::move(then)));
}

// Something was entered for the operation: a doctor, a hospital, a price or photos before it.
bool QVSLiveDetailViewController::hasOperationInfo() const {
    const QVSLivePostBean& bean = *postBean;
    bool doctor = sendingFilled(bean.doctorName) ||
                  (bean.doctorBean && (sendingHasId(bean.doctorBean->doctorId) || sendingFilled(bean.doctorBean->doctorName)));
    bool hospital = sendingFilled(bean.hospital) ||
                    (bean.hospitalBean &&
                     (sendingHasId(bean.hospitalBean->hospitalId) || sendingFilled(bean.hospitalBean->hospitalName)));
    bool photos = bean.jusnowOprImg && !bean.jusnowOprImg->empty();
    return doctor || hospital || bean.price >= 1 || photos;
}

void QVSLiveDetailViewController::sendPostAction() {
    if (!postBean) return;
    postBean->isSending = true;
    // An operation without anything entered has nothing to update; whatever was entered goes.
    if (sendPostType == SendRecordAndOperation && !hasOperationInfo()) sendPostType = SendRecordOnly;
    if (sendingRecordType(sendPostType)) {
        // A record without a readable day is not sent at all, rather than dated 1970.
        if (!sendingDaySeconds(postBean->recordDate)) return stopSending(kUnreadableDateText);
        uploadForSending(RecordPhotosStep, [this] {
            stripTo(0.5, [this] { sendRecordWithImageBeans(sendSuccessPostImgs_.get()); });
        });
    } else if (sendPostType == SendOperationOnly) {
        if (postBean->jusnowOprImg && !postBean->jusnowOprImg->empty()) {
            uploadForSending(BeforePhotosStep, [this] {
                stripTo(0.5, [this] { sendOprWithImageBeans(sendSuccessOprImgs_.get()); });
            });
        } else {
            stripTo(0.5, [this] { sendOprWithImageBeans(nullptr); });
        }
    } else {
        postBean->isSending = false;
        sending_.end();
    }
}

// Uploads the photos of one step that the server has not accepted yet (those after the
// accepted ones, which are the first ones), adds the results to the accepted list and goes on.
// A failure keeps what was accepted before the failed photo.
void QVSLiveDetailViewController::uploadForSending(int step, std::function<void()> then) {
    const bool record = step == RecordPhotosStep;
    const QVSLivePostBean::Images& pending = record ? postBean->jusnowContentPics : postBean->jusnowOprImg;
    std::shared_ptr<json> accepted = record ? sendSuccessPostImgs_ : sendSuccessOprImgs_;
    QVSPhotoList remaining;
    if (pending)
        for (std::size_t i = accepted->size(); i < pending->size(); ++i) remaining.push_back((*pending)[i]);
    std::weak_ptr<int> alive = alive_;
    QVSPhotoBiz::shareInstance().uploadPhotos(
        remaining,
        [alive, accepted, then = std::move(then)](long, const json& results) {
            if (alive.expired()) return;
            for (const auto& result : results) accepted->push_back(result);
            then();
        },
        [this, alive, accepted, step](long, const json& results) {
            if (alive.expired()) return;
            for (const auto& result : results) accepted->push_back(result);
            sendFailed(step);
        });
}

void QVSLiveDetailViewController::sendFailed(int step) {
    sending_.end();
    failType_ = step;
    showSendFailAlertView();
}

void QVSLiveDetailViewController::stopSending(const std::string& message) {
    sending_.end();
    hiddenProcessView();
    postBean->isSending = false;
    showAlertView(message);
}

void QVSLiveDetailViewController::sendRecordWithImageBeans(const json* photos) {
    auto day = sendingDaySeconds(postBean->recordDate);
    if (!day) return stopSending(kUnreadableDateText);
    json beautify = {{"date", *day + (postBean->isToday ? kTodayOffsetSeconds : 0)},
                     {"pain", postBean->painLevel},
                     {"isPrivate", postBean->isScert ? 1 : 0}};
    // The typed text becomes markup once: marking markup again would escape its own links.
    if (!contentMarked_) {
        postBean->content = QVSTypeConverter::checkStyle(QVSTypeConverter::checkStringHasURL(postBean->content.value_or("")));
        contentMarked_ = true;
    }
    postBean->servercontent = postBean->content;
    json body = {{"content", *postBean->servercontent}, {"beautify", beautify}};
    if (photos) body["photoes"] = *photos;
    const long gid = postBean->gid;
    lostPublish_.sending(*postBean->servercontent, beautify["date"].get<long long>());
    stripTo(0.5, [this, body, gid] {
        sendingWrite(
            &QVSLiveBiz::sendLive8Post, body, gid, alive_,
            [this](const json* obj) {
                const json empty = json::object();
                recordPublished(std::make_shared<QVSLiveDetailBean>(obj && obj->is_object() ? obj : &empty));
            },
            [this](long code, const QVSNetworkError* error) {
                lostPublish_.failed(code, error);
                sendFailed(PublishStep);
            });
    });
}

// A publish whose answer was lost may have been stored: the diary's records are read first
// (QVSLostPublish), so "重新发布" never stores it twice.
void QVSLiveDetailViewController::resendRecord() {
    if (!lostPublish_.unknown()) return sendRecordWithImageBeans(sendSuccessPostImgs_.get());
    lookUpPublished(1);
}

void QVSLiveDetailViewController::lookUpPublished(int page) {
    auto params = std::make_shared<json>(json{{"gid", postBean->gid}, {"page", page}});
    std::weak_ptr<int> alive = alive_;
    // A read of the send's own: an ending lets it run.
    qvs::BackgroundTask::Scope queued(sending_);
    QVSLiveBiz::shareInstance().getLivesSerie(
        params, page == 1 ? 0 : 1,
        [this, alive, params, page](long, const std::vector<std::shared_ptr<QVSLiveSerieBean>>& records) {
            if (alive.expired()) return;
            for (const auto& record : records)
                if (record && record->aid.value_or(0) != 0 && lostPublish_.isIt(record->content, record->create_time))
                    return openPublished(*record->aid);
            if (QVSLostPublish::readsOn(page, QVSBasicBiz::hasNextPage(*params), records.size()))
                return lookUpPublished(page + 1);
            lostPublish_.settle();
            sendRecordWithImageBeans(sendSuccessPostImgs_.get());
        },
        [this, alive](long, const QVSNetworkError*) {
            // Still not known whether it was stored: ask again rather than risk a second record.
            if (!alive.expired()) sendFailed(PublishStep);
        });
}

// The stored record, read whole; without its page the record is shown from what was sent.
void QVSLiveDetailViewController::openPublished(long aid) {
    lostPublish_.settle();
    std::weak_ptr<int> alive = alive_;
    auto fallback = [this, alive, aid] {
        if (alive.expired()) return;
        const json found = {{"article", {{"aid", aid}, {"content", postBean->servercontent.value_or("")}}}};
        recordPublished(std::make_shared<QVSLiveDetailBean>(&found));
    };
    qvs::BackgroundTask::Scope queued(sending_);
    QVSLiveBiz::shareInstance().getLiveDetail(
        json{{"aid", aid}}, 0,
        [this, alive, fallback](long, const std::shared_ptr<QVSLiveDetailBean>& record) {
            if (alive.expired()) return;
            if (record && record->aid.value_or(0) != 0)
                recordPublished(record);
            else
                fallback();
        },
        [fallback](long, const QVSNetworkError*) { fallback(); });
}

void QVSLiveDetailViewController::recordPublished(std::shared_ptr<QVSLiveDetailBean> record) {
    liveDetailHeaderBean = std::move(record);
    liveDetailHeaderBean->userInfo = QVSUserDataCenter::shareInstance().getCurrentUser();
    if (liveDetailHeaderBean->createTime.value_or(0) == 0) liveDetailHeaderBean->createTime = sendingNowSeconds();
    if (!sendingFilled(liveDetailHeaderBean->title) && sendingFilled(postBean->postTitle))
        liveDetailHeaderBean->title = postBean->postTitle;

    if (sendPostType == SendRecordOnly) {
        sending_.end();  // the last answer: the strip only fills up
        stripTo(1.0, [this] {
            setBottomButtonForbidden(false);
            mainCell_->refreshData(liveDetailHeaderBean);
            putHeadAgain();
            postBean->isSending = false;
        });
    } else if (postBean->jusnowOprImg && !postBean->jusnowOprImg->empty()) {
        stripTo(0.6, [this] {
            uploadForSending(BeforePhotosStep, [this] {
                stripTo(0.7, [this] { sendOprWithImageBeans(sendSuccessOprImgs_.get()); });
            });
        });
    } else {
        stripTo(0.7, [this] { sendOprWithImageBeans(nullptr); });
    }
}

void QVSLiveDetailViewController::sendOprWithImageBeans(const json* photos) {
    const QVSLivePostBean& bean = *postBean;
    const auto& hospital = bean.hospitalBean;
    const auto& doctor = bean.doctorBean;
    json body = {
        {"hospital", sendingPart(hospital != nullptr, hospital ? hospital->hospitalId : std::nullopt,
                                 hospital ? hospital->hospitalName : std::nullopt, bean.hospital, "hospitalId",
                                 "hospitalName", true)},
        {"doctor", sendingPart(doctor != nullptr, doctor ? doctor->doctorId : std::nullopt,
                               doctor ? doctor->doctorName : std::nullopt, bean.doctorName, "doctorId", "doctorName",
                               false)},
        {"price", static_cast<double>(bean.price)},
        {"beforePhotoes", photos && photos->is_array() && !photos->empty() ? *photos : json::array()}};
    const long gid = bean.gid;
    stripTo(liveDetailHeaderBean ? 1.0 : 0.9, [this, body, gid] {
        sendingWrite(&QVSLiveBiz::updateLive8Operation, body, gid, alive_,
                     [this](const json* obj) { operationUpdated(obj); },
                     [this](long, const QVSNetworkError*) { sendFailed(OperationUpdateStep); });
    });
}

void QVSLiveDetailViewController::operationUpdated(const json* obj) {
    sending_.end();
    postBean->isSending = false;
    if (liveDetailHeaderBean) {
        const json empty = json::object();
        liveDetailHeaderBean->setUpInfoOprWithData(obj && obj->is_object() ? obj : &empty);
        if (!sendingFilled(liveDetailHeaderBean->title) && sendingFilled(postBean->postTitle))
            liveDetailHeaderBean->title = postBean->postTitle;
        if (liveDetailHeaderBean->createTime.value_or(0) == 0) liveDetailHeaderBean->createTime = 0;
        if (liveDetailHeaderBean->operationTime.value_or(0) == 0)
            if (auto day = sendingDaySeconds(postBean->operationTime)) liveDetailHeaderBean->operationTime = *day;
        mainCell_->refreshData(liveDetailHeaderBean);
        putHeadAgain();
        setBottomButtonForbidden(false);
        return;
    }
    // Only the operation was sent: the page shows the record the composer named, from the server.
    stripTo(1.0, [this] {
        const json empty = json::object();
        liveDetailHeaderBean = std::make_shared<QVSLiveDetailBean>(&empty);
        liveDetailHeaderBean->aid = postBean->aid;
        if (postBean->aid) refreshTable(true);
    });
}

// ---- Failure and resending ----

void QVSLiveDetailViewController::showSendFailAlertView() {
    if (isAlerting_) {
        // Answered later: otherwise the page would stay "sending" with nothing running.
        if (sendingAlert_ && sendingAlert_->isVisible()) failedWhileAsking_ = true;
        return;
    }
    hiddenProcessView();
    sendFailAlert_ = std::make_shared<qvs::AlertView>(kSendAlertTitle, kSendFailAlertMessage, this, kResendTitle,
                                                      std::vector<std::string>{kGiveUpTitle});
    sendFailAlert_->setTag(kSendFailAlertTag);
    sendFailAlert_->show();
    isAlerting_ = true;
}

void QVSLiveDetailViewController::sendFailAlertViewClickedButtonAtIndex(long buttonIndex) {
    isAlerting_ = false;
    if (buttonIndex == 1) {
        postBean->isSending = false;
        if (auto* navigation = dynamic_cast<QVSNavigationController*>(parentViewController()))
            leaveAfterSend(*navigation);
    } else if (buttonIndex == 0) {
        reSendPostAction();
    }
}

void QVSLiveDetailViewController::reSendPostAction() {
    sending_ = qvs::BackgroundTask::begin();
    stripTo(0.5, [this] {
        const bool record = sendingRecordType(sendPostType);
        const bool operation = sendPostType == SendRecordAndOperation || sendPostType == SendOperationOnly;
        bool resent = false;
        switch (failType_) {
            case RecordPhotosStep:
                if ((resent = record)) reSendPhotoAction();
                break;
            case PublishStep:
                if ((resent = record)) resendRecord();
                break;
            case BeforePhotosStep:
                if ((resent = operation)) reSendPhotoAction();
                break;
            case OperationUpdateStep:
                if ((resent = operation)) sendOprWithImageBeans(sendSuccessOprImgs_.get());
                break;
            default:
                break;
        }
        if (!resent) sending_.end();
    });
}

void QVSLiveDetailViewController::reSendPhotoAction() {
    if (failType_ == RecordPhotosStep)
        uploadForSending(RecordPhotosStep, [this] { sendRecordWithImageBeans(sendSuccessPostImgs_.get()); });
    else
        uploadForSending(BeforePhotosStep, [this] { sendOprWithImageBeans(sendSuccessOprImgs_.get()); });
}

// ---- Leaving ----

bool QVSLiveDetailViewController::allowsSwipeBack() const { return !(isSendPost && postBean && postBean->isSending); }

void QVSLiveDetailViewController::sendingAlertViewClickedButtonAtIndex(long buttonIndex) {
    isAlerting_ = false;
    if (buttonIndex == 1) {
        failedWhileAsking_ = false;
        if (postBean) postBean->isSending = false;
        QVSAppDelegate* app = QVSAppDelegate::shared();
        if (app && app->rootViewController) app->rootViewController->pop2RootViewControllerAnimated(true);
        return;
    }
    if (failedWhileAsking_) {
        failedWhileAsking_ = false;
        showSendFailAlertView();
    }
}

namespace {

// The user's own diary lists shown before the send are asked again, so that they hold the new
// record and counts.
void refreshMyDiaries(QVSNavigationController& navigation) {
    for (const auto& screen : navigation.viewControllers())
        if (auto* mine = dynamic_cast<QVSMineLiveViewController*>(screen.get()); mine && mine->isViewLoaded())
            mine->refreshTable(true);
}

}  // namespace

// After a send the composer's screens are skipped: back to the user's own diaries when they are
// on the stack, else to the root.
void QVSLiveDetailViewController::leaveAfterSend(QVSNavigationController& navigation) {
    refreshMyDiaries(navigation);
    if (navigation.viewControllers().size() < 2 || !DiaryListSupport::popToMyDiaries(navigation))
        navigation.pop2RootViewControllerAnimated(true);
}

void QVSLiveDetailViewController::swipeBackWillBegin(QVSNavigationController& navigation) {
    if (!isSendPost || !postBean || postBean->isSending) return;
    refreshMyDiaries(navigation);
    qvs::ViewController* mine = DiaryListSupport::myDiariesOnStack(navigation);
    navigation.dropScreensAbove(mine ? *mine : *navigation.rootViewController());
}
