/*
 * Presents an album folder as Asset objects that pass the group's filter; the count, the poster
 * and the enumeration are all built on that one list.
 */
#include "platform/media/AssetsGroup.h"

#include "platform/foundation/RunLoop.h"
#include "platform/net/UrlEncoding.h"

namespace qvs {

AssetsGroup::AssetsGroup(std::string name, AssetsGroupTypes type, std::filesystem::path folder)
    : name_(std::move(name)), type_(type), folder_(std::move(folder)) {}

std::string AssetsGroup::url() const { return "photo-library://group?" + urlEncodedForm({{"album", name_}}); }

std::vector<AssetPtr> AssetsGroup::assets() const {
    std::vector<AssetPtr> assets;
    for (auto& file : AlbumFolder::list(folder_)) {
        bool passes = filter_ == AssetsFilter::AllAssets ||
                      (filter_ == AssetsFilter::AllPhotos && file.type == AssetType::Photo) ||
                      (filter_ == AssetsFilter::AllVideos && file.type == AssetType::Video);
        if (passes) assets.push_back(std::make_shared<const Asset>(name_, std::move(file)));
    }
    return assets;
}

// Builds the full list just to count it, at the cost of a manifest read and a folder scan.
std::size_t AssetsGroup::numberOfAssets() const { return assets().size(); }

ImagePtr AssetsGroup::posterImage() const {
    auto all = assets();
    return all.empty() ? nullptr : all.back()->thumbnail();
}

void AssetsGroup::enumerateAssets(AssetHandler handler, std::function<void()> finished) const {
    // The list is made while the capture is built, on the calling thread. The task does not hold
    // the group, which may be gone when it runs.
    RunLoop::main().post([assets = assets(), handler = std::move(handler), finished = std::move(finished)] {
        bool stop = false;
        // Without a handler the loop is skipped, and finished still runs.
        for (std::size_t i = 0; i < assets.size() && !stop && handler; ++i) handler(assets[i], i, stop);
        if (finished) finished();
    });
}

}  // namespace qvs
