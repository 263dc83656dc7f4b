/*
 * Moves first responder status between responders and hands touches up the responder chain. The
 * status lives in the window's firstResponder_ pointer, not in the responder, so these methods
 * first find the window they belong to. Taking the status over goes through the present holder's
 * resignFirstResponder, which may refuse.
 */
#include "platform/ui/view/Responder.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "platform/ui/view/Application.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/ViewController.h"
#include "platform/ui/view/Window.h"

namespace qvs {

namespace {

// A controller is asked for its view only once that view is loaded. A responder that is neither
// view nor controller has no window.
Window* windowOf(const Responder* r) {
    if (auto* v = dynamic_cast<const View*>(r)) return v->window();
    if (auto* c = dynamic_cast<const ViewController*>(r))
        return c->isViewLoaded() ? const_cast<ViewController*>(c)->view()->window() : nullptr;
    return nullptr;
}

}  // namespace

// By now the derived parts are gone and windowOf would find nothing, so Window is given the bare
// pointer to forget.
Responder::~Responder() { Window::forgetFirstResponder(this); }

bool Responder::becomeFirstResponder() {
    Window* window = windowOf(this);
    if (!window || !canBecomeFirstResponder()) return false;
    Responder* old = window->firstResponder_;
    if (old == this) return true;
    // A refusal leaves the old holder in place and nothing has changed yet.
    if (old && !old->resignFirstResponder()) return false;
    window->firstResponder_ = this;
    return true;
}

bool Responder::resignFirstResponder() {
    Window* window = windowOf(this);
    // Not holding the status counts as success, since there is nothing to give up.
    if (!window || window->firstResponder_ != this) return true;
    if (!canResignFirstResponder()) return false;
    window->firstResponder_ = nullptr;
    return true;
}

bool Responder::isFirstResponder() const {
    Window* window = windowOf(this);
    return window && window->firstResponder_ == this;
}

Responder* Responder::currentFirstResponder() {
    Window* key = Application::shared().keyWindow();
    return key ? key->firstResponder() : nullptr;
}

// The chain ends at a null next responder, where the touches are dropped.
void Responder::touchesBegan(const TouchList& touches, const Event* event) {
    if (Responder* next = nextResponder()) next->touchesBegan(touches, event);
}
void Responder::touchesMoved(const TouchList& touches, const Event* event) {
    if (Responder* next = nextResponder()) next->touchesMoved(touches, event);
}
void Responder::touchesEnded(const TouchList& touches, const Event* event) {
    if (Responder* next = nextResponder()) next->touchesEnded(touches, event);
}
void Responder::touchesCancelled(const TouchList& touches, const Event* event) {
    if (Responder* next = nextResponder()) next->touchesCancelled(touches, event);
}

std::string Responder::className() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangler allocates its result with malloc, hence the free below, which also accepts
    // null. If demangling fails, the mangled name is used.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    // Namespaces and template arguments are not part of the name shown.
    std::size_t angle = name.find('<');
    // For "qvs::View" the separator is at 3, so five characters go and "View" remains.
    std::size_t colon = name.rfind("::", angle);
    if (colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

}  // namespace qvs
