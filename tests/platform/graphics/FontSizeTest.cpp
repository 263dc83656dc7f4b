/*
 * Checks that a font's point size is brought into range both when a system font is made and when
 * one is resized, and that text in an absurdly large font still lays out into lines of finite,
 * positive, bounded height.
 */
#include "platform/graphics/Font.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/graphics/AttributedString.h"
#include "platform/graphics/Framesetter.h"
#include "platform/graphics/TextFrame.h"
#include "platform/graphics/TextLine.h"

using namespace qvs;

// Markup from other users may ask for any size: sizes stay between 0 and 1000 points, where
// the layout's fixed-point units still hold every line.
TEST(FontSize, SizesStayWithinWhatTheLayoutHolds) {
    const struct {
        double asked, kept;
    } cases[] = {
        {15, 15}, {0.5, 0.5}, {1000, 1000}, {1e12, 1000}, {-3, 0}, {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::infinity(), 1000},
    };
    // NaN fails every ordering comparison, so a clamp built on comparisons alone could let it
    // through. The table wants 0 for it, and a NaN coming back would fail too, since NaN equals
    // nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(Font::systemFont(c.asked).pointSize(), c.kept);
        EXPECT_EQ(Font::systemFont(15).withSize(c.asked).pointSize(), c.kept);
    }
}

TEST(FontSize, AHugeFontLaysOutWithFiniteLines) {
    AttributedString text("大字 big");
    TextAttributes attributes;
    attributes.font = Font::systemFont(2147483647.0);
    text.setAttributes({0, text.length()}, attributes);
    Framesetter framesetter(text);
    auto frame = framesetter.createFrame({0, 0}, Rect{0, 0, 200, 1e6});
    ASSERT_FALSE(frame->lines().empty());
    for (const auto& line : frame->lines()) {
        EXPECT_TRUE(std::isfinite(line->ascent()));
        EXPECT_GT(line->ascent(), 0);
        EXPECT_LT(line->ascent(), 2000);
    }
}
