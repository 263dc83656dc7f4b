#include "platform/graphics/TextEngine.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <pango/pango.h>

#include "tests/support/RepeatedText.h"

using namespace qvs;
using qvs::test::repeated;

namespace {

// The stretches as they are defined: Pango's breaks over the whole text, counted code point by
// code point (a word is at most 256 of them), and its characters (a cluster is at most 64).
text::UnbrokenStretches fromAllOfPangosBreaks(const std::string& text) {
    const long chars = g_utf8_strlen(text.data(), gssize(text.size()));
    std::vector<PangoLogAttr> attrs(std::size_t(chars) + 1);
    pango_get_log_attrs(text.data(), int(text.size()), -1, pango_language_from_string("zh-cn"), attrs.data(),
                        int(attrs.size()));
    text::UnbrokenStretches found{false, text.size()};
    long since = 0, inCluster = 0;
    const char* at = text.data();
    for (long i = 0; i < chars && found.cut == text.size(); ++i, at = g_utf8_next_char(at)) {
        since = attrs[std::size_t(i)].is_line_break ? 1 : since + 1;
        inCluster = attrs[std::size_t(i)].is_cursor_position ? 1 : inCluster + 1;
        found.longerThanAWord = found.longerThanAWord || since > 256;
        if (since > text::kLongestUnbroken || inCluster > text::kLongestCluster) found.cut = std::size_t(at - text.data());
    }
    return found;
}

}  // namespace

// Stretches are looked for in a start of the text first (and a start of letters alone is taken
// as one without Pango): what is found is what Pango's breaks over the whole text give.
TEST(TextEngine, UnbrokenStretchesAreWherePangosBreaksOverTheWholeTextPutThem) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"nested tags from the start", repeated("<b>", 3000)},
        {"end tags", repeated("</b>", 2500)},
        {"tags after a word", "术后第七天 " + repeated("<b>", 3000)},
        {"tags after 4,000 letters and a space", repeated("a", 4000) + " " + repeated("<b>", 3000)},
        {"letters one short of the cut, then words", repeated("x", 4096) + " and then some words"},
        {"letters up to the cut and no further", repeated("y", 4097)},
        {"a long link, then tags", "http://" + repeated("ab/", 1500) + repeated("<b>", 2000)},
        {"a word longer than a line holds, then Chinese", repeated("abc", 100) + " " + repeated("术", 300)},
        {"an honest text", repeated("术后第七天，消肿了很多 the swelling is going down。", 300)},
        {"letters joined by marks", repeated("e\u0301", 3000)},
        // One character of thousands of code points: cut after its first 64.
        {"a letter with 3,000 marks", "术后 a" + repeated("\u0301", 3000) + " 术后"},
        {"a thousand emoji joined into one", "\U0001F469" + repeated("\u200D\U0001F469", 1000)},
        {"a letter with 64 marks", "a" + repeated("\u0301", 63) + " " + repeated("b\u0301 ", 100)},
        // Read from the characters' classes alone, and by Pango only where those cannot tell.
        {"emoji", repeated("\U0001F600", 5000)},
        {"family emoji", repeated("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466", 400)},
        {"emoji with presentation selectors", repeated("\u2764\uFE0F", 3000)},
        {"letters joined by zero-width joiners", repeated("a\u200D", 2000)},
        {"words and numbers", repeated("day 7 of 90 ", 600)},
        {"spaces inside brackets and quotes", repeated("( a \" b ) ", 600)},
        {"Chinese with its punctuation", repeated("术后第一天，肿得厉害（冰敷）。", 400)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const text::UnbrokenStretches want = fromAllOfPangosBreaks(c.text);
        const text::UnbrokenStretches found = text::unbrokenStretches(c.text);
        EXPECT_EQ(found.cut, want.cut);
        EXPECT_EQ(found.longerThanAWord, want.longerThanAWord);
        EXPECT_EQ(text::wrapModeFor(false, c.text), text::wrapModeFor(false, want));
    }
}
