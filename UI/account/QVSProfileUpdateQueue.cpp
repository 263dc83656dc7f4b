/*
 * Applies an edit to the record at once and sends the whole record afterwards, one request at a
 * time. commit numbers and queues the change, and sendNext starts a request unless one is running.
 * Either answer clears sending_ and calls sendNext again, which keeps the chain going until
 * unsent_ is empty.
 */
#include "UI/account/QVSProfileUpdateQueue.h"

#include <nlohmann/json.hpp>

#include "business/user/QVSPersonInfoBean.h"
#include "business/user/QVSUserBiz.h"
#include "business/user/QVSUserDataCenter.h"

namespace {
constexpr long kHospital = 2;
constexpr long kDoctor = 3;
}  // namespace

QVSProfileUpdateQueue::QVSProfileUpdateQueue(long type, QVSUserBiz& userBiz) : type_(type), userBiz_(userBiz) {}

void QVSProfileUpdateQueue::commit(const std::string& key, const Edit& apply, Edit revert, bool userInfoPath) {
    if (!record_) return;
    apply(*record_);
    const long number = ++lastNumber_;
    // If changes 1 and 2 touch the same row and 1 is refused, refused() finds 2 here and leaves
    // the newer value alone.
    lastOfRow_[key] = number;
    ++pending_;
    unsent_.push_back({number, key, std::move(revert), userInfoPath});
    sendNext();
}

void QVSProfileUpdateQueue::sendNext() {
    if (sending_ || unsent_.empty() || !record_) return;
    const Change next = unsent_.front();
    unsent_.pop_front();
    sending_ = true;
    // The record as it is now, with every change made so far.
    auto sent = std::make_shared<QVSPersonInfoBean>(*record_);
    // Built when the request starts, not at commit: changes 2 and 3 made while 1 is under way both
    // travel in the request of 2. The copy above is taken at the same moment, so accepted() stores
    // what was sent.
    const nlohmann::json body = type_ == kDoctor     ? record_->getDoctorDic()
                                : type_ == kHospital ? record_->getHospitalDic()
                                                     : record_->getUserDic();
    // The requests keep the queue alive until their answers.
    auto self = shared_from_this();
    auto onAccepted = [self, number = next.number, sent](long) { self->accepted(number, sent); };
    auto onRefused = [self, next](long, const QVSNetworkError*) { self->refused(next); };
    if (next.userInfoPath) userBiz_.requestUpdateUserInfo(body, onAccepted, onRefused);
    else if (type_ == kDoctor) userBiz_.requestDoctorInfoUpdate(body, onAccepted, onRefused);
    else if (type_ == kHospital) userBiz_.requestHospitalInfoUpdate(body, onAccepted, onRefused);
    else userBiz_.requestPersonInfoUpdate(body, onAccepted, onRefused);
}

void QVSProfileUpdateQueue::accepted(long number, const std::shared_ptr<QVSPersonInfoBean>& sent) {
    --pending_;
    sending_ = false;
    if (number >= lastStored_) {
        lastStored_ = number;
        auto& center = QVSUserDataCenter::shareInstance();
        if (auto current = center.getCurrentUser()) center.refreshUserInfo(sent->change2UserInfoBean(*current));
    }
    sendNext();
}

void QVSProfileUpdateQueue::refused(const Change& change) {
    --pending_;
    sending_ = false;
    auto latest = lastOfRow_.find(change.key);
    const bool reverted = record_ && latest != lastOfRow_.end() && latest->second == change.number;
    if (reverted) change.revert(*record_);
    // sending_ is already false here, so a commit made in this callback can start the next request
    // itself; the sendNext below then finds it running and returns.
    if (onRefused) onRefused(reverted);
    sendNext();
}
