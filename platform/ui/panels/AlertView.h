#pragma once
// A message box over the window: a title, a message and its buttons; the cancel button, when
// given, has index 0 and the others follow in order. Screens tell their alerts apart by tag.
// Two buttons stand side by side, other counts one under the other. The delegate (not owned)
// learns the index of the button that answered it.

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/panels/AlertPanel.h"

namespace qvs {

class AlertView;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView& alert, long buttonIndex) {}
    virtual void willPresentAlertView(AlertView& alert) {}
    virtual void didPresentAlertView(AlertView& alert) {}
    virtual void alertViewWillDismissWithButtonIndex(AlertView& alert, long buttonIndex) {}
    virtual void alertViewDidDismissWithButtonIndex(AlertView& alert, long buttonIndex) {}
};

class AlertView : public AlertPanel {
public:
    static constexpr double kWidth = 270;

    AlertView() = default;
    AlertView(std::string title, std::string message, AlertViewDelegate* delegate,
              std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles);

    const std::string& message() const { return message_; }
    void setMessage(std::string message) { message_ = std::move(message); }
    AlertViewDelegate* delegate() const { return delegate_; }
    void setDelegate(AlertViewDelegate* delegate) { delegate_ = delegate; }
    // -1 when there are no other buttons.
    long firstOtherButtonIndex() const;

    // Over the key window; nothing happens without one.
    void show();

    std::string visibleText() const override { return title(); }

protected:
    void buildBox(View& box, std::vector<std::shared_ptr<Button>>& buttons) override;
    void willPresent() override;
    void didPresent() override;
    void clicked(long index) override;
    void willDismiss(long index) override;
    void didDismiss(long index) override;

private:
    std::string message_;
    AlertViewDelegate* delegate_ = nullptr;
};

}  // namespace qvs
