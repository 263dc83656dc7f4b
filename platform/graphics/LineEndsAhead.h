#pragma once
// Internal to ShapedText and TextLayout: where the lines of a long paragraph end, found before Pango wraps it.
// Pango finds each line's end by shaping the line again at every place near the edge where it
// could end, some six shapings a line, each dear for emoji (a family is one picture of seven
// code points). Here the paragraph
// is shaped once without a width, each line's end is found from its characters' widths as Pango
// finds it, and the caller lays the paragraph out with a line separator at each end: every line
// then fits as it stands and is shaped once.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

typedef struct _PangoLayout PangoLayout;
typedef struct _PangoAttrList PangoAttrList;

namespace qvs::text {

// Paragraphs shorter than this (in bytes) are left to Pango: a few lines cost little either way.
inline constexpr std::size_t kLineEndsAheadFrom = 2048;

// Less than none is none: a line then holds one character.
struct LineRoom {
    int first = 0;  // Pango units: the first line's room, after a positive indent
    int other = 0;  // every other line's, after a negative one
};

struct LineEnd {
    std::size_t byte = 0;     // where the next line starts, in the layout's text
    bool hyphen = false;      // the line ends inside a word, where Pango shows a hyphen
    bool whiteSpace = false;  // the line ends with a white space, which takes no room there
};

// What the caller puts where a line ends: a line separator, after a hyphen inside a word.
inline constexpr std::string_view kLineSeparator = "\u2028";
inline std::string_view textAtLineEnd(const LineEnd& end) { return end.hyphen ? "\u2010\u2028" : kLineSeparator; }

// Adds to `list` an empty shape over bytes [from, to): they take no room, across or in height
// (a separator put at a line end, a white space ending a line as Pango has it).
void takeNoRoom(PangoAttrList* list, std::size_t from, std::size_t to);

struct LineEnds {
    std::vector<LineEnd> ends;
    // Where the line after the `mostLines`-th starts, the text not looked at past it; the text's
    // size when it has no more lines.
    std::size_t stop = 0;
};

// Where a text's lines end, in order, but for its own forced breaks (LineBreaks.h), up to its
// `mostLines`-th line (forced breaks counted): no layout keeps more, and another user's 20,000
// letters at the largest size and spacing are thousands of lines. `unwrapped` holds the text with
// its attributes and no width. `hyphenRoom` is room enough for a hyphen after the character at a
// byte offset. Nothing when the paragraph fits on one line, has a tab (its width depends on where
// its line starts), runs right to left (the bidirectional algorithm orders what ends a line
// apart) or a line would end where Pango drops the character before (a soft hyphen, shown as a
// hyphen there): Pango wraps it as it is.
std::optional<LineEnds> lineEndsAhead(PangoLayout* unwrapped, LineRoom room, bool charWrap,
                                      const std::function<int(std::size_t)>& hyphenRoom,
                                      std::size_t mostLines = SIZE_MAX);

}  // namespace qvs::text
