/*
 * Shows and edits wrapped text with two labels, one for the text and one for the placeholder, over
 * an EditableText that holds the text, selection and marked text. Setters for content and looks
 * store a value and call refresh(), which copies the state into the labels; those that only move
 * things just ask for layout. Typing and deleting meet in replaceIfAllowed, which asks the
 * keyboard type and then the delegate before it edits, scrolls and reports. Scrolling shifts the
 * labels' frames by the content offset.
 */
#include "platform/ui/controls/TextView.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/input/KeyboardCharacters.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Window.h"

namespace qvs {

namespace {

// Typing room beside the text, as the phone's text container leaves it.
constexpr double kLinePadding = 5;

void postAbout(const TextView& view, const char* name) {
    NotificationCenter::defaultCenter().post(name, nullptr, nullptr, &view);
}

// Also makes the probe in scrollRangeToVisible, so that measured text wraps under the same
// settings as shown text. Interaction is off so that touches land on the text view, not on a
// label.
std::shared_ptr<Label> makeLabel() {
    auto label = std::make_shared<Label>();
    label->setNumberOfLines(0);
    label->setLineBreakMode(LineBreakMode::WordWrap);
    label->setUserInteractionEnabled(false);
    return label;
}

}  // namespace

TextView::TextView() : TextView(Rect{}) {}

TextView::TextView(const Rect& frame) : View(frame) {
    setClipsToBounds(true);
    setBackgroundColor(Color::whiteColor());
    placeholderLabel_ = makeLabel();
    textLabel_ = makeLabel();
    addSubview(placeholderLabel_);
    addSubview(textLabel_);
    refresh();
}

TextView::~TextView() = default;

void TextView::setText(std::string text) {
    editing_.setText(std::move(text));
    refresh();
}

void TextView::setFont(const Font& font) {
    font_ = font;
    refresh();
}

void TextView::setTextColor(const Color& color) {
    textColor_ = color;
    refresh();
}

void TextView::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    refresh();
}

void TextView::setPlaceholder(std::string placeholder) {
    placeholder_ = std::move(placeholder);
    refresh();
}

void TextView::setPlaceholderColor(const Color& color) {
    placeholderColor_ = color;
    refresh();
}

void TextView::setPlaceholderInsets(const EdgeInsets& insets) {
    placeholderInsets_ = insets;
    setNeedsLayout();
}

void TextView::setEditable(bool editable) {
    editable_ = editable;
    // insertText and deleteBackward test the flag themselves, so typing changes nothing even if
    // the focus stays.
    if (!editable && isFirstResponder()) resignFirstResponder();
}

void TextView::setTextContainerInset(const EdgeInsets& insets) {
    textInset_ = insets;
    setNeedsLayout();
}

void TextView::setContentInset(const EdgeInsets& insets) {
    contentInset_ = insets;
    setNeedsLayout();
}

void TextView::setContentOffset(Point offset) {
    contentOffset_ = offset;
    setNeedsLayout();
}

void TextView::setSelectedRange(TextRange range) {
    editing_.setSelectedRange(range);
    if (delegate_) delegate_->textViewDidChangeSelection(*this);
}

// Marked text counts too, so the placeholder goes as soon as composing starts, before anything is
// committed.
bool TextView::isPlaceholderShown() const { return editing_.text().empty() && editing_.markedText().empty(); }

double TextView::textWidth() const {
    // A view 320 wide without side insets leaves 320 - 2 * 5 = 310; the floor of 0 covers a view
    // narrower than its insets.
    return std::max(0.0, bounds().size.width - textInset_.left - textInset_.right - 2 * kLinePadding);
}

Size TextView::contentSize() const {
    Size text = textLabel_->sizeThatFits({textWidth(), 0});
    double lineHeight = font_.lineHeight();
    return {bounds().size.width, textInset_.top + std::max(text.height, lineHeight) + textInset_.bottom};
}

// Measures the text from its start to the range's end; the height of that piece gives the bottom
// of the line to show.
void TextView::scrollRangeToVisible(TextRange range) {
    if (!scrollEnabled_) return;
    auto probe = makeLabel();
    probe->setFont(font_);
    probe->setText(utf16::substring(editing_.text(), 0, range.end()));
    double lineBottom = textInset_.top + std::max(probe->sizeThatFits({textWidth(), 0}).height, font_.lineHeight());
    double visible = bounds().size.height - contentInset_.bottom;
    double y = contentOffset_.y;
    // With the default insets, a height of 100 and a line bottom at 158, an offset of 0 becomes
    // 158 + 8 - 100 = 66.
    if (lineBottom > y + visible) y = lineBottom + textInset_.bottom - visible;
    // Runs second, so in a view shorter than a line the line's top wins over its bottom.
    if (lineBottom - font_.lineHeight() < y + contentInset_.top) y = lineBottom - font_.lineHeight() - contentInset_.top;
    setContentOffset({contentOffset_.x, std::max(-contentInset_.top, y)});
}

