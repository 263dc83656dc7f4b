#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/Utf16.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Framesetter.h"

using namespace qvs;

namespace {

TextAttributes fontOf(double size) {
    TextAttributes a;
    a.font = Font::systemFont(size);
    return a;
}

TextAttributes styled(double size, ParagraphStyle style) {
    TextAttributes a = fontOf(size);
    a.paragraphStyle = style;
    return a;
}

std::shared_ptr<const AttributedString> shared(const AttributedString& s) {
    return std::make_shared<const AttributedString>(s);
}

bool isLowSurrogateIndex(const std::string& text, std::size_t index) {
    std::u16string units = utf16::fromUtf8(text);
    return index < units.size() && units[index] >= 0xDC00 && units[index] <= 0xDFFF;
}

// Every line and run range is whole characters, lines follow each other without gaps, and each
// glyph's index lies in its run.
void expectWellFormed(const TextFrame& frame, const std::string& text) {
    std::size_t next = frame.stringRange().location;
    for (const auto& line : frame.lines()) {
        TextRange r = line->stringRange();
        EXPECT_EQ(r.location, next);
        EXPECT_FALSE(isLowSurrogateIndex(text, r.location)) << r.location;
        EXPECT_FALSE(isLowSurrogateIndex(text, r.end())) << r.end();
        next = r.end();
        for (const GlyphRun& run : line->glyphRuns()) {
            EXPECT_GE(run.stringRange.location, r.location);
            EXPECT_LE(run.stringRange.end(), r.end());
            EXPECT_FALSE(isLowSurrogateIndex(text, run.stringRange.location));
            for (std::size_t i : run.stringIndices) {
                EXPECT_GE(i, run.stringRange.location);
                EXPECT_LT(i, std::max(run.stringRange.end(), run.stringRange.location + 1));
                EXPECT_FALSE(isLowSurrogateIndex(text, i));
            }
        }
    }
}

struct Ink {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    int coloured = 0;
    bool any() const { return maxX >= 0; }
};

Ink inkOf(const Bitmap& b, double scale) {
    Ink ink;
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x) {
            Rgba8 p = b.pixel(x, y);
            if (p.a < 40) continue;
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
            int hi = std::max({p.r, p.g, p.b}), lo = std::min({p.r, p.g, p.b});
            if (p.a > 150 && hi - lo > 60) ++ink.coloured;
        }
    }
    (void)scale;
    return ink;
}

}  // namespace

