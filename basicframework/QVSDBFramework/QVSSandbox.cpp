/*
 * Answers paths under the app's sandbox root and does small file work on them. A path getter goes
 * through one shared instance, which computes a path once and keeps it until the root moves or a
 * test resets it. One mutex guards the kept paths and the registered image cache functions.
 * Deletions take a separate recursive lock. The image cache functions are copied out under the
 * mutex and called after it is released.
 */
#include "basicframework/QVSDBFramework/QVSSandbox.h"

#include "platform/foundation/Sandbox.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Recursive because deleteFolder() holds it while calling deleteFile(), which takes it again on
// the same thread.
std::recursive_mutex& deletionLock()
{
    static std::recursive_mutex lock;
    return lock;
}

bool endsWithApp(const fs::path& path)
{
    const std::string name = path.filename().string();
    // The length test wants a name before the suffix: "a.app" passes, a bare ".app" does not.
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".app") == 0;
}

// Depth-first in name order, so the answer does not depend on the file system's order.
std::optional<fs::path> findAppBundle(const fs::path& folder, const fs::path& relative)
{
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(*it);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    for (const auto& entry : entries) {
        fs::path sub = relative / entry.path().filename();
        // The name is tested before descending, so a match is never searched inside. With
        // "a/x.app" and "b.app", the answer is "a/x.app", since "a" is explored first.
        if (endsWithApp(sub))
            return sub;
        // Symbolic links to folders are not followed, so a link back to a parent cannot make the
        // recursion endless.
        if (entry.is_directory(ec) && !entry.is_symlink(ec))
            if (auto found = findAppBundle(entry.path(), sub))
                return found;
    }
    return std::nullopt;
}

std::string libraryFolder(const char* name)
{
    fs::path path = qvs::Sandbox::shared().library() / name;
    std::error_code ec;
    fs::create_directories(path, ec);
    return path.string();
}

