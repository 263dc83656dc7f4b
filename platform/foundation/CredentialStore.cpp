/*
 * Keeps the named values in a map that mirrors one JSON file. The public methods take mutex_, and
 * get, set and remove load the file through loadLocked if that is still to be done. A change is
 * made on a copy, written out by saveLocked, and moved into values_ only once the write succeeds.
 */
#include "platform/foundation/CredentialStore.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/JsonReading.h"
#include "platform/foundation/Sandbox.h"

#include <sys/stat.h>

#include <nlohmann/json.hpp>

namespace qvs {

CredentialStore& CredentialStore::shared()
{
    static CredentialStore* store = [] {
        auto* made = new CredentialStore;
        // When the sandbox root changes, the values of the old root must be dropped. The closure
        // holds the pointer because shared() must not be re-entered while its static is being
        // initialised; the store is never deleted, so the pointer stays good.
        Sandbox::shared().addRootObserver([made] { made->reload(); });
        return made;
    }();
    return *store;
}

std::filesystem::path CredentialStore::filePath()
{
    return Sandbox::shared().root() / "credentials.json";
}

void CredentialStore::loadLocked() const
{
    if (loaded_)
        return;
    // Set first, so a file that is missing or not a JSON object counts as an empty store until
    // reload().
    loaded_ = true;
    values_.clear();
    const auto file = filePath();
    auto bytes = readWholeFile(file);
    if (!bytes)
        return;
    // A file left readable by others (copied in by hand) is closed again.
    struct stat st {};
    // 0644 & 077 is 044, so that file is closed to 0600; 0600 & 077 is 0 and nothing is done.
    if (::stat(file.c_str(), &st) == 0 && (st.st_mode & 077))
        ::chmod(file.c_str(), 0600);
    auto stored = parseJson(*bytes);
    if (!stored.is_object())
        return;
    for (const auto& [name, value] : stored.items())
        if (value.is_string())
            values_.emplace(name, value.get<std::string>());
}

bool CredentialStore::saveLocked(const std::map<std::string, std::string, std::less<>>& values) const
{
    nlohmann::json stored = nlohmann::json::object();
    for (const auto& [name, value] : values)
        stored[name] = value;
    std::string bytes;
    try {
        bytes = stored.dump(2);
    } catch (const nlohmann::json::exception&) {
        return false;  // not UTF-8: refuse rather than store a mangled secret
    }
    return writeFileAtomically(filePath(), bytes + "\n", 0600);
}

std::optional<std::string> CredentialStore::get(std::string_view name) const
{
    std::lock_guard lock(mutex_);
    loadLocked();
    auto it = values_.find(name);
    if (it == values_.end())
        return std::nullopt;
    return it->second;
}

bool CredentialStore::set(std::string_view name, std::string_view value)
{
    std::lock_guard lock(mutex_);
    loadLocked();
    // Working on a copy keeps memory equal to the file when the write fails.
    auto next = values_;
    next[std::string(name)] = std::string(value);
    if (!saveLocked(next))
        return false;
    values_ = std::move(next);
    return true;
}

bool CredentialStore::remove(std::string_view name)
{
    std::lock_guard lock(mutex_);
    loadLocked();
    auto it = values_.find(name);
    // A name that is not stored is already removed, so the file is not rewritten.
    if (it == values_.end())
        return true;
    auto next = values_;
    next.erase(std::string(name));
    if (!saveLocked(next))
        return false;
    values_ = std::move(next);
    return true;
}

void CredentialStore::reload()
{
    std::lock_guard lock(mutex_);
    loaded_ = false;
    values_.clear();
}

}  // namespace qvs
