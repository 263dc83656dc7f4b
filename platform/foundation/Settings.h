#pragma once
// The app's settings: hosts, application keys and ids. They come from the package's
// settings.json, then from the file named in $QVS_SETTINGS (its keys replace the package's),
// then from set() (command-line flags, tests). Keys and secrets live here, never in code.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace qvs {

class Settings {
public:
    static Settings& shared();
    ~Settings();

    // The value as text; empty when missing or not a text.
    std::string string(std::string_view key) const;
    // The value; null when missing.
    nlohmann::json value(std::string_view key) const;
    bool contains(std::string_view key) const;

    // Replaces one value for the rest of the process.
    void set(const std::string& key, const nlohmann::json& value);
    // Merges the keys of a JSON object file over the current values (a --settings flag).
    // False, changing nothing, when the file is missing or is not a JSON object.
    bool loadOverrides(const std::string& file);

    // Tests: forgets set() and loadOverrides() values and reads the files again.
    void resetForTesting();

private:
    Settings();
    void loadLocked() const;

    struct Values;
    mutable std::mutex mutex_;
    mutable bool loaded_ = false;
    std::unique_ptr<Values> values_;
};

}  // namespace qvs
