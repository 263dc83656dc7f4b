#include "UI/basicUI/ButtonClickFrameChange.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/ui/controls/Button.h"

using qvs::Button;
using qvs::Rect;

namespace {

struct Margins {
    double top, right, bottom, left;
};

// The margins kept beside each button, as an associated object would be: an entry whose button
// has gone is dropped, so a new button at the same address starts without margins.
struct Entry {
    std::weak_ptr<const qvs::Responder> button;
    bool tracked;  // whether the button was shared-owned when its margins were set
    Margins margins;
};

std::unordered_map<const Button*, Entry>& entries() {
    static std::unordered_map<const Button*, Entry> table;
    return table;
}

const Margins* marginsOf(const Button& button) {
    auto& table = entries();
    auto it = table.find(&button);
    if (it == table.end()) return nullptr;
    if (it->second.tracked && it->second.button.expired()) {
        table.erase(it);
        return nullptr;
    }
    return &it->second.margins;
}

std::optional<qvs::View*> hitTestEnlarged(Button& button, qvs::Point point, const qvs::Event*) {
    Rect enlarged = ClickFrameChange::enlargedRect(button);
    if (enlarged == button.bounds()) return std::nullopt;
    // The margins widen where a button answers, never whether: a hidden, transparent or disabled
    // button, one switched off (a heart during its beat) or one still moving takes no touch.
    if (button.isHidden() || button.alpha() < 0.01 || !button.isUserInteractionEnabled() || !button.isEnabled() ||
        button.isAnimatingWithoutInteraction())
        return nullptr;
    return enlarged.contains(point) ? static_cast<qvs::View*>(&button) : nullptr;
}

}  // namespace

namespace ClickFrameChange {

void setEnlargeEdgeWithTop(Button& button, double top, double right, double bottom, double left) {
    static std::once_flag installed;
    std::call_once(installed, [] { Button::setHitTestHook(hitTestEnlarged); });
    auto& table = entries();
    std::erase_if(table, [](const auto& item) { return item.second.tracked && item.second.button.expired(); });
    std::weak_ptr<const qvs::Responder> weak = button.weak_from_this();
    table[&button] = Entry{weak, !weak.expired(), Margins{top, right, bottom, left}};
}

Rect enlargedRect(const Button& button) {
    Rect bounds = button.bounds();
    const Margins* m = marginsOf(button);
    if (!m) return bounds;
    return {bounds.x() - m->left, bounds.y() - m->top, bounds.width() + m->left + m->right,
            bounds.height() + m->top + m->bottom};
}

}  // namespace ClickFrameChange
