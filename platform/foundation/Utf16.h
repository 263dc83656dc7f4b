#pragma once
// Text is UTF-8 everywhere; where the app counts, indexes or cuts text the way the phone's
// strings do, it does so in UTF-16 code units. These helpers convert through ICU. Invalid
// UTF-8 reads as U+FFFD, one unit per bad sequence.

#include <cstddef>
#include <string>
#include <string_view>

namespace qvs::utf16 {

std::u16string fromUtf8(std::string_view text);
std::string toUtf8(std::u16string_view text);

// Number of UTF-16 code units.
std::size_t length(std::string_view text);
// The units [start, start + count), clamped to the text; a cut inside a surrogate pair keeps
// the lone half as U+FFFD when written back as UTF-8.
std::string substring(std::string_view text, std::size_t start, std::size_t count = std::u16string::npos);
// Byte offset in the UTF-8 text of the UTF-16 unit index (clamped to the end).
std::size_t byteOffset(std::string_view text, std::size_t unitIndex);
// UTF-16 unit index of a byte offset in the UTF-8 text.
std::size_t unitIndex(std::string_view text, std::size_t byteOffset);

// The longest prefix of the UTF-8 text, in bytes, of at most `maxBytes` that does not end inside
// a code point.
std::size_t utf8PrefixBytes(std::string_view text, std::size_t maxBytes);
// The longest prefix of the UTF-8 text, in bytes, of at most `maxUnits` UTF-16 units that ends
// between two characters as shown (grapheme clusters: a letter and its marks, emoji joined into
// one, a surrogate pair), or between two code points where the character there runs on past any
// honest one's length (another user's letter with thousands of marks). Reads no further than the
// cut.
std::size_t utf8PrefixOfUnits(std::string_view text, std::size_t maxUnits);
// Where the UTF-8 text's `count`-th forced line break starts (LineBreaks.h), so that the text
// before it holds `count` lines; its size when it has fewer.
std::size_t utf8PrefixOfLines(std::string_view text, std::size_t count);

}  // namespace qvs::utf16
