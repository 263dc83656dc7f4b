/*
 * Checks attributed text, whose ranges count UTF-16 units while its bytes are UTF-8, together with
 * the unit index, colour parsing and font lookup. The run tests change attributes and then compare
 * the full list of ranges, which must cover the text without gaps and join neighbours with equal
 * attributes. Ranges are written as location and length.
 */
#include "platform/graphics/AttributedString.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/Utf16.h"
#include "platform/foundation/Utf16Index.h"

using namespace qvs;

namespace {

TextAttributes colored(const Color& c) {
    TextAttributes a;
    a.foregroundColor = c;
    return a;
}

TextAttributes underlined() {
    TextAttributes a;
    a.underlineStyle = UnderlineStyle::Single;
    return a;
}

// Leaves the attributes out, so that a test can state the whole split in one comparison and look
// at single units with attributesAt().
std::vector<TextRange> rangesOf(const AttributedString& s) {
    std::vector<TextRange> out;
    for (const auto& r : s.runs()) out.push_back(r.range);
    return out;
}

}  // namespace

TEST(Utf16Index, AgreesWithTheSlowWalkOnMixedText) {
    // Long enough to cross several checkpoints, with pairs on checkpoint boundaries.
    std::string text;
    // With é as one code point, a round has 1 + 1 + 2 + 1 = 5 units in 3 + 1 + 4 + 2 = 10 bytes,
    // so the text has 200 units in 400 bytes.
    for (int i = 0; i < 40; ++i) text += "中a😀é";
    Utf16Index index(text);
    ASSERT_EQ(index.length(), utf16::length(text));
    // The bound is included, because the position after the last character is a valid index too.
    for (std::size_t unit = 0; unit <= index.length(); ++unit) {
        std::size_t byte = index.byteOffset(text, unit);
        SCOPED_TRACE(unit);
        EXPECT_EQ(index.unitIndex(text, byte), utf16::unitIndex(text, byte));
        // Inside a pair: the pair's start, never its middle.
        EXPECT_LE(index.unitIndex(text, byte), unit);
        // At most one unit is lost on the way back. Unit 3 is the low half of the first 😀: it
        // gives byte 4, which reads back as unit 2.
        EXPECT_GE(index.unitIndex(text, byte) + 1, unit);
    }
    // This also asks about bytes in the middle of a character, where the two may differ, but the
    // index must not run ahead of the slow walk.
    for (std::size_t byte = 0; byte <= text.size(); ++byte) {
        EXPECT_LE(index.unitIndex(text, byte), utf16::unitIndex(text, byte));
    }
    // Growing the text indexes only the new part.
    std::string grown = text + "😀x";
    // Takes the whole grown text and the byte at which the old text ended.
    index.append(grown, text.size());
    EXPECT_EQ(index.length(), utf16::length(grown));
    EXPECT_EQ(index.byteOffset(grown, index.length() - 1), grown.size() - 1);
}

TEST(AttributedString, RunsSplitMergeAndStayCoalesced) {
    AttributedString s("0123456789");
    s.addAttributes({2, 3}, colored(Color::redColor()));
    // {2, 3} covers units 2 to 4, which splits the ten units into 0-1, 2-4 and 5-9.
    EXPECT_EQ(rangesOf(s), (std::vector<TextRange>{{0, 2}, {2, 3}, {5, 5}}));
    // Merging keeps the colour and adds the underline over the overlap only.
    s.addAttributes({4, 4}, underlined());
    // {4, 4} covers units 4 to 7: unit 4 has both attributes, 5 to 7 only the underline, 8 and 9
    // neither.
    EXPECT_EQ(rangesOf(s), (std::vector<TextRange>{{0, 2}, {2, 2}, {4, 1}, {5, 3}, {8, 2}}));
    EXPECT_TRUE(s.attributesAt(4).foregroundColor.has_value());
    EXPECT_EQ(s.attributesAt(4).underlineStyle, UnderlineStyle::Single);
    EXPECT_FALSE(s.attributesAt(5).foregroundColor.has_value());
    // Replacing everything with nothing leaves one run.
    s.setAttributes({0, 10}, {});
    EXPECT_EQ(rangesOf(s), (std::vector<TextRange>{{0, 10}}));
    // Out-of-range and empty ranges change nothing; a range past the end is clamped.
    s.addAttributes({20, 3}, underlined());
    s.addAttributes({3, 0}, underlined());
    EXPECT_EQ(rangesOf(s), (std::vector<TextRange>{{0, 10}}));
    s.addAttributes({8, 100}, underlined());
    EXPECT_EQ(rangesOf(s), (std::vector<TextRange>{{0, 8}, {8, 2}}));
}

