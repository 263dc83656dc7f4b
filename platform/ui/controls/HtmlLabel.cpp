/*
 * Renders HTML into attributed text plus a list of links, and lays the delegate's views over those
 * links. The setters for the HTML and its options all go through render(), which replaces text and
 * links together, because the link ranges count within that very text. The link views belong to
 * one text frame, remembered in placedFor_.
 */
#include "platform/ui/controls/HtmlLabel.h"

#include <cmath>

namespace qvs {

HtmlLabel::HtmlLabel() : HtmlLabel(Rect{}) {}

HtmlLabel::HtmlLabel(const Rect& frame) : AttributedLabel(frame) {
    setNumberOfLines(0);
    setLineBreakMode(LineBreakMode::WordWrap);
    setCentersVertically(false);
}

void HtmlLabel::setHtml(std::string_view html) {
    html_ = std::string(html);
    render();
}

void HtmlLabel::setDefaultFontSize(double size) {
    options_.defaultFontSize = size;
    render();
}

void HtmlLabel::setDefaultTextColor(const Color& color) {
    options_.defaultTextColor = color;
    render();
}

void HtmlLabel::setLinkColor(std::optional<Color> color) {
    options_.linkColor = std::move(color);
    render();
}

void HtmlLabel::setExtraLinkPrefixes(std::vector<std::string> prefixes) {
    options_.extraLinkPrefixes = std::move(prefixes);
    render();
}

void HtmlLabel::setDelegate(HtmlLabelDelegate* delegate) {
    delegate_ = delegate;
    // The text stays as it is; only the views are asked for again, and a null delegate just
    // removes them.
    placeLinkViews();
}

void HtmlLabel::render() {
    RenderedHtml rendered = HtmlRenderer::render(html_, options_);
    links_ = std::move(rendered.links);
    setAttributedText(std::move(rendered.text));
    placeLinkViews();
}

std::vector<Rect> HtmlLabel::frames(const HtmlLink& link) const { return textFrame()->rectsForRange(link.range); }

void HtmlLabel::placeLinkViews() {
    for (auto& view : linkViews_) view->removeFromSuperview();
    linkViews_.clear();
    // Remembered even without a delegate, so that later layout passes see nothing to redo.
    placedFor_ = textFrame();
    if (!delegate_) return;
    for (const HtmlLink& link : links_) {
        // Lines the link does not reach (cut off) give no rectangle, a blank at a line's end an
        // empty one: neither has anything to tap.
        for (const Rect& part : placedFor_->rectsForRange(link.range)) {
            if (!(part.width() > 0 && part.height() > 0)) continue;
            auto view = delegate_->viewForLink(*this, link, part);
            if (!view) continue;
            addSubview(view);
            linkViews_.push_back(std::move(view));
        }
    }
}

void HtmlLabel::layoutSubviews() {
    AttributedLabel::layoutSubviews();
    // Comparing pointers is enough: placedFor_ keeps the old frame alive, so a new one cannot take
    // its address.
    if (textFrame() != placedFor_) placeLinkViews();
}

Size HtmlLabel::sizeThatFits(Size size) const {
    Size fitted = AttributedLabel::sizeThatFits(size);
    // A given width is kept even if the text is narrower: 320 offered for text 200 wide gives 320,
    // while 0 gives the fitted width.
    return {size.width > 0 ? size.width : fitted.width, fitted.height};
}

}  // namespace qvs
