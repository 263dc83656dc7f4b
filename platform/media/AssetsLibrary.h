#pragma once
// The device's photo library, stood in by a folder of albums: <sandbox>/PhotoLibrary/, one
// folder per album (see AlbumFolder.h for what an album folder holds). The folder "Saved
// Photos" is the album the camera saves into; it is always listed, even before it exists.
//
// As on the phone, group enumeration, saving and look-ups answer on the main run loop, and
// access must be granted: a library whose status is not determined asks once (the answer is
// settable, granted unless a test says otherwise). Tests can also make operations fail.

#include <functional>
#include <optional>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/media/Asset.h"
#include "platform/media/AssetsGroup.h"

namespace qvs {

enum class AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

// Failure codes of the library.
inline constexpr long kAssetsLibraryUnknownError = -1;
inline constexpr long kAssetsLibraryWriteFailedError = -3300;
inline constexpr long kAssetsLibraryWriteInvalidDataError = -3302;
inline constexpr long kAssetsLibraryDataUnavailableError = -3310;
inline constexpr long kAssetsLibraryAccessUserDeniedError = -3311;
inline constexpr long kAssetsLibraryAccessGloballyDeniedError = -3312;

struct AssetsLibraryError {
    long code = kAssetsLibraryUnknownError;
    std::string description;
};

// Operations whose failure tests can force.
enum class AssetsLibraryOperation { EnumerateGroups, WriteImage, AssetForURL };

class AssetsLibrary {
public:
    using GroupHandler = std::function<void(const AssetsGroupPtr& group, bool& stop)>;
    using FailureHandler = std::function<void(const AssetsLibraryError& error)>;
    // The new asset's address, or an error.
    using WriteCompletion = std::function<void(const std::string& assetURL, const std::optional<AssetsLibraryError>& error)>;
    // The asset, or nothing when no asset has that address.
    using AssetHandler = std::function<void(const AssetPtr& asset)>;

    static constexpr const char* kSavedPhotosName = "Saved Photos";
    static constexpr const char* kFolderName = "PhotoLibrary";

    // The albums' folder: set by the host or a test, else <sandbox>/PhotoLibrary.
    static std::filesystem::path libraryFolder();
    static void setLibraryFolder(std::filesystem::path folder);

    static AuthorizationStatus authorizationStatus();
    static void setAuthorizationStatus(AuthorizationStatus status);
    // What the one-time question answers while the status is not determined.
    static void setAuthorizationAnswer(bool grant);
    // From now on the operation fails with `error` (nothing: works again).
    static void setFailure(AssetsLibraryOperation operation, std::optional<AssetsLibraryError> error);
    // Default folder, status not determined, answer "grant", no failures.
    static void resetForTesting();

    // Saved Photos first, then the other albums by name. `finished` follows the last group
    // (or a stop); on failure only `failure` runs.
    void enumerateGroups(AssetsGroupTypes types, GroupHandler handler, std::function<void()> finished,
                         FailureHandler failure) const;

    // Stores the stored pixels of `image` (its own orientation ignored) as a JPEG in Saved
    // Photos with `orientation`, dated now. Encoding and writing run off the main thread.
    void writeImageToSavedPhotosAlbum(const ImagePtr& image, ImageOrientation orientation,
                                      WriteCompletion completion) const;

    void assetForURL(const std::string& url, AssetHandler result, FailureHandler failure) const;
    // The same look-up on the calling thread, without access checks (for workers that hold an
    // address already handed out).
    static AssetPtr assetAt(const std::string& url);
};

}  // namespace qvs
