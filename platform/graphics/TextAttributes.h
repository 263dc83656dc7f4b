#pragma once
// What a stretch of styled text looks like: font, colour, underline (single or double, with its
// own colour), stroke, kerning, a link, the paragraph style and an inline picture. Every field
// is optional; a field left empty takes the default (system font 12, black, no underline) or,
// in a merge, keeps the value below it.

#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/TextLayout.h"

namespace qvs {

class Image;

// The phone's numbers.
enum class UnderlineStyle { None = 0, Single = 1, Double = 2 };

// How the lines of one paragraph are broken and placed. A paragraph takes the style of its
// first character. A truncating or clipping line-break mode keeps each paragraph on one line:
// truncation puts "…" where text was cut to the frame's width; a clipped line runs on past
// the edge (the view that shows it clips).
struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::Left;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    double firstLineHeadIndent = 0;
    double lineSpacing = 0;            // added below every line but the last of the frame
    double lineHeightMultiple = 0;     // 0 for the font's own line height
    double minimumLineHeight = 0;      // 0 for no minimum
    double maximumLineHeight = 0;      // 0 for no maximum
    double paragraphSpacing = 0;       // below the paragraph
    double paragraphSpacingBefore = 0; // above it (not above the first line of a frame)
    bool operator==(const ParagraphStyle&) const = default;
};

// An inline picture: the run is as wide, and reaches as far above and below the baseline, as
// it says. The text draws nothing there; whoever draws the frame draws the picture at the
// run's position (TextFrame::pictures()).
struct RunDelegate {
    double ascent = 0;
    double descent = 0;
    double width = 0;
    std::string name;                    // what the picture is (a package picture's name, an address)
    std::shared_ptr<const Image> image;  // the picture when already known
    bool operator==(const RunDelegate& o) const {
        return ascent == o.ascent && descent == o.descent && width == o.width && name == o.name && image == o.image;
    }
};

struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> foregroundColor;
    std::optional<UnderlineStyle> underlineStyle;
    std::optional<Color> underlineColor;  // the text's colour when empty
    // Percent of the font size, as on the phone: positive draws the outline only, negative fills
    // and outlines.
    std::optional<double> strokeWidth;
    std::optional<double> kern;            // extra points between characters
    std::optional<ParagraphStyle> paragraphStyle;
    std::shared_ptr<const RunDelegate> runDelegate;
    std::optional<std::string> link;      // an address; shown as the other attributes say

    // The fields set in `other` replace these.
    void merge(const TextAttributes& other);

    bool operator==(const TextAttributes& o) const {
        return font == o.font && foregroundColor == o.foregroundColor && underlineStyle == o.underlineStyle &&
               underlineColor == o.underlineColor && strokeWidth == o.strokeWidth && kern == o.kern &&
               paragraphStyle == o.paragraphStyle && link == o.link &&
               (runDelegate == o.runDelegate || (runDelegate && o.runDelegate && *runDelegate == *o.runDelegate));
    }
};

// The font a run is drawn with when none is set.
Font defaultTextFont();

}  // namespace qvs
