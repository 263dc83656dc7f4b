// No text is laid out past what a cell could show, in lines or in height, whatever its width, its
// font and its own limits: another user's comment of nothing but line ends in the largest font
// markup allows (tens of thousands of lines in every row that shows it) stops at the bound, while
// an honest text of the most the server takes is laid out whole. A label's layout past the bound
// holds only the lines it shows.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/InputLimits.h"
#include "platform/graphics/Framesetter.h"
#include "platform/graphics/TextLayout.h"
#include "tests/support/RepeatedText.h"

using namespace qvs;
using qvs::test::repeated;

namespace {

struct BoundCase {
    const char* name;
    std::string text;
    double fontSize;
    double width;
    bool whole;  // an honest text, laid out whole
};

std::vector<BoundCase> boundCases() {
    return {
        {"line ends in the largest markup font", repeated("\n", 19900), limits::kMaxMarkupFontSize, 290, false},
        {"line ends in a small font", repeated("\n", 19900), 10, 290, false},
        {"carriage returns and line feeds", repeated("\r\n", 9000), 15, 290, false},
        {"line and paragraph separators", repeated("a\u2028b\u2029", 3000), 15, 290, false},
        {"one character a line", repeated("字\n", 6000), 15, 0, false},
        {"vertical tabs after letters", repeated("a\v", 19900), limits::kMaxMarkupFontSize, 290, false},
        {"next lines in a small font", repeated("\u0085", 19900), 10, 290, false},
        {"form feeds", repeated("\f", 19900), 15, 290, false},
        // Wrapped, not broken: 1,320 lines and 91,745 points in a label.
        {"the most laid out of Chinese in the largest markup font", repeated("术", 6600), limits::kMaxMarkupFontSize,
         290, false},
        {"the most the server takes, in Chinese", repeated("术后第一天，肿得厉害，冰敷了一整天。\n", 360), 15, 290, true},
        {"the most the server takes, in words", repeated("the swelling is going down, ", 700), 15, 290, true},
    };
}

TEST(LaidOutTextBounds, AFrameLaysOutAtMostTheLinesAndHeightACellShows) {
    for (const auto& c : boundCases()) {
        SCOPED_TRACE(c.name);
        TextAttributes attributes;
        attributes.font = Font::systemFont(c.fontSize);
        Framesetter setter(AttributedString(c.text, attributes));
        for (const Rect& rect : {Rect{0, 0, c.width, 0}, Rect{0, 0, c.width, 1e9}}) {
            auto frame = setter.createFrame({0, 0}, rect);
            EXPECT_LE(frame->lines().size(), std::size_t(limits::kMaxLaidOutLines));
            EXPECT_LE(frame->usedSize().height, limits::kMaxLaidOutTextHeight);
            EXPECT_GT(frame->lines().size(), 0u);
            EXPECT_EQ(frame->visibleStringRange().length == setter.string().length(), c.whole);
        }
        EXPECT_LE(setter.suggestFrameSize({0, 0}, {c.width, 0}).height, limits::kMaxLaidOutTextHeight);
        EXPECT_LE(setter.lineCount(c.width), limits::kMaxLaidOutLines);
    }
}

TEST(LaidOutTextBounds, ALabelsLayoutHoldsAtMostTheLinesAndHeightACellShows) {
    for (const auto& c : boundCases()) {
        SCOPED_TRACE(c.name);
        for (int numberOfLines : {0, 5, 100000}) {
            TextOptions options;
            options.numberOfLines = numberOfLines;
            auto layout = TextLayout::get(c.text, Font::systemFont(c.fontSize), c.width, options);
            const int most = numberOfLines > 0 ? std::min(numberOfLines, limits::kMaxLaidOutLines)
                                               : limits::kMaxLaidOutLines;
            EXPECT_LE(layout->lineCount(), most);
            EXPECT_LE(layout->size().height, limits::kMaxLaidOutTextHeight);
            EXPECT_GT(layout->lineCount(), 0);
            EXPECT_EQ(layout->isTruncated(), !(c.whole && numberOfLines != 5));
            // Past the bound, the layout keeps the text (and Pango's glyphs) of the lines it shows.
            if (!c.whole && numberOfLines != 5) {
                const TextLayout::Line& last = layout->lines().back();
                EXPECT_LE(layout->text().size(), last.byteStart + last.byteLength);
            }
        }
    }
}

}  // namespace
