#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UI/basicUI/VexLabelImageSizes.h"
#include "UI/basicUI/VexRichLabel.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Framesetter.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/TextFrame.h"
#include "platform/ui/view/Renderer.h"
#include "platform/ui/view/Window.h"
#include "tests/UI/ScreenTestFixture.h"
#include "tests/support/TempSandbox.h"
#include "tests/support/RepeatedText.h"
#include "tests/support/ReturnsWithin.h"

using namespace qvs;
using qvs::test::repeated;

namespace {

struct Taps : VexEmojiLabelDelegate {
    std::vector<std::string> log;
    void vexEmojiLabelDidSelectLink(VexRichLabel&, const std::string& link, unsigned long type) override {
        log.push_back("link " + link + " " + std::to_string(type));
    }
    void vexEmojiLabelLongPress(VexRichLabel&) override { log.push_back("long"); }
    void vexEmojiLabelDidClick(VexRichLabel&) override { log.push_back("click"); }
};

// Solid pictures of given point sizes in a resource folder of the test's own.
class RichLabelTest : public test::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        dir_ = temp_.root() / "resources";
        std::filesystem::create_directories(dir_);
        Bundle::main().setResourcePath(dir_);
        Image::clearNamedCache();
        VexLabelImageSizes::shared().resetForTesting();
    }
    void TearDown() override {
        Bundle::main().setResourcePath({});
        Image::clearNamedCache();
        VexLabelImageSizes::shared().resetForTesting();
        ScreenTest::TearDown();
    }
    void picture(const std::string& name, int w, int h) {
        auto bitmap = Bitmap::create(w, h, PixelFormat::RGBA);
        Canvas canvas(bitmap, 1);
        canvas.setFillColor(Color::greenColor());
        canvas.fillRect({0, 0, double(w), double(h)});
        bitmap->markDirty();
        ASSERT_TRUE(writeFileAtomically(dir_ / name, *ImageCodec::encodePNG(*Image::make(bitmap))));
    }
    std::shared_ptr<VexRichLabel> label(const std::string& markup, double width = 200) {
        auto l = std::make_shared<VexRichLabel>(Rect{0, 0, width, 0});
        l->setComponentsAndPlainText(VexRichLabel::extractTextStyle(markup));
        l->sizeToFit();
        return l;
    }
    // Where a unit of the plain text sits in the window, mid-height of its line.
    static Point pointAt(const VexRichLabel& l, std::size_t index) {
        const auto& frame = *l.textFrame();
        for (std::size_t i = 0; i < frame.lines().size(); ++i) {
            const auto& line = *frame.lines()[i];
            if (!line.stringRange().contains(index)) continue;
            double x = (line.offsetForStringIndex(index) + line.offsetForStringIndex(index + 1)) / 2;
            Point o = frame.lineOrigins()[i];
            return {l.frame().x() + o.x + x, l.frame().y() + o.y - line.ascent() / 2};
        }
        return {-1, -1};
    }

    // A window point of a picture drawn at the screen's scale.
    static Rgba8 pixelAt(const Image& image, Point p) {
        return image.bitmap().pixel(int(p.x * image.scale()), int(p.y * image.scale()));
    }

    test::TempSandbox temp_;
    std::filesystem::path dir_;
};

