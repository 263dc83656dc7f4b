/*
 * Draws a detailed picture through an extreme pattern scale straight on the native Cairo context,
 * and counts the calls.
 */
#include "tests/support/PoisoningView.h"

#include <cairo.h>

#include <cstdint>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"

namespace qvs::test {

void PoisoningView::draw(Canvas& canvas, const Rect&) {
    // The count goes up first, so a call that returns here is counted too.
    if ((draws_++ > 0 && fails_ == Fails::First) || !canvas.native()) return;
    // A picture with detail in it: a flat one lets Cairo take a shortcut.
    auto picture = Bitmap::create(600, 400, PixelFormat::RGBA);
    if (!picture) return;
    for (int y = 0; y < picture->height(); ++y)
        for (int x = 0; x < picture->width(); ++x)
            picture->setPixel(x, y, {std::uint8_t(x * 7), std::uint8_t(y * 13), std::uint8_t(x ^ y), 255});
    picture->markDirty();
    cairo_t* cr = canvas.native();
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(picture->surface());
    cairo_matrix_t m;
    // A pattern matrix maps user space to picture pixels, hence 600 / 0.001 = 600,000 pixels per
    // unit across.
    cairo_matrix_init_scale(&m, 600 / 0.001, 400 / 0.001);
    cairo_matrix_translate(&m, -10, -10);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    // The restore brings back clip and source, but does not clear an error status.
    cairo_save(cr);
    cairo_rectangle(cr, 10, 10, 0.001, 0.001);
    cairo_clip(cr);
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(pattern);
}

}  // namespace qvs::test
