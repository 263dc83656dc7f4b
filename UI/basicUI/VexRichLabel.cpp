#include "UI/basicUI/VexRichLabel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "UI/basicUI/VexLabelImageSizes.h"
#include "UI/basicUI/VexLabelStyle.h"
#include "platform/foundation/InputLimits.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Utf16.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Framesetter.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/OutsideFonts.h"
#include "platform/graphics/TextFrame.h"
#include "platform/net/LinkAddress.h"
#include "platform/ui/input/LongPressGestureRecognizer.h"
#include "platform/ui/input/TapGestureRecognizer.h"

using qvs::Rect;
using qvs::Size;

namespace {

constexpr double kUnlimitedHeight = 1000000;
constexpr double kMaxPictureWidth = 172;
constexpr double kMaxPictureHeight = 80;
constexpr Size kMissingPicture{100, 80};
constexpr double kPictureDrop = 4;
// The narrowest a UTF-16 unit is taken to be on a line (pictures are at least a point wide), so
// that a line holds at most a unit per point of its width. Only marks drawn narrower (zero-width
// joiners, negative kerning) can show fewer of themselves than an uncut layout would.
constexpr double kNarrowestUnit = 1;  // pictures sit this far below the baseline before centring
const char kHighlightDismissAction[] = "dismissBoundRectForTouch";

double vexLineHeight(const qvs::TextLine& line) { return line.ascent() + std::fabs(line.descent()) + line.leading(); }

// The part of a glyph run that shows the units [from, to), newlines left out; empty when none.
Rect vexRunPart(const qvs::GlyphRun& run, const qvs::AttributedString& text, std::size_t from, std::size_t to) {
    double left = 0, right = 0;
    bool any = false;
    for (std::size_t g = 0; g < run.glyphCount(); ++g) {
        std::size_t index = run.stringIndices[g];
        if (index < from || index >= to) continue;
        if (text.text({index, 1}) == "\n") continue;
        double x0 = run.positions[g], x1 = x0 + run.advances[g];
        left = any ? std::min(left, x0) : x0;
        right = any ? std::max(right, x1) : x1;
        any = true;
    }
    if (!any) return {};
    return {left, -run.ascent, right - left, run.ascent + run.descent};
}

}  // namespace

VexRichLabel::VexRichLabel(const Rect& frame) : View(frame), optimumSize_(frame.size) {
    setBackgroundColor(qvs::Color::clearColor());
    setOpaque(false);
    setContentMode(qvs::ContentMode::Redraw);
    setMultipleTouchEnabled(true);
    singleTap_ = std::make_shared<qvs::TapGestureRecognizer>([this](qvs::GestureRecognizer& r) { singleTapClick(r); });
    longPress_ = std::make_shared<qvs::LongPressGestureRecognizer>([this](qvs::GestureRecognizer& r) {
        if (delegate && r.state() != qvs::GestureRecognizerState::Failed) delegate->vexEmojiLabelLongPress(*this);
    });
    longPress_->setMinimumPressDuration(kLongPressSeconds);
    singleTap_->requireGestureRecognizerToFail(longPress_);
    addGestureRecognizer(singleTap_);
    addGestureRecognizer(longPress_);
}

VexRichLabel::~VexRichLabel() { qvs::RunLoop::main().cancelPrevious(this); }

void VexRichLabel::setComponentsAndPlainText(std::shared_ptr<VexLabelComponentsStructure> structure) {
    if (structure == structure_) return;
    structure_ = std::move(structure);
    rebuildStyledText();
}

void VexRichLabel::setTextColor(const qvs::Color& color) {
    if (color == textColor_) return;
    textColor_ = color;
    rebuildStyledText();
}

void VexRichLabel::setTextAlignment(int alignment) {
    textAlignment_ = alignment;
    rebuildStyledText();
}

void VexRichLabel::setNumberOfLine(int lines) {
    if (lines == numberOfLine_) return;
    numberOfLine_ = lines;
    layoutValid_ = false;
}

