#pragma once
// The drawn part of a view, and standalone layers (lines, shapes) inside it. A layer keeps the
// model values the app sets (position, bounds, anchor point, transform, opacity, decoration)
// and draws a presentation copy while animations run: each running animation is a
// PresentationModifier attached under a key, and presentationState() applies them, in the
// order attached, to the model values at the run loop's time. A new modifier under a key that
// is in use replaces the old one, which is told it was removed.
//
// How animations plug in:
// - View animation blocks (ViewAnimation.h) attach their transitions under the property's key
//   ("position", "bounds", "opacity", "transform", "backgroundColor").
// - Layer animations (platform/ui/animation/Animation.h) attach a running copy of the animation through
//   addAnimation(), which the layer-animation files define (with the start/stop delegate
//   calls; the renderer gives transitions their "before" picture); removeAnimationForKey(),
//   removeAllAnimations(), animationForKey() and animationKeys() (Layer.cpp) work on whatever is
//   attached: modifiers whose animation() is null (view transitions) are not listed by
//   animationKeys() nor answered by animationForKey(), but are removed by removeAll.
//
// Ownership: a layer holds its sublayers strongly, its superlayer and its view weakly. A view's
// layer is owned by the view; the layers of a view's subviews are sublayers of its layer, in
// the order of the subviews.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/view/BezierPath.h"
#include "platform/ui/view/ContentMode.h"

namespace qvs {

class Animation;
class Canvas;
class Image;
class View;
using ImagePtr = std::shared_ptr<const Image>;

// Every value an animation can change, as drawn (layer animations name them by key path,
// LayerKeyPath.h).
struct LayerState {
    Point position;
    Rect bounds;
    Point anchorPoint{0.5, 0.5};
    AffineTransform transform;
    double opacity = 1;
    bool hidden = false;
    std::optional<Color> backgroundColor;
    double cornerRadius = 0;
    double borderWidth = 0;
    Color borderColor = Color::blackColor();
    Color shadowColor = Color::blackColor();
    double shadowOpacity = 0;
    Size shadowOffset{0, -3};
    double shadowRadius = 3;
    // A shape layer's path (nothing for other layers).
    std::optional<BezierPath> path;

    // The rectangle in the superlayer's coordinates: bounds around the anchor at `position`,
    // transformed about the anchor (the box around it when turned).
    Rect frame() const;
    // Maps own (bounds) coordinates to the superlayer's.
    AffineTransform toSuperlayer() const;
};

class PresentationModifier {
public:
    virtual ~PresentationModifier() = default;
    // Writes what the animation shows at `now` into `state`, which holds the model values with
    // the earlier modifiers applied.
    virtual void apply(LayerState& state, double now) const = 0;
    // The layer animation this is a running copy of (animationForKey()); null for view
    // transitions.
    virtual std::shared_ptr<Animation> animation() const { return nullptr; }
    // Taken off the layer before it ended on its own: replaced under its key or removed. Runs
    // after the layer has forgotten it.
    virtual void wasRemoved() {}
};

class Layer : public std::enable_shared_from_this<Layer> {
public:
    Layer();
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    const LayerState& model() const { return model_; }

    // Geometry.
    Point position() const { return model_.position; }
    void setPosition(Point p);
    Rect bounds() const { return model_.bounds; }
    void setBounds(const Rect& r);
    Point anchorPoint() const { return model_.anchorPoint; }
    void setAnchorPoint(Point p);
    AffineTransform transform() const { return model_.transform; }
    void setTransform(const AffineTransform& t);
    Rect frame() const { return model_.frame(); }
    // Sets position and bounds size so that frame() gives `r` (transform kept).
    void setFrame(const Rect& r);
    double zPosition() const { return zPosition_; }
    void setZPosition(double z);

