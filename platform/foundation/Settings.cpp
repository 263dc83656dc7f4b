/*
 * Keeps the settings in two layers, one read from files and one set at run time, and looks a key
 * up in the run-time layer first. The files are read lazily by the first lookup, under the same
 * mutex that guards both layers. Because the layers are separate, a value set before that first
 * lookup is not overwritten when the files load.
 */
#include "platform/foundation/Settings.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonReading.h"

#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

namespace qvs {

struct Settings::Values {
    nlohmann::json files = nlohmann::json::object();      // settings.json and $QVS_SETTINGS
    nlohmann::json overrides = nlohmann::json::object();  // set() and loadOverrides()
};

namespace {

// Null stands for an unreadable file or a value that is not an object, so callers can tell these
// from an empty object.
nlohmann::json readObject(const std::string& file)
{
    auto bytes = readWholeFile(file);
    if (!bytes)
        return nullptr;
    auto value = parseJson(*bytes);
    return value.is_object() ? value : nlohmann::json(nullptr);
}

}  // namespace

Settings& Settings::shared()
{
    static Settings* settings = new Settings;
    return *settings;
}

Settings::Settings() : values_(std::make_unique<Values>()) {}
Settings::~Settings() = default;

void Settings::loadLocked() const
{
    if (loaded_)
        return;
    // Set before reading, so a missing file is not looked for again on each lookup.
    loaded_ = true;
    if (auto path = Bundle::main().pathForResource("settings", "json")) {
        auto base = readObject(*path);
        if (base.is_object())
            values_->files.update(base);
    }
    if (const char* file = std::getenv("QVS_SETTINGS"); file && *file) {
        auto extra = readObject(file);
        // update() replaces top-level keys whole: {"a":{"x":1}} followed by {"a":{"y":2}} leaves
        // only y under a.
        if (extra.is_object())
            values_->files.update(extra);
        else
            std::fprintf(stderr, "QVS_SETTINGS: %s is not a readable JSON object; ignored\n", file);
    }
}

nlohmann::json Settings::value(std::string_view key) const
{
    std::lock_guard lock(mutex_);
    loadLocked();
    std::string name(key);
    if (auto it = values_->overrides.find(name); it != values_->overrides.end())
        return *it;
    if (auto it = values_->files.find(name); it != values_->files.end())
        return *it;
    return nullptr;
}

std::string Settings::string(std::string_view key) const
{
    auto found = value(key);
    return found.is_string() ? found.get<std::string>() : std::string();
}

bool Settings::contains(std::string_view key) const
{
    std::lock_guard lock(mutex_);
    loadLocked();
    std::string name(key);
    // A key holding null counts as present here, while value() answers null both for it and for a
    // missing key.
    return values_->overrides.contains(name) || values_->files.contains(name);
}

void Settings::set(const std::string& key, const nlohmann::json& value)
{
    std::lock_guard lock(mutex_);
    values_->overrides[key] = value;
}

bool Settings::loadOverrides(const std::string& file)
{
    auto extra = readObject(file);
    if (!extra.is_object())
        return false;
    std::lock_guard lock(mutex_);
    values_->overrides.update(extra);
    return true;
}

void Settings::resetForTesting()
{
    std::lock_guard lock(mutex_);
    *values_ = Values();
    loaded_ = false;
}

}  // namespace qvs
