#pragma once
// What alerts and action sheets share: a list of button titles with a cancel index, shown as a
// dimming view over the whole window with a box of buttons on it, and answered once: by a tap
// on one of its buttons or by tapButtonAtIndex() (the test driver's answer). An answer tells
// the subclass's delegate clicked, then will-dismiss; the panel leaves the window; then
// did-dismiss. While shown, the window holds the panel (as the phone's alert window does).

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/view/View.h"

namespace qvs {

class Button;
class Label;

class AlertPanel : public View {
public:
    static constexpr double kButtonHeight = 44;
    static constexpr double kDimAlpha = 0.4;

    ~AlertPanel() override;

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    // Appends a button; answers its index.
    long addButtonWithTitle(std::string title);
    long numberOfButtons() const { return static_cast<long>(titles_.size()); }
    // Empty for an index out of range.
    std::string buttonTitleAtIndex(long index) const;
    // -1 when there is none.
    long cancelButtonIndex() const { return cancelIndex_; }
    void setCancelButtonIndex(long index) { cancelIndex_ = index; }

    bool isVisible() const { return visible_; }
    // The button's view while shown; null otherwise or out of range.
    Button* buttonAtIndex(long index) const;
    // Answers as a tap on that button does. False when not shown or out of range.
    bool tapButtonAtIndex(long index);
    // Dismisses by code: will-dismiss, gone, did-dismiss; the delegate hears no click.
    void dismissWithClickedButtonIndex(long index, bool animated);

    // The panels shown right now, oldest first.
    static std::vector<std::shared_ptr<AlertPanel>> visiblePanels();

protected:
    AlertPanel();
    // Covers `window` and builds the box; false without a window or when already shown.
    bool presentOn(View* host);
    // Lays out the box and its buttons in the dimming view.
    virtual void buildBox(View& box, std::vector<std::shared_ptr<Button>>& buttons) = 0;
    virtual void willPresent() {}
    virtual void didPresent() {}
    virtual void clicked(long index) = 0;
    virtual void willDismiss(long index) {}
    virtual void didDismiss(long index) {}

    static std::shared_ptr<Label> makeLabel(const std::string& text, double size, bool bold);
    std::shared_ptr<Button> makeButton(long index, bool bold, bool destructive);

private:
    void finish(long index, bool clickedByUser);

    std::string title_;
    std::vector<std::string> titles_;
    long cancelIndex_ = -1;
    bool visible_ = false;
    std::shared_ptr<View> box_;
    std::vector<std::shared_ptr<Button>> buttons_;
};

}  // namespace qvs
