/*
 * Implements the view tree on top of a layer tree: geometry and look are stored in each view's
 * Layer, while the view keeps hierarchy, window, layout and touch handling. Subviews and their
 * layers sit in two separate lists, and the hierarchy methods change both so that drawing order
 * and hit order agree. Setters that call recordChange copy the layer's model first, because the
 * call needs the earlier state. Size changes run through resizeSubviews and then setNeedsLayout,
 * and layoutIfNeeded later does the layout from the top down.
 */
#include "platform/ui/view/View.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/input/GestureRecognizer.h"
#include "platform/ui/view/Application.h"
#include "platform/ui/view/ViewController.h"
#include "platform/ui/view/Window.h"

namespace qvs {

namespace {

// Gives -1 when the view is not in the list. Callers that erase without a check have first made
// sure that superview_ is this view.
long indexIn(const std::vector<std::shared_ptr<View>>& list, const View* view) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& v) { return v.get() == view; });
    return it == list.end() ? -1 : static_cast<long>(it - list.begin());
}

// The map from a view's own (bounds) coordinates to those of the top of its tree.
AffineTransform toRoot(const View* view) {
    AffineTransform t;
    // Each step puts the next superview's map after what is gathered so far. With plain offsets, a
    // point (1,1) in a view at (10,20) whose superview sits at (5,5) becomes (11,21), then
    // (16,26). The top view's own position is not applied.
    for (const View* v = view; v && v->superview(); v = v->superview()) t = v->layer().model().toSuperlayer().concat(t);
    return t;
}

}  // namespace

// The layer's pointer back is a raw one, and the destructor clears it because a shared layer may
// outlive its view.
View::View() : layer_(std::make_shared<Layer>()) { layer_->view_ = this; }

View::View(const Rect& frame) : View() { setFrame(frame); }

View::~View() {
    for (auto& recognizer : gestureRecognizers_)
        if (recognizer) recognizer->detachFromDestroyedView();
    // Others may still own the subviews, so their raw pointers to this view and its window are
    // cleared. The move hooks are not called on this route.
    for (auto& sub : subviews_) {
        sub->superview_ = nullptr;
        sub->setWindowRecursively(nullptr);
    }
    layer_->view_ = nullptr;
}

// ---- Geometry ----

Rect View::frame() const { return layer_->frame(); }

void View::setFrame(const Rect& frame) {
    // A copy, taken before the layer changes. A frame touches both position and bounds, so both
    // keys are recorded against it.
    LayerState before = layer_->model();
    layer_->setFrame(frame);
    recordChange("position", before);
    recordChange("bounds", before);
    // A mere move leaves the subviews alone. The size is read back from the layer, which works out
    // its bounds from the frame.
    if (layer_->bounds().size != before.bounds.size) {
        resizeSubviews(before.bounds.size);
        setNeedsLayout();
    }
}

Rect View::bounds() const { return layer_->bounds(); }

void View::setBounds(const Rect& bounds) {
    LayerState before = layer_->model();
    layer_->setBounds(bounds);
    recordChange("bounds", before);
    if (bounds.size != before.bounds.size) {
        // Has to follow the layer's change, since resizeSubviews compares the old size with the
        // bounds as they are now.
        resizeSubviews(before.bounds.size);
        setNeedsLayout();
    }
}

Point View::center() const { return layer_->position(); }

void View::setCenter(Point center) {
    LayerState before = layer_->model();
    layer_->setPosition(center);
    recordChange("position", before);
}

AffineTransform View::transform() const { return layer_->transform(); }

void View::setTransform(const AffineTransform& transform) {
    LayerState before = layer_->model();
    layer_->setTransform(transform);
    recordChange("transform", before);
}

// ---- Look ----

double View::alpha() const { return layer_->opacity(); }

void View::setAlpha(double alpha) {
    LayerState before = layer_->model();
    layer_->setOpacity(alpha);
    recordChange("opacity", before);
}

bool View::isHidden() const { return layer_->isHidden(); }
void View::setHidden(bool hidden) { layer_->setHidden(hidden); }

