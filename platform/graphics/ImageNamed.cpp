// Package pictures by name. The resource folder, then the pictures the build draws, are indexed
// once (file name -> path, any depth), so a name is found wherever the picture sits below them.
// Small pictures (icons, badges, patterns) are kept once read; a screen-sized one (the splash,
// the guide's pages, profile backgrounds: about 3 MB each) only while something shows it, as the
// phone lets its picture cache go.

#include <algorithm>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/graphics/Image.h"

namespace qvs {

namespace {

struct NamedImages {
    std::mutex mutex;
    std::filesystem::path indexedRoot;
    bool indexed = false;
    std::map<std::string, std::filesystem::path> files;  // file name -> path
    std::map<std::string, ImagePtr> loaded;              // asked name -> picture
    std::map<std::string, std::weak_ptr<const Image>> shown;  // the same for large pictures
};

// Pixels above which a picture is kept only while it is used: half a screen.
constexpr long kKeptNamedPixels = 640L * 1136 / 2;

NamedImages& namedImages() {
    static NamedImages* n = new NamedImages();
    return *n;
}

void indexFolder(NamedImages& n, const std::filesystem::path& root) {
    std::error_code ec;
    std::filesystem::recursive_directory_iterator it(root, std::filesystem::directory_options::skip_permission_denied, ec);
    for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string name = it->path().filename().string();
        // A picture nearer the top wins over one of the same name deeper down.
        auto [slot, added] = n.files.emplace(std::move(name), it->path());
        if (!added && std::distance(it->path().begin(), it->path().end()) <
                          std::distance(slot->second.begin(), slot->second.end())) {
            slot->second = it->path();
        }
    }
}

void indexLocked(NamedImages& n, const std::filesystem::path& root) {
    n.files.clear();
    n.loaded.clear();
    n.shown.clear();
    n.indexedRoot = root;
    n.indexed = true;
    indexFolder(n, root);
#ifdef QVS_BUILT_RESOURCES
    // Pictures the build draws; one in the resource folder of the same name wins.
    NamedImages built;
    indexFolder(built, QVS_BUILT_RESOURCES);
    n.files.merge(built.files);
#endif
}

bool hasPictureExtension(const std::string& name, std::string* stem, std::string* ext) {
    auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return false;
    std::string e = name.substr(dot + 1);
    std::string lowerExt = e;
    std::transform(lowerExt.begin(), lowerExt.end(), lowerExt.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (lowerExt != "png" && lowerExt != "jpg" && lowerExt != "jpeg") return false;
    *stem = name.substr(0, dot);
    *ext = e;
    return true;
}

double scaleOfStem(const std::string& stem) {
    if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@2x") == 0) return 2;
    if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@3x") == 0) return 3;
    return 1;
}

}  // namespace

ImagePtr Image::named(std::string_view asked) {
    std::string name(asked);
    if (name.empty() || name.find('/') != std::string::npos) return nullptr;
    NamedImages& n = namedImages();
    std::lock_guard<std::mutex> guard(n.mutex);
    const auto& root = Bundle::main().resourcePath();
    if (!n.indexed || n.indexedRoot != root) indexLocked(n, root);
    auto hit = n.loaded.find(name);
    if (hit != n.loaded.end()) return hit->second;
    if (auto large = n.shown.find(name); large != n.shown.end())
        if (ImagePtr alive = large->second.lock()) return alive;

    std::string stem, ext;
    std::vector<std::string> candidates;
    if (hasPictureExtension(name, &stem, &ext)) {
        if (scaleOfStem(stem) == 1) candidates.push_back(stem + "@2x." + ext);
        candidates.push_back(name);
        if (scaleOfStem(stem) == 1) candidates.push_back(stem + "@3x." + ext);
    } else {
        for (const char* e : {".png", ".jpg", ".jpeg"}) {
            if (scaleOfStem(name) == 1) candidates.push_back(name + "@2x" + e);
            candidates.push_back(name + e);
            if (scaleOfStem(name) == 1) candidates.push_back(name + "@3x" + e);
        }
    }
    for (const std::string& file : candidates) {
        auto found = n.files.find(file);
        if (found == n.files.end()) continue;
        std::string fileStem, fileExt;
        hasPictureExtension(file, &fileStem, &fileExt);
        ImagePtr image = fromFile(found->second, scaleOfStem(fileStem));
        if (!image) continue;
        if (long(image->pixelWidth()) * image->pixelHeight() > kKeptNamedPixels)
            n.shown[name] = image;
        else
            n.loaded.emplace(name, image);
        return image;
    }
    return nullptr;
}

void Image::clearNamedCache() {
    NamedImages& n = namedImages();
    std::lock_guard<std::mutex> guard(n.mutex);
    n.indexed = false;
    n.files.clear();
    n.loaded.clear();
    n.shown.clear();
}

}  // namespace qvs
