#pragma once
// The tour's speed and memory goals: no main-thread step over a quarter of a second (a finger
// feels the screen stop), held by the main thread's CPU time so that other processes on a busy
// machine do not move it (the real time is printed beside it), and no more resident memory than
// a phone spares an app. The figures
// mean nothing under sanitizers (their checks slow every step and their shadow memory counts
// as resident), so there they are reported only.

#include <cstddef>
#include <string>
#include <vector>

#include "app/HeadlessTour.h"
#include "platform/net/ImageCache.h"
#include "platform/net/ImageDownloader.h"
#include "platform/net/ReplyBodyBudget.h"

// The tour's exit status when everything passed but a speed or memory goal.
inline constexpr int kTourGoalsMissed = 3;

struct TourFigureLimits {
    double stepMs = 250;
    std::size_t residentBytes = std::size_t(250) << 20;
    // A step fails the tour only past its goal times this (the benchmarks' margin for a loaded
    // machine; 0: never). Memory does not stretch with the load: it is held at its goal.
    double stepMargin = 1.5;
};

// Whether this build runs under sanitizers.
bool tourFiguresSanitized();

// The figures as lines to print: a scene's, and the memory's.
std::string tourFigureLine(const HeadlessTour::SceneFigure& scene);
std::string tourMemoryLine(std::size_t peakResidentBytes);
// The most the pictures held at each stage of their way, from the network to the disk.
std::string tourPictureLine(const qvs::ImageDownloader::StageFigures& downloads,
                            const qvs::ImageCache::DiskWriteStats& writes, const qvs::ImageCache::ReadBackStats& reads);
// The most the reply bodies kept in memory held together on their way to the main thread.
std::string tourReplyBodyLine(const qvs::ReplyBodyBudget::Figures& bodies);
// One line per goal the figures miss (a step by its CPU time): "step of 412 ms in the scene \"post page\" (goal 250 ms)".
std::vector<std::string> tourFigureProblems(const std::vector<HeadlessTour::SceneFigure>& scenes,
                                            std::size_t peakResidentBytes, const TourFigureLimits& limits = {});
// Whether the figures miss a goal by more than its margin.
bool tourFiguresFail(const std::vector<HeadlessTour::SceneFigure>& scenes, std::size_t peakResidentBytes,
                     const TourFigureLimits& limits = {});
