#pragma once
// The app's user defaults: small values kept in Library/Preferences/<bundle id>.json, in the
// order they were first set. Each change is written at once through a temporary file and a
// rename. Named persistent domains are whole dictionaries kept in files of their own beside
// it; the domain named after the bundle id is the app's own. A corrupt file reads as empty.
// Thread-safe.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace qvs {

class UserDefaults {
public:
    static UserDefaults& standard();
    ~UserDefaults();

    // Nothing when the key is missing; a stored null is a value.
    std::optional<nlohmann::json> objectForKey(std::string_view key) const;
    void setObject(std::string_view key, const nlohmann::json& value);
    void removeObjectForKey(std::string_view key);

    // Loose reads (see LooseRead.h): missing or wrong kinds read as "", 0, 0.0, false.
    std::string stringForKey(std::string_view key) const;
    long integerForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    bool boolForKey(std::string_view key) const;

    void setString(std::string_view key, std::string_view value);
    void setInteger(std::string_view key, long value);
    void setDouble(std::string_view key, double value);
    void setBool(std::string_view key, bool value);

    // The app's own keys in the order they were first set.
    std::vector<std::string> keys() const;

    // A named domain's dictionary; nothing when there is none. Names that are not plain file
    // names (empty, ".", "..", containing "/") have no domain.
    std::optional<nlohmann::json> persistentDomainForName(std::string_view name) const;
    // Replaces the domain; a value that is not a dictionary is ignored.
    void setPersistentDomain(const nlohmann::json& domain, std::string_view name);
    void removePersistentDomainForName(std::string_view name);

    // Writes whatever a failed write left unsaved; true when everything is on disk.
    bool synchronize();

    // Drops what is in memory; the files are read again on next use (the sandbox moved).
    void reload();

private:
    struct Domain;
    UserDefaults();
    std::string ownDomainName() const;
    Domain* domainLocked(const std::string& name) const;
    void saveLocked(const std::string& name, Domain& domain);

    mutable std::mutex mutex_;
    mutable std::map<std::string, std::unique_ptr<Domain>, std::less<>> domains_;
};

}  // namespace qvs