void VexRichLabel::setLineBreakMode(int mode) {
    lineBreakMode_ = mode;
    rebuildStyledText();
}

bool VexRichLabel::isPackagePictureName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

bool VexRichLabel::isAllowedLink(const std::string& href) {
    static constexpr std::string_view appSchemes[] = {"userid", "itembean"};
    return qvs::LinkAddress::isOpenable(stripURL(href), appSchemes);
}

Size VexRichLabel::pictureSize(const std::string& name) {
    auto& table = VexLabelImageSizes::shared();
    if (auto known = table.sizeFor(name)) return *known;
    auto image = isPackagePictureName(name) ? qvs::Image::named(name) : nullptr;
    if (!image) return kMissingPicture;
    double w = image->size().width, h = image->size().height;
    double width = w, height = h;
    if (w > kMaxPictureWidth) {
        width = kMaxPictureWidth;
        height = kMaxPictureWidth * h / w;
    }
    if (height > kMaxPictureHeight) {
        // Scaled from the natural size, as the width rule above is.
        width = h > 0 ? kMaxPictureHeight * w / h : width;
        height = kMaxPictureHeight;
    } else if (height < 1) {
        height = 1;
    }
    if (width < 1) width = 1;
    Size size{width, height};
    table.setSize(name, size);
    return size;
}

void VexRichLabel::rebuildStyledText() {
    layoutValid_ = false;
    if (!structure_) return;
    styled_ = {};
    ++styledChanges_;
    styledBytes_ = 0;
    styledCut_ = true;
    styledFont_ = font_;
    markupFonts_.clear();
    for (std::size_t i = 0; i < structure_->components.size(); ++i) {
        VexLabelComponent& c = *structure_->components[i];
        c.componentIndex = static_cast<int>(i);
        // The paragraph the last layout's last line starts keeps its attributes for that line.
        if (c.tagLabel == "p" && c.position >= 0 && lastLineRange_ &&
            lastLineRange_->location == std::size_t(c.position))
            lastLineAttributes_ = c.attributes;
    }
    const auto most = shownUnits();
    styleUpTo(most ? std::optional(std::min(*most, guessedUnits())) : std::nullopt);
    setNeedsDisplay();
}

std::optional<std::size_t> VexRichLabel::shownUnits() const {
    const double width = bounds().width();
    if (numberOfLine_ <= 0 || !VexLabelStyle::isTruncating(lineBreakMode_) || !std::isfinite(width) || width < 0 ||
        width >= kUnlimitedHeight)
        return std::nullopt;
    const std::size_t perLine = std::size_t(std::ceil(width / kNarrowestUnit)) + 1;
    return (std::size_t(numberOfLine_) + 1) * perLine + 1;
}

std::size_t VexRichLabel::guessedUnits() const {
    // Most marks are wider than a third of the font's size.
    const double narrow = styledFont_.pointSize() / 3;
    if (!(narrow >= kNarrowestUnit)) return SIZE_MAX;
    const std::size_t perLine = std::size_t(std::ceil(bounds().width() / narrow)) + 1;
    return (std::size_t(numberOfLine_) + 2) * perLine + 1;
}

