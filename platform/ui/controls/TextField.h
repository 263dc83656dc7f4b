#pragma once
// A one-line text input. A tap makes it first responder (when its delegate agrees), which
// raises the keyboard (Keyboard.h); typing goes through the delegate's
// should-change-characters-in-range with the range in UTF-16 units, then posts the
// text-did-change notification (sender: the field) and sends EditingChanged. The return key
// asks should-return and sends EditingDidEndOnExit; a field with an action for that event
// then resigns. Text set by code goes through no delegate and posts nothing, as on the phone.
// Secure entry shows one dot per character. The delegate is not owned. The text is one line:
// every line break typed, pasted, composed or set (each of LineBreaks.h, CR LF as one) becomes
// a space, so that no text stands after a break where the line does not reach.
//
// While editing, a caret stands at the selection's end and the text scrolls sideways to keep it
// in view as text is typed, deleted or the caret moved; text that fits is placed by its
// alignment, and a field that stops editing shows the start of its text again.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/Font.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/controls/Control.h"
#include "platform/ui/input/EditableText.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/input/TextInput.h"
#include "platform/ui/input/TextInputTraits.h"

namespace qvs {

class Label;
class TextField;

inline constexpr char kTextFieldTextDidBeginEditingNotification[] = "UITextFieldTextDidBeginEditingNotification";
inline constexpr char kTextFieldTextDidChangeNotification[] = "UITextFieldTextDidChangeNotification";
inline constexpr char kTextFieldTextDidEndEditingNotification[] = "UITextFieldTextDidEndEditingNotification";

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField& field) { return true; }
    virtual void textFieldDidBeginEditing(TextField& field) {}
    virtual bool textFieldShouldEndEditing(TextField& field) { return true; }
    virtual void textFieldDidEndEditing(TextField& field) {}
    // `range` in UTF-16 units of the current text; an empty replacement deletes.
    virtual bool textFieldShouldChangeCharactersInRange(TextField& field, TextRange range,
                                                        std::string_view replacement) {
        return true;
    }
    virtual bool textFieldShouldClear(TextField& field) { return true; }
    virtual bool textFieldShouldReturn(TextField& field) { return true; }
};

enum class TextBorderStyle { None = 0, Line, Bezel, RoundedRect };
enum class TextFieldViewMode { Never = 0, WhileEditing, UnlessEditing, Always };

class TextField : public Control, public TextInput, public ForcedResign {
public:
    static constexpr double kClearButtonSize = 19;
    static constexpr double kTextInset = 7;  // left and right, inside a border
    static constexpr const char* kSecureDot = "•";
    static constexpr double kCaretWidth = 2;

    TextField();
    explicit TextField(const Rect& frame);
    ~TextField() override;

    const std::string& text() const { return editing_.text(); }
    void setText(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder);
    const Color& placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(const Color& color);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style);

    // Keyboard and return types, secure entry.
    TextInputTraits& traits() { return traits_; }
    const TextInputTraits& traits() const { return traits_; }
    KeyboardType keyboardType() const { return traits_.keyboardType; }
    void setKeyboardType(KeyboardType type) { traits_.keyboardType = type; }
    ReturnKeyType returnKeyType() const { return traits_.returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { traits_.returnKeyType = type; }
    bool isSecureTextEntry() const { return traits_.secureTextEntry; }
    void setSecureTextEntry(bool secure);

    TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(TextFieldViewMode mode);
    bool clearsOnBeginEditing() const { return clearsOnBeginEditing_; }
    void setClearsOnBeginEditing(bool clears) { clearsOnBeginEditing_ = clears; }
    // Views beside the text (a padding view, an icon), shown by their modes.
    const std::shared_ptr<View>& leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<View> view);
    TextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(TextFieldViewMode mode);
    const std::shared_ptr<View>& rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<View> view);
    TextFieldViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(TextFieldViewMode mode);

    TextFieldDelegate* delegate() const { return delegate_; }
    void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }

    bool isEditing() const { return isEditing_; }
    // The selection or caret, in UTF-16 units.
    TextRange selectedRange() const { return editing_.selectedRange(); }
    void setSelectedRange(TextRange range);
    // Where the caret is drawn, in the field's bounds; empty while the field is not editing.
    Rect caretRect() const;
    // How far the text is scrolled to the left to keep the caret in view (0: its start shows).
    double textScrollOffset() const { return textScroll_; }
    // Empties the field after asking should-clear (the clear button's action).
    bool clear();

    // Where the text and the clear button go.
    Rect textRectForBounds(const Rect& bounds) const;
    Rect clearButtonRectForBounds(const Rect& bounds) const;
    bool isClearButtonShown() const;
    // What the field shows: the text (dots when secure) with the marked text, else the placeholder.
    std::string displayedText() const;

    // ---- Focus ----
    bool canBecomeFirstResponder() const override;
    bool canResignFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    // Leaving the window ends editing, whatever the delegate says.
    void willMoveToWindow(Window* newWindow) override;
    void forceResignFirstResponder() override;

    // ---- Typing ----
    bool hasText() const override { return !editing_.text().empty(); }
    void insertText(std::string_view text) override;
    void deleteBackward() override;
    void setMarkedText(std::string_view text) override;
    void moveCaret(CaretMove move) override;

    void endTracking(const Touch* touch, const Event* event) override;
    void layoutSubviews() override;
    void draw(Canvas& canvas, const Rect& rect) override;
    std::string visibleText() const override { return displayedText(); }

private:
    void replaceIfAllowed(TextRange range, std::string_view replacement);
    void textDidChange();
    void refresh();
    bool modeShows(TextFieldViewMode mode) const;
    // Puts the text and the caret in the text rectangle, scrolled to show the caret.
    void placeText(const Rect& area);
    // The displayed text before the caret (the marked text included).
    std::string displayedTextBeforeCaret() const;

    EditableText editing_;
    std::string placeholder_;
    Color placeholderColor_ = Color::white(0.7);
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::blackColor();
    TextAlignment alignment_ = TextAlignment::Left;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    TextInputTraits traits_;
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
    bool clearsOnBeginEditing_ = false;
    std::shared_ptr<View> leftView_;
    std::shared_ptr<View> rightView_;
    TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
    TextFieldViewMode rightViewMode_ = TextFieldViewMode::Never;
    TextFieldDelegate* delegate_ = nullptr;
    std::shared_ptr<View> textClip_;  // the text rectangle; the label scrolls inside it
    std::shared_ptr<Label> label_;
    std::shared_ptr<View> caret_;
    double textScroll_ = 0;
    bool isEditing_ = false;
    bool forcedResign_ = false;
};

}  // namespace qvs
