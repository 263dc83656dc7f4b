#pragma once
// The own tab bar: the tab buttons side by side as their maker placed them, one of them
// selected. A tap selects the tapped button and tells the delegate (the tab container).

#include <memory>
#include <vector>

#include "platform/ui/view/View.h"

namespace qvs {
class Button;
}

class QVSTabbarDelegate {
public:
    virtual ~QVSTabbarDelegate() = default;
    virtual void tabbarButtonClick(qvs::Button& button, int index) = 0;
};

// The backdrop-blurring bar of the phone, with blurring switched off: a plain view that keeps
// the blur settings it was given.
class QVSTabbar : public qvs::View {
public:
    QVSTabbar(const qvs::Rect& frame, std::vector<std::shared_ptr<qvs::Button>> buttons);

    // The selected state of the button at `index` on, of every other button off.
    void selectedButton(int index);
    void selectedButtonPrivate(qvs::Button& button, int index);
    // The buttons' touch-up-inside action.
    void buttonClick(qvs::Button& button);

    std::vector<std::shared_ptr<qvs::Button>> tabbarButtons;
    QVSTabbarDelegate* delegate = nullptr;  // not owned

    bool blurEnabled = false;
    bool dynamic = true;
    double blurRadius = 8;
};