void VexRichLabel::styleUpTo(std::optional<std::size_t> units) {
    // Nothing past what any screen lays out is styled: the framesetter cuts there, with an
    // ellipsis, so a megabyte from another user costs what the most an honest one writes costs.
    // Each unit takes a byte or more, so one unit past the bytes reaches past the cut.
    constexpr std::size_t kMostStyled = qvs::limits::kMaxLaidOutTextBytes + 1;
    units = std::min(units.value_or(kMostStyled), kMostStyled);
    if (!structure_ || !styledCut_ || (units && styled_.length() >= *units)) return;
    const std::string_view plain = structure_->plainTextData;
    const std::string_view rest = plain.substr(styledBytes_);
    std::size_t end = rest.size();
    if (units) {
        // The cut never falls inside a surrogate pair.
        const std::size_t more = *units - styled_.length();
        end = qvs::utf16::byteOffset(rest, more);
        if (qvs::utf16::unitIndex(rest, end) > more) end = qvs::utf16::byteOffset(rest, more - 1);
    }
    qvs::TextAttributes base;
    base.foregroundColor = textColor_;
    base.paragraphStyle = VexLabelStyle::paragraphStyle(textAlignment_, {});
    base.font = styledFont_;
    qvs::AttributedString piece(rest.substr(0, end), base);
    if (end < rest.size() && piece.string() != rest.substr(0, end)) {
        // Bytes that are not UTF-8 count as the text's whole length reads them: style it all.
        piece = qvs::AttributedString(rest, base);
        end = rest.size();
    }
    // Each component's span within the piece, in the components' order: a later span's fields win.
    const std::size_t from = styled_.length(), to = from + piece.length();
    for (const auto& component : structure_->components) {
        const VexLabelComponent& c = *component;
        if (c.position < 0 || std::size_t(c.position) >= to) continue;
        const std::size_t start = std::size_t(c.position);
        // The span's units up to the piece's end only: a span over a long text is not read whole.
        const std::string_view text = c.text ? std::string_view(*c.text) : std::string_view();
        const std::size_t bytes = qvs::utf16::byteOffset(text, to - start);
        const std::size_t stop = start + std::min(to - start, qvs::utf16::unitIndex(text, bytes));
        if (stop <= from) continue;
        if (auto a = componentAttributes(c)) {
            // Past the fonts a label's markup may take, or those all outside text may bring to the
            // text engine, the text keeps the font it had.
            if (a->font && !takesFont(*a->font)) a->font.reset();
            const std::size_t s = std::max(start, from) - from;
            piece.addAttributes({s, stop - from - s}, *a);
        }
    }
    styled_.append(piece);
    // Paragraph styles inside a paragraph show nothing: one run for another user's thousands.
    qvs::Framesetter::unifyParagraphStyles(styled_);
    ++styledChanges_;
    styledBytes_ += end;
    styledCut_ = styledBytes_ < plain.size();
}

bool VexRichLabel::takesFont(const qvs::Font& font) {
    if (font == styledFont_) return true;
    if (!markupFonts_.take(font)) return false;
    // The bold and italic the label gives links and emphasis are its own; a size or a face the
    // markup asks for is outside text's, bounded with all of it.
    const double size = styledFont_.pointSize();
    return font == qvs::Font::italicSystemFont(size) || font == qvs::Font::boldSystemFont(size + 1) ||
           qvs::OutsideFonts::take(font);
}

std::optional<qvs::TextAttributes> VexRichLabel::componentAttributes(const VexLabelComponent& c) const {
    qvs::TextAttributes a;
    const std::string& tag = c.tagLabel;
    const qvs::Font& font = styledFont_;
    auto underlineColor = [&c]() -> std::optional<qvs::Color> {
        auto value = c.attribute("color");
        return value ? VexLabelStyle::colorFromValue(VexLabelStyle::withoutSingleQuotes(*value)) : std::nullopt;
    };
    if (tag == "i") {
        a.font = qvs::Font::italicSystemFont(font.pointSize());
        a.foregroundColor = textColor_;
    } else if (tag == "b") {
        a.font = qvs::Font::boldSystemFont(font.pointSize() + 1);
        a.foregroundColor = textColor_;
    } else if (tag == "a") {
        a.font = qvs::Font::boldSystemFont(font.pointSize() + 1);
        a.foregroundColor = textColor_ == qvs::Color::whiteColor() ? textColor_ : *qvs::Color::fromHex(kLinkColor);
    } else if (tag == "u") {
        a.underlineStyle = qvs::UnderlineStyle::Single;
        a.underlineColor = underlineColor();
    } else if (tag == "underlined") {
        a.underlineColor = underlineColor();
    } else if (tag == "font") {
        a = VexLabelStyle::fontAttributes(c.attributes, font);
    } else if (tag == "p") {
        a.paragraphStyle = VexLabelStyle::paragraphStyle(textAlignment_, c.attributes);
    } else if (tag == "img") {
        auto run = std::make_shared<qvs::RunDelegate>();
        if (auto name = c.attribute("src")) {
            Size size = pictureSize(*name);
            run->name = *name;
            run->width = size.width;
            run->ascent = size.height;
            run->image = c.img;
        } else {
            run->ascent = kMissingPicture.height;
            run->descent = kPictureDrop;
            run->width = kMissingPicture.width;
        }
        a.runDelegate = run;
    } else {
        return std::nullopt;
    }
    return a;
}

