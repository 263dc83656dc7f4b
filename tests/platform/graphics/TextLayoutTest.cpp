/*
 * Checks how text is measured, wrapped, truncated and cut, how finished layouts are cached, how
 * fonts are looked up, and that drawn text stays inside its measured size. The measuring functions
 * and TextLayout::get work against one cache that outlives a test, so the tests that count its
 * layouts clear it first. Many expectations compare two results (more lines, the same prefix, the
 * same object) with some slack for rounding, rather than name exact glyph sizes. Offsets and
 * lengths are bytes of UTF-8, three for each Chinese character here.
 */
#include "platform/graphics/TextLayout.h"

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/graphics/Canvas.h"

using namespace qvs;

namespace {

const Font kFont = Font::systemFont(15);
const char kChinese[] = "整形日记记录了我从术前到术后的每一天，希望对大家有帮助。";
const char kLatin[] = "The quick brown fox jumps over the lazy dog again and again.";
const char kMixed[] = "双眼皮 surgery 第7天 day seven 恢复得很好 recovering well";

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

const std::string kEllipsis = "\u2026";

// displayedText() puts one newline between the lines it shows, so the last line starts after the
// last newline; a text of one line comes back whole.
std::string lastLine(const std::string& shown) {
    auto nl = shown.rfind('\n');
    return nl == std::string::npos ? shown : shown.substr(nl + 1);
}

bool startsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }
// The size check has to come first: with s shorter than p the subtraction would wrap around and
// compare() would throw for a start past the end.
bool endsWith(const std::string& s, const std::string& p) {
    return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0;
}

}  // namespace

TEST(TextLayout, WidthGrowsWithTheText) {
    for (const std::string text : {kChinese, kLatin, kMixed}) {
        SCOPED_TRACE(text);
        // The first 12 bytes end between characters in all three texts: four Chinese characters,
        // "The quick br", or three Chinese characters, a space and "su".
        Size one = measureTextAtWidth(text.substr(0, 12), kFont, kUnlimitedWidth);
        Size all = measureTextAtWidth(text, kFont, kUnlimitedWidth);
        EXPECT_GT(one.width, 0);
        EXPECT_GT(all.width, one.width);
        EXPECT_EQ(all.height, one.height);  // one line each
        EXPECT_EQ(lineCountOfText(text, kFont, kUnlimitedWidth), 1);
    }
    // A Chinese character is about one em wide.
    Size ten = measureTextAtWidth("一二三四五六七八九十", kFont, kUnlimitedWidth);
    EXPECT_NEAR(ten.width, 150, 3);
}

TEST(TextLayout, WrappingAtAWidthGivesMoreLines) {
    for (const std::string text : {kChinese, kLatin, kMixed}) {
        SCOPED_TRACE(text);
        Size single = measureTextAtWidth(text, kFont, kUnlimitedWidth);
        Size wrapped = measureTextAtWidth(text, kFont, 100);
        int lines = lineCountOfText(text, kFont, 100);
        EXPECT_GT(lines, 2);
        EXPECT_LE(wrapped.width, 100);
        // Half a line of slack, since the height of a single line may itself have been rounded up
        // to a whole point.
        EXPECT_GT(wrapped.height, single.height * (lines - 0.5));
        EXPECT_GE(lineCountOfText(text, kFont, 100, LineBreakMode::CharWrap), 2);
    }
    // Word wrap keeps Latin words whole; character wrap fills the line.
    auto word = TextLayout::get(kLatin, kFont, 100);
    // The loop has to take lines by reference, because the last one, the only line that may end
    // without a space, is told by its address.
    for (const auto& line : word->lines()) {
        std::string piece = word->text().substr(line.byteStart, line.byteLength);
        EXPECT_TRUE(piece.back() == ' ' || &line == &word->lines().back()) << piece;
    }
    // A forced line break starts a new line at any width.
    EXPECT_EQ(lineCountOfText("第一行\n第二行", kFont, kUnlimitedWidth), 2);
}

