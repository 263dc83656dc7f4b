#include "platform/net/ImageCache.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <list>
#include <mutex>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/graphics/ImageCodec.h"

namespace qvs {

namespace fs = std::filesystem;

double imageScaleForKey(std::string_view key) {
    // Only the file name counts, not a query or fragment.
    std::string_view path = key.substr(0, key.find_first_of("?#"));
    std::string_view name = path.substr(path.rfind('/') + 1);
    if (name.find("@2x.") != std::string_view::npos) return 2;
    if (name.find("@3x.") != std::string_view::npos) return 3;
    return 1;
}

namespace {

// A stable file name per key (64-bit FNV-1a): the same on every run, no characters of the
// address reach the file system.
std::string fileNameForKey(std::string_view key) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : key) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::uint64_t pixelsOf(const Image& image) {
    return static_cast<std::uint64_t>(image.pixelWidth()) * static_cast<std::uint64_t>(image.pixelHeight());
}

// Only what decoded when it came is kept, so a read-back has the margin of a picture judged once.
ImagePtr decodeBytes(const std::optional<std::string>& bytes, const std::string& key) {
    if (!bytes || bytes->empty()) return nullptr;
    return ImageCodec::decodeWithin(*bytes, ImageCodec::kShownPictureBounds, imageScaleForKey(key),
                                    ImageCodec::DecodeBudget::Kept)
        .image;
}

ImagePtr decodeFile(const fs::path& path, const std::string& key) { return decodeBytes(readWholeFile(path), key); }

std::optional<std::string> encodeForDisk(const Image& image) {
    return image.hasAlpha() ? ImageCodec::encodePNG(image) : ImageCodec::encodeJPEG(image, 1.0);
}

void postToMain(std::function<void()> task) {
    if (task) RunLoop::main().post(std::move(task));
}

}  // namespace

struct ImageCache::State {
    struct Entry {
        std::string key;
        ImagePtr image;
        std::uint64_t pixels;
    };

    std::optional<fs::path> explicitFolder;

    mutable std::mutex mutex;
    std::list<Entry> recent;  // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index;
    std::uint64_t pixels = 0;
    std::uint64_t maxPixels = kDefaultMaxMemoryPixels;
    double maxAge = kDefaultMaxCacheAge;

    // One thread, so that writes, reads and clearing happen in the order they were asked for.
    WorkQueue io{1};
    // Pictures read back are decoded apart, so that a slow one holds up no write or count.
    WorkQueue decoding{1};

    // The look-ups on their way through the disk, by key: a key asked for again meanwhile (a list
    // of the same picture) waits for the same read instead of reading and decoding it once more.
    std::unordered_map<std::string, std::vector<QueryHandler>> reading;
    std::uint64_t bytesHeld = 0;
    std::uint64_t mostBytesHeld = 0;

    // False when the key is on its way already; `done` then waits for that read.
    bool startReading(const std::string& key, QueryHandler done) {
        std::lock_guard lock(mutex);
        auto [waiting, first] = reading.try_emplace(key);
        waiting->second.push_back(std::move(done));
        return first;
    }

    // On the decoding thread. The file is read only when the decoder is ready for it: pictures
    // asked for faster than they decode (a screen of hostile ones takes seconds each) wait as
    // names, never as their bytes.
    void readBack(const std::string& key, const fs::path& path) {
        ImagePtr image = get(key);  // stored meanwhile, or read back by an earlier look-up
        ImageCacheType type = image ? ImageCacheType::Memory : ImageCacheType::Disk;
        if (!image) {
            auto bytes = readWholeFile(path);
            const std::uint64_t size = bytes ? bytes->size() : 0;
            hold(std::int64_t(size));
            image = decodeBytes(bytes, key);
            bytes.reset();
            hold(-std::int64_t(size));
            if (image) put(key, image);
        }
        std::vector<QueryHandler> handlers;
        {
            std::lock_guard lock(mutex);
            auto waiting = reading.find(key);
            if (waiting != reading.end()) {
                handlers = std::move(waiting->second);
                reading.erase(waiting);
            }
        }
        if (!image) type = ImageCacheType::None;
        postToMain([image, type, handlers = std::move(handlers)] {
            for (const auto& done : handlers) done(image, type);
        });
    }

