#pragma once
// Runs the app without a screen: a key window of the screen's size that renders to an image or
// a PNG file at the screen's scale on request, with the view queries of ViewQuery.h. Input
// (taps, drags, typing) is the test driver's; see platform/host/ for it.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qvs {

class Image;
class View;
class ViewController;
class Window;

class HeadlessHost {
public:
    // A new window of the screen's bounds, made key and visible.
    HeadlessHost();
    // Shows the given window (made key and visible).
    explicit HeadlessHost(std::shared_ptr<Window> window);
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    const std::shared_ptr<Window>& window() const { return window_; }
    void setRootViewController(std::shared_ptr<ViewController> controller);

    // Runs what is posted (layout passes among it), then lays out what still asks for it.
    void settle();
    // Manual clock: moves time on, then settles. Installs the manual clock when none is.
    void advance(double seconds);

    // The window drawn now at the screen's scale (layout first); clears the redraw flag.
    std::shared_ptr<const Image> render();
    // render() written as PNG; false when it cannot be written.
    bool writePng(const std::filesystem::path& path);
    // Draws only when something changed since the last picture; null otherwise.
    std::shared_ptr<const Image> renderIfNeeded();
    int renderCount() const { return renderCount_; }
    // Why Cairo failed on the frame drawn last (CanvasDegenerateGeometryTest shows what no longer
    // makes it fail); empty when it drew cleanly. The tour and the random walk fail on it.
    const std::string& frameFailure() const { return frameFailure_; }

    // Queries over the window.
    View* findViewWithText(std::string_view text, bool partial = false) const;
    View* findViewWithTag(long tag) const;
    std::vector<View*> findViewsOfClass(std::string_view className) const;
    std::string dumpTree() const;

private:
    std::shared_ptr<Window> window_;
    int renderCount_ = 0;
    std::string frameFailure_;
    bool failureReported_ = false;
};

}  // namespace qvs