TEST(AttributedString, BoundariesInsideSurrogatePairsMoveToThePairStart) {
    AttributedString s("a😀b");  // units: a, high, low, b
    ASSERT_EQ(s.length(), 4u);
    s.addAttributes({2, 2}, underlined());  // starts on the low half
    // The start moves back from 2 to 1 while the end stays at 2 + 2 = 4, so the length grows from
    // 2 to 3.
    EXPECT_EQ(rangesOf(s), (std::vector<TextRange>{{0, 1}, {1, 3}}));
    EXPECT_EQ(s.text({2, 1}), "😀");  // from the low half: the whole pair
    EXPECT_EQ(s.text({1, 2}), "😀");
    AttributedString sub = s.substring({1, 3});
    EXPECT_EQ(sub.string(), "😀b");
    EXPECT_EQ(sub.runs().size(), 1u);
}

TEST(AttributedString, AppendingKeepsRunsAndMendsInvalidText) {
    AttributedString s("中文", colored(Color::redColor()));
    s.append("ab", colored(Color::redColor()));
    EXPECT_EQ(s.runs().size(), 1u);
    s.append(AttributedString("😀", underlined()));
    EXPECT_EQ(rangesOf(s), (std::vector<TextRange>{{0, 4}, {4, 2}}));
    AttributedString bad(std::string("x\xff\xfey"));
    // 0xFF and 0xFE never occur in UTF-8. Each becomes a U+FFFD of its own, one unit long, which
    // makes 4 units with x and y.
    EXPECT_EQ(bad.string(), "x\uFFFD\uFFFDy");
    EXPECT_EQ(bad.length(), 4u);
    AttributedString copy = s;
    EXPECT_EQ(copy, s);
    EXPECT_EQ(copy.hash(), s.hash());
    // Unit 4 follows 中文 (6 bytes) and ab (2 bytes), so it starts at byte 8.
    EXPECT_EQ(copy.byteOffset(4), std::string("中文ab").size());
}

TEST(Color, NamedColoursComeFromTheFixedTableOnly) {
    struct Case {
        const char* name;
        std::optional<Color> expected;
    } cases[] = {
        {"red", Color::redColor()},         {"darkGray", Color::darkGrayColor()}, {"DARKGRAY", Color::darkGrayColor()},
        {"clear", Color::clearColor()},     {"brown", Color::brownColor()},       {"lightGray", Color::lightGrayColor()},
        {"systemRed", std::nullopt},        {"redColor", std::nullopt},           {"", std::nullopt},
        {"pink", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Color::named(c.name), c.expected);
    }
    EXPECT_EQ(Color::fromHex("#fb7c6b"), Color::rgba(0xfb / 255.0, 0x7c / 255.0, 0x6b / 255.0));
    // Blanks around the digits are dropped and the # may be left out.
    EXPECT_EQ(Color::fromHex(" FFFFFF "), Color::rgba(1, 1, 1));
    // In the short form each digit stands for two: f00 reads as ff0000.
    EXPECT_EQ(Color::fromHex("#f00"), Color::rgba(1, 0, 0));
    EXPECT_EQ(Color::fromHex("#12345"), std::nullopt);
    EXPECT_EQ(Color::fromHex("#zzzzzz"), std::nullopt);
}

TEST(Font, InstalledFacesOnlyWhenTheFamilyExists) {
    // Needs the Noto Sans CJK SC family on the machine that runs the test.
    auto cjk = Font::installed("Noto Sans CJK SC", 13);
    ASSERT_TRUE(cjk.has_value());
    EXPECT_EQ(cjk->pointSize(), 13);
    // The part after the hyphen asks for a style and does not belong to the family name.
    auto bold = Font::installed("Noto Sans CJK SC-Bold", 13);
    ASSERT_TRUE(bold.has_value());
    EXPECT_TRUE(bold->isBold());
    EXPECT_FALSE(Font::installed("No Such Face", 13).has_value());
    // named() keeps falling back, with the asked style.
    Font fallback = Font::named("No Such Face-Bold", 13);
    EXPECT_EQ(fallback.family(), Font::systemFamily());
    EXPECT_TRUE(fallback.isBold());
}
