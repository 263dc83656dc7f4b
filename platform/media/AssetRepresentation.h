#pragma once
// The stored file of an asset: its bytes, size, name and orientation, and the pictures made
// from it. Reading happens on the calling thread.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace qvs {

class AssetRepresentation {
public:
    AssetRepresentation(std::string url, std::filesystem::path path, std::uint64_t byteSize,
                        ImageOrientation orientation);

    const std::string& url() const { return url_; }
    std::string filename() const { return path_.filename().string(); }
    // Bytes of the stored file.
    std::uint64_t size() const { return byteSize_; }
    ImageOrientation orientation() const { return orientation_; }
    double scale() const { return 1; }
    std::optional<std::string> bytes() const;

    // The stored pixels as they are (orientation up); nothing when the file cannot be read.
    ImagePtr fullResolutionImage() const;
    // Upright, scale 1, fitted inside the screen's pixel size with its aspect kept, never
    // enlarged. Decoded no larger than needed for that (ImageCodec::decodeCoveringBox).
    ImagePtr fullScreenImage() const;
    // Stored pixel size, as the file's header declares it (no pixel decoded); zero when the
    // file cannot be read or has no such header.
    Size dimensions() const;

private:
    std::string url_;
    std::filesystem::path path_;
    std::uint64_t byteSize_;
    ImageOrientation orientation_;
};

}  // namespace qvs