TEST(Framesetter, LineAndRunRangesCountUtf16UnitsInMixedText) {
    struct Case {
        std::string text;
        double width;
    } cases[] = {
        {"整形日记😀第7天 day seven 恢复得很好👍🏻 recovering well 💕💕💕 谢谢大家", 120},
        {"😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀", 60},
        {"a\nb😀\n\n中文", 0},
        {"前\r\n后\u2029末", 200},
        {"👩‍👩‍👧 family 家庭 👩‍👩‍👧👩‍👩‍👧👩‍👩‍👧", 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Framesetter setter(AttributedString(c.text, fontOf(15)));
        auto frame = setter.createFrame({0, 0}, Rect{0, 0, c.width, 0});
        ASSERT_FALSE(frame->lines().empty());
        expectWellFormed(*frame, c.text);
        EXPECT_EQ(frame->visibleStringRange().end(), utf16::length(c.text));
        if (c.width > 0) {
            for (const auto& line : frame->lines()) EXPECT_LE(line->width(), c.width + 0.5);
        }
    }
}

TEST(Framesetter, KnownRangesForLinesAndRuns) {
    // "ab😀cd": the emoji is two units and a run of its own (the colour emoji font).
    Framesetter one(AttributedString("ab😀cd", fontOf(15)));
    auto frame = one.createFrame({0, 0}, Rect{0, 0, 0, 0});
    ASSERT_EQ(frame->lines().size(), 1u);
    EXPECT_EQ(frame->lines()[0]->stringRange(), (TextRange{0, 6}));
    bool emojiRun = false;
    for (const GlyphRun& run : frame->lines()[0]->glyphRuns()) {
        if (run.stringRange == TextRange{2, 2}) {
            emojiRun = true;
            EXPECT_EQ(run.glyphCount(), 1u);
            EXPECT_EQ(run.stringIndices[0], 2u);
        }
    }
    EXPECT_TRUE(emojiRun);

    // Paragraph separators end lines and belong to them.
    Framesetter paragraphs(AttributedString("第一行\n第二行\r\n😀", fontOf(15)));
    frame = paragraphs.createFrame({0, 0}, Rect{0, 0, 300, 0});
    ASSERT_EQ(frame->lines().size(), 3u);
    EXPECT_EQ(frame->lines()[0]->stringRange(), (TextRange{0, 4}));
    EXPECT_EQ(frame->lines()[1]->stringRange(), (TextRange{4, 5}));
    EXPECT_EQ(frame->lines()[2]->stringRange(), (TextRange{9, 2}));

    // Attribute runs split glyph runs even in one font, and carry their attributes.
    AttributedString s("回复Ann:hi", fontOf(15));
    TextAttributes link;
    link.link = "'userid:12'";
    s.addAttributes({2, 3}, link);
    frame = Framesetter(s).createFrame({0, 0}, Rect{0, 0, 0, 0});
    const auto& runs = frame->lines()[0]->glyphRuns();
    auto linked = std::find_if(runs.begin(), runs.end(), [](const GlyphRun& r) { return r.attributes().link.has_value(); });
    ASSERT_NE(linked, runs.end());
    EXPECT_EQ(linked->stringRange, (TextRange{2, 3}));
    EXPECT_EQ(linked->glyphCount(), 3u);
}

TEST(Framesetter, AMegabyteOfTextIsCutWhereScreensStopLayingTextOut) {
    // Another user's megabyte: 19,999 bytes of Latin words, then emoji (two units each) that the cut
    // must not split, all in one style.
    std::string words;
    while (words.size() < 19999) words += words.size() % 2 ? ' ' : 'a';
    std::string text = words;
    for (int i = 0; i < 500000; ++i) text += "😀";
    Framesetter setter(AttributedString(text, fontOf(15)));
    const AttributedString& laidOut = setter.string();
    EXPECT_EQ(laidOut.string(), words + "\u2026");
    EXPECT_EQ(laidOut.runs().size(), 1u) << "the ellipsis keeps the text's style";
    auto frame = setter.createFrame({0, 0}, Rect{0, 0, 290, 0});
    EXPECT_FALSE(frame->lines().empty());

    // A long text of an honest writer is laid out whole.
    std::string honest;
    while (honest.size() < 20000) honest += "bbbb ";
    EXPECT_EQ(Framesetter(AttributedString(honest, fontOf(15))).string().string(), honest);
    // A stretch with no place to break longer than any honest word or link is cut there.
    const std::string endless = "看 " + std::string(5000, 'x');
    EXPECT_EQ(Framesetter(AttributedString(endless, fontOf(15))).string().string(),
              "看 " + std::string(4096, 'x') + "\u2026");
}

TEST(Framesetter, IndexAtAPointFollowsCaretPositions) {
    Framesetter setter(AttributedString("ab😀cd\n第二行", fontOf(20)));
    auto frame = setter.createFrame({0, 0}, Rect{0, 0, 300, 0});
    ASSERT_EQ(frame->lines().size(), 2u);
    const TextLine& line = *frame->lines()[0];
    double x2 = line.offsetForStringIndex(2), x4 = line.offsetForStringIndex(4), x5 = line.offsetForStringIndex(5);
    EXPECT_LT(x2, x4);
    EXPECT_LT(x4, x5);
    // The emoji's two units share one caret on either side; its middle is never an answer.
    EXPECT_EQ(line.offsetForStringIndex(3), x2);
    double y = frame->lineOrigins()[0].y;
    struct Case {
        double x;
        std::size_t expected;
    } cases[] = {
        {-50, 0},                         // left of the line
        {x2 + (x4 - x2) * 0.25, 2},      // first half of the emoji
        {x2 + (x4 - x2) * 0.75, 4},      // second half
        {x4 + (x5 - x4) * 0.4, 4},       // first half of "c"
        {x4 + (x5 - x4) * 0.6, 5},       // second half of "c"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(frame->stringIndexAtPoint({c.x, y}), c.expected);
    }
    // Far right of the first line: its end, before the newline.
    EXPECT_EQ(frame->stringIndexAtPoint({1000, y}), 6u);
    // The second line from its top down; below everything still the last line; above, the first.
    double y2 = frame->lineOrigins()[1].y;
    EXPECT_EQ(frame->stringIndexAtPoint({0, y2}), 7u);
    EXPECT_EQ(frame->stringIndexAtPoint({1000, 5000}), 10u);
    EXPECT_EQ(frame->stringIndexAtPoint({0, -100}), 0u);
    EXPECT_EQ(frame->lineAtY(frame->lineTop(1) + 0.5), 1u);
    EXPECT_EQ(frame->lineAtY(frame->lineTop(1) - 0.5), 0u);
    EXPECT_FALSE(Framesetter(AttributedString()).createFrame({0, 0}, Rect{0, 0, 100, 100})->stringIndexAtPoint({1, 1}));
}

TEST(Framesetter, TruncationOfTheLastAllowedLine) {
    const std::string text = "双眼皮手术第七天，消肿了很多😀😀 the swelling is going down nicely 谢谢大家的关心";
    AttributedString s(text, fontOf(15));
    Framesetter setter(s);
    const double width = 150;
    int all = setter.lineCount(width);
    ASSERT_GT(all, 2);

    struct Case {
        LineBreakMode mode;
        std::string token;
        const char* expectShown;  // the token's place: start, middle or end
    } cases[] = {
        {LineBreakMode::TruncateTail, "", "end"},
        {LineBreakMode::TruncateTail, "[更多]", "end"},
        {LineBreakMode::TruncateHead, "", "start"},
        {LineBreakMode::TruncateMiddle, "", "middle"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.expectShown) + " " + c.token);
        FrameOptions options;
        options.maximumNumberOfLines = 2;
        options.truncation = c.mode;
        if (!c.token.empty()) options.truncationToken = AttributedString(c.token, fontOf(15));
        auto frame = setter.createFrame({0, 0}, Rect{0, 0, width, 0}, options);
        ASSERT_EQ(frame->lines().size(), 2u);
        const TextLine& last = *frame->lines()[1];
        EXPECT_TRUE(last.isTruncated());
        EXPECT_LE(last.width(), width + 0.01);
        std::string shown = last.displayedText();
        std::string token = c.token.empty() ? "\u2026" : c.token;
        std::size_t at = shown.find(token);
        ASSERT_NE(at, std::string::npos) << shown;
        if (std::string(c.expectShown) == "end") {
            EXPECT_EQ(at + token.size(), shown.size());
        }
        if (std::string(c.expectShown) == "start") {
            EXPECT_EQ(at, 0u);
        }
        if (std::string(c.expectShown) == "middle") {
            EXPECT_GT(at, 0u);
            EXPECT_LT(at + token.size(), shown.size());
        }
        // The first line is untouched, and the frame shows less than the whole string.
        EXPECT_FALSE(frame->lines()[0]->isTruncated());
        EXPECT_LT(frame->visibleStringRange().end(), s.length());
        auto token_run = std::find_if(last.glyphRuns().begin(), last.glyphRuns().end(),
                                      [](const GlyphRun& r) { return r.isTruncationToken; });
        EXPECT_NE(token_run, last.glyphRuns().end());
    }

    // Without a truncating mode the second line is just the second line.
    FrameOptions plain;
    plain.maximumNumberOfLines = 2;
    auto frame = setter.createFrame({0, 0}, Rect{0, 0, width, 0}, plain);
    ASSERT_EQ(frame->lines().size(), 2u);
    EXPECT_FALSE(frame->lines()[1]->isTruncated());

    // A height that holds two lines truncates the same way.
    FrameOptions byHeight;
    byHeight.truncation = LineBreakMode::TruncateTail;
    double twoLines = frame->lineBottom(1) + 1;
    frame = setter.createFrame({0, 0}, Rect{0, 0, width, twoLines}, byHeight);
    ASSERT_EQ(frame->lines().size(), 2u);
    EXPECT_TRUE(frame->lines()[1]->isTruncated());
}

