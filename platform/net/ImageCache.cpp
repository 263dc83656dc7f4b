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
#include "platform/foundation/InputLimits.h"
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

std::uint64_t bytesOf(const Image& image) {
    return static_cast<std::uint64_t>(image.bitmap().stride()) * static_cast<std::uint64_t>(image.pixelHeight());
}

// Only what decoded when it came is kept, so a read-back has the margin of a picture judged once.
ImagePtr decodeBytes(const std::optional<std::string>& bytes, const std::string& key, ImageBox box) {
    if (!bytes || bytes->empty()) return nullptr;
    return ImageCodec::decodeWithin(*bytes, box.bounds(), imageScaleForKey(key), ImageCodec::DecodeBudget::Kept).image;
}

// A look-up on its way through the disk: the key and the box it is decoded for.
std::string readingKey(const std::string& key, ImageBox box) {
    return key + '\n' + std::to_string(box.width) + 'x' + std::to_string(box.height);
}

std::optional<std::string> encodeForDisk(const Image& image) {
    return image.hasAlpha() ? ImageCodec::encodePNG(image) : ImageCodec::encodeJPEG(image, 1.0);
}

void postToMain(std::function<void()> task) {
    if (task) RunLoop::main().post(std::move(task));
}

// Which version of a file was read: a file written anew (through a rename) has another time.
struct FileStamp {
    fs::file_time_type written;
    std::uintmax_t size = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

std::optional<FileStamp> stampOf(const fs::path& path) {
    std::error_code ec;
    FileStamp stamp{fs::last_write_time(path, ec), 0};
    if (ec) return std::nullopt;
    stamp.size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    return stamp;
}

}  // namespace

struct ImageCache::State {
    struct Entry {
        std::string key;
        ImagePtr image;
        std::uint64_t bytes;
        ImageBox box;  // what it was decoded for
    };

    std::optional<fs::path> explicitFolder;

    mutable std::mutex mutex;
    std::list<Entry> recent;  // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index;
    std::uint64_t bytes = 0;
    std::uint64_t maxBytes = kDefaultMaxMemoryBytes;
    double maxAge = kDefaultMaxCacheAge;

    // One thread, so that writes, reads and clearing happen in the order they were asked for.
    WorkQueue io{1};
    // Pictures read back are decoded apart, so that a slow one holds up no write or count.
    WorkQueue decoding{1};

    // The look-ups on their way through the disk, by key and box: a key asked for again meanwhile
    // for the same box (a list of the same picture) waits for the same read instead of reading
    // and decoding it once more.
    std::unordered_map<std::string, std::vector<QueryHandler>> reading;
    std::uint64_t bytesHeld = 0;
    std::uint64_t mostBytesHeld = 0;
    std::uint64_t bytesWaiting = 0;  // to be written
    std::uint64_t mostBytesWaiting = 0;

    // False when the bytes would take the writes waiting past their bound.
    bool startWriting(std::uint64_t size) {
        std::lock_guard lock(mutex);
        if (size > 0 && bytesWaiting + size > limits::kMaxPictureBytesInFlight) return false;
        bytesWaiting += size;
        mostBytesWaiting = std::max(mostBytesWaiting, bytesWaiting);
        return true;
    }

    void finishWriting(std::uint64_t size) {
        std::lock_guard lock(mutex);
        bytesWaiting -= size;
    }

    // False when the key is on its way already for the box; `done` then waits for that read.
    bool startReading(const std::string& key, ImageBox box, QueryHandler done) {
        std::lock_guard lock(mutex);
        auto [waiting, first] = reading.try_emplace(readingKey(key, box));
        waiting->second.push_back(std::move(done));
        return first;
    }

