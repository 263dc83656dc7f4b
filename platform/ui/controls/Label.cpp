/*
 * Turns the stored text and style into a text layout when it is drawn or measured; the setters
 * only store a value and ask for a redraw. Drawing and textRectForBounds() share layoutIn(), which
 * picks the text, the font (shrunk if need be) and the number of lines that the height can hold.
 * sizeThatFits() goes its own way, with the full font and no height limit, so its answer does not
 * depend on the current frame.
 */
#include "platform/ui/controls/Label.h"

#include <cmath>
#include <limits>

#include "platform/foundation/LineBreaks.h"
#include "platform/graphics/Canvas.h"

namespace qvs {

Label::Label() : Label(Rect{}) {}

Label::Label(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
    setOpaque(false);
    // The layout depends on the bounds, so a resize has to draw again rather than stretch the old
    // picture.
    setContentMode(ContentMode::Redraw);
}

void Label::changed() { setNeedsDisplay(); }

void Label::setText(std::string text) {
    if (text_ == text) return;
    text_ = std::move(text);
    // Both go together: with the flag still set, textFor() would give the raw text with its
    // breaks, and with the old copy kept, a new text without a break would show as the previous
    // one.
    oneLineText_.reset();
    oneLineRead_ = false;
    changed();
}

const std::string& Label::textFor(int lines) const {
    if (lines != 1) return text_;
    // Made when first laid out on one line: most labels of many lines hold line breaks.
    if (!oneLineRead_) {
        // Set even when no break is found, so such a text is searched only once.
        oneLineRead_ = true;
        if (linebreaks::hasForcedBreak(text_)) oneLineText_ = linebreaks::onOneLine(text_);
    }
    return oneLineText_ ? *oneLineText_ : text_;
}

void Label::setFont(const Font& font) {
    font_ = font;
    changed();
}

void Label::setTextColor(const Color& color) {
    textColor_ = color;
    changed();
}

void Label::setHighlightedTextColor(std::optional<Color> color) {
    highlightedTextColor_ = std::move(color);
    changed();
}

void Label::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    changed();
}

void Label::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    changed();
}

void Label::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    changed();
}

void Label::setLineBreakMode(LineBreakMode mode) {
    lineBreakMode_ = mode;
    changed();
}

void Label::setNumberOfLines(int lines) {
    // A negative limit counts as 0, no limit.
    numberOfLines_ = lines < 0 ? 0 : lines;
    changed();
}

void Label::setShadowColor(std::optional<Color> color) {
    shadowColor_ = std::move(color);
    changed();
}

void Label::setShadowOffset(Size offset) {
    shadowOffset_ = offset;
    changed();
}

void Label::setAdjustsFontSizeToFitWidth(bool on) {
    adjustsFontSize_ = on;
    changed();
}

void Label::setMinimumScaleFactor(double factor) {
    minimumScaleFactor_ = factor < 0 ? 0 : factor;
    changed();
}

void Label::setMinimumFontSize(double size) {
    minimumFontSize_ = size < 0 ? 0 : size;
    changed();
}

TextOptions Label::optionsFor(int lines) const {
    TextOptions options;
    options.lineBreakMode = lineBreakMode_;
    options.numberOfLines = lines;
    options.alignment = alignment_;
    return options;
}

Font Label::fontForDrawing() const {
    double width = bounds().width();
    if (!adjustsFontSize_ || numberOfLines_ != 1 || text_.empty() || !(width > 0)) return font_;
    // A factor wins over the minimum size: 17 points at 0.5 may go down to 8.5.
    double smallest = minimumScaleFactor_ > 0 ? font_.pointSize() * minimumScaleFactor_ : minimumFontSize_;
    if (!(smallest > 0) || smallest >= font_.pointSize()) return font_;
    auto widthAt = [&](double size) {
        return TextLayout::get(textFor(1), font_.withSize(size), kUnlimitedWidth, optionsFor(1))->size().width;
    };
    double natural = widthAt(font_.pointSize());
    if (natural <= width) return font_;
    // Width grows about linearly with the size: start from the proportional guess and step
    // down until it fits.
    double size = std::fmax(smallest, std::floor(font_.pointSize() * width / natural * 2) / 2);
    while (size > smallest && widthAt(size) > width) size = std::fmax(smallest, size - 0.5);
    return font_.withSize(size);
}