TEST(TextLayout, EmptyTextMeasuresZero) {
    EXPECT_EQ(measureTextAtWidth("", kFont, 200), (Size{0, 0}));
    EXPECT_EQ(measureTextAtHeight("", kFont, 20), (Size{0, 0}));
    EXPECT_EQ(lineCountOfText("", kFont, 200), 0);
    auto layout = TextLayout::get("", kFont, 200);
    EXPECT_EQ(layout->size(), (Size{0, 0}));
    EXPECT_EQ(layout->lineCount(), 0);
}

TEST(TextLayout, MeasuringAtAHeightKeepsTheLinesThatFit) {
    std::string text = "一\n二\n三\n四";
    Size all = measureText(text, kFont, Size{0, 0});
    // The text has four lines, so a quarter of the whole height is one line; two of them plus a
    // point leave no room for a third.
    double line = all.height / 4;
    Size two = measureTextAtHeight(text, kFont, line * 2 + 1);
    EXPECT_NEAR(two.height, line * 2, 1.5);
    // Less than a line still shows the first one.
    EXPECT_NEAR(measureTextAtHeight(text, kFont, 3).height, line, 1.5);
    // Sizes are whole points.
    EXPECT_EQ(two.width, std::ceil(two.width));
    EXPECT_EQ(two.height, std::ceil(two.height));
}

TEST(TextLayout, MeasuringTwiceBuildsOneLayout) {
    // The counts below are totals since the last clearing, so layouts of earlier tests would spoil
    // them.
    TextLayout::clearCache();
    std::string text = repeat(kChinese, 3);
    Size first = measureTextAtWidth(text, kFont, 300);
    auto stats = TextLayout::cacheStats();
    EXPECT_EQ(stats.layoutsBuilt, 1u);
    Size second = measureTextAtWidth(text, kFont, 300);
    EXPECT_EQ(first, second);
    stats = TextLayout::cacheStats();
    EXPECT_EQ(stats.layoutsBuilt, 1u);
    EXPECT_EQ(stats.hits, 1u);
    // Another width or font is another layout.
    measureTextAtWidth(text, kFont, 200);
    measureTextAtWidth(text, Font::boldSystemFont(15), 300);
    EXPECT_EQ(TextLayout::cacheStats().layoutsBuilt, 3u);
}

TEST(TextLayout, CacheIsBoundedAndSharedAcrossThreads) {
    TextLayout::clearCache();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            // Each thread has a width of its own and 50 texts, so no two threads race for the same
            // layout: 4 x 50 = 200 entries are built, and the other 1,200 - 200 = 1,000 calls are
            // hits.
            for (int i = 0; i < 300; ++i) measureTextAtWidth("行 " + std::to_string(i % 50), kFont, 100 + t);
        });
    }
    for (auto& th : threads) th.join();
    auto stats = TextLayout::cacheStats();
    EXPECT_LE(stats.entries, 200u);
    EXPECT_GE(stats.hits, 1000u);
    for (int i = 0; i < int(TextLayout::kCacheCapacity) + 10; ++i) TextLayout::get(std::to_string(i), kFont, 0);
    EXPECT_EQ(TextLayout::cacheStats().entries, TextLayout::kCacheCapacity);
    // Long texts are kept by their length too: a megabyte of them at most, not thousands.
    const std::string page = repeat(std::string(kChinese) + "\n", 200);  // about 17 KB
    // The number in front makes each page a key of its own. A page is 200 x 85 = 17,000 bytes, so
    // a megabyte has room for 61, and the bound comes to 62 of the 200.
    for (int i = 0; i < 200; ++i) TextLayout::get(std::to_string(i) + page, kFont, 290);
    EXPECT_LE(TextLayout::cacheStats().entries, std::size_t(1 << 20) / page.size() + 1);
}

