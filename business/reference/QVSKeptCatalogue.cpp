#include "business/reference/QVSKeptCatalogue.h"

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "basicframework/network/QVSServerEnvelope.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/InputLimits.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SharedDocument.h"

namespace {

// A copy is told from another by its bytes: reading a file is cheap beside parsing it, and
// its times and inode can repeat from one copy to the next.
struct Kept {
    std::size_t size = 0;
    std::size_t hash = 0;
    std::shared_ptr<const nlohmann::json> document;
};

// Both live until exit: a read may still be under way then.
std::mutex& keptMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
// By reply path, then file.
std::map<std::pair<std::string, std::string>, Kept>& keptDocuments() {
    static auto* kept = new std::map<std::pair<std::string, std::string>, Kept>;
    return *kept;
}

// One thread, living until exit; a read not yet started when the app ends is dropped.
qvs::WorkQueue& reader() {
    static auto* queue = [] {
        auto* made = new qvs::WorkQueue(1);
        made->stopAtExit(false);
        return made;
    }();
    return *queue;
}

}  // namespace

QVSKeptCatalogue::QVSKeptCatalogue(std::string replyPath) : replyPath_(std::move(replyPath)) {}

std::shared_ptr<const nlohmann::json> QVSKeptCatalogue::document(const std::string& file) const {
    static const auto unreadable =
        std::make_shared<const nlohmann::json>(nlohmann::json::value_t::discarded);
    // A copy no larger than its reply could have come.
    auto text = file.empty() ? std::nullopt : qvs::readWholeFile(file, qvs::limits::kMaxReplyBytes);
    if (!text) return unreadable;
    const std::size_t hash = std::hash<std::string>()(*text);
    const auto key = std::make_pair(replyPath_, file);
    {
        std::lock_guard lock(keptMutex());
        auto found = keptDocuments().find(key);
        if (found != keptDocuments().end() && found->second.size == text->size() && found->second.hash == hash)
            return found->second.document;
    }
    auto document = qvs::shareDocument(QVSServerEnvelope::parseBoundingLists(*text, replyPath_));
    Kept replaced;
    std::lock_guard lock(keptMutex());
    // The copy it replaces is let go after the lock, off the main thread (SharedDocument.h).
    replaced = std::exchange(keptDocuments()[key], Kept{text->size(), hash, document});
    return document;
}

void QVSKeptCatalogue::readLater(std::function<void()> read) { reader().async(std::move(read)); }

void QVSKeptCatalogue::waitForReads() { reader().waitIdle(); }
