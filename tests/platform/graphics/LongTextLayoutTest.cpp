// A label's text long enough that its line ends are found ahead of Pango: it must come out as
// Pango itself wraps it (a justified text is still wrapped by Pango alone, and justifying moves
// no line end), and draw as its lines' texts laid out alone.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/TextLayout.h"
#include "tests/support/RepeatedText.h"

using namespace qvs;
using qvs::test::repeated;

namespace {

const Font kCommentFont = Font::systemFont(15);

struct LongText {
    const char* name;
    std::string text;
    double width;
    LineBreakMode mode = LineBreakMode::WordWrap;
    // Compared with the endsFoundAhead count, so a row that silently takes the other path fails
    // even when its lines agree.
    bool ahead = true;  // false: left to Pango
};

// Each row must wrap to more than twelve lines, since the tests below read the fourth line and
// expect a limit of twelve to truncate.
std::vector<LongText> longTexts() {
    return {
        {"emoji", repeated("\U0001F600", 1500), 238},
        {"family emoji", repeated("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", 400), 300},
        {"latin words", repeated("the swelling is going down, ", 100), 290},
        {"no-break spaces", repeated("the\u00A0swelling\u00A0is\u00A0going\u00A0down,\u00A0", 100), 290},
        {"spaces at the line ends", repeated("1234567 ", 400), 58},
        {"chinese", repeated("术后第一天，肿得厉害，冰敷了一整天，晚上睡不着。", 150), 290},
        {"chinese and emoji", repeated("恢复得很好😀谢谢大家的关心💕", 250), 238},
        {"letters joined, broken between characters", repeated("a\u200D", 1500), 238, LineBreakMode::CharWrap},
        {"paragraphs, some ending in spaces at the edge",
         repeated(repeated("1234567 ", 30) + "\n" + repeated("😀中", 100) + "\r\n\n" + "1234567  \n", 8), 58},
        {"own line separators and control characters",
         repeated("短行\u2028" + repeated("控制\x01\x02字符\x1b[31m红", 40) + "\u2028" + repeated("1234567 ", 20) +
                      "\u2028",
                  6),
         240},
        // The bidirectional algorithm orders the spaces and controls ending a line apart.
        {"right to left", repeated("\u202Eetirovaf\u202C 名字 \u2067عربى\u2069 ", 150), 238, LineBreakMode::WordWrap,
         false},
    };
}

// The alignment chooses which way the line ends are found, so a Left and a Justified call with the
// same row give the two layouts to compare. Zero lines means no limit.
std::shared_ptr<const TextLayout> laidOutText(const LongText& c, TextAlignment alignment, int lines = 0) {
    TextOptions options;
    options.lineBreakMode = c.mode;
    options.alignment = alignment;
    options.numberOfLines = lines;
    return TextLayout::get(c.text, kCommentFont, c.width, options);
}

}  // namespace

TEST(TextLayoutLongText, LinesEndWherePangoEndsThemAndShowTheTextAsItIs) {
    for (const LongText& c : longTexts()) {
        SCOPED_TRACE(c.name);
        // Starts the count afresh for each row. It is read before the justified layout is made, so
        // it covers the left-aligned one alone.
        TextLayout::clearCache();
        const auto ahead = laidOutText(c, TextAlignment::Left);
        EXPECT_EQ(TextLayout::cacheStats().endsFoundAhead, c.ahead ? 1u : 0u);
        const auto pango = laidOutText(c, TextAlignment::Justified);
        ASSERT_GT(ahead->lineCount(), 10);
        // Fatal, because the loop indexes Pango's lines by the other layout's count.
        ASSERT_EQ(ahead->lineCount(), pango->lineCount());
        for (std::size_t i = 0; i < ahead->lines().size(); ++i) {
            const TextLayout::Line& line = ahead->lines()[i];
            const TextLayout::Line& theirs = pango->lines()[i];
            ASSERT_EQ(line.byteStart, theirs.byteStart) << "line " << i;
            ASSERT_EQ(line.byteLength, theirs.byteLength) << "line " << i;
            EXPECT_NEAR(line.rect.y(), theirs.rect.y(), 0.01) << "line " << i;
            EXPECT_NEAR(line.rect.height(), theirs.rect.height(), 0.01) << "line " << i;
            EXPECT_NEAR(line.baseline, theirs.baseline, 0.01) << "line " << i;
            // Justifying stretches lines, so the widths can't be expected to match. A line may be
            // as wide as the label, or as Pango's own line where that runs further.
            EXPECT_LE(line.rect.width(), std::max(c.width, theirs.rect.width()) + 0.01) << "line " << i;
        }
        EXPECT_EQ(ahead->size().height, pango->size().height);
        EXPECT_EQ(ahead->displayedText(), pango->displayedText());
    }
}

