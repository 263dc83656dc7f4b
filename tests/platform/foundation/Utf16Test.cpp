#include "platform/foundation/Utf16.h"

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
