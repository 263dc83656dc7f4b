/*
 * Edits a single line of text. The editing buffer holds the text, the selection and what an input
 * method is composing; refresh() copies it to a label and asks for layout, where placeText()
 * settles alignment, scrolling and the caret. Typing, pasting and deleting meet in
 * replaceIfAllowed(), which asks the keyboard type and then the delegate before the buffer
 * changes. Focus turns editing on and off, which also decides which side views and clear button
 * show; events go to the delegate first, then to control actions, then out as notifications.
 */
#include "platform/ui/controls/TextField.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/foundation/LineBreaks.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Utf16.h"
#include "platform/graphics/Canvas.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/input/KeyboardCharacters.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/input/Touch.h"
#include "platform/ui/view/Window.h"

namespace qvs {

namespace {

void postAbout(const TextField& field, const char* name) {
    NotificationCenter::defaultCenter().post(name, nullptr, nullptr, &field);
}

std::string dots(std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += TextField::kSecureDot;
    return out;
}

// Code points, for the dots of secure entry.
std::size_t characterCount(std::string_view text) {
    std::size_t n = 0;
    // Counts the bytes that do not continue a UTF-8 sequence: the two bytes C3 A9 of "é" count
    // once. A character built from several code points gets several dots.
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

TextField::TextField() : TextField(Rect{}) {}

TextField::TextField(const Rect& frame) : Control(frame) {
    textClip_ = std::make_shared<View>();
    textClip_->setUserInteractionEnabled(false);
    // A long text is scrolled by moving the label, so it must be cut here or it would run over the
    // side views and the border.
    textClip_->setClipsToBounds(true);
    addSubview(textClip_);
    label_ = std::make_shared<Label>();
    label_->setUserInteractionEnabled(false);
    label_->setLineBreakMode(LineBreakMode::Clip);
    textClip_->addSubview(label_);
    caret_ = std::make_shared<View>();
    caret_->setUserInteractionEnabled(false);
    caret_->setHidden(true);
    // Added after the label, so the caret is drawn over the text.
    textClip_->addSubview(caret_);
    setContentVerticalAlignment(ContentVerticalAlignment::Center);
    refresh();
}

TextField::~TextField() = default;

// Neither asks the delegate nor sends EditingChanged, unlike typing and clear().
void TextField::setText(std::string text) {
    // One line, whoever sets it: a name from a reply may hold a line break.
    editing_.setText(linebreaks::hasForcedBreak(text) ? linebreaks::onOneLine(text) : std::move(text));
    refresh();
}

void TextField::setPlaceholder(std::string placeholder) {
    placeholder_ = std::move(placeholder);
    refresh();
}

void TextField::setPlaceholderColor(const Color& color) {
    placeholderColor_ = color;
    refresh();
}

void TextField::setFont(const Font& font) {
    font_ = font;
    refresh();
}

void TextField::setTextColor(const Color& color) {
    textColor_ = color;
    refresh();
}

void TextField::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    refresh();
}

void TextField::setBorderStyle(TextBorderStyle style) {
    borderStyle_ = style;
    setNeedsLayout();
    setNeedsDisplay();
}

void TextField::setSecureTextEntry(bool secure) {
    traits_.secureTextEntry = secure;
    refresh();
}

void TextField::setClearButtonMode(TextFieldViewMode mode) {
    clearButtonMode_ = mode;
    setNeedsLayout();
    setNeedsDisplay();
}

void TextField::setLeftView(std::shared_ptr<View> view) {
    if (leftView_) leftView_->removeFromSuperview();
    leftView_ = std::move(view);
    if (leftView_) addSubview(leftView_);
    // Layout places the new view and hides it if its mode says so.
    setNeedsLayout();
}

void TextField::setLeftViewMode(TextFieldViewMode mode) {
    leftViewMode_ = mode;
    setNeedsLayout();
}

void TextField::setRightView(std::shared_ptr<View> view) {
    if (rightView_) rightView_->removeFromSuperview();
    rightView_ = std::move(view);
    if (rightView_) addSubview(rightView_);
    setNeedsLayout();
}

void TextField::setRightViewMode(TextFieldViewMode mode) {
    rightViewMode_ = mode;
    setNeedsLayout();
}

bool TextField::modeShows(TextFieldViewMode mode) const {
    switch (mode) {
        case TextFieldViewMode::Never: return false;
        case TextFieldViewMode::WhileEditing: return isEditing_;
        case TextFieldViewMode::UnlessEditing: return !isEditing_;
        case TextFieldViewMode::Always: return true;
    }
    return false;
}

bool TextField::isClearButtonShown() const { return hasText() && modeShows(clearButtonMode_); }

Rect TextField::clearButtonRectForBounds(const Rect& bounds) const {
    // The button moves left of the right view only while that view is shown; a hidden one takes no
    // room.
    double right = bounds.maxX() - (rightView_ && modeShows(rightViewMode_) ? rightView_->frame().size.width : 0);
    return {right - kClearButtonSize - 6, bounds.origin.y + (bounds.size.height - kClearButtonSize) / 2,
            kClearButtonSize, kClearButtonSize};
}

Rect TextField::textRectForBounds(const Rect& bounds) const {
    double inset = borderStyle_ == TextBorderStyle::None ? 0 : kTextInset;
    double left = bounds.minX() + inset;
    double right = bounds.maxX() - inset;
    // The inset and a side view do not add up: the larger of the two sets the edge.
    if (leftView_ && modeShows(leftViewMode_)) left = std::max(left, bounds.minX() + leftView_->frame().size.width);
    if (rightView_ && modeShows(rightViewMode_)) right = std::min(right, bounds.maxX() - rightView_->frame().size.width);
    if (isClearButtonShown()) right = std::min(right, clearButtonRectForBounds(bounds).minX());
    // Views that meet or overlap leave a width of zero, never a negative one.
    return {left, bounds.origin.y, std::max(0.0, right - left), bounds.size.height};
}

std::string TextField::displayedText() const {
    const std::string& marked = editing_.markedText();
    if (editing_.text().empty() && marked.empty()) return placeholder_;
    std::string shown = traits_.secureTextEntry ? dots(characterCount(editing_.text())) : editing_.text();
    if (!marked.empty()) {
        // Selection offsets count UTF-16 units while the string is UTF-8, hence the conversion:
        // after "é" the location is 1 but the byte offset is 2. In secure entry the composed text
        // follows the last dot, and displayedTextBeforeCaret() counts the whole text to match.
        std::size_t at = traits_.secureTextEntry ? shown.size()
                                                 : utf16::byteOffset(shown, editing_.selectedRange().location);
        shown.insert(at, marked);
    }
    return shown;
}

// Has to follow a change to the buffer, font or colours, since the label keeps its own copies.
// Layout is asked for even when the text is the same, because the caret may have moved.
void TextField::refresh() {
    bool showsPlaceholder = editing_.text().empty() && editing_.markedText().empty();
    label_->setText(displayedText());
    label_->setFont(font_);
    label_->setTextColor(showsPlaceholder ? placeholderColor_ : textColor_);
    setNeedsLayout();
    setNeedsDisplay();
}

// The part of displayedText() left of the caret, measured by placeText() to find the caret's x.
// With "abc", the selection starting at 1 and "x" being composed, the label shows "axbc" and this
// gives "ax".
std::string TextField::displayedTextBeforeCaret() const {
    const std::string& text = editing_.text();
    const std::string& marked = editing_.markedText();
    TextRange selection = editing_.selectedRange();
    // Composing, the caret follows the marked text, which stands where the selection starts.
    std::string before = text.substr(0, utf16::byteOffset(text, marked.empty() ? selection.end() : selection.location));
    if (traits_.secureTextEntry) before = dots(characterCount(marked.empty() ? before : text));
    return before + marked;
}

void TextField::placeText(const Rect& area) {
    textClip_->setFrame(area);
    const double width = area.width(), height = area.height();
    // One line, as the label draws it: a text pasted or set by the megabyte is measured only as
    // far as a line is ever laid out.
    TextOptions oneLine;
    oneLine.lineBreakMode = LineBreakMode::Clip;
    oneLine.numberOfLines = 1;
    auto widthOf = [&](const std::string& text) {
        return text.empty() ? 0.0 : TextLayout::get(text, font_, kUnlimitedWidth, oneLine)->size().width;
    };
    const bool showsPlaceholder = editing_.text().empty() && editing_.markedText().empty();
    // A placeholder counts as no text: the caret stands where the first typed letter would go, not
    // after the placeholder.
    const double textWidth = showsPlaceholder ? 0 : widthOf(label_->text());
    const double caretX = showsPlaceholder ? 0 : widthOf(displayedTextBeforeCaret());
    // Keeps a caret's width free, so the caret after the last letter is still inside the field.
    const double room = width - kCaretWidth;
    double origin = 0;
    if (showsPlaceholder || textWidth <= room) {
        textScroll_ = 0;
        label_->setTextAlignment(alignment_);
        // The label fills the area and aligns its text itself; `origin` then serves only to place
        // the caret.
        label_->setFrame({0, 0, width, height});
        if (alignment_ == TextAlignment::Center) origin = (width - textWidth) / 2;
        else if (alignment_ == TextAlignment::Right) origin = room - textWidth;
    } else {
        // Too long for the field: drawn from its start, scrolled no further than the caret needs,
        // so a caret moved back shows the text before it and a deleted tail pulls the text back.
        if (!isEditing_) {
            textScroll_ = 0;
        } else {
            // Say `room` is 98 and the text 150 wide. A caret at the end scrolls by 150 - 98 = 52;
            // moved back to 40, it lowers the scroll to 40. If instead the tail is deleted down to
            // 120, the caret is still in view, but the clamp pulls the scroll back from 52 to 22.
            if (caretX - textScroll_ > room) textScroll_ = caretX - room;
            if (caretX < textScroll_) textScroll_ = caretX;
            textScroll_ = std::clamp(textScroll_, 0.0, textWidth - room);
        }
        origin = -textScroll_;
        label_->setTextAlignment(TextAlignment::Left);
        label_->setFrame({origin, 0, textWidth + kCaretWidth, height});
    }
    const double caretHeight = std::min(height, font_.lineHeight());
    caret_->setBackgroundColor(tintColor());
    // The inner max covers an area narrower than the caret, where `room` is negative and the
    // clamp's bounds would be out of order.
    caret_->setFrame({std::clamp(origin + caretX, 0.0, std::max(0.0, room)), (height - caretHeight) / 2, kCaretWidth,
                      caretHeight});
    caret_->setHidden(!isEditing_);
}

Rect TextField::caretRect() const {
    if (!isEditing_) return {};
    // The caret's frame is relative to the clip view, so it is shifted into the field's
    // coordinates. It is the place given by the last layout, not one still pending.
    return caret_->frame().offsetBy(textClip_->frame().x(), textClip_->frame().y());
}

void TextField::setSelectedRange(TextRange range) {
    editing_.setSelectedRange(range);
    // The label's text is unchanged, so layout alone is enough to move the caret and the scroll.
    setNeedsLayout();
    setNeedsDisplay();
}

void TextField::layoutSubviews() {
    Rect b = bounds();
    placeText(textRectForBounds(b));
    if (leftView_) {
        Rect f = leftView_->frame();
        leftView_->setFrame({b.minX(), b.minY() + (b.size.height - f.size.height) / 2, f.size.width, f.size.height});
        // Hidden rather than removed, so a mode that depends on editing needs only the layout that
        // refresh() asks for when focus changes.
        leftView_->setHidden(!modeShows(leftViewMode_));
    }
    if (rightView_) {
        Rect f = rightView_->frame();
        rightView_->setFrame({b.maxX() - f.size.width, b.minY() + (b.size.height - f.size.height) / 2, f.size.width,
                              f.size.height});
        rightView_->setHidden(!modeShows(rightViewMode_));
    }
}

void TextField::draw(Canvas& canvas, const Rect& rect) {
    Rect b = bounds();
    if (borderStyle_ != TextBorderStyle::None) {
        canvas.setStrokeColor(Color::white(0.75));
        canvas.setLineWidth(1);
        canvas.beginPath();
        // Half a point in, so the one-point line lies wholly inside the bounds.
        if (borderStyle_ == TextBorderStyle::RoundedRect) canvas.addRoundedRect(b.insetBy(0.5, 0.5), 5);
        else canvas.addRect(b.insetBy(0.5, 0.5));
        canvas.strokePath();
    }
    if (isClearButtonShown()) {
        Rect c = clearButtonRectForBounds(b);
        canvas.setFillColor(Color::white(0.7));
        canvas.beginPath();
        canvas.addEllipse(c);
        canvas.fillPath();
        // The white cross, its arms reaching a quarter of the disc's size from the middle.
        const Point m = c.center();
        const double arm = c.width() / 4;
        canvas.setStrokeColor(Color::whiteColor());
        canvas.setLineWidth(1.5);
        canvas.setLineCap(LineCap::Round);
        canvas.beginPath();
        canvas.moveTo({m.x - arm, m.y - arm});
        canvas.lineTo({m.x + arm, m.y + arm});
        canvas.moveTo({m.x + arm, m.y - arm});
        canvas.lineTo({m.x - arm, m.y + arm});
        canvas.strokePath();
    }
}

// ---- Focus ----

bool TextField::canBecomeFirstResponder() const { return isEnabled(); }

bool TextField::canResignFirstResponder() const {
    // The delegate can keep the focus here, except during forceResignFirstResponder().
    return forcedResign_ || !delegate_ || delegate_->textFieldShouldEndEditing(const_cast<TextField&>(*this));
}

bool TextField::becomeFirstResponder() {
    // Already focused counts as success, and no begin events are sent again.
    if (isFirstResponder()) return true;
    Window* w = window();
    if (!w || !canBecomeFirstResponder()) return false;
    // Asked before anything changes, so a refusal leaves the field as it was.
    if (delegate_ && !delegate_->textFieldShouldBeginEditing(*this)) return false;
    auto self = sharedAs<TextField>();  // a delegate may let go of the field
    return Keyboard::shared().takeFocus(*w, [&] {
        if (!Control::becomeFirstResponder()) return false;
        // Set only once the focus is really taken, and before the refresh and the events, so that
        // handlers see the field as editing.
        isEditing_ = true;
        if (clearsOnBeginEditing_ && hasText()) {
            // Clearing on entry counts as an edit: EditingChanged goes out before the begin
            // events.
            editing_.setText({});
            textDidChange();
        }
        refresh();
        if (delegate_) delegate_->textFieldDidBeginEditing(*this);
        sendActionsForControlEvents(ControlEvent::EditingDidBegin);
        postAbout(*this, kTextFieldTextDidBeginEditingNotification);
        return true;
    });
}

bool TextField::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    // Kept from before the events, since a handler may take the field out of its window and the
    // keyboard still has to be hidden there.
    Window* w = window();
    if (!Control::resignFirstResponder()) return false;
    auto self = sharedAs<TextField>();
    isEditing_ = false;
    // Text still being composed is dropped, not committed.
    editing_.setMarkedText({});
    refresh();
    if (delegate_) delegate_->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEvent::EditingDidEnd);
    postAbout(*this, kTextFieldTextDidEndEditingNotification);
    if (w) Keyboard::shared().hide(*w);
    return true;
}

