#include "platform/foundation/Utf16.h"

#include <string>

#include <gtest/gtest.h>

namespace utf16 = qvs::utf16;

TEST(Utf16, LengthCountsCodeUnits) {
    struct Case { const char* text; std::size_t units; };
    for (auto [text, units] : {Case{"", 0}, Case{"abc", 3}, Case{"变美记", 3}, Case{"a😀b", 4}, Case{"\xff", 1}}) {
        EXPECT_EQ(utf16::length(text), units) << text;
    }
}

TEST(Utf16, SubstringCutsInUnits) {
    EXPECT_EQ(utf16::substring("变美记abc", 1, 3), "美记a");
    EXPECT_EQ(utf16::substring("abc", 5, 1), "");
    EXPECT_EQ(utf16::substring("abc", 1), "bc");
    EXPECT_EQ(utf16::substring("😀x", 0, 2), "😀");
    EXPECT_EQ(utf16::substring("😀x", 0, 1), "\xEF\xBF\xBD");  // half a pair is not a character
}

TEST(Utf16, ByteOffsetsAndUnitIndexesRoundTrip) {
    std::string text = "a变😀b";
    EXPECT_EQ(utf16::byteOffset(text, 0), 0u);
    EXPECT_EQ(utf16::byteOffset(text, 1), 1u);
    EXPECT_EQ(utf16::byteOffset(text, 2), 4u);
    EXPECT_EQ(utf16::byteOffset(text, 4), 8u);
    EXPECT_EQ(utf16::byteOffset(text, 99), text.size());
    EXPECT_EQ(utf16::unitIndex(text, 8), 4u);
    EXPECT_EQ(utf16::unitIndex(text, text.size()), 5u);
}

TEST(Utf16, PrefixOfUnitsEndsBetweenCharacters) {
    const std::string family = "👩\u200D👩\u200D👧";  // one character of eight units
    struct Case {
        std::string text;
        std::size_t units;
        std::size_t bytes;
    };
    const Case cases[] = {
        {"abc", 5, 3},
        {"abcdef", 3, 3},
        {"变美记", 2, 6},
        {"a😀b", 2, 1},                   // the pair across the bound stays out whole
        {"a😀b", 3, 5},
        {"aaa😀", 4, 3},                  // also at the text's end
        {"e\u0301e", 1, 0},              // a letter stays with its mark
        {"e\u0301e", 2, 3},
        {family + "x", 7, 0},
        {family + "x", 8, family.size()},
        {"🇨🇳🇯🇵", 6, 8},                   // a flag is two regional indicators
        {"\xff\xfe" "abc", 1, 1},        // a bad byte is a unit of its own
        {"", 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(utf16::utf8PrefixOfUnits(c.text, c.units), c.bytes) << c.units;
    }
    // A letter with thousands of marks, longer than any character laid out whole, is cut between
    // its code points.
    std::string marked = "a";
    for (int i = 0; i < 3000; ++i) marked += "\u0301";
    const std::size_t cut = utf16::utf8PrefixOfUnits(marked, 256);
    EXPECT_EQ(utf16::unitIndex(marked, cut), 256u);
}
