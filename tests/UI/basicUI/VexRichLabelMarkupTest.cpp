/*
 * Checks how markup turns into plain text and a list of components, each holding a tag, its
 * attributes, its text and its place in the plain text. Most cases go through
 * VexRichLabel::extractTextStyle and compare the components in a short written form; the last one
 * drives VexMarkupParser directly, to read its step count. Parsing also records picture sizes in a
 * table shared by the whole process, so tests that look at sizes reset it first. The hostile cases
 * hold the parser to its limits on nesting, length and work.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UI/basicUI/VexLabelImageSizes.h"
#include "UI/basicUI/VexMarkupParser.h"
#include "UI/basicUI/VexRichLabel.h"
#include "platform/foundation/InputLimits.h"
#include "platform/foundation/Utf16.h"
#include "tests/support/RepeatedText.h"

using qvs::test::repeated;

namespace {

// A component written as "tag@position:text" with "+" when closed; "~" for an absent text.
std::string summary(const VexLabelComponent& c) {
    // "~" keeps an absent text apart from an empty one: a self-closed br reads "br@0:~+", while a
    // tag closed around nothing would read "b@0:+".
    return c.tagLabel + "@" + std::to_string(c.position) + ":" + c.text.value_or("~") + (c.isClosure ? "+" : "");
}

std::vector<std::string> summaries(const VexLabelComponentsStructure::ComponentList& list) {
    std::vector<std::string> out;
    for (const auto& c : list) out.push_back(summary(*c));
    return out;
}

struct ParseCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    std::string markup;
    std::string plain;
    // In the order the tags open, not the order they close: for nested tags the outer one comes
    // first.
    std::vector<std::string> components;
};

class MarkupParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(MarkupParse, GivesPlainTextAndComponents) {
    const ParseCase& c = GetParam();
    auto result = VexRichLabel::extractTextStyle(c.markup);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->plainTextData, c.plain);
    EXPECT_EQ(summaries(result->components), c.components);
}

// Positions count UTF-16 units of the plain text, where an emoji takes two and a picture stands as
// one space. In "😀美<b>丽😀</b>!<img>" the b starts at 2 + 1 = 3, its text takes 3 units and the "!"
// one, so the picture is at 7. Text before the first tag becomes a rawText component; untagged
// text after a closed tag stays in the plain text only. A tag's name ends at the first ">", so
// "<<<>>>" is a tag named "<<" with the text ">>", never closed.
INSTANTIATE_TEST_SUITE_P(
    Markup, MarkupParse,
    ::testing::Values(
        ParseCase{"Empty", "", "", {}},
        ParseCase{"ReplyLine", "回复<a href='userid:12'>Ann</a>:hi", "回复Ann:hi", {"rawText@0:回复+", "a@2:Ann+"}},
        ParseCase{"Picture", "<img src='male_2.png'>Ann", " Ann", {"img@0: +"}},
        ParseCase{"EntitiesWithoutTags", "a&lt;b&gt;c", "a<b>c", {"rawText@0:a<b>c+"}},
        ParseCase{"EntitiesIgnoreCase", "x&LT;y&Gt;", "x<y>", {"rawText@0:x<y>+"}},
        ParseCase{"EntitiesInsideSpan", "<b>&lt;x&gt;</b>!", "<x>!", {"b@0:<x>+"}},
        ParseCase{"UnclosedRunsToEnd", "<b>word", "word", {"b@0:word"}},
        ParseCase{"UnfinishedTagCutOff", "hi <b", "hi ", {"rawText@0:hi +"}},
        ParseCase{"StrayEndTagDropped", "x</b>y", "xy", {"rawText@0:x+", "rawText@1:y+"}},
        ParseCase{"Nesting", "<a href='u'><b>x</b>y</a>z", "xyz", {"a@0:xy+", "b@0:x+"}},
        ParseCase{"SameTagNested", "<b>1<b>2</b>3</b>", "123", {"b@0:123+", "b@1:2+"}},
        ParseCase{"SelfClosing", "<br/>x<p align=center />y", "xy", {"br@0:~+", "p@1:~+"}},
        ParseCase{"UpperCaseTagKeptAsWritten", "<B>x</B>", "x", {"B@0:x+"}},
        ParseCase{"EmptyTagNameIsRawText", "<>x", "x", {"rawText@0:x"}},
        ParseCase{"ChineseAndEmojiCountUtf16", "😀美<b>丽😀</b>!<img src='a.png'>末", "😀美丽😀! 末",
                  {"rawText@0:😀美+", "b@3:丽😀+", "img@7: +"}},
        ParseCase{"UntaggedRunsAfterFirstTagMakeNothing", "<b>x</b> tail <i>y</i>", "x tail y",
                  {"b@0:x+", "i@7:y+"}},
        ParseCase{"LoneBrackets", "<<<>>>", ">>", {"<<@0:>>"}},
        ParseCase{"OnlyEndTag", "</>", "", {}},
        ParseCase{"DanglingLessThan", "a < b", "a ", {"rawText@0:a +"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MarkupAttributes, KeptAsWrittenWithLastValueWinning) {
    auto r = VexRichLabel::extractTextStyle("<a href='x=y' title=1 title=2 bare>t</a><font color = red>c</font>");
    ASSERT_EQ(r->components.size(), 2u);
    const auto& a = r->components[0]->attributes;
    // The value starts after the first "=", so a later one belongs to it, and its quotes are kept.
    EXPECT_EQ(a.at("href"), "'x=y'");
    EXPECT_EQ(a.at("title"), "2");
    // A name without "=" leaves no attribute behind.
    EXPECT_EQ(a.count("bare"), 0u);
    EXPECT_EQ(r->components[1]->attributes.at("color"), "red");
    ASSERT_EQ(r->linkComponents.size(), 1u);
    // Compares pointers: the link list refers to the same component, so a change through one list
    // shows in the other.
    EXPECT_EQ(r->linkComponents[0], r->components[0]);
}

TEST(MarkupAttributes, PictureNamesAreStrippedAndOnlyPlainNamesReachThePackage) {
    VexLabelImageSizes::shared().resetForTesting();
    auto r = VexRichLabel::extractTextStyle(
        "<img src=\"badge.png\" width=20 height=10.5><img src='../../etc/passwd'><img src='a/b.png'><img>");
    ASSERT_EQ(r->imgComponents.size(), 4u);
    // Unlike an href, a src loses its quotes, so it can serve as the key of the size table below.
    EXPECT_EQ(r->imgComponents[0]->attributes.at("src"), "badge.png");
    EXPECT_EQ(r->imgComponents[1]->attributes.at("src"), "../../etc/passwd");
    for (const auto& img : r->imgComponents) EXPECT_FALSE(img->img);
    EXPECT_EQ(r->imgComponents[3]->attributes.count("src"), 0u);
    // Each picture takes one space, even the one with no src, which keeps later positions in step.
    EXPECT_EQ(r->plainTextData, "    ");
    auto size = VexLabelImageSizes::shared().sizeFor("badge.png");
    ASSERT_TRUE(size);
    EXPECT_EQ(*size, (qvs::Size{20, 10}));
}

TEST(MarkupAttributes, PictureSizeTableIsBounded) {
    VexLabelImageSizes::shared().resetForTesting();
    std::string markup;
    // Stores 50 more sizes than the table holds.
    for (std::size_t i = 0; i < VexLabelImageSizes::kCapacity + 50; ++i)
        markup += "<img src='p" + std::to_string(i) + "' width=1 height=1>";
    VexRichLabel::extractTextStyle(markup);
    EXPECT_EQ(VexLabelImageSizes::shared().count(), VexLabelImageSizes::kCapacity);
    // Room is made by dropping early entries: the first picture is gone and the last one, numbered
    // kCapacity + 49, is kept.
    EXPECT_FALSE(VexLabelImageSizes::shared().sizeFor("p0"));
    EXPECT_TRUE(VexLabelImageSizes::shared().sizeFor("p" + std::to_string(VexLabelImageSizes::kCapacity + 49)));
    VexLabelImageSizes::shared().resetForTesting();
}

TEST(MarkupHostile, NeverCrashesAndKeepsCharactersWhole) {
    std::string deep;
    for (int i = 0; i < 500; ++i) deep += "<b>";
    deep += "深";
    // The last entry gives its length, 11, because a string built from the literal alone would end
    // at the zero byte.
    const std::vector<std::string> inputs = {
        deep,
        "<a href=javascript:alert(1)>x</a>",
        "\xF0\x9F\x98", // a cut-off emoji
        "<b>\xF0\x9F\x98\x80</b>\xC3",
        "&lt;&lt;&gt;&gt;<i>&lt;</i>&gt;",
        "<<<<<<<<<<",
        ">>>>",
        "<img src='\\'>",
        "<font size=999999999999 kern=-99999999999>x</font>",
        std::string("a\0b<b>c</b>", 11),
    };
    for (const auto& input : inputs) {
        auto r = VexRichLabel::extractTextStyle(input);
        ASSERT_TRUE(r);
        // Bytes that are not UTF-8 become replacement marks on the way through UTF-16, so only
        // well-formed input comes back unchanged. For such input, a mark in a component's text
        // means a character was cut in half, such as an emoji between its two units.
        const bool valid = qvs::utf16::toUtf8(qvs::utf16::fromUtf8(input)) == input;
        for (const auto& c : r->components) {
            ASSERT_GE(c->position, 0) << input;
            if (c->text && valid) {
                EXPECT_EQ(c->text->find("\xEF\xBF\xBD"), std::string::npos) << input;
            }
        }
    }
}

// The ends are handled apart, so "'a" still loses its one quote, and a backslash before a quote
// goes with it. Only the outer pair goes: "''a''" leaves "'a'". In the last row the bad byte
// stands first, so the quote after it is not at the start and stays.
TEST(MarkupStripUrl, RemovesOneQuoteAtEachEnd) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"'a'", "a"},   {"\"a\"", "a"}, {"\\'a\\'", "a"}, {"a", "a"},
        {"''", ""},     {"'a", "a"},    {"''a''", "'a'"}, {"userid:12", "userid:12"},
        // The closing quote may stand before a line break that ends the text, and only there.
        {"'a'\n", "a\n"}, {"a\\'\r\n", "a\r\n"}, {"a'\n\n", "a'\n\n"}, {"'\n", "\n"},
        {"\xff'a'", "\xEF\xBF\xBD'a"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(VexRichLabel::stripURL(in), out) << in;
}

TEST(MarkupComponent, DescriptionNamesItsParts) {
    auto c = VexLabelComponent::componentWithTag("a", 3, {{"href", "'u'"}});
    // An absent text prints as (null), and the href shows the quotes it is stored with.
    EXPECT_EQ(c->description(), "text: (null), position: 3, tag: a, attributes: { href = 'u'; }");
    EXPECT_FALSE(c->isClosure);
}

}  // namespace

// Other users' texts can nest tags without end: tags beyond the limit, and the end tags that
// match them, stay in the text as written, and the text is whole; each tag's text stops where
// any screen stops laying text out.
TEST(MarkupHostile, NestingBeyondTheLimitReadsAsText) {
    const std::size_t kDepth = 10000, kLimit = VexMarkupParser::kMaxOpenTags;
    auto r = VexRichLabel::extractTextStyle(repeated("<b>", kDepth) + "深" + repeated("</b>", kDepth));
    ASSERT_TRUE(r);
    // End tags match from the inside out: the first kDepth - kLimit of them pair with the start
    // tags left as text and stay text too, and the last kLimit close the real tags.
    const std::string plain = repeated("<b>", kDepth - kLimit) + "深" + repeated("</b>", kDepth - kLimit);
    EXPECT_EQ(r->plainTextData, plain);
    ASSERT_EQ(r->components.size(), kLimit);
    // substr counts bytes, which splits no character as long as the cut falls among the ASCII tags
    // at the front.
    const std::string shown = plain.substr(0, qvs::limits::kMaxLaidOutTextBytes);
    // Real tags add nothing to the plain text, so all of them start at 0 and hold the same text.
    for (const auto& c : r->components) EXPECT_EQ(summary(*c), "b@0:" + shown + "+");

    // Unclosed, each open tag runs to the end; the tags past the limit are text.
    auto open = VexRichLabel::extractTextStyle(repeated("<i>", kDepth) + "x");
    ASSERT_EQ(open->components.size(), kLimit);
    EXPECT_EQ(open->plainTextData, repeated("<i>", kDepth - kLimit) + "x");
    EXPECT_EQ(open->components.back()->text, open->plainTextData.substr(0, qvs::limits::kMaxLaidOutTextBytes));

    // Pictures and tags that close themselves nest nothing and count at any depth.
    auto full = VexRichLabel::extractTextStyle(repeated("<u>", kLimit) + "<img src='a.png'><br/><b>y</b>" +
                                               repeated("</u>", kLimit));
    // The b opens with kLimit tags already open, so it makes no component; the picture and the br
    // do.
    ASSERT_EQ(full->components.size(), kLimit + 2);
    EXPECT_EQ(full->plainTextData, " <b>y</b>");
    EXPECT_EQ(summary(*full->components[kLimit]), "img@0: +");
    // At 1, after the space the picture takes.
    EXPECT_EQ(summary(*full->components[kLimit + 1]), "br@1:~+");
    EXPECT_EQ(summary(*full->components[0]), "u@0: <b>y</b>+");
}

// Another user's megabyte is parsed up to the most any honest markup takes (cut at a character),
// and its text ends in an ellipsis there; a markup of that length is whole.
TEST(MarkupHostile, AMarkupPastTheLimitIsParsedUpToItAndEndsInAnEllipsis) {
    const std::string head = "<b>链</b>";  // 10 bytes: the limit falls inside a 3-byte character
    // The division rounds down, which drops the character the limit falls inside.
    const std::size_t fit = (qvs::limits::kMaxParsedMarkupBytes - head.size()) / 3;
    // 1 << 18 characters of 3 bytes are 786432 bytes.
    auto cut = VexRichLabel::extractTextStyle(head + repeated("长", 1 << 18));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->plainTextData, "链" + repeated("长", fit) + "\u2026");
    ASSERT_EQ(cut->components.size(), 1u);
    // The b closed before the cut, so the ellipsis is not part of its text.
    EXPECT_EQ(summary(*cut->components[0]), "b@0:链+");

    // Exactly as long as the limit, with the tag at the very end: a cut even one byte early would
    // break its end tag and add an ellipsis.
    const std::string whole = repeated("x", qvs::limits::kMaxParsedMarkupBytes - head.size()) + head;
    EXPECT_EQ(VexRichLabel::extractTextStyle(whole)->plainTextData, repeated("x", whole.size() - head.size()) + "链");
}

// The parse reads each unit a bounded number of times: twice the markup costs twice the steps,
// whatever shape a hostile text takes.
TEST(MarkupHostile, ParseStepsGrowInProportionToTheMarkup) {
    struct Shape {
        const char* name;
        // Builds the shape from a repeat count; the markup's length grows in step with it.
        std::function<std::string(std::size_t)> markup;
    };
    const std::vector<Shape> shapes = {
        {"nested", [](std::size_t n) { return repeated("<b>", n) + "x" + repeated("</b>", n); }},
        {"unclosed", [](std::size_t n) { return repeated("<b>", n) + repeated("x", n); }},
        {"stray end tags", [](std::size_t n) { return "<i>" + repeated("</b>y", n); }},
        {"spans", [](std::size_t n) { return repeated("<b>x</b>", n); }},
        {"entities", [](std::size_t n) { return "<b>" + repeated("&lt;&GT;", n) + "</b>"; }},
        {"entities before tags", [](std::size_t n) { return repeated("&lt;a", n) + "<a>"; }},
        {"repeating tag", [](std::size_t n) { return repeated("<", n) + ">" + repeated("<", n) + ">"; }},
        {"spaced attributes", [](std::size_t n) { return "<font" + repeated(" = ", n) + ">x</font>"; }},
        {"no end bracket", [](std::size_t n) { return "<b>" + repeated("a", n) + "<" + repeated("b", n); }},
    };
    for (const auto& shape : shapes) {
        const std::string one = shape.markup(20000), two = shape.markup(40000);
        VexMarkupParser small(one), large(two);
        small.parse();
        large.parse();
        // Steps are counted rather than timed, so the machine's load does not matter. Twice the
        // markup gives a ratio near 2 when the work is linear and near 4 when it is quadratic; 2.2
        // leaves a tenth for uneven costs.
        EXPECT_LE(double(large.steps()), 2.2 * double(small.steps())) << shape.name;
    }
}
