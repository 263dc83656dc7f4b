/*
 * Answers two questions about the resource folder: where a named resource lies, and which text
 * Info.json holds for a key. The folder is chosen once at construction and stays until
 * setResourcePath changes it. Info.json is read on the first infoString call and kept until the
 * folder changes, with mutex_ guarding both the path and the kept values.
 */
#include "platform/foundation/Bundle.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/JsonReading.h"

#include <cstdlib>
#include <system_error>

#include <nlohmann/json.hpp>

namespace qvs {

Bundle& Bundle::main()
{
    // Never deleted, so code that runs during exit can still use it.
    static Bundle* bundle = new Bundle;
    return *bundle;
}

Bundle::Bundle() : resourcePath_(defaultResourcePath()) {}

std::filesystem::path Bundle::defaultResourcePath()
{
    // An empty QVS_RESOURCES counts as unset. A value that is set is taken without checking that
    // the folder exists.
    if (const char* env = std::getenv("QVS_RESOURCES"); env && *env)
        return env;
    std::error_code ec;
#ifdef QVS_DEFAULT_RESOURCES
    if (std::filesystem::is_directory(QVS_DEFAULT_RESOURCES, ec))
        return QVS_DEFAULT_RESOURCES;
#endif
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // An executable at /opt/app/bin/reader gives /opt/app/bin/resources. When the link cannot be
    // read, the relative path depends on the working directory.
    return ec ? std::filesystem::path("resources") : exe.parent_path() / "resources";
}

const std::filesystem::path& Bundle::resourcePath() const
{
    std::lock_guard lock(mutex_);
    return resourcePath_;
}

void Bundle::setResourcePath(std::filesystem::path path)
{
    std::lock_guard lock(mutex_);
    resourcePath_ = path.empty() ? defaultResourcePath() : std::move(path);
    // Both are reset together: with infoLoaded_ left true, the emptied map would make every key
    // read as missing.
    infoLoaded_ = false;
    info_.clear();
}

std::optional<std::string> Bundle::pathForResource(std::string_view name, std::string_view type) const
{
    if (name.empty())
        return std::nullopt;
    std::string file(name);
    if (!type.empty()) {
        file += '.';
        file += type;
    }
    std::filesystem::path relative(file);
    if (relative.is_absolute())
        return std::nullopt;
    // Whole path components are compared, so "a..b" passes, while "x/../y" is refused although it
    // would stay inside the folder.
    for (const auto& part : relative)
        if (part == "..")
            return std::nullopt;
    std::filesystem::path full = resourcePath() / relative;
    std::error_code ec;
    if (std::filesystem::is_regular_file(full, ec))
        return full.string();
#ifdef QVS_BUILT_RESOURCES
    // Resources the build makes (the packaged database) live in the build tree.
    full = std::filesystem::path(QVS_BUILT_RESOURCES) / relative;
    if (std::filesystem::is_regular_file(full, ec))
        return full.string();
#endif
    return std::nullopt;
}

void Bundle::loadInfoLocked() const
{
    if (infoLoaded_)
        return;
    // Set before the read, so a missing or malformed Info.json is tried once and not on every
    // lookup.
    infoLoaded_ = true;
    // Reads the member directly because the caller holds mutex_, and resourcePath() would lock it
    // a second time.
    auto bytes = readWholeFile(resourcePath_ / "Info.json");
    if (!bytes)
        return;
    auto info = parseJson(*bytes);
    if (!info.is_object())
        return;
    for (const auto& [key, value] : info.items())
        if (value.is_string())
            info_.emplace(key, value.get<std::string>());
}

std::string Bundle::infoString(std::string_view key) const
{
    std::lock_guard lock(mutex_);
    loadInfoLocked();
    auto it = info_.find(key);
    return it == info_.end() ? std::string() : it->second;
}

}  // namespace qvs
