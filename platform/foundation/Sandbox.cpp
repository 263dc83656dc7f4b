/*
 * Works out where the app keeps its files and makes each folder the first time it is asked for.
 * The public getters go through folder(), which resolves the paths once, creates the folder and
 * hands back a reference into the shared table. setRoot() marks that table stale and then tells
 * the observers; the next getter rebuilds it. One mutex guards the root, the table and the
 * observer list.
 */
#include "platform/foundation/Sandbox.h"

#include <cstdlib>
#include <system_error>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qvs {

namespace {

std::filesystem::path envPath(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}

std::filesystem::path homeFolder()
{
    std::filesystem::path home = envPath("HOME");
    if (!home.empty())
        return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return std::filesystem::current_path();
}

}  // namespace

Sandbox& Sandbox::shared()
{
    static Sandbox* sandbox = new Sandbox;
    return *sandbox;
}

std::filesystem::path Sandbox::defaultRoot()
{
    if (auto dir = envPath("QVS_DATA_DIR"); !dir.empty())
        return dir;
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (auto data = envPath("XDG_DATA_HOME"); data.is_absolute())
        return data / "quvessa";
    return homeFolder() / ".local" / "share" / "quvessa";
}

void Sandbox::setRoot(std::filesystem::path root)
{
    Sandbox& sandbox = shared();
    std::vector<std::function<void()>> observers;
    {
        std::lock_guard lock(sandbox.mutex_);
        sandbox.explicitRoot_ = std::move(root);
        sandbox.resolved_ = false;
        // Copied so that they can run after the lock is released: an observer may ask for a
        // folder, and taking this non-recursive mutex twice on one thread would deadlock.
        observers = sandbox.observers_;
    }
    for (auto& observer : observers)
        observer();
}

std::filesystem::path Sandbox::explicitRoot()
{
    Sandbox& sandbox = shared();
    std::lock_guard lock(sandbox.mutex_);
    return sandbox.explicitRoot_;
}

void Sandbox::addRootObserver(std::function<void()> observer)
{
    std::lock_guard lock(mutex_);
    observers_.push_back(std::move(observer));
}

void Sandbox::resolveLocked()
{
    if (resolved_)
        return;
    std::filesystem::path root = explicitRoot_.empty() ? defaultRoot() : explicitRoot_;
    std::error_code ec;
    root = std::filesystem::absolute(root, ec).lexically_normal();
    // Assigning a fresh Entry also resets `created` to false, so after a move each folder is made
    // again under the new root.
    folders_[Root] = {root};
    folders_[Documents] = {root / "Documents"};
    folders_[Library] = {root / "Library"};
    folders_[Preferences] = {root / "Library" / "Preferences"};
    folders_[Caches] = {root / "Library" / "Caches"};
    folders_[Tmp] = {root / "Library" / "tmp"};
    resolved_ = true;
}

const std::filesystem::path& Sandbox::folder(Folder which)
{
    std::lock_guard lock(mutex_);
    resolveLocked();
    Entry& entry = folders_[which];
    if (!entry.created) {
        std::error_code ec;
        // Asked before create_directories(), which also makes missing parents: asking for Caches
        // first creates the root too, and only a root made here gets its mode changed.
        bool rootExisted = std::filesystem::exists(folders_[Root].path, ec);
        std::filesystem::create_directories(entry.path, ec);
        // The sandbox holds the session cookie: keep it to its owner.
        if (!rootExisted && !ec)
            ::chmod(folders_[Root].path.c_str(), 0700);
        // After a failure this stays false, so the next call tries again; the path is returned
        // either way.
        entry.created = !ec;
    }
    return entry.path;
}

const std::filesystem::path& Sandbox::root() { return folder(Root); }
const std::filesystem::path& Sandbox::documents() { return folder(Documents); }
const std::filesystem::path& Sandbox::library() { return folder(Library); }
const std::filesystem::path& Sandbox::libraryPreferences() { return folder(Preferences); }
const std::filesystem::path& Sandbox::libraryCaches() { return folder(Caches); }
const std::filesystem::path& Sandbox::libraryTmp() { return folder(Tmp); }

}  // namespace qvs
