#pragma once
// Where the camera stand-in's pictures come from: first the pictures handed in (by a test or
// the window host), in order; then the pictures of a folder, in name order, starting over
// after the last; and when there are none, a plain made-up picture. Each picture keeps its
// orientation: a handed-in picture its own, a folder picture the one its EXIF names, the
// made-up one "right", as a phone held upright shoots. Thread-safe.

#include <cstddef>
#include <deque>
#include <filesystem>
#include <mutex>

#include "platform/graphics/Image.h"

namespace qvs {

class CameraPictureSource {
public:
    // The made-up picture: 640 by 480 stored pixels, orientation right.
    static constexpr int kMadeUpWidth = 640;
    static constexpr int kMadeUpHeight = 480;

    static CameraPictureSource& shared();

    CameraPictureSource() = default;
    CameraPictureSource(const CameraPictureSource&) = delete;
    CameraPictureSource& operator=(const CameraPictureSource&) = delete;

    void push(ImagePtr picture);
    // The stored pixels of `picture` with `orientation`.
    void push(const ImagePtr& picture, ImageOrientation orientation);
    // Decodes the file now; false when it is no picture.
    bool pushFile(const std::filesystem::path& path);
    // Handed-in pictures not taken yet.
    std::size_t pendingCount() const;

    // A folder of JPEG and PNG pictures; empty for none.
    void setFolder(std::filesystem::path folder);
    std::filesystem::path folder() const;

    ImagePtr nextPicture();

    // Forgets the handed-in pictures and the folder.
    void reset();

private:
    ImagePtr nextFromFolderLocked();
    static ImagePtr madeUpPicture();

    mutable std::mutex mutex_;
    std::deque<ImagePtr> pending_;
    std::filesystem::path folder_;
    std::size_t folderPosition_ = 0;
};

}  // namespace qvs