void VexRichLabel::layout(qvs::Canvas* canvas) {
    if (!structure_) return;
    const double previousHeight = optimumSize_.height;
    if (!layoutValid_ || laidOutSize_ != bounds().size) measure();
    if (canvas) {
        drawLinkHighlight(*canvas);
        frame_->draw(*canvas);
        drawPictures(*canvas);
        if (sizeDelegate && !structure_->imgComponents.empty() &&
            std::abs(static_cast<long>(optimumSize_.height - previousHeight)) > 10)
            sizeDelegate->vexLabelDidChangedSize(*this, optimumSize_);
    }
}

void VexRichLabel::measure() {
    const double width = bounds().width();
    const bool limited = numberOfLine_ != 0 && VexLabelStyle::isTruncating(lineBreakMode_);
    // A label that shows a few lines styles and lays out only a start of its text that those
    // lines could hold, and a line more so that totalLines still tells a longer text: a summary
    // of a long post costs what a summary of a short one does. The start is first guessed from
    // the font's size and grown while its layout does not reach that line more (each line it
    // shows is then the whole text's), but never past what the lines surely hold.
    const auto most = shownUnits();
    std::size_t cap = most ? std::min(*most, guessedUnits()) : 0;
    qvs::AttributedString shown;
    for (;;) {
        styleUpTo(most ? std::optional(cap) : std::nullopt);
        shown = most && styled_.length() > cap ? styled_.substring(styled_.clamp({0, cap})) : qvs::AttributedString();
        const std::pair source{styledChanges_, shown.empty() ? SIZE_MAX : shown.length()};
        if (!framesetter_ || framesetterSource_ != source) {
            framesetter_.emplace(shown.empty() ? styled_ : shown);
            framesetterSource_ = source;
        }
        // Every line first: the framesetter takes the frames that hold them all from that one pass.
        totalLines_ = framesetter_->lineCount(width);
        const bool cut = !shown.empty() || styledCut_;
        if (!cut || !most || cap >= *most || totalLines_ >= numberOfLine_ + 2) break;
        cap = std::min(*most, cap * 4);
    }
    const std::size_t laidOutLength = framesetter_->string().length();

    qvs::FrameOptions options;
    if (limited && numberOfLine_ > 0) {
        // The last allowed line shows where the text was cut.
        options.maximumNumberOfLines = numberOfLine_;
        options.truncation = VexLabelStyle::lineBreakModeFromNumber(lineBreakMode_);
    }
    frame_ = framesetter_->createFrame({0, 0}, Rect{0, 0, width, bounds().height()}, options);

    lastLineRange_.reset();
    bool stylesStay = true;
    if (limited) {
        qvs::TextRange measured{0, laidOutLength};
        if (numberOfLine_ >= 2) {
            auto tall = framesetter_->createFrame({0, 0}, Rect{0, 0, width, kUnlimitedHeight});
            if (!tall->lines().empty()) {
                std::size_t line = std::min<std::size_t>(tall->lines().size(), std::size_t(numberOfLine_)) - 1;
                lastLineRange_ = tall->lines()[line]->stringRange();
                measured.length = lastLineRange_->end();
            }
        }
        Size suggested = framesetter_->suggestFrameSize(measured, {width, kUnlimitedHeight});
        optimumSize_ = {std::ceil(suggested.width), std::ceil(suggested.height + 2)};
        if (lastLineRange_ && (lastLineRange_->end() < styled_.length() || styledCut_)) {
            qvs::TextAttributes last;
            last.paragraphStyle = VexLabelStyle::paragraphStyle(textAlignment_, lastLineAttributes_.value_or(
                                                                                    VexLabelComponent::Attributes{}));
            last.paragraphStyle->lineBreakMode = VexLabelStyle::lineBreakModeFromNumber(lineBreakMode_);
            // The next layout sees the last line's style; it only holds once the style is in place.
            for (std::size_t at = lastLineRange_->location; stylesStay && at < lastLineRange_->end();) {
                qvs::TextRange run;
                stylesStay = styled_.attributesAt(at, &run).paragraphStyle == last.paragraphStyle;
                at = std::max(run.end(), at + 1);
            }
            styled_.addAttributes(*lastLineRange_, last);
            if (!stylesStay) ++styledChanges_;
        }
    } else {
        optimumSize_ = framesetter_->suggestFrameSize({0, 0}, {width, kUnlimitedHeight});
    }
    visibleRange_ = frame_->visibleStringRange();
    layoutValid_ = stylesStay;
    laidOutSize_ = bounds().size;
}