bool TextField::clear() {
    if (delegate_ && !delegate_->textFieldShouldClear(*this)) return false;
    // The delegate has agreed by now, but an empty field has nothing to change, so no change
    // events are sent.
    if (!hasText()) return true;
    editing_.setText({});
    refresh();
    textDidChange();
    return true;
}

// ---- Typing ----

void TextField::insertText(std::string_view text) {
    // A line break on its own is the Return key; one inside a longer text is treated as pasted
    // text below.
    if (text == "\n") {
        auto self = sharedAs<TextField>();
        if (delegate_ && !delegate_->textFieldShouldReturn(*this)) return;
        // Read before sending, because a handler may change what is registered. Return ends
        // editing only when something listens for this event; otherwise the field keeps the focus.
        bool resigns = (allControlEvents() & ControlEvent::EditingDidEndOnExit) != 0;
        sendActionsForControlEvents(ControlEvent::EditingDidEndOnExit);
        if (resigns) resignFirstResponder();
        return;
    }
    // One line: every line break typed or pasted (LineBreaks.h) ends up as a space.
    replaceIfAllowed(editing_.selectedRange(), linebreaks::onOneLine(text));
}

void TextField::deleteBackward() {
    TextRange range = editing_.rangeForDeleteBackward();
    // Nothing to delete, so the delegate is not asked and no change is sent.
    if (range.length == 0) return;
    replaceIfAllowed(range, {});
}

