#include "platform/ui/animation/Animation.h"

#include <cmath>
#include <limits>

#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/view/Renderer.h"
#include "platform/ui/view/Screen.h"
#include "platform/ui/view/Window.h"
#include "platform/ui/animation/RunningAnimation.h"
#include "platform/ui/animation/Transition.h"

namespace qvs {

namespace {

// The layer's look now.
ImagePtr snapshotLayer(const Layer& layer) {
    Size size = layer.presentationState().bounds.size;
    if (size.isEmpty()) return nullptr;
    Canvas canvas(size, Screen::main().scale());
    if (!canvas.isValid()) return nullptr;
    renderLayerContents(layer, canvas);
    return canvas.makeImage();
}

// The layer's part of the picture its window was last drawn with: a change made just before
// the transition was added (a picture that arrived) still fades from what was shown. Nothing
// when the window was never drawn or the layer is turned or not wholly on it.
ImagePtr lastDrawnLook(const Layer& layer) {
    AffineTransform toWindow;
    const Layer* at = &layer;
    for (; at->superlayer(); at = at->superlayer()) toWindow = at->presentationState().toSuperlayer().concat(toWindow);
    const auto* window = dynamic_cast<const Window*>(at->view());
    if (!window || !window->lastDrawnFrame() || toWindow.b != 0 || toWindow.c != 0) return nullptr;
    const Image& frame = *window->lastDrawnFrame();
    Point origin = at->bounds().origin;
    Rect inWindow = toWindow.apply(layer.presentationState().bounds).offsetBy(-origin.x, -origin.y);
    double scale = frame.scale();
    Rect pixels{std::round(inWindow.minX() * scale), std::round(inWindow.minY() * scale),
                std::round(inWindow.width() * scale), std::round(inWindow.height() * scale)};
    Size whole = frame.size();
    if (pixels.isEmpty() || pixels.minX() < 0 || pixels.minY() < 0 || pixels.maxX() > whole.width * scale ||
        pixels.maxY() > whole.height * scale)
        return nullptr;
    return frame.cropped(pixels);
}

}  // namespace

double currentMediaTime() { return RunLoop::main().now(); }

void Animation::setValue(const std::string& key, std::any value) { values_[key] = std::move(value); }

const std::any* Animation::value(const std::string& key) const {
    auto found = values_.find(key);
    return found == values_.end() || !found->second.has_value() ? nullptr : &found->second;
}

double Animation::activeDuration(double inherited) const {
    double pass = simpleDuration(inherited) * (autoreverses ? 2 : 1);
    double count = repeatCount > 0 ? repeatCount : 1;
    if (std::isinf(count)) return std::numeric_limits<double>::infinity();
    return pass * count;
}

std::optional<double> Animation::progressAt(double elapsed, double inherited) const {
    double single = simpleDuration(inherited);
    double active = activeDuration(inherited);
    if (!(single > 0)) {
        // A pass of no length shows its end state for as long as it fills.
        if (elapsed < 0) return fillsBackwards() ? std::optional(0.0) : std::nullopt;
        if (elapsed > 0 && !fillsForwards()) return std::nullopt;
        return autoreverses ? 0.0 : 1.0;
    }
    double local = elapsed;
    if (local < 0) {
        if (!fillsBackwards()) return std::nullopt;
        local = 0;
    } else if (local > active) {
        if (!fillsForwards()) return std::nullopt;
        local = active;
    }
    double pass = single * (autoreverses ? 2 : 1);
    double within = std::fmod(local, pass);
    // The very end of a pass is its last moment, not the start of the next one.
    if (within == 0 && local > 0) within = pass;
    if (autoreverses && within > single) within = pass - within;
    double fraction = within / single;
    return timingFunction ? timingFunction->valueAt(fraction) : fraction;
}

void Animation::apply(LayerState& state, double elapsed, double inherited) const {
    if (auto progress = progressAt(elapsed, inherited)) applyProgress(state, *progress, simpleDuration(inherited));
}

// A running copy is attached, so changing the caller's animation afterwards changes nothing.
// Without a key a transition goes under "transition", other animations under a fresh key.
void Layer::addAnimation(std::shared_ptr<const Animation> animation, const std::string& key) {
    if (!animation) return;
    std::shared_ptr<Animation> copy = animation->copy();
    std::string usedKey = key;
    if (auto* transition = dynamic_cast<Transition*>(copy.get())) {
        if (usedKey.empty()) usedKey = Transition::kTransitionKey;
        transition->before = lastDrawnLook(*this);
        if (!transition->before) transition->before = snapshotLayer(*this);
    }
    copy->willAttach(presentationState());
    auto running = std::make_shared<RunningAnimation>(std::move(copy), weak_from_this().lock(), currentMediaTime());
    attachModifier(usedKey, running);
    running->start();
}

}  // namespace qvs
