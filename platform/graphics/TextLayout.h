#pragma once
// Text measured and laid out with Pango, in points. A layout is made for (text, font, width,
// options) and kept in a bounded cache, so that measuring a row and then drawing it, or
// measuring it twice, shapes the paragraph once. Layouts are immutable and may be used from
// any thread; Pango work runs under one lock.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"

typedef struct _cairo cairo_t;

namespace qvs {

// The phone's numbers.
enum class LineBreakMode { WordWrap = 0, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };
enum class TextAlignment { Left = 0, Center, Right, Justified };

struct TextOptions {
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    // 0 for as many lines as the text needs. With a limit, a truncating mode puts the ellipsis
    // on the last line shown (at its head, middle or tail); the other modes cut the lines off.
    int numberOfLines = 0;
    TextAlignment alignment = TextAlignment::Left;
    double lineSpacing = 0;  // extra points between lines
    friend bool operator==(const TextOptions&, const TextOptions&) = default;
};

// A width of 0 or less (or infinity) lays the text out without wrapping.
inline constexpr double kUnlimitedWidth = 0;

class TextLayout {
public:
    struct Line {
        std::size_t byteStart = 0;   // into the laid-out text (UTF-8)
        std::size_t byteLength = 0;
        Rect rect;                   // logical rectangle in the layout's coordinates
        double baseline = 0;         // from the layout's top
    };

    struct CacheStats {
        std::size_t layoutsBuilt = 0;
        std::size_t hits = 0;
        std::size_t entries = 0;
        std::size_t endsFoundAhead = 0;  // layouts built with their line ends found ahead of Pango
    };

    static constexpr std::size_t kCacheCapacity = 4096;
    // With a line limit, a text is laid out only up to so many code points per line allowed (and
    // one line more): eight an em of the line's width, more than a line holds of the narrowest
    // letters or of emoji joined from seven code points, and at most this many.
    static constexpr std::size_t kCodePointsPerLine = 1024;
    static std::size_t codePointsPerLine(double width, const Font& font);

    // The cached layout for these arguments, built on first use.
    static std::shared_ptr<const TextLayout> get(std::string_view text, const Font& font, double width,
                                                 const TextOptions& options = {});
    static CacheStats cacheStats();
    static void clearCache();

    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // The text laid out: the one asked for, invalid UTF-8 replaced by U+FFFD, cut after what a
    // line limit can show, and after the last line shown when the lines went past the most laid out.
    const std::string& text() const { return text_; }
    const Font& font() const { return font_; }
    double width() const { return width_; }
    const TextOptions& options() const { return options_; }

    // The size of what is shown (lines cut off by numberOfLines not counted); zero for an
    // empty text. Not rounded.
    Size size() const { return size_; }
    int lineCount() const { return static_cast<int>(lines_.size()); }
    const std::vector<Line>& lines() const { return lines_; }
    // Whether lines were dropped or an ellipsis put in.
    bool isTruncated() const { return truncated_; }
    // The text as shown, line by line joined by "\n", with "…" where an ellipsis stands
    // (for tests and accessibility).
    std::string displayedText() const;

    // Draws with the layout's top-left at `origin` (user space of `cr`).
    void draw(cairo_t* cr, Point origin, const Color& color) const;

private:
    struct Impl;
    TextLayout() = default;
    static std::shared_ptr<const TextLayout> build(std::string_view text, const Font& font, double width,
                                                   const TextOptions& options);

    std::string text_;
    Font font_;
    double width_ = 0;
    TextOptions options_;
    Size size_;
    std::vector<Line> lines_;
    bool truncated_ = false;
    Impl* impl_ = nullptr;
};

// Size of a text as the phone's measuring calls give it: laid out at constraint.width (0 or
// less for no limit) with the mode, keeping only the lines that fit in constraint.height (at
// least one; 0 or less for no limit), each side rounded up to whole points. Zero for "".
Size measureText(std::string_view text, const Font& font, Size constraint,
                 LineBreakMode mode = LineBreakMode::WordWrap);
// At a width, as many lines as needed.
Size measureTextAtWidth(std::string_view text, const Font& font, double width,
                        LineBreakMode mode = LineBreakMode::WordWrap);
// On one line (only forced line breaks start new ones), cut to the lines that fit `height`.
Size measureTextAtHeight(std::string_view text, const Font& font, double height);
// Lines the text takes at a width.
int lineCountOfText(std::string_view text, const Font& font, double width,
                    LineBreakMode mode = LineBreakMode::WordWrap);

}  // namespace qvs
