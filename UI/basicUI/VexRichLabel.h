#pragma once
// The rich-text label: shows a parsed markup text (bold, italic, underlines, font and paragraph
// spans, links, package pictures in the lines), measures itself at its width (height, line
// count, the first lines only when a line limit truncates), highlights a tapped link for a
// moment and reports taps on links, taps elsewhere on the text and long presses to its delegate.
// Owners set font, colour, line limit and delegate, parse, hand the result over, then sizeToFit.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "UI/basicUI/VexEmojiLabelDelegate.h"
#include "UI/basicUI/VexLabelComponentsStructure.h"
#include "UI/basicUI/VexLabelSizeDelegate.h"
#include "platform/foundation/InputLimits.h"
#include "platform/foundation/TextRange.h"
#include "platform/graphics/AttributedString.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/DistinctFonts.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Framesetter.h"
#include "platform/ui/view/View.h"

namespace qvs {
class Framesetter;
class TextFrame;
class TapGestureRecognizer;
class LongPressGestureRecognizer;
class GestureRecognizer;
}

class VexRichLabel : public qvs::View {
public:
    static constexpr double kHighlightSeconds = 0.1;
    static constexpr double kLongPressSeconds = 0.5;
    static constexpr unsigned long kUserLinkType = 5;
    static constexpr unsigned long kOtherLinkType = 0;
    static constexpr char kLinkColor[] = "#fb7c6b";

    explicit VexRichLabel(const qvs::Rect& frame = {});
    ~VexRichLabel() override;

    // The markup parse: the plain text and its components.
    static std::shared_ptr<VexLabelComponentsStructure> extractTextStyle(const std::string& markup);
    // One leading and one trailing quote (each optionally after a backslash) removed.
    static std::string stripURL(const std::string& url);

    const std::shared_ptr<VexLabelComponentsStructure>& componentsAndPlainText() const { return structure_; }
    void setComponentsAndPlainText(std::shared_ptr<VexLabelComponentsStructure> structure);

    const qvs::Font& font() const { return font_; }
    // Takes effect when the text is next set.
    void setFont(const qvs::Font& font) { font_ = font; }
    const qvs::Color& textColor() const { return textColor_; }
    void setTextColor(const qvs::Color& color);
    int textAlignment() const { return textAlignment_; }
    void setTextAlignment(int alignment);
    int lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(int mode);
    int numberOfLine() const { return numberOfLine_; }
    void setNumberOfLine(int lines);

    int totalLines() const { return totalLines_; }
    qvs::Size optimumSize() const { return optimumSize_; }

    VexEmojiLabelDelegate* delegate = nullptr;
    VexLabelSizeDelegate* sizeDelegate = nullptr;
    std::string paragraphReplacement = "\n";

    const std::shared_ptr<VexLabelComponent>& currentLinkComponent() const { return currentLink_; }
    const std::shared_ptr<VexLabelComponent>& currentImgComponent() const { return currentImg_; }
    const std::shared_ptr<qvs::TapGestureRecognizer>& singleTap() const { return singleTap_; }
    const std::shared_ptr<qvs::LongPressGestureRecognizer>& longPress() const { return longPress_; }

    // Lays out without drawing, then takes the optimum size at the current origin.
    void sizeToFit();
    // The part of the plain text the last layout showed (all of it before any layout).
    std::string visibleText() const override;
    void dismissBoundRectForTouch();

    // The styled string as last built (a label that shows a few lines styles only the start of
    // its text those lines could hold), and the range of the last allowed line of the last layout.
    const qvs::AttributedString& styledText() const { return styled_; }
    std::optional<qvs::TextRange> lastLineRange() const { return lastLineRange_; }
    // The frame of the last layout (line origins in the label's coordinates).
    const std::shared_ptr<const qvs::TextFrame>& textFrame() const { return frame_; }
    // A picture's size as every label measures it (the shared table, else the package picture
    // scaled into 172 by 80 points, else 100 by 80).
    static qvs::Size pictureSize(const std::string& name);
    // Markup comes from other users: only a plain name (no folders, no "..") may name a package
    // picture.
    static bool isPackagePictureName(const std::string& name);
    // Whether a tapped link goes to the delegate: web addresses (http, https or no scheme) and
    // the app's own "userid:" and "itembean:" links; anything else (script, file, other apps)
    // reads as a tap on plain text.
    static bool isAllowedLink(const std::string& href);

