/*
 * Looks up a sample photo by its file name and makes a pick from the first match, or gives null
 * when the build defines no QVS_SAMPLE_PHOTOS_DIR.
 */
#include "app/tour/TourPicks.h"

#include <filesystem>
#include <vector>

#include "UI/composer/QVSAssetsPickerViewController.h"
#include "platform/media/Asset.h"
#include "platform/media/AssetsGroup.h"

std::shared_ptr<QVSPickerImageBean> tourPick(const std::string& name) {
#ifdef QVS_SAMPLE_PHOTOS_DIR
    const qvs::AssetsGroup album("tour", qvs::kAssetsGroupAlbum, std::filesystem::path(QVS_SAMPLE_PHOTOS_DIR));
    for (const qvs::AssetPtr& asset : album.assets()) {
        const qvs::AssetRepresentation representation = asset->defaultRepresentation();
        if (representation.filename() != name) continue;
        auto pick = std::make_shared<QVSPickerImageBean>();
        pick->thumbnail = asset->thumbnail();
        pick->fullScreenImage = QVSAssetsPickerViewController::pickedPicture(representation);
        // A pick needs both pictures; if either is missing the answer is null at once, without
        // looking at later assets.
        if (!pick->thumbnail || !pick->fullScreenImage) return nullptr;
        return pick;
    }
#endif
    (void)name;
    return nullptr;
}
