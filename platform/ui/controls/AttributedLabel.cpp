/*
 * Lays out styled text through a framesetter and draws the resulting text frame with its inline
 * pictures. The framesetter holds the string and is replaced when the text changes, while the line
 * limit and break mode are passed in at each layout. textFrame() builds the frame on demand and
 * caches it, and both drawing and hit lookup go through it, so they agree on where the lines are.
 * Setters that affect layout drop the cache through textChanged().
 */
#include "platform/ui/controls/AttributedLabel.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"

namespace qvs {

AttributedLabel::AttributedLabel() : AttributedLabel(Rect{}) {}

AttributedLabel::AttributedLabel(const Rect& frame)
    : View(frame), framesetter_(std::make_shared<Framesetter>(AttributedString())) {
    setUserInteractionEnabled(false);
    setOpaque(false);
    setContentMode(ContentMode::Redraw);
}

void AttributedLabel::setAttributedText(AttributedString text) {
    // Equal text keeps the framesetter and the cached frame, and textChanged() is not called.
    if (text == attributedText()) return;
    framesetter_ = std::make_shared<Framesetter>(std::move(text));
    textChanged();
}

void AttributedLabel::setNumberOfLines(int lines) {
    // Negative limits become 0, which means no limit.
    numberOfLines_ = lines < 0 ? 0 : lines;
    textChanged();
}

void AttributedLabel::setLineBreakMode(LineBreakMode mode) {
    lineBreakMode_ = mode;
    textChanged();
}

void AttributedLabel::setPictureDrawer(PictureDrawer drawer) {
    pictureDrawer_ = std::move(drawer);
    setNeedsDisplay();
}

void AttributedLabel::setCentersVertically(bool on) {
    centersVertically_ = on;
    textChanged();
}

void AttributedLabel::textChanged() {
    frame_.reset();
    setNeedsDisplay();
}

FrameOptions AttributedLabel::frameOptions() const {
    FrameOptions options;
    options.maximumNumberOfLines = numberOfLines_;
    options.truncation = lineBreakMode_;
    return options;
}

std::shared_ptr<const TextFrame> AttributedLabel::textFrame() const {
    Rect b = bounds();
    if (frame_ && frameSize_ == b.size) return frame_;
    // Laid out at the width, then moved to centre the lines that fit the height. A line fits
    // when its upper half lies inside: our system face's lines are taller than the phone's, and
    // the label, which does not clip, lets them stand out of a frame sized to the phone's.
    FrameOptions options = frameOptions();
    auto laidOut = framesetter_->createFrame({0, 0}, Rect{0, 0, b.width(), 0}, options);
    if (b.height() > 0) {
        std::size_t fit = 0;
        while (fit < laidOut->lines().size() &&
               (laidOut->lineTop(fit) + laidOut->lineBottom(fit)) / 2 <= b.height() + 1e-6)
            ++fit;
        // At least one line stays, however low the bounds; a limit of 0 would mean any number of
        // lines.
        fit = std::max<std::size_t>(fit, 1);
        if (fit < laidOut->lines().size()) {
            options.maximumNumberOfLines = int(fit);
            // The second layout carries the lower limit, so that truncation applies to the last
            // line that fits.
            laidOut = framesetter_->createFrame({0, 0}, Rect{0, 0, b.width(), 0}, options);
        }
    }
    // Text taller than the bounds gives a negative offset and stands out equally at both ends: 40
    // in a height of 30 moves up by 5.
    double dy = centersVertically_ ? (b.height() - laidOut->usedSize().height) / 2 : 0;
    frame_ = laidOut->translated(b.x(), b.y() + dy);
    frameSize_ = b.size;
    return frame_;
}

std::optional<std::size_t> AttributedLabel::characterIndexAtPoint(Point point) const {
    return textFrame()->stringIndexAtPoint(point);
}

Size AttributedLabel::sizeThatFits(Size size) const {
    // This is a separate layout that leaves the cached frame for the current bounds alone.
    auto laidOut = framesetter_->createFrame({0, 0}, Rect{0, 0, size.width, 0}, frameOptions());
    Size used = laidOut->usedSize();
    // The small subtraction keeps rounding noise from adding a point: 20.0000000001 gives 20, not
    // 21.
    return {std::ceil(used.width - 1e-9), std::ceil(used.height - 1e-9)};
}

void AttributedLabel::draw(Canvas& canvas, const Rect& rect) {
    View::draw(canvas, rect);
    auto frame = textFrame();
    frame->draw(canvas);
    for (const auto& picture : frame->pictures()) {
        const RunDelegate& d = *picture.delegate;
        if (d.image) {
            canvas.drawImage(*d.image, picture.rect);
        } else if (pictureDrawer_) {
            pictureDrawer_(canvas, d, picture.rect);
        } else {
            canvas.save();
            // Saving and restoring around the grey box keeps its fill colour from reaching the
            // pictures drawn after it.
            canvas.setFillColor(Color::white(221.0 / 255));
            canvas.fillRect(picture.rect);
            canvas.restore();
        }
    }
}

}  // namespace qvs