    void draw(qvs::Canvas& canvas, const qvs::Rect& rect) override;

private:
    void rebuildStyledText();
    // The units of the text a layout at the current width and line limit can show (and a line
    // more); nothing when every line shows.
    std::optional<std::size_t> shownUnits() const;
    // A first guess at fewer units that still hold those lines, from the font's size.
    std::size_t guessedUnits() const;
    // Styles the plain text on from where the styled string ends, up to `units` (all of it
    // when nothing).
    void styleUpTo(std::optional<std::size_t> units);
    // Whether the styled text may be in the font: the label's own, or one the markup asks for
    // within what a label's markup and all outside text may bring to the text engine (taken).
    bool takesFont(const qvs::Font& font);
    // The component's attributes over the base style, nothing for a tag that has none.
    std::optional<qvs::TextAttributes> componentAttributes(const VexLabelComponent& component) const;
    // Lays the text out unless the last layout still holds, then draws it on the canvas if given.
    void layout(qvs::Canvas* canvas);
    void measure();
    void drawLinkHighlight(qvs::Canvas& canvas) const;
    void drawPictures(qvs::Canvas& canvas) const;
    void singleTapClick(qvs::GestureRecognizer& recognizer);
    std::shared_ptr<VexLabelComponent> componentAt(const VexLabelComponentsStructure::ComponentList& list,
                                                   std::size_t index) const;

    qvs::Font font_ = qvs::Font::systemFont(14);
    qvs::Color textColor_ = qvs::Color::rgba(46.0 / 255, 46.0 / 255, 46.0 / 255, 1);
    int textAlignment_ = 0;
    int lineBreakMode_ = 0;
    int numberOfLine_ = 0;
    int totalLines_ = 0;
    qvs::Size optimumSize_;
    std::shared_ptr<VexLabelComponentsStructure> structure_;
    std::shared_ptr<VexLabelComponent> currentLink_;
    std::shared_ptr<VexLabelComponent> currentImg_;
    std::shared_ptr<qvs::TapGestureRecognizer> singleTap_;
    std::shared_ptr<qvs::LongPressGestureRecognizer> longPress_;

    qvs::AttributedString styled_;
    // Where the styled string ends in the plain text's bytes, whether the plain text goes on
    // past it, and the font it was styled with (a new font waits for the next text).
    std::size_t styledBytes_ = 0;
    bool styledCut_ = false;
    qvs::Font styledFont_ = font_;
    // The fonts the markup took besides the label's own (limits::kMaxMarkupFonts), in the order
    // its components ask for them.
    qvs::DistinctFonts markupFonts_{qvs::limits::kMaxMarkupFonts};
    // Counts the changes to the styled string, so that a framesetter made from it is known to
    // still hold.
    std::size_t styledChanges_ = 0;
    // The framesetter of the last layout, with the changes count and the length of the start it
    // was made from (SIZE_MAX for the whole styled string): a label sized to fit and then drawn
    // at its new height takes its lines from the same one, without reading the text again.
    std::optional<qvs::Framesetter> framesetter_;
    std::pair<std::size_t, std::size_t> framesetterSource_;
    std::shared_ptr<const qvs::TextFrame> frame_;
    qvs::TextRange visibleRange_;
    std::optional<qvs::TextRange> lastLineRange_;
    std::optional<VexLabelComponent::Attributes> lastLineAttributes_;
    // The last layout still holds while the styled text, the line limit and the size stay (and
    // that layout left the styled text as it found it).
    bool layoutValid_ = false;
    qvs::Size laidOutSize_;
};