    // On the decoding thread. The file is read only when the decoder is ready for it: pictures
    // asked for faster than they decode (a screen of hostile ones takes seconds each) wait as
    // names, never as their bytes.
    void readBack(const std::string& key, ImageBox box, const fs::path& path) {
        ImagePtr image = get(key, box);  // stored meanwhile, or read back by an earlier look-up
        ImageCacheType type = image ? ImageCacheType::Memory : ImageCacheType::Disk;
        if (!image) {
            const std::optional<FileStamp> stamp = stampOf(path);
            auto bytes = readWholeFile(path);
            const std::uint64_t size = bytes ? bytes->size() : 0;
            hold(std::int64_t(size));
            image = decodeBytes(bytes, key, box);
            bytes.reset();
            hold(-std::int64_t(size));
            if (image) image = keepLarger(key, image, box);
            else removeUndecodable(path, stamp);
        }
        std::vector<QueryHandler> handlers;
        {
            std::lock_guard lock(mutex);
            auto waiting = reading.find(readingKey(key, box));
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

    // A file read back that does not decode goes, through the I/O thread (after the writes asked
    // for before), unless it was written anew meanwhile: its address is downloaded again the next
    // time it is shown rather than refused from the disk on every look-up.
    void removeUndecodable(const fs::path& path, std::optional<FileStamp> stamp) {
        if (!stamp) return;  // no file
        io.async([path, stamp] {
            std::error_code ec;
            if (stampOf(path) == stamp) fs::remove(path, ec);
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

    void put(const std::string& key, const ImagePtr& image, ImageBox box) {
        std::lock_guard lock(mutex);
        // One decode handed to loads for several boxes is stored by each: it serves the largest.
        auto found = index.find(key);
        if (found != index.end() && found->second->image == image && found->second->box.covers(box))
            box = found->second->box;
        putLocked(key, image, box);
    }

    void putLocked(const std::string& key, const ImagePtr& image, ImageBox box) {
        eraseLocked(key);
        std::uint64_t cost = bytesOf(*image);
        recent.push_front({key, image, cost, box});
        index[key] = recent.begin();
        bytes += cost;
        trimLocked();
    }

    // A picture read back is the same picture as the one kept: the one for the larger box stays,
    // and is the one handed out.
    ImagePtr keepLarger(const std::string& key, const ImagePtr& image, ImageBox box) {
        std::lock_guard lock(mutex);
        auto found = index.find(key);
        if (found != index.end() && found->second->box.covers(box)) {
            recent.splice(recent.begin(), recent, found->second);
            return found->second->image;
        }
        putLocked(key, image, box);
        return image;
    }

    // Any picture of the key without a box; with one, only a picture that covers it.
    ImagePtr get(const std::string& key, std::optional<ImageBox> box = std::nullopt) {
        std::lock_guard lock(mutex);
        auto found = index.find(key);
        if (found == index.end() || (box && !found->second->box.covers(*box))) return nullptr;
        recent.splice(recent.begin(), recent, found->second);
        return found->second->image;
    }

    void eraseLocked(const std::string& key) {
        auto found = index.find(key);
        if (found == index.end()) return;
        bytes -= found->second->bytes;
        recent.erase(found->second);
        index.erase(found);
    }

    // Drops the least recently used pictures over the bound, but never the newest one: a
    // picture larger than the whole bound stays until the next one comes.
    void trimLocked() {
        if (maxBytes == 0) return;
        while (bytes > maxBytes && recent.size() > 1) {
            bytes -= recent.back().bytes;
            index.erase(recent.back().key);
            recent.pop_back();
        }
    }
};

const std::uint64_t ImageCache::kDefaultMaxMemoryBytes = limits::kMaxPictureCacheBytes;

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
    storeImage(image, std::shared_ptr<const std::string>(), key, toDisk);
}

void ImageCache::storeImage(const ImagePtr& image, std::string data, const std::string& key, bool toDisk,
                            ImageBox box) {
    storeImage(image, std::make_shared<const std::string>(std::move(data)), key, toDisk, box);
}

void ImageCache::storeImage(const ImagePtr& image, std::shared_ptr<const std::string> data, const std::string& key,
                            bool toDisk, ImageBox box) {
    if (!image || key.empty()) return;
    const std::uint64_t size = data ? data->size() : 0;
    state_->put(key, image, size == 0 && toDisk ? ImageBox{} : box);
    if (!toDisk || !state_->startWriting(size)) return;
    State* state = state_.get();
    state_->io.async([state, size, path = diskPathForKey(key), bytes = std::move(data), image] {
        struct Written {
            State* state;
            std::uint64_t size;
            ~Written() { state->finishWriting(size); }
        } written{state, size};
        std::optional<std::string> encoded;
        if (size == 0) {
            encoded = encodeForDisk(*image);
            if (!encoded) return;
        } else if (!ImageCodec::refusalByHeader(*bytes, ImageBox{}.bounds()).empty()) {
            // Decoded for the box it came for, but refused at the size the screen shows it (an
            // interlaced PNG too large to reduce pass by pass): the disk keeps only what any look-up
            // decodes, and a look-up the bytes cannot serve downloads them again.
            return;
        }
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        writeFileAtomically(path, encoded ? *encoded : *bytes);
    });
}

ImagePtr ImageCache::imageFromMemoryCache(const std::string& key) const {
    if (key.empty()) return nullptr;
    return state_->get(key);
}

ImagePtr ImageCache::imageFromMemoryCache(const std::string& key, ImageBox box) const {
    if (key.empty()) return nullptr;
    return state_->get(key, box);
}

ImagePtr ImageCache::imageFromDiskCache(const std::string& key) {
    if (key.empty()) return nullptr;
    const ImageBox whole;
    if (ImagePtr image = state_->get(key, whole)) return image;
    const fs::path path = diskPathForKey(key);
    const std::optional<FileStamp> stamp = stampOf(path);
    ImagePtr image = decodeBytes(readWholeFile(path), key, whole);
    if (image) return state_->keepLarger(key, image, whole);
    state_->removeUndecodable(path, stamp);
    return nullptr;
}

bool ImageCache::diskImageExists(const std::string& key) const {
    if (key.empty()) return false;
    std::error_code ec;
    return fs::is_regular_file(diskPathForKey(key), ec);
}

void ImageCache::queryDiskCache(const std::string& key, QueryHandler done) { queryDiskCache(key, {}, std::move(done)); }

void ImageCache::queryDiskCache(const std::string& key, ImageBox box, QueryHandler done) {
    if (!done) return;
    if (key.empty()) {
        done(nullptr, ImageCacheType::None);
        return;
    }
    if (ImagePtr image = state_->get(key, box)) {
        done(image, ImageCacheType::Memory);
        return;
    }
    State* state = state_.get();
    if (!state->startReading(key, box, std::move(done))) return;
    // Through the I/O thread, so that the file is looked for after the writes asked for before.
    state->io.async([state, key, box, path = diskPathForKey(key)] {
        state->decoding.async([state, key, box, path] { state->readBack(key, box, path); });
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
    state_->bytes = 0;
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
    state_->io.waitIdle();  // the removals of what the read-backs could not decode
}

ImageCache::DiskWriteStats ImageCache::diskWriteStats() const {
    std::lock_guard lock(state_->mutex);
    return {state_->bytesWaiting, state_->mostBytesWaiting};
}

ImageCache::ReadBackStats ImageCache::readBackStats() const {
    std::lock_guard lock(state_->mutex);
    return {state_->reading.size(), state_->bytesHeld, state_->mostBytesHeld};
}

std::size_t ImageCache::memoryCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->recent.size();
}

std::uint64_t ImageCache::memoryBytes() const {
    std::lock_guard lock(state_->mutex);
    return state_->bytes;
}

void ImageCache::setMaxMemoryBytes(std::uint64_t bytes) {
    std::lock_guard lock(state_->mutex);
    state_->maxBytes = bytes;
    state_->trimLocked();
}

std::uint64_t ImageCache::maxMemoryBytes() const {
    std::lock_guard lock(state_->mutex);
    return state_->maxBytes;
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
