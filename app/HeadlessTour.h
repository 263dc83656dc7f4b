#pragma once
// A scripted walk through the running app on the headless host and the manual clock: the
// splash, the four guide pages, the fade to the main frame and each tab, with a PNG of every
// step written into a folder. Screens added later add their steps here.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qvs {
class HeadlessHost;
class InputDriver;
class Window;
}  // namespace qvs

class HeadlessTour {
public:
    HeadlessTour(std::shared_ptr<qvs::Window> window, std::filesystem::path folder);
    ~HeadlessTour();

    // Runs every step; 0 when every picture was written.
    int run();
    // The pictures written so far, in order.
    const std::vector<std::filesystem::path>& pictures() const { return pictures_; }
    // What went wrong, one line per failed step.
    const std::vector<std::string>& failures() const { return failures_; }

private:
    void shoot(const std::string& name);
    void swipeLeft();
    void tapTab(int index);
    void fail(const std::string& what);

    std::unique_ptr<qvs::HeadlessHost> host_;
    std::unique_ptr<qvs::InputDriver> input_;
    std::filesystem::path folder_;
    std::vector<std::filesystem::path> pictures_;
    std::vector<std::string> failures_;
};