TEST_F(RichLabelTest, StylesEveryTag) {
    auto l = label("<b>b</b><i>i</i><a href='x'>a</a><u color=blue>u</u><underlined color='#00ff00'>n</underlined>"
                   "<font color=#0000ff size=20 kern=2 stroke=-3 underline=2>f</font><font color=#0f0 face=NoSuchFace>"
                   "g</font><font color=nosuch style=bold>h</font>\n<p align=right indent=7>p</p>");
    const AttributedString& s = l->styledText();
    const Color base = l->textColor();
    EXPECT_EQ(s.attributesAt(0).font, Font::boldSystemFont(15));
    EXPECT_EQ(s.attributesAt(1).font, Font::italicSystemFont(14));
    EXPECT_EQ(s.attributesAt(2).font, Font::boldSystemFont(15));
    EXPECT_EQ(s.attributesAt(2).foregroundColor, Color::fromHex("#fb7c6b"));
    EXPECT_EQ(s.attributesAt(3).underlineStyle, UnderlineStyle::Single);
    EXPECT_EQ(s.attributesAt(3).underlineColor, Color::blueColor());
    EXPECT_EQ(s.attributesAt(4).underlineStyle, std::nullopt);
    EXPECT_EQ(s.attributesAt(4).underlineColor, Color::fromHex("00ff00"));
    const TextAttributes& f = s.attributesAt(5);
    EXPECT_EQ(f.foregroundColor, Color::fromHex("0000ff"));
    EXPECT_EQ(f.font, Font::systemFont(20));
    EXPECT_EQ(f.kern, 2);
    EXPECT_EQ(f.strokeWidth, -3);
    EXPECT_EQ(f.underlineStyle, UnderlineStyle::Double);
    // A short hex colour, an unknown colour name and a face that is not installed change nothing.
    EXPECT_EQ(s.attributesAt(6).foregroundColor, base);
    EXPECT_EQ(s.attributesAt(6).font, Font::systemFont(14));
    EXPECT_EQ(s.attributesAt(7).foregroundColor, base);
    EXPECT_EQ(s.attributesAt(7).font, Font::boldSystemFont(15));
    // A paragraph's style is its first character's (a "p" starting a paragraph).
    ASSERT_TRUE(s.attributesAt(9).paragraphStyle);
    EXPECT_EQ(s.attributesAt(9).paragraphStyle->alignment, TextAlignment::Right);
    EXPECT_EQ(s.attributesAt(9).paragraphStyle->firstLineHeadIndent, 7);
    EXPECT_EQ(s.attributesAt(0).paragraphStyle->lineSpacing, 5);
    EXPECT_EQ(s.attributesAt(0).paragraphStyle->lineBreakMode, LineBreakMode::CharWrap);
    for (std::size_t i = 0; i < l->componentsAndPlainText()->components.size(); ++i)
        EXPECT_EQ(l->componentsAndPlainText()->components[i]->componentIndex, int(i));
}

TEST_F(RichLabelTest, AnOutsizedFontSizeOrSpacingInMarkupKeepsTheLabelsFont) {
    const std::string text = "术后第三天，消肿了很多，谢谢大家的关心";
    const double plain = label(text, 300)->frame().height();
    struct Case {
        const char* attributes;
        double height;  // of the label; 0: taller than the plain text's
    };
    for (const Case& c : {Case{"size=3000", plain}, Case{"size=49", plain}, Case{"size=48", 0}, Case{"kern=3000", plain},
                          Case{"kern=-3000", plain}, Case{"kern=48", 0}}) {
        SCOPED_TRACE(c.attributes);
        auto l = label(std::string("<font ") + c.attributes + ">" + text + "</font>", 300);
        if (c.height > 0) {
            EXPECT_DOUBLE_EQ(l->frame().height(), c.height);
            EXPECT_EQ(l->styledText().attributesAt(0).font, Font::systemFont(14));
            EXPECT_EQ(l->styledText().attributesAt(0).kern, std::nullopt);
        } else {
            EXPECT_GT(l->frame().height(), plain);
            EXPECT_LT(l->frame().height(), 568) << "within a screen";
        }
    }
}

// Another user's comment whose paragraph is indented out of the label, long enough that its line
// ends are found ahead of Pango: every reader's list lays it out, at the comment label's width and
// beside a picture's, with its lines inside the label.
TEST_F(RichLabelTest, AParagraphIndentedPastTheWidthLaysOutInsideTheLabel) {
    const std::string body = "术术术" + repeated("\u3000", 700);
    for (const char* indent : {"-260", "-253", "-267", "-245", "260", "99999"}) {
        for (double width : {252.0, 238.0}) {
            SCOPED_TRACE(testing::Message() << "indent " << indent << " at " << width);
            std::shared_ptr<VexRichLabel> l;
            test::returnsWithin(60, "the comment's layout", [&] {
                l = std::make_shared<VexRichLabel>(Rect{0, 0, width, 0});
                l->setFont(Font::systemFont(15));
                l->setComponentsAndPlainText(
                    VexRichLabel::extractTextStyle(std::string("<p indent=") + indent + ">" + body + "</p>"));
                l->sizeToFit();
            });
            const TextFrame& frame = *l->textFrame();
            ASSERT_GT(frame.lines().size(), 1u);
            EXPECT_EQ(frame.lines().back()->stringRange().end(), l->styledText().length());
            for (std::size_t i = 0; i < frame.lines().size(); ++i) {
                EXPECT_GE(frame.lineOrigins()[i].x, 0);
                EXPECT_LE(frame.lineOrigins()[i].x, width - 15);
            }
            EXPECT_LE(l->frame().width(), width);
        }
    }
}

