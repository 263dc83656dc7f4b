/*
 * Renders HTML fragments and checks what comes out together: the plain text, the attributes over
 * it, and the links and pictures, whose ranges point into that text. Ranges are a start and a
 * length in UTF-16 units, while text is searched by bytes, so lookups convert between the two.
 * Oversized and malformed input has to end in bounded time with consistent lengths and sizes. The
 * package picture test changes the process-wide resource path and named image cache, and resets
 * both at its end.
 */
#include "platform/graphics/HtmlRenderer.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/StepWatch.h"
#include "platform/foundation/Utf16.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Framesetter.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageCodec.h"
#include "tests/support/TempSandbox.h"

using namespace qvs;

namespace {

// Finds the first occurrence only, so a piece contained in another has to stand earlier in the
// text: "big" before "bigger", "face" before "noface". A missing piece records a failure and falls
// back to the start, so the remaining checks still run.
const TextAttributes& at(const RenderedHtml& r, const std::string& piece) {
    auto byte = r.text.string().find(piece);
    EXPECT_NE(byte, std::string::npos) << piece << " in " << r.text.string();
    return r.text.attributesAt(r.text.unitIndex(byte == std::string::npos ? 0 : byte));
}

}  // namespace

// Blocks are separated by one line break, with none at either end and none for an empty paragraph,
// while each br counts by itself: "a<br>b<br/><br>c" has one break after a and two after b.
TEST(HtmlRenderer, FragmentsToPlainText) {
    struct Case {
        const char* html;
        const char* text;
    } cases[] = {
        {"", ""},
        {"hello", "hello"},
        {"<p>第一段</p><p>第二段</p>", "第一段\n第二段"},
        {"a<br>b<br/><br>c", "a\nb\n\nc"},
        {"<div>  many   spaces\n and\tlines  </div>", "many spaces and lines"},
        {"<span class='x'>in</span> <b>between</b>", "in between"},
        {"&lt;tag&gt; &amp; &quot;q&quot; &#x1F600;", "<tag> & \"q\" 😀"},
        {"<p>unclosed <b>bold <i>both", "unclosed bold both"},
        {"</b>stray end</i>", "stray end"},
        {"<script>alert('x')</script>shown<style>p{color:red}</style>", "shown"},
        {"<p>a</p>\n\n<p>b</p>", "a\nb"},
        {"<ul><li>一</li><li>二</li></ul>", "一\n二"},
        {"<p></p><p>x</p><p></p>", "x"},
        {"   ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(HtmlRenderer::render(c.html).text.string(), c.text);
    }
}

TEST(HtmlRenderer, TagsGiveTheirStyles) {
    HtmlRenderOptions options;
    options.defaultFontSize = 15;
    options.defaultTextColor = *Color::fromHex("#585858");
    RenderedHtml r = HtmlRenderer::render(
        "plain <b>bold</b> <strong>strong</strong> <i>ital</i> <em>emph</em> <u>under</u> "
        "<font color='red'>named</font> <font color=\"#fb7c6b\">hex</font> <font color='nosuch'>unknown</font> "
        "<font size=5>big</font> <font size='+2'>bigger</font> <font face='Noto Sans CJK SC'>face</font> "
        "<font face='No Such Face'>noface</font> <b><i>both</i></b>",
        options);
    // The font is read through without a check, so the renderer has to set one on untagged text
    // too.
    EXPECT_EQ(at(r, "plain").font->pointSize(), 15);
    EXPECT_FALSE(at(r, "plain").font->isBold());
    EXPECT_EQ(at(r, "plain").foregroundColor, options.defaultTextColor);
    EXPECT_TRUE(at(r, "bold").font->isBold());
    EXPECT_TRUE(at(r, "strong").font->isBold());
    EXPECT_TRUE(at(r, "ital").font->isItalic());
    EXPECT_TRUE(at(r, "emph").font->isItalic());
    EXPECT_EQ(at(r, "under").underlineStyle, UnderlineStyle::Single);
    EXPECT_EQ(at(r, "named").foregroundColor, Color::redColor());
    EXPECT_EQ(at(r, "hex").foregroundColor, Color::fromHex("fb7c6b"));
    // A value that can't be used costs only its attribute: the text stays, in the default colour
    // here and in the system family for the unknown face below.
    EXPECT_EQ(at(r, "unknown").foregroundColor, options.defaultTextColor);
    // Both ways of writing the size meet: HTML's normal size is 3, so +2 is size 5, and each gives
    // 15 * 1.5 = 22.5 points.
    EXPECT_NEAR(at(r, "big").font->pointSize(), 15 * 1.5, 0.01);
    EXPECT_NEAR(at(r, "bigger").font->pointSize(), 15 * 1.5, 0.01);
    EXPECT_EQ(at(r, "face").font->family(), "Noto Sans CJK SC");
    EXPECT_EQ(at(r, "noface").font->family(), Font::systemFamily());
    EXPECT_TRUE(at(r, "both").font->isBold());
    EXPECT_TRUE(at(r, "both").font->isItalic());
}

TEST(HtmlRenderer, OnlyWebAddressesBecomeLinks) {
    HtmlRenderOptions options;
    options.linkColor = Color::blueColor();
    RenderedHtml r = HtmlRenderer::render(
        "看<a href='http://a.example/x?y=1'>这里</a>和<a href=\" HTTPS://b.example \">那里</a>，"
        "<a href='javascript:alert(1)'>js</a> <a href='userid:12'>user</a> <a href='ftp://c'>ftp</a> "
        "<a>none</a> <a href='http://'>empty</a> <a href='http://d.example' onclick='steal()'>click</a>",
        options);
    // Three of the eight anchors pass. This has to stop the test on failure, because the lines
    // below index the links.
    ASSERT_EQ(r.links.size(), 3u);
    EXPECT_EQ(r.links[0].url, "http://a.example/x?y=1");
    // The first character is unit 0, so the link starts at 1 and is 2 long; counted in UTF-8 bytes
    // it would be 3 and 6.
    EXPECT_EQ(r.links[0].range, (TextRange{1, 2}));
    // The scheme is matched whatever its case and the blanks around the address are dropped, but
    // the address keeps its own capitals.
    EXPECT_EQ(r.links[1].url, "HTTPS://b.example");
    EXPECT_EQ(r.links[2].url, "http://d.example");
    EXPECT_EQ(at(r, "这里").foregroundColor, Color::blueColor());
    EXPECT_EQ(at(r, "这里").underlineStyle, UnderlineStyle::Single);
    // A refused anchor still shows its text, only without a link. The one named "empty" has a web
    // scheme but no host after it.
    for (const char* plain : {"js", "user", "ftp", "none", "empty"}) {
        SCOPED_TRACE(plain);
        EXPECT_FALSE(at(r, plain).link.has_value());
    }
    EXPECT_EQ(r.text.string().find("steal"), std::string::npos);
}

// The one space a run of blanks shows as belongs to the text it follows: a link begins with its
// own first character, whatever stood before it, so that a line breaking at that blank leaves
// no empty piece of the link at its end.
TEST(HtmlRenderer, TheBlankBeforeALinkIsNoPartOfIt) {
    struct Case {
        const char* html;
        const char* text;
        TextRange link;
    };
    // In the second case the newline, tab and space fold into one blank at unit 1, so the link is
    // {2, 1}. In the third that blank sits in a bold run, which must not move the link's start.
    const Case cases[] = {
        {"看 <a href='http://a.cn/x'>http://a.cn/x</a>", "看 http://a.cn/x", {2, 13}},
        {"看\n\t <a href='http://a.cn/x'>x</a> 完", "看 x 完", {2, 1}},
        {"<b>看 </b><a href='http://a.cn/x'>x</a>", "看 x", {2, 1}},
        {"看 <a href='http://a.cn/x'><b>x</b></a>", "看 x", {2, 1}},
        {"看<a href='http://a.cn/x'> x</a>", "看 x", {1, 2}},  // a blank written inside the link is its own
        {"<a href='http://a.cn/x'>x</a> <a href='http://a.cn/y'>y</a>", "x y", {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        RenderedHtml r = HtmlRenderer::render(c.html);
        EXPECT_EQ(r.text.string(), c.text);
        ASSERT_FALSE(r.links.empty());
        EXPECT_EQ(r.links[0].range, c.link);
    }
    // The loop looks at the first link only. Here the blank at unit 1 belongs to neither link, so
    // the second starts at 2.
    RenderedHtml two = HtmlRenderer::render("<a href='http://a.cn/x'>x</a> <a href='http://a.cn/y'>y</a>");
    ASSERT_EQ(two.links.size(), 2u);
    EXPECT_EQ(two.links[1].range, (TextRange{2, 1}));
}

TEST(HtmlRenderer, PicturesBecomePictureRuns) {
    RenderedHtml r = HtmlRenderer::render(
        "前<img src='http://p.example/a.jpg' width='120' height=\"80\">后"
        "<img src='nosize.png'><img src='x.png' width='abc' height='10'><img width=30 height=20>");
    // Two of the four pictures stay: one dropped has no size, the other a width that is no number,
    // and neither leaves a placeholder in the text. The last has no source but is kept, as its
    // size is known.
    ASSERT_EQ(r.pictures.size(), 2u);
    EXPECT_EQ(r.pictures[0].source, "http://p.example/a.jpg");
    EXPECT_EQ(r.pictures[0].size, (Size{120, 80}));
    EXPECT_EQ(r.pictures[0].range, (TextRange{1, 1}));
    EXPECT_EQ(r.pictures[1].size, (Size{30, 20}));
    EXPECT_EQ(r.text.string(), "前\uFFFC后\uFFFC");
    // Laid out, the picture takes its width.
    auto frame = Framesetter(r.text).createFrame({0, 0}, Rect{0, 0, 300, 0});
    // The frame was asked for with height 0 and both pictures are still expected, so 0 does not
    // cut the layout short.
    auto pictures = frame->pictures();
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].rect.size, (Size{120, 80}));
}

TEST(HtmlRenderer, HostileFragmentsRenderWhatTheyCan) {
    struct Case {
        std::string name;
        std::string html;
        std::string mustContain;
    };
    std::string deep;
    // Each round opens two elements and closes neither, so the text lies 20,000 deep; a walk that
    // recursed once per element could run out of stack.
    for (int i = 0; i < 10000; ++i) deep += "<div><b>";
    deep += "深处";
    std::string deepSpans;
    for (int i = 0; i < 10000; ++i) deepSpans += "<span>";
    deepSpans += "span深处";
    std::string big(5 * 1024 * 1024, 'x');
    // A blank at every hundredth byte makes this many words rather than a single one of 5 MB.
    for (std::size_t i = 100; i < big.size(); i += 100) big[i] = ' ';
    std::string bigTags;
    while (bigTags.size() < 5 * 1024 * 1024) bigTags += "<p>段落 <b>粗</b> <a href='http://x.example'>链接</a></p>";
    // The invalid UTF-8 holds bytes that never occur in it (FF, FE), a lead byte without its
    // follower (C3) and an encoded surrogate (ED A0 80). The NUL case passes its length of 12,
    // since a string built from the bare literal would end at the first NUL.
    std::vector<Case> cases = {
        {"nested 10000 deep", deep, "深处"},
        {"nested spans", deepSpans, "span深处"},
        {"5 MB of text", "<p>" + big + "</p>", "xxxx"},
        {"5 MB of tags", bigTags, "链接"},
        {"invalid UTF-8", std::string("ok\xff\xfe<b>\xc3</b>\xed\xa0\x80 end"), "end"},
        {"NUL bytes", std::string("a\0b<b>c\0</b>", 12), "a"},
        {"unclosed everything", "<p><b><i><u><font color='red'><a href='http://x'>text", "text"},
        {"broken attributes", "<a href='http://x\" onclick=evil>t</a><img src= width=>x", ""},
        {"comment and cdata", "<!-- <b>hidden</b> -->seen<![CDATA[ x ]]>", "seen"},
        {"doctype and html", "<!DOCTYPE html><html><head><title>t</title></head><body>body</body></html>", "body"},
        {"only tags", "<<<>>><</>", ""},
        {"huge picture", "<img src='a' width='99999999' height='1e308'>x", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double startMs = StepWatch::threadCpuMs();
        RenderedHtml r = HtmlRenderer::render(c.html);
        // Generous: the point is that it ends, under sanitizers too; by this thread's CPU time,
        // which other processes on a busy machine do not stretch.
        EXPECT_LT(StepWatch::threadCpuMs() - startMs, 60000);
        // An empty expectation means no particular text is required; the time, length and picture
        // checks still apply.
        if (!c.mustContain.empty()) {
            EXPECT_NE(r.text.string().find(c.mustContain), std::string::npos);
        }
        // The length the text reports must match a fresh count of its string, even after invalid
        // bytes, or ranges measured against it would be off.
        EXPECT_EQ(r.text.length(), utf16::length(r.text.string()));
        for (const auto& p : r.pictures) {
            EXPECT_LE(p.size.width, 4096);
            EXPECT_LE(p.size.height, 4096);
        }
    }
}

// A package picture given one side takes the other from its shape: a long, thin picture at the
// largest height would be thousands of times wider.
TEST(HtmlRenderer, APictureSidedByItsShapeIsBoundedAsAWrittenSideIs) {
    test::TempSandbox temp;
    const auto dir = temp.root() / "resources";
    std::filesystem::create_directories(dir);
    // Only the shape matters, so the bitmap is never painted: 400 by 1 makes the width 400 times
    // the height.
    ASSERT_TRUE(writeFileAtomically(dir / "thin.png", *ImageCodec::encodePNG(*Image::make(Bitmap::create(400, 1, PixelFormat::RGBA)))));
    Bundle::main().setResourcePath(dir);
    // Drops pictures already cached by name, so that the lookups below go to the new directory.
    Image::clearNamedCache();
    // A height of 4096 would give a width of 1,638,400, which is cut to 4096 while the height
    // stays, so the shape is not kept. A width of 4096 gives a height of 10.24, and a height of 2
    // a width of 800, both within the bound.
    const struct {
        const char* html;
        Size size;
    } cases[] = {
        {"<img src='thin.png' height='4096'>", {4096, 4096}},
        {"<img src='thin.png' width='4096'>", {4096, 4096.0 / 400}},
        {"<img src='thin.png' height='2'>", {800, 2}},
        {"<img src='thin.png'>", {400, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html);
        RenderedHtml r = HtmlRenderer::render(c.html);
        ASSERT_EQ(r.pictures.size(), 1u);
        EXPECT_EQ(r.pictures[0].size, c.size);
    }
    // Later tests in the same process would otherwise look for pictures in the temporary directory
    // or get this one from the cache.
    Bundle::main().setResourcePath({});
    Image::clearNamedCache();
}
