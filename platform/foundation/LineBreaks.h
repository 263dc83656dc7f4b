#pragma once
// What ends a line whatever the width, one definition for every reader of text: the cut of a long
// text before it is styled and laid out, the line breaking that finds where lines end, the
// markup reader, and one-line fields and labels, which show each as a space. These are Unicode's mandatory breaks (line-breaking classes BK, CR, LF and NL):
// LF, CR (CR LF is one break), VT, FF, NEL, U+2028 and U+2029. Of them LF, CR and U+2029 also end
// a paragraph (whose first line a paragraph style indents), as on the phone and in Pango; the
// others start a new line within it. A reader that knew fewer of them than the line breaking
// breaks at would let a text of 20,000 of another kind past its cut.

#include <cstddef>
#include <string>
#include <string_view>

namespace qvs::linebreaks {

inline constexpr bool isForcedBreak(char32_t c) {
    return c == U'\n' || c == U'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}

inline constexpr bool endsParagraph(char32_t c) { return c == U'\n' || c == U'\r' || c == 0x2029; }

// The bytes of the forced break that starts at utf8[at] (CR LF as one, 2 bytes), 0 when none does.
// Reads no more than the break's own bytes, so a text is scanned byte by byte in linear time.
inline std::size_t forcedBreakBytes(std::string_view utf8, std::size_t at) {
    if (at >= utf8.size()) return 0;
    const auto byte = [&](std::size_t i) { return i < utf8.size() ? static_cast<unsigned char>(utf8[i]) : 0u; };
    switch (byte(at)) {
    case '\n':
    case 0x0B:
    case 0x0C: return 1;
    case '\r': return byte(at + 1) == '\n' ? 2 : 1;
    case 0xC2: return byte(at + 1) == 0x85 ? 2 : 0;                                     // NEL
    case 0xE2: return byte(at + 1) == 0x80 && (byte(at + 2) & 0xFE) == 0xA8 ? 3 : 0;  // U+2028, U+2029
    default: return 0;
    }
}

// The text on one line: each forced break (CR LF as one) a space. A one-line field takes what is
// typed, pasted or set so, and a one-line label lays its text out so: laid out as it is, the text
// after the first break would be on a line nobody sees.
inline std::string onOneLine(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        if (const std::size_t length = forcedBreakBytes(utf8, i)) {
            out += ' ';
            i += length;
        } else {
            out += utf8[i++];
        }
    }
    return out;
}

// Whether the text holds a forced break anywhere.
inline bool hasForcedBreak(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size(); ++i)
        if (forcedBreakBytes(utf8, i) > 0) return true;
    return false;
}

}  // namespace qvs::linebreaks
