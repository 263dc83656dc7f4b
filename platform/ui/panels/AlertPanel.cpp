/*
 * Runs a modal panel from presentation to dismissal: subclasses fill the box and hear the steps
 * through virtual hooks, while this code owns the order of those steps. presentOn() makes the box
 * and the empty button slots, lets buildBox() fill them, and enters the panel in a process-wide
 * list. A tap and a dismissal by code both end in finish(), which undoes all of that; `visible_`
 * decides which calls have an effect in between.
 */
#include "platform/ui/panels/AlertPanel.h"

#include <algorithm>

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Window.h"

namespace qvs {

namespace {

std::vector<std::shared_ptr<AlertPanel>>& shown() {
    static std::vector<std::shared_ptr<AlertPanel>> panels;
    return panels;
}

}  // namespace

AlertPanel::AlertPanel() { setBackgroundColor(Color::white(0, kDimAlpha)); }

AlertPanel::~AlertPanel() = default;

void AlertPanel::setTitle(std::string title) { title_ = std::move(title); }

long AlertPanel::addButtonWithTitle(std::string title) {
    titles_.push_back(std::move(title));
    return numberOfButtons() - 1;
}

std::string AlertPanel::buttonTitleAtIndex(long index) const {
    return index >= 0 && index < numberOfButtons() ? titles_[static_cast<std::size_t>(index)] : std::string();
}

Button* AlertPanel::buttonAtIndex(long index) const {
    // Bounded by the views, not the titles: a title added while the panel is up has no button view
    // yet.
    if (!visible_ || index < 0 || index >= static_cast<long>(buttons_.size())) return nullptr;
    return buttons_[static_cast<std::size_t>(index)].get();
}

// Hands out a copy, so a caller can dismiss panels while walking the result.
std::vector<std::shared_ptr<AlertPanel>> AlertPanel::visiblePanels() { return shown(); }

std::shared_ptr<Label> AlertPanel::makeLabel(const std::string& text, double size, bool bold) {
    auto label = std::make_shared<Label>();
    label->setText(text);
    label->setFont(bold ? Font::boldSystemFont(size) : Font::systemFont(size));
    label->setTextAlignment(TextAlignment::Center);
    label->setNumberOfLines(0);
    return label;
}

std::shared_ptr<Button> AlertPanel::makeButton(long index, bool bold, bool destructive) {
    auto button = std::make_shared<Button>(ButtonType::Custom);
    button->setTitle(buttonTitleAtIndex(index), ControlState::Normal);
    button->setTitleColor(destructive ? Color::redColor() : Color::rgba(0, 0.478, 1), ControlState::Normal);
    button->setBackgroundColor(Color::white(0.97));
    if (bold) button->titleLabel()->setFont(Font::boldSystemFont(17));
    // The panel holds its buttons, so a shared pointer in the handler would close a cycle of
    // ownership.
    std::weak_ptr<AlertPanel> weak = sharedAs<AlertPanel>();
    button->addTarget(
        this,
        [weak, index](Control&) {
            if (auto self = weak.lock()) self->tapButtonAtIndex(index);
        },
        ControlEvent::TouchUpInside);
    return button;
}

bool AlertPanel::presentOn(View* host) {
    if (!host || visible_) return false;
    auto self = sharedAs<AlertPanel>();
    box_ = std::make_shared<View>();
    box_->setBackgroundColor(Color::white(0.97));
    buttons_.clear();
    // One slot for each title, since buildBox() stores its buttons by index rather than appending
    // them.
    for (long i = 0; i < numberOfButtons(); ++i) buttons_.push_back(nullptr);
    addSubview(box_);
    willPresent();
    // The frame must be set before buildBox(), which may centre the box by the panel's bounds.
    setFrame({{0, 0}, host->bounds().size});
    buildBox(*box_, buttons_);
    visible_ = true;
    shown().push_back(self);
    host->addSubview(self);
    didPresent();
    return true;
}

bool AlertPanel::tapButtonAtIndex(long index) {
    if (!visible_ || index < 0 || index >= numberOfButtons()) return false;
    finish(index, true);
    return true;
}

void AlertPanel::dismissWithClickedButtonIndex(long index, bool) {
    if (visible_) finish(index, false);
}

void AlertPanel::finish(long index, bool clickedByUser) {
    auto self = sharedAs<AlertPanel>();  // the window lets go of it below
    // Cleared before the hooks run, so a tap or dismissal made from inside one finds the panel
    // already answered and does nothing.
    visible_ = false;
    if (clickedByUser) clicked(index);
    willDismiss(index);
    removeFromSuperview();
    if (box_) box_->removeFromSuperview();
    box_.reset();
    buttons_.clear();
    auto& panels = shown();
    panels.erase(std::remove(panels.begin(), panels.end(), self), panels.end());
    didDismiss(index);
}

}  // namespace qvs
