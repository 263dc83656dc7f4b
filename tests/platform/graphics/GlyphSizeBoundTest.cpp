// Text drawn far larger than any screen shows draws nothing rather than put the canvas in error:
// Cairo fails on a glyph tens of thousands of pixels tall ("error occurred in libfreetype"), and
// the font it failed with then fails at every size, in every later frame of the app.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <cairo.h>
#include <gtest/gtest.h>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Framesetter.h"
#include "platform/graphics/TextEngine.h"
#include "platform/graphics/TextFrame.h"

using namespace qvs;

namespace {

// Whether anything but transparency was drawn.
bool drewSomething(const Canvas& canvas) {
    const ImagePtr image = canvas.makeImage();
    const Bitmap& bitmap = image->bitmap();
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            if (bitmap.pixel(x, y).a != 0) return true;
    return false;
}

struct Way {
    const char* name;
    std::function<void(Canvas&, const std::string&, const Font&)> draw;
};

std::vector<Way> ways() {
    return {
        {"a label's text", [](Canvas& c, const std::string& text, const Font& font) {
             c.drawText(text, Rect{0, 0, 20, 20}, font, Color::blackColor());
         }},
        {"styled text", [](Canvas& c, const std::string& text, const Font& font) {
             TextAttributes attributes;
             attributes.font = font;
             attributes.strokeWidth = -3;  // its outline drawn as a path too
             Framesetter(AttributedString(text, attributes)).createFrame({0, 0}, Rect{0, 0, 20, 0})->draw(c);
         }},
    };
}

TEST(GlyphSizeBound, TextPastTheLargestGlyphDrawsNothingAndTheCanvasAndFontsStayUsable) {
    const struct {
        const char* name;
        double pointSize;
        double scale;  // device pixels per point
        std::string text;
    } cases[] = {
        {"48 points under a scale of 999", 48, 999, "术😀a"},
        {"1,000 points under a scale of 100", 1000, 100, "术a"},
        {"48 points under a scale of 43", 48, 43, "术"},
    };
    for (const Way& way : ways()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(way.name) + ", " + c.name);
            Canvas canvas(Size{20, 20}, 2);
            canvas.scaleBy(c.scale / 2, c.scale / 2);
            way.draw(canvas, c.text, Font::systemFont(c.pointSize));
            EXPECT_EQ(canvas.failure(), nullptr);
            EXPECT_FALSE(drewSomething(canvas));
        }
        // The same fonts still draw at an honest size afterwards.
        Canvas after(Size{20, 20}, 2);
        way.draw(after, "术", Font::systemFont(14));
        EXPECT_EQ(after.failure(), nullptr) << way.name;
        EXPECT_TRUE(drewSomething(after)) << way.name;
    }
}

TEST(GlyphSizeBound, TheBoundIsInDevicePixelsInTheMostStretchedDirection) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    const double most = text::kLargestGlyphPixels;
    cairo_scale(cr, 2, 2);
    EXPECT_TRUE(text::glyphsFit(cr, 48));
    EXPECT_TRUE(text::glyphsFit(cr, most / 2));
    EXPECT_FALSE(text::glyphsFit(cr, most / 2 + 1));
    EXPECT_FALSE(text::glyphsFit(cr, NAN));
    // Stretched one way only, or turned: the longer way counts.
    cairo_scale(cr, 1, 10);
    EXPECT_FALSE(text::glyphsFit(cr, most / 10));
    EXPECT_TRUE(text::glyphsFit(cr, most / 40));
    cairo_identity_matrix(cr);
    cairo_rotate(cr, 0.7);
    cairo_scale(cr, 4, 4);
    EXPECT_TRUE(text::glyphsFit(cr, most / 4 - 1));
    EXPECT_FALSE(text::glyphsFit(cr, most / 4 + 1));
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

}  // namespace
