#pragma once
// A label that shows styled text (the phone's label with attributed text): the string's own
// fonts, colours and paragraph styles, a line limit (1 by default, 0 for any number) and a
// line-break mode that, when it truncates, ends the last line shown with "…". The text is laid
// out at the bounds' width and centred vertically, as labels do (or set at the top). Inline pictures (run
// delegates) are drawn from the delegate's image, else by the picture drawer when one is set,
// else as a light grey box.

#include <functional>
#include <memory>
#include <optional>

#include "platform/graphics/AttributedString.h"
#include "platform/graphics/Framesetter.h"
#include "platform/ui/view/View.h"

namespace qvs {

class AttributedLabel : public View {
public:
    using PictureDrawer = std::function<void(Canvas&, const RunDelegate&, const Rect&)>;

    AttributedLabel();
    explicit AttributedLabel(const Rect& frame);

    const AttributedString& attributedText() const { return framesetter_->string(); }
    void setAttributedText(AttributedString text);
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode mode);
    void setPictureDrawer(PictureDrawer drawer);
    // Whether the text is centred in the height (as labels do) or starts at the top.
    bool centersVertically() const { return centersVertically_; }
    void setCentersVertically(bool on);

    // The text laid out in the current bounds (with the line limit); line origins are in the
    // label's own coordinates, vertical centring included.
    std::shared_ptr<const TextFrame> textFrame() const;
    // The string index nearest to a point of the label; none without text.
    std::optional<std::size_t> characterIndexAtPoint(Point point) const;

    // The text's size at size.width (no limit when 0) with the line limit, rounded up.
    Size sizeThatFits(Size size) const override;
    void draw(Canvas& canvas, const Rect& rect) override;
    bool clipsDrawingToBounds() const override { return false; }
    std::string visibleText() const override { return attributedText().string(); }

protected:
    // Called after the text or the layout options changed.
    virtual void textChanged();

private:
    FrameOptions frameOptions() const;

    std::shared_ptr<Framesetter> framesetter_;
    int numberOfLines_ = 1;
    LineBreakMode lineBreakMode_ = LineBreakMode::TruncateTail;
    PictureDrawer pictureDrawer_;
    bool centersVertically_ = true;
    // The last frame laid out, kept for the bounds it was made for.
    mutable std::shared_ptr<const TextFrame> frame_;
    mutable Size frameSize_;
};

}  // namespace qvs
