/*
 * Keeps a tree of layers with their model values, and works out what to show while modifiers run.
 * Setters write the model and go through changed(), which asks the window for a redraw;
 * presentationState() then copies the model and lets the attached modifiers overwrite the copy, so
 * animating never alters the model. Tree edits share detachFromSuperlayer() and insertSublayer(),
 * which keep the strong sublayer list and the raw superlayer pointer in step. Modifiers are told
 * of their removal only after the list is up to date, so their callbacks may use the layer again.
 */
#include "platform/ui/view/Layer.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/view/View.h"
#include "platform/ui/view/Window.h"

namespace qvs {

AffineTransform LayerState::toSuperlayer() const {
    // The anchor is a fraction of the bounds, turned here into a point in them. That point is what
    // lands on `position`, and the transform turns or scales around it.
    Point anchor{bounds.minX() + anchorPoint.x * bounds.width(), bounds.minY() + anchorPoint.y * bounds.height()};
    return AffineTransform::makeTranslation(position.x, position.y)
        .concat(transform)
        .concat(AffineTransform::makeTranslation(-anchor.x, -anchor.y));
}

Rect LayerState::frame() const {
    // The bounds' origin plays no part, so scrolling the content by moving it leaves the frame
    // alone. A 100 by 40 layer at position (200, 100) with a centred anchor has its frame's origin
    // at (150, 80).
    if (transform.isIdentity())
        return {position.x - anchorPoint.x * bounds.width(), position.y - anchorPoint.y * bounds.height(),
                bounds.width(), bounds.height()};
    return toSuperlayer().apply(bounds);
}

Layer::Layer() = default;

Layer::~Layer() {
    // Sublayers can outlive this layer when someone else holds them, and their raw pointer back
    // would dangle.
    for (auto& sub : sublayers_) sub->superlayer_ = nullptr;
}

void Layer::changed() {
    needsDisplay_ = true;
    // Stops at the nearest layer that has a view, whether or not that view is in a window. Only
    // this layer is marked as needing display, not those above it.
    for (const Layer* l = this; l; l = l->superlayer_) {
        if (l->view_) {
            if (Window* w = l->view_->window()) w->setNeedsRedraw();
            return;
        }
    }
}

void Layer::setNeedsDisplay() { changed(); }

void Layer::setPosition(Point p) { model_.position = p; changed(); }
void Layer::setBounds(const Rect& r) { model_.bounds = r; changed(); }
// The position stays, so the frame moves: going from 0.5 to 0 across an untransformed layer 100
// wide shifts it right by 50.
void Layer::setAnchorPoint(Point p) { model_.anchorPoint = p; changed(); }
void Layer::setTransform(const AffineTransform& t) { model_.transform = t; changed(); }
void Layer::setZPosition(double z) { zPosition_ = z; changed(); }

void Layer::setFrame(const Rect& r) {
    Size size = r.size;
    if (!model_.transform.isIdentity()) {
        // The size before the transform: exact for scales, the box for turns.
        AffineTransform linear = model_.transform;
        // A size is not affected by translation, so only the scaling and turning part is undone.
        // With a scale of 2, a frame of 100 by 40 needs bounds of 50 by 20.
        linear.tx = linear.ty = 0;
        size = linear.inverted().apply(Rect{0, 0, r.width(), r.height()}).size;
    }
    // Only the size is replaced; the bounds' origin, and with it any scroll offset, is kept.
    model_.bounds.size = size;
    model_.position = {r.minX() + model_.anchorPoint.x * r.width(), r.minY() + model_.anchorPoint.y * r.height()};
    changed();
}

void Layer::setOpacity(double opacity) { model_.opacity = opacity; changed(); }
void Layer::setHidden(bool hidden) { model_.hidden = hidden; changed(); }
void Layer::setBackgroundColor(std::optional<Color> color) { model_.backgroundColor = std::move(color); changed(); }
void Layer::setCornerRadius(double radius) { model_.cornerRadius = radius; changed(); }
void Layer::setMasksToBounds(bool masks) { masksToBounds_ = masks; changed(); }
void Layer::setBorderWidth(double width) { model_.borderWidth = width; changed(); }
void Layer::setBorderColor(const Color& color) { model_.borderColor = color; changed(); }
void Layer::setShadowColor(const Color& color) { model_.shadowColor = color; changed(); }
void Layer::setShadowOpacity(double opacity) { model_.shadowOpacity = opacity; changed(); }
void Layer::setShadowOffset(Size offset) { model_.shadowOffset = offset; changed(); }
void Layer::setShadowRadius(double radius) { model_.shadowRadius = radius; changed(); }
void Layer::setShadowPath(std::optional<BezierPath> path) { shadowPath_ = std::move(path); changed(); }
void Layer::setContents(ImagePtr image) { contents_ = std::move(image); changed(); }
void Layer::setContentsGravity(ContentMode mode) { contentsGravity_ = mode; changed(); }

// ---- Tree ----

void Layer::detachFromSuperlayer() {
    if (!superlayer_) return;
    auto& list = superlayer_->sublayers_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& l) { return l.get() == this; });
    // Read before the erase, which can destroy this layer and its members with it.
    Layer* old = superlayer_;
    superlayer_ = nullptr;
    if (it != list.end()) list.erase(it);  // may release this layer: nothing after
    old->changed();
}