void VexRichLabel::drawLinkHighlight(qvs::Canvas& canvas) const {
    if (!currentLink_ || currentLink_->position < 0) return;
    const std::size_t from = std::size_t(currentLink_->position);
    const std::size_t to = from + std::size_t(currentLink_->textLength());
    const auto& lines = frame_->lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const qvs::TextLine& line = *lines[i];
        const qvs::Point origin = frame_->lineOrigins()[i];
        const double L = vexLineHeight(line), A = line.ascent();
        for (const auto& run : line.glyphRuns()) {
            Rect part = vexRunPart(run, styled_, from, to);
            if (part.width() <= 0 || part.height() <= 0) continue;
            const double x = origin.x + part.x(), w = part.width(), h = part.height(), a = run.ascent;
            Rect box;
            if (h > 30) box = {x - 2, -a - 2, w + 4, h + 4};
            else if (std::fabs(h - L) > 12) box = {x, -a - h / 8, w, 1.25 * h};
            else box = {x - 4, -A - L / 8, w + 8, 1.25 * L};
            box = box.offsetBy(0, origin.y);
            canvas.save();
            canvas.setShadow({2, 2}, 1, qvs::Color::white(0, 1.0 / 3));
            canvas.setFillColor(qvs::Color::grayColor());
            canvas.fillRoundedRect(box, box.height() / 10);
            canvas.restore();
        }
    }
}

void VexRichLabel::drawPictures(qvs::Canvas& canvas) const {
    static const qvs::Color kMissingColor = qvs::Color::rgba(221.0 / 255, 221.0 / 255, 221.0 / 255, 1);
    const auto& lines = frame_->lines();
    std::size_t shownEnd = 0;
    for (const auto& line : lines) shownEnd = std::max(shownEnd, line->stringRange().end());
    for (const auto& picture : structure_->imgComponents) {
        // Only the start of a long text is laid out: pictures past it are not looked at.
        if (picture->position < 0 || std::size_t(picture->position) >= shownEnd) continue;
        const std::size_t from = std::size_t(picture->position);
        const std::size_t to = from + std::size_t(picture->textLength());
        auto name = picture->attribute("src");
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const qvs::TextLine& line = *lines[i];
            qvs::TextRange range = line.stringRange();
            if (from < range.location || to > range.end()) continue;
            const qvs::Point origin = frame_->lineOrigins()[i];
            for (const auto& run : line.glyphRuns()) {
                if (run.stringRange.location > from || run.stringRange.end() < to || !run.attributes().runDelegate)
                    continue;
                auto glyph = std::find(run.stringIndices.begin(), run.stringIndices.end(), from);
                if (glyph == run.stringIndices.end()) continue;
                const auto& d = *run.attributes().runDelegate;
                if (d.width <= 0 || d.ascent + d.descent <= 0) continue;
                const double x = origin.x + run.positions[std::size_t(glyph - run.stringIndices.begin())];
                const double h = name ? d.ascent : d.ascent + d.descent;
                // Centred in the line's height, a little below the baseline.
                const double raise = name ? (vexLineHeight(line) - h) / 2 : 0;
                Rect rect{x, origin.y + kPictureDrop - raise - h, d.width, h};
                if (name && picture->img) {
                    canvas.drawImage(*picture->img, rect);
                } else {
                    canvas.save();
                    canvas.setFillColor(kMissingColor);
                    canvas.fillRect(rect);
                    canvas.restore();
                }
            }
        }
    }
}