TEST(Framesetter, TruncationFitsTextReadRightToLeft) {
    // Offsets along a line of mixed directions do not grow with the text, so the first cut is
    // often too wide: what is finally shown must still fit, keep text and show the token.
    const std::string mixed = "abc שלום עולם def مرحبا بالعالم 123 ghi";
    auto source = shared(AttributedString(mixed, fontOf(17)));
    auto line = TextLine::make(source, {0, source->length()});
    const double tokenWidth = TextLine::make(shared(AttributedString("\u2026", fontOf(17))), {0, 1})->width();
    for (double width = tokenWidth + 20; width < line->width(); width += 11) {
        for (LineBreakMode mode : {LineBreakMode::TruncateTail, LineBreakMode::TruncateHead, LineBreakMode::TruncateMiddle}) {
            SCOPED_TRACE(testing::Message() << width << " mode " << int(mode));
            auto cut = line->truncated(width, mode, {});
            EXPECT_LE(cut->width(), width + 1e-6);
            const std::string shown = cut->displayedText();
            EXPECT_NE(shown.find("\u2026"), std::string::npos) << shown;
            EXPECT_GT(shown.size(), std::string("\u2026").size()) << shown;
        }
    }
}

TEST(Framesetter, TruncationNeverSplitsACharacter) {
    const std::string emoji = "😀😀😀😀😀😀😀😀😀😀👩‍👩‍👧👩‍👩‍👧👩‍👩‍👧";
    auto source = shared(AttributedString(emoji, fontOf(20)));
    auto line = TextLine::make(source, {0, source->length()});
    for (double width = 8; width < line->width(); width += 7) {
        for (LineBreakMode mode : {LineBreakMode::TruncateTail, LineBreakMode::TruncateHead, LineBreakMode::TruncateMiddle}) {
            SCOPED_TRACE(width);
            auto cut = line->truncated(width, mode, {});
            std::string shown = cut->displayedText();
            // Only whole emoji (and whole family sequences) and the token remain.
            std::string rest = shown;
            for (const std::string piece : {"👩‍👩‍👧", "😀", "\u2026"}) {
                for (std::size_t at; (at = rest.find(piece)) != std::string::npos;) rest.erase(at, piece.size());
            }
            EXPECT_EQ(rest, "") << shown;
            for (const GlyphRun& run : cut->glyphRuns()) {
                for (std::size_t i : run.stringIndices) EXPECT_FALSE(isLowSurrogateIndex(emoji, i));
            }
        }
    }
    // A paragraph style that truncates keeps its paragraph on one line.
    ParagraphStyle tail;
    tail.lineBreakMode = LineBreakMode::TruncateTail;
    Framesetter setter(AttributedString(emoji + "\n次行", styled(20, tail)));
    auto frame = setter.createFrame({0, 0}, Rect{0, 0, 100, 0});
    ASSERT_EQ(frame->lines().size(), 2u);
    EXPECT_TRUE(frame->lines()[0]->isTruncated());
    EXPECT_LE(frame->lines()[0]->width(), 100.01);
    EXPECT_EQ(frame->lines()[1]->displayedText(), "次行");
}

