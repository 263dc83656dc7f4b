#pragma once
// Text with attributes over UTF-16 ranges, as the phone's attributed strings hold it. The text
// is UTF-8 (invalid bytes become U+FFFD on the way in); every index, range and length is in
// UTF-16 units. The attributes are kept as runs: ranges that cover the text without gaps, each
// with one set of attributes, neighbours never equal. A range boundary that falls inside a
// surrogate pair moves to the pair's start, so a character is never split between runs.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/TextRange.h"
#include "platform/foundation/Utf16Index.h"
#include "platform/graphics/TextAttributes.h"

namespace qvs {

class AttributedString {
public:
    struct Run {
        TextRange range;
        TextAttributes attributes;
        bool operator==(const Run&) const = default;
    };

    AttributedString() = default;
    explicit AttributedString(std::string_view text, const TextAttributes& attributes = {});

    const std::string& string() const { return text_; }
    std::size_t length() const { return index_.length(); }
    bool empty() const { return text_.empty(); }
    const std::vector<Run>& runs() const { return runs_; }

    void append(std::string_view text, const TextAttributes& attributes = {});
    void append(const AttributedString& other);

    // Replaces the attributes over the range (clamped to the text).
    void setAttributes(TextRange range, const TextAttributes& attributes);
    // Merges: the fields set in `attributes` replace those over the range, others stay.
    void addAttributes(TextRange range, const TextAttributes& attributes);
    // Each stretch from one of `starts` (unit indexes, ascending, the first 0) to the next takes
    // the paragraph style at its start throughout, the other attributes as they are; runs that
    // come out equal join. One pass over the runs.
    void spreadParagraphStyles(const std::vector<std::size_t>& starts);
    // The attributes at a unit index (the last run's past the end; empty for an empty text),
    // and the run's range when asked.
    const TextAttributes& attributesAt(std::size_t index, TextRange* effectiveRange = nullptr) const;

    AttributedString substring(TextRange range) const;
    // The UTF-8 text of a range.
    std::string text(TextRange range) const;
    // A range clamped to the text with its ends moved off the middle of surrogate pairs.
    TextRange clamp(TextRange range) const;

    std::size_t byteOffset(std::size_t unit) const { return index_.byteOffset(text_, unit); }
    std::size_t unitIndex(std::size_t byte) const { return index_.unitIndex(text_, byte); }
    // The index moved back to the start of its surrogate pair.
    std::size_t characterStart(std::size_t unit) const { return unitIndex(byteOffset(unit)); }

    bool operator==(const AttributedString& o) const { return text_ == o.text_ && runs_ == o.runs_; }
    // A hash of the text and the run boundaries (for caches).
    std::size_t hash() const;

private:
    template <class Change> void change(TextRange range, Change apply);
    // Splits the run holding `unit` so that a run starts there; answers that run's index.
    std::size_t splitAt(std::size_t unit);
    void coalesce(std::size_t from, std::size_t to);

    std::string text_;
    Utf16Index index_;
    std::vector<Run> runs_;
};

}  // namespace qvs
