#pragma once
// The picture cache of the image loader: decoded images in memory (bounded by the bytes of their
// pixels, least recently used out first, emptied on a memory warning) and the downloaded bytes
// on disk, one file per key, in Library/Caches/ImageCache of the sandbox (it follows the
// sandbox when tests move it). Keys are the pictures' addresses as text.
//
// The disk keeps only what every look-up can decode: downloaded bytes whose header the decode
// for the whole box refuses (an interlaced PNG too large to reduce pass by pass, which decodes
// for a thumbnail all the same) stay in memory only, and a file read back that does not decode
// is removed, so that its address is downloaded anew rather than refused from disk every time.
//
// A picture is decoded for the box it is shown in (ImageBox.h). Memory keeps one picture a key,
// the largest asked for: a look-up for a box it does not cover (the photo viewer after a
// thumbnail) misses, and the disk's bytes are decoded again for the larger box.
//
// Disk writes and the clearing run on the cache's own I/O thread, in the order asked; an
// asynchronous look-up passes through it and is then read and decoded on a thread of its own.
// Completions come back on the main run loop. The memory cache and the synchronous look-ups may
// be used from any thread.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/Image.h"
#include "platform/net/ImageBox.h"

namespace qvs {

// Where a loaded picture came from.
enum class ImageCacheType { None = 0, Disk = 1, Memory = 2 };

// Pixels per point of a picture by its address: 2 for a name with "@2x.", 3 with "@3x.", else 1.
double imageScaleForKey(std::string_view key);

class ImageCache {
public:
    using QueryHandler = std::function<void(ImagePtr image, ImageCacheType cacheType)>;
    using DoneHandler = std::function<void()>;

    // The memory bound (limits::kMaxPictureCacheBytes).
    static const std::uint64_t kDefaultMaxMemoryBytes;
    // Files older than a week go at cleanDisk().
    static constexpr double kDefaultMaxCacheAge = 7 * 24 * 3600;
    // The folder below Library/Caches.
    static constexpr const char* kFolderName = "ImageCache";

    // The app's cache, in the sandbox's Library/Caches; it empties its memory when the sandbox
    // moves, and removes expired files when the application enters the background.
    static ImageCache& shared();

    // A cache in the sandbox's caches folder (the shared one's place), or in `diskFolder`.
    ImageCache();
    explicit ImageCache(std::filesystem::path diskFolder);
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    std::filesystem::path diskFolder() const;
    // The file that holds (or would hold) the picture of `key`.
    std::filesystem::path diskPathForKey(const std::string& key) const;

    // Keeps the image in memory, decoded for `box`, and, with `toDisk`, writes `data` (the bytes
    // as downloaded) to disk; without data the image is encoded, PNG when it has alpha, else JPEG
    // (and kept as decoded whole). Bytes past what may wait for the disk are not written.
    void storeImage(const ImagePtr& image, const std::string& key, bool toDisk = true);
    void storeImage(const ImagePtr& image, std::string data, const std::string& key, bool toDisk = true,
                    ImageBox box = {});
    // The same with bytes shared rather than copied (a download's); null or empty as no data.
    void storeImage(const ImagePtr& image, std::shared_ptr<const std::string> data, const std::string& key,
                    bool toDisk = true, ImageBox box = {});

    // The picture kept for the key, at whatever size.
    ImagePtr imageFromMemoryCache(const std::string& key) const;
    // Only one decoded for a box that covers `box`.
    ImagePtr imageFromMemoryCache(const std::string& key, ImageBox box) const;
    // Memory first, then the disk file read and decoded whole on the calling thread (no screen
    // calls it: a decode may take the whole budget); a picture found on disk is kept in memory
    // too. Nothing when neither has it.
    ImagePtr imageFromDiskCache(const std::string& key);
    bool diskImageExists(const std::string& key) const;
    // Memory hits that cover `box` answer at once, on the calling thread; otherwise the disk is
    // read and decoded for the box on the decoding thread and `done` runs on the main loop (with no
    // image and None when not cached; Memory when the picture reached memory meanwhile).
    void queryDiskCache(const std::string& key, QueryHandler done);
    void queryDiskCache(const std::string& key, ImageBox box, QueryHandler done);

    void removeImage(const std::string& key, bool fromDisk = true, DoneHandler done = {});

    void clearMemory();
    // Removes every file; `done` runs on the main loop afterwards.
    void clearDisk(DoneHandler done = {});
    // Removes the files older than the maximum age; `done` runs on the main loop afterwards.
    void cleanDisk(DoneHandler done = {});

    // Bytes of the files on disk as they are now, without waiting for the writes still queued:
    // the settings screen asks from the main thread.
    std::uint64_t diskSize() const;
    std::size_t diskCount() const;
    // Blocks until the disk work and decodes queued so far are done (tests, and before the
    // sandbox moves).
    void waitForDiskWork() const;

    // The asynchronous look-ups that go to the disk. A file is read only when the decoding thread
    // comes to it, and a key asked for again while on its way waits for the same read.
    struct ReadBackStats {
        std::size_t keysWaiting = 0;      // keys asked for and not yet answered
        std::uint64_t bytesHeld = 0;      // of files read and not yet decoded, now
        std::uint64_t mostBytesHeld = 0;  // the most of those at once, since the cache was made
    };
    ReadBackStats readBackStats() const;

    // The downloaded bytes handed to storeImage and not yet written: pictures of 16 MB arriving
    // faster than the disk takes them would each wait whole in the I/O queue. Past the bound
    // (limits::kMaxPictureBytesInFlight) a picture is kept in memory only.
    struct DiskWriteStats {
        std::uint64_t bytesWaiting = 0;
        std::uint64_t mostBytesWaiting = 0;  // since the cache was made
    };
    DiskWriteStats diskWriteStats() const;

    std::size_t memoryCount() const;
    std::uint64_t memoryBytes() const;
    void setMaxMemoryBytes(std::uint64_t bytes);  // 0: no bound
    std::uint64_t maxMemoryBytes() const;
    void setMaxCacheAge(double seconds);
    double maxCacheAge() const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace qvs
