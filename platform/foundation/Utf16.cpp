#include "platform/foundation/Utf16.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include "platform/foundation/LineBreaks.h"

namespace qvs::utf16 {

namespace {

// How many of the first `size` bytes are ASCII, a byte and a unit each, read 32 then 8 at a time:
// offsets into long texts (a whole record, another user's megabyte) are mostly taken over
// ASCII, and a character at a time that costs as much as the layout it serves.
int32_t asciiPrefix(const uint8_t* bytes, int32_t size) {
    int32_t i = 0;
    for (uint64_t words[4]; i + 32 <= size; i += 32) {
        std::memcpy(words, bytes + i, 32);
        if ((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ULL) break;
    }
    for (uint64_t word; i + 8 <= size; i += 8) {
        std::memcpy(&word, bytes + i, 8);
        if (word & 0x8080808080808080ULL) break;
    }
    while (i < size && bytes[i] < 0x80) ++i;
    return i;
}

// Short texts are looked over for ASCII first; longer ones go to the converter at once.
constexpr std::size_t kShortText = 64;

}  // namespace

std::u16string fromUtf8(std::string_view text) {
    if (text.empty()) return {};
    UErrorCode status = U_ZERO_ERROR;
    int32_t needed = 0;
    u_strFromUTF8WithSub(nullptr, 0, &needed, text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr,
                         &status);
    std::u16string out(static_cast<std::size_t>(needed), u'\0');
    status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), needed, nullptr, text.data(), static_cast<int32_t>(text.size()), 0xFFFD,
                         nullptr, &status);
    return U_SUCCESS(status) ? out : std::u16string{};
}

std::string toUtf8(std::u16string_view text) {
    if (text.empty()) return {};
    // Tag and attribute names, a unit a byte: no converter needed.
    if (text.size() <= kShortText && std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; }))
        return std::string(text.begin(), text.end());
    UErrorCode status = U_ZERO_ERROR;
    int32_t needed = 0;
    u_strToUTF8WithSub(nullptr, 0, &needed, text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr,
                       &status);
    std::string out(static_cast<std::size_t>(needed), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), needed, nullptr, text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr,
                       &status);
    return U_SUCCESS(status) ? out : std::string{};
}

std::size_t length(std::string_view text) { return fromUtf8(text).size(); }

std::string substring(std::string_view text, std::size_t start, std::size_t count) {
    std::u16string units = fromUtf8(text);
    if (start >= units.size()) return {};
    return toUtf8(std::u16string_view(units).substr(start, count));
}

std::size_t byteOffset(std::string_view text, std::size_t unitIndex) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto size = static_cast<int32_t>(text.size());
    int32_t i = asciiPrefix(bytes, static_cast<int32_t>(std::min<std::size_t>(text.size(), unitIndex)));
    std::size_t units = static_cast<std::size_t>(i);
    while (i < size && units < unitIndex) {
        UChar32 c;
        U8_NEXT_OR_FFFD(bytes, i, size, c);
        units += U16_LENGTH(c);
    }
    return static_cast<std::size_t>(i);
}

std::size_t utf8PrefixBytes(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text.size();
    std::size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

std::size_t utf8PrefixOfUnits(std::string_view text, std::size_t maxUnits) {
    // A unit takes at most three bytes (a pair four for two units).
    if (text.size() <= maxUnits) return text.size();
    std::size_t cut = byteOffset(text, maxUnits);
    // A surrogate pair across the bound stays out whole.
    if (unitIndex(text, cut) > maxUnits) cut = byteOffset(text, maxUnits - 1);
    if (cut >= text.size()) return text.size();
    // Whether a character ends at the cut depends on the code point after it (a mark, a joiner)
    // and on those before, back to the character's start: the text is read no further than one
    // code point past the cut, and no further back than the longest character the layout takes
    // whole (TextEngine.h: kLongestCluster code points, at most four bytes each).
    constexpr std::size_t kLongestCharacterBytes = 64 * 4;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    auto next = static_cast<int32_t>(cut);
    UChar32 c;
    U8_NEXT_OR_FFFD(bytes, next, static_cast<int32_t>(text.size()), c);
    const std::size_t from = cut > kLongestCharacterBytes ? utf8PrefixBytes(text, cut - kLongestCharacterBytes) : 0;
    UErrorCode status = U_ZERO_ERROR;
    UText* window = utext_openUTF8(nullptr, text.data() + from, static_cast<int64_t>(std::size_t(next) - from), &status);
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    std::size_t end = cut;
    if (U_SUCCESS(status)) {
        characters->setText(window, status);
        const int32_t at = static_cast<int32_t>(cut - from);
        if (U_SUCCESS(status) && !characters->isBoundary(at)) {
            const int32_t before = characters->preceding(at);
            // A character that starts before the window is longer than any honest one: cut
            // between its code points.
            if (before > 0 && before != icu::BreakIterator::DONE) end = from + static_cast<std::size_t>(before);
            else if (from == 0 && before == 0) end = 0;
        }
    }
    utext_close(window);
    return end;
}

std::size_t utf8PrefixOfLines(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = linebreaks::forcedBreakBytes(text, i);
        if (length == 0) {
            ++i;
            continue;
        }
        if (++seen == count) return i;
        i += length;
    }
    return text.size();
}

std::size_t unitIndex(std::string_view text, std::size_t byteOffset) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto size = static_cast<int32_t>(std::min(text.size(), byteOffset));
    int32_t i = asciiPrefix(bytes, size);
    std::size_t units = static_cast<std::size_t>(i);
    while (i < size) {
        UChar32 c;
        U8_NEXT_OR_FFFD(bytes, i, size, c);
        units += U16_LENGTH(c);
    }
    return units;
}

}  // namespace qvs::utf16
