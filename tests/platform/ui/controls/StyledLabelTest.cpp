/*
 * Tests styled and HTML labels by their laid-out lines, their drawn pixels and the views placed
 * over their links. Expected values mostly come from the text frame or a separate framesetter
 * rather than fixed numbers, so they follow the fonts in use. Snapshots show what reaches the
 * canvas. For HTML, a recording delegate supplies the link views, and its lists are compared with
 * the frames the label computes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Framesetter.h"
#include "platform/graphics/Image.h"
#include "platform/ui/controls/AttributedLabel.h"
#include "platform/ui/controls/HtmlLabel.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/view/Renderer.h"

namespace qvs {
namespace {

TextAttributes fontOf(double size) {
    TextAttributes a;
    a.font = Font::systemFont(size);
    return a;
}

// Mixes Chinese, Latin and emoji, and is long enough to need more than three lines at the width
// used below.
const std::string kLong =
    "术后第七天，消肿了很多😀 the swelling is going down nicely, 谢谢大家的关心和鼓励，"
    "明天继续更新恢复日记 and more photos tomorrow 💕";

TEST(AttributedLabelTest, LineLimitAndTruncation) {
    auto label = std::make_shared<AttributedLabel>(Rect{0, 0, 160, 0});
    label->setAttributedText(AttributedString(kLong, fontOf(15)));
    Framesetter setter(label->attributedText());
    int all = setter.lineCount(160);
    // Every limit in the table must cut something off, so the whole text has to take more than
    // three lines.
    ASSERT_GT(all, 3);
    // A limit of 0 means all lines. Tail truncation marks the last line shown as truncated,
    // whereas word wrapping just stops at the limit: three lines, none marked.
    struct Case {
        int lines;
        LineBreakMode mode;
        int shown;
        bool truncated;
    } cases[] = {
        {0, LineBreakMode::WordWrap, all, false},
        {2, LineBreakMode::TruncateTail, 2, true},
        {3, LineBreakMode::WordWrap, 3, false},
        {1, LineBreakMode::TruncateTail, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        label->setNumberOfLines(c.lines);
        label->setLineBreakMode(c.mode);
        Size fits = label->sizeThatFits({160, 0});
        // The frame takes the fitted height first, so the number of lines is held back by the
        // limit and not by the label's height.
        label->setFrame({0, 0, 160, fits.height});
        auto frame = label->textFrame();
        ASSERT_EQ(int(frame->lines().size()), c.shown);
        EXPECT_EQ(frame->lines().back()->isTruncated(), c.truncated);
        EXPECT_LE(fits.width, 160);
        // The small subtraction keeps rounding noise from adding a point: a bottom of
        // 36.0000000001 gives 36, not 37.
        EXPECT_EQ(fits.height, std::ceil(frame->lineBottom(frame->lines().size() - 1) - 1e-9));
    }
}

TEST(AttributedLabelTest, CentresVerticallyAndFindsCharacters) {
    auto label = std::make_shared<AttributedLabel>(Rect{0, 0, 200, 100});
    label->setAttributedText(AttributedString("中文😀abc", fontOf(20)));
    auto frame = label->textFrame();
    double top = frame->lineTop(0), bottom = frame->lineBottom(0);
    EXPECT_NEAR(top, 100 - bottom, 0.01);
    // Finding a character has to undo the line's own offset: one point right of where index 4
    // begins gives 4 again. A y of 50 is the middle of the label, where the centred line lies.
    double x = frame->lines()[0]->offsetForStringIndex(4);
    EXPECT_EQ(label->characterIndexAtPoint({x + 1, 50}), 4u);
    label->setCentersVertically(false);
    EXPECT_NEAR(label->textFrame()->lineTop(0), 0, 0.01);
}

TEST(AttributedLabelTest, PicturesAreDrawnFromTheImageOrTheDrawer) {
    auto badge = std::make_shared<RunDelegate>();
    badge->ascent = 20;
    badge->width = 20;
    badge->name = "vip";
    TextAttributes picture = fontOf(15);
    // The delegate's width and ascent reserve the picture's space in the line; its name tells the
    // drawer which picture is wanted.
    picture.runDelegate = badge;
    AttributedString s("Ann", fontOf(15));
    s.append("\xEF\xBF\xBC", picture);
    auto label = std::make_shared<AttributedLabel>(Rect{0, 0, 100, 30});
    label->setAttributedText(s);
    std::vector<std::string> drawn;
    label->setPictureDrawer([&](Canvas& canvas, const RunDelegate& d, const Rect& rect) {
        drawn.push_back(d.name);
        canvas.setFillColor(Color::greenColor());
        canvas.fillRect(rect);
    });
    // At scale 1 a point is a pixel, so the middle of the picture's rectangle can index the bitmap
    // directly.
    auto image = snapshotView(*label, 1);
    ASSERT_TRUE(image);
    EXPECT_EQ(drawn, std::vector<std::string>{"vip"});
    Rect r = label->textFrame()->pictures().at(0).rect;
    Rgba8 p = image->bitmap().pixel(int(r.midX()), int(r.midY()));
    EXPECT_EQ(p, (Rgba8{0, 255, 0, 255}));
}

// Every pixel of the view drawn at scale 2 with its text as given.
std::vector<Rgba8> pixelsOf(const View& view) {
    auto image = snapshotView(view, 2);
    std::vector<Rgba8> pixels;
    if (!image) return pixels;
    for (int y = 0; y < image->pixelHeight(); ++y)
        for (int x = 0; x < image->pixelWidth(); ++x) pixels.push_back(image->bitmap().pixel(x, y));
    return pixels;
}

TEST(ControlCharactersTest, DrawAsNothingInEveryLabel) {
    struct Case {
        std::string withControls;
        std::string plain;  // what is drawn
    };
    // Only the control characters go: after the escape byte the printable [0m is still drawn.
    // Literals are split before letters such as c and a, which are hex digits and would otherwise
    // be read as part of the escape.
    const Case cases[] = {
        {"甲\x01乙\x1b[0m丙", "甲乙[0m丙"},
        {"ab\x7f\x08" "cd", "abcd"},
        {"美\xc2\x80\xc2\x9f丽\x1c\x1d", "美丽"},
        {"\x01\x02\x03\x7f\xc2\x85", ""},
        {"tab\t\x01" "and\x02\nline", "tab\tand\nline"},  // tabs and line breaks stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        // Both labels of a pair are built alike, so any differing pixel comes from the text.
        auto label = [](const std::string& text) {
            auto l = std::make_shared<Label>(Rect{0, 0, 200, 60});
            l->setNumberOfLines(0);
            l->setText(text);
            return l;
        };
        EXPECT_EQ(pixelsOf(*label(c.withControls)), pixelsOf(*label(c.plain))) << "plain label";
        auto styled = [](const std::string& text) {
            auto l = std::make_shared<AttributedLabel>(Rect{0, 0, 200, 60});
            l->setAttributedText(AttributedString(text, fontOf(15)));
            return l;
        };
        EXPECT_EQ(pixelsOf(*styled(c.withControls)), pixelsOf(*styled(c.plain))) << "styled label";
        // Matching another empty label would not show that nothing was painted, so every pixel has
        // to be fully transparent as well.
        if (c.plain.empty()) {
            for (const Rgba8& p : pixelsOf(*styled(c.withControls))) ASSERT_EQ(p.a, 0) << "nothing at all";
        }
    }
}

// Records each request and answers with a new view at the frame given. The two lists grow in step,
// one entry per line part of a link, and last until a test clears them.
class LinkViews : public HtmlLabelDelegate {
public:
    std::shared_ptr<View> viewForLink(HtmlLabel&, const HtmlLink& link, const Rect& frame) override {
        asked.push_back(link.url);
        frames.push_back(frame);
        return std::make_shared<View>(frame);
    }
    std::vector<std::string> asked;
    std::vector<Rect> frames;
};

TEST(HtmlLabelTest, FitsItsHeightAndAsksForLinkViews) {
    auto label = std::make_shared<HtmlLabel>(Rect{9, 15, 301, 10000});
    LinkViews links;
    // The delegate and defaults go in before the HTML, since the link views have been asked for by
    // the time setHtml returns.
    label->setDelegate(&links);
    label->setDefaultFontSize(15);
    label->setDefaultTextColor(*Color::fromHex("#585858"));
    // Of the three anchors, the javascript one is not treated as a link and gets no view.
    label->setHtml("<p>恢复得很好，详情看<a href='http://q.example/a'>这里</a></p>"
                   "<p>second paragraph with <a href='javascript:x()'>no link</a> and "
                   "<a href='https://q.example/b'>another link</a></p>");
    // The second link wraps: a view on each of its two lines.
    EXPECT_EQ(links.asked, (std::vector<std::string>{"http://q.example/a", "https://q.example/b", "https://q.example/b"}));
    ASSERT_EQ(label->linkViews().size(), 3u);
    EXPECT_EQ(label->linkViews()[0]->superview(), label.get());
    // The link's frame covers its text on its line, from the top of the label.
    auto frame = label->textFrame();
    Rect first = links.frames[0];
    EXPECT_NEAR(first.y(), frame->lineTop(0), 0.01);
    EXPECT_GT(first.width(), 20);
    EXPECT_LT(first.maxY(), 40);

    label->sizeToFit();
    EXPECT_EQ(label->frame().x(), 9);
    EXPECT_EQ(label->frame().width(), 301);
    EXPECT_EQ(label->frame().height(), std::ceil(frame->lineBottom(frame->lines().size() - 1) - 1e-9));
    EXPECT_LT(label->frame().height(), 100);

    // A narrower label lays out again and asks again, with the old views gone.
    auto firstViews = label->linkViews();
    label->setFrame({9, 15, 120, 200});
    label->layoutIfNeeded();
    EXPECT_GE(links.asked.size(), 3u + 2u);
    // The list was copied before the new layout, so the replaced views can still be asked for
    // their superview.
    EXPECT_EQ(firstViews[0]->superview(), nullptr);
    // The first layout made three requests; all later ones must match the views now held, so old
    // views are replaced and not added to.
    EXPECT_EQ(label->linkViews().size(), links.asked.size() - 3u);
    EXPECT_GT(label->sizeThatFits({120, 0}).height, label->sizeThatFits({301, 0}).height);
}

// A link that wraps takes a tap on each of its lines: a view over every line's part of it, and
// none over a line it does not reach (a blank before it that ends the line above).
TEST(HtmlLabelTest, AWrappedLinkHasAViewOnEachOfItsLines) {
    const std::string address = "http://www.quvessa.cn/m/agreement";
    auto label = std::make_shared<HtmlLabel>(Rect{0, 0, 301, 10000});
    LinkViews links;
    label->setDelegate(&links);
    label->setDefaultFontSize(15);
    // The first text lets the link start on the line it ends; the second ends in a blank that
    // closes its line, which pushes the link to the next.
    for (const std::string& before : {std::string("详情可以看看这一页的说明文字"), std::string("术后第三天恢复得不错医生说详情可以看 ")}) {
        SCOPED_TRACE(before);
        links.frames.clear();
        label->setHtml(before + "<a href='" + address + "'>" + address + "</a> 谢谢");
        ASSERT_EQ(label->links().size(), 1u);
        const std::vector<Rect> parts = label->frames(label->links()[0]);
        std::vector<Rect> shown;
        // A link can have a part of no width on a line it does not really reach, and such a part
        // gets no view.
        for (const Rect& part : parts)
            if (part.width() > 0) shown.push_back(part);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(links.frames, shown);
        ASSERT_EQ(label->linkViews().size(), shown.size());
        for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(label->linkViews()[i]->frame(), shown[i]);
    }
    // The list was cleared at the start of each round, so it holds the second text's frames here.
    EXPECT_EQ(links.frames.size(), 1u) << "after a blank that ends its line the link lies on the next line only";
}

TEST(HtmlLabelTest, DefaultsApplyAndHostileTextShowsWhatItCan) {
    auto label = std::make_shared<HtmlLabel>(Rect{0, 0, 200, 0});
    label->setDefaultFontSize(15);
    label->setDefaultTextColor(Color::redColor());
    label->setHtml("<b>加粗</b>普通");
    // Index 2 is the first character after the two bold ones, so it shows the defaults.
    const auto& a = label->attributedText().attributesAt(2);
    EXPECT_EQ(a.font->pointSize(), 15);
    EXPECT_EQ(a.foregroundColor, Color::redColor());
    EXPECT_TRUE(label->attributedText().attributesAt(0).font->isBold());
    // Ten thousand unclosed tags nest as deep, and two bytes that are not valid UTF-8 follow the
    // text.
    std::string deep;
    for (int i = 0; i < 10000; ++i) deep += "<font color='blue'>";
    label->setHtml(deep + "深" + std::string("\xff\xfe", 2));
    label->sizeToFit();
    EXPECT_GT(label->frame().height(), 10);
    // The character takes three bytes in UTF-8, so this compares just that one and leaves open
    // what becomes of the bad bytes.
    EXPECT_EQ(label->attributedText().string().substr(0, 3), "深");
}

}  // namespace
}  // namespace qvs
