/*
 * Keeps a text as UTF-8 and edits it by ranges counted in UTF-16 units, converting between the two
 * as needed. Ranges from callers pass through clamped(), which keeps them inside the text and off
 * the middle of a surrogate pair. Deleting and caret steps use ICU's boundaries to cover whole
 * user-perceived characters, with surrogate pairs as the fallback. Edits land in replace(), which
 * ends any composition and leaves a caret after the insertion.
 */
#include "platform/ui/input/EditableText.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

#include "platform/foundation/Utf16.h"

namespace qvs {

namespace {

bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

void EditableText::setText(std::string text) {
    text_ = utf16::toUtf8(utf16::fromUtf8(text));  // bad sequences become U+FFFD once, here
    marked_.clear();
    selection_ = {length(), 0};
}

std::size_t EditableText::length() const { return utf16::length(text_); }

void EditableText::setSelectedRange(TextRange range) { selection_ = clamped(range); }

TextRange EditableText::clamped(TextRange range) const {
    std::u16string units = utf16::fromUtf8(text_);
    std::size_t n = units.size();
    std::size_t start = std::min(range.location, n);
    // The length is cut before it is added, so a huge one cannot overflow: from 2 in 5 units it
    // ends at 5.
    std::size_t end = std::min(n, start + std::min(range.length, n - start));
    // A range widens to whole pairs: in "a😀b", {2, 1} becomes {1, 2}.
    if (start > 0 && start < n && isLowSurrogate(units[start])) --start;
    if (end > 0 && end < n && isLowSurrogate(units[end])) ++end;
    if (range.length == 0) end = start;  // a caret stays a caret
    return {start, end - start};
}

namespace {

// ICU's user-perceived characters over the text's UTF-16 units; null when ICU cannot make one.
std::unique_ptr<icu::BreakIterator> characterBreaks(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !it) return nullptr;
    // ICU keeps a reference to the text, so the text must outlive the iterator.
    it->setText(text);
    return it;
}

}  // namespace

std::size_t EditableText::boundaryBefore(std::size_t index) const {
    if (index == 0) return 0;
    std::u16string units = utf16::fromUtf8(text_);
    // Aliases the units without copying them, so they must stay alive and unchanged while this
    // string is used.
    icu::UnicodeString ustring(false, reinterpret_cast<const UChar*>(units.data()),
                               static_cast<int32_t>(units.size()));
    std::size_t start = index - 1;
    if (auto it = characterBreaks(ustring)) {
        // For "e" plus a combining accent, index 2 gives 0, where the fallback would stop at 1.
        int32_t previous = it->preceding(static_cast<int32_t>(index));
        if (previous != icu::BreakIterator::DONE) start = static_cast<std::size_t>(previous);
    } else if (start > 0 && isLowSurrogate(units[start])) {
        --start;
    }
    return start;
}

std::size_t EditableText::boundaryAfter(std::size_t index) const {
    std::u16string units = utf16::fromUtf8(text_);
    if (index >= units.size()) return units.size();
    icu::UnicodeString ustring(false, reinterpret_cast<const UChar*>(units.data()),
                               static_cast<int32_t>(units.size()));
    std::size_t end = index + 1;
    if (auto it = characterBreaks(ustring)) {
        int32_t next = it->following(static_cast<int32_t>(index));
        if (next != icu::BreakIterator::DONE) end = static_cast<std::size_t>(next);
    } else if (end < units.size() && isLowSurrogate(units[end])) {
        ++end;
    }
    return end;
}

// A caret at 0 gives an empty range, which TextView takes as nothing to delete.
TextRange EditableText::rangeForDeleteBackward() const {
    if (selection_.length > 0) return selection_;
    std::size_t caret = selection_.location;
    std::size_t start = boundaryBefore(caret);
    return {start, caret - start};
}

std::size_t EditableText::caretStepBackward() const {
    return selection_.length > 0 ? selection_.location : boundaryBefore(selection_.location);
}

std::size_t EditableText::caretStepForward() const {
    return selection_.length > 0 ? selection_.end() : boundaryAfter(selection_.location);
}

void EditableText::replace(TextRange range, std::string_view replacement) {
    range = clamped(range);
    std::size_t from = utf16::byteOffset(text_, range.location);
    std::size_t to = utf16::byteOffset(text_, range.end());
    std::string clean = utf16::toUtf8(utf16::fromUtf8(replacement));
    text_.replace(from, to - from, clean);
    marked_.clear();
    // Replacing {1, 1} in "héllo" with "abc" swaps bytes 1 up to 3 and puts the caret at 1 + 3 =
    // 4.
    selection_ = {range.location + utf16::length(clean), 0};
}

// Edits a copy, so the text, selection and composition stay as they are while a change is still
// being judged.
std::string EditableText::replacing(TextRange range, std::string_view replacement) const {
    EditableText copy = *this;
    copy.replace(range, replacement);
    return copy.text_;
}

}  // namespace qvs
