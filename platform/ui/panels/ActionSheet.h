#pragma once
// A list of choices rising from the bottom of the window: an optional title, then the
// destructive button (red, index 0 when given), the other buttons in order, and the cancel
// button last, set apart. Screens tell their sheets apart by tag. The delegate (not owned)
// learns the index of the button that answered it.

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/panels/AlertPanel.h"

namespace qvs {

class ActionSheet;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet& sheet, long buttonIndex) {}
    virtual void willPresentActionSheet(ActionSheet& sheet) {}
    virtual void didPresentActionSheet(ActionSheet& sheet) {}
    virtual void actionSheetWillDismissWithButtonIndex(ActionSheet& sheet, long buttonIndex) {}
    virtual void actionSheetDidDismissWithButtonIndex(ActionSheet& sheet, long buttonIndex) {}
};

class ActionSheet : public AlertPanel {
public:
    static constexpr double kCancelGap = 6;

    ActionSheet() = default;
    ActionSheet(std::string title, ActionSheetDelegate* delegate, std::optional<std::string> cancelButtonTitle,
                std::optional<std::string> destructiveButtonTitle, std::vector<std::string> otherButtonTitles);

    ActionSheetDelegate* delegate() const { return delegate_; }
    void setDelegate(ActionSheetDelegate* delegate) { delegate_ = delegate; }
    long destructiveButtonIndex() const { return destructiveIndex_; }
    void setDestructiveButtonIndex(long index) { destructiveIndex_ = index; }
    long firstOtherButtonIndex() const;

    // Over the window of `view` (the key window when it has none); nothing without a window.
    void showInView(View& view);

    std::string visibleText() const override { return title(); }

protected:
    void buildBox(View& box, std::vector<std::shared_ptr<Button>>& buttons) override;
    void willPresent() override;
    void didPresent() override;
    void clicked(long index) override;
    void willDismiss(long index) override;
    void didDismiss(long index) override;

private:
    ActionSheetDelegate* delegate_ = nullptr;
    long destructiveIndex_ = -1;
};

}  // namespace qvs
