#pragma once
// Short films for the video tests, encoded here with libavcodec (MPEG-4 Part 2 in an MP4
// file), so that no video file needs to be kept: `frames` frames of width x height at `fps`
// frames a second, each pixel painted by `paint`, and a track rotation (clockwise degrees, a
// multiple of 90) recorded the way a phone camera records a portrait film.

#include <cstdint>
#include <filesystem>
#include <functional>

namespace qvs::test {

struct VideoColor {
    std::uint8_t r = 0, g = 0, b = 0;
};

// False when the film cannot be written.
bool writeTestVideo(const std::filesystem::path& path, int width, int height, int fps, int frames,
                    const std::function<VideoColor(int frame, int x, int y)>& paint, int clockwiseDegrees = 0);

}  // namespace qvs::test
