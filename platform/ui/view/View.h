#pragma once
// A rectangle on screen that draws itself and its subviews and takes touches.
//
// Ownership: a view holds its subviews strongly (std::shared_ptr) and its superview, its
// window, its screen (view controller) and its delegates weakly. Views are made with
// std::make_shared: methods that hand the view to others need shared_from_this().
//
// Geometry is in points. frame, bounds, center, transform, alpha, hidden and background colour
// are stored on the view's layer (layer()), which also holds the decoration: corner radius,
// masks-to-bounds, border, shadow, contents. The layers of the subviews are sublayers of the
// view's layer in the order of the subviews; standalone sublayers (lines, shapes) may sit among
// them.
//
// Animation: inside View::animate(...) the setters of frame, bounds, center, transform, alpha
// and background colour record transitions (ViewAnimation.h). Drawing uses the layer's
// presentation values; everything else (getters, hit testing, conversion) uses the model
// values. Layer animations (platform/ui/animation/Animation.h) are added to layer() with addAnimation();
// they and the view transitions are PresentationModifiers on the layer (Layer.h).
//
// Input: touches are delivered by the input layer (Touch.h, Event.h, GestureRecognizer.h)
// through hitTest(); the gesture-recognizer members are defined with GestureRecognizer.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/view/ContentMode.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/view/Responder.h"
#include "platform/ui/animation/ViewAnimation.h"

namespace qvs {

class Canvas;
class GestureRecognizer;
class ViewController;
class Window;

// Which margins and sizes follow the superview when its bounds change (the phone's bits).
using AutoresizingMask = unsigned;
namespace Autoresizing {
inline constexpr AutoresizingMask None = 0;
inline constexpr AutoresizingMask FlexibleLeftMargin = 1u << 0;
inline constexpr AutoresizingMask FlexibleWidth = 1u << 1;
inline constexpr AutoresizingMask FlexibleRightMargin = 1u << 2;
inline constexpr AutoresizingMask FlexibleTopMargin = 1u << 3;
inline constexpr AutoresizingMask FlexibleHeight = 1u << 4;
inline constexpr AutoresizingMask FlexibleBottomMargin = 1u << 5;
}  // namespace Autoresizing

class View : public Responder {
public:
    View();
    explicit View(const Rect& frame);
    ~View() override;

    // ---- Geometry (model values) ----
    Rect frame() const;
    void setFrame(const Rect& frame);
    Rect bounds() const;
    void setBounds(const Rect& bounds);
    Point center() const;
    void setCenter(Point center);
    AffineTransform transform() const;
    void setTransform(const AffineTransform& transform);

    // ---- Look ----
    double alpha() const;
    void setAlpha(double alpha);
    bool isHidden() const;
    void setHidden(bool hidden);
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    // Nothing by default (transparent); a pattern colour tiles its picture.
    std::optional<Color> backgroundColor() const;
    void setBackgroundColor(std::optional<Color> color);
    bool clipsToBounds() const;
    void setClipsToBounds(bool clips);
    ContentMode contentMode() const { return contentMode_; }
    void setContentMode(ContentMode mode);
    // The superview's tint unless set; the system blue at the top.
    Color tintColor() const;
    void setTintColor(std::optional<Color> color);

    long tag() const { return tag_; }
    void setTag(long tag) { tag_ = tag; }
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    bool isMultipleTouchEnabled() const { return multipleTouchEnabled_; }
    void setMultipleTouchEnabled(bool enabled) { multipleTouchEnabled_ = enabled; }
    bool isExclusiveTouch() const { return exclusiveTouch_; }
    void setExclusiveTouch(bool exclusive) { exclusiveTouch_ = exclusive; }
    AutoresizingMask autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(AutoresizingMask mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }

    Layer& layer() const { return *layer_; }
    const std::shared_ptr<Layer>& layerPtr() const { return layer_; }

