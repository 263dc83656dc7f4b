/*
 * Drives a window tree without a display, drawing its frames into memory. Changes reach the tree
 * through settle(), which drains the main run loop and then lays out; setting a root controller or
 * advancing time ends with it. Rendering lays out again but leaves the loop alone, so work still
 * queued there is missing from the frame. Look-ups and the dump read the tree as it stands.
 */
#include "platform/host/HeadlessHost.h"

#include <cstdio>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StepWatch.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/host/ViewQuery.h"
#include "platform/ui/view/Renderer.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/ViewController.h"
#include "platform/ui/view/Window.h"

namespace qvs {

HeadlessHost::HeadlessHost() : HeadlessHost(std::make_shared<Window>()) {}

HeadlessHost::HeadlessHost(std::shared_ptr<Window> window) : window_(std::move(window)) {
    // The other methods dereference window_ unchecked, so null is replaced here.
    if (!window_) window_ = std::make_shared<Window>();
    window_->makeKeyAndVisible();
}

HeadlessHost::~HeadlessHost() = default;

void HeadlessHost::setRootViewController(std::shared_ptr<ViewController> controller) {
    window_->setRootViewController(std::move(controller));
    window_->makeKeyAndVisible();
    settle();
}

void HeadlessHost::settle() {
    // Queued work may change views, so it runs before the layout that has to take those changes
    // in.
    RunLoop::main().runUntilIdle();
    StepWatch::Step step;
    window_->layoutTree();
}

void HeadlessHost::advance(double seconds) {
    RunLoop& loop = RunLoop::main();
    // Starting at the loop's own now() keeps time from jumping at the switch; later calls find the
    // manual clock already on.
    if (!loop.isManualClock()) loop.useManualClock(loop.now());
    loop.advance(seconds);
    settle();
}

std::shared_ptr<const Image> HeadlessHost::render() {
    StepWatch::Step step;
    window_->layoutTree();
    Rect bounds = window_->bounds();
    Canvas canvas(bounds.size, Screen::main().scale());
    if (!canvas.isValid()) return nullptr;
    // Behind every window the screen is black.
    canvas.setFillColor(Color::blackColor());
    canvas.fillRect(bounds);
    renderView(*window_, canvas);
    // From here renderIfNeeded() gives null until a redraw is asked for; an invalid canvas
    // returned earlier, with the request still standing.
    window_->clearNeedsRedraw();
    ++renderCount_;
    // A window's backing store would stay in this error for good (WindowHost draws again on new
    // pixels); here each frame has pixels of its own, so it is told and kept for the checks.
    const char* failure = canvas.failure();
    // Overwritten by each frame drawn, whereas failureReported_ stays set, so stderr gets one line
    // per host.
    frameFailure_ = failure ? failure : "";
    if (failure && !failureReported_)
        std::fprintf(stderr, "headless host: drawing the window failed (%s)\n", failure);
    failureReported_ = failureReported_ || failure;
    auto frame = canvas.takeImage();
    window_->setLastDrawnFrame(frame);
    return frame;
}

bool HeadlessHost::writePng(const std::filesystem::path& path) {
    auto image = render();
    if (!image) return false;
    auto bytes = ImageCodec::encodePNG(*image);
    return bytes && writeFileAtomically(path, *bytes);
}

std::shared_ptr<const Image> HeadlessHost::renderIfNeeded() {
    // Null can also come from render() itself, when the canvas is invalid.
    if (!window_->needsRedraw()) return nullptr;
    return render();
}

View* HeadlessHost::findViewWithText(std::string_view text, bool partial) const {
    return qvs::findViewWithText(*window_, text, partial);
}

View* HeadlessHost::findViewWithTag(long tag) const { return qvs::findViewWithTag(*window_, tag); }

std::vector<View*> HeadlessHost::findViewsOfClass(std::string_view className) const {
    return qvs::findViewsOfClass(*window_, className);
}

std::string HeadlessHost::dumpTree() const { return dumpViewTree(*window_); }

}  // namespace qvs
