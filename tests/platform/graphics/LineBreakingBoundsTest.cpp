// Every way of breaking lines returns, whatever the width and the paragraph's indent: another
// user's comment sets its paragraph's indent, and a line end found again and again would hold the
// main thread and fill memory. Around the width the indents run from twice the width outwards to
// twice inwards, over texts shorter and longer than the paragraphs whose line ends are found ahead
// of Pango, with white space at the lines' edges; each layout must come back with lines that take
// the text on, in order, inside the frame.

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/InputLimits.h"
#include "platform/foundation/Utf16.h"
#include "platform/graphics/Framesetter.h"
#include "platform/graphics/LineEndsAhead.h"
#include "platform/graphics/ShapedText.h"
#include "platform/graphics/TextFrame.h"
#include "platform/graphics/TextLayout.h"
#include "tests/support/RepeatedText.h"
#include "tests/support/ReturnsWithin.h"

using namespace qvs;
using qvs::test::repeated;
using qvs::test::returnsWithin;

namespace {

constexpr double kFontSize = 15;

struct Text {
    const char* name;
    std::string text;
};

// The hanging comment, a short one like it, words whose spaces fall at the line edges, and a
// short paragraph before a long one (each paragraph's first line is indented).
std::vector<Text> texts() {
    const std::string comment = "术术术" + repeated("\u3000", 700);
    EXPECT_GT(comment.size(), text::kLineEndsAheadFrom);
    return {
        {"comment of ideographic spaces", comment},
        {"short comment", "术术术" + repeated("\u3000", 40)},
        {"words, spaces at the line edges", repeated("1234567 ", 300) + "   "},
        {"short paragraph, then a long one", "术后第一天\n" + repeated("肿得厉害 ice 冰敷\u3000", 85)},
    };
}

// White space at a line's end hangs past the edge, as Pango has it: it shows nothing.
bool isWhite(char16_t c) { return c == u' ' || c == u'\n' || c == u'\t' || c == u'\u3000' || c == u'\u2028'; }

// Checks a frame laid out without a height limit at `width`: each line takes the text on from
// where the one before ended, and sits in the frame after its first-line indent. Only a line
// narrower than a character, or a character on a line of its own, runs past the edge.
void expectSaneLines(const TextFrame& frame, const std::string& text, double width) {
    const std::u16string units = utf16::fromUtf8(text);
    ASSERT_FALSE(frame.lines().empty());
    std::size_t next = 0;
    for (std::size_t i = 0; i < frame.lines().size(); ++i) {
        SCOPED_TRACE(testing::Message() << "line " << i << " of " << frame.lines().size());
        const TextLine& line = *frame.lines()[i];
        const TextRange range = line.stringRange();
        ASSERT_EQ(range.location, next) << "the lines take the text in order";
        ASSERT_GT(range.length, 0u) << "every line takes some of the text";
        next = range.end();
        const double indent = frame.lineIndents()[i];
        EXPECT_GE(indent, 0);
        EXPECT_LE(indent, std::fmax(0, width - kFontSize)) << "a first line has room for a character";
        const Point origin = frame.lineOrigins()[i];
        EXPECT_GE(origin.x, 0);
        EXPECT_LE(origin.x, width);
        std::size_t shown = range.end();
        while (shown > range.location && isWhite(units[shown - 1])) --shown;
        const bool oneCharacter = shown - range.location <= 1 ||
                                  (shown - range.location == 2 && units[range.location] >= 0xD800 && units[range.location] < 0xDC00);
        if (width >= kFontSize && !oneCharacter)
            EXPECT_LE(origin.x + line.offsetForStringIndex(shown), width + 0.5) << line.displayedText();
        if (i > 0) EXPECT_GE(origin.y, frame.lineOrigins()[i - 1].y);
    }
    // Up to what a cell could show: a line a point wide holds a character.
    const bool atBound = frame.lines().size() == std::size_t(limits::kMaxLaidOutLines) ||
                         frame.usedSize().height + 2 * kFontSize > limits::kMaxLaidOutTextHeight;
    if (!atBound) EXPECT_EQ(next, units.size()) << "the lines cover the text";
}

TextAttributes styled(LineBreakMode mode, double indent) {
    TextAttributes a;
    a.font = Font::systemFont(kFontSize);
    ParagraphStyle style;
    style.lineBreakMode = mode;
    style.firstLineHeadIndent = indent;
    a.paragraphStyle = style;
    return a;
}

}  // namespace

TEST(LineBreakingBounds, AnyIndentAroundTheWidthLaysOutSaneLines) {
    struct Width {
        double width;
        std::vector<double> indents;
    };
    // Narrower than a character every indent comes to none, narrower than two to one of two:
    // lines of a character each cost the most to check, so fewer indents there.
    std::vector<Width> widths{{1, {-2}}, {20, {-40, 40}}};
    for (double w : {100.0, 238.0, 252.0, 400.0}) {
        Width entry{w, {}};
        for (double f : {-2.0, -1.03, -1.0, 0.0, 0.5, 0.97, 2.0}) entry.indents.push_back(f * w);
        widths.push_back(entry);
    }
    // The indents that hung the comment label (252 points) and the framesetter at 238.
    widths.push_back({252, {-253, -260, -267}});
    widths.push_back({238, {-240, -245, -250}});
    const auto all = texts();
    returnsWithin(60, "laying the table out", [&] {
        int round = 0;
        for (const Text& t : all) {
            for (const Width& w : widths) {
                for (double indent : w.indents) {
                    // Word and character wrapping in turn: the label breaks between characters.
                    const LineBreakMode mode = round++ % 2 ? LineBreakMode::WordWrap : LineBreakMode::CharWrap;
                    SCOPED_TRACE(testing::Message() << t.name << " at width " << w.width << " indent " << indent
                                                    << (mode == LineBreakMode::WordWrap ? " word" : " char")
                                                    << " wrap");
                    Framesetter::clearCache();
                    const Framesetter setter(AttributedString(t.text, styled(mode, indent)));
                    expectSaneLines(*setter.createFrame({0, 0}, Rect{0, 0, w.width, 0}), t.text, w.width);
                }
            }
        }
    });
}