// With a line limit the last line shown ends as Pango ends it: cut, or with an ellipsis.
TEST(TextLayoutLongText, ALineLimitCutsOrEllipsizesTheSameLines) {
    for (const LongText& c : longTexts()) {
        SCOPED_TRACE(c.name);
        for (LineBreakMode mode : {LineBreakMode::Clip, LineBreakMode::TruncateTail}) {
            LongText limited = c;
            // Replaces the row's own mode, so the row that wraps by character is cut and
            // ellipsized like the others.
            limited.mode = mode;
            const auto ahead = laidOutText(limited, TextAlignment::Left, 12);
            const auto pango = laidOutText(limited, TextAlignment::Justified, 12);
            ASSERT_EQ(ahead->lineCount(), pango->lineCount());
            EXPECT_TRUE(ahead->isTruncated());
            EXPECT_EQ(ahead->size().height, pango->size().height);
            EXPECT_EQ(ahead->displayedText(), pango->displayedText());
        }
    }
}

// A line ended ahead draws as its text alone: its separator draws nothing and a space it ends
// with sits where it sits.
TEST(TextLayoutLongText, ALineDrawsAsItsTextAlone) {
    const std::vector<LongText> all = longTexts();
    for (const char* name : {"emoji", "latin words", "chinese and emoji", "spaces at the line ends"}) {
        SCOPED_TRACE(name);
        // The name must match a row exactly, as the result is dereferenced at once. The reference
        // points into all, which has to outlive it.
        const LongText& c = *std::find_if(all.begin(), all.end(), [name](const LongText& k) { return std::string(k.name) == name; });
        const auto layout = laidOutText(c, TextAlignment::Left);
        // Each of these texts is a single paragraph, so its fourth line ends by wrapping and not
        // at a line break of its own.
        const TextLayout::Line& line = layout->lines()[3];
        // Unlimited width keeps the piece from wrapping again. Its bytes include a space the line
        // ends with, so that is laid out too.
        const auto alone = TextLayout::get(layout->text().substr(line.byteStart, line.byteLength), kCommentFont, kUnlimitedWidth);
        // Equal sizes and a scale of 2 let the same x and y name the same spot in both bitmaps.
        // The extra 20 points leave a margin of 10 on each side: a width of 238 gives 258 points,
        // or 516 pixels.
        Canvas whole(Size{c.width + 20, layout->size().height}, 2), single(Size{c.width + 20, layout->size().height}, 2);
        layout->draw(whole.native(), {10, 0}, Color::blackColor());
        // Drawn at the line's own height in the layout, so both copies fall on the same pixel
        // rows.
        alone->draw(single.native(), {10, line.rect.y()}, Color::blackColor());
        const Bitmap& a = *whole.target();
        const Bitmap& b = *single.target();
        int inked = 0, differing = 0;
        // Points become pixels by doubling. Rounding the top up and the bottom down leaves out
        // rows shared with neighbouring lines, which only the whole layout draws: a line from 60.3
        // to 80.3 points is scanned from row 121 to 159.
        for (int y = int(std::ceil(line.rect.y() * 2)); y < int(line.rect.maxY() * 2); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                // Counts the ink of the line drawn alone, so that two blank canvases can't pass as
                // equal.
                inked += b.pixel(x, y).a > 100;
                differing += a.pixel(x, y).a != b.pixel(x, y).a;
            }
        }
        EXPECT_GT(inked, 50);
        EXPECT_EQ(differing, 0);
    }
}