std::optional<Color> View::backgroundColor() const { return layer_->backgroundColor(); }

void View::setBackgroundColor(std::optional<Color> color) {
    LayerState before = layer_->model();
    layer_->setBackgroundColor(std::move(color));
    recordChange("backgroundColor", before);
}

bool View::clipsToBounds() const { return layer_->masksToBounds(); }
void View::setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }

void View::setContentMode(ContentMode mode) {
    contentMode_ = mode;
    // The layer places its contents (an image view's picture) by the view's mode.
    layer_->setContentsGravity(mode);
    invalidate();
}

Color View::tintColor() const {
    // The nearest colour set on this view or a superview wins; if none is set, a standard blue is
    // returned.
    for (const View* v = this; v; v = v->superview_)
        if (v->tintColor_) return *v->tintColor_;
    return Color::rgba(0, 122.0 / 255, 1);
}

void View::setTintColor(std::optional<Color> color) {
    tintColor_ = std::move(color);
    invalidate();
}

void View::invalidate() { layer_->changed(); }

// ---- Hierarchy ----

void View::addSubview(std::shared_ptr<View> view) {
    if (!view) return;
    // Adding a view that is already here just moves it to the top, without hooks or a new layout.
    if (view->superview_ == this) {
        bringSubviewToFront(view.get());
        return;
    }
    attachSubview(std::move(view), static_cast<long>(subviews_.size()));
}

void View::insertSubview(std::shared_ptr<View> view, long index) {
    if (!view) return;
    if (view->superview_ == this) {
        // The view is taken out first, so the index counts the remaining ones. Inserting A at 2 in
        // [A, B, C] leaves [B, C] and gives [B, C, A]. Indexes out of range are clamped to the
        // nearest end.
        long from = indexIn(subviews_, view.get());
        subviews_.erase(subviews_.begin() + from);
    }
    attachSubview(std::move(view), std::clamp<long>(index, 0, static_cast<long>(subviews_.size())));
}

void View::insertSubviewBelow(std::shared_ptr<View> view, const View* sibling) {
    if (!view || view.get() == sibling) return;
    if (view->superview_ == this) subviews_.erase(subviews_.begin() + indexIn(subviews_, view.get()));
    // Looked up after the removal, which may have shifted the sibling. Moving A below C in [A, B,
    // C] finds C at 1 and gives [B, A, C]. A sibling that is not a subview puts the view on top.
    long index = indexIn(subviews_, sibling);
    attachSubview(std::move(view), index < 0 ? static_cast<long>(subviews_.size()) : index);
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const View* sibling) {
    if (!view || view.get() == sibling) return;
    if (view->superview_ == this) subviews_.erase(subviews_.begin() + indexIn(subviews_, view.get()));
    // As for below, but one place further on: moving A above C in [A, B, C] finds C at 1, inserts
    // at 2 and gives [B, C, A].
    long index = indexIn(subviews_, sibling);
    attachSubview(std::move(view), index < 0 ? static_cast<long>(subviews_.size()) : index + 1);
}

