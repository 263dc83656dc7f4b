/*
 * Reads and writes the fields of a LayerState by string key, through one table that pairs each key
 * with a getter and a setter working on AnimationValue. The public functions look the key up in
 * that table, which is built on first use and shared from then on. The helpers typed(), member()
 * and transformPart() build its entries, and typed() puts a kind check in front of each setter.
 */
#include "platform/ui/animation/LayerKeyPath.h"

#include <functional>
#include <unordered_map>

#include "platform/ui/view/Layer.h"

namespace qvs {

namespace {

// The accessors of one key with their types erased, so that entries of every kind fit in one
// table. set returns false and leaves the state alone when the value is of another kind.
struct KeyPath {
    std::function<AnimationValue(const LayerState&)> get;
    std::function<bool(LayerState&, const AnimationValue&)> set;
};

// T is the one kind the key accepts and is named by the caller; Get and Set are deduced from the
// lambdas.
template <class T, class Get, class Set>
KeyPath typed(Get get, Set set) {
    return {[get](const LayerState& s) -> AnimationValue { return get(s); },
            [set](LayerState& s, const AnimationValue& v) {
                // get_if gives null unless the variant holds exactly T, so a Size offered to a
                // Point key is refused and not converted.
                const T* x = std::get_if<T>(&v);
                if (!x) return false;
                set(s, *x);
                return true;
            }};
}

// A member of the state, read and written whole.
template <class T>
KeyPath member(T LayerState::*field) {
    // T comes from the field itself, so the field's type must be one of the variant's kinds, or
    // get_if in typed() does not compile.
    return typed<T>([field](const LayerState& s) { return s.*field; }, [field](LayerState& s, const T& v) { s.*field = v; });
}

template <class Get, class Set>
KeyPath transformPart(Get get, Set set) {
    return typed<double>([get](const LayerState& s) { return get(TransformParts::of(s.transform)); },
                         [set](LayerState& s, double v) {
                             // The current matrix is split, one part is replaced and the whole is
                             // put together again. Parts written earlier, by another animation for
                             // example, survive this, but shear does not.
                             TransformParts parts = TransformParts::of(s.transform);
                             set(parts, v);
                             s.transform = parts.compose();
                         });
}

const std::unordered_map<std::string_view, KeyPath>& keyPaths() {
    using S = LayerState;
    using T = TransformParts;
    // Reading gives the mean of both axes: a layer scaled 1 by 3 reads as 2, and writing that 2
    // back makes both axes 2.
    auto scaleBoth = transformPart([](const T& t) { return (t.scaleX + t.scaleY) / 2; },
                                   [](T& t, double v) { t.scaleX = t.scaleY = v; });
    auto rotation = transformPart([](const T& t) { return t.rotation; }, [](T& t, double v) { t.rotation = v; });
    // The keys are views of string literals, which live as long as the program. A key made from a
    // temporary string would dangle.
    static const std::unordered_map<std::string_view, KeyPath> table = {
        {"position", member(&S::position)},
        {"position.x", typed<double>([](const S& s) { return s.position.x; }, [](S& s, double v) { s.position.x = v; })},
        {"position.y", typed<double>([](const S& s) { return s.position.y; }, [](S& s, double v) { s.position.y = v; })},
        {"bounds", member(&S::bounds)},
        {"bounds.origin",
         typed<Point>([](const S& s) { return s.bounds.origin; }, [](S& s, Point v) { s.bounds.origin = v; })},
        {"bounds.size", typed<Size>([](const S& s) { return s.bounds.size; }, [](S& s, Size v) { s.bounds.size = v; })},
        {"bounds.size.width",
         typed<double>([](const S& s) { return s.bounds.size.width; }, [](S& s, double v) { s.bounds.size.width = v; })},
        {"bounds.size.height",
         typed<double>([](const S& s) { return s.bounds.size.height; }, [](S& s, double v) { s.bounds.size.height = v; })},
        {"anchorPoint", member(&S::anchorPoint)},
        {"opacity", member(&S::opacity)},
        {"cornerRadius", member(&S::cornerRadius)},
        {"borderWidth", member(&S::borderWidth)},
        {"borderColor", member(&S::borderColor)},
        {"backgroundColor", typed<Color>([](const S& s) { return s.backgroundColor.value_or(Color::clearColor()); },
                                         [](S& s, const Color& v) { s.backgroundColor = v; })},
        {"shadowOpacity", member(&S::shadowOpacity)},
        {"shadowRadius", member(&S::shadowRadius)},
        {"shadowOffset", member(&S::shadowOffset)},
        {"shadowColor", member(&S::shadowColor)},
        {"path", typed<BezierPath>([](const S& s) { return s.path.value_or(BezierPath{}); },
                                   [](S& s, const BezierPath& v) { s.path = v; })},
        {"transform", member(&S::transform)},
        {"transform.scale", scaleBoth},
        {"transform.scale.x", transformPart([](const T& t) { return t.scaleX; }, [](T& t, double v) { t.scaleX = v; })},
        {"transform.scale.y", transformPart([](const T& t) { return t.scaleY; }, [](T& t, double v) { t.scaleY = v; })},
        {"transform.rotation", rotation},
        {"transform.rotation.z", rotation},
        {"transform.translation", typed<Size>([](const S& s) { return Size{s.transform.tx, s.transform.ty}; },
                                              [](S& s, Size v) {
                                                  // Writes straight into the matrix without splitting
                                                  // it, so rotation, scale and shear stay exactly as
                                                  // they are.
                                                  s.transform.tx = v.width;
                                                  s.transform.ty = v.height;
                                              })},
        {"transform.translation.x",
         typed<double>([](const S& s) { return s.transform.tx; }, [](S& s, double v) { s.transform.tx = v; })},
        {"transform.translation.y",
         typed<double>([](const S& s) { return s.transform.ty; }, [](S& s, double v) { s.transform.ty = v; })},
    };
    return table;
}

}  // namespace

std::optional<AnimationValue> layerValue(const LayerState& state, std::string_view keyPath) {
    auto found = keyPaths().find(keyPath);
    if (found == keyPaths().end()) return std::nullopt;
    return found->second.get(state);
}

bool setLayerValue(LayerState& state, std::string_view keyPath, const AnimationValue& value) {
    auto found = keyPaths().find(keyPath);
    if (found == keyPaths().end()) return false;
    return found->second.set(state, value);
}

bool isAnimatableKeyPath(std::string_view keyPath) { return keyPaths().count(keyPath) != 0; }

}  // namespace qvs