    void hold(std::int64_t bytes) {
        std::lock_guard lock(mutex);
        bytesHeld = std::uint64_t(std::int64_t(bytesHeld) + bytes);
        mostBytesHeld = std::max(mostBytesHeld, bytesHeld);
    }

    fs::path folder() const {
        if (explicitFolder) return *explicitFolder;
        return Sandbox::shared().libraryCaches() / kFolderName;
    }

    void put(const std::string& key, const ImagePtr& image) {
        std::lock_guard lock(mutex);
        eraseLocked(key);
        std::uint64_t cost = pixelsOf(*image);
        recent.push_front({key, image, cost});
        index[key] = recent.begin();
        pixels += cost;
        trimLocked();
    }

    ImagePtr get(const std::string& key) {
        std::lock_guard lock(mutex);
        auto found = index.find(key);
        if (found == index.end()) return nullptr;
        recent.splice(recent.begin(), recent, found->second);
        return found->second->image;
    }

    void eraseLocked(const std::string& key) {
        auto found = index.find(key);
        if (found == index.end()) return;
        pixels -= found->second->pixels;
        recent.erase(found->second);
        index.erase(found);
    }

    // Drops the least recently used pictures over the bound, but never the newest one: a
    // picture larger than the whole bound stays until the next one comes.
    void trimLocked() {
        if (maxPixels == 0) return;
        while (pixels > maxPixels && recent.size() > 1) {
            pixels -= recent.back().pixels;
            index.erase(recent.back().key);
            recent.pop_back();
        }
    }
};

ImageCache& ImageCache::shared() {
    static ImageCache* cache = [] {
        auto* made = new ImageCache;
        // Another sandbox is another app's cache: finish what is being written to the old
        // one and forget the pictures in memory.
        Sandbox::shared().addRootObserver([made] {
            made->waitForDiskWork();
            made->clearMemory();
        });
        return made;
    }();
    return *cache;
}

ImageCache::ImageCache() : state_(std::make_unique<State>()) {
    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(
        kApplicationDidReceiveMemoryWarningNotification, [this](const Notification&) { clearMemory(); }, this);
    center.addObserver(
        kApplicationDidEnterBackgroundNotification, [this](const Notification&) { cleanDisk(); }, this);
}

ImageCache::ImageCache(fs::path diskFolder) : ImageCache() { state_->explicitFolder = std::move(diskFolder); }

ImageCache::~ImageCache() {
    NotificationCenter::defaultCenter().removeObserver(this);
    waitForDiskWork();
}

fs::path ImageCache::diskFolder() const { return state_->folder(); }

fs::path ImageCache::diskPathForKey(const std::string& key) const { return state_->folder() / fileNameForKey(key); }

void ImageCache::storeImage(const ImagePtr& image, const std::string& key, bool toDisk) {
    storeImage(image, std::string(), key, toDisk);
}

void ImageCache::storeImage(const ImagePtr& image, std::string data, const std::string& key, bool toDisk) {
    if (!image || key.empty()) return;
    state_->put(key, image);
    if (!toDisk) return;
    state_->io.async([path = diskPathForKey(key), bytes = std::move(data), image]() mutable {
        if (bytes.empty()) {
            auto encoded = encodeForDisk(*image);
            if (!encoded) return;
            bytes = std::move(*encoded);
        }
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        writeFileAtomically(path, bytes);
    });
}

ImagePtr ImageCache::imageFromMemoryCache(const std::string& key) const {
    if (key.empty()) return nullptr;
    return state_->get(key);
}

ImagePtr ImageCache::imageFromDiskCache(const std::string& key) {
    if (key.empty()) return nullptr;
    if (ImagePtr image = state_->get(key)) return image;
    ImagePtr image = decodeFile(diskPathForKey(key), key);
    if (image) state_->put(key, image);
    return image;
}

