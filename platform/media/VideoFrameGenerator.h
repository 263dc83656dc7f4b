#pragma once
// Still frames of a local video file, as the phone's asset image generator gives them: the
// frame shown at a media time, turned by the video track's rotation (the display matrix a
// phone camera records), scaled down to fit a maximum size keeping its aspect. Decoding goes
// through FFmpeg (libavformat, libavcodec, libswscale). Any thread may call; each call opens
// the file on its own.

#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Geometry.h"

namespace qvs {

class Bitmap;

class VideoFrameGenerator {
public:
    // A file path or a "file://" URL; other schemes are not read (no network, no FFmpeg
    // pseudo-protocols).
    static std::optional<std::string> localPath(const std::string& url);

    // The frame shown at `seconds` (the last frame that starts at or before it; past the end,
    // the last frame), upright, at most `maximumSize` pixels (nothing larger than the video
    // itself; an empty maximum means no limit). Nothing when the file cannot be opened, has no
    // video stream, the time is negative or not a number, or no frame decodes.
    static std::shared_ptr<Bitmap> copyFrame(const std::string& url, double seconds, Size maximumSize);
};

}  // namespace qvs
