#pragma once
// A downloaded picture's body waiting for its decode. It still counts against what the pictures
// under way may hold together, and it goes as soon as no one wants the picture any more, whether
// or not a worker has taken it yet. Used from the main thread and a worker.

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/net/BodyAllowance.h"

namespace qvs {

class PendingPictureBody {
public:
    // `data` must already be taken from `allowance`.
    PendingPictureBody(std::string data, std::shared_ptr<BodyAllowance> allowance);
    ~PendingPictureBody();
    PendingPictureBody(const PendingPictureBody&) = delete;
    PendingPictureBody& operator=(const PendingPictureBody&) = delete;

    // The body, for its decode; nothing once released.
    std::optional<std::string> take();
    // Lets go of the body and gives its share of the allowance back.
    void release();

private:
    std::mutex mutex_;
    std::string data_;
    std::shared_ptr<BodyAllowance> allowance_;
    std::size_t held_;
    bool released_ = false;
};

}  // namespace qvs