// The shaping of a paragraph on its own, whoever asks: an indent out of the width leaves no line
// with less than no room.
TEST(LineBreakingBounds, AShapedParagraphTakesAnyIndentWithinItsWidth) {
    const std::string comment = "术术术" + repeated("\u3000", 700);
    const AttributedString piece(comment, styled(LineBreakMode::CharWrap, 0));
    returnsWithin(60, "shaping", [&] {
        for (double width : {238.0, 252.0}) {
            for (double indent : {-2 * width, -width - 8, -width, width, width + 8, 2 * width}) {
                SCOPED_TRACE(testing::Message() << "width " << width << " indent " << indent);
                const auto shaped = text::ShapedText::make(piece, {{0, piece.length(), 0, false}}, width,
                                                           LineBreakMode::CharWrap, false, indent);
                EXPECT_GT(shaped->lineCount(), 1);
                EXPECT_LE(std::size_t(shaped->lineCount()), piece.length());
            }
        }
    });
}

// A truncating paragraph keeps to one line in the room its indent leaves.
TEST(LineBreakingBounds, ATruncatedLineKeepsToTheRoomItsIndentLeaves) {
    const std::string comment = "术术术" + repeated("\u3000", 700);
    returnsWithin(60, "truncating", [&] {
        for (double width : {9.0, 252.0}) {
            for (double indent : {-2 * width, -260.0, 0.0, width, 2 * width}) {
                SCOPED_TRACE(testing::Message() << "width " << width << " indent " << indent);
                const Framesetter setter(AttributedString(comment, styled(LineBreakMode::TruncateTail, indent)));
                const auto frame = setter.createFrame({0, 0}, Rect{0, 0, width, 0});
                ASSERT_EQ(frame->lines().size(), 1u);
                const double x = frame->lineOrigins()[0].x;
                EXPECT_GE(x, 0);
                // Narrower than a character, the ellipsis alone shows.
                EXPECT_LE(x + frame->lines()[0]->width(), std::fmax(width, kFontSize) + 0.5);
            }
        }
    });
}

// Plain text laid out at any width, tiny or beyond Pango's units, with white space at the edges.
TEST(LineBreakingBounds, PlainTextAtAnyWidthReturnsWithLinesInOrder) {
    const auto all = texts();
    returnsWithin(60, "plain text layouts", [&] {
        for (const Text& t : all) {
            for (double width : {1e-4, 1.0, 9.0, 252.0, 1e7, 1e12}) {
                for (LineBreakMode mode : {LineBreakMode::WordWrap, LineBreakMode::CharWrap}) {
                    SCOPED_TRACE(testing::Message() << t.name << " at width " << width);
                    TextLayout::clearCache();
                    TextOptions options;
                    options.lineBreakMode = mode;
                    const auto layout = TextLayout::get(t.text, Font::systemFont(kFontSize), width, options);
                    ASSERT_GT(layout->lineCount(), 0);
                    std::size_t next = 0;
                    for (const TextLayout::Line& line : layout->lines()) {
                        // Pango's lines leave out the new line that ends a paragraph.
                        if (next < t.text.size() && t.text[next] == '\n') ++next;
                        ASSERT_EQ(line.byteStart, next);
                        ASSERT_GT(line.byteLength, 0u);
                        next = line.byteStart + line.byteLength;
                    }
                    if (!layout->isTruncated()) {
                        EXPECT_EQ(next, layout->text().size()) << "the lines cover the text";
                    } else {
                        // Cut only at a bound on what any text lays out, and within it.
                        const int count = layout->lineCount();
                        EXPECT_LT(next, t.text.size()) << "a truncated layout leaves text out";
                        EXPECT_LE(count, limits::kMaxLaidOutLines);
                        EXPECT_LE(layout->size().height, limits::kMaxLaidOutTextHeight);
                        for (int i = 1; i < count; ++i)
                            EXPECT_LE(layout->lines()[std::size_t(i)].rect.maxY(), limits::kMaxLaidOutTextHeight) << "line " << i;
                        const double lineHeight = layout->lines().back().rect.height();
                        EXPECT_TRUE(count == limits::kMaxLaidOutLines ||
                                    layout->size().height + 2 * lineHeight > limits::kMaxLaidOutTextHeight)
                            << count << " lines, " << layout->size().height << " points high";
                    }
                    if (width >= 252) {
                        for (const TextLayout::Line& line : layout->lines()) {
                            // But for white space hanging past the edge.
                            const std::string_view shown(layout->text().data() + line.byteStart, line.byteLength);
                            if (shown.ends_with(" ") || shown.ends_with("\u3000")) continue;
                            EXPECT_LE(line.rect.maxX(), width + 0.5) << shown;
                        }
                    }
                }
            }
        }
    });
}
