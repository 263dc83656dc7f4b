/*
 * Stores key-value dictionaries, one JSON file per domain, in the sandbox's preferences folder. A
 * call takes the mutex and finds the domain through domainLocked(), which reads its file on first
 * use and caches it; a change is written out at once by saveLocked(). A write that fails leaves
 * the domain dirty for synchronize() to retry. The typed getters and setters go through
 * objectForKey() and setObject() on the app's own domain. When the sandbox root moves, reload()
 * empties the cache so that files are read from the new folder.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReading.h"
#include "platform/foundation/LooseRead.h"
#include "platform/foundation/Sandbox.h"

#include <system_error>

#include <nlohmann/json.hpp>

namespace qvs {

// One dictionary and its file. `exists` tells an empty domain from a missing one.
struct UserDefaults::Domain {
    std::filesystem::path file;
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    bool exists = false;
    bool dirty = false;
};

namespace {

// The name becomes a file name, so one such as "a/b" or "..", which would lead to another folder,
// is refused.
bool isPlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

}  // namespace

UserDefaults& UserDefaults::standard()
{
    static UserDefaults* defaults = [] {
        auto* made = new UserDefaults;
        // The object is never deleted, so the captured pointer stays good for as long as the
        // sandbox may call it.
        Sandbox::shared().addRootObserver([made] { made->reload(); });
        return made;
    }();
    return *defaults;
}

UserDefaults::UserDefaults() = default;
UserDefaults::~UserDefaults() = default;

std::string UserDefaults::ownDomainName() const
{
    std::string id = Bundle::main().infoString("CFBundleIdentifier");
    return isPlainName(id) ? id : "defaults";
}

// Answers null only for a name that is not plain. The pointer belongs to the cache and is good
// only while the mutex is held, since reload() frees the domains.
UserDefaults::Domain* UserDefaults::domainLocked(const std::string& name) const
{
    if (!isPlainName(name))
        return nullptr;
    auto it = domains_.find(name);
    if (it != domains_.end())
        return it->second.get();
    auto domain = std::make_unique<Domain>();
    domain->file = Sandbox::shared().libraryPreferences() / (name + ".json");
    if (auto bytes = readWholeFile(domain->file)) {
        // Set as soon as the file can be read: content that is not an object still counts as an
        // existing, empty domain.
        domain->exists = true;
        auto values = parseOrderedJson(*bytes);
        if (values.is_object())
            domain->values = std::move(values);
    }
    return domains_.emplace(name, std::move(domain)).first->second.get();
}

void UserDefaults::saveLocked(const std::string& name, Domain& domain)
{
    std::error_code ec;
    if (!domain.exists) {
        // remove() answers false without an error when the file is already gone, so only a real
        // failure leaves the domain dirty.
        domain.dirty = !std::filesystem::remove(domain.file, ec) && ec;
        return;
    }
    // Replace bad UTF-8 rather than throw: a stray byte must not lose the whole file.
    std::string bytes = domain.values.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    domain.dirty = !writeFileAtomically(domain.file, bytes + "\n");
}

std::optional<nlohmann::json> UserDefaults::objectForKey(std::string_view key) const
{
    std::lock_guard lock(mutex_);
    Domain* own = domainLocked(ownDomainName());
    if (!own)
        return std::nullopt;
    auto it = own->values.find(std::string(key));
    if (it == own->values.end())
        return std::nullopt;
    return nlohmann::json(*it);
}

void UserDefaults::setObject(std::string_view key, const nlohmann::json& value)
{
    std::lock_guard lock(mutex_);
    std::string name = ownDomainName();
    Domain* own = domainLocked(name);
    if (!own)
        return;
    own->values[std::string(key)] = nlohmann::ordered_json(value);
    own->exists = true;
    saveLocked(name, *own);
}

void UserDefaults::removeObjectForKey(std::string_view key)
{
    std::lock_guard lock(mutex_);
    std::string name = ownDomainName();
    Domain* own = domainLocked(name);
    // Nothing is written when the key was absent. Removing the last key keeps the domain and
    // writes an empty object.
    if (!own || own->values.erase(std::string(key)) == 0)
        return;
    saveLocked(name, *own);
}

// A missing key and a stored null both reach looseString() as null; the other typed getters work
// the same way.
std::string UserDefaults::stringForKey(std::string_view key) const
{
    return looseString(objectForKey(key).value_or(nullptr));
}

long UserDefaults::integerForKey(std::string_view key) const
{
    return looseInteger(objectForKey(key).value_or(nullptr));
}

double UserDefaults::doubleForKey(std::string_view key) const
{
    return looseDouble(objectForKey(key).value_or(nullptr));
}

bool UserDefaults::boolForKey(std::string_view key) const
{
    return looseBool(objectForKey(key).value_or(nullptr));
}

void UserDefaults::setString(std::string_view key, std::string_view value) { setObject(key, std::string(value)); }
void UserDefaults::setInteger(std::string_view key, long value) { setObject(key, value); }
void UserDefaults::setDouble(std::string_view key, double value) { setObject(key, value); }
void UserDefaults::setBool(std::string_view key, bool value) { setObject(key, value); }

std::vector<std::string> UserDefaults::keys() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> keys;
    if (Domain* own = domainLocked(ownDomainName()))
        for (const auto& item : own->values.items())
            keys.push_back(item.key());
    return keys;
}

std::optional<nlohmann::json> UserDefaults::persistentDomainForName(std::string_view name) const
{
    std::lock_guard lock(mutex_);
    Domain* domain = domainLocked(std::string(name));
    if (!domain || !domain->exists)
        return std::nullopt;
    return nlohmann::json(domain->values);
}

void UserDefaults::setPersistentDomain(const nlohmann::json& values, std::string_view name)
{
    if (!values.is_object())
        return;
    std::lock_guard lock(mutex_);
    std::string key(name);
    Domain* domain = domainLocked(key);
    if (!domain)
        return;
    // The whole dictionary is replaced, not merged: keys absent from `values` are gone.
    domain->values = nlohmann::ordered_json(values);
    domain->exists = true;
    saveLocked(key, *domain);
}

void UserDefaults::removePersistentDomainForName(std::string_view name)
{
    std::lock_guard lock(mutex_);
    std::string key(name);
    Domain* domain = domainLocked(key);
    if (!domain)
        return;
    domain->values = nlohmann::ordered_json::object();
    // The entry stays cached with `exists` false, so saveLocked() deletes the file and
    // synchronize() can retry a failed deletion.
    domain->exists = false;
    saveLocked(key, *domain);
}

bool UserDefaults::synchronize()
{
    std::lock_guard lock(mutex_);
    bool clean = true;
    for (auto& [name, domain] : domains_) {
        if (domain->dirty)
            saveLocked(name, *domain);
        // Read after the retry, so one domain still unsaved makes the answer false, while the
        // others are still tried.
        clean = clean && !domain->dirty;
    }
    return clean;
}

void UserDefaults::reload()
{
    std::lock_guard lock(mutex_);
    domains_.clear();
}

}  // namespace qvs
