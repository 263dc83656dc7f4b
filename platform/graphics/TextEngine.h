#pragma once
// Internal to platform/graphics: the one Pango font map and measuring context that every
// layout is made in, and the lock that Pango work runs under (Pango objects are not
// thread-safe). Metrics are unhinted, so a text measures the same at every screen scale.

#include <mutex>

typedef struct _PangoContext PangoContext;
typedef struct _PangoFontDescription PangoFontDescription;

namespace qvs {

class Font;

namespace text {

std::recursive_mutex& lock();
// The shared context; use it with lock() held.
PangoContext* context();
// A new description of the font (free with pango_font_description_free).
PangoFontDescription* describe(const Font& font);

}  // namespace text
}  // namespace qvs
