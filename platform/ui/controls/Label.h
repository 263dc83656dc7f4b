#pragma once
// A view that shows text: font, colour, alignment, a line limit (1 by default, 0 for any
// number), the line-break mode (tail truncation by default), and shrinking to fit the width.
// The text is laid out at the bounds' width with the graphics text layout and centred
// vertically; lines that do not fit the height are dropped, the last one shown taking the
// ellipsis when the mode truncates. A label of one line shows each line break of its text
// (LineBreaks.h) as a space, so that the text after one still shows. Labels take no touches
// unless switched on, and have no background by default.

#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Font.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/view/View.h"

namespace qvs {

class Label : public View {
public:
    Label();
    explicit Label(const Rect& frame);

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    const std::optional<Color>& highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(std::optional<Color> color);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode mode);
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    const std::optional<Color>& shadowColor() const { return shadowColor_; }
    void setShadowColor(std::optional<Color> color);
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size offset);

    // Shrinking: one line that is too wide is drawn with a smaller font, down to the point size
    // times minimumScaleFactor, or minimumFontSize when no factor is set; with neither the font
    // is kept (as the phone does).
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool on);
    double minimumScaleFactor() const { return minimumScaleFactor_; }
    void setMinimumScaleFactor(double factor);
    double minimumFontSize() const { return minimumFontSize_; }
    void setMinimumFontSize(double size);

    // The font the text is drawn with at the current width.
    Font fontForDrawing() const;
    // The text as laid out for drawing in the current bounds (null for no text).
    std::shared_ptr<const TextLayout> layoutForDrawing() const;
    // Where the text goes in `bounds`, at most `numberOfLines` lines (0: any).
    Rect textRectForBounds(const Rect& bounds, int numberOfLines) const;

    // The text's size with the label's font and line limit: one line ignores the width; more
    // lines wrap at size.width (no limit when it is 0). Rounded up; zero for no text.
    Size sizeThatFits(Size size) const override;
    void draw(Canvas& canvas, const Rect& rect) override;
    // The text's height may stand out of a short frame, as on the phone (its width is held).
    bool clipsDrawingToBounds() const override { return false; }
    std::string visibleText() const override { return text_; }

private:
    TextOptions optionsFor(int lines) const;
    // The text laid out in `lines` lines: one line shows each line break as a space.
    const std::string& textFor(int lines) const;
    std::shared_ptr<const TextLayout> layoutIn(const Rect& bounds, int lines) const;
    void changed();

    std::string text_;
    // The text on one line, when it holds a line break; made when first asked for.
    mutable std::optional<std::string> oneLineText_;
    mutable bool oneLineRead_ = false;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::blackColor();
    std::optional<Color> highlightedTextColor_;
    bool highlighted_ = false;
    bool enabled_ = true;
    TextAlignment alignment_ = TextAlignment::Left;
    LineBreakMode lineBreakMode_ = LineBreakMode::TruncateTail;
    int numberOfLines_ = 1;
    std::optional<Color> shadowColor_;
    Size shadowOffset_{0, -1};
    bool adjustsFontSize_ = false;
    double minimumScaleFactor_ = 0;
    double minimumFontSize_ = 0;
};

}  // namespace qvs