void VexRichLabel::draw(qvs::Canvas& canvas, const Rect& rect) {
    View::draw(canvas, rect);
    layout(&canvas);
}

void VexRichLabel::sizeToFit() {
    layout(nullptr);
    setFrame(Rect{frame().origin, optimumSize_});
}

std::string VexRichLabel::visibleText() const {
    if (!structure_) return {};
    if (!frame_) return structure_->plainTextData;
    return styled_.text(visibleRange_);
}

void VexRichLabel::dismissBoundRectForTouch() {
    currentLink_.reset();
    currentImg_.reset();
    setNeedsDisplay();
}

std::shared_ptr<VexLabelComponent> VexRichLabel::componentAt(const VexLabelComponentsStructure::ComponentList& list,
                                                             std::size_t index) const {
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const VexLabelComponent& c = **it;
        if (c.position < 0) continue;
        std::size_t start = std::size_t(c.position);
        if (start > index || index > start + std::size_t(c.textLength())) continue;
        if (c.tagLabel == "a" && !isAllowedLink(c.attribute("href").value_or(""))) continue;
        return *it;
    }
    return nullptr;
}

void VexRichLabel::singleTapClick(qvs::GestureRecognizer& recognizer) {
    if (recognizer.state() == qvs::GestureRecognizerState::Cancelled) {
        dismissBoundRectForTouch();
        return;
    }
    if (recognizer.state() != qvs::GestureRecognizerState::Ended || !frame_ || !structure_) return;
    const qvs::Point p = recognizer.locationInView(this);
    const auto& lines = frame_->lines();
    const auto& origins = frame_->lineOrigins();
    std::optional<std::size_t> chosen;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (origins[i].y - lines[i]->ascent() <= p.y && origins[i].x <= p.x) chosen = i;
    }
    if (!chosen) return;
    const qvs::TextLine& lastLine = *lines.back();
    if (p.y >= origins.back().y - lastLine.ascent() + vexLineHeight(lastLine)) return;

    const qvs::TextLine& line = *lines[*chosen];
    const double x = p.x - origins[*chosen].x;
    bool hit = false;
    for (const auto& run : line.glyphRuns()) {
        if (run.glyphCount() == 0) continue;
        if (run.x() + run.width() >= x) {
            hit = true;
            break;
        }
    }
    if (!hit) {
        if (delegate) delegate->vexEmojiLabelDidClick(*this);
        return;
    }

    const std::size_t index = line.stringIndexForPosition(x);
    std::shared_ptr<VexLabelComponent> link;
    if (!(long(*chosen) == numberOfLine_ - 1 && index < 2)) link = componentAt(structure_->linkComponents, index);
    if (link) {
        currentLink_ = link;
        setNeedsDisplay();
    } else if (auto picture = componentAt(structure_->imgComponents, index)) {
        currentImg_ = picture;
        setNeedsDisplay();
    }
    // Scheduled first: a delegate that lets go of the label cancels it with the label.
    qvs::RunLoop::main().cancelPrevious(this, kHighlightDismissAction);
    qvs::RunLoop::main().postDelayed(kHighlightSeconds, [this] { dismissBoundRectForTouch(); }, this, kHighlightDismissAction);
    if (delegate) {
        if (link) {
            std::string href = link->attribute("href").value_or("");
            bool user = href.find("userid:") != std::string::npos;
            delegate->vexEmojiLabelDidSelectLink(*this, href, user ? kUserLinkType : kOtherLinkType);
        } else {
            delegate->vexEmojiLabelDidClick(*this);
        }
    }
}