    // Look.
    double opacity() const { return model_.opacity; }
    void setOpacity(double opacity);
    bool isHidden() const { return model_.hidden; }
    void setHidden(bool hidden);
    const std::optional<Color>& backgroundColor() const { return model_.backgroundColor; }
    void setBackgroundColor(std::optional<Color> color);
    double cornerRadius() const { return model_.cornerRadius; }
    void setCornerRadius(double radius);
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks);
    double borderWidth() const { return model_.borderWidth; }
    void setBorderWidth(double width);
    const Color& borderColor() const { return model_.borderColor; }
    void setBorderColor(const Color& color);
    const Color& shadowColor() const { return model_.shadowColor; }
    void setShadowColor(const Color& color);
    double shadowOpacity() const { return model_.shadowOpacity; }
    void setShadowOpacity(double opacity);
    Size shadowOffset() const { return model_.shadowOffset; }
    void setShadowOffset(Size offset);
    double shadowRadius() const { return model_.shadowRadius; }
    void setShadowRadius(double radius);
    // The shadow's outline; without one the shadow follows what the layer draws.
    const std::optional<BezierPath>& shadowPath() const { return shadowPath_; }
    void setShadowPath(std::optional<BezierPath> path);
    // A picture filling the bounds by the gravity.
    const ImagePtr& contents() const { return contents_; }
    void setContents(ImagePtr image);
    ContentMode contentsGravity() const { return contentsGravity_; }
    void setContentsGravity(ContentMode mode);
    // Asks that the layer and its sublayers be drawn once into a picture and reused; here every
    // frame is drawn anew, so it is kept for those that ask and changes nothing on screen.
    bool shouldRasterize() const { return shouldRasterize_; }
    void setShouldRasterize(bool rasterize) { shouldRasterize_ = rasterize; }
    // A name for finding the layer; not drawn.
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // Tree.
    Layer* superlayer() const { return superlayer_; }
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    void addSublayer(std::shared_ptr<Layer> layer);
    // Clamped to the ends.
    void insertSublayer(std::shared_ptr<Layer> layer, long index);
    void insertSublayerBelow(std::shared_ptr<Layer> layer, const Layer* sibling);
    void insertSublayerAbove(std::shared_ptr<Layer> layer, const Layer* sibling);
    void removeFromSuperlayer();
    // The view whose layer this is; null for standalone layers.
    View* view() const { return view_; }

    // Animations (see the top of the file).
    void addAnimation(std::shared_ptr<const Animation> animation, const std::string& key);  // Animation.cpp
    void removeAnimationForKey(const std::string& key);
    void removeAllAnimations();
    std::shared_ptr<Animation> animationForKey(const std::string& key) const;
    std::vector<std::string> animationKeys() const;

    // An empty key gets a fresh one. Returns the key used.
    std::string attachModifier(const std::string& key, std::shared_ptr<PresentationModifier> modifier);
    // Takes off this very modifier if it is still attached (not telling it); true when it was.
    bool detachModifier(const PresentationModifier* modifier);
    std::shared_ptr<PresentationModifier> modifierForKey(const std::string& key) const;
    bool hasModifiers() const { return !modifiers_.empty(); }
    // Keys and modifiers in the order attached (the renderer looks for transitions).
    const std::vector<std::pair<std::string, std::shared_ptr<PresentationModifier>>>& modifiers() const {
        return modifiers_;
    }
    // Whether this layer or one below it is animating (hosts keep redrawing while so).
    bool isAnimatingInTree() const;

    // The model values as drawn at `now` (the run loop's time when not given).
    LayerState presentationState() const;
    LayerState presentationState(double now) const;

    // Redrawing: the layer marks itself and tells its window through the view it belongs to
    // (or the nearest view above).
    void setNeedsDisplay();
    bool needsDisplay() const { return needsDisplay_; }
    void clearNeedsDisplay() { needsDisplay_ = false; }

    // The layer's own content, in bounds coordinates, after background and contents, before the
    // sublayers and the border. A view's layer draws its view here.
    virtual void drawContent(Canvas& canvas, const LayerState& state) const;

    // Drawing that put the canvas in error, as the renderer finds it: a layer whose drawing
    // failed on two frames in a row is left out of every later frame with what is below it, so
    // that one broken view cannot keep its window blank for good. A frame it draws well in
    // between starts the count again. Returns whether the layer is left out from now on.
    bool noteDrawing(bool failed) const;
    bool isLeftOutOfDrawing() const { return failedDrawings_ >= kFailedDrawingsLeftOut; }

protected:
    // Any model change: redraw.
    void changed();
    // For layers that keep more of their model in it (a shape layer's path); call changed().
    LayerState& mutableModel() { return model_; }

private:
    friend class View;
    void detachFromSuperlayer();

    LayerState model_;
    double zPosition_ = 0;
    bool masksToBounds_ = false;
    bool shouldRasterize_ = false;
    std::optional<BezierPath> shadowPath_;
    ImagePtr contents_;
    ContentMode contentsGravity_ = ContentMode::ScaleToFill;
    std::string name_;
    bool needsDisplay_ = true;
    static constexpr int kFailedDrawingsLeftOut = 2;
    mutable int failedDrawings_ = 0;  // in a row

    Layer* superlayer_ = nullptr;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    View* view_ = nullptr;

    std::vector<std::pair<std::string, std::shared_ptr<PresentationModifier>>> modifiers_;
    unsigned long nextModifierKey_ = 0;
};

}  // namespace qvs
