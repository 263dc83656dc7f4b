#pragma once
// The distinct fonts (family, size, bold, italic) a text from outside is laid out in, up to a
// bound. A font new to the text engine costs it a search of the machine's fonts and their files
// opened at that size, and as much again for each script in the text that falls back to another
// face: markup asking for a font per character, sizes and faces in turn, would pay that for
// every character of a label. What a font past the bound becomes is the caller's to say.

#include <cstddef>
#include <vector>

#include "platform/graphics/Font.h"

namespace qvs {

class DistinctFonts {
public:
    explicit DistinctFonts(std::size_t most) : most_(most) {}

    // Whether the text may take the font: one it took already, or a new one while it took fewer
    // than the bound.
    bool take(const Font& font);
    const std::vector<Font>& taken() const { return taken_; }
    void clear() { taken_.clear(); }

private:
    std::size_t most_;
    std::vector<Font> taken_;
};

}  // namespace qvs
