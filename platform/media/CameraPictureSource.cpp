/*
 * Hands out one picture per request under a single mutex: a queued picture is moved out at once,
 * otherwise the folder is listed afresh and read from a remembered position, otherwise a gradient
 * is drawn. The queue, the folder and the position are shared between threads, so the lock is held
 * for the whole choice, file decoding included.
 */
#include "platform/media/CameraPictureSource.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/media/AlbumFolder.h"

namespace qvs {

namespace fs = std::filesystem;

CameraPictureSource& CameraPictureSource::shared() {
    // Not deleted, so cameras that still refer to it at program exit keep a valid source.
    static CameraPictureSource* source = new CameraPictureSource;
    return *source;
}

void CameraPictureSource::push(ImagePtr picture) {
    if (!picture) return;
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(picture));
}

void CameraPictureSource::push(const ImagePtr& picture, ImageOrientation orientation) {
    // Takes no lock here: the other push() takes the mutex, which is not recursive.
    if (picture) push(Image::make(picture->bitmapPtr(), picture->scale(), orientation));
}

bool CameraPictureSource::pushFile(const fs::path& path) {
    ImagePtr picture = Image::fromFile(path);
    if (!picture) return false;
    push(std::move(picture));
    return true;
}

std::size_t CameraPictureSource::pendingCount() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

void CameraPictureSource::setFolder(fs::path folder) {
    std::lock_guard lock(mutex_);
    folder_ = std::move(folder);
    folderPosition_ = 0;
}

fs::path CameraPictureSource::folder() const {
    std::lock_guard lock(mutex_);
    return folder_;
}

ImagePtr CameraPictureSource::nextPicture() {
    std::lock_guard lock(mutex_);
    if (!pending_.empty()) {
        ImagePtr picture = std::move(pending_.front());
        pending_.pop_front();
        return picture;
    }
    if (ImagePtr picture = nextFromFolderLocked()) return picture;
    return madeUpPicture();
}

void CameraPictureSource::reset() {
    std::lock_guard lock(mutex_);
    pending_.clear();
    folder_.clear();
    folderPosition_ = 0;
}

// The caller must hold mutex_. A folder that can't be listed yields no files and so no picture.
ImagePtr CameraPictureSource::nextFromFolderLocked() {
    if (folder_.empty()) return nullptr;
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (AlbumFolder::assetTypeOfName(name) == AssetType::Photo) files.push_back(it->path());
    }
    // Directory order is unspecified, and folderPosition_ only makes sense against a stable order.
    std::sort(files.begin(), files.end());
    // Each file at most once per call: unreadable ones are passed over.
    for (std::size_t tries = 0; tries < files.size(); ++tries) {
        // The folder may have shrunk since the last call: position 4 with 3 files left reads file
        // 1.
        const fs::path& path = files[folderPosition_ % files.size()];
        // Moves on before decoding, so an unreadable file is also passed by the next call.
        folderPosition_ = (folderPosition_ + 1) % files.size();
        if (ImagePtr picture = Image::fromFile(path)) return picture;
    }
    return nullptr;
}

// A soft vertical gradient, so that the picture shows something when drawn.
ImagePtr CameraPictureSource::madeUpPicture() {
    auto bitmap = Bitmap::create(kMadeUpWidth, kMadeUpHeight, PixelFormat::RGB);
    if (!bitmap) return nullptr;
    for (int y = 0; y < kMadeUpHeight; ++y) {
        // Runs from 96 in the top row to 223 in the last (96 + 128 * 479 / 480), so it fits a
        // byte, as does the blue value, 148 to 211.
        std::uint8_t level = static_cast<std::uint8_t>(96 + 128 * y / kMadeUpHeight);
        std::uint32_t word = Bitmap::pack(Rgba8{level, level, static_cast<std::uint8_t>(level / 2 + 100), 255});
        std::uint32_t* row = bitmap->row(y);
        std::fill(row, row + kMadeUpWidth, word);
    }
    bitmap->markDirty();
    return Image::make(std::move(bitmap), 1, ImageOrientation::Right);
}

}  // namespace qvs