    // ---- Hierarchy ----
    View* superview() const { return superview_; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    Window* window() const { return window_; }
    // The screen whose view this is (set by the view controller), else null.
    ViewController* viewController() const { return viewController_; }

    // Each takes the view from its old superview first. Adding a view to itself or to one of
    // its own subviews is ignored.
    void addSubview(std::shared_ptr<View> view);
    // Index clamped to [0, count].
    void insertSubview(std::shared_ptr<View> view, long index);
    // When the sibling is not a subview, the view is added on top.
    void insertSubviewBelow(std::shared_ptr<View> view, const View* sibling);
    void insertSubviewAbove(std::shared_ptr<View> view, const View* sibling);
    void exchangeSubviews(long index1, long index2);
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    void removeFromSuperview();
    bool isDescendantOfView(const View* view) const;
    // This view or the first in a depth-first walk with the tag.
    View* viewWithTag(long tag);
    std::shared_ptr<View> sharedView() { return sharedAs<View>(); }

    // Hooks, in the phone's order around a move.
    virtual void willMoveToSuperview(View* newSuperview);
    virtual void didMoveToSuperview();
    virtual void willMoveToWindow(Window* newWindow);
    virtual void didMoveToWindow();
    virtual void didAddSubview(View* subview);
    virtual void willRemoveSubview(View* subview);

    // ---- Layout ----
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Lays out this view when marked, then its subviews, top down.
    void layoutIfNeeded();
    // Default: nothing (autoresizing happens when the bounds change).
    virtual void layoutSubviews();
    // Default: the current size.
    virtual Size sizeThatFits(Size size) const;
    // Sets the size to sizeThatFits(current size), origin kept.
    void sizeToFit();

    // ---- Drawing ----
    // Marks the view for redrawing and tells its window.
    void setNeedsDisplay();
    void setNeedsDisplayInRect(const Rect& rect);
    bool needsDisplay() const { return layer_->needsDisplay(); }
    // Custom drawing in bounds coordinates over the background, under the subviews. `rect` is
    // the part to draw (the bounds).
    virtual void draw(Canvas& canvas, const Rect& rect);
    // Whether draw() is held to the bounds (its backing store); text that may stand out of a
    // short frame says no.
    virtual bool clipsDrawingToBounds() const { return true; }

    // ---- Conversion (model geometry; null means the window's coordinates) ----
    Point convertPointToView(Point point, const View* view) const;
    Point convertPointFromView(Point point, const View* view) const;
    Rect convertRectToView(const Rect& rect, const View* view) const;
    Rect convertRectFromView(const Rect& rect, const View* view) const;

    // ---- Hit testing ----
    // The deepest view under the point (own coordinates) that takes touches: hidden views,
    // views with alpha below 0.01, views with interaction off and views animating without
    // AllowUserInteraction are skipped with their subviews; subviews are asked front to back.
    virtual View* hitTest(Point point, const Event* event);
    // Default: inside the bounds. Override for enlarged touch areas.
    virtual bool pointInside(Point point, const Event* event) const;
    // Whether a view transition without AllowUserInteraction is running on this view.
    bool isAnimatingWithoutInteraction() const;

    // ---- Gestures (defined in GestureRecognizer.cpp) ----
    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return gestureRecognizers_; }

    // ---- Text for queries and dumps ----
    // What the view shows as text (a label's text, a button's current title); empty by default.
    virtual std::string visibleText() const { return {}; }

    // ---- Animation blocks (ViewAnimation.h) ----
    static void animate(double duration, double delay, AnimationOptions options, const AnimationsBlock& animations,
                        AnimationCompletion completion = {});
    static void animate(double duration, const AnimationsBlock& animations, AnimationCompletion completion = {});
    // A transition of `view` (cross dissolve, flips): the changes inside `animations` are shown
    // at once; the completion comes after the duration as for animate().
    static void transition(View& view, double duration, AnimationOptions options, const AnimationsBlock& animations,
                           AnimationCompletion completion = {});
    static void performWithoutAnimation(const AnimationsBlock& actions);
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();
    // Whether a block is being recorded right now.
    static bool isInAnimationBlock();

    Responder* nextResponder() const override;

private:
    friend class ViewController;
    friend class Window;
    friend class GestureRecognizer;

    void attachSubview(std::shared_ptr<View> view, long index);
    void setWindowRecursively(Window* window);
    void notifyWillMoveToWindow(Window* newWindow);
    void notifyDidMoveToWindow();
    void resizeSubviews(Size oldSize);
    void recordChange(const char* key, const LayerState& before);
    void invalidate();

    std::shared_ptr<Layer> layer_;
    View* superview_ = nullptr;
    Window* window_ = nullptr;
    ViewController* viewController_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers_;

    long tag_ = 0;
    bool opaque_ = true;
    bool userInteractionEnabled_ = true;
    bool multipleTouchEnabled_ = false;
    bool exclusiveTouch_ = false;
    bool needsLayout_ = true;
    bool autoresizesSubviews_ = true;
    AutoresizingMask autoresizingMask_ = Autoresizing::None;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    std::optional<Color> tintColor_;
};

}  // namespace qvs
