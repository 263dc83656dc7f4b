#pragma once
// A scripted walk through the running app on the headless host and the manual clock: the
// splash, the four guide pages, the fade to the main frame and each tab, then every scene of
// app/tour/TourScenes.h, with a numbered PNG of every step written into a folder.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qvs {
class HeadlessHost;
class InputDriver;
class View;
class ViewController;
class Window;
struct Point;
}  // namespace qvs

class HeadlessTour {
public:
    // Long enough for every step's animation (paging, fades, pushes) to end.
    static constexpr double kSettle = 1.0;

    HeadlessTour(std::shared_ptr<qvs::Window> window, std::filesystem::path folder);
    ~HeadlessTour();

    // Runs the app frame's steps and every scene; 0 when every picture was written and no step
    // failed. With `shards` above 1 only the scenes whose index leaves `shard` as the remainder
    // run after the frame, so that a test can spread the tour over several processes.
    int run(std::size_t shard = 0, std::size_t shards = 1);
    // The pictures written so far, in order.
    const std::vector<std::filesystem::path>& pictures() const { return pictures_; }
    // What went wrong, one line per failed step.
    const std::vector<std::string>& failures() const { return failures_; }

    // With the watch on, after each scene and again back on the home tab the tour lets every
    // reply come back and the clock run past the requests' deadlines; a loading indicator
    // still showing then is a screen that would wait for ever: a failure, also listed in
    // stuckScreens(). Against a failing server the scenes' own steps may fail; this may not.
    void setWatchLoading(bool watch) { watchLoading_ = watch; }
    // On a first run (the default) the frame's steps walk the guide, and fail without it; on a
    // later launch over a data folder that has run the app (given to the app) they start at the
    // home tab.
    void setFirstRun(bool firstRun) { firstRun_ = firstRun; }
    const std::vector<std::string>& stuckScreens() const { return stuck_; }

    // The longest main-thread step (StepWatch) of the app frame's steps and of each scene, in
    // milliseconds of the main thread's CPU time (the held figure) and of real time, in running
    // order.
    struct SceneFigure {
        std::string scene;
        double longestStepMs = 0;
        double longestStepWallMs = 0;
    };
    const std::vector<SceneFigure>& sceneFigures() const { return figures_; }
    // The process's peak resident memory so far, in bytes (0 where the system does not say).
    static std::size_t peakResidentBytes();
    // While a screen still loads, the watch runs the clock kLoadingBound seconds (about as many
    // real seconds as it waits for replies, past the API requests' idle time-out), and further up
    // to the last deadline of the requests in flight (HttpClient::lastDeadline), never past
    // kMostLoadingWait.
    static constexpr double kLoadingBound = 20;
    static constexpr double kMostLoadingWait = 300;

    // The steps scenes are made of.
    // Writes "NN-name.png", NN counting the pictures of the whole tour; a frame whose drawing
    // Cairo failed on is a failure.
    void shoot(const std::string& name);
    // Advances the manual clock (and draws) by `seconds`.
    void advance(double seconds);
    // A tap through the input driver at the view's centre; a failure when it takes none.
    void tap(qvs::View& view, const std::string& what);
    void drag(const qvs::Point& from, const qvs::Point& to, double seconds);
    void swipeLeft();
    void tapTab(int index);
    // Pushes onto the app's navigation container without animation and lets it settle.
    void push(std::shared_ptr<qvs::ViewController> controller);
    // Back to the tabs with the home tab selected: where every scene starts.
    void backToHome();
    void fail(const std::string& what);

    qvs::HeadlessHost& host() { return *host_; }
    qvs::InputDriver& input() { return *input_; }

private:
    void frameSteps();
    void watchLoading(const std::string& where);
    // Keeps the scene's longest step (and prints it when the checks are on).
    void sceneDone(const char* name);

    std::unique_ptr<qvs::HeadlessHost> host_;
    std::unique_ptr<qvs::InputDriver> input_;
    std::filesystem::path folder_;
    std::vector<std::filesystem::path> pictures_;
    std::vector<std::string> failures_;
    std::vector<std::string> stuck_;
    std::vector<SceneFigure> figures_;
    bool watchLoading_ = false;
    bool firstRun_ = true;
};
