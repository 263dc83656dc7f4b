#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/graphics/TextLayout.h"
#include "platform/ui/controls/Label.h"
#include "tests/support/ForcedBreakKinds.h"

namespace qvs {
namespace {

struct FitCase {
    const char* name;
    std::string text;
    double fontSize;
    int lines;
    double width;     // the label's width before sizeToFit
    double wrapWidth; // the width the text is expected to be laid out at (0: no limit)
};

TEST(LabelTest, SizeToFitMeasuresWithTheTextLayout) {
    const std::vector<FitCase> cases = {
        {"one line ignores the width", "美丽日记 Beauty diary", 15, 1, 40, 0},
        {"any lines wrap at the width", "美丽日记 Beauty diary, day three after the operation", 14, 0, 120, 120},
        {"three lines at most", "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五", 16, 3, 100, 100},
        {"no width means no wrapping", "A long line that would wrap", 14, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Label label({10, 20, c.width, 10});
        label.setText(c.text);
        label.setFont(Font::systemFont(c.fontSize));
        label.setNumberOfLines(c.lines);
        label.sizeToFit();
        TextOptions options;
        options.lineBreakMode = label.lineBreakMode();
        options.numberOfLines = c.lines;
        Size laid = TextLayout::get(c.text, Font::systemFont(c.fontSize), c.wrapWidth, options)->size();
        EXPECT_EQ(label.frame(), (Rect{10, 20, std::ceil(laid.width), std::ceil(laid.height)}));
        if (c.wrapWidth > 0) {
            EXPECT_LE(label.frame().width(), c.wrapWidth);
        }
    }
    Label empty({5, 5, 50, 50});
    empty.sizeToFit();
    EXPECT_EQ(empty.frame(), (Rect{5, 5, 0, 0}));
}

TEST(LabelTest, DefaultsAreThePhones) {
    Label label;
    EXPECT_EQ(label.font(), Font::systemFont(17));
    EXPECT_EQ(label.textColor(), Color::blackColor());
    EXPECT_EQ(label.numberOfLines(), 1);
    EXPECT_EQ(label.lineBreakMode(), LineBreakMode::TruncateTail);
    EXPECT_FALSE(label.isUserInteractionEnabled());
    EXPECT_FALSE(label.backgroundColor().has_value());
}

TEST(LabelTest, ShrinksToFitOnlyDownToItsMinimum) {
    const std::string text = "已到达底部 :) and a little more";
    Label label({0, 0, 88, 12.5});
    label.setText(text);
    label.setFont(Font::systemFont(12));
    label.setAdjustsFontSizeToFitWidth(true);
    // Without a minimum the font stays.
    EXPECT_EQ(label.fontForDrawing().pointSize(), 12);

    label.setMinimumScaleFactor(0.5);
    Font shrunk = label.fontForDrawing();
    EXPECT_LT(shrunk.pointSize(), 12);
    EXPECT_GE(shrunk.pointSize(), 6);
    EXPECT_LE(TextLayout::get(text, shrunk, kUnlimitedWidth)->size().width, 88);
    // Half a point more would not fit, unless the minimum was reached.
    if (shrunk.pointSize() > 6) {
        EXPECT_GT(TextLayout::get(text, shrunk.withSize(shrunk.pointSize() + 0.5), kUnlimitedWidth)->size().width, 88);
    }

    label.setMinimumScaleFactor(0.9);
    EXPECT_EQ(label.fontForDrawing().pointSize(), 12 * 0.9);

    label.setText("短");
    EXPECT_EQ(label.fontForDrawing().pointSize(), 12);
}

TEST(LabelTest, DrawsOnlyTheLinesThatFitItsHeight) {
    Label label({0, 0, 100, 0});
    label.setText("第一行的文字很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长");
    label.setFont(Font::systemFont(14));
    label.setNumberOfLines(0);
    int all = label.layoutForDrawing()->lineCount();
    ASSERT_GT(all, 3);
    double lineHeight = label.layoutForDrawing()->lines()[0].rect.height();
    label.setFrame({0, 0, 100, lineHeight * 2 + 1});
    auto layout = label.layoutForDrawing();
    EXPECT_EQ(layout->lineCount(), 2);
    EXPECT_TRUE(layout->isTruncated());
    EXPECT_NE(layout->displayedText().find("\u2026"), std::string::npos);
    Rect text = label.textRectForBounds(label.bounds(), 0);
    EXPECT_NEAR(text.midY(), label.bounds().midY(), 1e-9);
}

// A label of one line (a nickname, a title, the navigation bar's) shows every line break of
// another user's text as a space: laid out as it is, the text after the break would stand on a
// line nobody sees. Labels of more lines keep their breaks; the text is kept as it was set.
TEST(LabelTest, OneLineShowsEveryLineBreakAsASpace) {
    const Font font = Font::systemFont(17);
    Label reference({0, 0, 300, 30});
    reference.setText("ab cd");
    const Size oneLine = reference.sizeThatFits({300, 0});
    for (const auto& kind : test::forcedBreakKinds()) {
        SCOPED_TRACE(kind.name);
        const std::string text = "ab" + kind.text + "cd";
        for (LineBreakMode mode : {LineBreakMode::TruncateTail, LineBreakMode::Clip, LineBreakMode::TruncateMiddle}) {
            Label label({0, 0, 300, 30});
            label.setLineBreakMode(mode);
            label.setText(text);
            EXPECT_EQ(label.text(), text);
            EXPECT_EQ(label.layoutForDrawing()->displayedText(), "ab cd");
            EXPECT_EQ(label.sizeThatFits({300, 0}), oneLine);
        }
        // Shrunk to fit its width, it measures the text it shows.
        Label shrinking({0, 0, oneLine.width - 4, 30});
        shrinking.setAdjustsFontSizeToFitWidth(true);
        shrinking.setMinimumScaleFactor(0.5);
        shrinking.setText(text);
        EXPECT_LT(shrinking.fontForDrawing().pointSize(), font.pointSize());
        EXPECT_EQ(shrinking.layoutForDrawing()->displayedText(), "ab cd");

        Label lines({0, 0, 300, 60});
        lines.setNumberOfLines(0);
        lines.setText(text);
        EXPECT_EQ(lines.layoutForDrawing()->lineCount(), 2);
        EXPECT_GT(lines.sizeThatFits({300, 0}).height, oneLine.height);
    }
}

TEST(LabelTest, ALongTextCostsOnlyWhatTheHeightShows) {
    // Another user's megabyte of text in a label of some five lines.
    std::string text;
    while (text.size() < (1u << 20)) text += "术后第一天，肿得厉害，冰敷了一整天，晚上睡不着。\n";
    Label label({0, 0, 290, 100});
    label.setFont(Font::systemFont(14));
    label.setNumberOfLines(0);
    label.setText(text);
    auto layout = label.layoutForDrawing();
    EXPECT_LT(layout->text().size(), 200u * 1024) << "laid out no further than the height reaches";
    EXPECT_TRUE(layout->isTruncated());
    EXPECT_LE(layout->size().height, 100 + 1e-6);
    // The lines shown are those of the whole text: the same as of a short prefix of it.
    Label shortOne({0, 0, 290, 100});
    shortOne.setFont(Font::systemFont(14));
    shortOne.setNumberOfLines(0);
    shortOne.setText(text.substr(0, 2000 * 3));
    EXPECT_EQ(layout->displayedText(), shortOne.layoutForDrawing()->displayedText());
}

}  // namespace
}  // namespace qvs
