#pragma once
// What the benchmarks of upload sizing share: a 4032 x 3024 camera photo as JPEG, in a file of a
// folder of its own for work that starts from a file, and ImageMagick's convert run on it as a
// script would run it per photo, timed by the CPU time of its whole process (start-up included).
// QVS_CONVERT names another convert binary.

#include <sys/resource.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/ImageCodec.h"
#include "tests/support/CameraPicture.h"

namespace qvs::bench {

// A 4032 x 3024 camera photo at JPEG quality 0.92.
inline const std::string& cameraPhotoJpeg() {
    static const std::string jpeg =
        *ImageCodec::encodeJPEG(*Image::make(test::cameraBitmap(4032, 3024)), 0.92);
    return jpeg;
}

// A fresh folder under the temporary folder with the camera photo in it as "camera.jpg"; removed
// with all it holds when this goes.
class CameraPhotoFolder {
public:
    CameraPhotoFolder()
        : dir_(std::filesystem::temp_directory_path() / ("qvs-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir_);
        std::ofstream(photo(), std::ios::binary) << cameraPhotoJpeg();
    }
    ~CameraPhotoFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    CameraPhotoFolder(const CameraPhotoFolder&) = delete;
    CameraPhotoFolder& operator=(const CameraPhotoFolder&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path photo() const { return dir_ / "camera.jpg"; }

private:
    std::filesystem::path dir_;
};

// A path as one shell word (the temporary folder's paths hold no quote).
inline std::string shellWord(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// The first of $QVS_CONVERT, the system's and the PATH's convert that is ImageMagick itself; empty
// when there is none.
inline std::string imageMagickConvert() {
    std::vector<std::string> candidates;
    if (const char* given = std::getenv("QVS_CONVERT")) candidates.push_back(given);
    candidates.insert(candidates.end(), {"/usr/bin/convert", "convert"});
    for (const auto& candidate : candidates) {
        std::string command = "'" + candidate + "' -version 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) continue;
        std::array<char, 64> head{};
        bool isImageMagick = std::fgets(head.data(), int(head.size()), pipe) &&
                             std::string(head.data()).rfind("Version: ImageMagick", 0) == 0;
        pclose(pipe);
        if (isImageMagick) return candidate;
    }
    return {};
}

// User and system CPU seconds of the children waited for so far.
inline double childrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// The CPU seconds of one run of `convert` with `arguments` (shell words), the shell that starts
// it included; nothing when it failed.
inline std::optional<double> convertCpuSeconds(const std::string& convert, const std::string& arguments) {
    const std::string command = "'" + convert + "' " + arguments;
    const double before = childrenCpuSeconds();
    if (std::system(command.c_str()) != 0) return std::nullopt;
    return childrenCpuSeconds() - before;
}

}  // namespace qvs::bench