TEST(TextLayout, LastLineIsTruncatedAtHeadMiddleOrTail) {
    std::string text = repeat(kMixed, 4);
    const struct {
        LineBreakMode mode;
        int lines;
    } cases[] = {
        {LineBreakMode::TruncateTail, 1}, {LineBreakMode::TruncateTail, 2},  {LineBreakMode::TruncateHead, 1},
        {LineBreakMode::TruncateHead, 2}, {LineBreakMode::TruncateMiddle, 1}, {LineBreakMode::TruncateMiddle, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << " / " << c.lines);
        TextOptions options;
        options.lineBreakMode = c.mode;
        options.numberOfLines = c.lines;
        auto layout = TextLayout::get(text, kFont, 150, options);
        EXPECT_TRUE(layout->isTruncated());
        EXPECT_EQ(layout->lineCount(), c.lines);
        EXPECT_LE(layout->size().width, 150.5);
        std::string shown = layout->displayedText();
        std::string last = lastLine(shown);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), c.lines - 1);
        switch (c.mode) {
        case LineBreakMode::TruncateTail:
            // Nine bytes are the first three Chinese characters; the last four, in the cases
            // below, are the word "well".
            EXPECT_TRUE(startsWith(shown, text.substr(0, 9)));
            EXPECT_TRUE(endsWith(last, kEllipsis)) << last;
            break;
        // The last shown line opens with the ellipsis and runs to the text's end, so with two
        // lines the gap lies between them.
        case LineBreakMode::TruncateHead:
            EXPECT_TRUE(startsWith(last, kEllipsis)) << last;
            EXPECT_TRUE(endsWith(shown, text.substr(text.size() - 4))) << last;
            break;
        default:
            EXPECT_NE(last.find(kEllipsis), std::string::npos) << last;
            EXPECT_FALSE(startsWith(last, kEllipsis)) << last;
            EXPECT_FALSE(endsWith(last, kEllipsis)) << last;
            EXPECT_TRUE(endsWith(shown, text.substr(text.size() - 4))) << last;
            break;
        }
    }

    // Enough room: nothing is cut.
    TextOptions roomy;
    roomy.lineBreakMode = LineBreakMode::TruncateTail;
    roomy.numberOfLines = 2;
    EXPECT_FALSE(TextLayout::get("短", kFont, 150, roomy)->isTruncated());

    // Modes that do not truncate cut lines off without an ellipsis.
    TextOptions clip;
    clip.lineBreakMode = LineBreakMode::WordWrap;
    clip.numberOfLines = 2;
    auto clipped = TextLayout::get(text, kFont, 150, clip);
    EXPECT_TRUE(clipped->isTruncated());
    EXPECT_EQ(clipped->lineCount(), 2);
    auto full = TextLayout::get(text, kFont, 150);
    EXPECT_NEAR(clipped->size().height, full->lines()[1].rect.maxY(), 0.01);
}

TEST(TextLayout, ALineLimitLaysOutOnlyWhatItCanShow) {
    // sizeof counts the closing NUL, which stands for the newline added here: 84 bytes of
    // characters and one more make 85, and 12,336 such lines come to just under a megabyte.
    const std::string megabyte = repeat(std::string(kChinese) + "\n", (1 << 20) / (sizeof kChinese));
    const std::string kilobytes = megabyte.substr(0, 30 * 1024);
    for (auto mode : {LineBreakMode::TruncateTail, LineBreakMode::WordWrap}) {
        TextOptions options;
        options.numberOfLines = 5;
        options.lineBreakMode = mode;
        auto layout = TextLayout::get(megabyte, kFont, 290, options);
        // Room for one line more than the limit of five, at four bytes for each code point, the
        // longest that UTF-8 gets.
        EXPECT_LE(layout->text().size(), 6 * TextLayout::kCodePointsPerLine * 4);
        EXPECT_TRUE(layout->isTruncated());
        EXPECT_EQ(layout->lineCount(), 5);
        auto prefix = TextLayout::get(kilobytes, kFont, 290, options);
        EXPECT_EQ(layout->displayedText(), prefix->displayedText());
        EXPECT_EQ(layout->size(), prefix->size());
    }
}

