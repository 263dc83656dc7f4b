#pragma once
// The base of buttons, switches and page controls: the enabled, selected and highlighted
// states, target-action for control events, and tracking of one finger the way the phone
// does it: touch down (and down-repeat for a quick second tap); drags inside or outside,
// entering or leaving, judged against the bounds grown by kTrackingSlop points; then touch up
// inside or outside, or touch cancel when the touch is cancelled (a gesture took it). The
// control is highlighted while the finger is inside. A disabled control tracks nothing: its
// touches go on to the next responder.
//
// Targets are not owned: `target` only names an action for removal.

#include <functional>
#include <vector>

#include "platform/ui/view/View.h"

namespace qvs {

// The phone's bits.
using ControlEvents = unsigned;
namespace ControlEvent {
inline constexpr ControlEvents TouchDown = 1u << 0;
inline constexpr ControlEvents TouchDownRepeat = 1u << 1;
inline constexpr ControlEvents TouchDragInside = 1u << 2;
inline constexpr ControlEvents TouchDragOutside = 1u << 3;
inline constexpr ControlEvents TouchDragEnter = 1u << 4;
inline constexpr ControlEvents TouchDragExit = 1u << 5;
inline constexpr ControlEvents TouchUpInside = 1u << 6;
inline constexpr ControlEvents TouchUpOutside = 1u << 7;
inline constexpr ControlEvents TouchCancel = 1u << 8;
inline constexpr ControlEvents ValueChanged = 1u << 12;
inline constexpr ControlEvents EditingDidBegin = 1u << 16;
inline constexpr ControlEvents EditingChanged = 1u << 17;
inline constexpr ControlEvents EditingDidEnd = 1u << 18;
inline constexpr ControlEvents EditingDidEndOnExit = 1u << 19;
inline constexpr ControlEvents AllTouchEvents = 0x00000FFFu;
inline constexpr ControlEvents AllEditingEvents = 0x000F0000u;
inline constexpr ControlEvents AllEvents = 0xFFFFFFFFu;
}  // namespace ControlEvent

// The phone's bits; Normal is none of them.
using ControlStates = unsigned;
namespace ControlState {
inline constexpr ControlStates Normal = 0;
inline constexpr ControlStates Highlighted = 1u << 0;
inline constexpr ControlStates Disabled = 1u << 1;
inline constexpr ControlStates Selected = 1u << 2;
}  // namespace ControlState

enum class ContentHorizontalAlignment { Center = 0, Left, Right, Fill };
enum class ContentVerticalAlignment { Center = 0, Top, Bottom, Fill };

class Control : public View {
public:
    using Action = std::function<void(Control& sender)>;

    static constexpr double kTrackingSlop = 70;

    Control();
    explicit Control(const Rect& frame);
    ~Control() override;

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    // Highlighted, Disabled and Selected bits as they stand.
    ControlStates state() const;

    ContentHorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment alignment);
    ContentVerticalAlignment contentVerticalAlignment() const { return verticalAlignment_; }
    void setContentVerticalAlignment(ContentVerticalAlignment alignment);

    // Actions run in the order added, for each event in bit order.
    void addTarget(const void* target, Action action, ControlEvents events);
    // Takes `events` off the actions of `target` (null: of every target).
    void removeTarget(const void* target, ControlEvents events);
    // The events some action listens for.
    ControlEvents allControlEvents() const;
    // How many actions `target` has for any of `events`.
    std::size_t actionCount(const void* target, ControlEvents events) const;
    void sendActionsForControlEvents(ControlEvents events);

    // Whether a tap on this control is its own: single-tap recognizers on the views above it
    // then do not see it. Only the phone's tap-driven controls (buttons, switches, page
    // controls) say so; a text field or a date picker lets such a tap through.
    virtual bool takesTapsFromSuperviews() const { return false; }

    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    // Subclass hooks around tracking; returning false stops it.
    virtual bool beginTracking(const Touch& touch, const Event* event) { return true; }
    virtual bool continueTracking(const Touch& touch, const Event* event) { return true; }
    virtual void endTracking(const Touch* touch, const Event* event) {}
    virtual void cancelTracking(const Event* event) {}

    void touchesBegan(const TouchList& touches, const Event* event) override;
    void touchesMoved(const TouchList& touches, const Event* event) override;
    void touchesEnded(const TouchList& touches, const Event* event) override;
    void touchesCancelled(const TouchList& touches, const Event* event) override;

protected:
    // Any state change: subclasses redraw or lay out again.
    virtual void stateDidChange();
    // Whether a followed touch counts as inside: the bounds grown by kTrackingSlop.
    virtual bool insideForTracking(const Touch& touch) const;

private:
    struct Target {
        const void* target;
        Action action;
        ControlEvents events;
    };

    const Touch* followed(const TouchList& touches) const;
    void forget();

    std::vector<Target> targets_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
    std::weak_ptr<Touch> trackingTouch_;  // the finger followed from touch-down to lift-off
    ContentHorizontalAlignment horizontalAlignment_ = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment verticalAlignment_ = ContentVerticalAlignment::Center;
};

}  // namespace qvs