TEST(Framesetter, PictureRunsTakeTheirSizeInTheLine) {
    auto badge = std::make_shared<RunDelegate>();
    badge->ascent = 30;
    badge->descent = 5;
    badge->width = 40;
    badge->name = "male_2.png";
    TextAttributes picture = fontOf(15);
    picture.runDelegate = badge;
    AttributedString s("Ann", fontOf(15));
    s.append("\xEF\xBF\xBC", picture);
    s.append("好", fontOf(15));
    Framesetter setter(s);
    auto frame = setter.createFrame({0, 0}, Rect{10, 20, 300, 0});
    ASSERT_EQ(frame->lines().size(), 1u);
    const TextLine& line = *frame->lines()[0];
    EXPECT_GE(line.ascent(), 30);
    EXPECT_GE(line.descent(), 5);
    auto pictures = frame->pictures();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].range, (TextRange{3, 1}));
    EXPECT_EQ(pictures[0].delegate->name, "male_2.png");
    Point origin = frame->lineOrigins()[0];
    EXPECT_NEAR(pictures[0].rect.x(), origin.x + line.offsetForStringIndex(3), 0.01);
    EXPECT_NEAR(pictures[0].rect.y(), origin.y - 30, 0.01);
    EXPECT_EQ(pictures[0].rect.size, (Size{40, 35}));
    EXPECT_NEAR(line.offsetForStringIndex(4) - line.offsetForStringIndex(3), 40, 0.01);
    // The baseline leaves room for the picture above the frame's top.
    EXPECT_GE(origin.y - 20, 30 - 0.01);
}