void Layer::insertSublayer(std::shared_ptr<Layer> layer, long index) {
    if (!layer || layer.get() == this) return;
    for (const Layer* a = this; a; a = a->superlayer_)
        if (a == layer.get()) return;  // would make a cycle
    // Detaching comes before clamping because the layer may already be in this list, which then
    // gets shorter. Moving the first of three to index 3 leaves two, so the index becomes 2, the
    // end. The index therefore counts places without the layer.
    layer->detachFromSuperlayer();
    index = std::clamp<long>(index, 0, static_cast<long>(sublayers_.size()));
    layer->superlayer_ = this;
    sublayers_.insert(sublayers_.begin() + index, std::move(layer));
    changed();
}

// The index is past the end on purpose; insertSublayer() clamps it after detaching.
void Layer::addSublayer(std::shared_ptr<Layer> layer) { insertSublayer(std::move(layer), static_cast<long>(sublayers_.size()) + 1); }

void Layer::insertSublayerBelow(std::shared_ptr<Layer> layer, const Layer* sibling) {
    if (!layer) return;
    auto keep = layer;
    // Detached before the search, so that the index found is still right when the layer moves
    // within the same list.
    layer->detachFromSuperlayer();
    auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [&](const auto& l) { return l.get() == sibling; });
    // A sibling that is not in this list, or null, puts the layer at the end, in front of the
    // others.
    long index = it == sublayers_.end() ? static_cast<long>(sublayers_.size()) : it - sublayers_.begin();
    insertSublayer(std::move(layer), index);
}

void Layer::insertSublayerAbove(std::shared_ptr<Layer> layer, const Layer* sibling) {
    if (!layer) return;
    auto keep = layer;
    layer->detachFromSuperlayer();
    auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [&](const auto& l) { return l.get() == sibling; });
    long index = it == sublayers_.end() ? static_cast<long>(sublayers_.size()) : it - sublayers_.begin() + 1;
    insertSublayer(std::move(layer), index);
}

void Layer::removeFromSuperlayer() {
    // A view's layer leaves with its view (View::removeFromSuperview).
    auto keep = shared_from_this();
    detachFromSuperlayer();
}

// ---- Animations ----