// `index` counts in subviews_ without the view. A view already under this one (taken out of
// subviews_ by the caller) is only put back in its new place.
void View::attachSubview(std::shared_ptr<View> view, long index) {
    // Never under itself or under one of its own subviews.
    if (view.get() == this || isDescendantOfView(view.get())) return;
    // Callers that reorder have erased the view from subviews_ but left superview_ set, which is
    // how the case is recognised.
    const bool reordering = view->superview_ == this;
    // Must run after the view is back in subviews_, because index + 1 then names its next sibling.
    // The layer list may also hold layers without views, so the two indexes can differ: with
    // layers [X, a, b] and V put between A and B, b is found at 2 and the result is [X, a, v, b].
    auto placeLayer = [&] {
        Layer& mine = *layer_;
        view->layer_->detachFromSuperlayer();
        // Just below the layer of the next subview, else on top of every sublayer.
        long at = static_cast<long>(mine.sublayers_.size());
        if (index + 1 < static_cast<long>(subviews_.size())) {
            const Layer* next = subviews_[static_cast<std::size_t>(index + 1)]->layer_.get();
            for (std::size_t i = 0; i < mine.sublayers_.size(); ++i)
                if (mine.sublayers_[i].get() == next) at = static_cast<long>(i);
        }
        mine.insertSublayer(view->layer_, at);
    };
    // A change of order within the same superview calls no hooks and asks for no layout.
    if (reordering) {
        subviews_.insert(subviews_.begin() + index, view);
        placeLayer();
        return;
    }

    // Windows and superview are noted first, since the steps below overwrite them. The "will"
    // hooks run while the view still has its old superview and window, the "did" hooks once both
    // are new.
    Window* newWindow = window_;
    Window* oldWindow = view->window_;
    View* oldSuperview = view->superview_;
    view->willMoveToSuperview(this);
    if (oldWindow != newWindow) view->notifyWillMoveToWindow(newWindow);
    if (oldSuperview) {
        oldSuperview->willRemoveSubview(view.get());
        long at = indexIn(oldSuperview->subviews_, view.get());
        auto keep = view;
        oldSuperview->subviews_.erase(oldSuperview->subviews_.begin() + at);
        oldSuperview->setNeedsLayout();
    }
    subviews_.insert(subviews_.begin() + index, view);
    placeLayer();
    view->superview_ = this;
    // The whole subtree gets its window before the first "did" hook runs, so a hook sees a
    // consistent tree.
    if (oldWindow != newWindow) view->setWindowRecursively(newWindow);
    view->didMoveToSuperview();
    if (oldWindow != newWindow) view->notifyDidMoveToWindow();
    didAddSubview(view.get());
    setNeedsLayout();
}

void View::exchangeSubviews(long index1, long index2) {
    long n = static_cast<long>(subviews_.size());
    // Indexes out of range, or twice the same one, change nothing.
    if (index1 < 0 || index2 < 0 || index1 >= n || index2 >= n || index1 == index2) return;
    auto& layers = layer_->sublayers_;
    auto l1 = std::find(layers.begin(), layers.end(), subviews_[static_cast<std::size_t>(index1)]->layer_);
    auto l2 = std::find(layers.begin(), layers.end(), subviews_[static_cast<std::size_t>(index2)]->layer_);
    if (l1 != layers.end() && l2 != layers.end()) std::iter_swap(l1, l2);
    std::swap(subviews_[static_cast<std::size_t>(index1)], subviews_[static_cast<std::size_t>(index2)]);
    // The layer list was swapped directly, so the layer has to be told of the change here.
    invalidate();
}

void View::bringSubviewToFront(const View* view) {
    long at = indexIn(subviews_, view);
    if (at < 0) return;
    // Holds the view while the list lets go of it.
    auto keep = subviews_[static_cast<std::size_t>(at)];
    subviews_.erase(subviews_.begin() + at);
    subviews_.push_back(keep);
    layer_->addSublayer(keep->layer_);
}

void View::sendSubviewToBack(const View* view) {
    long at = indexIn(subviews_, view);
    if (at < 0) return;
    auto keep = subviews_[static_cast<std::size_t>(at)];
    subviews_.erase(subviews_.begin() + at);
    subviews_.insert(subviews_.begin(), keep);
    // Position 0 is also below sublayers that belong to no view.
    layer_->insertSublayer(keep->layer_, 0);
}

void View::removeFromSuperview() {
    View* parent = superview_;
    if (!parent) return;
    // The superview's list may hold the last reference; without this one, the erase could destroy
    // the view while the method is still using it.
    auto keep = sharedView();
    Window* oldWindow = window_;
    parent->willRemoveSubview(this);
    willMoveToSuperview(nullptr);
    if (oldWindow) notifyWillMoveToWindow(nullptr);
    // Looked up after the hooks, which may have changed the list.
    long at = indexIn(parent->subviews_, this);
    if (at >= 0) parent->subviews_.erase(parent->subviews_.begin() + at);
    layer_->detachFromSuperlayer();
    superview_ = nullptr;
    if (oldWindow) setWindowRecursively(nullptr);
    didMoveToSuperview();
    if (oldWindow) notifyDidMoveToWindow();
    parent->setNeedsLayout();
}