TEST(Framesetter, SuggestedSizeMatchesTheDrawnPixels) {
    const std::string text = "整形日记 day 7：消肿了很多，\n谢谢大家的关心 😀 and thanks for reading";
    ParagraphStyle spaced;
    spaced.lineSpacing = 5;
    for (double width : {120.0, 200.0, 320.0}) {
        SCOPED_TRACE(width);
        Framesetter setter(AttributedString(text, styled(15, spaced)));
        TextRange fit;
        Size size = setter.suggestFrameSize({0, 0}, Size{width, 0}, &fit);
        EXPECT_EQ(fit.end(), setter.string().length());
        EXPECT_LE(size.width, width + 0.01);
        const double scale = 2;
        Canvas canvas(Size{width + 40, size.height + 40}, scale);
        canvas.translate(20, 20);
        setter.createFrame({0, 0}, Rect{0, 0, size.width, size.height})->draw(canvas);
        Ink ink = inkOf(*canvas.target(), scale);
        ASSERT_TRUE(ink.any());
        // The ink sits inside the suggested rectangle (a pixel of antialiasing aside) and reaches
        // near its right and bottom edges: the size is neither too small nor too generous (a
        // line may end in a space or the empty half of a Chinese comma).
        EXPECT_GE(ink.minX, 20 * scale - 2);
        EXPECT_GE(ink.minY, 20 * scale - 2);
        EXPECT_LE(ink.maxX, (20 + size.width) * scale + 2);
        EXPECT_LE(ink.maxY, (20 + size.height) * scale + 2);
        EXPECT_GE(ink.maxX, (20 + size.width - 16) * scale);
        EXPECT_GE(ink.maxY, (20 + size.height - 8) * scale);
        // Laid out in the suggested height, everything fits.
        auto frame = setter.createFrame({0, 0}, Rect{0, 0, width, size.height});
        EXPECT_EQ(frame->visibleStringRange().end(), setter.string().length());
        // Line spacing: each line starts 5 points below the previous one's bottom.
        for (std::size_t i = 1; i < frame->lines().size(); ++i) {
            EXPECT_NEAR(frame->lineTop(i) - frame->lineBottom(i - 1), 5, 0.01);
        }
        EXPECT_EQ(int(frame->lines().size()), setter.lineCount(width));
    }
}

TEST(Framesetter, PicturesAndTextDoNotOverlapWhenDrawn) {
    // A picture comparison: the caller paints the picture boxes red where the frame says, and
    // no glyph ink may fall inside them; two lines with a picture each stack without overlap.
    auto badge = std::make_shared<RunDelegate>();
    badge->ascent = 24;
    badge->width = 24;
    TextAttributes picture = fontOf(15);
    picture.runDelegate = badge;
    AttributedString s("昵称", fontOf(15));
    s.append("\xEF\xBF\xBC", picture);
    s.append("文字\n第二行", fontOf(15));
    s.append("\xEF\xBF\xBC", picture);
    Framesetter setter(s);
    Size size = setter.suggestFrameSize({0, 0}, Size{200, 0});
    const double scale = 2;
    Canvas text(Size{200, size.height}, scale);
    auto frame = setter.createFrame({0, 0}, Rect{0, 0, 200, size.height});
    frame->draw(text);
    auto pictures = frame->pictures();
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_GE(pictures[1].rect.y(), pictures[0].rect.maxY() - 0.01);
    const Bitmap& b = *text.target();
    for (const auto& p : pictures) {
        for (int y = int(p.rect.y() * scale) + 1; y < int(p.rect.maxY() * scale) - 1; ++y) {
            for (int x = int(p.rect.x() * scale) + 1; x < int(p.rect.maxX() * scale) - 1; ++x) {
                ASSERT_LT(b.pixel(x, y).a, 40) << x << "," << y;
            }
        }
    }
    // And the text beside each picture is drawn.
    EXPECT_TRUE(inkOf(b, scale).any());
}