TEST_F(RichLabelTest, WhiteTextMakesWhiteLinksAndFontWaitsForTheText) {
    auto l = label("<a href='x'>link</a> text");
    l->setTextColor(Color::whiteColor());
    EXPECT_EQ(l->styledText().attributesAt(0).foregroundColor, Color::whiteColor());
    l->setFont(Font::systemFont(20));
    EXPECT_EQ(l->styledText().attributesAt(5).font, Font::systemFont(14));
    l->setComponentsAndPlainText(VexRichLabel::extractTextStyle("x"));
    EXPECT_EQ(l->styledText().attributesAt(0).font, Font::systemFont(20));
}

TEST_F(RichLabelTest, MeasuresPictures) {
    picture("wide.png", 344, 100);
    picture("tall.png", 100, 200);
    picture("small.png", 20, 0 + 12);
    struct Case {
        std::string name;
        Size size;
        bool stored;
    };
    const std::vector<Case> cases = {
        {"wide.png", {172, 50}, true}, {"tall.png", {40, 80}, true},   {"small.png", {20, 12}, true},
        {"missing.png", {100, 80}, false}, {"../wide.png", {100, 80}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VexRichLabel::pictureSize(c.name), c.size) << c.name;
        EXPECT_EQ(VexLabelImageSizes::shared().sizeFor(c.name).has_value(), c.stored) << c.name;
    }
    // A size written in the markup wins, for every label from then on.
    label("<img src='wide.png' width=20 height=10>");
    EXPECT_EQ(VexRichLabel::pictureSize("wide.png"), (Size{20, 10}));
}

TEST_F(RichLabelTest, LineLimitActsOnlyWithATruncatingMode) {
    std::string ten;
    for (int i = 1; i <= 10; ++i) ten += (i > 1 ? "\n第" : "第") + std::to_string(i) + "行";
    auto limited = std::make_shared<VexRichLabel>(Rect{0, 0, 200, 0});
    limited->setNumberOfLine(5);
    limited->setLineBreakMode(4);
    limited->setComponentsAndPlainText(VexRichLabel::extractTextStyle(ten));
    limited->sizeToFit();
    EXPECT_EQ(limited->totalLines(), 10);
    Framesetter fs(limited->styledText());
    ASSERT_TRUE(limited->lastLineRange());
    TextRange five{0, limited->lastLineRange()->end()};
    EXPECT_EQ(limited->styledText().text(five), "第1行\n第2行\n第3行\n第4行\n第5行\n");
    EXPECT_EQ(limited->frame().height(), std::ceil(fs.suggestFrameSize(five, {200, 1e6}).height + 2));
    EXPECT_EQ(limited->styledText().attributesAt(five.end() - 1).paragraphStyle->lineBreakMode,
              LineBreakMode::TruncateTail);
    limited->layoutIfNeeded();
    ASSERT_TRUE(snapshotView(*limited, 1));
    EXPECT_EQ(limited->textFrame()->lines().size(), 5u);

    auto all = std::make_shared<VexRichLabel>(Rect{0, 0, 200, 0});
    all->setNumberOfLine(5);
    all->setComponentsAndPlainText(VexRichLabel::extractTextStyle(ten));
    all->sizeToFit();
    ASSERT_TRUE(snapshotView(*all, 1));
    EXPECT_EQ(all->textFrame()->lines().size(), 10u);
    EXPECT_GT(all->frame().height(), limited->frame().height() * 1.8);
}

