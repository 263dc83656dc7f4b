#pragma once
// A view that shows an HTML fragment as styled text (HtmlRenderer) with a default font size and
// text colour, as many lines as the text needs, from the top. It fits its height to the text
// (sizeThatFits keeps the width). Its delegate is asked for a view over each link, which the
// label lays over the text, one for each line a link covers (the screens put tappable views
// there); the views are asked for again whenever the text or the label's size changes.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/HtmlRenderer.h"
#include "platform/ui/controls/AttributedLabel.h"

namespace qvs {

class HtmlLabel;

class HtmlLabelDelegate {
public:
    virtual ~HtmlLabelDelegate() = default;
    // A view over the part of the link's text on one line, `frame` in the label's coordinates:
    // asked once for each line the link covers, so that a tap anywhere on the link finds one.
    // The label adds it as it is; null for none.
    virtual std::shared_ptr<View> viewForLink(HtmlLabel& label, const HtmlLink& link, const Rect& frame) = 0;
};

class HtmlLabel : public AttributedLabel {
public:
    HtmlLabel();
    explicit HtmlLabel(const Rect& frame);

    // Renders the fragment with the current options.
    void setHtml(std::string_view html);
    const std::string& html() const { return html_; }
    double defaultFontSize() const { return options_.defaultFontSize; }
    void setDefaultFontSize(double size);
    const Color& defaultTextColor() const { return options_.defaultTextColor; }
    void setDefaultTextColor(const Color& color);
    void setLinkColor(std::optional<Color> color);
    // Link addresses taken besides http and https (HtmlRenderOptions::extraLinkPrefixes).
    void setExtraLinkPrefixes(std::vector<std::string> prefixes);

    HtmlLabelDelegate* delegate() const { return delegate_; }
    // Not owned.
    void setDelegate(HtmlLabelDelegate* delegate);

    const std::vector<HtmlLink>& links() const { return links_; }
    // Every rectangle a link's text covers, one per line.
    std::vector<Rect> frames(const HtmlLink& link) const;
    const std::vector<std::shared_ptr<View>>& linkViews() const { return linkViews_; }

    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;

private:
    void render();
    void placeLinkViews();

    std::string html_;
    HtmlRenderOptions options_;
    HtmlLabelDelegate* delegate_ = nullptr;
    std::vector<HtmlLink> links_;
    std::vector<std::shared_ptr<View>> linkViews_;
    std::shared_ptr<const TextFrame> placedFor_;
};

}  // namespace qvs