// A view counts as its own descendant, and null gives false. attachSubview relies on this walk to
// keep cycles out of the tree.
bool View::isDescendantOfView(const View* view) const {
    for (const View* v = this; v; v = v->superview_)
        if (v == view) return true;
    return false;
}

// Depth first, starting with this view, so with duplicate tags the first one met in subview order
// is returned.
View* View::viewWithTag(long tag) {
    if (tag_ == tag) return this;
    for (auto& sub : subviews_)
        if (View* found = sub->viewWithTag(tag)) return found;
    return nullptr;
}

// Hands the window down the subtree without calling hooks. First responder status is cleared
// directly in the old window, so canResignFirstResponder is not asked and cannot hold it back.
void View::setWindowRecursively(Window* window) {
    // A window stays its own window.
    if (static_cast<View*>(window_) != this) {
        // Leaving its window, the view (or the screen it is the view of) stops being first
        // responder there, as on the phone.
        if (window_ && window_ != window &&
            (window_->firstResponder_ == this ||
             (viewController_ && window_->firstResponder_ == static_cast<Responder*>(viewController_))))
            window_->firstResponder_ = nullptr;
        window_ = window;
    }
    for (auto& sub : subviews_) sub->setWindowRecursively(window);
}

void View::notifyWillMoveToWindow(Window* newWindow) {
    willMoveToWindow(newWindow);
    if (viewController_) viewController_->viewWillMoveToWindow(newWindow != nullptr);
    // A hook may add or remove subviews; looping over a copy keeps the iteration valid and the
    // views alive. Superviews are told before their subviews.
    auto subs = subviews_;
    for (auto& sub : subs) sub->notifyWillMoveToWindow(newWindow);
}

void View::notifyDidMoveToWindow() {
    didMoveToWindow();
    if (viewController_) viewController_->viewDidMoveToWindow(window_ != nullptr);
    auto subs = subviews_;
    for (auto& sub : subs) sub->notifyDidMoveToWindow();
}

void View::willMoveToSuperview(View*) {}
void View::didMoveToSuperview() {}
void View::willMoveToWindow(Window*) {}
void View::didMoveToWindow() {}
void View::didAddSubview(View*) {}
void View::willRemoveSubview(View*) {}

Responder* View::nextResponder() const {
    if (viewController_) return viewController_;
    return superview_;
}

// ---- Layout ----

void View::setNeedsLayout() {
    needsLayout_ = true;
    // Without a window the flag simply stays set until layoutIfNeeded reaches the view.
    if (window_) window_->scheduleLayout();
}

void View::layoutIfNeeded() {
    if (needsLayout_) {
        // Cleared before the layout, so that a setNeedsLayout made during it is kept for a later
        // pass instead of being wiped out.
        needsLayout_ = false;
        if (viewController_) viewController_->viewWillLayoutSubviews();
        layoutSubviews();
        if (viewController_) viewController_->viewDidLayoutSubviews();
    }
    auto subs = subviews_;
    // Subviews are visited even when this view needs no layout, since one of them may.
    for (auto& sub : subs) sub->layoutIfNeeded();
}

void View::layoutSubviews() {}

// The default is the present size, so sizeToFit changes nothing until a subclass overrides this.
Size View::sizeThatFits(Size) const { return bounds().size; }

void View::sizeToFit() {
    Rect f = frame();
    Size s = sizeThatFits(f.size);
    setFrame({f.origin, s});
}