TEST_F(RichLabelTest, LastAllowedLineEndsWithAnEllipsis) {
    auto l = std::make_shared<VexRichLabel>(Rect{0, 0, 150, 0});
    l->setNumberOfLine(2);
    l->setLineBreakMode(4);
    l->setComponentsAndPlainText(VexRichLabel::extractTextStyle(
        "术后第七天，消肿了很多😀 the swelling is going down, 谢谢大家的关心和鼓励，明天继续更新 💕"));
    l->sizeToFit();
    ASSERT_TRUE(snapshotView(*l, 1));
    const auto& lines = l->textFrame()->lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines.back()->isTruncated());
    EXPECT_NE(lines.back()->displayedText().find("…"), std::string::npos);
    EXPECT_GT(l->totalLines(), 2);
}

// The layout holds while nothing it depends on changes: measuring, reading and drawing again
// keep the same frame, and each change lays out afresh with what a new label would show.
TEST_F(RichLabelTest, LaysOutAgainOnlyAfterAChange) {
    const std::string text = "术后第七天，消肿了很多 the swelling is going down\n谢谢大家<b>的关心</b>和鼓励，明天继续更新";
    auto fresh = [&](double width, int lines, const std::string& markup) {
        auto l = std::make_shared<VexRichLabel>(Rect{0, 0, width, 0});
        l->setNumberOfLine(lines);
        l->setLineBreakMode(4);
        l->setComponentsAndPlainText(VexRichLabel::extractTextStyle(markup));
        l->sizeToFit();
        l->sizeToFit();
        return l;
    };
    auto l = fresh(150, 0, text);
    const TextFrame* laidOut = l->textFrame().get();
    l->sizeToFit();
    ASSERT_TRUE(snapshotView(*l, 1));
    (void)l->visibleText();
    EXPECT_EQ(l->textFrame().get(), laidOut);

    const struct {
        const char* change;
        std::function<void(VexRichLabel&)> apply;
        double width;  // 0: the label's own
        int lines;
        std::string markup;
    } changes[] = {
        {"line limit", [](VexRichLabel& v) { v.setNumberOfLine(2); }, 0, 2, text},
        {"width", [](VexRichLabel& v) { v.setFrame(Rect{0, 0, 90, 0}); }, 90, 0, text},
        {"text", [](VexRichLabel& v) { v.setComponentsAndPlainText(VexRichLabel::extractTextStyle("短")); }, 0, 0,
         "短"},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        auto changed = fresh(150, 0, text);
        // Held, so that a new frame cannot take the old one's address.
        const auto before = changed->textFrame();
        auto want = fresh(c.width > 0 ? c.width : changed->frame().width(), c.lines, c.markup);
        c.apply(*changed);
        changed->sizeToFit();
        changed->sizeToFit();
        EXPECT_NE(changed->textFrame(), before);
        EXPECT_EQ(changed->totalLines(), want->totalLines());
        EXPECT_EQ(changed->frame().size, want->frame().size);
        EXPECT_EQ(changed->visibleText(), want->visibleText());
        EXPECT_EQ(changed->lastLineRange(), want->lastLineRange());
        EXPECT_EQ(changed->textFrame()->lines().size(), want->textFrame()->lines().size());
        // Once the last line's style is in place, drawing and measuring again keep the layout.
        laidOut = changed->textFrame().get();
        ASSERT_TRUE(snapshotView(*changed, 1));
        changed->sizeToFit();
        EXPECT_EQ(changed->textFrame().get(), laidOut);
    }
}

// Measured, then given the height it asked for at its width (as a cell sizes its label), a label
// is drawn from the layout it was measured with: the text is neither shaped nor looked up again
// (another user's long text costs its layout once).
TEST_F(RichLabelTest, MeasuredThenGivenItsHeightLaysItsTextOutOnce) {
    Framesetter::clearCache();
    auto label = std::make_shared<VexRichLabel>(Rect{0, 0, 150, 0});
    label->setComponentsAndPlainText(
        VexRichLabel::extractTextStyle("术后第七天，<b>消肿了很多</b> the swelling is going down，谢谢大家的关心"));
    label->sizeToFit();
    const auto measured = Framesetter::cacheStats();
    ASSERT_GT(measured.paragraphsShaped, 0u);
    label->setFrame(Rect{0, 0, 150, label->optimumSize().height});
    ASSERT_TRUE(snapshotView(*label, 1));
    const auto drawn = Framesetter::cacheStats();
    EXPECT_EQ(drawn.paragraphsShaped, measured.paragraphsShaped);
    EXPECT_EQ(drawn.hits, measured.hits);
    EXPECT_GT(label->totalLines(), 1);
    EXPECT_EQ(label->textFrame()->lines().size(), std::size_t(label->totalLines()));
}