std::shared_ptr<const TextLayout> Label::layoutIn(const Rect& rect, int lines) const {
    if (text_.empty()) return nullptr;
    // Chosen by the caller's limit, before the height lowers it: a label of many lines cut to one
    // keeps its line breaks.
    const std::string& text = textFor(lines);
    Font font = fontForDrawing();
    double width = rect.width() > 0 ? rect.width() : kUnlimitedWidth;
    // No more lines are laid out than the height can show (a line is never under half the
    // font's size), so a long text costs what the label shows of it.
    if (rect.height() > 0 && font.pointSize() > 0) {
        // A height of 40 with a 16-point font gives 40 / 8 + 1 = 6 lines.
        const double reach = std::ceil(rect.height() / (font.pointSize() / 2)) + 1;
        if (reach < 10000 && (lines <= 0 || lines > reach)) lines = int(reach);
    }
    auto layout = TextLayout::get(text, font, width, optionsFor(lines));
    // A height of 0 or less sets no limit, and a single line is kept however tall it is. The small
    // tolerance keeps rounding from dropping a line that just fits.
    if (!(rect.height() > 0) || layout->size().height <= rect.height() + 1e-6 || layout->lineCount() <= 1)
        return layout;
    // Keep the lines that fit the height (at least one); the mode decides how the last one ends.
    int fit = 0;
    for (const auto& line : layout->lines()) {
        if (line.rect.maxY() > rect.height() + 1e-6) break;
        ++fit;
    }
    // Laid out again with the lower limit, because the ellipsis belongs on the last line that is
    // kept.
    return TextLayout::get(text, font, width, optionsFor(fit < 1 ? 1 : fit));
}

std::shared_ptr<const TextLayout> Label::layoutForDrawing() const { return layoutIn(bounds(), numberOfLines_); }

Rect Label::textRectForBounds(const Rect& rect, int lines) const {
    auto layout = layoutIn(rect, lines);
    if (!layout) return {rect.x(), rect.midY(), 0, 0};
    Size size = layout->size();
    // Rounded up but held to the rect: a text 40.2 wide in 100 takes 41, and centred it starts at
    // 29.5.
    double width = std::fmin(std::ceil(size.width), rect.width() > 0 ? rect.width() : size.width);
    double x = rect.x();
    if (alignment_ == TextAlignment::Center) x += (rect.width() - width) / 2;
    else if (alignment_ == TextAlignment::Right) x += rect.width() - width;
    return {x, rect.y() + (rect.height() - size.height) / 2, width, size.height};
}

Size Label::sizeThatFits(Size size) const {
    if (text_.empty()) return {};
    double width = numberOfLines_ == 1 || !(size.width > 0) ? kUnlimitedWidth : size.width;
    auto layout = TextLayout::get(textFor(numberOfLines_), font_, width, optionsFor(numberOfLines_));
    Size s = layout->size();
    // The tiny subtraction absorbs rounding errors, so 20.0000000001 stays 20 instead of becoming
    // 21.
    return {std::ceil(s.width - 1e-9), std::ceil(s.height - 1e-9)};
}

void Label::draw(Canvas& canvas, const Rect&) {
    Rect b = bounds();
    auto layout = layoutIn(b, numberOfLines_);
    if (!layout) return;
    Color color = highlighted_ && highlightedTextColor_ ? *highlightedTextColor_ : textColor_;
    if (!enabled_) color = color.withAlpha(color.alpha() * 0.44);
    canvas.save();
    // The negative inset opens the clip above and below only: a layout 30 high in a frame of 20
    // with a 17-point font gets 5 + 17 = 22 points on each side.
    const double overhang = std::fmax(0, layout->size().height - b.height()) / 2 + font_.pointSize();
    canvas.clipToRect(b.insetBy(0, -overhang));
    if (shadowColor_) canvas.setShadow(shadowOffset_, 0, shadowColor_);
    // The layout is as wide as the bounds, so alignment is the layout's; only the height is centred.
    canvas.drawTextLayout(*layout, Point{b.x(), b.y() + (b.height() - layout->size().height) / 2}, color);
    canvas.restore();
}

}  // namespace qvs
