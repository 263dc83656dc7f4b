#pragma once
// A downloaded picture's body waiting for its decode. It still counts against what the pictures
// under way may hold together (its share goes with it to the decode), and it goes as soon as no
// one wants the picture any more, unless a worker has taken it already. Used from the main
// thread and a worker.

#include <memory>
#include <mutex>
#include <optional>

#include "platform/net/BodyAllowance.h"
#include "platform/net/StageGauge.h"

namespace qvs {

class PendingPictureBody {
public:
    // `waiting` counts the body until its decode takes it or it is let go.
    PendingPictureBody(SharedBody body, std::shared_ptr<StageGauge> waiting);
    PendingPictureBody(const PendingPictureBody&) = delete;
    PendingPictureBody& operator=(const PendingPictureBody&) = delete;

    // The body with its share, for its decode; nothing once released or taken.
    std::optional<SharedBody> take();
    // Lets go of the body, and so of its share, unless its decode took it.
    void release();

private:
    std::optional<SharedBody> leaveLocked();

    std::mutex mutex_;
    std::optional<SharedBody> body_;
    std::shared_ptr<StageGauge> waiting_;
};

}  // namespace qvs