TEST_F(RichLabelTest, DrawsPicturesAndGreyBoxes) {
    picture("badge.png", 20, 20);
    auto l = label("<img src='badge.png'>Ann<img src='gone.png'>", 300);
    auto image = snapshotView(*l, 1);
    ASSERT_TRUE(image);
    const auto& line = *l->textFrame()->lines().at(0);
    Point origin = l->textFrame()->lineOrigins().at(0);
    double L = line.ascent() + line.descent();
    // The picture: centred in the line a little below the baseline.
    double badgeTop = origin.y + 4 - (L - 20) / 2 - 20;
    EXPECT_EQ(image->bitmap().pixel(int(origin.x + 10), int(badgeTop + 10)), (Rgba8{0, 255, 0, 255}));
    // The missing picture: a #dddddd box 100 by 80.
    double boxX = origin.x + line.offsetForStringIndex(4);
    double boxTop = origin.y + 4 - (L - 80) / 2 - 80;
    EXPECT_EQ(image->bitmap().pixel(int(boxX + 50), int(boxTop + 40)), (Rgba8{221, 221, 221, 255}));
    EXPECT_EQ(line.offsetForStringIndex(5) - line.offsetForStringIndex(4), 100);
}

TEST_F(RichLabelTest, TapOnALinkReportsItAndHighlightsForATenthOfASecond) {
    Taps taps;
    auto l = label("回复<a href='userid:12'>Ann</a>:hi <a href='http://a.cn'>网址</a>");
    l->setFrame(l->frame().offsetBy(10, 100));
    l->delegate = &taps;
    host->window()->setBackgroundColor(Color::whiteColor());
    host->window()->addSubview(l);
    host->render();

    Point ann = pointAt(*l, 3);
    auto before = host->render();
    driver->tap(ann);
    EXPECT_EQ(taps.log, std::vector<std::string>{"link 'userid:12' 5"});
    ASSERT_TRUE(l->currentLinkComponent());
    EXPECT_EQ(l->currentLinkComponent()->text, "Ann");
    // The grey rounded highlight shows left of the link's first letter, then goes.
    auto lit = host->render();
    const auto& frame = *l->textFrame();
    double linkLeft = l->frame().x() + frame.lineOrigins()[0].x + frame.lines()[0]->offsetForStringIndex(2);
    Point margin{linkLeft - 2, ann.y};
    EXPECT_EQ(pixelAt(*before, margin), (Rgba8{255, 255, 255, 255}));
    Rgba8 grey = pixelAt(*lit, margin);
    EXPECT_EQ(grey.r, grey.b);
    EXPECT_LT(grey.r, 200);
    advance(0.11);
    EXPECT_FALSE(l->currentLinkComponent());
    auto after = host->render();
    EXPECT_EQ(pixelAt(*after, margin), pixelAt(*before, margin));

    driver->tap(pointAt(*l, 10));
    driver->tap(pointAt(*l, 7));
    driver->tap({l->frame().x() + 5, l->frame().maxY() + 20});
    EXPECT_EQ(taps.log, (std::vector<std::string>{"link 'userid:12' 5", "link 'http://a.cn' 0", "click"}));
}

