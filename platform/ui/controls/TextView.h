#pragma once
// A text input of many lines with a placeholder shown while it is empty. It scrolls its text
// itself (content offset, content size, scroll-enabled) and raises the keyboard when it takes
// the focus, like TextField; the return key types a line break, which goes through the
// delegate's should-change-text-in-range like any other text. Changes by typing tell the
// delegate (did-change) and post the text-did-change notification (sender: the view). The
// delegate is not owned.

#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/Font.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/input/EditableText.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/input/TextInput.h"
#include "platform/ui/input/TextInputTraits.h"
#include "platform/ui/view/View.h"

namespace qvs {

class Label;
class TextView;

inline constexpr char kTextViewTextDidBeginEditingNotification[] = "UITextViewTextDidBeginEditingNotification";
inline constexpr char kTextViewTextDidChangeNotification[] = "UITextViewTextDidChangeNotification";
inline constexpr char kTextViewTextDidEndEditingNotification[] = "UITextViewTextDidEndEditingNotification";

class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView& view) { return true; }
    virtual void textViewDidBeginEditing(TextView& view) {}
    virtual bool textViewShouldEndEditing(TextView& view) { return true; }
    virtual void textViewDidEndEditing(TextView& view) {}
    // `range` in UTF-16 units; the return key arrives as "\n".
    virtual bool textViewShouldChangeTextInRange(TextView& view, TextRange range, std::string_view replacement) {
        return true;
    }
    virtual void textViewDidChange(TextView& view) {}
    virtual void textViewDidChangeSelection(TextView& view) {}
};

class TextView : public View, public TextInput, public ForcedResign {
public:
    TextView();
    explicit TextView(const Rect& frame);
    ~TextView() override;

    const std::string& text() const { return editing_.text(); }
    void setText(std::string text);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);

    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder);
    const Color& placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(const Color& color);
    // Moves the placeholder against the text's own place.
    const EdgeInsets& placeholderInsets() const { return placeholderInsets_; }
    void setPlaceholderInsets(const EdgeInsets& insets);

    bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    TextInputTraits& traits() { return traits_; }
    const TextInputTraits& traits() const { return traits_; }
    ReturnKeyType returnKeyType() const { return traits_.returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { traits_.returnKeyType = type; }
    KeyboardType keyboardType() const { return traits_.keyboardType; }
    void setKeyboardType(KeyboardType type) { traits_.keyboardType = type; }

    // ---- Scrolling of the text ----
    // Around the text inside the bounds (the phone's text container inset, 8 top and bottom).
    const EdgeInsets& textContainerInset() const { return textInset_; }
    void setTextContainerInset(const EdgeInsets& insets);
    const EdgeInsets& contentInset() const { return contentInset_; }
    void setContentInset(const EdgeInsets& insets);
    Point contentOffset() const { return contentOffset_; }
    void setContentOffset(Point offset);
    // The laid-out text with its insets; at least the bounds' width.
    Size contentSize() const;
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    // Scrolls (when scrolling is on) so that the line holding the range's end shows.
    void scrollRangeToVisible(TextRange range);

    TextViewDelegate* delegate() const { return delegate_; }
    void setDelegate(TextViewDelegate* delegate) { delegate_ = delegate; }
    bool isEditing() const { return isEditing_; }
    TextRange selectedRange() const { return editing_.selectedRange(); }
    void setSelectedRange(TextRange range);
    bool isPlaceholderShown() const;

    bool canBecomeFirstResponder() const override { return editable_; }
    bool canResignFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    // Leaving the window ends editing, whatever the delegate says.
    void willMoveToWindow(Window* newWindow) override;
    void forceResignFirstResponder() override;

    bool hasText() const override { return !editing_.text().empty(); }
    void insertText(std::string_view text) override;
    void deleteBackward() override;
    void setMarkedText(std::string_view text) override;

    void touchesEnded(const TouchList& touches, const Event* event) override;
    void layoutSubviews() override;
    std::string visibleText() const override;

private:
    void replaceIfAllowed(TextRange range, std::string_view replacement);
    void refresh();
    double textWidth() const;

    EditableText editing_;
    Font font_ = Font::systemFont(12);
    Color textColor_ = Color::blackColor();
    TextAlignment alignment_ = TextAlignment::Left;
    std::string placeholder_;
    Color placeholderColor_ = Color::lightGrayColor();
    EdgeInsets placeholderInsets_;
    bool editable_ = true;
    TextInputTraits traits_;
    EdgeInsets textInset_{8, 0, 8, 0};
    EdgeInsets contentInset_;
    Point contentOffset_;
    bool scrollEnabled_ = true;
    TextViewDelegate* delegate_ = nullptr;
    bool isEditing_ = false;
    bool forcedResign_ = false;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> placeholderLabel_;
};

}  // namespace qvs