bool mayDelete(const fs::path& path)
{
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // present and can be deleted.
    if (!fs::exists(fs::symlink_status(path, ec)))
        return false;
    // On POSIX, removing an entry needs write and search permission on its folder, not on the
    // entry. Making the path absolute first gives a bare relative name a parent to check.
    fs::path parent = fs::absolute(path, ec).parent_path();
    return ::access(parent.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

QVSSandbox::QVSSandbox()
{
    // The root moves only before launch and in tests; the kept paths must follow it.
    qvs::Sandbox::shared().addRootObserver([this] {
        std::lock_guard lock(mutex_);
        forgetPathsLocked();
    });
}

// The caller must hold mutex_; it is not recursive, so locking it here would deadlock.
void QVSSandbox::forgetPathsLocked()
{
    appPath_.reset();
    docPath_.reset();
    libPrefPath_.reset();
    libCachePath_.reset();
    tmpPath_.reset();
}

QVSSandbox& QVSSandbox::sharedInstance()
{
    // Never destroyed, which keeps the `this` captured by the root observer valid for the life of
    // the process.
    static QVSSandbox* sandbox = new QVSSandbox;
    return *sandbox;
}

// `make` runs with mutex_ held, so it must not call back into a function that takes it. The answer
// is a copy, unaffected by a later reset of the slot.
std::string QVSSandbox::cachedPath(std::optional<std::string>& slot, const std::function<std::string()>& make)
{
    std::lock_guard lock(sharedInstance().mutex_);
    if (!slot)
        slot = make();
    return *slot;
}

std::optional<std::string> QVSSandbox::appPath()
{
    QVSSandbox& self = sharedInstance();
    std::lock_guard lock(self.mutex_);
    if (!self.appPath_) {
        const fs::path& home = qvs::Sandbox::shared().root();
        auto found = findAppBundle(home, {});
        // The outer optional says whether the search was made, the inner one whether it found
        // something. A failed search is therefore kept too, and the tree is not walked again on
        // each call.
        self.appPath_ = found ? std::optional<std::string>(home.string() + "/" + found->string()) : std::nullopt;
    }
    return *self.appPath_;
}

std::string QVSSandbox::docPath()
{
    return cachedPath(sharedInstance().docPath_, [] { return qvs::Sandbox::shared().documents().string(); });
}

std::string QVSSandbox::libPrefPath()
{
    return cachedPath(sharedInstance().libPrefPath_, [] { return libraryFolder("Preference"); });
}

std::string QVSSandbox::libCachePath()
{
    return cachedPath(sharedInstance().libCachePath_, [] { return libraryFolder("Caches"); });
}

std::string QVSSandbox::tmpPath()
{
    return cachedPath(sharedInstance().tmpPath_, [] { return libraryFolder("tmp"); });
}

bool QVSSandbox::touch(const std::string& path)
{
    if (isFileExist(path))
        return true;
    std::error_code ec;
    fs::create_directories(path, ec);
    return !ec && fs::is_directory(path, ec);
}

bool QVSSandbox::touchFile(const std::string& path)
{
    if (isFileExist(path))
        return true;
    // Opening for output truncates, so the check above is what preserves an existing file's
    // contents. Parent folders are not created; without them the open fails and the answer is
    // false.
    std::ofstream out(path, std::ios::binary);
    return static_cast<bool>(out);
}

bool QVSSandbox::isFileExist(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::exists(path, ec);
}

bool QVSSandbox::deleteFile(const std::string& path)
{
    std::lock_guard lock(deletionLock());
    if (path.empty() || !mayDelete(path))
        return false;
    std::error_code ec;
    auto removed = fs::remove_all(path, ec);
    // On failure remove_all answers the largest count value, so the error has to be tested along
    // with the count.
    return !ec && removed > 0;
}

bool QVSSandbox::deleteFolder(const std::string& path)
{
    std::lock_guard lock(deletionLock());
    // Paths are gathered before anything is deleted, so the iteration does not run over a folder
    // that is changing. For a plain file the list stays empty and the last call removes it.
    std::vector<fs::path> entries;
    std::error_code ec;
    if (!path.empty())
        for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
            entries.push_back(it->path());
    for (const auto& entry : entries)
        deleteFile(entry.string());
    return deleteFile(path);
}

std::string QVSSandbox::diskCacheSizeText(std::uint64_t bytes)
{
    // The division drops the remainder: 1536 bytes give 1KB. Megabytes start at 1000 kilobytes but
    // are divided by 1024, so 10485760 bytes become 10240 kilobytes and then "10MB".
    const double kilobytes = static_cast<double>(bytes / 1024);
    char text[64];
    if (kilobytes >= 1000)
        std::snprintf(text, sizeof text, "%.0fMB", kilobytes / 1024);
    else if (bytes > 1024)
        std::snprintf(text, sizeof text, "%.0fKB", kilobytes);
    else
        std::snprintf(text, sizeof text, "%luB", static_cast<unsigned long>(bytes));
    return text;
}

std::string QVSSandbox::getDiskCacheSize()
{
    std::function<std::uint64_t()> diskSize;
    {
        QVSSandbox& self = sharedInstance();
        std::lock_guard lock(self.mutex_);
        diskSize = self.imageCache_.diskSize;
    }
    return diskCacheSizeText(diskSize ? diskSize() : 0);
}

void QVSSandbox::clearDiskCache(std::function<void()> callback)
{
    ImageCache cache;
    {
        QVSSandbox& self = sharedInstance();
        std::lock_guard lock(self.mutex_);
        cache = self.imageCache_;
    }
    if (cache.clearMemory)
        cache.clearMemory();
    // With no disk function registered this runs at once on the calling thread; otherwise the
    // callback waits until clearDisk calls it.
    auto done = [callback = std::move(callback)] {
        if (callback)
            callback();
    };
    if (cache.clearDisk)
        cache.clearDisk(done);
    else
        done();
}

void QVSSandbox::setImageCache(ImageCache cache)
{
    QVSSandbox& self = sharedInstance();
    std::lock_guard lock(self.mutex_);
    self.imageCache_ = std::move(cache);
}

void QVSSandbox::resetForTesting()
{
    QVSSandbox& self = sharedInstance();
    std::lock_guard lock(self.mutex_);
    self.forgetPathsLocked();
    self.imageCache_ = {};
}