TEST_F(RichLabelTest, TapsOffTheTextAndLongPresses) {
    Taps taps;
    auto l = label("短文本", 300);
    l->setFrame(Rect{10, 100, 300, l->frame().height() + 40});
    l->delegate = &taps;
    host->window()->addSubview(l);
    host->render();
    const auto& frame = *l->textFrame();
    double lineEnd = l->frame().x() + frame.lineOrigins()[0].x + frame.lines()[0]->width();
    double midY = pointAt(*l, 1).y;
    driver->tap({lineEnd + 30, midY});         // right of the text: no run reached
    driver->tap({l->frame().x() + 20, l->frame().maxY() - 5});  // below the last line
    EXPECT_EQ(taps.log, std::vector<std::string>{"click"});
    taps.log.clear();
    driver->longPress(pointAt(*l, 1));
    ASSERT_FALSE(taps.log.empty());
    for (const auto& entry : taps.log) EXPECT_EQ(entry, "long");
}

struct SizeWatch : VexLabelSizeDelegate {
    std::vector<Size> sizes;
    void vexLabelDidChangedSize(VexRichLabel&, Size size) override { sizes.push_back(size); }
};

TEST_F(RichLabelTest, ToldWhenPicturesChangeTheHeight) {
    SizeWatch watch;
    auto l = std::make_shared<VexRichLabel>(Rect{0, 0, 300, 20});
    l->sizeDelegate = &watch;
    l->setComponentsAndPlainText(VexRichLabel::extractTextStyle("x<img src='none.png'>"));
    ASSERT_TRUE(snapshotView(*l, 1));
    ASSERT_EQ(watch.sizes.size(), 1u);
    EXPECT_GT(watch.sizes[0].height, 80);
    ASSERT_TRUE(snapshotView(*l, 1));
    EXPECT_EQ(watch.sizes.size(), 1u);
}

}  // namespace

namespace {

TEST(RichLabelLinks, OnlyWebAndTheAppsOwnLinksAreReported) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"'userid:12'", true},       {"'itembean:3,双眼皮'", true}, {"'http://a.cn/x'", true},
        {"'HTTPS://a.cn'", true},    {"'www.a.cn'", true},         {"'www.a.cn:8080/x'", true},
        {"", true},                  {"'javascript:alert(1)'", false}, {"file:///etc/passwd", false},
        {"'tel:10086'", false},      {"\"data:text/html,x\"", false},
        // Read as a URL parser reads them: controls and spaces around go, tabs and line breaks
        // inside go, the scheme has no case.
        {"' javascript:alert(3)'", false}, {"'java\tscript:alert(3)'", false}, {"'java\nscript:x'", false},
        {"'java\r\nscript:x'", false},   {"'\x01javascript:x'", false},    {"' file:///etc/passwd'", false},
        {"'JavaScript:x'", false},        {"'javascript:x '", false},        {"'\x1f http://a.cn '", true},
        {"'ht\ttp://a.cn'", true},        {"' userid:12'", true},
        // Behind a zero-width space or other characters a reader may drop, a colon before any
        // slash still makes a scheme, and not an allowed one.
        {"'\u200bjavascript:alert(3)'", false}, {"'\u00a0javascript:x'", false}, {"'java script:x'", false},
        {"':javascript:x'", false},          {"'a_b:x'", false},
        // Colons after a slash, query or fragment are no scheme; a dotted host with a port is none.
        {"'/a/b:c'", true},  {"'?q=javascript:x'", true}, {"'#javascript:x'", true}, {"'\u200bwww.a.cn/x'", true},
        {"'localhost.cn:80'", true}, {"'www.a.cn:8080?x'", true}, {"'www.a.cn:x'", false},
        {"'javascript:1/alert(1)/1'", false}, {"'a.b:'", false},
    };
    for (const auto& [href, allowed] : cases) EXPECT_EQ(VexRichLabel::isAllowedLink(href), allowed) << href;
}

TEST_F(RichLabelTest, AForeignSchemeLinkReadsAsPlainText) {
    Taps taps;
    auto l = label("看<a href='javascript:alert(1)'>这里</a>吧");
    l->setFrame(l->frame().offsetBy(10, 100));
    l->delegate = &taps;
    host->window()->addSubview(l);
    host->render();
    driver->tap(pointAt(*l, 2));
    EXPECT_EQ(taps.log, std::vector<std::string>{"click"});
    EXPECT_FALSE(l->currentLinkComponent());
}

}  // namespace