void TextField::setMarkedText(std::string_view text) {
    // What is composed shows in the label at once, but the delegate and EditingChanged hear of it
    // only when insertText() commits it.
    if (!keyboardComposes(traits_.keyboardType)) return;
    editing_.setMarkedText(linebreaks::onOneLine(text));
    refresh();
}

void TextField::moveCaret(CaretMove move) {
    // While an input method composes, its keys are its own.
    if (!isEditing_ || !editing_.markedText().empty()) return;
    switch (move) {
    // Each move leaves a selection of length 0, so a selected range collapses to a caret.
    case CaretMove::Backward: setSelectedRange({editing_.caretStepBackward(), 0}); break;
    case CaretMove::Forward: setSelectedRange({editing_.caretStepForward(), 0}); break;
    case CaretMove::ToStart: setSelectedRange({0, 0}); break;
    case CaretMove::ToEnd: setSelectedRange({editing_.length(), 0}); break;
    }
}

void TextField::replaceIfAllowed(TextRange range, std::string_view replacement) {
    // Judged on both the replacement and the whole text it would give; a refusal is silent and the
    // delegate is never asked.
    if (!keyboardCanType(traits_.keyboardType, replacement, editing_.replacing(range, replacement))) return;
    // Holds the field for the rest of the call, as the delegate or a handler may release it.
    auto self = sharedAs<TextField>();
    if (delegate_ && !delegate_->textFieldShouldChangeCharactersInRange(*this, range, replacement)) {
        // A refused commit drops what the input method composed as well.
        if (!editing_.markedText().empty()) setMarkedText({});
        return;
    }
    editing_.replace(range, replacement);
    // Before the events, so that handlers find the label in step with the new text.
    refresh();
    textDidChange();
}

