#pragma once
// Something that can take touches and be first responder: the base of views and screens.
// Touches a responder does not handle go on to its next responder (a view's screen, else its
// superview; a screen's view's superview), as on the phone. Touch and Event are the input
// layer's (platform/ui/input/Touch.h, Event.h); here they are only passed along.

#include <memory>
#include <string>
#include <vector>

namespace qvs {

class Touch;
class Event;
using TouchList = std::vector<std::shared_ptr<Touch>>;

class Responder : public std::enable_shared_from_this<Responder> {
public:
    Responder() = default;
    virtual ~Responder();
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;

    virtual Responder* nextResponder() const { return nullptr; }

    // First responder: one per window (the text field being typed into).
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;

    // Each passes the touches to the next responder unless overridden.
    virtual void touchesBegan(const TouchList& touches, const Event* event);
    virtual void touchesMoved(const TouchList& touches, const Event* event);
    virtual void touchesEnded(const TouchList& touches, const Event* event);
    virtual void touchesCancelled(const TouchList& touches, const Event* event);

    // The dynamic class name without namespace ("View", "QVSTabbarController"): the fallback
    // title of a screen, and what the view-tree dump and queries print.
    std::string className() const;

    // The process's current first responder, or null.
    static Responder* currentFirstResponder();

protected:
    template <class T> std::shared_ptr<T> sharedAs() { return std::static_pointer_cast<T>(shared_from_this()); }
    template <class T> std::shared_ptr<const T> sharedAs() const {
        return std::static_pointer_cast<const T>(shared_from_this());
    }
};

}  // namespace qvs
