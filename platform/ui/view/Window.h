#pragma once
// The view at the top of a tree, shown by a host. It has the screen's size unless given a
// frame, holds its root screen strongly, and is the key window once made so. Like the phone's,
// a window is hidden until makeKeyAndVisible(), which also puts the root screen's view in.
// Views that ask for layout in a window are laid out on the next turn of the run loop. Turning its
// user interaction off (setUserInteractionEnabled(false)) switches off touches for everything
// in it. Hosts draw it when needsRedraw() says something changed (or an animation runs).

#include <memory>

#include "platform/ui/view/View.h"

namespace qvs {

class Window : public View {
public:
    // The screen's bounds.
    Window();
    explicit Window(const Rect& frame);
    ~Window() override;

    // Makes this the application's key window and shows it.
    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;
    double windowLevel() const { return windowLevel_; }
    void setWindowLevel(double level) { windowLevel_ = level; }

    // The root screen's view fills the window and is its first subview.
    const std::shared_ptr<ViewController>& rootViewController() const { return rootViewController_; }
    void setRootViewController(std::shared_ptr<ViewController> controller);

    // The responder that takes typing in this window.
    Responder* firstResponder() const { return firstResponder_; }

    // Redrawing: set by any change of a view in the window, cleared by the host after drawing.
    bool needsRedraw() const;
    void setNeedsRedraw() { needsRedraw_ = true; }
    void clearNeedsRedraw() { needsRedraw_ = false; }
    // Lays out every view that asked for it (hosts call this before drawing; so do queries).
    void layoutTree();
    // The picture a host last drew of the window (screen pixels; null until drawn): the look
    // last shown, where layer transitions start from.
    const ImagePtr& lastDrawnFrame() const { return lastDrawnFrame_; }
    void setLastDrawnFrame(ImagePtr frame) { lastDrawnFrame_ = std::move(frame); }

private:
    friend class Responder;
    friend class View;
    friend class ViewController;

    // Lays the tree out on the next turn of the run loop, as the phone does after each event.
    void scheduleLayout();
    void installRootView();
    // A responder going away stops being any window's first responder (a screen can be one
    // and be freed while its window lives on).
    static void forgetFirstResponder(const Responder* responder);

    std::shared_ptr<ViewController> rootViewController_;
    Responder* firstResponder_ = nullptr;
    double windowLevel_ = 0;
    bool needsRedraw_ = true;
    bool layoutScheduled_ = false;
    ImagePtr lastDrawnFrame_;
};

}  // namespace qvs