TEST(Framesetter, EmojiAreDrawnInColour) {
    Framesetter setter(AttributedString("中文😀", fontOf(30)));
    Canvas canvas(Size{120, 50}, 1);
    setter.createFrame({0, 0}, Rect{0, 0, 120, 50})->draw(canvas);
    EXPECT_GT(inkOf(*canvas.target(), 1).coloured, 50);
    // And in every text the app draws, plain layouts included.
    Canvas plain(Size{120, 50}, 1);
    plain.drawText("😀", Rect{0, 0, 120, 50}, Font::systemFont(30), Color::blackColor());
    EXPECT_GT(inkOf(*plain.target(), 1).coloured, 50);
    // The Chinese text alone has no colour.
    Canvas black(Size{120, 50}, 1);
    black.drawText("中文", Rect{0, 0, 120, 50}, Font::systemFont(30), Color::blackColor());
    EXPECT_EQ(inkOf(*black.target(), 1).coloured, 0);
}

TEST(Framesetter, AttributesShowInTheDrawing) {
    // Red text with a blue double underline, an outline-only run and kerning.
    TextAttributes red = fontOf(24);
    red.foregroundColor = Color::redColor();
    red.underlineStyle = UnderlineStyle::Double;
    red.underlineColor = Color::blueColor();
    Framesetter setter(AttributedString("下划线", red));
    Canvas canvas(Size{120, 40}, 1);
    setter.createFrame({0, 0}, Rect{0, 0, 120, 40})->draw(canvas);
    int reds = 0, blues = 0;
    const Bitmap& b = *canvas.target();
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x < b.width(); ++x) {
            Rgba8 p = b.pixel(x, y);
            if (p.a > 200 && p.r > 200 && p.b < 60) ++reds;
            if (p.a > 200 && p.b > 200 && p.r < 60) ++blues;
        }
    }
    EXPECT_GT(reds, 30);
    EXPECT_GT(blues, 20);

    TextAttributes outline = fontOf(40);
    outline.strokeWidth = 3;
    TextAttributes filled = fontOf(40);
    Canvas a(Size{60, 60}, 1), f(Size{60, 60}, 1);
    Framesetter(AttributedString("田", outline)).createFrame({0, 0}, Rect{0, 0, 60, 60})->draw(a);
    Framesetter(AttributedString("田", filled)).createFrame({0, 0}, Rect{0, 0, 60, 60})->draw(f);
    EXPECT_TRUE(inkOf(*a.target(), 1).any());

    TextAttributes kerned = fontOf(15);
    kerned.kern = 4;
    double plain = Framesetter(AttributedString("abcdef", fontOf(15))).suggestFrameSize({0, 0}, {}).width;
    double wide = Framesetter(AttributedString("abcdef", kerned)).suggestFrameSize({0, 0}, {}).width;
    // Between the six letters.
    EXPECT_NEAR(wide - plain, 20, 1);
}

