#include "platform/foundation/SharedDocument.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "platform/foundation/RunLoop.h"

namespace qvs {

namespace {

// One thread, living until exit; what is handed to it at exit is freed where it was let go.
WorkQueue& releaser() {
    static auto* queue = [] {
        auto* made = new WorkQueue(1);
        made->stopAtExit(false);
        return made;
    }();
    return *queue;
}

}  // namespace

std::shared_ptr<const nlohmann::json> shareDocument(nlohmann::json&& document) {
    return std::shared_ptr<const nlohmann::json>(new nlohmann::json(std::move(document)), [](const nlohmann::json* value) {
        if (!RunLoop::main().isLoopThread() || value->is_primitive()) {
            delete value;
            return;
        }
        // The task owns the document: run, or dropped by a stopped queue, it frees it.
        releaser().async([owned = std::shared_ptr<const nlohmann::json>(value)] {});
    });
}

}  // namespace qvs
