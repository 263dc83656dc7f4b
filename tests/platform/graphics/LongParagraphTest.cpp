// A paragraph long enough that its line ends are found ahead of Pango: it must come out as Pango
// itself wraps it (a justified paragraph is still wrapped by Pango alone, and justifying moves
// no line end), with nothing of the separators put at the line ends showing.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/Utf16.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Framesetter.h"
#include "platform/graphics/ShapedText.h"
#include "tests/support/RepeatedText.h"

using namespace qvs;
using qvs::test::repeated;

namespace {

TextAttributes body(ParagraphStyle style = {}) {
    TextAttributes a;
    a.font = Font::systemFont(15);
    a.paragraphStyle = style;
    return a;
}

struct Case {
    const char* name;
    AttributedString text;
    double width;
    bool leftToRight = true;  // a line's logical end is at its right
};

std::vector<Case> cases() {
    std::vector<Case> all;
    auto add = [&all](const char* name, const std::string& text, double width, ParagraphStyle style = {}) {
        all.push_back({name, AttributedString(text, body(style)), width});
    };
    add("emoji", repeated("\U0001F600", 1500), 238);
    add("family emoji", repeated("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", 400), 252);
    add("latin words", repeated("the swelling is going down, ", 100), 290);
    // Spaces a line ends with take no room there, also spaces no line may end after.
    add("no-break spaces", repeated("the\u00A0swelling\u00A0is\u00A0going\u00A0down,\u00A0", 100), 290);
    add("spaces at the line ends", repeated("1234567 ", 400), 58);
    add("chinese", repeated("术后第一天，肿得厉害，冰敷了一整天，晚上睡不着。", 150), 290);
    add("chinese and emoji", repeated("恢复得很好😀谢谢大家的关心💕", 250), 238);
    ParagraphStyle chars;
    chars.lineBreakMode = LineBreakMode::CharWrap;
    add("letters joined, broken between characters", repeated("a\u200D", 1500), 238, chars);
    ParagraphStyle indented;
    indented.firstLineHeadIndent = 30;
    add("first line indented", repeated("第二次修复：医生说要耐心等待三个月。", 150), 200, indented);
    add("own line separators around a long stretch",
        "短行\u2028" + repeated("😀中", 800) + "\u2028" + repeated("尾", 900), 240);
    add("right to left", repeated("\u202Eetirovaf\u202C 名字 \u2067عربى\u2069 ", 150), 238);
    all.back().leftToRight = false;

    // Pictures among the text: the line ends keep to their widths.
    AttributedString pictures;
    TextAttributes picture = body();
    auto badge = std::make_shared<RunDelegate>();
    badge->ascent = 14;
    badge->width = 28;
    picture.runDelegate = badge;
    for (int i = 0; i < 200; ++i) {
        pictures.append("双眼皮术后第七天，", body());
        pictures.append("\xEF\xBF\xBC", picture);
    }
    all.push_back({"pictures", pictures, 250});

    AttributedString slanted;
    TextAttributes italic = body();
    italic.font = Font::italicSystemFont(15);
    for (int i = 0; i < 100; ++i) {
        slanted.append("the ", body());
        slanted.append("swelling", italic);
        slanted.append(" is going down, ", body());
    }
    all.push_back({"latin words, some slanted", slanted, 290});
    return all;
}

std::shared_ptr<const TextFrame> laidOut(const AttributedString& text, double width, bool justified) {
    AttributedString s = text;
    if (justified) {
        for (const auto& run : text.runs()) {
            TextAttributes a = run.attributes;
            ParagraphStyle style = a.paragraphStyle.value_or(ParagraphStyle{});
            style.alignment = TextAlignment::Justified;
            a.paragraphStyle = style;
            s.setAttributes(run.range, a);
        }
    }
    return Framesetter(s).createFrame({0, 0}, Rect{0, 0, width, 0});
}

}  // namespace

