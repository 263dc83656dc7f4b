#pragma once
// The protected credential store (the phone's keychain): named text values, such as the
// session cookie, in one file of the sandbox root that only its owner can read (mode 0600
// from the moment it is created). Each change is written at once, atomically. Thread-safe.

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace qvs {

class CredentialStore {
public:
    static CredentialStore& shared();

    std::optional<std::string> get(std::string_view name) const;
    // False when the value could not be written (it stays unchanged), or is not valid UTF-8.
    bool set(std::string_view name, std::string_view value);
    // True when nothing of that name is left stored.
    bool remove(std::string_view name);

    // The file: "credentials.json" in the sandbox root.
    static std::filesystem::path filePath();
    // Drops what is in memory; the file is read again on next use (the sandbox moved).
    void reload();

private:
    CredentialStore() = default;
    void loadLocked() const;
    bool saveLocked(const std::map<std::string, std::string, std::less<>>& values) const;

    mutable std::mutex mutex_;
    mutable bool loaded_ = false;
    mutable std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace qvs
