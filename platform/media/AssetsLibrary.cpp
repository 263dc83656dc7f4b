/*
 * Lists the albums of the photo library folder, saves pictures into Saved Photos and finds an
 * asset by its address. Each of these operations first passes refusal(), which settles the
 * authorization and applies errors set in advance, and reports through callbacks posted to the
 * main loop. Folder, authorization and preset errors sit in one process-wide Config, shared by all
 * AssetsLibrary objects and guarded by its mutex. Listing and lookup read the disk on the calling
 * thread; saving encodes and writes on a worker, with a second mutex around naming and writing.
 */
#include "platform/media/AssetsLibrary.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/ImageCodec.h"

namespace qvs {

namespace fs = std::filesystem;

namespace {

// Saved photos are stored as JPEG of this quality.
constexpr double kSavedPhotoQuality = 0.9;

struct Config {
    std::mutex mutex;
    // Empty means the default folder under the sandbox root.
    fs::path folder;
    AuthorizationStatus status = AuthorizationStatus::NotDetermined;
    // The answer given when an operation asks for access: true grants it.
    bool answer = true;
    // At most one error per operation, returned at every use until it is erased.
    std::map<AssetsLibraryOperation, AssetsLibraryError> failures;
};

Config& config() {
    // Never destroyed, so tasks still running during exit can lock its mutex.
    static Config* shared = new Config;
    return *shared;
}

// Saving picks the next free file name and rewrites the manifest: one save at a time.
std::mutex& saveMutex() {
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

// Access as the phone grants it: the first use while undetermined asks, and the answer stays.
std::optional<AssetsLibraryError> refusal(AssetsLibraryOperation operation) {
    Config& c = config();
    std::lock_guard lock(c.mutex);
    // The result is stored, so a later setAuthorizationAnswer changes nothing until the status is
    // set back to NotDetermined.
    if (c.status == AuthorizationStatus::NotDetermined)
        c.status = c.answer ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied;
    if (c.status == AuthorizationStatus::Denied)
        return AssetsLibraryError{kAssetsLibraryAccessUserDeniedError, "the user denied access to the photos"};
    if (c.status == AuthorizationStatus::Restricted)
        return AssetsLibraryError{kAssetsLibraryAccessGloballyDeniedError, "access to the photos is restricted"};
    // Looked up only after the access checks, so a denied or restricted status hides a preset
    // error.
    auto forced = c.failures.find(operation);
    if (forced != c.failures.end()) return forced->second;
    return std::nullopt;
}

// Calls libraryFolder(), which locks the config mutex; that mutex is not recursive, so the caller
// must not hold it.
std::vector<AssetsGroupPtr> groupsOf(AssetsGroupTypes types) {
    fs::path root = AssetsLibrary::libraryFolder();
    std::vector<AssetsGroupPtr> groups;
    if (types & kAssetsGroupSavedPhotos) {
        // Added without looking for the folder: before the first save the group is there and
        // simply lists no assets.
        groups.push_back(std::make_shared<AssetsGroup>(AssetsLibrary::kSavedPhotosName, kAssetsGroupSavedPhotos,
                                                       root / AssetsLibrary::kSavedPhotosName));
    }
    if (types & kAssetsGroupAlbum) {
        std::vector<std::string> names;
        std::error_code ec;
        for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
            // Separate from ec, which the loop tests: an entry that cannot be examined is skipped
            // without ending the scan.
            std::error_code dirEc;
            std::string name = it->path().filename().string();
            if (!it->is_directory(dirEc) || name.front() == '.' || !AlbumFolder::isPlainName(name) ||
                name == AssetsLibrary::kSavedPhotosName)
                continue;
            names.push_back(std::move(name));
        }
        // Only the other albums are sorted; Saved Photos, when asked for, stays first.
        std::sort(names.begin(), names.end());
        for (auto& name : names)
            groups.push_back(std::make_shared<AssetsGroup>(name, kAssetsGroupAlbum, root / name));
    }
    return groups;
}

// "IMG_0001.JPG", "IMG_0002.JPG", ...: one past the highest number in the folder.
std::string nextSavedPhotoName(const fs::path& folder) {
    int highest = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        int number = 0;
        // Room for the seven characters that %7s may store and the terminating zero.
        char tail[8] = {};
        std::string name = it->path().filename().string();
        // Both fields must match, so "IMG_0012" without an extension does not count, while
        // "IMG_0007.PNG" does. With numbers 1 and 7 present the next name is "IMG_0008.JPG"; gaps
        // are not filled.
        if (std::sscanf(name.c_str(), "IMG_%d.%7s", &number, tail) == 2) highest = std::max(highest, number);
    }
    char name[32];
    // Four digits are a minimum: after 9999 comes "IMG_10000.JPG".
    std::snprintf(name, sizeof name, "IMG_%04d.JPG", highest + 1);
    return name;
}

std::optional<AssetsLibraryError> saveToSavedPhotos(const ImagePtr& image, ImageOrientation orientation,
                                                    std::string& url) {
    // The pixels are encoded as stored, without the image's own orientation. The orientation
    // passed in goes only into the manifest, where Asset::orientation() finds it before any EXIF
    // value.
    auto bytes = ImageCodec::encodeJPEG(*Image::make(image->bitmapPtr(), 1, ImageOrientation::Up), kSavedPhotoQuality);
    if (!bytes) return AssetsLibraryError{kAssetsLibraryWriteInvalidDataError, "the picture cannot be encoded"};
    fs::path folder = AssetsLibrary::libraryFolder() / AssetsLibrary::kSavedPhotosName;
    // Taken after the encoding, which needs no shared state, and held until the manifest is
    // written, so that two saves cannot pick the same name or lose each other's entry.
    std::lock_guard lock(saveMutex());
    std::error_code ec;
    // The code is not tested: without the folder the write below fails and reports the error.
    fs::create_directories(folder, ec);
    std::string name = nextSavedPhotoName(folder);
    // The picture is written first, so no entry is recorded for a picture whose write failed.
    if (!writeFileAtomically(folder / name, *bytes) ||
        !AlbumFolder::recordInManifest(folder, name, secondsSince1970(WallClock::now()), orientation)) {
        return AssetsLibraryError{kAssetsLibraryWriteFailedError, "the picture cannot be written"};
    }
    url = Asset::urlFor(AssetsLibrary::kSavedPhotosName, name);
    return std::nullopt;
}

}  // namespace

