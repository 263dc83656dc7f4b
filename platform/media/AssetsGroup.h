#pragma once
// An album of the photo library: "Saved Photos" or one of the other album folders. A group
// reads its folder afresh whenever asked, so it sees pictures saved after it was made. The
// filter restricts what it counts and enumerates.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/media/Asset.h"

namespace qvs {

// Kinds of album, as flags of the group enumeration.
using AssetsGroupTypes = unsigned;
inline constexpr AssetsGroupTypes kAssetsGroupAlbum = 1u << 1;
inline constexpr AssetsGroupTypes kAssetsGroupSavedPhotos = 1u << 4;
inline constexpr AssetsGroupTypes kAssetsGroupAll = kAssetsGroupAlbum | kAssetsGroupSavedPhotos;

enum class AssetsFilter { AllAssets, AllPhotos, AllVideos };

class AssetsGroup;
using AssetsGroupPtr = std::shared_ptr<AssetsGroup>;

class AssetsGroup {
public:
    // Called once per asset, in album order, with its index; set `stop` to end early.
    using AssetHandler = std::function<void(const AssetPtr& asset, std::size_t index, bool& stop)>;

    AssetsGroup(std::string name, AssetsGroupTypes type, std::filesystem::path folder);

    const std::string& name() const { return name_; }
    AssetsGroupTypes type() const { return type_; }
    // "photo-library://group?album=<name>".
    std::string url() const;
    const std::filesystem::path& folder() const { return folder_; }

    void setAssetsFilter(AssetsFilter filter) { filter_ = filter; }
    AssetsFilter assetsFilter() const { return filter_; }

    std::size_t numberOfAssets() const;
    // The thumbnail of the last asset that passes the filter; nothing for an empty album.
    ImagePtr posterImage() const;

    // The assets as they are now, on the calling thread.
    std::vector<AssetPtr> assets() const;
    // The folder is read now; the handler then runs on the main loop for each asset, followed
    // by `finished` (also after a stop, and for an empty album).
    void enumerateAssets(AssetHandler handler, std::function<void()> finished = {}) const;

private:
    std::string name_;
    AssetsGroupTypes type_;
    std::filesystem::path folder_;
    AssetsFilter filter_ = AssetsFilter::AllAssets;
};

}  // namespace qvs
