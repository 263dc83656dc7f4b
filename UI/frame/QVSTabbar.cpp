/*
 * Turns a row of ready-made buttons into one exclusive choice. A tap and a call to
 * selectedButton() both end in selectedButtonPrivate(), which switches one button on and the rest
 * off, but only the tap goes on to the delegate.
 */
#include "UI/frame/QVSTabbar.h"

#include "platform/ui/controls/Button.h"

QVSTabbar::QVSTabbar(const qvs::Rect& frame, std::vector<std::shared_ptr<qvs::Button>> buttons)
    : View(frame), tabbarButtons(std::move(buttons)) {
    for (std::size_t i = 0; i < tabbarButtons.size(); ++i) {
        const auto& button = tabbarButtons[i];
        if (!button) continue;
        // The tag is the button's place in the vector, null entries counted, so the index the
        // delegate gets still matches that vector.
        button->setTag(static_cast<long>(i));
        button->addTarget(
            this, [this](qvs::Control& sender) { buttonClick(static_cast<qvs::Button&>(sender)); },
            qvs::ControlEvent::TouchUpInside);
        addSubview(button);
    }
}

void QVSTabbar::buttonClick(qvs::Button& button) {
    int index = static_cast<int>(button.tag());
    selectedButtonPrivate(button, index);
    if (delegate) delegate->tabbarButtonClick(button, index);
}

void QVSTabbar::selectedButtonPrivate(qvs::Button& button, int index) {
    button.setSelected(true);
    for (std::size_t i = 0; i < tabbarButtons.size(); ++i)
        if (static_cast<int>(i) != index && tabbarButtons[i]) tabbarButtons[i]->setSelected(false);
}

void QVSTabbar::selectedButton(int index) {
    if (index < 0 || index >= static_cast<int>(tabbarButtons.size()) || !tabbarButtons[index]) return;
    selectedButtonPrivate(*tabbarButtons[index], index);
}
