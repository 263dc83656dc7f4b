/*
 * Holds one process-wide description of the device that can be changed while the app runs: its
 * model, system, screen and identifier providers. It all sits in state_, and each accessor locks
 * mutex_ and hands out a copy, so callers keep no reference into it. The extended-attribute
 * functions work on files alone and touch none of that state.
 */
#include "platform/foundation/Device.h"

#include <cerrno>

#include <sys/xattr.h>

namespace qvs {

Device& Device::current()
{
    static Device* device = new Device;
    return *device;
}

std::string Device::model() const
{
    std::lock_guard lock(mutex_);
    return state_.model;
}

void Device::setModel(std::string model)
{
    std::lock_guard lock(mutex_);
    state_.model = std::move(model);
}

std::string Device::systemName() const
{
    std::lock_guard lock(mutex_);
    return state_.systemName;
}

void Device::setSystemName(std::string name)
{
    std::lock_guard lock(mutex_);
    state_.systemName = std::move(name);
}

std::string Device::systemVersion() const
{
    std::lock_guard lock(mutex_);
    return state_.systemVersion;
}

void Device::setSystemVersion(std::string version)
{
    std::lock_guard lock(mutex_);
    state_.systemVersion = std::move(version);
}

Size Device::screenSize() const
{
    std::lock_guard lock(mutex_);
    return state_.screenSize;
}

void Device::setScreenSize(Size size)
{
    std::lock_guard lock(mutex_);
    state_.screenSize = size;
}

double Device::screenScale() const
{
    std::lock_guard lock(mutex_);
    return state_.screenScale;
}

void Device::setScreenScale(double scale)
{
    std::lock_guard lock(mutex_);
    state_.screenScale = scale;
}

std::optional<Size> Device::screenMode() const
{
    std::lock_guard lock(mutex_);
    // Until a mode is set, it is worked out on each call, so it follows later size and scale
    // changes: 320 x 568 at scale 2 gives 640 x 1136.
    if (state_.modeFollowsScreen)
        return Size{state_.screenSize.width * state_.screenScale, state_.screenSize.height * state_.screenScale};
    return state_.screenMode;
}

void Device::setScreenMode(std::optional<Size> pixels)
{
    std::lock_guard lock(mutex_);
    // Passing nothing also stops the following, and screenMode() then returns nothing. Neither
    // setScreenSize nor setScreenScale turns it back on.
    state_.modeFollowsScreen = false;
    state_.screenMode = pixels;
}

void Device::registerIdentifierProvider(std::string name, IdentifierProvider provider)
{
    std::lock_guard lock(mutex_);
    // A provider registered under a name already in use replaces the earlier one.
    state_.providers[std::move(name)] = std::move(provider);
}

void Device::unregisterIdentifierProvider(std::string_view name)
{
    std::lock_guard lock(mutex_);
    if (auto it = state_.providers.find(name); it != state_.providers.end())
        state_.providers.erase(it);
}

std::optional<std::string> Device::identifier(std::string_view providerName) const
{
    IdentifierProvider provider;
    {
        std::lock_guard lock(mutex_);
        auto it = state_.providers.find(providerName);
        if (it == state_.providers.end() || !it->second)
            return std::nullopt;
        // Copied so that it can run after the lock is released: a provider may then call back into
        // Device without deadlocking, and unregistering it meanwhile does not destroy the copy
        // being run.
        provider = it->second;
    }
    return provider();
}

bool Device::setExtendedAttribute(const std::filesystem::path& path, std::string_view name, std::string_view bytes)
{
    if (name.empty())
        return false;
    std::string fullName(name);
    bool hasNamespace = false;
    for (const char* space : {"user.", "trusted.", "security.", "system."})
        hasNamespace = hasNamespace || fullName.starts_with(space);
    // Linux requires a namespace in attribute names: "com.example.flag" becomes
    // "user.com.example.flag", while "user.flag" stays as it is.
    if (!hasNamespace)
        fullName = "user." + fullName;
    // Flags of 0 create the attribute or replace its present value.
    return ::setxattr(path.c_str(), fullName.c_str(), bytes.data(), bytes.size(), 0) == 0;
}

bool Device::setExcludedFromBackup(const std::filesystem::path& path, bool excluded)
{
    if (excluded)
        return setExtendedAttribute(path, kExcludedFromBackupAttribute, "1");
    // The constant is passed here and to getxattr unchanged, so it must already carry its
    // namespace; otherwise setExtendedAttribute would write under a different name.
    if (::removexattr(path.c_str(), kExcludedFromBackupAttribute) == 0)
        return true;
    // ENODATA means the attribute was not there, which is the state asked for.
    return errno == ENODATA;
}

bool Device::isExcludedFromBackup(const std::filesystem::path& path)
{
    char value = 0;
    // Only the single byte '1' counts. A missing attribute, or a value longer than the one-byte
    // buffer, makes getxattr return -1 and reads as not excluded.
    return ::getxattr(path.c_str(), kExcludedFromBackupAttribute, &value, 1) == 1 && value == '1';
}

void Device::resetForTesting()
{
    std::lock_guard lock(mutex_);
    // The registered providers go too, since they are part of the state.
    state_ = State();
}

}  // namespace qvs
