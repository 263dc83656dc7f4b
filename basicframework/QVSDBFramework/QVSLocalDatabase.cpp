/*
 * Decides which database file the app opens. path() returns the override when one is set;
 * otherwise it looks up the package's file and has it copied into the sandbox, where later calls
 * find the copy and leave it alone. The override is state shared between threads, so it is read
 * and written under its mutex.
 */
#include "basicframework/QVSDBFramework/QVSLocalDatabase.h"

#include <filesystem>
#include <mutex>
#include <system_error>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Sandbox.h"

namespace fs = std::filesystem;

namespace {

std::mutex& overrideMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::optional<std::string>& overridePath()
{
    static std::optional<std::string> path;
    return path;
}

// Copies through a temporary file, so that a copy cut short is never taken for the database.
bool copyOnce(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    // An existing copy wins over the package's file, because it may hold refreshed data.
    if (fs::exists(to, ec))
        return true;
    fs::create_directories(to.parent_path(), ec);
    fs::path partial = to;
    partial += ".partial";
    fs::copy_file(from, partial, fs::copy_options::overwrite_existing, ec);
    // The copy can inherit read-only permissions from the package, and the refresh has to write to
    // it.
    if (!ec)
        fs::permissions(partial, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
    if (!ec)
        fs::rename(partial, to, ec);
    if (ec)
        fs::remove(partial, ec);
    return fs::exists(to, ec);
}

}  // namespace

std::optional<std::string> QVSLocalDatabase::packagePath()
{
    return qvs::Bundle::main().pathForResource(kResourceName, kResourceType);
}

std::string QVSLocalDatabase::sandboxCopyPath()
{
    return (qvs::Sandbox::shared().library() / (std::string(kResourceName) + "." + kResourceType)).string();
}

std::string QVSLocalDatabase::path()
{
    {
        // The lock ends with this block, so no file work happens while it is held.
        std::lock_guard lock(overrideMutex());
        if (overridePath())
            return *overridePath();
    }
    auto package = packagePath();
    // Without a package copy the file starts empty and the bootstrap gives it its tables.
    return package ? copyIntoSandbox(*package) : sandboxCopyPath();
}

std::string QVSLocalDatabase::copyIntoSandbox(const std::string& packageFile)
{
    std::string copy = sandboxCopyPath();
    copyOnce(packageFile, copy);
    return copy;
}

void QVSLocalDatabase::setPathForTesting(std::optional<std::string> path)
{
    std::lock_guard lock(overrideMutex());
    overridePath() = std::move(path);
}