void TextField::textDidChange() {
    sendActionsForControlEvents(ControlEvent::EditingChanged);
    postAbout(*this, kTextFieldTextDidChangeNotification);
}

void TextField::endTracking(const Touch* touch, const Event* event) {
    Control::endTracking(touch, event);
    if (!touch) return;
    Point p = touch->locationInView(this);
    // A finger lifted outside the field neither clears it nor takes the focus.
    if (!bounds().contains(p)) return;
    // The button answers six points beyond its edge on each side, and only in a field that already
    // has the focus; otherwise the same tap starts editing.
    if (isFirstResponder() && isClearButtonShown() && clearButtonRectForBounds(bounds()).insetBy(-6, -6).contains(p)) {
        clear();
        return;
    }
    becomeFirstResponder();
}

void TextField::forceResignFirstResponder() {
    // Raised for this one call, so that later attempts to resign ask the delegate again.
    forcedResign_ = true;
    resignFirstResponder();
    forcedResign_ = false;
}

void TextField::willMoveToWindow(Window* newWindow) {
    // Done while window() is still the old one, because resigning hides that window's keyboard.
    // The delegate cannot refuse: a field that leaves its window must not keep the focus.
    if (newWindow != window() && isFirstResponder()) forceResignFirstResponder();
    Control::willMoveToWindow(newWindow);
}

}  // namespace qvs
