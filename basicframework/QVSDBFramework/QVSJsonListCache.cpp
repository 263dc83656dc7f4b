#include "basicframework/QVSDBFramework/QVSJsonListCache.h"

#include <condition_variable>
#include <mutex>

#include <nlohmann/json.hpp>

#include "basicframework/QVSDBFramework/QVSSandbox.h"
#include "basicframework/device/QVSSystemInfo.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/JsonReading.h"
#include "platform/foundation/RunLoop.h"

namespace {

// One writer for every list cache; it lives until exit, as saves may still be under way then,
// and writes what was handed to it before the process ends.
qvs::WorkQueue& writer()
{
    static auto* queue = [] {
        auto* writer = new qvs::WorkQueue(1);
        writer->stopAtExit(true);
        return writer;
    }();
    return *queue;
}

// Saves not yet written, by file. Whoever reads or writes a file at once waits for its own
// first, so that a read sees what was saved last and a later write is not undone.
class PendingSaves {
public:
    void add(const std::string& file)
    {
        std::lock_guard lock(mutex_);
        ++count_[file];
    }
    void done(const std::string& file)
    {
        std::lock_guard lock(mutex_);
        if (--count_[file] == 0)
            count_.erase(file);
        written_.notify_all();
    }
    void waitFor(const std::string& file)
    {
        std::unique_lock lock(mutex_);
        written_.wait(lock, [&] { return !count_.contains(file); });
    }

private:
    std::mutex mutex_;
    std::condition_variable written_;
    std::map<std::string, int> count_;
};

PendingSaves& pendingSaves()
{
    static auto* pending = new PendingSaves;
    return *pending;
}

}  // namespace

QVSJsonListCache::QVSJsonListCache(std::string folderName, std::map<int, std::string> files)
    : folderName_(std::move(folderName)), files_(std::move(files))
{
}

std::optional<std::string> QVSJsonListCache::folder() const
{
    std::string path = QVSSandbox::docPath() + "/" + folderName_;
    if (!QVSSandbox::touch(path))
        return std::nullopt;
    QVSSystemInfo::addSkipBackupAttributeToItemAtPath(path);
    return path;
}

std::optional<std::string> QVSJsonListCache::fileFor(int type) const
{
    auto path = folder();
    if (!path)
        return std::nullopt;
    auto file = files_.find(type);
    if (file == files_.end())
        return std::nullopt;
    return *path + "/" + file->second;
}

bool QVSJsonListCache::save(const std::string& text, int type) const
{
    auto target = fileFor(type);
    if (target)
        pendingSaves().waitFor(*target);
    if (!target || !qvs::writeFileAtomically(*target, text))
        return false;
    QVSSystemInfo::addSkipBackupAttributeToItemAtPath(*target);
    return true;
}

void QVSJsonListCache::saveLater(std::shared_ptr<const nlohmann::json> document, int type) const
{
    // The folder is made now, in the sandbox of now.
    auto target = fileFor(type);
    if (!target || !document)
        return;
    pendingSaves().add(*target);
    writer().async([target = *target, document = std::move(document)] {
        if (qvs::writeFileAtomically(target, document->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)))
            QVSSystemInfo::addSkipBackupAttributeToItemAtPath(target);
        pendingSaves().done(target);
    });
}

void QVSJsonListCache::waitForSaves()
{
    writer().waitIdle();
}

nlohmann::json QVSJsonListCache::read(int type) const
{
    auto file = fileFor(type);
    if (file)
        pendingSaves().waitFor(*file);
    auto bytes = file ? qvs::readWholeFile(*file) : std::nullopt;
    if (!bytes)
        return nullptr;
    // A document is a dictionary or a list; anything else, or bytes that do not parse, is none.
    nlohmann::json document = qvs::parseJson(*bytes);
    if (document.is_discarded() || !(document.is_object() || document.is_array()))
        return nullptr;
    return document;
}