// A five-line summary of a megabyte of text lays out only what five lines at its width could
// hold, and still tells that the text goes on.
TEST_F(RichLabelTest, SummaryOfAHugeTextLaysOutOnlyItsStart) {
    std::string huge;
    while (huge.size() < 1000000) huge += "<b>双眼皮术后第7天</b>😀，消肿了很多 the swelling is going down ";
    auto l = std::make_shared<VexRichLabel>(Rect{0, 0, 290, 0});
    l->setNumberOfLine(5);
    l->setLineBreakMode(4);
    l->setComponentsAndPlainText(VexRichLabel::extractTextStyle(huge));
    l->sizeToFit();
    ASSERT_TRUE(l->textFrame());
    EXPECT_LE(l->styledText().length(), (5u + 1) * (290 + 1) + 1);
    EXPECT_LE(l->textFrame()->stringRange().end(), (5u + 1) * (290 + 1) + 1);
    EXPECT_EQ(l->textFrame()->lines().size(), 5u);
    EXPECT_GT(l->totalLines(), 5);
    EXPECT_TRUE(l->textFrame()->lines().back()->isTruncated());

    // The same start of a short text shows the same.
    auto shortText = std::make_shared<VexRichLabel>(Rect{0, 0, 290, 0});
    shortText->setNumberOfLine(5);
    shortText->setLineBreakMode(4);
    shortText->setComponentsAndPlainText(VexRichLabel::extractTextStyle(huge.substr(0, 2000)));
    shortText->sizeToFit();
    EXPECT_EQ(l->visibleText(), shortText->visibleText());
    EXPECT_EQ(l->frame(), shortText->frame());
}

