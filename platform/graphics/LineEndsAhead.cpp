#include "platform/graphics/LineEndsAhead.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include <pango/pangocairo.h>

#include "platform/foundation/LineBreaks.h"

namespace qvs::text {

namespace {

// Whether a forced break starts at a byte (the text's end: none).
bool forcesBreak(std::string_view text, std::size_t byte) { return linebreaks::forcedBreakBytes(text, byte) > 0; }

// Whether a line ends after the character at a byte whatever the width: a forced break, but for
// the CR of a CR LF, which breaks after its LF.
bool endsLineAfter(std::string_view text, std::size_t byte) {
    const std::size_t length = linebreaks::forcedBreakBytes(text, byte);
    return length > 0 && !(length == 2 && text[byte] == '\r');
}

// Where each character starts, and the text's end after the last.
std::vector<std::size_t> characterStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    starts.reserve(text.size() + 1);
    for (const char* at = text.data(); at < text.data() + text.size(); at = g_utf8_next_char(at))
        starts.push_back(std::size_t(at - text.data()));
    starts.push_back(text.size());
    return starts;
}

// Each character's share of the unwrapped line's width, in Pango units: a cluster of several
// characters (a family emoji) gives its width to its first. False when a run goes right to left.
bool logicalWidths(PangoLayout* unwrapped, const std::vector<std::size_t>& starts, std::vector<int>& widths) {
    const char* text = pango_layout_get_text(unwrapped);
    bool whole = true;
    PangoLayoutIter* iter = pango_layout_get_iter(unwrapped);
    do {
        PangoLayoutRun* run = pango_layout_iter_get_run_readonly(iter);
        if (!run) continue;  // a line's end
        // Right to left: the bidirectional algorithm orders the spaces and controls ending a
        // line apart, which a separator there would change.
        if (run->item->analysis.level % 2 != 0) {
            whole = false;
            break;
        }
        const auto found = std::lower_bound(starts.begin(), starts.end(), std::size_t(run->item->offset));
        const auto first = std::size_t(found - starts.begin());
        if (found == starts.end() || *found != std::size_t(run->item->offset) ||
            first + std::size_t(run->item->num_chars) > widths.size()) {
            whole = false;
            break;
        }
        pango_glyph_item_get_logical_widths(run, text, widths.data() + first);
    } while (pango_layout_iter_next_run(iter));
    pango_layout_iter_free(iter);
    return whole;
}

}  // namespace

void takeNoRoom(PangoAttrList* list, std::size_t from, std::size_t to) {
    PangoRectangle none{0, 0, 0, 0};
    PangoAttribute* shape = pango_attr_shape_new(&none, &none);
    shape->start_index = guint(from);
    shape->end_index = guint(to);
    pango_attr_list_insert(list, shape);
}

std::optional<LineEnds> lineEndsAhead(PangoLayout* unwrapped, LineRoom room, bool charWrap,
                                      const std::function<int(std::size_t)>& hyphenRoom, std::size_t mostLines) {
    const std::string_view text = pango_layout_get_text(unwrapped);
    if (text.find('\t') != std::string_view::npos) return std::nullopt;
    const std::vector<std::size_t> starts = characterStarts(text);
    const std::size_t count = starts.size() - 1;
    int attrCount = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(unwrapped, &attrCount);
    if (std::size_t(attrCount) != count + 1) return std::nullopt;
    std::vector<int> widths(count, 0);
    if (!logicalWidths(unwrapped, starts, widths)) return std::nullopt;

    // Greedy, as Pango goes: a line takes characters while they fit and ends at the last place
    // it may end (between words; between characters when breaking so, or when a word is longer
    // than the line). A white space ending a line takes no room: one that does not fit still
    // ends it. A character wider than the line keeps a line to itself, also where a line has no
    // room at all: every line takes at least one character, so that the walk always moves on.
    room.first = std::max(room.first, 0);
    room.other = std::max(room.other, 0);
    std::vector<LineEnd> ends;
    std::size_t forced = 0;  // lines ended by the text's own breaks
    bool first = true;
    std::size_t lineStart = 0, wordEnd = 0, charEnd = 0;  // 0: none on this line
    long long x = 0, xAtWordEnd = 0, xAtCharEnd = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > lineStart) {
            if (attrs[i].is_char_break) charEnd = i, xAtCharEnd = x;
            if (!charWrap && attrs[i].is_line_break) wordEnd = i, xAtWordEnd = x;
        }
        x += widths[i];
        // More than once when what the new line holds does not fit either (a word longer than
        // a line goes on between characters); never once the new line holds nothing.
        for (long long limit = first ? room.first : room.other; x > limit && lineStart <= i; limit = room.other) {
            // Right after a white space that would fit but for its own width; at the text's end
            // such a space ends the last line; before a forced break it goes to a line of its own.
            const bool hangs = attrs[i].is_white && x - widths[i] <= limit;
            if (hangs && i + 1 == count) break;
            const bool endsAfter = hangs && !forcesBreak(text, starts[i + 1]);
            std::size_t end = 0;
            long long taken = x;
            if (endsAfter && !charWrap && attrs[i + 1].is_line_break) end = i + 1;
            else if (wordEnd > lineStart) end = wordEnd, taken = xAtWordEnd;
            else if (endsAfter && attrs[i + 1].is_char_break) end = i + 1;
            else if (charEnd > lineStart) end = charEnd, taken = xAtCharEnd;
            else break;
            // Inside a word Pango ends the line with a hyphen, which needs its room too: the
            // line ends a character sooner when it has none.
            if (attrs[end].break_inserts_hyphen) {
                std::size_t sooner = end;
                long long before = taken;
                while (sooner > lineStart && before + hyphenRoom(starts[sooner - 1]) > limit) {
                    do before -= widths[--sooner];
                    while (sooner > lineStart && !attrs[sooner].is_char_break);
                }
                if (sooner > lineStart) end = sooner, taken = before;
            }
            // Where Pango also drops the character before (a soft hyphen it shows as a hyphen).
            if (attrs[end].break_removes_preceding) return std::nullopt;
            ends.push_back({starts[end], bool(attrs[end].break_inserts_hyphen), bool(attrs[end - 1].is_white)});
            if (ends.size() + forced >= mostLines) return LineEnds{std::move(ends), starts[end]};
            x -= taken;
            xAtCharEnd -= taken;
            lineStart = end;
            first = false;
            if (wordEnd <= lineStart) wordEnd = 0;
            if (charEnd <= lineStart) charEnd = 0;
        }
        // A forced break after it (a line separator, or a new paragraph, whose first line is
        // indented again).
        if (endsLineAfter(text, starts[i])) {
            if (++forced + ends.size() >= mostLines && !ends.empty()) return LineEnds{std::move(ends), starts[i + 1]};
            lineStart = i + 1;
            x = 0;
            wordEnd = charEnd = 0;
            first = linebreaks::endsParagraph(g_utf8_get_char(text.data() + starts[i]));
        }
    }
    if (ends.empty()) return std::nullopt;
    return LineEnds{std::move(ends), text.size()};
}

}  // namespace qvs::text