fs::path AssetsLibrary::libraryFolder() {
    {
        Config& c = config();
        std::lock_guard lock(c.mutex);
        if (!c.folder.empty()) return c.folder;
    }
    return Sandbox::shared().root() / kFolderName;
}

void AssetsLibrary::setLibraryFolder(fs::path folder) {
    Config& c = config();
    std::lock_guard lock(c.mutex);
    c.folder = std::move(folder);
}

AuthorizationStatus AssetsLibrary::authorizationStatus() {
    Config& c = config();
    std::lock_guard lock(c.mutex);
    return c.status;
}

void AssetsLibrary::setAuthorizationStatus(AuthorizationStatus status) {
    Config& c = config();
    std::lock_guard lock(c.mutex);
    c.status = status;
}

void AssetsLibrary::setAuthorizationAnswer(bool grant) {
    Config& c = config();
    std::lock_guard lock(c.mutex);
    c.answer = grant;
}

void AssetsLibrary::setFailure(AssetsLibraryOperation operation, std::optional<AssetsLibraryError> error) {
    Config& c = config();
    std::lock_guard lock(c.mutex);
    if (error) {
        c.failures[operation] = std::move(*error);
    } else {
        // An empty error lifts the preset one, and the operation works normally again.
        c.failures.erase(operation);
    }
}

// Repeats the initial values of Config, so a field added there needs its line here. Files in the
// library folder are left alone.
void AssetsLibrary::resetForTesting() {
    Config& c = config();
    std::lock_guard lock(c.mutex);
    c.folder.clear();
    c.status = AuthorizationStatus::NotDetermined;
    c.answer = true;
    c.failures.clear();
}

void AssetsLibrary::enumerateGroups(AssetsGroupTypes types, GroupHandler handler, std::function<void()> finished,
                                    FailureHandler failure) const {
    auto refused = refusal(AssetsLibraryOperation::EnumerateGroups);
    std::vector<AssetsGroupPtr> groups;
    // The album folders are found now, at the call, but each group reads its own files only when
    // asked for assets.
    if (!refused) groups = groupsOf(types);
    RunLoop::main().post([refused, groups = std::move(groups), handler = std::move(handler),
                          finished = std::move(finished), failure = std::move(failure)] {
        if (refused) {
            // After a refusal neither the handler nor finished is called.
            if (failure) failure(*refused);
            return;
        }
        bool stop = false;
        for (std::size_t i = 0; i < groups.size() && !stop && handler; ++i) handler(groups[i], stop);
        if (finished) finished();
    });
}

void AssetsLibrary::writeImageToSavedPhotosAlbum(const ImagePtr& image, ImageOrientation orientation,
                                                 WriteCompletion completion) const {
    auto refused = refusal(AssetsLibraryOperation::WriteImage);
    // Checked after refusal(), so a call without a picture still settles the authorization, and a
    // denied one reports the access error.
    if (!refused && !image) refused = AssetsLibraryError{kAssetsLibraryWriteInvalidDataError, "no picture to save"};
    if (refused) {
        RunLoop::main().post([refused, completion = std::move(completion)] {
            if (completion) completion({}, refused);
        });
        return;
    }
    // The task captures values and not this, so the library object may go before the save ends. It
    // is mutable so that the completion can be moved on into the main-loop task.
    WorkQueue::global().async([image, orientation, completion = std::move(completion)]() mutable {
        std::string url;
        auto error = saveToSavedPhotos(image, orientation, url);
        RunLoop::main().post([url = std::move(url), error, completion = std::move(completion)] {
            if (completion) completion(url, error);
        });
    });
}

void AssetsLibrary::assetForURL(const std::string& url, AssetHandler result, FailureHandler failure) const {
    auto refused = refusal(AssetsLibraryOperation::AssetForURL);
    AssetPtr asset = refused ? nullptr : assetAt(url);
    RunLoop::main().post([refused, asset, result = std::move(result), failure = std::move(failure)] {
        if (refused) {
            if (failure) failure(*refused);
        } else if (result) {
            // An address that leads to no asset is not a failure: the result handler gets null.
            result(asset);
        }
    });
}

// Makes no authorization check of its own; assetForURL does that before calling it.
AssetPtr AssetsLibrary::assetAt(const std::string& url) {
    auto location = Asset::parseURL(url);
    if (!location) return nullptr;
    // parseURL lets only plain names through, so each is a single component below the library
    // folder.
    auto file = AlbumFolder::file(libraryFolder() / location->albumName, location->fileName);
    if (!file) return nullptr;
    return std::make_shared<const Asset>(location->albumName, std::move(*file));
}

}  // namespace qvs
