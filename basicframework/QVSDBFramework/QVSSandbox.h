#pragma once
// The app's sandbox folders and a handful of file operations: folders and empty files made
// when missing, deletions under one process-wide recursive lock, and the image cache's disk
// size and clearing for the settings screen. Paths are computed on first use and kept.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

class QVSSandbox {
public:
    // What the settings screen needs of the image download cache; the cache registers itself.
    struct ImageCache {
        std::function<std::uint64_t()> diskSize;
        std::function<void()> clearMemory;
        std::function<void(std::function<void()> done)> clearDisk;
    };

    static QVSSandbox& sharedInstance();

    // The first sub-path of the sandbox root, at any depth, whose name ends in ".app"; nothing
    // when there is none.
    static std::optional<std::string> appPath();
    static std::string docPath();
    // "<library>/Preference", "<library>/Caches", "<library>/tmp"; each created on first use.
    static std::string libPrefPath();
    static std::string libCachePath();
    static std::string tmpPath();

    // True when something exists at the path; otherwise creates the folder and its parents.
    static bool touch(const std::string& path);
    // True when something exists at the path; otherwise creates an empty file.
    static bool touchFile(const std::string& path);
    static bool isFileExist(const std::string& path);
    // Under the deletion lock: removes the file or folder (with everything in it).
    static bool deleteFile(const std::string& path);
    // Under the deletion lock: deleteFile() for each entry of the folder, then for the folder;
    // answers the last result.
    static bool deleteFolder(const std::string& path);

    // The image cache's disk size as a short text: "0B", "1KB", "10MB".
    static std::string getDiskCacheSize();
    // Empties the image cache in memory, then on disk, then calls `callback`.
    static void clearDiskCache(std::function<void()> callback);

    // The size text for a number of bytes.
    static std::string diskCacheSizeText(std::uint64_t bytes);
    static void setImageCache(ImageCache cache);

    // Tests: forgets the computed paths and the registered image cache.
    static void resetForTesting();

private:
    QVSSandbox();
    void forgetPathsLocked();
    static std::string cachedPath(std::optional<std::string>& slot, const std::function<std::string()>& make);

    std::mutex mutex_;
    std::optional<std::optional<std::string>> appPath_;
    std::optional<std::string> docPath_, libPrefPath_, libCachePath_, tmpPath_;
    ImageCache imageCache_;
};
