// The fonts outside text may bring to the text engine, process-wide: up to the bound, then only
// those taken, from any thread; and what a record text's HTML and a web page are laid out in past it.

#include "platform/graphics/OutsideFonts.h"

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/InputLimits.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/HtmlRenderer.h"

using namespace qvs;

namespace {

// A font of its own for each number: sizes in hundredths, bold and italic in turn.
Font fontNumber(int i) { return Font::systemFont(10 + i / 100.0).withTraits(i % 2 == 1, i % 4 >= 2); }

// Takes fonts until the bound is reached.
void fillTheBound() {
    for (int i = 0; OutsideFonts::taken().size() < limits::kMaxOutsideFonts; ++i) OutsideFonts::take(fontNumber(1000 + i));
}

}  // namespace

TEST(OutsideFonts, TakesNewFontsUpToTheBoundThenOnlyThoseTaken) {
    const int most = int(limits::kMaxOutsideFonts);
    std::vector<Font> asked;
    for (int i = 0; i < most; ++i) {
        asked.push_back(fontNumber(i));
        EXPECT_TRUE(OutsideFonts::take(asked.back())) << i;
        EXPECT_TRUE(OutsideFonts::take(asked.back())) << "again";
    }
    EXPECT_FALSE(OutsideFonts::take(fontNumber(most)));
    EXPECT_FALSE(OutsideFonts::take(Font::systemFont(15).withSize(48)));
    EXPECT_TRUE(OutsideFonts::take(asked.front()));
    EXPECT_TRUE(OutsideFonts::take(asked.back()));
    const std::vector<Font> taken = OutsideFonts::taken();
    EXPECT_EQ(taken, asked) << "in the order they were asked for";
}

TEST(OutsideFonts, ThreadsTakingAtOnceNeverPassTheBound) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 100; ++i) OutsideFonts::take(fontNumber(t * 100 + i));
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(OutsideFonts::taken().size(), limits::kMaxOutsideFonts);
}

// A record text's sizes and faces are outside text's: laid out in them while the bound has room,
// in the text's own font (with its bold and italic) past it.
TEST(OutsideFonts, ARecordTextsFontsPastTheBoundAreItsOwn) {
    HtmlRenderOptions options;
    options.defaultFontSize = 14;
    const std::string html = "<p>常<font size=7>大</font><b>粗</b><font face=C059>体</font></p>";
    auto fonts = [&] {
        // Of each character.
        const RenderedHtml rendered = HtmlRenderer::render(html, options);
        std::vector<std::string> out;
        for (std::size_t i = 0; i < rendered.text.length(); ++i) {
            const auto& font = rendered.text.attributesAt(i).font;
            out.push_back(font ? font->description() : "none");
        }
        return out;
    };
    const std::string own = Font::systemFont(14).description(), bold = Font::boldSystemFont(14).description();
    const std::vector<std::string> shown = fonts();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], own);
    EXPECT_EQ(shown[1], Font::systemFont(42).description());
    EXPECT_EQ(shown[2], bold);
    if (Font::hasFamily("C059")) EXPECT_EQ(shown[3], Font::installed("C059", 14)->description());
    // The fonts it took stay its own; others are no longer taken.
    fillTheBound();
    EXPECT_EQ(fonts(), shown);
    options.defaultFontSize = 16;
    const std::vector<std::string> past = fonts();
    EXPECT_EQ(past, (std::vector<std::string>{Font::systemFont(16).description(), Font::systemFont(16).description(),
                                              Font::boldSystemFont(16).description(), Font::systemFont(16).description()}));
}