std::string Layer::attachModifier(const std::string& key, std::shared_ptr<PresentationModifier> modifier) {
    // The counter belongs to the layer and is raised first, so the first empty key becomes
    // "qvs.unnamed.1".
    std::string used = key.empty() ? "qvs.unnamed." + std::to_string(++nextModifierKey_) : key;
    std::shared_ptr<PresentationModifier> replaced;
    auto it = std::find_if(modifiers_.begin(), modifiers_.end(), [&](const auto& m) { return m.first == used; });
    if (it != modifiers_.end()) {
        replaced = std::move(it->second);
        modifiers_.erase(it);
    }
    // A replacement goes to the end of the list, not into the old place, so it is applied after
    // all the others. A null modifier only removes what was under the key.
    if (modifier) modifiers_.emplace_back(used, std::move(modifier));
    changed();
    // Called last, so that the old modifier's callback finds its successor already attached.
    if (replaced) replaced->wasRemoved();
    return used;
}

bool Layer::detachModifier(const PresentationModifier* modifier) {
    auto it = std::find_if(modifiers_.begin(), modifiers_.end(), [&](const auto& m) { return m.second.get() == modifier; });
    if (it == modifiers_.end()) return false;
    // Keeps the modifier alive until the return, even if the list was its last owner.
    auto keep = std::move(it->second);
    modifiers_.erase(it);
    changed();
    return true;
}

std::shared_ptr<PresentationModifier> Layer::modifierForKey(const std::string& key) const {
    for (const auto& [k, m] : modifiers_)
        if (k == key) return m;
    return nullptr;
}

void Layer::removeAnimationForKey(const std::string& key) {
    auto it = std::find_if(modifiers_.begin(), modifiers_.end(), [&](const auto& m) { return m.first == key; });
    if (it == modifiers_.end()) return;
    auto removed = std::move(it->second);
    // Erased before the callback, which could otherwise find itself under the key or change the
    // list during the erase.
    modifiers_.erase(it);
    changed();
    removed->wasRemoved();
}

void Layer::removeAllAnimations() {
    if (modifiers_.empty()) return;
    // The callbacks run over a list of their own, so one that attaches a new modifier neither
    // disturbs the loop nor loses what it attached.
    auto removed = std::move(modifiers_);
    modifiers_.clear();
    changed();
    for (auto& [key, m] : removed) m->wasRemoved();
}

std::shared_ptr<Animation> Layer::animationForKey(const std::string& key) const {
    auto m = modifierForKey(key);
    return m ? m->animation() : nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& [k, m] : modifiers_)
        if (m->animation()) keys.push_back(k);
    return keys;
}

bool Layer::isAnimatingInTree() const {
    // Any modifier counts, including view transitions that animationKeys() leaves out.
    if (!modifiers_.empty()) return true;
    for (const auto& sub : sublayers_)
        if (sub->isAnimatingInTree()) return true;
    return false;
}

LayerState Layer::presentationState() const { return presentationState(RunLoop::main().now()); }

LayerState Layer::presentationState(double now) const {
    LayerState state = model_;
    if (modifiers_.empty()) return state;
    // A modifier may not change the list while applying, but keep them alive regardless.
    auto modifiers = modifiers_;
    // Each modifier sees what the earlier ones wrote, so when two set the same value the later one
    // shows.
    for (const auto& [key, m] : modifiers) m->apply(state, now);
    return state;
}

bool Layer::noteDrawing(bool failed) const {
    // Once left out, the count is frozen, so a later good drawing cannot bring the layer back.
    // Before that, failed, good, failed, failed counts 1, 0, 1, 2, and only the fourth call
    // returns true.
    if (isLeftOutOfDrawing()) return true;
    failedDrawings_ = failed ? failedDrawings_ + 1 : 0;
    return isLeftOutOfDrawing();
}

void Layer::drawContent(Canvas& canvas, const LayerState& state) const {
    // The view gets the bounds of the state passed in, so during a bounds animation it draws at
    // the size shown. A standalone layer draws nothing here unless a subclass overrides this.
    if (view_) view_->draw(canvas, state.bounds);
}

}  // namespace qvs