bool ImageCache::diskImageExists(const std::string& key) const {
    if (key.empty()) return false;
    std::error_code ec;
    return fs::is_regular_file(diskPathForKey(key), ec);
}

void ImageCache::queryDiskCache(const std::string& key, QueryHandler done) {
    if (!done) return;
    if (key.empty()) {
        done(nullptr, ImageCacheType::None);
        return;
    }
    if (ImagePtr image = state_->get(key)) {
        done(image, ImageCacheType::Memory);
        return;
    }
    State* state = state_.get();
    if (!state->startReading(key, std::move(done))) return;
    // Through the I/O thread, so that the file is looked for after the writes asked for before.
    state->io.async([state, key, path = diskPathForKey(key)] {
        state->decoding.async([state, key, path] { state->readBack(key, path); });
    });
}

void ImageCache::removeImage(const std::string& key, bool fromDisk, DoneHandler done) {
    {
        std::lock_guard lock(state_->mutex);
        state_->eraseLocked(key);
    }
    if (!fromDisk || key.empty()) {
        postToMain(std::move(done));
        return;
    }
    state_->io.async([path = diskPathForKey(key), done = std::move(done)]() mutable {
        std::error_code ec;
        fs::remove(path, ec);
        postToMain(std::move(done));
    });
}

void ImageCache::clearMemory() {
    std::lock_guard lock(state_->mutex);
    state_->recent.clear();
    state_->index.clear();
    state_->pixels = 0;
}

void ImageCache::clearDisk(DoneHandler done) {
    state_->io.async([folder = diskFolder(), done = std::move(done)]() mutable {
        std::error_code ec;
        fs::remove_all(folder, ec);
        postToMain(std::move(done));
    });
}

void ImageCache::cleanDisk(DoneHandler done) {
    double maxAge = this->maxCacheAge();
    state_->io.async([folder = diskFolder(), maxAge, done = std::move(done)]() mutable {
        auto oldest = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
            WallClock::now() - std::chrono::duration<double>(maxAge));
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code fileEc;
            if (!it->is_regular_file(fileEc)) continue;
            auto written = it->last_write_time(fileEc);
            if (fileEc) continue;
            if (std::chrono::file_clock::to_sys(written) < oldest) fs::remove(it->path(), fileEc);
        }
        postToMain(std::move(done));
    });
}

std::uint64_t ImageCache::diskSize() const {
    std::uint64_t total = 0;
    std::error_code ec;
    for (fs::directory_iterator it(diskFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (!it->is_regular_file(fileEc)) continue;
        auto size = it->file_size(fileEc);
        if (!fileEc) total += size;
    }
    return total;
}

std::size_t ImageCache::diskCount() const {
    std::size_t count = 0;
    std::error_code ec;
    for (fs::directory_iterator it(diskFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        if (it->is_regular_file(fileEc)) ++count;
    }
    return count;
}

void ImageCache::waitForDiskWork() const {
    state_->io.waitIdle();
    state_->decoding.waitIdle();
}

ImageCache::ReadBackStats ImageCache::readBackStats() const {
    std::lock_guard lock(state_->mutex);
    return {state_->reading.size(), state_->bytesHeld, state_->mostBytesHeld};
}

std::size_t ImageCache::memoryCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->recent.size();
}

std::uint64_t ImageCache::memoryPixels() const {
    std::lock_guard lock(state_->mutex);
    return state_->pixels;
}

void ImageCache::setMaxMemoryPixels(std::uint64_t pixels) {
    std::lock_guard lock(state_->mutex);
    state_->maxPixels = pixels;
    state_->trimLocked();
}

std::uint64_t ImageCache::maxMemoryPixels() const {
    std::lock_guard lock(state_->mutex);
    return state_->maxPixels;
}

void ImageCache::setMaxCacheAge(double seconds) {
    std::lock_guard lock(state_->mutex);
    state_->maxAge = seconds;
}

double ImageCache::maxCacheAge() const {
    std::lock_guard lock(state_->mutex);
    return state_->maxAge;
}

}  // namespace qvs
