/*
 * Checks conversions between colour texts, packed integers and colours, in both directions. Most
 * results go through one helper that compares red, green, blue and alpha as fractions from 0 to 1.
 * The text readers differ in what they accept, so each has its own list of refused texts, for
 * which the optional comes back empty. Grey and pattern colours are checked by hand, because the
 * helper insists on the RGB model.
 */
#include "basicframework/ColorExtension.h"

#include <cmath>

#include <gtest/gtest.h>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Image.h"

using qvs::Color;
using namespace ColorExtension;

namespace {

// The ASSERT leaves only this helper, not the test that called it, so later checks in that test
// still run. The small tolerance allows for rounding in divisions such as 90 / 255.
void expectRGBA(const std::optional<Color>& c, double r, double g, double b, double a) {
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->model(), Color::Model::RGB);
    EXPECT_NEAR(red(*c), r, 1e-9);
    EXPECT_NEAR(green(*c), g, 1e-9);
    EXPECT_NEAR(blue(*c), b, 1e-9);
    EXPECT_NEAR(alpha(*c), a, 1e-9);
}

}  // namespace

TEST(ColorExtension, HexStrings) {
    const double r = 0xFF / 255.0, g = 0x5A / 255.0, b = 0x5F / 255.0;
    const struct {
        const char* text;
        bool accepted;
    } same[] = {
        {"#ff5a5f", true},      {"0xFF5A5F", true},       {"  0xFF5A5F \n", true}, {"0X#FF5A5F", true},
        {"ff5a5f", true},       {"\t#FF5A5F\r\n", true},
    };
    for (const auto& c : same) {
        SCOPED_TRACE(c.text);
        expectRGBA(colorWithHexString(c.text), r, g, b, 1.0);
        expectRGBA(colorWithHexStringBeta(c.text), r, g, b, 1.0);
        EXPECT_EQ(RGBWithString(c.text), 0xFF5A5Fu);
    }
    const char* refused[] = {
        "#fff",        // fewer than six characters
        "#ff5a5f0",    // seven digits
        "ff5a5",       // five
        "",            "     ",
        "#0Xff5a5f",   // the prefixes only in the order 0X then #
        "0x0xff5a5f",  "##ff5a5f",
        "ff5a5f00",
    };
    // A refused text gives 0 from RGBWithString, the same number as black, so only the optional
    // result of colorWithHexString tells the two apart.
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(colorWithHexString(text).has_value());
        EXPECT_EQ(RGBWithString(text), 0u);
    }
    // Pairs read as far as they hold hexadecimal digits.
    expectRGBA(colorWithHexString("GG0000"), 0, 0, 0, 1);
    // Each pair stops at the first character that is no digit, so "1G" reads as 1, not as 16.
    expectRGBA(colorWithHexString("1G2H3Z"), 1 / 255.0, 2 / 255.0, 3 / 255.0, 1);
    expectRGBA(colorWithHexString("#f5f5f5"), 0xF5 / 255.0, 0xF5 / 255.0, 0xF5 / 255.0, 1);
    // Six characters, not six bytes: Chinese text of six characters is read (as zeroes).
    expectRGBA(colorWithHexString("红橙黄绿青蓝"), 0, 0, 0, 1);
}

TEST(ColorExtension, PackedValues) {
    // The top byte is the alpha: 0x80 is 128, about 0.5. A top byte of zero counts as left out and
    // means opaque, as the next two lines show, so this form can't express a fully transparent
    // colour.
    expectRGBA(fromHexValue(0x80FF0000u), 1, 0, 0, 128 / 255.0);
    expectRGBA(fromHexValue(0xFF0000u), 1, 0, 0, 1);
    expectRGBA(fromHexValue(0x00FFFFFFu), 1, 1, 1, 1);
    expectRGBA(fromHexValue(0x01000000u), 0, 0, 0, 1 / 255.0);
    expectRGBA(fromHexValue(0x123456u, 0.25), 0x12 / 255.0, 0x34 / 255.0, 0x56 / 255.0, 0.25);
    expectRGBA(colorWithHexNumber(0x123456, 0.5), 0x12 / 255.0, 0x34 / 255.0, 0x56 / 255.0, 0.5);
    // All bits of -1 are set, so each of the three colour bytes is 0xFF and the result is white.
    expectRGBA(colorWithHexNumber(-1, 1), 1, 1, 1, 1);
    // One hexadecimal digit per component, divided by 15: F is 1, 8 is 8 / 15 and 0 is 0.
    expectRGBA(fromShortHexValue(0xF80u), 1, 8 / 15.0, 0, 1);
    expectRGBA(fromShortHexValue(0x1F0Fu, 0.3), 1, 0, 1, 0.3);  // bits above 11 ignored
}

