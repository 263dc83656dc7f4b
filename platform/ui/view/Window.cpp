/*
 * Builds windows as the roots of view trees and ties them to the shared Application, which holds
 * the key window. A list of live windows lets a responder be cleared from whichever window names
 * it. The root controller's view goes in through one path, reached either on showing the window or
 * on changing the controller of a visible one. Layout requests are merged into one posted task.
 */
#include "platform/ui/view/Window.h"

#include <algorithm>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/view/Application.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/ViewController.h"

namespace qvs {

namespace {

// Every window alive, shown or not (never destroyed: responders may go away at exit).
std::vector<Window*>& liveWindows() {
    static auto* windows = new std::vector<Window*>;
    return *windows;
}

}  // namespace

Window::Window() : Window(Screen::main().bounds()) {}

Window::Window(const Rect& frame) : View(frame) {
    window_ = this;
    setHidden(true);
    liveWindows().push_back(this);
}

void Window::forgetFirstResponder(const Responder* responder) {
    for (Window* window : liveWindows())
        if (window->firstResponder_ == responder) window->firstResponder_ = nullptr;
}

Window::~Window() {
    std::erase(liveWindows(), this);
    Application::shared().removeWindow(this);
    // The controller may have become another window's root since; its back pointer is then left
    // alone.
    if (rootViewController_ && rootViewController_->windowRootOf_ == this) rootViewController_->windowRootOf_ = nullptr;
    firstResponder_ = nullptr;
    for (auto& sub : subviews()) sub->setWindowRecursively(nullptr);
}

void Window::makeKeyAndVisible() {
    Application::shared().addWindow(this);
    setHidden(false);
    installRootView();
    makeKeyWindow();
}

void Window::makeKeyWindow() {
    Application::shared().addWindow(this);
    Application::shared().setKeyWindow(this);
}

bool Window::isKeyWindow() const { return Application::shared().keyWindow() == this; }

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (controller == rootViewController_) return;
    // Holds the old controller alive until return, with the member already empty while its view is
    // taken out.
    auto old = std::move(rootViewController_);
    if (old) {
        if (old->isViewLoaded() && old->view()->superview() == this) old->view()->removeFromSuperview();
        old->windowRootOf_ = nullptr;
    }
    rootViewController_ = std::move(controller);
    if (rootViewController_) {
        rootViewController_->windowRootOf_ = this;
        if (!isHidden()) installRootView();
    }
}

void Window::installRootView() {
    if (!rootViewController_) return;
    const auto& view = rootViewController_->view();
    // A view already in place keeps its frame and its position among the subviews.
    if (!view || view->superview() == this) return;
    view->setFrame(bounds());
    insertSubview(view, 0);
}

bool Window::needsRedraw() const { return needsRedraw_ || layer().isAnimatingInTree(); }

void Window::layoutTree() { layoutIfNeeded(); }

void Window::scheduleLayout() {
    if (layoutScheduled_) return;
    // The task holds only a weak pointer, so a pending layout does not prolong the window's life.
    std::weak_ptr<Responder> weak = weak_from_this();
    if (weak.expired()) return;  // not owned by a shared_ptr: laid out by whoever draws it
    layoutScheduled_ = true;
    RunLoop::main().post([weak] {
        auto self = std::static_pointer_cast<Window>(weak.lock());
        if (!self) return;
        // Cleared before the layout, so that a request made during it posts another turn instead
        // of being dropped.
        self->layoutScheduled_ = false;
        self->layoutTree();
    });
}

}  // namespace qvs
