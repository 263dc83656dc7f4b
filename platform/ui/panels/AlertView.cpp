/*
 * Builds the contents of a centred message box and passes the panel's steps on to an optional
 * delegate. show() hands the key window to the base class, which calls back into buildBox() once
 * the panel has its size, and into the small hooks at the end as it is presented and answered.
 */
#include "platform/ui/panels/AlertView.h"

#include "platform/ui/view/Application.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Window.h"

namespace qvs {

namespace {
constexpr double kMargin = 16;
constexpr double kGap = 6;
}  // namespace

AlertView::AlertView(std::string title, std::string message, AlertViewDelegate* delegate,
                     std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : message_(std::move(message)), delegate_(delegate) {
    setTitle(std::move(title));
    // Added first so that it gets index 0; without a cancel title the index stays -1 and the first
    // other button takes 0.
    if (cancelButtonTitle) setCancelButtonIndex(addButtonWithTitle(std::move(*cancelButtonTitle)));
    for (auto& other : otherButtonTitles) addButtonWithTitle(std::move(other));
}

long AlertView::firstOtherButtonIndex() const {
    // With cancel at 0 and two others this gives 1; with a cancel button alone it gives -1.
    for (long i = 0; i < numberOfButtons(); ++i)
        if (i != cancelButtonIndex()) return i;
    return -1;
}

void AlertView::show() { presentOn(Application::shared().keyWindow()); }

void AlertView::buildBox(View& box, std::vector<std::shared_ptr<Button>>& buttons) {
    double width = kWidth - 2 * kMargin;
    double y = kMargin + 4;
    // An empty text takes neither a label nor a gap. With heights of 20 and 16, y goes from 20 to
    // 46, then 68.
    for (auto [text, size, bold] : {std::tuple{title(), 17.0, true}, std::tuple{message_, 13.0, false}}) {
        if (text.empty()) continue;
        auto label = makeLabel(text, size, bold);
        double h = label->sizeThatFits({width, 0}).height;
        label->setFrame({kMargin, y, width, h});
        box.addSubview(label);
        y += h + kGap;
    }
    // Widens the last gap to a full margin: 68 becomes 78, where the buttons start.
    y += kMargin - kGap;
    long count = numberOfButtons();
    for (long i = 0; i < count; ++i) {
        auto button = makeButton(i, i == cancelButtonIndex(), false);
        // A pair shares one row, so y stays put until after the loop; the first is 134.5 wide and
        // the second starts at 135. Three buttons instead start at 78, 122.5 and 167.
        if (count == 2) {
            button->setFrame({i * kWidth / 2, y, kWidth / 2 - (i == 0 ? 0.5 : 0), kButtonHeight});
        } else {
            button->setFrame({0, y, kWidth, kButtonHeight});
            y += kButtonHeight + 0.5;
        }
        box.addSubview(button);
        buttons[static_cast<std::size_t>(i)] = button;
    }
    if (count == 2) y += kButtonHeight;
    // Only now is the height known: two buttons end the box at 122, which in a 320 by 568 panel
    // puts its origin at 25, 223.
    Rect b = bounds();
    box.setFrame({(b.size.width - kWidth) / 2, (b.size.height - y) / 2, kWidth, y});
    box.layer().setCornerRadius(7);
    box.setClipsToBounds(true);
}

void AlertView::willPresent() {
    if (delegate_) delegate_->willPresentAlertView(*this);
}
void AlertView::didPresent() {
    if (delegate_) delegate_->didPresentAlertView(*this);
}
void AlertView::clicked(long index) {
    if (delegate_) delegate_->alertViewClickedButtonAtIndex(*this, index);
}
void AlertView::willDismiss(long index) {
    if (delegate_) delegate_->alertViewWillDismissWithButtonIndex(*this, index);
}
void AlertView::didDismiss(long index) {
    if (delegate_) delegate_->alertViewDidDismissWithButtonIndex(*this, index);
}

}  // namespace qvs
