/*
 * Turns the tour's measurements into printable lines and judges them against the limits. One pair
 * of functions does the judging, and the two differ on purpose: the problem list names each figure
 * over its bare goal, while the verdict lets a step run past its goal by the margin. A caller can
 * therefore have problems to print and still pass.
 */
#include "app/TourFigures.h"

#include <cstdio>

namespace {

// The values reach snprintf unchecked, so each must match its conversion: %zu for a size_t,
// c_str() for a string. A line over 511 bytes is cut there, still terminated.
std::string format(const char* pattern, auto... values) {
    char line[512];
    std::snprintf(line, sizeof line, pattern, values...);
    return line;
}

// Binary megabytes, matching limits written as a shift: 250 << 20 bytes gives exactly 250.0.
double megabytes(std::size_t bytes) { return double(bytes) / (1024.0 * 1024.0); }

}  // namespace

bool tourFiguresSanitized() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    // The feature test sits in an #if of its own because a preprocessor without __has_feature
    // could not parse it on the #elif line.
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

std::string tourFigureLine(const HeadlessTour::SceneFigure& scene) {
    return format("longest step %8.1f ms CPU %8.1f ms real  %s", scene.longestStepMs, scene.longestStepWallMs,
                  scene.scene.c_str());
}

std::string tourMemoryLine(std::size_t peakResidentBytes) {
    return format("peak resident memory %.1f MB", megabytes(peakResidentBytes));
}

std::string tourPictureLine(const qvs::ImageDownloader::StageFigures& downloads,
                            const qvs::ImageCache::DiskWriteStats& writes, const qvs::ImageCache::ReadBackStats& reads) {
    return format("pictures at most: %.1f MB of bodies under way, %zu waiting for a decode (%.1f MB), %zu decoded "
                  "waiting for the main thread (%.1f MB), %.1f MB held by a decode, %.1f MB waiting for the disk, "
                  "%.1f MB read back",
                  megabytes(downloads.mostBodyBytes), downloads.waitingForDecode.mostCount,
                  megabytes(downloads.waitingForDecode.mostBytes), downloads.decodedWaiting.mostCount,
                  megabytes(downloads.decodedWaiting.mostBytes), megabytes(downloads.mostDecodeHeldBytes),
                  megabytes(std::size_t(writes.mostBytesWaiting)), megabytes(std::size_t(reads.mostBytesHeld)));
}

std::string tourReplyBodyLine(const qvs::ReplyBodyBudget::Figures& bodies) {
    return format("replies at most: %.1f MB of bodies under way", megabytes(bodies.mostBytes));
}

std::vector<std::string> tourFigureProblems(const std::vector<HeadlessTour::SceneFigure>& scenes,
                                            std::size_t peakResidentBytes, const TourFigureLimits& limits) {
    std::vector<std::string> problems;
    for (const auto& scene : scenes) {
        // A figure equal to its goal meets it: 250.0 ms passes, 250.1 ms is listed.
        if (scene.longestStepMs > limits.stepMs)
            problems.push_back(format("step of %.0f ms in the scene \"%s\" (goal %.0f ms)", scene.longestStepMs,
                                      scene.scene.c_str(), limits.stepMs));
    }
    if (peakResidentBytes > limits.residentBytes)
        problems.push_back(format("peak resident memory %.0f MB (goal %.0f MB)", megabytes(peakResidentBytes),
                                  megabytes(limits.residentBytes)));
    return problems;
}

bool tourFiguresFail(const std::vector<HeadlessTour::SceneFigure>& scenes, std::size_t peakResidentBytes,
                     const TourFigureLimits& limits) {
    // Memory is judged before the margin is looked at, so a margin of 0 waives the steps but not
    // the memory.
    if (peakResidentBytes > limits.residentBytes) return true;
    if (limits.stepMargin <= 0) return false;
    // With a goal of 250 ms and a margin of 1.5 the bound is 375 ms: a step of 300 ms is listed as
    // a problem but does not fail.
    for (const auto& scene : scenes)
        if (scene.longestStepMs > limits.stepMs * limits.stepMargin) return true;
    return false;
}
