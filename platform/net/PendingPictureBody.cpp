#include "platform/net/PendingPictureBody.h"

#include <utility>

namespace qvs {

PendingPictureBody::PendingPictureBody(std::string data, std::shared_ptr<BodyAllowance> allowance)
    : data_(std::move(data)), allowance_(std::move(allowance)), held_(data_.size()) {}

PendingPictureBody::~PendingPictureBody() { release(); }

std::optional<std::string> PendingPictureBody::take() {
    std::lock_guard lock(mutex_);
    if (released_) return std::nullopt;
    return std::move(data_);
}

void PendingPictureBody::release() {
    std::lock_guard lock(mutex_);
    std::string().swap(data_);
    allowance_->giveBack(held_);
    held_ = 0;
    released_ = true;
}

}  // namespace qvs
