// Every forced line break (LF, CR, CR LF, VT, FF, NEL, U+2028, U+2029) is one to the cut before
// layout, the line breaking and both layouts, as "\n" is: another user's text of 19,900 of any
// kind lays out as many lines as one of "\n", after a letter or alone, and is cut where "\n" is.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/InputLimits.h"
#include "platform/foundation/LineBreaks.h"
#include "platform/foundation/Utf16.h"
#include "platform/graphics/Framesetter.h"
#include "platform/graphics/TextFrame.h"
#include "platform/graphics/TextLayout.h"
#include "tests/support/ForcedBreakKinds.h"
#include "tests/support/RepeatedText.h"

using namespace qvs;
using qvs::test::repeated;

namespace {

using BreakKind = qvs::test::ForcedBreakKind;
using qvs::test::forcedBreakKinds;

// A floor's width and the largest font markup allows, as a comment of line ends is shown.
constexpr double kFloorWidth = 290;

TEST(ForcedLineBreaks, EveryKindIsOneBreakOfItsOwnLength) {
    for (const BreakKind& kind : forcedBreakKinds()) {
        SCOPED_TRACE(kind.name);
        EXPECT_EQ(linebreaks::forcedBreakBytes(kind.text, 0), kind.text.size());
        EXPECT_EQ(linebreaks::forcedBreakBytes("a" + kind.text, 0), 0u);
        // A break cut short is none: the lead byte of a separator alone, a lone C2.
        EXPECT_EQ(linebreaks::forcedBreakBytes(kind.text.substr(0, kind.text.size() - 1), 0),
                  kind.text == "\r\n" ? 1u : 0u);
    }
    EXPECT_EQ(linebreaks::forcedBreakBytes("\u2027", 0), 0u);  // the hyphenation point next to them
    EXPECT_EQ(linebreaks::forcedBreakBytes("\u202A", 0), 0u);
    EXPECT_EQ(linebreaks::forcedBreakBytes("\u0084", 0), 0u);
}

// On one line each break is one space, CR LF too; text without one is left as it is.
TEST(ForcedLineBreaks, OnOneLineEveryKindIsASpace) {
    for (const BreakKind& kind : forcedBreakKinds()) {
        SCOPED_TRACE(kind.name);
        EXPECT_TRUE(linebreaks::hasForcedBreak("ab" + kind.text));
        EXPECT_EQ(linebreaks::onOneLine("ab" + kind.text + "cd"), "ab cd");
        EXPECT_EQ(linebreaks::onOneLine(kind.text + kind.text + "美"), "  美");
    }
    EXPECT_EQ(linebreaks::onOneLine("a\n\rb"), "a  b") << "LF CR is two breaks";
    for (const char* none : {"", "ab", "a\u2027b", "a\tb", "\xC2"}) {
        EXPECT_FALSE(linebreaks::hasForcedBreak(none)) << none;
        EXPECT_EQ(linebreaks::onOneLine(none), none);
    }
}

TEST(ForcedLineBreaks, TheCutBeforeLayoutKeepsAsManyOfEveryKind) {
    constexpr std::size_t kCount = 19900, kKept = limits::kMaxLaidOutLines;
    for (const BreakKind& kind : forcedBreakKinds()) {
        for (const bool afterALetter : {true, false}) {
            SCOPED_TRACE(std::string(kind.name) + (afterALetter ? " after a letter" : " alone"));
            const std::string piece = (afterALetter ? "a" : "") + kind.text;
            const std::string text = repeated(piece, kCount);
            // The text before the 1,001st break: 1,000 breaks, the letter before it included.
            EXPECT_EQ(utf16::utf8PrefixOfLines(text, kKept + 1), kKept * piece.size() + (afterALetter ? 1 : 0));
            EXPECT_EQ(utf16::utf8PrefixOfLines(text, 3), 2 * piece.size() + (afterALetter ? 1 : 0));
        }
    }
}

TEST(ForcedLineBreaks, EveryKindLaysOutTheLinesOfANewLine) {
    const Font font = Font::systemFont(limits::kMaxMarkupFontSize);
    TextAttributes attributes;
    attributes.font = font;
    auto framesetterLines = [&](const std::string& text) {
        return Framesetter(AttributedString(text, attributes)).lineCount(kFloorWidth);
    };
    auto labelLines = [&](const std::string& text) { return TextLayout::get(text, font, kFloorWidth)->lineCount(); };
    for (const BreakKind& kind : forcedBreakKinds()) {
        SCOPED_TRACE(kind.name);
        // Between letters: three lines.
        const std::string between = "a" + kind.text + "b" + kind.text + "c";
        EXPECT_EQ(framesetterLines(between), 3);
        EXPECT_EQ(labelLines(between), 3);
        for (const bool afterALetter : {true, false}) {
            SCOPED_TRACE(afterALetter ? "after a letter" : "alone");
            const std::string many = repeated((afterALetter ? "a" : "") + kind.text, 19900);
            const std::string newLines = repeated(afterALetter ? "a\n" : "\n", 19900);
            EXPECT_EQ(framesetterLines(many), framesetterLines(newLines));
            EXPECT_EQ(labelLines(many), labelLines(newLines));
        }
    }
}

}  // namespace
