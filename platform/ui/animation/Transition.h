#pragma once
// A transition of a layer's whole look: what the layer showed when its window was last drawn
// (its "before" picture; the look when added for a window never drawn) gives way to what it
// shows now, by fading, pushing, moving in,
// revealing or flipping, over the duration. Added to a layer under a key like any animation
// (a new one under the same key replaces the old); it changes no property.

#include <memory>
#include <string>

#include "platform/graphics/Geometry.h"
#include "platform/ui/animation/Animation.h"

namespace qvs {

class Image;

enum class TransitionType { Fade, MoveIn, Push, Reveal, FlipFromLeft, FlipFromRight };
// The side the new content comes from (push, move in) or the old one leaves to (reveal: the
// opposite side).
enum class TransitionSubtype { FromRight, FromLeft, FromTop, FromBottom };

// How to draw both pictures at one moment: each is drawn offset by its translation, squeezed
// horizontally about its centre by its x scale and faded by its alpha; the old one on top
// when `oldOnTop`.
struct TransitionFrame {
    double oldAlpha = 0, newAlpha = 1;
    Point oldOffset, newOffset;
    double oldScaleX = 1, newScaleX = 1;
    bool oldOnTop = false;
};

class Transition : public Animation {
public:
    // The key a transition added without one goes under.
    static constexpr char kTransitionKey[] = "transition";

    static std::shared_ptr<Transition> make(TransitionType type = TransitionType::Fade,
                                            TransitionSubtype subtype = TransitionSubtype::FromLeft) {
        return std::shared_ptr<Transition>(new Transition(type, subtype));
    }

    TransitionType type;
    TransitionSubtype subtype;
    // The layer's look last drawn; set by the layer.
    std::shared_ptr<const Image> before;

    // The drawing of both pictures at the eased fraction `progress`, for content of `size`.
    TransitionFrame frameAt(double progress, Size size) const;

    std::shared_ptr<Animation> copy() const override { return std::shared_ptr<Transition>(new Transition(*this)); }

protected:
    Transition(TransitionType t, TransitionSubtype s) : type(t), subtype(s) {}
    Transition(const Transition&) = default;
    void applyProgress(LayerState&, double, double) const override {}
};

}  // namespace qvs
