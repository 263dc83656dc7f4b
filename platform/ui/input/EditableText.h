#pragma once
// The text being edited in a text field or text view: the text (UTF-8), the selection as a
// range of UTF-16 units (what the delegates are told, as the phone's strings count), and the
// text an input method is still composing. Ranges are clamped to the text; a range that would
// split a surrogate pair is widened to the whole character.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/foundation/TextRange.h"

namespace qvs {

class EditableText {
public:
    const std::string& text() const { return text_; }
    // Replaces everything; the caret goes to the end.
    void setText(std::string text);
    std::size_t length() const;

    TextRange selectedRange() const { return selection_; }
    void setSelectedRange(TextRange range);

    // What the backspace removes: the selection, else the user-perceived character before the
    // caret (an emoji with its modifiers or joiners is one); empty at the start.
    TextRange rangeForDeleteBackward() const;
    // Where the caret goes one user-perceived character back or on (the selection collapses
    // to its start or end first, as the arrow keys do).
    std::size_t caretStepBackward() const;
    std::size_t caretStepForward() const;
    // Puts `replacement` in place of the units of `range`; the caret goes after it.
    void replace(TextRange range, std::string_view replacement);
    // The text as replace() would leave it.
    std::string replacing(TextRange range, std::string_view replacement) const;

    const std::string& markedText() const { return marked_; }
    void setMarkedText(std::string_view text) { marked_ = text; }

private:
    TextRange clamped(TextRange range) const;
    // The character boundary before or after `index`.
    std::size_t boundaryBefore(std::size_t index) const;
    std::size_t boundaryAfter(std::size_t index) const;

    std::string text_;
    TextRange selection_;
    std::string marked_;
};

}  // namespace qvs