TEST(TextLayout, ALineLimitShowsFullLinesOfTheNarrowestText) {
    // The prefix laid out under a line limit holds the limit's lines of these, each line filled.
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
    // The first four put many code points on a line: thin glyphs, and clusters that show as one
    // character, seven code points for the family emoji and two for the accented letter. A prefix
    // counted too short would end before the second line is full.
    const std::string texts[] = {std::string(4000, 'i'), std::string(4000, '.'), repeat(family, 600),
                                 repeat("e\u0301", 2000), repeat(kChinese, 100)};
    for (const Font& font : {kFont, Font::systemFont(9)}) {
        for (const auto& text : texts) {
            TextOptions two;
            two.numberOfLines = 2;
            auto limited = TextLayout::get(text, font, 290, two);
            auto whole = TextLayout::get(text, font, 290);
            ASSERT_EQ(limited->lineCount(), 2);
            for (int i = 0; i < 2; ++i)
                EXPECT_EQ(limited->lines()[std::size_t(i)].byteLength, whole->lines()[std::size_t(i)].byteLength)
                    << text.substr(0, 12) << " line " << i;
        }
    }
}

TEST(TextLayout, AStretchWithoutBreaksWrapsAtTheWidthAndWordsStayWhole) {
    const std::string stretch = repeat("<b>", 1000);  // another user's markup laid out as text
    auto layout = TextLayout::get(stretch, kFont, 200);
    EXPECT_GT(layout->lineCount(), 20);
    for (const auto& line : layout->lines()) EXPECT_LE(line.rect.width(), 200.01);
    EXPECT_EQ(layout->displayedText().size(), stretch.size() + std::size_t(layout->lineCount() - 1));
    EXPECT_FALSE(layout->isTruncated());

    // Longer than any honest word, link or not: cut there.
    const std::string before = "看这个 ";
    // About 15 KB in all, under the 20,000 bytes at which a long text is cut, so it is the
    // unbroken stretch that gets this one cut.
    const std::string endless = before + repeat("<b>", 5000) + " 后面";
    auto cut = TextLayout::get(endless, kFont, 200);
    EXPECT_TRUE(cut->isTruncated());
    // The count starts after the space, the last place to break: 10 bytes of the opening words and
    // 4,096 of tags, one byte per character, are kept. The ellipsis stands for all the rest, the
    // closing words too.
    EXPECT_EQ(cut->text(), endless.substr(0, before.size() + 4096) + kEllipsis);

    // Honest words are never broken at a line's end.
    const std::string words = repeat(std::string(kLatin) + " ", 20);
    auto wrapped = TextLayout::get(words, kFont, 200);
    for (const auto& line : wrapped->lines()) {
        const std::size_t end = line.byteStart + line.byteLength;
        EXPECT_TRUE(end == words.size() || words[end - 1] == ' ') << words.substr(line.byteStart, line.byteLength);
    }
}

TEST(TextLayout, AMegabyteOfTextIsCutToWhatAScreenCouldEverShow) {
    const std::string megabyte = repeat(std::string(kChinese) + "\n", (1 << 20) / (sizeof kChinese));
    auto layout = TextLayout::get(megabyte, kFont, 290);
    // An upper bound and not an exact length, since byte 20,000 can fall inside a three-byte
    // character and the cut then comes before it.
    EXPECT_LE(layout->text().size(), 20000 + kEllipsis.size());
    EXPECT_TRUE(endsWith(layout->text(), kEllipsis));
    EXPECT_TRUE(layout->isTruncated());
    EXPECT_TRUE(startsWith(megabyte, layout->text().substr(0, layout->text().size() - kEllipsis.size())));
    // What lies past the cut changes nothing: one layout is kept for both, and not the megabyte.
    EXPECT_EQ(TextLayout::get(megabyte + "另一个结尾", kFont, 290), layout);
    // A long text of an honest writer (the server takes 20,000 bytes) is laid out whole.
    const std::string honest = megabyte.substr(0, 20000 - 20000 % (sizeof kChinese));
    EXPECT_EQ(TextLayout::get(honest, kFont, 290)->text(), honest);
    // Cut between characters: 5,000 emoji of four bytes fill the 20,000 bytes.
    const std::string emoji = repeat("\U0001F600", 6000);
    EXPECT_EQ(TextLayout::get(emoji, kFont, 290)->text(), emoji.substr(0, 20000) + kEllipsis);
}

