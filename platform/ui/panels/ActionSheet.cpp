/*
 * Lays out a sheet of stacked buttons along the bottom edge, with an optional title above them,
 * and passes the sheet's events on to its delegate. Buttons are known by the index they got when
 * added, and the cancel and destructive ones are told apart by remembered indexes. Without a
 * delegate the events are dropped.
 */
#include "platform/ui/panels/ActionSheet.h"

#include <algorithm>

#include "platform/ui/view/Application.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Window.h"

namespace qvs {

// The order of adding sets the indexes the delegate receives: with a destructive title, two others
// and a cancel title, they are 0, 1 and 2, and 3.
ActionSheet::ActionSheet(std::string title, ActionSheetDelegate* delegate, std::optional<std::string> cancelButtonTitle,
                         std::optional<std::string> destructiveButtonTitle, std::vector<std::string> otherButtonTitles)
    : delegate_(delegate) {
    setTitle(std::move(title));
    if (destructiveButtonTitle) destructiveIndex_ = addButtonWithTitle(std::move(*destructiveButtonTitle));
    for (auto& other : otherButtonTitles) addButtonWithTitle(std::move(other));
    if (cancelButtonTitle) setCancelButtonIndex(addButtonWithTitle(std::move(*cancelButtonTitle)));
}

long ActionSheet::firstOtherButtonIndex() const {
    for (long i = 0; i < numberOfButtons(); ++i)
        if (i != cancelButtonIndex() && i != destructiveIndex_) return i;
    return -1;
}

void ActionSheet::showInView(View& view) {
    View* host = view.window();
    // A view that is not in a window falls back to the key window.
    if (!host) host = Application::shared().keyWindow();
    presentOn(host);
}

void ActionSheet::buildBox(View& box, std::vector<std::shared_ptr<Button>>& buttons) {
    double width = bounds().size.width;
    double y = 0;
    if (!title().empty()) {
        auto label = makeLabel(title(), 13, false);
        label->setTextColor(Color::grayColor());
        double h = std::max(kButtonHeight, label->sizeThatFits({width - 32, 0}).height + 16);
        label->setFrame({16, 0, width - 32, h});
        box.addSubview(label);
        // The half point left after each item lets the box's grey background show through as a
        // dividing line.
        y = h + 0.5;
    }
    auto place = [&](long i) {
        auto button = makeButton(i, i == cancelButtonIndex(), i == destructiveIndex_);
        button->setFrame({0, y, width, kButtonHeight});
        box.addSubview(button);
        // Stored by button index, not by place on screen, so `buttons` must already have an entry
        // for each button.
        buttons[static_cast<std::size_t>(i)] = button;
        y += kButtonHeight + 0.5;
    };
    // Cancel is skipped here and placed last, below a gap, whatever its index.
    for (long i = 0; i < numberOfButtons(); ++i)
        if (i != cancelButtonIndex()) place(i);
    if (cancelButtonIndex() >= 0 && cancelButtonIndex() < numberOfButtons()) {
        y += kCancelGap;
        place(cancelButtonIndex());
    }
    // The lower bound keeps the height at zero for a sheet with neither title nor buttons.
    y = std::max(0.0, y - 0.5);  // no line under the last one
    box.setBackgroundColor(Color::white(0.9));
    box.setFrame({0, bounds().size.height - y, width, y});
}

void ActionSheet::willPresent() {
    if (delegate_) delegate_->willPresentActionSheet(*this);
}
void ActionSheet::didPresent() {
    if (delegate_) delegate_->didPresentActionSheet(*this);
}
void ActionSheet::clicked(long index) {
    if (delegate_) delegate_->actionSheetClickedButtonAtIndex(*this, index);
}
void ActionSheet::willDismiss(long index) {
    if (delegate_) delegate_->actionSheetWillDismissWithButtonIndex(*this, index);
}
void ActionSheet::didDismiss(long index) {
    if (delegate_) delegate_->actionSheetDidDismissWithButtonIndex(*this, index);
}

}  // namespace qvs