// Autoresizing: each flexible part of a subview takes its share of the change.
void View::resizeSubviews(Size oldSize) {
    if (!autoresizesSubviews_) return;
    Size newSize = bounds().size;
    double dw = newSize.width - oldSize.width, dh = newSize.height - oldSize.height;
    if (dw == 0 && dh == 0) return;
    auto distribute = [](double delta, bool flexA, bool flexB, bool flexC, double a, double b, double c, double& outA,
                         double& outB) {
        // a, b, c: leading margin, size, trailing margin; outA/outB the new leading margin and size.
        outA = a;
        outB = b;
        // The change is shared in proportion to the present lengths of the flexible parts. If the
        // superview grows from 100 to 180, with margin 20, width 20 and trailing margin 60, and
        // width and trailing margin are flexible, the total is 80 and the width becomes 20 + 80 *
        // 20 / 80 = 40. The trailing margin is not returned: it is what remains.
        double total = (flexA ? a : 0) + (flexB ? b : 0) + (flexC ? c : 0);
        int count = int(flexA) + int(flexB) + int(flexC);
        if (count == 0) return;
        if (total > 0) {
            if (flexA) outA = a + delta * a / total;
            if (flexB) outB = b + delta * b / total;
        } else {
            // With no length to go by, the flexible parts share equally. A fixed width of 100 in a
            // superview growing from 100 to 160, with both margins flexible at 0, gets a leading
            // margin of 30 and so stays centred.
            if (flexA) outA = a + delta / count;
            if (flexB) outB = b + delta / count;
        }
    };
    for (auto& sub : subviews_) {
        AutoresizingMask m = sub->autoresizingMask_;
        if (m == Autoresizing::None) continue;
        Rect f = sub->frame();
        double x, w, y, h;
        distribute(dw, m & Autoresizing::FlexibleLeftMargin, m & Autoresizing::FlexibleWidth,
                   m & Autoresizing::FlexibleRightMargin, f.minX(), f.width(), oldSize.width - f.maxX(), x, w);
        distribute(dh, m & Autoresizing::FlexibleTopMargin, m & Autoresizing::FlexibleHeight,
                   m & Autoresizing::FlexibleBottomMargin, f.minY(), f.height(), oldSize.height - f.maxY(), y, h);
        // setFrame resizes the subview's own subviews in turn, so the change works its way down
        // the tree.
        sub->setFrame({x, y, w, h});
    }
}

// ---- Drawing ----

void View::setNeedsDisplay() { layer_->setNeedsDisplay(); }
// The rectangle is ignored and the whole layer is marked.
void View::setNeedsDisplayInRect(const Rect&) { layer_->setNeedsDisplay(); }
void View::draw(Canvas&, const Rect&) {}

// ---- Conversion ----

Point View::convertPointToView(Point point, const View* view) const {
    // Goes by way of the top of the tree, so both views must be in the same one for the result to
    // mean anything. A null view stands for the top's coordinates.
    Point inRoot = toRoot(this).apply(point);
    return view ? toRoot(view).inverted().apply(inRoot) : inRoot;
}

Point View::convertPointFromView(Point point, const View* view) const {
    Point inRoot = view ? toRoot(view).apply(point) : point;
    return toRoot(this).inverted().apply(inRoot);
}

Rect View::convertRectToView(const Rect& rect, const View* view) const {
    AffineTransform t = toRoot(this);
    // The maps are joined before the rectangle is touched, so rotations that cancel each other
    // leave it unchanged. Mapping it in two steps would force it into an upright rectangle
    // halfway.
    if (view) t = toRoot(view).inverted().concat(t);
    return t.apply(rect);
}

Rect View::convertRectFromView(const Rect& rect, const View* view) const {
    AffineTransform t = toRoot(this).inverted();
    if (view) t = t.concat(toRoot(view));
    return t.apply(rect);
}

// ---- Hit testing ----

View* View::hitTest(Point point, const Event* event) {
    if (isHidden() || !userInteractionEnabled_ || alpha() < 0.01 || isAnimatingWithoutInteraction()) return nullptr;
    // A point outside this view ends the search here, even if a subview reaches beyond the bounds
    // and lies under it.
    if (!pointInside(point, event)) return nullptr;
    // Last to first, because later subviews are drawn on top.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        View* sub = it->get();
        // Uses the model's geometry, not what an animation shows at the moment. For a plain
        // subview at (50,50), the point (60,70) becomes (10,20).
        Point local = sub->layer_->model().toSuperlayer().inverted().apply(point);
        if (View* hit = sub->hitTest(local, event)) return hit;
    }
    return this;
}

bool View::pointInside(Point point, const Event*) const { return bounds().contains(point); }

}  // namespace qvs