TEST(Framesetter, ParagraphStylesPlaceTheirLines) {
    struct Case {
        TextAlignment alignment;
        double indent;
        double expectedX;  // of a short line in a 200-point frame, with w its width
        bool centred, right;
    } cases[] = {
        {TextAlignment::Left, 0, 0, false, false},
        {TextAlignment::Left, 12, 12, false, false},
        {TextAlignment::Center, 0, 0, true, false},
        {TextAlignment::Right, 0, 0, false, true},
    };
    for (const auto& c : cases) {
        ParagraphStyle style;
        style.alignment = c.alignment;
        style.firstLineHeadIndent = c.indent;
        Framesetter setter(AttributedString("短行", styled(15, style)));
        auto frame = setter.createFrame({0, 0}, Rect{0, 0, 200, 0});
        double w = frame->lines()[0]->width();
        double x = frame->lineOrigins()[0].x;
        double expected = c.centred ? (200 - w) / 2 : c.right ? 200 - w : c.expectedX;
        EXPECT_NEAR(x, expected, 0.01);
    }
    // The phone's form of an origin: from the bottom-left, y upwards.
    Framesetter setter(AttributedString("一\n二", fontOf(15)));
    auto frame = setter.createFrame({0, 0}, Rect{5, 10, 100, 100});
    Point flipped = frame->lineOriginFromBottom(0);
    EXPECT_NEAR(flipped.x, 0, 0.01);
    EXPECT_NEAR(flipped.y, 100 - (frame->lineOrigins()[0].y - 10), 0.01);
    EXPECT_GT(flipped.y, frame->lineOriginFromBottom(1).y);
}

TEST(Framesetter, LayingOutAgainReusesTheShaping) {
    Framesetter::clearCache();
    AttributedString s("第一段 with some text\n第二段😀\n第三段", fontOf(15));
    Framesetter(s).createFrame({0, 0}, Rect{0, 0, 150, 0});
    auto first = Framesetter::cacheStats();
    EXPECT_EQ(first.paragraphsShaped, 3u);
    Framesetter(s).createFrame({0, 0}, Rect{0, 0, 150, 0});
    auto second = Framesetter::cacheStats();
    EXPECT_EQ(second.paragraphsShaped, 3u);
    EXPECT_GE(second.hits, 3u);
}

// One framesetter lays the whole string out once per width: the frames, counts and sizes asked
// after it come out as a framesetter of their own makes them.
TEST(Framesetter, FramesAfterTheWholeLayoutMatchFreshOnes) {
    ParagraphStyle tail;
    tail.lineBreakMode = LineBreakMode::TruncateTail;
    AttributedString s("第一段 with some words that wrap\n第二段😀 more words here\n" "短", fontOf(15));
    s.addAttributes({0, 3}, styled(18, tail));
    // The second paragraph is centred: a frame cut inside it centres its cut last line.
    ParagraphStyle centred;
    centred.alignment = TextAlignment::Center;
    const std::size_t second = utf16::length("第一段 with some words that wrap\n");
    s.addAttributes({second, utf16::length("第二段😀 more words here")}, styled(15, centred));
    FrameOptions two;
    two.maximumNumberOfLines = 2;
    two.truncation = LineBreakMode::TruncateTail;
    FrameOptions threeMiddle;
    threeMiddle.maximumNumberOfLines = 3;
    threeMiddle.truncation = LineBreakMode::TruncateMiddle;
    FrameOptions many;
    many.maximumNumberOfLines = 50;
    const struct {
        Rect rect;
        FrameOptions options;
    } cases[] = {
        {{0, 0, 150, 0}, {}},  {{0, 0, 150, 1e6}, {}}, {{0, 0, 150, 40}, {}}, {{0, 0, 150, 1e6}, two},
        {{0, 0, 150, 0}, many}, {{0, 0, 90, 0}, {}},    {{5, 7, 150, 0}, {}},  {{0, 0, -5, 1e6}, {}},
        {{0, 0, 150, 0}, threeMiddle}, {{0, 0, 150, 70}, two}, {{0, 0, 150, 1}, two},
    };
    Framesetter shared(s);
    const int lines = shared.lineCount(150);
    EXPECT_GT(lines, 3);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.width() << "x" << c.rect.height() << " at " << c.rect.x()
                                        << " limit " << c.options.maximumNumberOfLines);
        auto got = shared.createFrame({0, 0}, c.rect, c.options);
        auto want = Framesetter(s).createFrame({0, 0}, c.rect, c.options);
        EXPECT_EQ(got->rect(), want->rect());
        EXPECT_EQ(got->visibleStringRange(), want->visibleStringRange());
        EXPECT_EQ(got->lineOrigins(), want->lineOrigins());
        EXPECT_EQ(got->usedSize(), want->usedSize());
        ASSERT_EQ(got->lines().size(), want->lines().size());
        for (std::size_t i = 0; i < got->lines().size(); ++i) {
            EXPECT_EQ(got->lines()[i]->stringRange(), want->lines()[i]->stringRange());
            EXPECT_EQ(got->lines()[i]->displayedText(), want->lines()[i]->displayedText());
        }
    }
    EXPECT_EQ(shared.suggestFrameSize({0, 0}, {150, 1e6}), Framesetter(s).suggestFrameSize({0, 0}, {150, 1e6}));
    EXPECT_EQ(shared.lineCount(150), lines);
    // Frames that hold every line share the lines of the one layout; a cut frame has its own.
    auto whole = shared.createFrame({0, 0}, Rect{0, 0, 150, 0});
    EXPECT_EQ(shared.createFrame({0, 0}, Rect{0, 0, 150, 1e6})->lines()[0], whole->lines()[0]);
    EXPECT_NE(shared.createFrame({0, 0}, Rect{0, 0, 150, 1e6}, two)->lines()[1], whole->lines()[1]);
}

