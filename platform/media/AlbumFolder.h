#pragma once
// One album of the photo library on disk: a folder of picture files (JPEG, PNG) and videos
// (MOV, MP4, M4V), with an optional "manifest.json" that orders the files and gives their
// dates and orientations:
//
//     {"assets": [{"file": "IMG_0001.JPG", "date": 1400000000, "orientation": 3}, ...]}
//
// "date" is seconds since 1970, "orientation" the phone's number (0 up, 1 down, 2 left,
// 3 right, 4-7 mirrored). Files the manifest lists come first, in its order; the others
// follow by name. Without a manifest date a file's date is its modification time; without a
// manifest orientation a JPEG's EXIF orientation counts. A broken manifest is ignored.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Image.h"

namespace qvs {

enum class AssetType { Photo, Video };

struct AlbumFile {
    std::string fileName;
    std::filesystem::path path;
    AssetType type = AssetType::Photo;
    std::uint64_t byteSize = 0;
    double date = 0;  // seconds since 1970
    std::optional<ImageOrientation> orientation;  // from the manifest
};

namespace AlbumFolder {

inline constexpr char kManifestName[] = "manifest.json";

// What kind of asset a file name is; nothing for other files (the manifest, hidden files).
std::optional<AssetType> assetTypeOfName(std::string_view fileName);
// A plain name of one path component: not empty, not "." or "..", no "/" and no control
// characters.
bool isPlainName(std::string_view name);

// The album's files in album order; empty when the folder is missing.
std::vector<AlbumFile> list(const std::filesystem::path& folder);
// One file of the album by name; nothing when it is missing or not an asset.
std::optional<AlbumFile> file(const std::filesystem::path& folder, const std::string& fileName);

// Adds (or replaces) the manifest entry of a file, keeping the other entries; written
// atomically.
bool recordInManifest(const std::filesystem::path& folder, const std::string& fileName, double date,
                      ImageOrientation orientation);

// A picture file's first bytes: where a JPEG keeps its EXIF block and, nearly always, its frame
// header, and a PNG its IHDR. Fewer for a shorter file; empty when it cannot be read.
inline constexpr std::size_t kHeadBytes = 256 * 1024;
std::string fileHead(const std::filesystem::path& path);
// The EXIF orientation of a JPEG file (read from its first bytes); up for anything else.
ImageOrientation fileOrientation(const std::filesystem::path& path);

}  // namespace AlbumFolder

}  // namespace qvs