std::string TextView::visibleText() const {
    if (isPlaceholderShown()) return placeholder_;
    std::string shown = editing_.text();
    const std::string& marked = editing_.markedText();
    // The selection counts UTF-16 units but the string is UTF-8: after "é" the caret is at unit 1
    // and byte 2.
    if (!marked.empty()) shown.insert(utf16::byteOffset(shown, editing_.selectedRange().location), marked);
    return shown;
}

void TextView::refresh() {
    textLabel_->setFont(font_);
    textLabel_->setTextColor(textColor_);
    textLabel_->setTextAlignment(alignment_);
    textLabel_->setText(isPlaceholderShown() ? std::string() : visibleText());
    placeholderLabel_->setFont(font_);
    placeholderLabel_->setTextColor(placeholderColor_);
    placeholderLabel_->setText(placeholder_);
    placeholderLabel_->setHidden(!isPlaceholderShown());
    setNeedsLayout();
    setNeedsDisplay();
}

void TextView::layoutSubviews() {
    double x = textInset_.left + kLinePadding - contentOffset_.x;
    double y = textInset_.top - contentOffset_.y;
    double w = textWidth();
    Size text = textLabel_->sizeThatFits({w, 0});
    textLabel_->setFrame({x, y, w, std::max(text.height, font_.lineHeight())});
    Size holder = placeholderLabel_->sizeThatFits({w, 0});
    placeholderLabel_->setFrame({x + placeholderInsets_.left, y + placeholderInsets_.top,
                                 std::max(0.0, w - placeholderInsets_.left - placeholderInsets_.right), holder.height});
}

bool TextView::canResignFirstResponder() const {
    return forcedResign_ || !delegate_ || delegate_->textViewShouldEndEditing(const_cast<TextView&>(*this));
}

bool TextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    Window* w = window();
    if (!w || !canBecomeFirstResponder()) return false;
    if (delegate_ && !delegate_->textViewShouldBeginEditing(*this)) return false;
    // Holds the view while the delegate and observers run, as they may drop the last other
    // reference to it.
    auto self = sharedAs<TextView>();
    return Keyboard::shared().takeFocus(*w, [&] {
        if (!View::becomeFirstResponder()) return false;
        isEditing_ = true;
        if (delegate_) delegate_->textViewDidBeginEditing(*this);
        postAbout(*this, kTextViewTextDidBeginEditingNotification);
        return true;
    });
}

bool TextView::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    // Read before the callbacks, which may take the view out of its window, so that the keyboard
    // is hidden where editing took place.
    Window* w = window();
    if (!View::resignFirstResponder()) return false;
    auto self = sharedAs<TextView>();
    isEditing_ = false;
    // Text still being composed is discarded, not committed.
    editing_.setMarkedText({});
    refresh();
    if (delegate_) delegate_->textViewDidEndEditing(*this);
    postAbout(*this, kTextViewTextDidEndEditingNotification);
    if (w) Keyboard::shared().hide(*w);
    return true;
}

void TextView::insertText(std::string_view text) {
    if (!editable_) return;
    replaceIfAllowed(editing_.selectedRange(), text);
}

void TextView::deleteBackward() {
    if (!editable_) return;
    TextRange range = editing_.rangeForDeleteBackward();
    if (range.length == 0) return;
    replaceIfAllowed(range, {});
}

void TextView::setMarkedText(std::string_view text) {
    if (!keyboardComposes(traits_.keyboardType)) return;
    editing_.setMarkedText(text);
    refresh();
}

void TextView::replaceIfAllowed(TextRange range, std::string_view replacement) {
    // Judged on the whole text as it would be after the edit. The delegate is not asked about a
    // change the keyboard type rules out.
    if (!keyboardCanType(traits_.keyboardType, replacement, editing_.replacing(range, replacement))) return;
    auto self = sharedAs<TextView>();
    if (delegate_ && !delegate_->textViewShouldChangeTextInRange(*this, range, replacement)) {
        // A refused change also ends the composition, so its marked text does not stay on screen.
        if (!editing_.markedText().empty()) setMarkedText({});
        return;
    }
    editing_.replace(range, replacement);
    refresh();
    layoutIfNeeded();
    scrollRangeToVisible(editing_.selectedRange());
    // Told last, so that the callbacks find the new text, caret and scroll offset in place.
    if (delegate_) {
        delegate_->textViewDidChange(*this);
        delegate_->textViewDidChangeSelection(*this);
    }
    postAbout(*this, kTextViewTextDidChangeNotification);
}

void TextView::touchesEnded(const TouchList& touches, const Event* event) {
    if (editable_) becomeFirstResponder();
    else View::touchesEnded(touches, event);
}

void TextView::forceResignFirstResponder() {
    // While this is set, canResignFirstResponder answers true without asking the delegate; it is
    // cleared so that a later ordinary resign asks again.
    forcedResign_ = true;
    resignFirstResponder();
    forcedResign_ = false;
}

void TextView::willMoveToWindow(Window* newWindow) {
    // Done before the move, while window() is still the old one, whose keyboard
    // resignFirstResponder hides.
    if (newWindow != window() && isFirstResponder()) forceResignFirstResponder();
    View::willMoveToWindow(newWindow);
}

}  // namespace qvs
