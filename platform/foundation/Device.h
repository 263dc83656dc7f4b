#pragma once
// The device the app runs on, as the phone describes it: model, system name and version,
// the main screen (size in points, scale, current mode in pixels), per-device identifiers
// answered by registered providers, and file marks (extended attributes, do-not-back-up).
// Defaults are an iPhone on system 7.0 with a 320 x 568 point screen at scale 2; tests set
// them.

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/Geometry.h"

namespace qvs {

class Device {
public:
    static Device& current();

    std::string model() const;
    void setModel(std::string model);
    std::string systemName() const;
    void setSystemName(std::string name);
    std::string systemVersion() const;
    void setSystemVersion(std::string version);

    // The main screen in points and its scale.
    Size screenSize() const;
    void setScreenSize(Size size);
    double screenScale() const;
    void setScreenScale(double scale);
    // The screen's current mode in pixels; unless set, the size times the scale. Nothing when
    // the screen offers no current mode.
    std::optional<Size> screenMode() const;
    void setScreenMode(std::optional<Size> pixels);

    // A stable per-device identifier comes from a component looked up by name; none is
    // registered unless something provides one.
    using IdentifierProvider = std::function<std::string()>;
    void registerIdentifierProvider(std::string name, IdentifierProvider provider);
    void unregisterIdentifierProvider(std::string_view name);
    // Nothing when no provider of that name is registered.
    std::optional<std::string> identifier(std::string_view providerName) const;

    // Sets an extended attribute on the file or folder; a name without a namespace goes into
    // the "user." one. False when the file is missing or the file system refuses.
    static bool setExtendedAttribute(const std::filesystem::path& path, std::string_view name,
                                     std::string_view bytes);
    // The mark that keeps a file or folder out of backups.
    static bool setExcludedFromBackup(const std::filesystem::path& path, bool excluded = true);
    static bool isExcludedFromBackup(const std::filesystem::path& path);
    static constexpr const char* kExcludedFromBackupAttribute = "user.quvessa.exclude-from-backup";

    // Tests: back to the defaults, no providers.
    void resetForTesting();

private:
    Device() = default;

    struct State {
        std::string model = "iPhone";
        std::string systemName = "iPhone OS";
        std::string systemVersion = "7.0";
        Size screenSize{320, 568};
        double screenScale = 2;
        bool modeFollowsScreen = true;
        std::optional<Size> screenMode;
        std::map<std::string, IdentifierProvider, std::less<>> providers;
    };

    mutable std::mutex mutex_;
    State state_;
};

}  // namespace qvs
