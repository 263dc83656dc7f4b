/*
 * Keeps a text, its unit index and its attribute runs in step. Appending extends all three, with
 * the new runs placed at the old length. An attribute change clamps its range, splits runs so that
 * they begin and end on it, edits the runs between, then joins neighbours that became equal.
 * Look-ups search the runs by start, which works because they are sorted and the first starts at
 * 0.
 */
#include "platform/graphics/AttributedString.h"

#include <algorithm>
#include <functional>

#include <glib.h>

namespace qvs {

namespace {

std::string validUtf8(std::string_view text) {
    // With a length given, GLib also counts a NUL byte as invalid. The bytes must be made valid
    // here because the index reads sequence lengths from lead bytes alone.
    if (g_utf8_validate(text.data(), gssize(text.size()), nullptr)) return std::string(text);
    gchar* valid = g_utf8_make_valid(text.data(), gssize(text.size()));
    std::string out(valid);
    g_free(valid);
    return out;
}

const TextAttributes& emptyAttributes() {
    // Allocated once and not destroyed, so references handed out by attributesAt() stay good even
    // during program exit.
    static const TextAttributes* empty = new TextAttributes();
    return *empty;
}

}  // namespace

AttributedString::AttributedString(std::string_view text, const TextAttributes& attributes) {
    append(text, attributes);
}

void AttributedString::append(std::string_view text, const TextAttributes& attributes) {
    if (text.empty()) return;
    std::size_t start = length();
    std::size_t bytes = text_.size();
    text_ += validUtf8(text);
    index_.append(text_, bytes);
    TextRange added{start, length() - start};
    if (!runs_.empty() && runs_.back().attributes == attributes) {
        runs_.back().range.length += added.length;
    } else {
        runs_.push_back({added, attributes});
    }
}

void AttributedString::append(const AttributedString& other) {
    std::size_t start = length();
    std::size_t bytes = text_.size();
    text_ += other.text_;
    index_.append(text_, bytes);
    std::size_t first = runs_.size();
    for (const Run& r : other.runs_) runs_.push_back({{r.range.location + start, r.range.length}, r.attributes});
    // Only the seam can hold equal neighbours, since each side was already joined within itself.
    if (first > 0 && first < runs_.size()) coalesce(first - 1, first + 1);
}

TextRange AttributedString::clamp(TextRange range) const {
    std::size_t n = length();
    std::size_t start = characterStart(std::min(range.location, n));
    // The length is cut to what remains before it is added, so a huge length cannot overflow. Ends
    // then move back to a pair's start: with a pair on units 1 and 2, {2, 1} becomes {1, 2} and
    // {0, 2} becomes {0, 1}.
    std::size_t end = range.location >= n ? n : range.location + std::min(range.length, n - range.location);
    end = std::max(start, characterStart(end));
    return {start, end - start};
}

// Needs at least one run and a unit before the end of the text. Splitting {0, 10} at 4 leaves {0,
// 4} and {4, 6} and answers 1; a unit where a run already starts changes nothing.
std::size_t AttributedString::splitAt(std::size_t unit) {
    auto it = std::upper_bound(runs_.begin(), runs_.end(), unit,
                               [](std::size_t u, const Run& r) { return u < r.range.location; });
    std::size_t i = std::size_t(it - runs_.begin()) - 1;
    Run& run = runs_[i];
    if (run.range.location == unit) return i;
    // The tail is built first because shortening the run moves its end().
    Run tail{{unit, run.range.end() - unit}, run.attributes};
    run.range.length = unit - run.range.location;
    runs_.insert(runs_.begin() + std::ptrdiff_t(i) + 1, std::move(tail));
    return i + 1;
}

// Joins equal neighbours among the runs from..to, both included, and also tries the run before
// `from`. Runs A B B A with from 1 and to 3 become A B A: the second B adds its length to the
// first, and the last A moves down one place.
void AttributedString::coalesce(std::size_t from, std::size_t to) {
    if (runs_.empty()) return;
    to = std::min(to, runs_.size() - 1);
    // One pass: each run equal to the last one kept joins it, the others move down behind it, and
    // the runs left over go at once (erasing them one by one moved the tail once for each).
    std::size_t kept = std::max<std::size_t>(from, 1) - 1;
    if (kept >= to) return;
    for (std::size_t i = kept + 1; i <= to; ++i) {
        if (runs_[kept].attributes == runs_[i].attributes) {
            runs_[kept].range.length += runs_[i].range.length;
        } else if (++kept != i) {
            runs_[kept] = std::move(runs_[i]);
        }
    }
    runs_.erase(runs_.begin() + std::ptrdiff_t(kept) + 1, runs_.begin() + std::ptrdiff_t(to) + 1);
}

template <class Change> void AttributedString::change(TextRange range, Change apply) {
    range = clamp(range);
    if (range.length == 0) return;
    // The start is split first: the later split inserts behind it, so `first` stays the right
    // index.
    std::size_t first = splitAt(range.location);
    std::size_t last = range.end() < length() ? splitAt(range.end()) : runs_.size();
    for (std::size_t i = first; i < last; ++i) apply(runs_[i].attributes);
    // `last` is one past the edited runs, so the pass also compares the right-hand neighbour.
    coalesce(first, last);
}

void AttributedString::setAttributes(TextRange range, const TextAttributes& attributes) {
    change(range, [&](TextAttributes& a) { a = attributes; });
}

void AttributedString::addAttributes(TextRange range, const TextAttributes& attributes) {
    change(range, [&](TextAttributes& a) { a.merge(attributes); });
}

// `start` moves forward through the starts while the runs are walked, and `style` carries over
// from run to run. With runs {0, 3} in style A and {3, 4} in style B and starts 0 and 5, units 3
// and 4 take A, and B holds from 5.
void AttributedString::spreadParagraphStyles(const std::vector<std::size_t>& starts) {
    std::vector<Run> out;
    out.reserve(runs_.size());
    auto add = [&](TextRange range, TextAttributes&& attributes) {
        if (!out.empty() && out.back().attributes == attributes) out.back().range.length += range.length;
        else out.push_back({range, std::move(attributes)});
    };
    auto start = starts.begin();
    std::optional<ParagraphStyle> style;
    bool changed = false;
    for (Run& run : runs_) {
        // The run's stretches between the starts inside it, each in its paragraph's style.
        for (std::size_t at = run.range.location; at < run.range.end();) {
            while (start != starts.end() && *start < at) ++start;
            if (start != starts.end() && *start == at) {
                // Read from the run as it was before the change, so an earlier paragraph's style
                // does not leak into this one.
                style = run.attributes.paragraphStyle;
                ++start;
            }
            const std::size_t next = start != starts.end() ? std::min(*start, run.range.end()) : run.range.end();
            TextAttributes attributes = run.attributes;
            changed = changed || attributes.paragraphStyle != style;
            attributes.paragraphStyle = style;
            add({at, next - at}, std::move(attributes));
            at = next;
        }
    }
    // When no style differed, the old runs are kept and `out` is dropped.
    if (changed) runs_ = std::move(out);
}

const TextAttributes& AttributedString::attributesAt(std::size_t index, TextRange* effectiveRange) const {
    if (runs_.empty()) {
        if (effectiveRange) *effectiveRange = {};
        return emptyAttributes();
    }
    auto it = std::upper_bound(runs_.begin(), runs_.end(), index,
                               [](std::size_t u, const Run& r) { return u < r.range.location; });
    // An index past the end finds no later run, so this is the last one.
    const Run& run = *(it - 1);
    if (effectiveRange) *effectiveRange = run.range;
    return run.attributes;
}

std::string AttributedString::text(TextRange range) const {
    range = clamp(range);
    std::size_t from = byteOffset(range.location);
    return text_.substr(from, byteOffset(range.end()) - from);
}

AttributedString AttributedString::substring(TextRange range) const {
    range = clamp(range);
    AttributedString out;
    if (range.length == 0) return out;
    // The text is already valid and the range is off pair middles, so it is copied without another
    // check.
    out.text_ = text(range);
    out.index_ = Utf16Index(out.text_);
    // From the run holding the range's start: a long paragraph's lines are taken out one by one.
    auto first = std::upper_bound(runs_.begin(), runs_.end(), range.location,
                                  [](std::size_t u, const Run& r) { return u < r.range.location; });
    for (auto r = first == runs_.begin() ? first : first - 1; r != runs_.end() && r->range.location < range.end(); ++r) {
        std::size_t s = std::max(r->range.location, range.location);
        std::size_t e = std::min(r->range.end(), range.end());
        // Clipped to the range and counted from its start: runs {0, 4} and {4, 6} cut by {2, 5}
        // give {0, 2} and {2, 3}. Neighbours already differed, so nothing needs joining.
        if (s < e) out.runs_.push_back({{s - range.location, e - s}, r->attributes});
    }
    return out;
}

std::size_t AttributedString::hash() const {
    std::size_t h = std::hash<std::string>()(text_);
    // Attributes are left out, so strings that differ only in them share a hash and operator==
    // must tell them apart.
    for (const Run& r : runs_) h ^= r.range.location * 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h;
}

}  // namespace qvs
