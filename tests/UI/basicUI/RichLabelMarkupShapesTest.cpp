// Markup costs what a label shows, not what was sent: a floor's label of another user's markup,
// whatever its paragraphs, attributes, fonts, words, clusters or tags, holds styled text, runs
// and laid-out lines within what its lines show, counted here as the label holds them.

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UI/basicUI/VexRichLabel.h"
#include "platform/foundation/InputLimits.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/OutsideFonts.h"
#include "platform/graphics/TextFrame.h"
#include "tests/support/RepeatedText.h"

using namespace qvs;
using qvs::test::repeated;

namespace {

// Numbers markup readers take wrongly: past any bound, overflowing, or not numbers.
const char* const kBadNumbers[] = {"1e999", "-1e999", "nan", "inf", "-inf", "99999999999999999999999", "-2147483649",
                                   "0x7fffffff", "1e-999", "320.000001", "-0", "abc", "49", "-49", "1000", ""};

// Pieces made by `piece(i)`, for i from 0, to some 80 KB (the most of one markup parsed).
template <class Piece> std::string upTo80KB(Piece piece) {
    std::string text;
    for (std::size_t i = 0; text.size() < limits::kMaxParsedMarkupBytes; ++i) text += piece(i);
    return text;
}

std::string bad(std::size_t i) { return kBadNumbers[i % (sizeof kBadNumbers / sizeof *kBadNumbers)]; }

struct Shape {
    const char* name;
    std::string markup;
};

std::vector<Shape> shapes() {
    return {
        {"paragraphs indented past any bound", upTo80KB([](std::size_t i) { return "<p indent=" + bad(i) + ">术</p>"; })},
        {"every attribute past its bound", upTo80KB([](std::size_t i) {
             return "<font size=" + bad(i) + " kern=" + bad(i + 3) + " stroke=" + bad(i + 5) + " underline=" +
                    bad(i + 7) + " color=#zz>字</font><p align=" + bad(i) + " indent=" + bad(i + 1) +
                    " linebreakmode=x>段</p><u color=" + bad(i) + ">下</u>";
         })},
        {"a font for each character", upTo80KB([](std::size_t i) {
             static const char* const faces[] = {"C059", "P052-Bold", "Z003", "NoSuchFace"};
             return "<font size=" + std::to_string(i % 48 + 1) + " kern=" + std::to_string(long(i * 7 % 97) - 48) +
                    " face=" + faces[i % 4] + ">" + (i % 3 == 0 ? "a" : i % 3 == 1 ? "术" : "😀") + "</font>";
         })},
        {"12,000-letter words at size 48",
         "<font size=48>" + upTo80KB([](std::size_t i) { return std::string(12000, char('a' + i % 26)) + "\n"; })},
        {"clusters, joiners and overrides", upTo80KB([](std::size_t i) {
             switch (i % 4) {
             case 0: return "a" + repeated("\u0301", 3000) + " ";
             case 1: return "\U0001F469" + repeated("\u200D\U0001F469", 1000) + " ";
             case 2: return repeated("术\u200D", 1000) + " ";
             default: return repeated("\u202E\u202D\u2067\u2066\u202B", 400) + "名字反转 ";
             }
         })},
        {"tags 64 deep then a thousand more", upTo80KB([](std::size_t) {
             return repeated("<font size=48 kern=48>", 1064) + "深" + repeated("</font>", 1064);
         })},
        {"plain Chinese", repeated("术后第一天，肿得厉害，冰敷了一整天。", 3000)},
    };
}

// What a label holds of its text once laid out and drawn.
struct Held {
    std::size_t styledRuns = 0;
    std::size_t styledBytes = 0;  // the styled text and its runs
    std::size_t lines = 0;
    std::size_t shownUnits = 0;   // of the text, in the lines
    std::size_t glyphRuns = 0;
    std::size_t lineBytes = 0;    // the lines' glyph runs and their positions
    double height = 0;
};

Held heldBy(const VexRichLabel& label) {
    Held held;
    const AttributedString& styled = label.styledText();
    held.styledRuns = styled.runs().size();
    held.styledBytes = styled.string().size() + held.styledRuns * sizeof(AttributedString::Run);
    const TextFrame& frame = *label.textFrame();
    held.lines = frame.lines().size();
    held.height = frame.usedSize().height;
    for (const auto& line : frame.lines()) {
        held.shownUnits += line->stringRange().length;
        held.glyphRuns += line->glyphRuns().size();
        for (const GlyphRun& run : line->glyphRuns())
            held.lineBytes += sizeof(GlyphRun) + run.glyphCount() * (2 * sizeof(double) + sizeof(std::size_t));
    }
    return held;
}

constexpr double kFloorWidth = 290;

std::shared_ptr<VexRichLabel> floorLabel(const std::string& markup) {
    auto label = std::make_shared<VexRichLabel>(Rect{0, 0, kFloorWidth, 0});
    label->setFont(Font::systemFont(15));
    label->setComponentsAndPlainText(VexRichLabel::extractTextStyle(markup));
    label->sizeToFit();
    return label;
}

// The lines a floor shows, at most a styled run and a glyph run of each character they show,
// whatever was sent.
TEST(RichLabelMarkupShapes, AFloorsLabelHoldsWhatItsLinesShow) {
    constexpr std::size_t kBytesPerShownUnit = 1024, kBytesPerLine = 1024, kBytes = 64 * 1024;
    for (const Shape& shape : shapes()) {
        SCOPED_TRACE(shape.name);
        auto label = floorLabel(shape.markup);
        Canvas canvas(Size{kFloorWidth, 568}, 2);
        label->draw(canvas, label->bounds());
        EXPECT_EQ(canvas.failure(), nullptr);
        ASSERT_TRUE(label->textFrame());
        const Held held = heldBy(*label);
        EXPECT_GT(held.lines, 0u);
        EXPECT_LE(held.lines, std::size_t(limits::kMaxLaidOutLines));
        EXPECT_LE(held.height, limits::kMaxLaidOutTextHeight);
        EXPECT_LE(held.glyphRuns, held.shownUnits + held.lines);
        EXPECT_LE(held.styledBytes + held.lineBytes,
                  kBytesPerShownUnit * held.shownUnits + kBytesPerLine * held.lines + kBytes)
            << held.styledRuns << " runs, " << held.shownUnits << " units shown";
    }
}

// Paragraph styles set inside a paragraph show nothing (a paragraph takes its first character's),
// so another user's thousands of "<p indent=X>" in one paragraph cost what one does.
TEST(RichLabelMarkupShapes, ParagraphStylesInsideAParagraphCostNothing) {
    constexpr std::size_t kCharacters = 3000;
    std::string indents;
    for (std::size_t i = 0; i < kCharacters; ++i) indents += "<p indent=" + bad(i) + ">术</p>";
    ASSERT_LT(indents.size(), limits::kMaxParsedMarkupBytes);
    auto label = floorLabel(indents);
    auto once = floorLabel("<p indent=" + bad(0) + ">" + repeated("术", kCharacters) + "</p>");
    EXPECT_EQ(label->styledText().string(), once->styledText().string());
    const Held held = heldBy(*label), heldOnce = heldBy(*once);
    EXPECT_EQ(held.styledRuns, heldOnce.styledRuns);
    EXPECT_EQ(held.glyphRuns, heldOnce.glyphRuns);
    EXPECT_EQ(held.styledBytes + held.lineBytes, heldOnce.styledBytes + heldOnce.lineBytes);
    EXPECT_EQ(label->frame(), once->frame());
}

// The font of each character of a label's styled text (the label's own where none is set).
std::vector<Font> fontsOfCharacters(const VexRichLabel& label) {
    const AttributedString& styled = label.styledText();
    std::vector<Font> fonts;
    for (std::size_t unit = 0; unit < styled.length(); ++unit)
        fonts.push_back(styled.attributesAt(unit).font.value_or(label.font()));
    return fonts;
}

std::size_t distinct(std::vector<Font> fonts) {
    std::vector<Font> seen;
    for (const Font& font : fonts)
        if (std::find(seen.begin(), seen.end(), font) == seen.end()) seen.push_back(font);
    return seen.size();
}

std::string sizedCharacters(int from, int to) {
    std::string markup;
    for (int size = from; size <= to; ++size) markup += "<font size=" + std::to_string(size) + ">字</font>";
    return markup;
}

// A label's markup takes at most kMaxMarkupFonts fonts besides the label's own, in the order it
// asks for them (a font per character: each new one costs the text engine a search of the
// machine's fonts); past them a character keeps the font it had, the label's or an enclosing
// tag's. An honest text keeps every font it asks for.
TEST(RichLabelMarkupShapes, MarkupTakesABoundedNumberOfFonts) {
    const int most = int(limits::kMaxMarkupFonts);
    const Font label = Font::systemFont(15);
    struct Case {
        const char* name;
        std::string markup;
        std::vector<Font> expected;  // of the characters
    };
    std::vector<Case> cases;
    {
        Case c{"a size per character", sizedCharacters(1, 48), {}};
        for (int size = 1; size <= 48; ++size) c.expected.push_back(size <= most ? label.withSize(size) : label);
        cases.push_back(c);
    }
    {
        Case c{"inside a sized tag", "<font size=40>" + sizedCharacters(1, 20) + "</font>", {}};
        // The tag's 40 points is the first font taken; the label's own 15 points is always there.
        for (int size = 1; size <= 20; ++size)
            c.expected.push_back(size < most || size == 15 ? label.withSize(size) : label.withSize(40));
        cases.push_back(c);
    }
    {
        Case c{"bold and italic count", "<b>粗</b><i>斜</i>" + sizedCharacters(1, 10), {}};
        c.expected = {Font::boldSystemFont(16), Font::italicSystemFont(15)};
        for (int size = 1; size <= 10; ++size) c.expected.push_back(size <= most - 2 ? label.withSize(size) : label);
        cases.push_back(c);
    }
    cases.push_back({"an honest text", "<b>粗</b><i>斜</i><font size=20>大</font><font size=12 color=#ff0000>小</font><a href='x'>链</a>",
                     {Font::boldSystemFont(16), Font::italicSystemFont(15), label.withSize(20), label.withSize(12),
                      Font::boldSystemFont(16)}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto labelView = floorLabel(c.markup);
        const std::vector<Font> fonts = fontsOfCharacters(*labelView);
        ASSERT_EQ(fonts.size(), c.expected.size());
        for (std::size_t i = 0; i < fonts.size(); ++i)
            EXPECT_EQ(fonts[i].description(), c.expected[i].description()) << "character " << i;
        EXPECT_LE(distinct(fonts), limits::kMaxMarkupFonts + 1);
    }
}

// All labels' markup together brings at most kMaxOutsideFonts fonts to the text engine besides the
// labels' own (and their bold and italic), in the order it asks for them, whatever the labels
// before; past them a character keeps the label's font. Sizes an honest text asked for before
// stay its own.
TEST(RichLabelMarkupShapes, AllLabelsMarkupTakesABoundedNumberOfFontsInAll) {
    const Font label = Font::systemFont(15);
    const std::string honest = "<font size=16>大</font><b>粗</b><i>斜</i><font size=30>更大</font>";
    auto fontsOf = [](const std::string& markup) { return fontsOfCharacters(*floorLabel(markup)); };
    const std::vector<Font> before = fontsOf(honest);
    EXPECT_EQ(before, (std::vector<Font>{label.withSize(16), Font::boldSystemFont(16), Font::italicSystemFont(15),
                                         label.withSize(30), label.withSize(30)}));

    // Labels each in fonts no label asked for before: sizes, installed faces and their styles.
    static const char* const kFaces[] = {"", "C059", "P052-Bold", "Z003-Italic"};
    std::vector<Font> taken;
    for (int piece = 0, labels = 0; labels < 40; ++labels) {
        std::string markup;
        for (int i = 0; i < 8; ++i, ++piece)
            markup += "<font size=" + std::to_string(1 + piece % 47) + (piece < 47 ? "" : std::string(" face=") + kFaces[piece / 47 % 4]) +
                      ">字</font>";
        for (const Font& font : fontsOf(markup))
            if (font != label && std::find(taken.begin(), taken.end(), font) == taken.end()) taken.push_back(font);
    }
    // The honest text's two and the first the others asked for.
    EXPECT_EQ(taken.size(), limits::kMaxOutsideFonts);
    for (const Font& font : taken) EXPECT_EQ(std::count(taken.begin(), taken.end(), font), 1);
    EXPECT_NE(std::find(taken.begin(), taken.end(), label.withSize(30)), taken.end());
    EXPECT_EQ(OutsideFonts::taken().size(), limits::kMaxOutsideFonts);
    EXPECT_EQ(fontsOf(honest), before);
    EXPECT_EQ(fontsOf("<font size=40>新</font><b>粗</b>"), (std::vector<Font>{label, Font::boldSystemFont(16)}));
}

}  // namespace
