/*
 * Keeps one body and its count in the gauge together: the constructor enters the size, and the
 * first of take and release leaves it.
 */
#include "platform/net/PendingPictureBody.h"

#include <utility>

namespace qvs {

PendingPictureBody::PendingPictureBody(SharedBody body, std::shared_ptr<StageGauge> waiting)
    : body_(std::move(body)), waiting_(std::move(waiting)) {
    waiting_->enter(body_->size());
}

std::optional<SharedBody> PendingPictureBody::leaveLocked() {
    std::optional<SharedBody> left = std::move(body_);
    // A moved-from optional stays engaged, so without this a later call would leave the gauge
    // twice.
    body_.reset();
    if (left) waiting_->leave(left->size());
    return left;
}

std::optional<SharedBody> PendingPictureBody::take() {
    std::lock_guard lock(mutex_);
    return leaveLocked();
}

void PendingPictureBody::release() {
    std::lock_guard lock(mutex_);
    leaveLocked();
}

}  // namespace qvs