TEST(Framesetter, ExtremeNumbersAreTakenInBounds) {
    TextAttributes odd = fontOf(15);
    odd.kern = 1e300;
    auto picture = std::make_shared<RunDelegate>();
    picture->width = std::nan("");
    picture->ascent = 1e300;
    odd.runDelegate = picture;
    ParagraphStyle style;
    style.firstLineHeadIndent = -1e300;
    odd.paragraphStyle = style;
    Framesetter setter(AttributedString("ab\xEF\xBF\xBC" "cd", odd));
    for (double width : {1e12, -5.0, std::nan(""), 0.5}) {
        auto frame = setter.createFrame({0, 0}, Rect{0, 0, width, 1e300});
        ASSERT_FALSE(frame->lines().empty());
        EXPECT_TRUE(frame->stringIndexAtPoint({1e300, 1e300}).has_value());
        EXPECT_TRUE(frame->stringIndexAtPoint({-1e300, std::nan("")}).has_value());
    }
}

// Every number of a style (another user's markup sets them) is taken one way: one that is no
// number is the default, one past either end (an infinity among them) is that end.
TEST(Framesetter, NotANumberIsTheDefaultAndAnInfinityTheNearerEnd) {
    using Field = double ParagraphStyle::*;
    const struct {
        const char* name;
        Field field;
    } fields[] = {
        {"first line indent", &ParagraphStyle::firstLineHeadIndent},
        {"line spacing", &ParagraphStyle::lineSpacing},
        {"line height multiple", &ParagraphStyle::lineHeightMultiple},
        {"minimum line height", &ParagraphStyle::minimumLineHeight},
        {"maximum line height", &ParagraphStyle::maximumLineHeight},
        {"paragraph spacing", &ParagraphStyle::paragraphSpacing},
        {"paragraph spacing before", &ParagraphStyle::paragraphSpacingBefore},
    };
    const std::string text = "术后第一天，肿得厉害。\n冰敷了一整天，晚上睡不着。\nthe swelling is going down";
    auto origins = [&](std::optional<double> value, Field field, double kern) {
        TextAttributes a = fontOf(15);
        ParagraphStyle style;
        if (value) style.*field = *value;
        a.paragraphStyle = style;
        a.kern = kern;
        Framesetter setter(AttributedString(text, a));
        auto frame = setter.createFrame({0, 0}, Rect{0, 0, 200, 0});
        std::vector<Point> points = frame->lineOrigins();
        for (const auto& line : frame->lines()) points.push_back({line->width(), 0});
        return points;
    };
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    for (const auto& f : fields) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(origins(nan, f.field, 0), origins(std::nullopt, f.field, 0));
        EXPECT_EQ(origins(inf, f.field, 0), origins(1e300, f.field, 0));
        EXPECT_EQ(origins(-inf, f.field, 0), origins(-1e300, f.field, 0));
    }
    SCOPED_TRACE("letter spacing");
    EXPECT_EQ(origins(std::nullopt, fields[0].field, nan), origins(std::nullopt, fields[0].field, 0));
    EXPECT_EQ(origins(std::nullopt, fields[0].field, inf), origins(std::nullopt, fields[0].field, 1e300));
}