namespace {

std::shared_ptr<VexRichLabel> summaryLabel(const std::string& markup, int lines, double width = 290) {
    auto l = std::make_shared<VexRichLabel>(Rect{0, 0, width, 0});
    l->setNumberOfLine(lines);
    l->setLineBreakMode(4);
    l->setComponentsAndPlainText(VexRichLabel::extractTextStyle(markup));
    l->sizeToFit();
    return l;
}

// What a five-line summary shows is the whole text's first lines, its last one cut with an
// ellipsis, whatever the text is made of; only a start of the text is styled and laid out.
TEST_F(RichLabelTest, ASummaryShowsTheFirstLinesOfTheWholeText) {
    const struct {
        const char* name;
        std::string markup;
    } cases[] = {
        {"card", repeated("<a href='userid:12'>小鹿斑比</a><img src='none.png'><b>双眼皮术后第7天</b>😀，消肿了很多，"
                          "<font color=#fb7c6b>效果超出预期</font>！the swelling is going down 💕 ",
                          12)},
        {"latin words", repeated("the <i>swelling</i> is going down, ", 100)},
        {"no break", repeated("<b>", 1000) + "深" + repeated("</b>", 1000)},
        {"emoji", repeated("😀💕", 900)},
        // Marks far narrower than the font's size: the first start guessed is too short.
        {"tiny font", "<font size=3>" + repeated("il", 1500) + "</font>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto whole = summaryLabel(c.markup, 0);
        auto summary = summaryLabel(c.markup, 5);
        const auto& all = whole->textFrame()->lines();
        const auto& shown = summary->textFrame()->lines();
        ASSERT_GT(all.size(), 6u);
        ASSERT_EQ(shown.size(), 5u);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(shown[i]->stringRange(), all[i]->stringRange()) << i;
        EXPECT_EQ(shown[4]->stringRange().location, all[4]->stringRange().location);
        EXPECT_TRUE(shown[4]->isTruncated());
        EXPECT_NE(shown[4]->displayedText().find("…"), std::string::npos);
        EXPECT_GT(summary->totalLines(), 5);
        ASSERT_TRUE(summary->lastLineRange());
        EXPECT_EQ(*summary->lastLineRange(), all[4]->stringRange());
        Framesetter fs(whole->styledText());
        EXPECT_EQ(summary->frame().height(),
                  std::ceil(fs.suggestFrameSize({0, all[4]->stringRange().end()}, {290, 1e6}).height + 2));
        EXPECT_LE(summary->styledText().length(), (5u + 1) * (290 + 1) + 1);
        for (std::size_t at = 0; at < all[4]->stringRange().end(); ++at) {
            ASSERT_EQ(summary->styledText().text({at, 1}), whole->styledText().text({at, 1})) << at;
            if (at < all[4]->stringRange().location)
                ASSERT_EQ(summary->styledText().attributesAt(at), whole->styledText().attributesAt(at)) << at;
        }
    }
}

// Styling waits for what a layout shows: a label given its text before its width, a longer
// line limit or none shows what a label made that way from the start shows, and in the font
// the text was given with.
TEST_F(RichLabelTest, ASummaryGrowsToWhatItsNextLayoutShows) {
    const std::string markup = repeated("<b>双眼皮术后第7天</b>😀，消肿了很多 the swelling is going down ", 60);
    const struct {
        const char* change;
        std::function<void(VexRichLabel&)> apply;
        double width;
        int lines;
    } changes[] = {
        {"width", [](VexRichLabel& v) { v.setFrame(Rect{0, 0, 290, 0}); }, 290, 5},
        {"more lines", [](VexRichLabel& v) { v.setNumberOfLine(12); }, 40, 12},
        {"every line", [](VexRichLabel& v) { v.setNumberOfLine(0); }, 40, 0},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        // Given its text at a width and line limit that show less than the layout will.
        auto changed = std::make_shared<VexRichLabel>(Rect{0, 0, 40, 0});
        changed->setNumberOfLine(5);
        changed->setLineBreakMode(4);
        changed->setComponentsAndPlainText(VexRichLabel::extractTextStyle(markup));
        c.apply(*changed);
        // Twice: the first measure shows what fits the height the label had.
        changed->sizeToFit();
        changed->sizeToFit();
        auto want = summaryLabel(markup, c.lines, c.width);
        want->sizeToFit();
        EXPECT_EQ(changed->visibleText(), want->visibleText());
        EXPECT_EQ(changed->frame().size, want->frame().size);
        EXPECT_EQ(changed->totalLines() > c.lines, want->totalLines() > c.lines);
        EXPECT_EQ(changed->lastLineRange(), want->lastLineRange());
        ASSERT_EQ(changed->textFrame()->lines().size(), want->textFrame()->lines().size());
        const auto& lines = want->textFrame()->lines();
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(changed->textFrame()->lines()[i]->displayedText(), lines[i]->displayedText()) << i;
    }

    auto l = summaryLabel(markup, 2);
    l->setFont(Font::systemFont(20));
    l->setNumberOfLine(0);
    l->sizeToFit();
    ASSERT_GT(l->styledText().length(), 2000u);
    EXPECT_EQ(l->styledText().attributesAt(l->styledText().length() - 1).font, Font::systemFont(14));
}

// A text handed over already parsed may hold bytes that are not UTF-8: each reads as one
// replacement mark, so the spans after them fall where they do in a label that shows it all.
TEST_F(RichLabelTest, ASummaryOfTextWithBadBytesStylesTheSameSpans) {
    auto parsed = std::make_shared<VexLabelComponentsStructure>();
    parsed->plainTextData = repeated("ab\xff\xfe", 600) + repeated("双眼皮", 600);
    auto bold = VexLabelComponent::componentWithTag("b", 1800, {});
    bold->text = repeated("双", 200);
    bold->isClosure = true;
    parsed->components.push_back(bold);
    auto show = [&](int lines) {
        auto l = std::make_shared<VexRichLabel>(Rect{0, 0, 40, 0});
        l->setNumberOfLine(lines);
        l->setLineBreakMode(4);
        l->setComponentsAndPlainText(parsed);
        l->sizeToFit();
        return l;
    };
    auto whole = show(0);
    auto summary = show(3);
    ASSERT_TRUE(summary->lastLineRange());
    for (std::size_t at = 0; at < summary->lastLineRange()->location; ++at)
        ASSERT_EQ(summary->styledText().attributesAt(at), whole->styledText().attributesAt(at)) << at;
    EXPECT_EQ(summary->styledText().attributesAt(1800).font, Font::boldSystemFont(15));
}

}  // namespace