TEST(ColorExtension, ColourTexts) {
    // Unlike colorWithHexString, this reader takes the three-digit form and an alpha after one
    // blank.
    expectRGBA(colorWithString("#f00 0.5"), 1, 0, 0, 0.5);
    expectRGBA(colorWithString("#ff0000 0.25"), 1, 0, 0, 0.25);
    expectRGBA(colorWithString("#00ff00"), 0, 1, 0, 1);
    expectRGBA(colorWithString("rgb(255,0,0)"), 1, 0, 0, 1);
    expectRGBA(colorWithString(" rgb( 0, 128 ,255) "), 0, 128 / 255.0, 1, 1);
    expectRGBA(colorWithString("0xFF0000 0.5"), 1, 0, 0, 1);  // no alpha word after 0x
    expectRGBA(colorWithString("0x80FF0000"), 1, 0, 0, 128 / 255.0);
    expectRGBA(colorWithString("0X00FF00"), 0, 1, 0, 1);
    expectRGBA(colorWithString("Orange"), 1, 0.5, 0, 1);
    expectRGBA(colorWithString("purple 0.5"), 0.5, 0, 0.5, 0.5);
    // Two blanks make three words: the alpha word is then ignored.
    expectRGBA(colorWithString("#f00  0.5"), 1, 0, 0, 1);

    // The named greys use the one-component model, so the RGB helper would reject them.
    auto grey = colorWithString("darkGray");
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->model(), Color::Model::Monochrome);
    EXPECT_NEAR(green(*grey), 1 / 3.0, 1e-9);
    // "clear" stays clear without an alpha word; with one it takes that alpha.
    auto clear = colorWithString("transparent");
    ASSERT_TRUE(clear);
    EXPECT_EQ(alpha(*clear), 0);
    EXPECT_EQ(alpha(*colorWithString("clear")), 0);
    EXPECT_EQ(alpha(*colorWithString("clear 0.5")), 0.5);
    auto halfWhite = colorWithString("WHITE 0.5");
    ASSERT_TRUE(halfWhite);
    EXPECT_EQ(alpha(*halfWhite), 0.5);

    // The short form works only after #, so "0xFFF" is refused while "#f00" above is read. The rgb
    // form needs its brackets and exactly three numbers.
    const char* refused[] = {"", "   ", "#ff", "#ffff", "0xFFF", "0x123456789", "chartreuse", "rgb(1,2)",
                             "rgb(1,2,3,4)", "rgb 1,2,3"};
    for (const char* text : refused) EXPECT_FALSE(colorWithString(text).has_value()) << text;
}

// The text keeps three decimals, so the round trip is exact only for values that fit. A third
// would come back as 0.333, outside the helper's tolerance.
TEST(ColorExtension, StringFromColorRoundTrips) {
    Color c = Color::rgba(0.1, 0.25, 1, 0.5);
    std::string text = stringFromColor(c);
    EXPECT_EQ(text, "{0.100, 0.250, 1.000, 0.500}");
    expectRGBA(colorWithString1(text), 0.1, 0.25, 1, 0.5);
    expectRGBA(colorWithString1("  {1, 0, 0, 1} "), 1, 0, 0, 1);
    EXPECT_EQ(stringFromColor(Color::white(0.5, 1)), "{0.500, 0.500, 0.500, 1.000}");
    // The separator is a comma with a blank after it, so "{1,0,0,1}" is refused, as is a text
    // without both braces or with other than four numbers.
    const char* refused[] = {"{1, 0, 0}", "{1,0,0,1}", "1, 0, 0, 1", "{1, 0, 0, 1", "{a, b, c, d}", "{}",
                             "{1, 0, 0, 1, 1}", ""};
    for (const char* text : refused) EXPECT_FALSE(colorWithString1(text).has_value()) << text;
}

TEST(ColorExtension, ReadingComponents) {
    Color rgb = Color::rgba(1, 0.5, 0.25, 0.75);
    EXPECT_EQ(colorSpaceModel(rgb), 1);
    EXPECT_EQ(colorSpaceString(rgb), "kCGColorSpaceModelRGB");
    EXPECT_TRUE(canProvideRGBComponents(rgb));
    // Components are cut, not rounded: 0.5 x 255 = 127.5 gives 7F and 0.25 x 255 = 63.75 gives 3F.
    // The alpha of 0.75 is left out.
    EXPECT_EQ(hexStringFromColor(rgb), "FF7F3F");

    Color grey = Color::white(0.2, 0.4);
    EXPECT_EQ(colorSpaceString(grey), "kCGColorSpaceModelMonochrome");
    EXPECT_TRUE(canProvideRGBComponents(grey));
    EXPECT_EQ(red(grey), 0.2);
    EXPECT_EQ(green(grey), 0.2);
    EXPECT_EQ(blue(grey), 0.2);
    EXPECT_EQ(alpha(grey), 0.4);

    auto bmp = qvs::Bitmap::create(2, 2, qvs::PixelFormat::RGBA);
    Color pattern = Color::pattern(qvs::Image::make(bmp));
    EXPECT_EQ(colorSpaceModel(pattern), 6);
    EXPECT_EQ(colorSpaceString(pattern), "kCGColorSpaceModelPattern");
    // A pattern has no components. They read as 0 and its text equals that of black, so this check
    // is what tells the two apart.
    EXPECT_FALSE(canProvideRGBComponents(pattern));
    EXPECT_EQ(red(pattern), 0);
    EXPECT_EQ(hexStringFromColor(pattern), "000000");

    // Components out of range stay within two digits.
    EXPECT_EQ(hexStringFromColor(Color::rgba(1.5, -0.2, 0.999, 1)), "FF00FE");
    // Without the limit, 2 x 255 = 510 would be 1FE, three digits, and would shift the rest of the
    // text.
    EXPECT_EQ(hexStringFromColor(Color::rgba(2, 2, 2, 1)), "FFFFFF");
}
