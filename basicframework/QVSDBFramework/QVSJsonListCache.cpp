#include "basicframework/QVSDBFramework/QVSJsonListCache.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "basicframework/QVSDBFramework/QVSSandbox.h"
#include "basicframework/network/QVSServerEnvelope.h"
#include "basicframework/device/QVSSystemInfo.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/InputLimits.h"
#include "platform/foundation/JsonFileWriting.h"
#include "platform/foundation/RunLoop.h"

namespace {

// A thread for every list cache, living until exit, as work may still be under way then. At
// exit it finishes what was handed to it (`drain`) or only what it is doing.
qvs::WorkQueue* listQueue(bool drain)
{
    auto* queue = new qvs::WorkQueue(1);
    queue->stopAtExit(drain);
    return queue;
}

// Saves are written before the process ends.
qvs::WorkQueue& writer()
{
    static auto* queue = listQueue(true);
    return *queue;
}

// Reads not yet started are dropped at exit: nobody waits for their lists any more.
qvs::WorkQueue& reader()
{
    static auto* queue = listQueue(false);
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

QVSJsonListCache::QVSJsonListCache(std::string folderName, std::map<int, std::string> files, std::string replyPath)
    : folderName_(std::move(folderName)), files_(std::move(files)), replyPath_(std::move(replyPath))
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
        // Streamed: the document is not held a second time as its text while it is written.
        if (qvs::writeJsonFileAtomically(target, *document))
            QVSSystemInfo::addSkipBackupAttributeToItemAtPath(target);
        pendingSaves().done(target);
    });
}

void QVSJsonListCache::waitForSaves()
{
    writer().waitIdle();
}

namespace {

nlohmann::json readDocument(const std::optional<std::string>& file, const std::string& replyPath)
{
    if (file)
        pendingSaves().waitFor(*file);
    // No larger than the reply it was could have come.
    auto bytes = file ? qvs::readWholeFile(*file, qvs::limits::kMaxReplyBytes) : std::nullopt;
    if (!bytes)
        return nullptr;
    // A document is a dictionary or a list; anything else, or bytes that do not parse, is none.
    // Its lists keep what they keep in the reply it was.
    nlohmann::json document = QVSServerEnvelope::parseBoundingLists(*bytes, replyPath);
    if (document.is_discarded() || !(document.is_object() || document.is_array()))
        return nullptr;
    return document;
}

}  // namespace

nlohmann::json QVSJsonListCache::read(int type) const
{
    return readDocument(fileFor(type), replyPath_);
}

namespace {

// A read asked for: parsed by the reading thread, or by finishReads() on the main thread when it
// comes first, whichever is first (the other's copy is dropped); answered once, on the main loop.
class ListRead {
public:
    ListRead(std::optional<std::string> file, std::string replyPath, QVSJsonListCache::ReadBlock done)
        : file(std::move(file)), replyPath(std::move(replyPath)), done(std::move(done))
    {
    }

    const std::optional<std::string> file;
    const std::string replyPath;
    QVSJsonListCache::ReadBlock done;  // main thread

    bool parsed()
    {
        std::lock_guard lock(mutex_);
        return parsed_;
    }
    // Keeps the document unless one was parsed already; true when it was kept.
    bool offer(std::shared_ptr<nlohmann::json> document)
    {
        std::lock_guard lock(mutex_);
        if (parsed_)
            return false;
        parsed_ = true;
        document_ = std::move(document);
        return true;
    }
    // The parsed document, once; null before it is parsed.
    std::shared_ptr<nlohmann::json> take()
    {
        std::lock_guard lock(mutex_);
        return std::move(document_);
    }

private:
    std::mutex mutex_;
    bool parsed_ = false;
    std::shared_ptr<nlohmann::json> document_;
};

// Reads asked for whose callbacks have not run yet, in the order asked (main thread).
std::deque<std::shared_ptr<ListRead>>& unanswered()
{
    static auto* reads = new std::deque<std::shared_ptr<ListRead>>;
    return *reads;
}

// Main thread: answers the reads at the front that are parsed, in the order they were asked.
void answerParsed()
{
    while (!unanswered().empty()) {
        auto document = unanswered().front()->take();
        if (!document)
            return;
        auto done = std::move(unanswered().front()->done);
        unanswered().pop_front();  // before the callback, which may ask for another read
        if (done)
            done(*document);
        // Megabytes of parsed list are freed off the main thread too, at once: not behind the
        // next reads, whose documents would then be held beside it.
        qvs::WorkQueue::global().async([document = std::move(document)] {});
    }
}

}  // namespace

void QVSJsonListCache::readLater(int type, ReadBlock done) const
{
    auto read = std::make_shared<ListRead>(fileFor(type), replyPath_, std::move(done));
    unanswered().push_back(read);
    reader().async([read] {
        if (read->parsed())
            return;  // finishReads() was first
        if (read->offer(std::make_shared<nlohmann::json>(readDocument(read->file, read->replyPath))))
            qvs::RunLoop::main().post(answerParsed);
    });
}

std::shared_ptr<void> QVSJsonListCache::holdReads()
{
    struct Hold {
        std::mutex mutex;
        std::condition_variable changed;
        bool held = true;
    };
    auto hold = std::make_shared<Hold>();
    // The reading thread takes one read at a time, in order: the ones after this wait with it.
    reader().async([hold] {
        std::unique_lock lock(hold->mutex);
        hold->changed.wait(lock, [&] { return !hold->held; });
    });
    return std::shared_ptr<void>(nullptr, [hold](void*) {
        {
            std::lock_guard lock(hold->mutex);
            hold->held = false;
        }
        hold->changed.notify_all();
    });
}

void QVSJsonListCache::finishReads()
{
    // The reads the reading thread has not parsed yet are parsed here rather than waited for: a
    // reading thread that a busy machine leaves unscheduled (or a held one) holds nobody up.
    // A callback may ask for another list (the home page's adverts after its cards).
    while (!unanswered().empty()) {
        auto first = unanswered().front();
        if (!first->parsed())
            first->offer(std::make_shared<nlohmann::json>(readDocument(first->file, first->replyPath)));
        answerParsed();
        qvs::RunLoop::main().runUntilIdle();
    }
}
