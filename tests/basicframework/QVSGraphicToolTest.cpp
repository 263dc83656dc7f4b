/*
 * Checks colour conversion between RGB and HSL in both directions, then packed colours and the
 * merging built on them. Float channels run from 0 to 1, hue is in degrees, and saturation and
 * lightness are in percent. Packed colours hold red in the low byte and alpha in the top one.
 */
#include "basicframework/QVSGraphicTool.h"

#include <cmath>

#include <gtest/gtest.h>

TEST(QVSGraphicTool, RgbToHsl) {
    // In the last row the channels span 0.2 to 0.8, so lightness is 50 and saturation 60; blue
    // leads, so hue is 240 + 60 * (0.2 - 0.4) / 0.6 = 220. Greys have no hue and expect 0.
    const struct {
        float r, g, b;
        float h, s, l;
    } cases[] = {
        {1, 0, 0, 0, 100, 50},       {0, 1, 0, 120, 100, 50},  {0, 0, 1, 240, 100, 50},
        {1, 1, 1, 0, 0, 100},        {0, 0, 0, 0, 0, 0},       {0.5f, 0.5f, 0.5f, 0, 0, 50},
        {1, 0, 1, 300, 100, 50},     {0.75f, 0.25f, 0.25f, 0, 50, 50}, {0.2f, 0.4f, 0.8f, 220, 60, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r << " " << c.g << " " << c.b);
        // -1 lies outside the expected values, so an output that is left unwritten fails the
        // check.
        float h = -1, s = -1, l = -1;
        QVSGraphicTool::rgbf2HSL(c.r, c.g, c.b, &h, &s, &l);
        EXPECT_NEAR(h, c.h, 0.01);
        EXPECT_NEAR(s, c.s, 0.01);
        EXPECT_NEAR(l, c.l, 0.01);
        float r = -1, g = -1, b = -1;
        // Starts from the table's values, not from the results above, so an error in one direction
        // cannot cancel one in the other.
        QVSGraphicTool::hsl2RGBF(c.h, c.s, c.l, 255, &r, &g, &b);
        EXPECT_NEAR(r, c.r, 1e-4);
        EXPECT_NEAR(g, c.g, 1e-4);
        EXPECT_NEAR(b, c.b, 1e-4);
    }
    // Any out-pointer may be absent.
    QVSGraphicTool::rgbf2HSL(1, 0, 0, nullptr, nullptr, nullptr);
    QVSGraphicTool::hsl2RGBF(10, 10, 10, 0, nullptr, nullptr, nullptr);
    float onlyL = 0;
    QVSGraphicTool::rgb2HSL(0x00FF0000u, nullptr, nullptr, &onlyL);  // blue, red in the low byte
    EXPECT_NEAR(onlyL, 50, 0.01);
    float h = 0;
    QVSGraphicTool::rgb2HSL(0x00FF0000u, &h, nullptr, nullptr);
    EXPECT_NEAR(h, 240, 0.01);
}

TEST(QVSGraphicTool, PackedHslAndMerging) {
    std::uint32_t packed = 0;
    QVSGraphicTool::hsl2RGB(0, 100, 50, 0x80, &packed);
    EXPECT_EQ(packed, 0x800000FFu);  // red in the low byte, alpha on top
    QVSGraphicTool::hsl2RGB(240, 100, 50, 0xFF, &packed);
    EXPECT_EQ(packed, 0xFFFF0000u);
    QVSGraphicTool::hsl2RGB(0, 0, 150, 0xFF, &packed);  // out of range is limited
    EXPECT_EQ(packed, 0xFFFFFFFFu);

    // The curve is centred on 50: 60 lies 10 above it and gives 10 to the power 0.88, about 7.59,
    // and 40 gives the same with a minus sign.
    EXPECT_NEAR(QVSGraphicTool::calPowl(60), std::pow(10.0f, 0.88f), 1e-4);
    EXPECT_NEAR(QVSGraphicTool::calPowl(40), -std::pow(10.0f, 0.88f), 1e-4);
    EXPECT_NEAR(QVSGraphicTool::calPowl(50), 0, 1e-6);

    // White and black come back unchanged, although a lightness offset, a hue and a saturation are
    // asked for.
    EXPECT_EQ(QVSGraphicTool::calMergeColor(0xFFFFFFFFu, 10, 200, 50, 0), 0xFFFFFFFFu);
    EXPECT_EQ(QVSGraphicTool::calMergeColor(0xFF000000u, 10, 200, 50, 0), 0xFF000000u);
    // Mid grey takes the chosen hue and saturation at its own lightness plus the offset.
    std::uint32_t merged = QVSGraphicTool::calMergeColor(0x7F808080u, 0, 0, 100, 77);
    float h = 0, s = 0, l = 0;
    QVSGraphicTool::rgb2HSL(merged, &h, &s, &l);
    // The tolerances allow for 8-bit channels: 0x80 is 128 / 255, or 50.2 percent, not exactly 50.
    EXPECT_NEAR(h, 0, 1);
    EXPECT_GT(s, 95);
    EXPECT_NEAR(l, 50, 1);
    // Alpha is the source colour's; the last argument, 77, does not replace it.
    EXPECT_EQ(merged >> 24, 0x7Fu);
    std::uint32_t lighter = QVSGraphicTool::calMergeColor(0xFF808080u, 20, 0, 100, 0);
    QVSGraphicTool::rgb2HSL(lighter, nullptr, nullptr, &l);
    EXPECT_NEAR(l, 70, 1);
}
