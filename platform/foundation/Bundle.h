#pragma once
// The application package: the folder of resources the app ships with (catalogues, the
// province list, pictures, settings.json) and its Info values (version, identifier).
// The folder is $QVS_RESOURCES, else the resources folder of the source tree this build
// came from, else "resources" beside the executable.

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace qvs {

class Bundle {
public:
    static Bundle& main();

    const std::filesystem::path& resourcePath() const;
    // For tests; an empty path goes back to the default folder.
    void setResourcePath(std::filesystem::path path);

    // The path of "<name>.<type>" in the resource folder (just "<name>" when type is empty),
    // else in the build's own resource folder (files the build makes, such as local.db),
    // nothing when there is no such file. Names that climb out of the folder find nothing.
    std::optional<std::string> pathForResource(std::string_view name, std::string_view type) const;

    // A text value of Info.json ("CFBundleVersion", "CFBundleShortVersionString",
    // "CFBundleIdentifier"); empty when missing or not a text.
    std::string infoString(std::string_view key) const;

private:
    Bundle();
    static std::filesystem::path defaultResourcePath();
    void loadInfoLocked() const;

    mutable std::mutex mutex_;
    std::filesystem::path resourcePath_;
    mutable bool infoLoaded_ = false;
    mutable std::map<std::string, std::string, std::less<>> info_;
};

}  // namespace qvs