TEST(TextLayout, OddTextDoesNotBreakTheLayout) {
    // The explicit lengths keep the NUL bytes: the second text has one in its middle, and the
    // first takes in the one that closes its literal, right after a lead byte that lacks its
    // continuation.
    const std::string cases[] = {std::string("\xFF\xFE bad bytes \xC3", 15), std::string("nul\0inside", 10),
                                 "😀🎉 emoji", std::string(5000, 'x'), "\n\n\n"};
    for (const auto& text : cases) {
        auto layout = TextLayout::get(text, kFont, 120);
        EXPECT_GE(layout->lineCount(), 1);
        EXPECT_GT(layout->size().height, 0);
    }
}

TEST(Font, SystemNamedAndFallback) {
    EXPECT_EQ(Font::systemFont(12).family(), Font::systemFamily());
    EXPECT_TRUE(Font::hasFamily(Font::systemFamily()));
    EXPECT_TRUE(Font::boldSystemFont(12).isBold());
    EXPECT_TRUE(Font::italicSystemFont(12).isItalic());

    Font dejavu = Font::named("DejaVu Sans", 13);
    EXPECT_EQ(dejavu.family(), "DejaVu Sans");
    // A face that cannot be found falls back to the system family, but weight and slant are still
    // read from its name and the size is kept.
    Font helvetica = Font::named("HelveticaNeue-Bold", 16);
    EXPECT_EQ(helvetica.family(), Font::systemFamily());
    EXPECT_TRUE(helvetica.isBold());
    EXPECT_EQ(helvetica.pointSize(), 16);
    Font oblique = Font::named("NoSuchFace-LightOblique", 10);
    EXPECT_TRUE(oblique.isItalic());
    EXPECT_FALSE(oblique.isBold());

    Font f = Font::systemFont(20);
    EXPECT_GT(f.ascender(), 10);
    EXPECT_LT(f.descender(), 0);
    // The descender is negative, below the baseline, so subtracting it adds its depth: 18 and -5
    // would give 23.
    EXPECT_NEAR(f.lineHeight(), f.ascender() - f.descender(), 1e-9);
    // Bold text is wider.
    EXPECT_GT(measureTextAtWidth(kLatin, Font::boldSystemFont(15), 0).width,
              measureTextAtWidth(kLatin, kFont, 0).width);
}

TEST(TextLayout, DrawnTextInksItsBox) {
    Canvas canvas(Size{200, 60}, 2);
    canvas.drawText("你好 Quvessa", Rect{10, 10, 180, 40}, Font::systemFont(20), Color::blackColor());
    auto image = canvas.makeImage();
    Size measured = measureTextAtWidth("你好 Quvessa", Font::systemFont(20), 180);
    int inked = 0, outside = 0;
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 400; ++x) {
            // Fainter pixels are the soft edges of strokes, which may spill past the box; leaving
            // them out lets the count outside be exactly zero.
            if (image->bitmap().pixel(x, y).a < 64) continue;
            double px = x / 2.0, py = y / 2.0;
            if (px >= 10 && px <= 10 + measured.width && py >= 10 && py <= 10 + measured.height) ++inked;
            else ++outside;
        }
    }
    EXPECT_GT(inked, 200);
    EXPECT_EQ(outside, 0);
}