TEST(FramesetterLongParagraph, LinesEndWherePangoEndsThemAndShowTheTextAsItIs) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        Framesetter::clearCache();
        const auto ahead = laidOut(c.text, c.width, false);
        const auto pango = laidOut(c.text, c.width, true);
        ASSERT_GT(ahead->lines().size(), 10u);
        // Its line ends were found ahead: a separator stands at each.
        const ParagraphStyle style = c.text.attributesAt(0).paragraphStyle.value_or(ParagraphStyle{});
        const auto shaped = text::ShapedText::make(c.text, {{0, c.text.length(), 0, false}}, c.width, style.lineBreakMode,
                                                   false, style.firstLineHeadIndent);
        if (c.leftToRight) EXPECT_GT(shaped->segments().size(), ahead->lines().size());
        else EXPECT_EQ(shaped->segments().size(), 1u);  // right to left: left to Pango
        ASSERT_EQ(ahead->lines().size(), pango->lines().size());
        std::string shown;
        for (std::size_t i = 0; i < ahead->lines().size(); ++i) {
            const TextLine& line = *ahead->lines()[i];
            const TextLine& theirs = *pango->lines()[i];
            ASSERT_EQ(line.stringRange(), theirs.stringRange()) << "line " << i;
            EXPECT_NEAR(line.ascent(), theirs.ascent(), 0.01) << "line " << i;
            EXPECT_NEAR(line.descent(), theirs.descent(), 0.01) << "line " << i;
            // Within the frame (a space ending the last line counts there, as in Pango's).
            const double room = c.width - (i == 0 ? style.firstLineHeadIndent : 0);
            EXPECT_LE(line.width(), std::max(room, theirs.width()) + 0.01) << "line " << i;
            for (const GlyphRun& run : line.glyphRuns()) EXPECT_FALSE(run.isTruncationToken);
            shown += line.displayedText();
        }
        // Nothing of a line end shows: no separator, and a hyphen only where the text has one.
        EXPECT_EQ(shown.find("\u2010"), std::string::npos);
        std::string own = c.text.string();
        for (auto at = own.find("\u2028"); at != std::string::npos; at = own.find("\u2028")) own.erase(at, 3);
        for (auto at = shown.find("\u2028"); at != std::string::npos; at = shown.find("\u2028")) shown.erase(at, 3);
        EXPECT_EQ(shown, own);
        EXPECT_EQ(ahead->pictures().size(), pango->pictures().size());
    }
}

TEST(FramesetterLongParagraph, CaretsAndTouchesAtTheLineEndsAsPangoPutsThem) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const auto ahead = laidOut(c.text, c.width, false);
        const auto pango = laidOut(c.text, c.width, true);
        ASSERT_EQ(ahead->lines().size(), pango->lines().size());
        for (std::size_t i = 0; i < ahead->lines().size(); i += 7) {
            const TextLine& line = *ahead->lines()[i];
            const TextRange range = line.stringRange();
            EXPECT_EQ(line.stringIndexForPosition(-1), pango->lines()[i]->stringIndexForPosition(-1)) << "line " << i;
            EXPECT_EQ(line.stringIndexForPosition(c.width + 10), pango->lines()[i]->stringIndexForPosition(c.width + 10))
                << "line " << i;
            EXPECT_NEAR(line.offsetForStringIndex(range.location), 0, 0.01) << "line " << i;
            if (c.leftToRight) EXPECT_NEAR(line.offsetForStringIndex(range.end()), line.width(), 0.01) << "line " << i;
        }
    }
}

// A line ended ahead draws as the same text laid out alone: its separator draws nothing (no box
// for a character without a glyph) and a space it ends with sits where it sits; one ended inside
// a word draws a hyphen after it.
TEST(FramesetterLongParagraph, ALineDrawsAsItsTextAloneWithAHyphenInsideAWord) {
    auto drawn = [](const TextLine& line) {
        Canvas canvas(Size{300, 40}, 2);
        line.draw(canvas, {10, 30});
        std::vector<Rgba8> pixels;
        const Bitmap& b = *canvas.target();
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) pixels.push_back(b.pixel(x, y));
        return pixels;
    };
    auto inkedColumns = [](const std::vector<Rgba8>& pixels, int fromX) {
        int inked = 0;
        for (int x = fromX; x < 600; ++x)
            for (int y = 0; y < 80; ++y)
                if (pixels[std::size_t(y * 600 + x)].a > 100) {
                    ++inked;
                    break;
                }
        return inked;
    };
    const std::vector<Case> all = cases();
    for (const char* name : {"emoji", "latin words", "chinese and emoji", "letters joined, broken between characters"}) {
        SCOPED_TRACE(name);
        const Case& c = *std::find_if(all.begin(), all.end(), [name](const Case& k) { return std::string(k.name) == name; });
        const auto source = std::make_shared<const AttributedString>(c.text);
        const auto frame = laidOut(c.text, c.width, false);
        const TextLine& line = *frame->lines()[3];
        const auto alone = TextLine::make(source, line.stringRange());
        const bool hyphen = std::string(name).starts_with("letters");
        if (!hyphen) {
            EXPECT_EQ(drawn(line), drawn(*alone));
        } else {
            // The same up to the text's end; after it, the hyphen.
            const int textEnd = int(std::ceil((10 + alone->width()) * 2)) + 1;
            EXPECT_EQ(inkedColumns(drawn(*alone), textEnd), 0);
            EXPECT_GT(inkedColumns(drawn(line), textEnd), 4);
        }
    }
}
